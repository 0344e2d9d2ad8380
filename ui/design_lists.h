#pragma once
// DesignLists: a set of the parts of the design the charts draw (its point
// lists, the values drawn beside them and the line positions), so that the
// session can announce which of them a command changed and every chart
// redraws only the graphs whose parts are in the set.

#include <bitset>
#include <cstddef>
#include <initializer_list>

namespace nivra::ui {

enum class DesignList : std::size_t {
    SeismicSpectrum,   // inputs.SeismicSpectrum
    SeismicNormalised, // inputs.SeismicSpectrumNormalised
    WellSpectrum,      // inputs.WellSpectrumLog10
    WellSpread,        // inputs.WellLogs: the wells' spread and how many wells
    FitPoints,         // result.WellFitPointsLog10
    WellFit,           // result.FitIntercept, FitSlope and FitValid
    WellTrend,         // result.WellTrend
    RawOperator,       // result.RawOperatorNormalised
    Operator,          // result.Operator
    OperatorSpectrum,  // result.OperatorSpectrum
    Kaiser,            // result.KaiserWeights
    // result.UnwindowedOperatorMax and Min: the time chart's vertical range
    // and the height of the Kaiser curve.
    OperatorExtremes,
    QcCorrected, // result.QcCorrectedSpectrum and QcCorrectedMax (the QC charts' top)
    QcResidual,  // result.QcResidual
    // The settings' lines.
    AmplitudeThreshold, // settings.AmplitudeThreshold
    RegressionLimits,   // settings.RegressionLowLog10 and RegressionHighLog10
    LengthLines,        // settings.LengthStart and LengthEnd
    Count
};

class DesignLists {
public:
    DesignLists() = default;
    DesignLists(std::initializer_list<DesignList> lists) {
        for (const DesignList list : lists) {
            Add(list);
        }
    }
    static DesignLists All() {
        DesignLists all;
        all.bits_.set();
        return all;
    }

    void Add(DesignList list) { bits_.set(static_cast<std::size_t>(list)); }
    bool Has(DesignList list) const { return bits_.test(static_cast<std::size_t>(list)); }
    // Whether any of lists is in the set.
    bool HasAny(const DesignLists& lists) const { return (bits_ & lists.bits_).any(); }
    bool Empty() const { return bits_.none(); }

    DesignLists& operator|=(const DesignLists& other) {
        bits_ |= other.bits_;
        return *this;
    }
    friend DesignLists operator|(DesignLists a, const DesignLists& b) { return a |= b; }
    bool operator==(const DesignLists&) const = default;

private:
    std::bitset<static_cast<std::size_t>(DesignList::Count)> bits_;
};

} // namespace nivra::ui

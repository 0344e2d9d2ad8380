/*
 * Turns an operator design into flat rows of numbers per drawn part and finds which parts differ
 * from the rows taken before. TakeChangedLists walks the candidate parts, gets the points from
 * ListOf and the other values from ValuesOf, and compares both with the record through SameBits.
 * What differs is stored in the record in the same step, so a second call on an unchanged design
 * returns an empty set. RecordOf takes the same path from an empty record.
 */
#include "ui/design_list_record.h"

#include <cstring>
#include <optional>
#include <utility>

namespace nivra::ui {

namespace {

// Count stands last in the enumeration, so it equals the number of parts, 17 here; a part added
// after it would fall outside the loop and both arrays.
constexpr auto kParts = static_cast<std::size_t>(DesignList::Count);

const nivra::PointList* ListOf(const nivra::OperatorDesign& design, DesignList part) {
    switch (part) {
    case DesignList::SeismicSpectrum:
        return &design.inputs.SeismicSpectrum;
    case DesignList::SeismicNormalised:
        return &design.inputs.SeismicSpectrumNormalised;
    case DesignList::WellSpectrum:
        return &design.inputs.WellSpectrumLog10;
    case DesignList::FitPoints:
        return &design.result.WellFitPointsLog10;
    case DesignList::WellTrend:
        return &design.result.WellTrend;
    case DesignList::RawOperator:
        return &design.result.RawOperatorNormalised;
    case DesignList::Operator:
        return &design.result.Operator;
    case DesignList::OperatorSpectrum:
        return &design.result.OperatorSpectrum;
    case DesignList::Kaiser:
        return &design.result.KaiserWeights;
    case DesignList::QcCorrected:
        return &design.result.QcCorrectedSpectrum;
    case DesignList::QcResidual:
        return &design.result.QcResidual;
    default:
        return nullptr;
    }
}

// Two entries, flag then value, keep a missing value apart from a zero one: nothing gives 0, 0
// while 0.0 gives 1, 0.
void AddOptional(std::vector<double>& row, const std::optional<double>& value) {
    row.push_back(value ? 1.0 : 0.0);
    row.push_back(value.value_or(0.0));
}

// The count in front keeps the boundary between neighbouring lists: {1, 2} then {3} gives 2, 1, 2,
// 1, 3, but {1} then {2, 3} gives 1, 1, 2, 2, 3.
void AddAll(std::vector<double>& row, const std::vector<double>& values) {
    row.push_back(static_cast<double>(values.size()));
    row.insert(row.end(), values.begin(), values.end());
}

// The values of part beside its points; empty for a part that has none.
std::vector<double> ValuesOf(const nivra::OperatorDesign& design, DesignList part) {
    std::vector<double> row;
    switch (part) {
    case DesignList::WellSpread:
        if (design.inputs.WellLogs) {
            const nivra::WellSpread& spread = design.inputs.WellLogs->spread;
            row.push_back(static_cast<double>(design.inputs.WellLogs->wells.size()));
            AddAll(row, spread.frequencyHz);
            AddAll(row, spread.minDb);
            AddAll(row, spread.maxDb);
        }
        break;
    case DesignList::WellFit:
        row = {design.result.FitIntercept, design.result.FitSlope,
               design.result.FitValid ? 1.0 : 0.0};
        break;
    case DesignList::OperatorExtremes:
        AddOptional(row, design.result.UnwindowedOperatorMax);
        AddOptional(row, design.result.UnwindowedOperatorMin);
        break;
    case DesignList::QcCorrected:
        AddOptional(row, design.result.QcCorrectedMax);
        break;
    case DesignList::AmplitudeThreshold:
        row = {design.settings.AmplitudeThreshold};
        break;
    case DesignList::RegressionLimits:
        row = {design.settings.RegressionLowLog10, design.settings.RegressionHighLog10};
        break;
    case DesignList::LengthLines:
        row = {design.settings.LengthStart, design.settings.LengthEnd};
        break;
    default:
        break;
    }
    return row;
}

// Sizes are compared first so that memcmp stays within both vectors, and the empty test keeps a
// null data() away from it. Being bitwise, the test counts 0.0 and -0.0 as different.
template <typename T> bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace

DesignListRecord RecordOf(const nivra::OperatorDesign& design) {
    DesignListRecord record;
    TakeChangedLists(record, design, DesignLists::All());
    return record;
}

DesignLists TakeChangedLists(DesignListRecord& record, const nivra::OperatorDesign& design,
                             const DesignLists& candidates) {
    DesignLists changed;
    for (std::size_t i = 0; i < kParts; ++i) {
        const auto part = static_cast<DesignList>(i);
        // A part left out keeps its old record, so a change to it shows up at the next call that
        // names it.
        if (!candidates.Has(part)) {
            continue;
        }
        // Points and values are both checked, without an early exit, since QcCorrected has both
        // and each half must reach the record.
        bool differs = false;
        if (const nivra::PointList* list = ListOf(design, part)) {
            if (!SameBits(record.points[i], list->Points())) {
                record.points[i] = list->Points();
                differs = true;
            }
        }
        std::vector<double> values = ValuesOf(design, part);
        if (!SameBits(record.values[i], values)) {
            record.values[i] = std::move(values);
            differs = true;
        }
        if (differs) {
            changed.Add(part);
        }
    }
    return changed;
}

} // namespace nivra::ui

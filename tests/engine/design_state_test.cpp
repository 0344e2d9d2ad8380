// The design record: its start values, the modes, ResetDesign and SetOperatorLength.

#include "engine/operator_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

namespace nivra {
namespace {

// Absolute tolerance for values up to 1 in size; the length test scales it up for larger ones.
constexpr double kTolerance = 1e-15;

// Every list of the design, the nine of the main window first; const or not
// as the design is.
template <typename Design> auto AllLists(Design& d) {
    return std::array{&d.ListChartSource1,
                      &d.ListChartSource2,
                      &d.NormSeisAmpSpectrumSource,
                      &d.WellTrendSpectrumSource,
                      &d.OpSource,
                      &d.OperatorInTimeSource,
                      &d.BackTransformSource,
                      &d.FilterWellChartSource,
                      &d.TaperSource,
                      &d.ResultSpectrumSource,
                      &d.ResidualSpectrumSource};
}

// A design with every list holding points and every value away from its start.
OperatorDesign BusyDesign() {
    OperatorDesign d;
    d.Numbers = NumberLocale::Point();
    double v = 1.0;
    for (PointList* list : AllLists(d)) {
        // The offset v grows by 1 per list, so no two lists are equal: the first gets (1, -1) and
        // (1.5, 1), the second (2, -2) and (2.5, 2). Mixing up two lists therefore shows in a
        // comparison.
        list->Add(v, -v, kRed);
        list->Add(v + 0.5, v, kBlue);
        v += 1.0;
    }
    d.SeismicLoaded = true;
    d.WellLoaded = true;
    d.DesignMode = DesignMode::SpectralWhitening;
    // The number and the text differ on purpose of comparison: code that derived one from the
    // other would alter the design and fail the equality checks.
    d.KaiserBeta = 7;
    d.BetaText = "7.5";
    d.Polarity = Polarity::PolarityEurope;
    d.AmplitudeThreshold = 0.28;
    d.RegressionLow = 1.1;
    d.RegressionHigh = 2.2;
    // The start is not the mirror of the end, so a symmetric pair found later must have been
    // written by SetOperatorLength.
    d.LengthStart = -0.202;
    d.LengthEnd = 0.2;
    d.SampleInterval = 0.002;
    d.FrequencyStep = 2.5;
    d.AmpThresholdRatio = 0.2;
    d.RawOperatorMin = 0.1;
    d.RawOperatorMax = 9.0;
    d.OperatorSamples = 200;
    d.FitIntercept = 0.3;
    d.FitSlope = -1.2;
    d.FitValid = true;
    d.TimeChartTop = 1.5;
    d.TimeChartBottom = -0.5;
    d.QcRangeTop = 3.0;
    d.SeismicFileName = "/data/seismic.txt";
    d.WellFileName = "/data/well.txt";
    return d;
}

TEST(DesignState, StartsEmpty) {
    const OperatorDesign d;
    for (const PointList* list : AllLists(d)) {
        EXPECT_EQ(list->Count(), 0u);
    }
    EXPECT_FALSE(d.SeismicLoaded);
    EXPECT_FALSE(d.WellLoaded);
    EXPECT_FALSE(BothSpectraLoaded(d));
    EXPECT_EQ(d.DesignMode, DesignMode::ColourInversion);
    EXPECT_EQ(d.KaiserBeta, 50);
    EXPECT_EQ(d.BetaText, "50");
    EXPECT_EQ(d.Polarity, Polarity::PolarityUSA);
    EXPECT_EQ(d.AmplitudeThreshold, 0.0);
    EXPECT_EQ(d.RegressionLow, 0.0);
    EXPECT_EQ(d.RegressionHigh, 0.0);
    EXPECT_EQ(d.LengthStart, 0.0);
    EXPECT_EQ(d.LengthEnd, 0.0);
    EXPECT_EQ(d.SampleInterval, 0.0);
    EXPECT_EQ(d.FrequencyStep, 0.0);
    EXPECT_EQ(d.AmpThresholdRatio, 0.0);
    EXPECT_EQ(d.RawOperatorMin, 0.0);
    EXPECT_EQ(d.RawOperatorMax, 0.0);
    EXPECT_EQ(d.OperatorSamples, 0);
    EXPECT_EQ(d.FitIntercept, 0.0);
    EXPECT_EQ(d.FitSlope, 0.0);
    EXPECT_FALSE(d.FitValid);
    // The chart limits start without a value instead of at 0, since 0 would be a usable limit.
    EXPECT_FALSE(d.TimeChartTop.has_value());
    EXPECT_FALSE(d.TimeChartBottom.has_value());
    EXPECT_FALSE(d.QcRangeTop.has_value());
    EXPECT_TRUE(d.SeismicFileName.empty());
    EXPECT_TRUE(d.WellFileName.empty());
}

TEST(DesignState, ModesCycleWithTheirNames) {
    // The numeric values are fixed as well as the names, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(DesignMode::ColourInversion), 0);
    EXPECT_EQ(static_cast<int>(DesignMode::SpectralBlueing), 1);
    EXPECT_EQ(static_cast<int>(DesignMode::SpectralWhitening), 2);
    // Compares the characters; EXPECT_EQ on C strings would compare their addresses.
    EXPECT_STREQ(DesignModeName(DesignMode::ColourInversion), "CI");
    EXPECT_STREQ(DesignModeName(DesignMode::SpectralBlueing), "SB");
    EXPECT_STREQ(DesignModeName(DesignMode::SpectralWhitening), "SW");
    EXPECT_EQ(NextDesignMode(DesignMode::ColourInversion), DesignMode::SpectralBlueing);
    EXPECT_EQ(NextDesignMode(DesignMode::SpectralBlueing), DesignMode::SpectralWhitening);
    EXPECT_EQ(NextDesignMode(DesignMode::SpectralWhitening), DesignMode::ColourInversion);
}

TEST(DesignState, BothSpectraLoadedNeedsBothFlags) {
    OperatorDesign d;
    for (const bool seismic : {false, true}) {
        for (const bool well : {false, true}) {
            d.SeismicLoaded = seismic;
            d.WellLoaded = well;
            EXPECT_EQ(BothSpectraLoaded(d), seismic && well) << seismic << well;
        }
    }
}

TEST(ResetDesign, EmptiesTheNineMainListsAndClearsTheFlagsOnly) {
    OperatorDesign d = BusyDesign();
    // The expected design is a full copy in which just the permitted changes are made by hand. The
    // single comparison after the reset then also catches a change to a field not listed here.
    OperatorDesign expected = d;
    expected.ListChartSource1.Clear();
    expected.ListChartSource2.Clear();
    expected.NormSeisAmpSpectrumSource.Clear();
    expected.WellTrendSpectrumSource.Clear();
    expected.OpSource.Clear();
    expected.OperatorInTimeSource.Clear();
    expected.BackTransformSource.Clear();
    expected.FilterWellChartSource.Clear();
    expected.TaperSource.Clear();
    expected.SeismicLoaded = false;
    expected.WellLoaded = false;
    // The fit follows its now empty list: no line, intercept and slope kept.
    expected.FitValid = false;

    ResetDesign(d);

    EXPECT_EQ(d, expected);
    // The QC lists keep the last design's spectra.
    EXPECT_EQ(d.ResultSpectrumSource.Count(), 2u);
    EXPECT_EQ(d.ResidualSpectrumSource.Count(), 2u);
    // The old slope and intercept outlive the reset, so FitValid has to be checked before they are
    // used.
    EXPECT_EQ(d.FitSlope, -1.2);
    EXPECT_EQ(d.FitIntercept, 0.3);
}

TEST(ResetDesign, KeepsTheListObjects) {
    // Charts hold on to the lists: a reset empties them in place.
    OperatorDesign d = BusyDesign();
    const PointList* before = &d.ListChartSource1;
    // Taken before the reset, because the revision has to rise when a list is emptied; that is how
    // a holder of the list can tell that its contents changed.
    const auto revision = d.ListChartSource1.Revision();
    ResetDesign(d);
    EXPECT_EQ(&d.ListChartSource1, before);
    EXPECT_GT(d.ListChartSource1.Revision(), revision);
}

struct LengthCase {
    int samples;
    double sampleInterval;
    // Start and end are -S * dt / 2 and S * dt / 2: 400 samples of 0.002 s give -0.4 and 0.4.
    double start;
    double end;
};

// GoogleTest uses this operator to name the failing case in its messages.
std::ostream& operator<<(std::ostream& os, const LengthCase& c) {
    return os << "S=" << c.samples << " dt=" << c.sampleInterval;
}

class SetOperatorLengthTable : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SetOperatorLengthTable, PlacesThePositionsSymmetrically) {
    const LengthCase& c = GetParam();
    OperatorDesign d = BusyDesign();
    d.SampleInterval = c.sampleInterval;
    // Copied after the interval is set, so that the lengths are the one expected difference.
    OperatorDesign expected = d;

    SetOperatorLength(d, c.samples);

    // Rounding error grows with the value: near 2147483 neighbouring doubles are about 5e-10
    // apart, so a fixed 1e-15 would demand exact equality there.
    const double tolerance = kTolerance * std::max(1.0, std::abs(c.end));
    EXPECT_NEAR(d.LengthStart, c.start, tolerance);
    EXPECT_NEAR(d.LengthEnd, c.end, tolerance);
    // Nothing else moves.
    expected.LengthStart = d.LengthStart;
    // Both positions were checked above, so they are copied over and the comparison covers all the
    // other fields exactly.
    expected.LengthEnd = d.LengthEnd;
    EXPECT_EQ(d, expected);
}

// The largest int checks that S is converted to floating point before the arithmetic: 2147483647 *
// 0.002 / 2 = 2147483.647, with no integer overflow on the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetOperatorLengthTable,
    ::testing::Values(LengthCase{400, 0.002, -0.4, 0.4}, LengthCase{0, 0.002, 0.0, 0.0},
                      // Odd S: half a sample off the grid.
                      LengthCase{5, 0.004, -0.01, 0.01}, LengthCase{1, 0.002, -0.001, 0.001},
                      // Before any seismic load dt is 0.
                      LengthCase{400, 0.0, 0.0, 0.0},
                      LengthCase{2147483647, 0.002, -2147483.647, 2147483.647}));

} // namespace
} // namespace nivra

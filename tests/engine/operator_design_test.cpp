// The design record: its start values, the modes, ClearDesignProducts,
// SetOperatorLength and what DisplayOf derives from the result.

#include "engine/design/design_display.h"
#include "engine/design/operator_design.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace nivra {
namespace {

constexpr double kTolerance = 1e-15;

// A design with every list holding points and every value away from its start.
OperatorDesign BusyDesign() {
    OperatorDesign d;
    double v = 1.0;
    for (const auto& [name, list] : testing::DesignLists(d)) {
        list->Add(v, -v);
        list->Add(v + 0.5, v);
        v += 1.0;
    }
    d.inputs.SeismicLoaded = true;
    d.inputs.WellLoaded = true;
    d.settings.DesignMode = DesignMode::SpectralWhitening;
    d.settings.ConfirmedKaiserBeta = 7;
    d.settings.RunBetaText = "7.5";
    d.settings.Polarity = Polarity::Europe;
    d.settings.AmplitudeThreshold = 0.28;
    d.settings.RegressionLowLog10 = 1.1;
    d.settings.RegressionHighLog10 = 2.2;
    d.settings.LengthStart = -0.202;
    d.settings.LengthEnd = 0.2;
    d.inputs.SampleInterval = 0.002;
    d.result.FrequencyStep = 2.5;
    d.result.AmplitudeThresholdRatio = 0.2;
    d.result.RawOperatorMin = 0.1;
    d.result.RawOperatorMax = 9.0;
    d.result.OperatorSamples = 200;
    d.result.FitIntercept = 0.3;
    d.result.FitSlope = -1.2;
    d.result.FitValid = true;
    d.result.OperatorDesigned = true;
    d.result.DesignStopReason = "Division by zero";
    d.result.UnwindowedOperatorMax = 1.5;
    d.result.UnwindowedOperatorMin = -0.5;
    d.result.QcCorrectedMax = 3.0;
    d.inputs.SeismicFileName = "/data/seismic.txt";
    d.inputs.WellFileName = "/data/well.txt";
    return d;
}

TEST(DesignState, StartsEmpty) {
    const OperatorDesign d;
    for (const auto& [name, list] : testing::DesignLists(d)) {
        EXPECT_EQ(list->Count(), 0u) << name;
    }
    EXPECT_FALSE(d.inputs.SeismicLoaded);
    EXPECT_FALSE(d.inputs.WellLoaded);
    EXPECT_FALSE(BothSpectraLoaded(d));
    EXPECT_EQ(d.settings.DesignMode, DesignMode::ColourInversion);
    EXPECT_EQ(d.settings.ConfirmedKaiserBeta, 50);
    EXPECT_EQ(d.settings.RunBetaText, "50");
    EXPECT_EQ(d.settings.Polarity, Polarity::USA);
    EXPECT_EQ(d.settings.AmplitudeThreshold, 0.0);
    EXPECT_EQ(d.settings.RegressionLowLog10, 0.0);
    EXPECT_EQ(d.settings.RegressionHighLog10, 0.0);
    EXPECT_EQ(d.settings.LengthStart, 0.0);
    EXPECT_EQ(d.settings.LengthEnd, 0.0);
    EXPECT_EQ(d.inputs.SampleInterval, 0.0);
    EXPECT_EQ(d.result.FrequencyStep, 0.0);
    EXPECT_EQ(d.result.AmplitudeThresholdRatio, 0.0);
    EXPECT_EQ(d.result.RawOperatorMin, 0.0);
    EXPECT_EQ(d.result.RawOperatorMax, 0.0);
    EXPECT_EQ(d.result.OperatorSamples, 0);
    EXPECT_EQ(d.result.FitIntercept, 0.0);
    EXPECT_EQ(d.result.FitSlope, 0.0);
    EXPECT_FALSE(d.result.FitValid);
    EXPECT_FALSE(d.result.OperatorDesigned);
    EXPECT_TRUE(d.result.DesignStopReason.empty());
    EXPECT_FALSE(DisplayOf(d.result).TimeChartTop.has_value());
    EXPECT_FALSE(DisplayOf(d.result).TimeChartBottom.has_value());
    EXPECT_FALSE(DisplayOf(d.result).QcRangeTop.has_value());
    EXPECT_TRUE(d.inputs.SeismicFileName.empty());
    EXPECT_TRUE(d.inputs.WellFileName.empty());
}

TEST(DesignState, ModesCycleWithTheirNames) {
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
            d.inputs.SeismicLoaded = seismic;
            d.inputs.WellLoaded = well;
            EXPECT_EQ(BothSpectraLoaded(d), seismic && well) << seismic << well;
        }
    }
}

// The loaded spectra, the fit points, the fit, the flags and every setting
// stay; only what a design run produces goes.
TEST(ClearDesignProducts, EmptiesTheRunsListsAndMarksTheOperatorNotDesigned) {
    OperatorDesign d = BusyDesign();
    OperatorDesign expected = d;
    expected.result.WellTrend.Clear();
    expected.result.RawOperatorNormalised.Clear();
    expected.result.Operator.Clear();
    expected.result.OperatorSpectrum.Clear();
    expected.result.KaiserWeights.Clear();
    expected.result.QcCorrectedSpectrum.Clear();
    expected.result.QcResidual.Clear();
    expected.result.OperatorDesigned = false;
    expected.result.DesignStopReason.clear();

    ClearDesignProducts(d);

    EXPECT_EQ(d, expected);
}

TEST(ClearDesignProducts, KeepsTheListObjects) {
    // Charts hold on to the lists: clearing empties them in place.
    OperatorDesign d = BusyDesign();
    const PointList* before = &d.result.Operator;
    ClearDesignProducts(d);
    EXPECT_EQ(&d.result.Operator, before);
    EXPECT_EQ(d.result.Operator.Count(), 0u);
}

struct LengthCase {
    int samples;
    double sampleInterval;
    double start;
    double end;
};

std::ostream& operator<<(std::ostream& os, const LengthCase& c) {
    return os << "S=" << c.samples << " dt=" << c.sampleInterval;
}

class SetOperatorLengthTable : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SetOperatorLengthTable, PlacesThePositionsSymmetrically) {
    const LengthCase& c = GetParam();
    OperatorDesign d = BusyDesign();
    d.inputs.SampleInterval = c.sampleInterval;
    OperatorDesign expected = d;

    SetOperatorLength(d, c.samples);

    const double tolerance = kTolerance * std::max(1.0, std::abs(c.end));
    EXPECT_NEAR(d.settings.LengthStart, c.start, tolerance);
    EXPECT_NEAR(d.settings.LengthEnd, c.end, tolerance);
    // Nothing else moves.
    expected.settings.LengthStart = d.settings.LengthStart;
    expected.settings.LengthEnd = d.settings.LengthEnd;
    EXPECT_EQ(d, expected);
}

// The ranges pass through as the result holds them; the Kaiser curve is each
// weight times the operator's top before windowing, at the weight's time.
// Products of powers of two, so every expected value is exact.
TEST(DisplayOf, ScalesTheKaiserWeightsByTheOperatorsTop) {
    DesignResult r;
    r.UnwindowedOperatorMax = 4.0;
    r.UnwindowedOperatorMin = -2.0;
    r.QcCorrectedMax = 0.75;
    r.KaiserWeights.Add(-0.004, 0.125);
    r.KaiserWeights.Add(0.0, 1.0);
    r.KaiserWeights.Add(0.004, 0.5);
    const DesignDisplay display = DisplayOf(r);
    EXPECT_EQ(display.TimeChartTop, 4.0);
    EXPECT_EQ(display.TimeChartBottom, -2.0);
    EXPECT_EQ(display.QcRangeTop, 0.75);
    PointList expected;
    expected.Add(-0.004, 0.5);
    expected.Add(0.0, 4.0);
    expected.Add(0.004, 2.0);
    EXPECT_EQ(display.KaiserCurve, expected);
}

// Before any run reaches the time operator there is no top, and so no curve
// whatever the weights hold; with a top and no weights, no curve either.
TEST(DisplayOf, DrawsNoCurveWithoutATopOrWeights) {
    DesignResult noTop;
    noTop.KaiserWeights.Add(0.0, 1.0);
    const DesignDisplay first = DisplayOf(noTop);
    EXPECT_FALSE(first.TimeChartTop.has_value());
    EXPECT_FALSE(first.TimeChartBottom.has_value());
    EXPECT_FALSE(first.QcRangeTop.has_value());
    EXPECT_EQ(first.KaiserCurve.Count(), 0u);

    DesignResult noWeights;
    noWeights.UnwindowedOperatorMax = 1.0;
    EXPECT_EQ(DisplayOf(noWeights).KaiserCurve.Count(), 0u);
}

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

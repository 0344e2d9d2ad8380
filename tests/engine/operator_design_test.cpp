// The design record: its start values, the modes, ClearDesignProducts and
// SetOperatorLength.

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
    d.Numbers = NumberLocale::Point();
    double v = 1.0;
    for (const auto& [name, list] : testing::DesignLists(d)) {
        list->Add(v, -v, kRed);
        list->Add(v + 0.5, v, kBlue);
        v += 1.0;
    }
    d.SeismicLoaded = true;
    d.WellLoaded = true;
    d.DesignMode = DesignMode::SpectralWhitening;
    d.ConfirmedKaiserBeta = 7;
    d.RunBetaText = "7.5";
    d.Polarity = Polarity::Europe;
    d.AmplitudeThreshold = 0.28;
    d.RegressionLowLog10 = 1.1;
    d.RegressionHighLog10 = 2.2;
    d.LengthStart = -0.202;
    d.LengthEnd = 0.2;
    d.SampleInterval = 0.002;
    d.FrequencyStep = 2.5;
    d.AmplitudeThresholdRatio = 0.2;
    d.RawOperatorMin = 0.1;
    d.RawOperatorMax = 9.0;
    d.OperatorSamples = 200;
    d.FitIntercept = 0.3;
    d.FitSlope = -1.2;
    d.FitValid = true;
    d.OperatorDesigned = true;
    d.DesignStopReason = "Division by zero";
    d.TimeChartTop = 1.5;
    d.TimeChartBottom = -0.5;
    d.QcRangeTop = 3.0;
    d.SeismicFileName = "/data/seismic.txt";
    d.WellFileName = "/data/well.txt";
    return d;
}

TEST(DesignState, StartsEmpty) {
    const OperatorDesign d;
    for (const auto& [name, list] : testing::DesignLists(d)) {
        EXPECT_EQ(list->Count(), 0u) << name;
    }
    EXPECT_FALSE(d.SeismicLoaded);
    EXPECT_FALSE(d.WellLoaded);
    EXPECT_FALSE(BothSpectraLoaded(d));
    EXPECT_EQ(d.DesignMode, DesignMode::ColourInversion);
    EXPECT_EQ(d.ConfirmedKaiserBeta, 50);
    EXPECT_EQ(d.RunBetaText, "50");
    EXPECT_EQ(d.Polarity, Polarity::USA);
    EXPECT_EQ(d.AmplitudeThreshold, 0.0);
    EXPECT_EQ(d.RegressionLowLog10, 0.0);
    EXPECT_EQ(d.RegressionHighLog10, 0.0);
    EXPECT_EQ(d.LengthStart, 0.0);
    EXPECT_EQ(d.LengthEnd, 0.0);
    EXPECT_EQ(d.SampleInterval, 0.0);
    EXPECT_EQ(d.FrequencyStep, 0.0);
    EXPECT_EQ(d.AmplitudeThresholdRatio, 0.0);
    EXPECT_EQ(d.RawOperatorMin, 0.0);
    EXPECT_EQ(d.RawOperatorMax, 0.0);
    EXPECT_EQ(d.OperatorSamples, 0);
    EXPECT_EQ(d.FitIntercept, 0.0);
    EXPECT_EQ(d.FitSlope, 0.0);
    EXPECT_FALSE(d.FitValid);
    EXPECT_FALSE(d.OperatorDesigned);
    EXPECT_TRUE(d.DesignStopReason.empty());
    EXPECT_FALSE(d.TimeChartTop.has_value());
    EXPECT_FALSE(d.TimeChartBottom.has_value());
    EXPECT_FALSE(d.QcRangeTop.has_value());
    EXPECT_TRUE(d.SeismicFileName.empty());
    EXPECT_TRUE(d.WellFileName.empty());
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
            d.SeismicLoaded = seismic;
            d.WellLoaded = well;
            EXPECT_EQ(BothSpectraLoaded(d), seismic && well) << seismic << well;
        }
    }
}

// The loaded spectra, the fit points, the fit, the flags and every setting
// stay; only what a design run produces goes.
TEST(ClearDesignProducts, EmptiesTheRunsListsAndMarksTheOperatorNotDesigned) {
    OperatorDesign d = BusyDesign();
    OperatorDesign expected = d;
    expected.WellTrend.Clear();
    expected.RawOperatorNormalised.Clear();
    expected.Operator.Clear();
    expected.OperatorSpectrum.Clear();
    expected.KaiserCurve.Clear();
    expected.QcCorrectedSpectrum.Clear();
    expected.QcResidual.Clear();
    expected.OperatorDesigned = false;
    expected.DesignStopReason.clear();

    ClearDesignProducts(d);

    EXPECT_EQ(d, expected);
}

TEST(ClearDesignProducts, KeepsTheListObjects) {
    // Charts hold on to the lists: clearing empties them in place.
    OperatorDesign d = BusyDesign();
    const PointList* before = &d.Operator;
    const auto revision = d.Operator.Revision();
    ClearDesignProducts(d);
    EXPECT_EQ(&d.Operator, before);
    EXPECT_GT(d.Operator.Revision(), revision);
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
    d.SampleInterval = c.sampleInterval;
    OperatorDesign expected = d;

    SetOperatorLength(d, c.samples);

    const double tolerance = kTolerance * std::max(1.0, std::abs(c.end));
    EXPECT_NEAR(d.LengthStart, c.start, tolerance);
    EXPECT_NEAR(d.LengthEnd, c.end, tolerance);
    // Nothing else moves.
    expected.LengthStart = d.LengthStart;
    expected.LengthEnd = d.LengthEnd;
    EXPECT_EQ(d, expected);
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

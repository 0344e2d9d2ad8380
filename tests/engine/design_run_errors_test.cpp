// A design run that meets an error stops there: the lists it had refilled keep
// their new contents, the lists it had emptied but not refilled stay empty, the
// QC lists keep the last complete run's spectra, and the design records that
// its operator is not designed and why.

#include "engine/design/design_display.h"
#include "engine/design/design_run.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::DesignInput;
using testing::MakeDesign;

// Amplitudes whose smallest value sits at point 2, so that a failure there
// leaves two raw operator points behind.
DesignInput ErrorInput() {
    DesignInput in;
    in.frequencies = {0.0, 25.0, 50.0, 75.0, 100.0, 125.0};
    in.amplitudes = {0.5, 0.8, 0.0, 1.0, 0.3, 0.6};
    in.beta = "3";
    return in;
}

// The stop of a run whose amplitude threshold lets no seismic point pass.
const std::string kThresholdAboveEverything =
    "Invalid floating point operation (the amplitude threshold lies above every seismic "
    "amplitude, so no frequency is left for the operator)";

// Points left in the lists a run refills, in the order it refills them.
struct ListCounts {
    std::size_t wellTrend;
    std::size_t rawOperator;
    std::size_t op;
    std::size_t kaiserCurve;
    std::size_t operatorSpectrum;
};

struct ErrorCase {
    std::string name;
    std::function<void(OperatorDesign&)> spoil;
    std::string message;
    ListCounts counts;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class StoppedRun : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StoppedRun, StopsWithMessageAndLeavesListsAsFarAsItGot) {
    const ErrorCase& c = GetParam();
    OperatorDesign d = MakeDesign(ErrorInput());
    RecomputeDesign(d,
                    NumberLocale::Point()); // a complete run first, so the QC lists hold something
    const PointList corrected = d.result.QcCorrectedSpectrum;
    const PointList residual = d.result.QcResidual;
    const auto qcTop = DisplayOf(d.result).QcRangeTop;
    ASSERT_EQ(corrected.Count(), 6u);

    c.spoil(d);
    testing::ExpectUserError([&] { RecomputeDesign(d, NumberLocale::Point()); }, c.message);

    EXPECT_EQ(d.result.WellTrend.Count(), c.counts.wellTrend);
    EXPECT_EQ(d.result.RawOperatorNormalised.Count(), c.counts.rawOperator);
    EXPECT_EQ(d.result.Operator.Count(), c.counts.op);
    EXPECT_EQ(DisplayOf(d.result).KaiserCurve.Count(), c.counts.kaiserCurve);
    EXPECT_EQ(d.result.OperatorSpectrum.Count(), c.counts.operatorSpectrum);
    EXPECT_EQ(d.result.QcCorrectedSpectrum, corrected);
    EXPECT_EQ(d.result.QcResidual, residual);
    EXPECT_EQ(DisplayOf(d.result).QcRangeTop, qcTop);
    EXPECT_FALSE(d.result.OperatorDesigned);
    EXPECT_EQ(d.result.DesignStopReason, c.message);
    for (const PointList* list :
         {&d.result.WellTrend, &d.result.RawOperatorNormalised, &d.result.Operator}) {
        for (const ListPoint& p : list->Points()) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DesignRun, StoppedRun,
    ::testing::Values(
        // Threshold below the smallest amplitude: point 2 (normalised 0) passes.
        ErrorCase{"ThresholdBelowSmallest",
                  [](OperatorDesign& d) { d.settings.AmplitudeThreshold = -0.1; },
                  "Division by zero",
                  {6, 2, 0, 0, 0}},
        // At or above the largest amplitude no point passes and every raw
        // value is 0; the run stops before scaling them.
        ErrorCase{"ThresholdAtLargest",
                  [](OperatorDesign& d) { d.settings.AmplitudeThreshold = 1.0; },
                  kThresholdAboveEverything, ListCounts{6, 6, 0, 0, 0}},
        ErrorCase{"ThresholdAboveLargest",
                  [](OperatorDesign& d) { d.settings.AmplitudeThreshold = 7.0; },
                  kThresholdAboveEverything, ListCounts{6, 6, 0, 0, 0}},
        // So far above that its ratio leaves the double range: the run stops
        // when it places the threshold, before any list is refilled.
        ErrorCase{"ThresholdFarAboveLargest",
                  [](OperatorDesign& d) {
                      d.inputs.SeismicSpectrum.SetY(3, 0.5); // amplitudes 0 .. 0.8
                      d.settings.AmplitudeThreshold = DBL_MAX;
                  },
                  kThresholdAboveEverything, ListCounts{0, 0, 0, 0, 0}},
        ErrorCase{"BetaNotANumber", [](OperatorDesign& d) { d.settings.RunBetaText = "abc"; },
                  "\"abc\" is an invalid float", ListCounts{6, 6, 12, 0, 0}},
        ErrorCase{"BetaWithTrailingText", [](OperatorDesign& d) { d.settings.RunBetaText = "12x"; },
                  "\"12x\" is an invalid float", ListCounts{6, 6, 12, 0, 0}},
        ErrorCase{"BetaTooLarge", [](OperatorDesign& d) { d.settings.RunBetaText = "800"; },
                  "Floating point overflow", ListCounts{6, 6, 12, 0, 0}},
        // 0.01^200 underflows harmlessly to 0, 25^200 is finite, 50^200 is
        // beyond the double range: the two points before it stay.
        ErrorCase{"TrendOverflows", [](OperatorDesign& d) { d.result.FitSlope = 200.0; },
                  "Floating point overflow", ListCounts{2, 0, 0, 0, 0}},
        // A negative frequency to a fractional power.
        ErrorCase{"TrendOfNegativeFrequency",
                  [](OperatorDesign& d) { d.inputs.SeismicSpectrumNormalised.SetX(3, -75.0); },
                  "Invalid floating point operation", ListCounts{3, 0, 0, 0, 0}},
        ErrorCase{"FlatSeismicSpectrum",
                  [](OperatorDesign& d) {
                      for (std::size_t i = 0; i < d.inputs.SeismicSpectrum.Count(); ++i) {
                          d.inputs.SeismicSpectrum.SetY(i, 0.5);
                      }
                  },
                  "Division by zero", ListCounts{0, 0, 0, 0, 0}},
        ErrorCase{"FlatSeismicSpectrumThresholdOnIt",
                  [](OperatorDesign& d) {
                      for (std::size_t i = 0; i < d.inputs.SeismicSpectrum.Count(); ++i) {
                          d.inputs.SeismicSpectrum.SetY(i, 0.5);
                      }
                      d.settings.AmplitudeThreshold = 0.5;
                  },
                  "Invalid floating point operation", ListCounts{0, 0, 0, 0, 0}},
        // A last frequency of 5e-309 Hz gives dt = 1e308 s: the earliest time,
        // -7 dt, leaves the double range.
        ErrorCase{"TimeAxisOverflows",
                  [](OperatorDesign& d) { d.inputs.SeismicSpectrumNormalised.SetX(5, 5e-309); },
                  "Floating point overflow", ListCounts{6, 6, 0, 0, 0}},
        // A FrequencyStep of about 4e307 Hz: the operator spectrum's highest
        // frequency, 5 steps, leaves the double range.
        ErrorCase{"OperatorSpectrumFrequencyOverflows",
                  [](OperatorDesign& d) { d.inputs.SeismicSpectrumNormalised.SetX(2, 4e307); },
                  "Floating point overflow", ListCounts{6, 6, 12, 12, 0}},
        ErrorCase{"OperatorLengthBeyondCount",
                  [](OperatorDesign& d) { d.settings.LengthEnd = 1e300; },
                  "Floating point overflow", ListCounts{6, 6, 12, 0, 0}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Failures found before the derived lists are emptied change no list or value;
// only the record of the run's outcome changes (with the scorecard, which a
// run that stops does not have).
class RunRefusedUpFront : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RunRefusedUpFront, LeavesEverythingButTheOutcomeUntouched) {
    OperatorDesign d = MakeDesign(ErrorInput());
    RecomputeDesign(d, NumberLocale::Point());
    ASSERT_TRUE(d.result.OperatorDesigned);
    GetParam().spoil(d);
    OperatorDesign expected = d;
    expected.result.OperatorDesigned = false;
    expected.result.DesignStopReason = GetParam().message;
    expected.result.Qc.reset();
    testing::ExpectUserError([&] { RecomputeDesign(d, NumberLocale::Point()); },
                             GetParam().message);
    EXPECT_EQ(d, expected);
}

INSTANTIATE_TEST_SUITE_P(
    DesignRun, RunRefusedUpFront,
    ::testing::Values(
        ErrorCase{"TwoPoints",
                  [](OperatorDesign& d) {
                      d.inputs.SeismicSpectrumNormalised.Clear();
                      d.inputs.SeismicSpectrumNormalised.Add(10.0, 0.0);
                      d.inputs.SeismicSpectrumNormalised.Add(20.0, 1.0);
                  },
                  "The seismic spectrum needs at least 3 points to design an operator",
                  {}},
        ErrorCase{"NoPoints",
                  [](OperatorDesign& d) { d.inputs.SeismicSpectrumNormalised.Clear(); },
                  "The seismic spectrum needs at least 3 points to design an operator",
                  {}},
        ErrorCase{"LastFrequencyZero",
                  [](OperatorDesign& d) { d.inputs.SeismicSpectrumNormalised.SetX(5, 0.0); },
                  "Division by zero",
                  {}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(StoppedRun, ThresholdAboveEverythingKeepsTheZeroRawOperator) {
    OperatorDesign d = MakeDesign(ErrorInput());
    d.settings.AmplitudeThreshold = 1.0;
    testing::ExpectUserError([&] { RecomputeDesign(d, NumberLocale::Point()); },
                             kThresholdAboveEverything);
    ASSERT_EQ(d.result.RawOperatorNormalised.Count(), 6u);
    for (const ListPoint& p : d.result.RawOperatorNormalised.Points()) {
        EXPECT_EQ(p.y, 0.0);
    }
    EXPECT_EQ(d.result.RawOperatorMax, 0.0);
    EXPECT_EQ(d.result.RawOperatorMin, 0.0);
}

TEST(StoppedRun, UnwindowedOperatorStaysWhenBetaFails) {
    DesignInput in = ErrorInput();
    in.beta = "0"; // every weight 1: the windowed operator equals the unwindowed one
    OperatorDesign flat = MakeDesign(in);
    RecomputeDesign(flat, NumberLocale::Point());

    in.beta = "not a number";
    OperatorDesign failed = MakeDesign(in);
    failed.settings.LengthEnd = 0.1;
    DesignRunProgress progress;
    EXPECT_THROW(RecomputeDesign(failed, NumberLocale::Point(), &progress), UserError);
    EXPECT_EQ(failed.result.Operator, flat.result.Operator);
    EXPECT_EQ(DisplayOf(failed.result).TimeChartTop, DisplayOf(flat.result).TimeChartTop);
    EXPECT_EQ(DisplayOf(failed.result).TimeChartBottom, DisplayOf(flat.result).TimeChartBottom);
    // The sample count is formed before the Beta text is read.
    EXPECT_TRUE(progress.started);
    EXPECT_TRUE(progress.operatorSamplesSet);
    EXPECT_FALSE(progress.completed);
    EXPECT_EQ(failed.result.OperatorSamples, 50); // 2 x 0.1 s at 4 ms
}

TEST(StoppedRun, NextValidRunRepairsEverything) {
    OperatorDesign good = MakeDesign(ErrorInput());
    RecomputeDesign(good, NumberLocale::Point());
    OperatorDesign d = MakeDesign(ErrorInput());
    d.settings.RunBetaText = "abc";
    EXPECT_THROW(RecomputeDesign(d, NumberLocale::Point()), UserError);
    d.settings.RunBetaText = good.settings.RunBetaText;
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d, good);
}

} // namespace
} // namespace nivra

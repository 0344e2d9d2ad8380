// A design run that meets an error stops there: the lists it had refilled keep
// their new contents, the lists it had emptied but not refilled stay empty, and
// the QC lists keep the last complete run's spectra.

#include "engine/design_run.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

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

struct ListCounts {
    std::size_t trend;
    std::size_t op;
    std::size_t time;
    std::size_t taper;
    std::size_t back;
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
    RecomputeDesign(d); // a complete run first, so the QC lists hold something
    const PointList result = d.ResultSpectrumSource;
    const PointList residual = d.ResidualSpectrumSource;
    const auto qcTop = d.QcRangeTop;
    ASSERT_EQ(result.Count(), 6u);

    c.spoil(d);
    testing::ExpectUserError([&] { RecomputeDesign(d); }, c.message);

    EXPECT_EQ(d.WellTrendSpectrumSource.Count(), c.counts.trend);
    EXPECT_EQ(d.OpSource.Count(), c.counts.op);
    EXPECT_EQ(d.OperatorInTimeSource.Count(), c.counts.time);
    EXPECT_EQ(d.TaperSource.Count(), c.counts.taper);
    EXPECT_EQ(d.BackTransformSource.Count(), c.counts.back);
    EXPECT_EQ(d.ResultSpectrumSource, result);
    EXPECT_EQ(d.ResidualSpectrumSource, residual);
    EXPECT_EQ(d.QcRangeTop, qcTop);
    for (const PointList* list :
         {&d.WellTrendSpectrumSource, &d.OpSource, &d.OperatorInTimeSource}) {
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
                  [](OperatorDesign& d) { d.AmplitudeThreshold = -0.1; },
                  "Division by zero",
                  {6, 2, 0, 0, 0}},
        // At or above the largest amplitude every raw value is 0: 0 / 0.
        ErrorCase{"ThresholdAtLargest", [](OperatorDesign& d) { d.AmplitudeThreshold = 1.0; },
                  "Invalid floating point operation", ListCounts{6, 6, 0, 0, 0}},
        ErrorCase{"ThresholdAboveLargest", [](OperatorDesign& d) { d.AmplitudeThreshold = 7.0; },
                  "Invalid floating point operation", ListCounts{6, 6, 0, 0, 0}},
        ErrorCase{"BetaNotANumber", [](OperatorDesign& d) { d.BetaText = "abc"; },
                  "\"abc\" is an invalid float", ListCounts{6, 6, 12, 0, 0}},
        ErrorCase{"BetaWithTrailingText", [](OperatorDesign& d) { d.BetaText = "12x"; },
                  "\"12x\" is an invalid float", ListCounts{6, 6, 12, 0, 0}},
        ErrorCase{"BetaTooLarge", [](OperatorDesign& d) { d.BetaText = "800"; },
                  "Floating point overflow", ListCounts{6, 6, 12, 0, 0}},
        // 0.01^200 underflows harmlessly to 0, 25^200 is finite, 50^200 is
        // beyond the double range: the two points before it stay.
        ErrorCase{"TrendOverflows", [](OperatorDesign& d) { d.FitSlope = 200.0; },
                  "Floating point overflow", ListCounts{2, 0, 0, 0, 0}},
        // A negative frequency to a fractional power.
        ErrorCase{"TrendOfNegativeFrequency",
                  [](OperatorDesign& d) { d.NormSeisAmpSpectrumSource.SetX(3, -75.0); },
                  "Invalid floating point operation", ListCounts{3, 0, 0, 0, 0}},
        ErrorCase{"FlatSeismicSpectrum",
                  [](OperatorDesign& d) {
                      for (std::size_t i = 0; i < d.ListChartSource1.Count(); ++i) {
                          d.ListChartSource1.SetY(i, 0.5);
                      }
                  },
                  "Division by zero", ListCounts{0, 0, 0, 0, 0}},
        ErrorCase{"FlatSeismicSpectrumThresholdOnIt",
                  [](OperatorDesign& d) {
                      for (std::size_t i = 0; i < d.ListChartSource1.Count(); ++i) {
                          d.ListChartSource1.SetY(i, 0.5);
                      }
                      d.AmplitudeThreshold = 0.5;
                  },
                  "Invalid floating point operation", ListCounts{0, 0, 0, 0, 0}},
        // A last frequency of 5e-309 Hz gives dt = 1e308 s: the earliest time,
        // -7 dt, leaves the double range.
        ErrorCase{"TimeAxisOverflows",
                  [](OperatorDesign& d) { d.NormSeisAmpSpectrumSource.SetX(5, 5e-309); },
                  "Floating point overflow", ListCounts{6, 6, 0, 0, 0}},
        // A FrequencyStep of about 4e307 Hz: the final spectrum's highest
        // frequency, 5 steps, leaves the double range.
        ErrorCase{"FinalSpectrumFrequencyOverflows",
                  [](OperatorDesign& d) { d.NormSeisAmpSpectrumSource.SetX(2, 4e307); },
                  "Floating point overflow", ListCounts{6, 6, 12, 12, 0}},
        ErrorCase{"OperatorLengthBeyondCount", [](OperatorDesign& d) { d.LengthEnd = 1e300; },
                  "Floating point overflow", ListCounts{6, 6, 12, 0, 0}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Failures found before the derived lists are emptied change nothing at all.
class RunRefusedUpFront : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RunRefusedUpFront, DesignIsUntouched) {
    OperatorDesign d = MakeDesign(ErrorInput());
    RecomputeDesign(d);
    GetParam().spoil(d);
    const OperatorDesign before = d;
    testing::ExpectUserError([&] { RecomputeDesign(d); }, GetParam().message);
    EXPECT_EQ(d, before);
}

INSTANTIATE_TEST_SUITE_P(
    DesignRun, RunRefusedUpFront,
    ::testing::Values(
        ErrorCase{"TwoPoints",
                  [](OperatorDesign& d) {
                      d.NormSeisAmpSpectrumSource.Clear();
                      d.NormSeisAmpSpectrumSource.Add(10.0, 0.0, kRed);
                      d.NormSeisAmpSpectrumSource.Add(20.0, 1.0, kRed);
                  },
                  "The seismic spectrum needs at least 3 points to design an operator",
                  {}},
        ErrorCase{"NoPoints",
                  [](OperatorDesign& d) { d.NormSeisAmpSpectrumSource.Clear(); },
                  "The seismic spectrum needs at least 3 points to design an operator",
                  {}},
        ErrorCase{"LastFrequencyZero",
                  [](OperatorDesign& d) { d.NormSeisAmpSpectrumSource.SetX(5, 0.0); },
                  "Division by zero",
                  {}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(StoppedRun, UnwindowedOperatorStaysWhenBetaFails) {
    DesignInput in = ErrorInput();
    in.beta = "0"; // every weight 1: the windowed operator equals the unwindowed one
    OperatorDesign flat = MakeDesign(in);
    RecomputeDesign(flat);

    in.beta = "not a number";
    OperatorDesign failed = MakeDesign(in);
    failed.LengthEnd = 0.1;
    int hookCalls = 0;
    DesignRunHooks hooks;
    hooks.OnOperatorSamples = [&](const OperatorDesign&) { ++hookCalls; };
    EXPECT_THROW(RecomputeDesign(failed, hooks), UserError);
    EXPECT_EQ(failed.OperatorInTimeSource, flat.OperatorInTimeSource);
    EXPECT_EQ(failed.TimeChartTop, flat.TimeChartTop);
    EXPECT_EQ(failed.TimeChartBottom, flat.TimeChartBottom);
    // Step 12 ran before the failing step 13.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(failed.OperatorSamples, 50); // 2 x 0.1 s at 4 ms
}

TEST(StoppedRun, NextValidRunRepairsEverything) {
    OperatorDesign good = MakeDesign(ErrorInput());
    RecomputeDesign(good);
    OperatorDesign d = MakeDesign(ErrorInput());
    d.BetaText = "abc";
    EXPECT_THROW(RecomputeDesign(d), UserError);
    d.BetaText = good.BetaText;
    RecomputeDesign(d);
    EXPECT_EQ(d, good);
}

} // namespace
} // namespace nivra

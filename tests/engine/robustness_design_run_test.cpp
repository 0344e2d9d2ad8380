// Any position a drag or the Options window can produce, any Beta text and any
// sample count: the design run either completes, with every list and the
// export text free of NaN and infinity, or stops with one of the run messages.

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/design/design_display.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/design/processing_report.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/operators/operator_export.h"
#include "tests/engine/robustness_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace nivra {
namespace {

constexpr std::size_t kSeismicLines = 64;
constexpr std::size_t kWellLines = 40;
constexpr std::size_t kRandomRuns = 3000;

// A freshly loaded pair, as the workbench has it after both loads.
OperatorDesign LoadedPair(std::size_t seismicLines = kSeismicLines) {
    OperatorDesign d;
    LoadWellSpectrumText(d, robustness::WellText(kWellLines), "well.txt", NumberLocale::Point());
    LoadSeismicSpectrumText(d, robustness::SeismicText(seismicLines), "seismic.txt",
                            NumberLocale::Point());
    return d;
}

// Runs the design; returns the message when it stops.
std::optional<std::string> RunDesign(OperatorDesign& d) {
    try {
        RecomputeDesign(d, NumberLocale::Point());
    } catch (const UserError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

std::size_t SamplesInside(const OperatorDesign& d) {
    std::size_t n = 0;
    for (const ListPoint& p : d.result.Operator.Points()) {
        n += (p.x >= d.settings.LengthStart && p.x < d.settings.LengthEnd) ? 1 : 0;
    }
    return n;
}

// What must hold after any run, finished or stopped: no list holds a NaN or an
// infinity; after a finished run the export text is all numbers too.
void ExpectSoundOutcome(const OperatorDesign& d, const std::optional<std::string>& stopped,
                        const std::string& what) {
    EXPECT_EQ(robustness::FirstNonFiniteList(d), "") << what;
    if (stopped) {
        EXPECT_TRUE(robustness::IsRunMessage(*stopped)) << *stopped << " for " << what;
        return;
    }
    const std::size_t n = d.inputs.SeismicSpectrumNormalised.Count();
    EXPECT_EQ(d.result.Operator.Count(), 2 * n) << what;
    EXPECT_EQ(d.result.QcResidual.Count(), n) << what;
    const std::string file = BuildOperatorFile(d, NumberLocale::Point());
    EXPECT_EQ(file.find("NaN"), std::string::npos) << what;
    EXPECT_EQ(file.find("INF"), std::string::npos) << what;
    EXPECT_EQ(robustness::CrLfLines(file), 3 + SamplesInside(d)) << what;
    ASSERT_TRUE(DisplayOf(d.result).TimeChartTop.has_value()) << what;
    EXPECT_TRUE(std::isfinite(*DisplayOf(d.result).TimeChartTop) &&
                std::isfinite(*DisplayOf(d.result).TimeChartBottom))
        << what;
    ASSERT_TRUE(DisplayOf(d.result).QcRangeTop.has_value()) << what;
    EXPECT_TRUE(std::isfinite(*DisplayOf(d.result).QcRangeTop)) << what;
}

enum class Position {
    AmplitudeThreshold,
    RegressionLowLog10,
    RegressionHighLog10,
    LengthStart,
    LengthEnd
};

const char* PositionName(Position p) {
    switch (p) {
    case Position::AmplitudeThreshold:
        return "AmplitudeThreshold";
    case Position::RegressionLowLog10:
        return "RegressionLowLog10";
    case Position::RegressionHighLog10:
        return "RegressionHighLog10";
    case Position::LengthStart:
        return "LengthStart";
    case Position::LengthEnd:
        return "LengthEnd";
    }
    return "";
}

void PrintTo(Position p, std::ostream* os) {
    *os << PositionName(p);
}

// A drag moves the line and ends with what its chart's mouse-up runs.
void Drag(OperatorDesign& d, Position p, double value) {
    switch (p) {
    case Position::AmplitudeThreshold:
        d.settings.AmplitudeThreshold = value;
        break;
    case Position::RegressionLowLog10:
        d.settings.RegressionLowLog10 = value;
        SelectRegressionPoints(d);
        break;
    case Position::RegressionHighLog10:
        d.settings.RegressionHighLog10 = value;
        SelectRegressionPoints(d);
        break;
    case Position::LengthStart:
        d.settings.LengthStart = value;
        break;
    case Position::LengthEnd:
        d.settings.LengthEnd = value;
        break;
    }
}

const double kExtremes[] = {
    -DBL_MAX, -1e308,   -1e20,
    -1.0,     -DBL_MIN, -std::numeric_limits<double>::denorm_min(),
    -0.0,     0.0,      std::numeric_limits<double>::denorm_min(),
    DBL_MIN,  1e-300,   0.5,
    1.0,      1e20,     1e308,
    DBL_MAX,
};

using ExtremeCase = std::tuple<Position, double, DesignMode>;

class ExtremePositions : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremePositions, RunCompletesOrStopsWithARunMessage) {
    const auto [position, value, mode] = GetParam();
    OperatorDesign d = LoadedPair();
    d.settings.DesignMode = mode;
    Drag(d, position, value);
    const auto stopped = RunDesign(d);
    ExpectSoundOutcome(d, stopped, PositionName(position));
    // Regression limits only choose well points; a choice of fewer than two
    // keeps the last fit, so the run always completes.
    if (position == Position::RegressionLowLog10 || position == Position::RegressionHighLog10) {
        EXPECT_FALSE(stopped.has_value()) << *stopped;
    }
    // The length lines only count and pick samples: any position up to the
    // sample count's 64-bit range is fine.
    if (position == Position::LengthStart || std::fabs(value) <= 1.0) {
        if (position != Position::AmplitudeThreshold) {
            EXPECT_FALSE(stopped.has_value()) << *stopped;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllPositions, ExtremePositions,
    ::testing::Combine(::testing::Values(Position::AmplitudeThreshold, Position::RegressionLowLog10,
                                         Position::RegressionHighLog10, Position::LengthStart,
                                         Position::LengthEnd),
                       ::testing::ValuesIn(kExtremes),
                       ::testing::Values(DesignMode::ColourInversion, DesignMode::SpectralBlueing,
                                         DesignMode::SpectralWhitening)));

// The threshold line outside the amplitudes, on either side, stops the run:
// below, the quietest point is divided by zero (or the ratio of a threshold
// far below leaves the double range); at or above the loudest, no point passes
// and the run says so.
TEST(ThresholdOutsideTheData, StopsTheRun) {
    for (const double threshold : {-1e308, -1.0}) {
        OperatorDesign d = LoadedPair();
        d.settings.AmplitudeThreshold = threshold;
        const auto stopped = RunDesign(d);
        ASSERT_TRUE(stopped.has_value()) << threshold;
        EXPECT_TRUE(robustness::IsArithmeticMessage(*stopped)) << *stopped;
        EXPECT_EQ(robustness::FirstNonFiniteList(d), "");
    }
    for (const double threshold : {2.0, 1e308, DBL_MAX}) {
        OperatorDesign d = LoadedPair();
        d.settings.AmplitudeThreshold = threshold;
        EXPECT_EQ(RunDesign(d), robustness::kThresholdAboveEverything) << threshold;
        EXPECT_EQ(robustness::FirstNonFiniteList(d), "");
    }
}

struct BetaCase {
    const char* text;
    enum { Completes, InvalidFloat, Overflow } outcome;
};

void PrintTo(const BetaCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class BetaTexts : public ::testing::TestWithParam<BetaCase> {};

TEST_P(BetaTexts, GiveAWindowOrTheirMessage) {
    const BetaCase c = GetParam();
    OperatorDesign d = LoadedPair();
    d.settings.RunBetaText = c.text;
    const auto stopped = RunDesign(d);
    ExpectSoundOutcome(d, stopped, c.text);
    switch (c.outcome) {
    case BetaCase::Completes:
        EXPECT_FALSE(stopped.has_value()) << *stopped;
        break;
    case BetaCase::InvalidFloat:
        ASSERT_TRUE(stopped.has_value());
        EXPECT_EQ(*stopped, std::string("\"") + c.text + "\" is an invalid float");
        break;
    case BetaCase::Overflow:
        ASSERT_TRUE(stopped.has_value());
        EXPECT_EQ(*stopped, kFloatingPointOverflow);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BetaTexts,
    ::testing::Values(
        BetaCase{"0", BetaCase::Completes}, BetaCase{"50", BetaCase::Completes},
        BetaCase{"7.5", BetaCase::Completes}, BetaCase{" 30 ", BetaCase::Completes},
        BetaCase{"-50", BetaCase::Completes}, BetaCase{"1e-300", BetaCase::Completes},
        BetaCase{"700", BetaCase::Completes}, BetaCase{"800", BetaCase::Overflow},
        BetaCase{"1e308", BetaCase::Overflow}, BetaCase{"", BetaCase::InvalidFloat},
        BetaCase{"abc", BetaCase::InvalidFloat}, BetaCase{"7,5", BetaCase::InvalidFloat},
        BetaCase{"1e400", BetaCase::InvalidFloat}, BetaCase{"nan", BetaCase::InvalidFloat},
        BetaCase{"inf", BetaCase::InvalidFloat}, BetaCase{"0x10", BetaCase::InvalidFloat}),
    [](const ::testing::TestParamInfo<BetaCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// The Options window's OK: the sample-count text read as a whole number and
// placed by SetOperatorLength; the next run counts the same samples back.
class SampleCounts : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleCounts, RoundTripOrRefuseTheText) {
    const std::string text = GetParam();
    OperatorDesign d = LoadedPair();
    std::int32_t samples = 0;
    try {
        samples = ParseInteger(text);
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + text + "\" is an invalid integer");
        return;
    }
    SetOperatorLength(d, samples);
    const auto stopped = RunDesign(d);
    ExpectSoundOutcome(d, stopped, text);
    ASSERT_FALSE(stopped.has_value()) << *stopped;
    EXPECT_EQ(d.result.OperatorSamples, samples);
}

INSTANTIATE_TEST_SUITE_P(Texts, SampleCounts,
                         ::testing::Values("0", "1", "-1", "100", "129", "2147483647",
                                           "-2147483648", "2147483648", "-2147483649", "12.5", "",
                                           "abc", "1e3"));

// Seeded random positions of any size, modes, polarities and Beta texts, run
// one after the other on the same design as a long session would.
TEST(RandomSession, EveryRunCompletesOrStopsWithARunMessage) {
    robustness::Draws draws(0xD3516Eu);
    OperatorDesign d = LoadedPair(24);
    const char* betas[] = {"50", "0", "7.5", "-3", "713", "900", "x", ""};
    std::size_t completed = 0;
    std::size_t stopped = 0;
    for (std::size_t i = 0; i < kRandomRuns && !::testing::Test::HasFailure(); ++i) {
        const auto position = static_cast<Position>(draws.Below(5));
        // Mostly values near the data, sometimes any double at all.
        const double value = draws.OneIn(3)
                                 ? draws.FiniteDouble()
                                 : static_cast<double>(draws.Below(2001)) / 1000.0 -
                                       (position == Position::AmplitudeThreshold ? 0.0 : 1.0);
        Drag(d, position, value);
        d.settings.DesignMode = static_cast<DesignMode>(draws.Below(3));
        d.settings.Polarity = draws.OneIn(2) ? Polarity::USA : Polarity::Europe;
        d.settings.RunBetaText = betas[draws.Below(std::size(betas))];
        const auto message = RunDesign(d);
        (message ? stopped : completed) += 1;
        ExpectSoundOutcome(d, message,
                           std::string(PositionName(position)) + " " + std::to_string(value) +
                               " run " + std::to_string(i));
        // The report reads whatever the design holds and always has its lines.
        const auto report = BuildProcessingReport(d, std::to_string(d.result.OperatorSamples),
                                                  NumberLocale::Point());
        ASSERT_TRUE(report.has_value());
        EXPECT_GE(report->size(), 20u);
    }
    // Both outcomes were reached, so both were checked.
    EXPECT_GT(completed, 0u);
    EXPECT_GT(stopped, 0u);
}

} // namespace
} // namespace nivra

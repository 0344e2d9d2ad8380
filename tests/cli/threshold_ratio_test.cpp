// --amp-threshold-ratio: the threshold R of the way from the weakest to the
// strongest linear amplitude of the seismic spectrum, and its refusals.

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/design_json.h"

#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nivra::cli {
namespace {

// pow in the test and in the load may differ in the last bit of an amplitude.
constexpr double kThresholdRatioTolerance = 1e-12;

// Both ends are linear amplitudes, not decibels. They are the Amin and Amax of the formula that
// the help text prints.
struct ThresholdRatioRange {
    double min = 0.0;
    double max = 0.0;
};

// The smallest and largest linear amplitude 10^(dB/20) of the example
// seismic spectrum, read here line by line.
ThresholdRatioRange ThresholdRatioExampleRange() {
    std::ifstream in(kSeismicExample);
    // The range starts inverted so that the first line read replaces both ends. Starting from the
    // struct's zeros would hold min at 0, because a power of ten is above 0.
    ThresholdRatioRange range{HUGE_VAL, -HUGE_VAL};
    double frequency = 0.0;
    double decibels = 0.0;
    int lines = 0;
    // The loop ends at the first pair that does not read as two numbers, and a file that fails to
    // open gives no pairs at all. Neither case raises an error here.
    while (in >> frequency >> decibels) {
        // For example, 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1.
        const double amplitude = std::pow(10.0, decibels / 20.0);
        range.min = std::min(range.min, amplitude);
        range.max = std::max(range.max, amplitude);
        ++lines;
    }
    // The count exposes an example file that is absent, cut short or changed, which would
    // otherwise yield a wrong range. It is EXPECT because gtest's ASSERT macros cannot be used in
    // a function that returns a value.
    EXPECT_EQ(lines, 513);
    return range;
}

// Parses in this process, without starting the tool. A CLI::ParseError is not caught here, so it
// reaches the caller, and the refusal cases rely on that.
BatchOptions ThresholdRatioParse(const std::vector<std::string>& args) {
    CLI::App app;
    BatchOptions options;
    DeclareBatchOptions(app, options, NumberLocale::Point());
    // CLI11 takes the first entry as the program's name, so the real arguments start at index 1.
    std::vector<const char*> argv = {"nivra-design"};
    for (const std::string& a : args) {
        // The pointers borrow the text of args, which outlives the parse call.
        argv.push_back(a.c_str());
    }
    app.parse(static_cast<int>(argv.size()), argv.data());
    return options;
}

// Runs a whole design in this process on the two example spectra, with extra placed after them.
// The report text is dropped when report is null.
OperatorDesign ThresholdRatioRun(std::vector<std::string> extra, std::string* report = nullptr) {
    std::vector<std::string> args = {kSeismicExample, kWellExample};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out;
    OperatorDesign design = RunBatch(ThresholdRatioParse(args), NumberLocale::Point(), out);
    if (report != nullptr) {
        *report = out.str();
    }
    return design;
}

class ThresholdRatioValues : public ::testing::TestWithParam<const char*> {};

TEST_P(ThresholdRatioValues, SetTheThresholdWithinTheAmplitudeRange) {
    const double ratio = std::stod(GetParam());
    const ThresholdRatioRange range = ThresholdRatioExampleRange();
    // Ratio 0 gives the weakest amplitude itself and 0.5 the midpoint. With ends of 0.1 and 1.1, a
    // ratio of 0.2 would give 0.3.
    const double expected = range.min + ratio * (range.max - range.min);
    const OperatorDesign d = ThresholdRatioRun({"--amp-threshold-ratio", GetParam()});
    // The threshold has the scale of the amplitudes, so its tolerance is multiplied by the largest
    // one. The ratio on the next line has no unit and takes the tolerance as it is.
    EXPECT_NEAR(d.settings.AmplitudeThreshold, expected, kThresholdRatioTolerance * range.max);
    EXPECT_NEAR(d.result.AmplitudeThresholdRatio, ratio, kThresholdRatioTolerance);
    EXPECT_TRUE(d.result.DesignStopReason.empty()) << d.result.DesignStopReason;
}

// 0 is the included end of the allowed range. The excluded end, 1, is among the refusals.
INSTANTIATE_TEST_SUITE_P(Ratios, ThresholdRatioValues,
                         ::testing::Values("0", "0.05", "0.2", "0.5", "0.9"));

TEST(ThresholdRatio, TwoTenthsIsTheLoadsDefaultByteForByte) {
    std::string defaultReport;
    std::string ratioReport;
    const OperatorDesign byDefault = ThresholdRatioRun({}, &defaultReport);
    const OperatorDesign byRatio =
        ThresholdRatioRun({"--amp-threshold-ratio", "0.2"}, &ratioReport);
    // Compared exactly, with no tolerance, because both thresholds come from RunBatch and no pow
    // of the test is involved.
    EXPECT_EQ(byRatio.settings.AmplitudeThreshold, byDefault.settings.AmplitudeThreshold);
    EXPECT_EQ(ratioReport, defaultReport);
    EXPECT_EQ(DesignJsonText(byRatio), DesignJsonText(byDefault));
}

struct ThresholdRatioRefusal {
    // Becomes the end of the gtest name through the lambda below, so it must be unique and hold
    // only letters, digits or underscores.
    const char* name;
    std::vector<std::string> args;
    std::string message; // words the usage error holds
};

class ThresholdRatioRefusals : public ::testing::TestWithParam<ThresholdRatioRefusal> {};

TEST_P(ThresholdRatioRefusals, AreUsageErrors) {
    // This text stays if the parse accepts the arguments, so the search below fails and prints "no
    // error".
    std::string message = "no error";
    try {
        ThresholdRatioParse(GetParam().args);
    } catch (const CLI::ParseError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// Shared by the cases -0.1, 1 and 1.5, which lie below the range, on its excluded end and above
// it.
const std::string kThresholdRatioRangeWords =
    "--amp-threshold-ratio: the threshold ratio must lie in [0, 1), at least 0 and below 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, ThresholdRatioRefusals,
    ::testing::Values(
        ThresholdRatioRefusal{"Negative",
                              {kSeismicExample, kWellExample, "--amp-threshold-ratio", "-0.1"},
                              kThresholdRatioRangeWords},
        ThresholdRatioRefusal{"One",
                              {kSeismicExample, kWellExample, "--amp-threshold-ratio", "1"},
                              kThresholdRatioRangeWords},
        ThresholdRatioRefusal{"AboveOne",
                              {kSeismicExample, kWellExample, "--amp-threshold-ratio", "1.5"},
                              kThresholdRatioRangeWords},
        ThresholdRatioRefusal{"NotANumber",
                              {kSeismicExample, kWellExample, "--amp-threshold-ratio", "abc"},
                              "\"abc\" is an invalid float"},
        ThresholdRatioRefusal{"WithTheThreshold",
                              {kSeismicExample, kWellExample, "--amp-threshold", "0.5",
                               "--amp-threshold-ratio", "0.3"},
                              "--amp-threshold and --amp-threshold-ratio both set the amplitude "
                              "threshold: give one of them"},
        ThresholdRatioRefusal{"WithASession",
                              {"--session", "saved.nivra", "--amp-threshold-ratio", "0.3"},
                              "--amp-threshold-ratio cannot be given with it"}),
    [](const ::testing::TestParamInfo<ThresholdRatioRefusal>& info) { return info.param.name; });

// Starts the real program, since the parse tests above see only the exception and not the exit
// status or the output streams. One command breaks the range, the other gives two options that
// conflict although 0.3 alone is a valid ratio.
TEST(ThresholdRatio, RefusalsExitWithTwo) {
    const testing::TempFolder scratch;
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--amp-threshold-ratio", "1"},
          std::vector<std::string>{"--amp-threshold", "0.5", "--amp-threshold-ratio", "0.3"}}) {
        std::vector<std::string> command = {kDesignProgram, kSeismicExample, kWellExample};
        command.insert(command.end(), extra.begin(), extra.end());
        const testing::ToolOutcome o = testing::RunTool(command, scratch.Path());
        EXPECT_EQ(o.status, 2) << testing::Shown(command);
        EXPECT_NE(o.err.find("--amp-threshold-ratio"), std::string::npos) << o.err;
        // A refused command must leave standard output empty, with its message on standard error.
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST(ThresholdRatio, HelpDescribesTheOption) {
    const testing::TempFolder scratch;
    const testing::ToolOutcome o = testing::RunTool({kDesignProgram, "--help"}, scratch.Path());
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--amp-threshold-ratio R"), std::string::npos) << o.out;
    // This is the same formula that the expected threshold is computed from above, so a change to
    // the rule must reach both.
    EXPECT_NE(o.out.find("Amin + R (Amax - Amin)"), std::string::npos) << o.out;
}

} // namespace
} // namespace nivra::cli

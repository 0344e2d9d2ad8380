/*
 * Checks the batch design tool in process, from command-line words to finished results. Parse
 * turns words into BatchOptions through a fresh CLI11 app; RunBatch takes those options, designs
 * the operator, writes the requested files or prints the report, and returns the OperatorDesign
 * that the tests compare with settings, files and stream text. The BatchRun fixture supplies a
 * scratch folder and the output stream, and its Run helper adds the two sample files and empties
 * the stream first. BatchWellLogs shares that fixture but calls RunBatch itself, because there the
 * well logs take the place of the well file.
 */
#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/design_json.h"

#include "engine/core/user_error.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/well_log_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace nivra::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// The sample seismic file: 513 lines, 0 to 125 Hz, so dt = 1 / 250 s.
constexpr std::size_t kSeismicLines = 513;
constexpr double kDt = 0.004;
// The sample well file: 0 to 250 Hz in steps of 250 / 512 Hz.
constexpr double kWellStep = 250.0 / 512.0;

// CLI11 fills options through the bindings that DeclareBatchOptions makes, so the declaration has
// to come before app.parse. A refused command line leaves as a CLI::ParseError and no options are
// returned.
BatchOptions Parse(std::vector<std::string> args) {
    CLI::App app;
    BatchOptions options;
    DeclareBatchOptions(app, options, NumberLocale::Point());
    // The first entry is the program name, which CLI11 does not read as an argument. The entries
    // added below point into the strings of args, so args must stay unchanged until parse has
    // returned.
    std::vector<const char*> argv = {"nivra-design"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    app.parse(static_cast<int>(argv.size()), argv.data());
    return options;
}

// Gives the message of a refused command line, or "no error" when parsing succeeds, so that a test
// searching for a message then fails and can show why. Exceptions other than CLI::ParseError pass
// through to the test.
std::string ParseError(std::vector<std::string> args) {
    try {
        Parse(std::move(args));
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    return "no error";
}

// Counts the operator points inside the length lines, with the start line included and the end
// line excluded. With lines at -50.5 dt and 50.5 dt no sample sits on an edge, and lags -50 to 50
// give 101.
std::size_t CountInLength(const OperatorDesign& d) {
    std::size_t n = 0;
    for (const ListPoint& p : d.result.Operator.Points()) {
        n += (p.x >= d.settings.LengthStart && p.x < d.settings.LengthEnd) ? 1 : 0;
    }
    return n;
}

// Mode and polarity are matched without regard to case and stored in one spelling: "sb" becomes
// "SB" and "Europe" becomes "europe", so later code can compare exact strings. One output path,
// here --json, is enough to make WritesNoFile false.
TEST(BatchOptions, DefaultsAndSpellings) {
    const BatchOptions defaults = Parse({kSeismicExample, kWellExample});
    EXPECT_EQ(defaults.seismicPath, kSeismicExample);
    EXPECT_EQ(defaults.wellPath, kWellExample);
    EXPECT_EQ(defaults.mode, "CI");
    EXPECT_EQ(defaults.polarity, "usa");
    EXPECT_FALSE(defaults.ampThreshold || defaults.regressionLowHz || defaults.regressionHighHz ||
                 defaults.samples || defaults.beta);
    EXPECT_TRUE(defaults.WritesNoFile());

    const BatchOptions spelled = Parse({kSeismicExample, kWellExample, "--mode", "sb", "--polarity",
                                        "Europe", "--json", "out.json"});
    EXPECT_EQ(spelled.mode, "SB");
    EXPECT_EQ(spelled.polarity, "europe");
    EXPECT_FALSE(spelled.WritesNoFile());
}

// One command line that must be refused. name becomes part of the test's name, so it has to be
// unique within the suite and made of letters, digits or underscores.
struct BatchUsageCase {
    const char* name;
    std::vector<std::string> extra;
    std::string message; // a part of CLI11's message
};

class BatchUsage : public ::testing::TestWithParam<BatchUsageCase> {};

// The two sample files come first, so the complaint comes from the extra words and not from a
// missing file. Only a part of the message is compared, which leaves CLI11 free to word the rest.
TEST_P(BatchUsage, IsRefusedWhileParsing) {
    std::vector<std::string> args = {kSeismicExample, kWellExample};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    const std::string message = ParseError(args);
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// Numbers are read with a point as decimal separator and no grouping, so "1,000" is refused rather
// than read as 1 or 1000, and "12.5" is not rounded to a whole sample count. Zero and negative
// regression limits are refused because the design keeps their log10, which is finite only above 0
// Hz.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchUsage,
    ::testing::Values(
        BatchUsageCase{"BadFloat", {"--amp-threshold", "0.2.1"}, "\"0.2.1\" is an invalid float"},
        BatchUsageCase{
            "ThousandsSeparator", {"--amp-threshold", "1,000"}, "\"1,000\" is an invalid float"},
        BatchUsageCase{"BadInteger", {"--samples", "12.5"}, "\"12.5\" is an invalid integer"},
        BatchUsageCase{"BetaNotWhole", {"--beta", "7.5"}, "\"7.5\" is an invalid integer"},
        BatchUsageCase{"ZeroFrequency", {"--reg-low", "0"}, "the frequency must be above 0 Hz"},
        BatchUsageCase{
            "NegativeFrequency", {"--reg-high", "-3"}, "the frequency must be above 0 Hz"},
        BatchUsageCase{"UnknownMode", {"--mode", "XY"}, "XY"},
        BatchUsageCase{"UnknownPolarity", {"--polarity", "asia"}, "asia"},
        BatchUsageCase{"UnknownOption", {"--gain", "2"}, "--gain"},
        BatchUsageCase{"ThirdFile", {"third.txt"}, "third.txt"}),
    [](const ::testing::TestParamInfo<BatchUsageCase>& info) { return info.param.name; });

// Positional words fill the seismic file first. A single path therefore leaves the well file
// missing, and an empty command line is reported for the seismic file.
TEST(BatchOptions, BothFilesAreRequired) {
    EXPECT_NE(ParseError({kSeismicExample}).find("WELL_FILE is required"), std::string::npos);
    EXPECT_NE(ParseError({}).find("SEISMIC_FILE is required"), std::string::npos);
}

// Gives each test a folder of its own, so exported files from one test cannot satisfy or disturb
// the existence checks of another.
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "batch-run-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer and why pattern holds the real folder name afterwards. A failed
        // assertion here keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the two sample files with extra options. The stream is emptied first, so after two runs
    // in one test out_ holds the text of the second one only. Tests that call RunBatch directly do
    // without this reset.
    OperatorDesign Run(std::initializer_list<std::string> extra) {
        std::vector<std::string> args = {kSeismicExample, kWellExample};
        args.insert(args.end(), extra.begin(), extra.end());
        out_.str("");
        return RunBatch(Parse(args), NumberLocale::Point(), out_);
    }

    fs::path dir_;
    std::ostringstream out_;
};

TEST_F(BatchRun, DefaultRunDesignsTheWholeOperatorAndPrintsTheReport) {
    const OperatorDesign d = Run({});
    EXPECT_TRUE(d.inputs.SeismicLoaded);
    EXPECT_TRUE(d.inputs.WellLoaded);
    EXPECT_EQ(d.settings.DesignMode, DesignMode::ColourInversion);
    EXPECT_DOUBLE_EQ(d.inputs.SampleInterval, kDt);
    // The load places the length lines at -(L+1) dt and L dt: 2L samples.
    EXPECT_EQ(d.result.OperatorSamples, static_cast<std::int64_t>(2 * kSeismicLines));
    // Both the sample count and the point list must agree: 2 * 513 = 1026 points, and
    // CountInLength below shows that the default length lines cut none of them off.
    EXPECT_EQ(d.result.Operator.Count(), 2 * kSeismicLines);
    EXPECT_EQ(CountInLength(d), 2 * kSeismicLines);
    EXPECT_EQ(d.settings.ConfirmedKaiserBeta, 50);
    EXPECT_EQ(d.settings.Polarity, Polarity::USA);

    const std::string report = out_.str();
    // The stream must hold exactly the text that ReportText makes from the returned design, so the
    // printed report and the returned result describe the same run.
    EXPECT_EQ(report, ReportText(d, NumberLocale::Point()));
    // The summary's 21 lines, then the scorecard of the run.
    const std::size_t scorecard = report.find("QC Scorecard:\n");
    ASSERT_NE(scorecard, std::string::npos) << report;
    EXPECT_EQ(std::count(report.begin(), report.begin() + scorecard, '\n'), 21);
    // The report ends its lines with a bare line feed, unlike the operator file, whose lines end
    // in CR LF.
    EXPECT_EQ(report.find('\r'), std::string::npos);
    EXPECT_NE(report.find("\tNumber of Samples: \t1026\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\tdt: \t\t0.004 s\n"), std::string::npos) << report;
}

TEST_F(BatchRun, SamplesSetTheExportedLength) {
    // 101 samples: the lines sit half an interval off the grid at +-50.5 dt,
    // so lags -50 ... 50 are inside.
    const fs::path op = dir_ / "op.txt";
    const OperatorDesign d = Run({"--samples", "101", "--operator", op.string()});
    EXPECT_EQ(d.result.OperatorSamples, 101);
    EXPECT_DOUBLE_EQ(d.settings.LengthEnd, 50.5 * kDt);
    EXPECT_DOUBLE_EQ(d.settings.LengthStart, -50.5 * kDt);
    EXPECT_EQ(CountInLength(d), 101u);
    const std::string text = ReadBytes(op);
    // Three header lines, namely two rows of asterisks with the sample interval between them, and
    // then one line for each of the 101 samples.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 101);
    // Asking for a file replaces the printed report, so a run with --operator leaves the stream
    // empty.
    EXPECT_TRUE(out_.str().empty());
}

TEST_F(BatchRun, RegressionLimitsSelectTheWellPointsStrictlyBetween) {
    const OperatorDesign d = Run({"--reg-low", "5", "--reg-high", "80"});
    // Exact equality is fair here because both sides are std::log10 of the same double; no
    // rounding through text or another unit comes between.
    EXPECT_EQ(d.settings.RegressionLowLog10, std::log10(5.0));
    EXPECT_EQ(d.settings.RegressionHighLog10, std::log10(80.0));
    // Well frequencies k * 250/512 Hz with 5 < f < 80: k = 11 ... 163.
    EXPECT_EQ(d.result.WellFitPointsLog10.Count(), 153u);
    // The first point kept is k = 11 at 11 * 0.48828125 = 5.37 Hz, since k = 10 lies at 4.88 Hz,
    // below the limit. The list holds log10 of the frequency, hence the logarithm.
    EXPECT_NEAR(d.result.WellFitPointsLog10.Point(0).x, std::log10(11 * kWellStep), 1e-12);
    EXPECT_TRUE(d.result.FitValid);
    // The sample well spectrum follows f^-0.8 with scatter.
    EXPECT_NEAR(d.result.FitSlope, -0.8, 0.1);
    // The settings hold the limits as log10, but the report has to show them in Hz again as the
    // whole numbers that were typed.
    const std::string report = out_.str();
    EXPECT_NE(report.find("Well Regression:\n\tMin freq.: \t5 Hz\n\tMax freq.: \t80 Hz\n"),
              std::string::npos)
        << report;
}

TEST_F(BatchRun, OnlyOneRegressionLimitKeepsTheOther) {
    // The run without limits supplies the low limit that loading the files chooses, which is what
    // the second run must keep.
    const OperatorDesign all = Run({});
    const OperatorDesign d = Run({"--reg-high", "100"});
    EXPECT_EQ(d.settings.RegressionLowLog10, all.settings.RegressionLowLog10);
    // log10(100) is exactly 2. The highest point kept is then k = 204, and with k = 1 dropped the
    // points k = 2 to 204 make the 203 checked below.
    EXPECT_EQ(d.settings.RegressionHighLog10, 2.0);
    // The lowest point sits on the low limit and drops out; 100 Hz is k = 204.8.
    EXPECT_EQ(d.result.WellFitPointsLog10.Count(), 203u);
}

TEST_F(BatchRun, ThresholdBetaModeAndPolarityReachTheDesign) {
    const OperatorDesign d =
        Run({"--amp-threshold", "0.5", "--beta", "7", "--mode", "SW", "--polarity", "europe"});
    EXPECT_EQ(d.settings.AmplitudeThreshold, 0.5);
    const double minY = d.inputs.SeismicSpectrum.MinY();
    const double maxY = d.inputs.SeismicSpectrum.MaxY();
    // The ratio is the threshold's place within the range of the seismic spectrum: 0 at its lowest
    // value and 1 at its highest.
    EXPECT_DOUBLE_EQ(d.result.AmplitudeThresholdRatio, (0.5 - minY) / (maxY - minY));
    EXPECT_EQ(d.settings.ConfirmedKaiserBeta, 7);
    EXPECT_EQ(d.settings.RunBetaText, "7");
    EXPECT_EQ(d.settings.DesignMode, DesignMode::SpectralWhitening);
    EXPECT_EQ(d.settings.Polarity, Polarity::Europe);
    // Spectral whitening aims at a flat spectrum, so the trend is exactly 1 at each point. ASSERT
    // ends the test at the first deviating point instead of reporting a long list.
    for (const ListPoint& p : d.result.WellTrend.Points()) {
        ASSERT_EQ(p.y, 1.0);
    }
}

TEST_F(BatchRun, EuropeanPolarityNegatesEverySample) {
    const OperatorDesign usa = Run({"--mode", "SB"});
    const OperatorDesign europe = Run({"--mode", "SB", "--polarity", "europe"});
    // Equal counts are required first, because the loop uses one index for both operators.
    ASSERT_EQ(usa.result.Operator.Count(), europe.result.Operator.Count());
    for (std::size_t i = 0; i < usa.result.Operator.Count(); ++i) {
        // Changing a sign loses no bits in floating point, so the samples are compared without a
        // tolerance.
        ASSERT_EQ(europe.result.Operator.Point(i).y, -usa.result.Operator.Point(i).y) << i;
    }
}

TEST_F(BatchRun, WritesTheRequestedFilesAndNothingToTheStream) {
    const fs::path op = dir_ / "op.txt";
    const fs::path report = dir_ / "report.txt";
    const fs::path json = dir_ / "design.json";
    const OperatorDesign d =
        Run({"--operator", op.string(), "--report", report.string(), "--json", json.string()});
    EXPECT_TRUE(out_.str().empty());
    EXPECT_EQ(ReadBytes(report), ReportText(d, NumberLocale::Point()));
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // file starts with this header.
    EXPECT_EQ(
        ReadBytes(op).rfind("*******************************\r\nSample Interval: 0.004\r\n", 0),
        0u);
    EXPECT_EQ(ReadBytes(json), DesignJsonText(d));
}

TEST_F(BatchRun, EngineErrorsCarryTheWorkbenchMessage) {
    const std::string missing = (dir_ / "missing.txt").string();
    try {
        RunBatch(Parse({missing, kWellExample}), NumberLocale::Point(), out_);
        // Reached only if RunBatch returns normally. Without it, a missing error would let the
        // test pass, because the comparison sits in the catch block.
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + missing + "\"");
    }
    const fs::path blanks = dir_ / "blanks.txt";
    // A space stands where the format needs a tab, so the whole line is taken as one number and
    // refused. The temporary stream is closed at the end of this statement, so the text is on disk
    // before RunBatch reads it.
    std::ofstream(blanks) << "10 -3.5\n";
    try {
        RunBatch(Parse({kSeismicExample, blanks.string()}), NumberLocale::Point(), out_);
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"10 -3.5\" is an invalid float (well spectrum \"blanks.txt\", line 1: "
                  "expected frequency TAB level, decimal separator \".\")");
    }
}

TEST_F(BatchRun, FailedExportLeavesNoLaterOutput) {
    const fs::path json = dir_ / "design.json";
    // The folder "missing" is not created, so the operator file cannot be opened for writing.
    const std::string badPath = (dir_ / "missing" / "op.txt").string();
    EXPECT_THROW(RunBatch(Parse({kSeismicExample, kWellExample, "--operator", badPath, "--json",
                                 json.string()}),
                          NumberLocale::Point(), out_),
                 UserError);
    // The operator is exported before the JSON dump, and its failure ends the run, so the later
    // file must not appear.
    EXPECT_FALSE(fs::exists(json));
}

// The wells' options as nivra-design gives them to the engine: the window,
// the seismic interval unless --well-dt gives another, NFFT and curve names as
// typed; the wells in the order given.
struct WellLogCase {
    const char* name;
    std::vector<std::string> extra;
    double dt;
    // Empty when --well-nfft is not given; the engine then chooses the length itself, and nfftUsed
    // holds what it must arrive at.
    std::optional<int> nfft;
    int nfftUsed; // the default: the smallest power of two >= 2n
    WellCurveChoice curves;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const WellLogCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one BatchRun already has.
class BatchWellLogs : public BatchRun, public ::testing::WithParamInterface<WellLogCase> {};

TEST_P(BatchWellLogs, ReachTheEngineAndLoadAsTheWellSpectrum) {
    const WellLogCase& c = GetParam();
    const auto first = testing::WriteFixtureWell(dir_, 0);
    const auto second = testing::WriteFixtureWell(dir_, 1);
    // No well file is given, as the logs replace it. Each --well-td follows the --well-las it
    // belongs to, and the order of the pairs is the order expected in the loaded wells.
    std::vector<std::string> args = {
        kSeismicExample, "--well-las",    first.las,           "--well-td",
        first.td,        "--well-las",    second.las,          "--well-td",
        second.td,       "--well-window", testing::kWellWindow};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const OperatorDesign d = RunBatch(Parse(args), NumberLocale::Point(), out_);

    ASSERT_TRUE(d.inputs.WellLogs);
    WellLogOptions expected;
    expected.windowS = {testing::kWellT1, testing::kWellT2};
    expected.sampleInterval = c.dt;
    expected.nfft = c.nfft;
    expected.curves = c.curves;
    // Comparing the whole options struct also catches an option that was changed without being
    // asked for.
    EXPECT_EQ(d.inputs.WellLogs->options, expected);
    ASSERT_EQ(d.inputs.WellLogs->wells.size(), 2u);
    EXPECT_EQ(d.inputs.WellLogs->wells[0].input, (WellLogInput{first.las, first.td, {}}));
    EXPECT_EQ(d.inputs.WellLogs->wells[1].input, (WellLogInput{second.las, second.td, {}}));
    EXPECT_EQ(d.inputs.WellFileName, first.las + "; " + second.las);
    // NFFT / 2 lines above 0 Hz, spaced 1 / (NFFT dt).
    const int nfft = c.nfftUsed;
    EXPECT_EQ(d.inputs.WellLogs->nfft, nfft);
    // The line at 0 Hz is left out because it has no finite log10. NFFT 512 at 0.004 s gives 256
    // lines starting at 0.488 Hz; NFFT 1000 at 0.002 s gives 500 lines starting at 0.5 Hz.
    ASSERT_EQ(d.inputs.WellSpectrumLog10.Count(), static_cast<std::size_t>(nfft / 2));
    EXPECT_NEAR(d.inputs.WellSpectrumLog10.Point(0).x, std::log10(1.0 / (nfft * c.dt)), 1e-12);
    EXPECT_TRUE(d.result.FitValid);
    EXPECT_EQ(out_.str(), ReportText(d, NumberLocale::Point()));
}

// The second case shows that a typed NFFT of 1000 is used as it is and not raised to a power of
// two, and that curve names keep their letter case. In the third, naming only the impedance curve
// leaves the other two at RHOB and DT.
INSTANTIATE_TEST_SUITE_P(
    Options, BatchWellLogs,
    ::testing::Values(
        WellLogCase{"defaults", {}, kDt, std::nullopt, 512, {}},
        WellLogCase{"dt_nfft_and_curve_names",
                    {"--well-dt", "0.002", "--well-nfft", "1000", "--density-curve", "rhob",
                     "--sonic-curve", "Dt"},
                    0.002,
                    1000,
                    1000,
                    {std::nullopt, "rhob", "Dt"}},
        WellLogCase{
            "impedance_curve", {"--ai-curve", "AI"}, kDt, std::nullopt, 512, {"AI", "RHOB", "DT"}}),
    [](const ::testing::TestParamInfo<WellLogCase>& info) { return info.param.name; });

TEST_F(BatchRun, WellLogErrorsStopTheRunWithTheEnginesMessage) {
    const auto well = testing::WriteFixtureWell(dir_, 0);
    try {
        RunBatch(Parse({kSeismicExample, "--well-las", well.las, "--well-td", well.td,
                        "--well-window", "0.1:1.2", "--operator", (dir_ / "op.txt").string()}),
                 NumberLocale::Point(), out_);
        FAIL() << "no error";
    } catch (const UserError& e) {
        // Only the log file's name is looked for, which is enough to show that the error tells the
        // user which well failed.
        EXPECT_NE(std::string(e.what()).find("W0.las"), std::string::npos) << e.what();
    }
    // The wells are read before any export, so the requested operator file must not exist after
    // the error.
    EXPECT_FALSE(fs::exists(dir_ / "op.txt"));
}

} // namespace
} // namespace nivra::cli

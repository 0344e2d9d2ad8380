// Runs the built nivra-design program on the sample spectra, as a user would.

#include "tests/cli/design_json_keys.h"
#include "tests/cli/tool_paths.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using nivra::kDesignProgram;
using nivra::kSeismicExample;
using nivra::kWellExample;

// Starts the built program through the shell, lets it write into a temporary folder, and checks
// its exit status, output streams and files. The fixture turns an argument list into a quoted
// command, runs it and hands back an Outcome. Where a run writes both an operator file and a JSON
// dump, the dump is the reference for the file's samples. The failure tests expect status 1 for
// data the run cannot use and 2 for a wrong command line, with a message on standard error.
const std::string kRule = "*******************************";

// Fifteen significant digits put a sample within this relative distance of the design's value.
constexpr double kFifteenDigits = 1e-14;

// Single quotes stop the shell from acting on blanks, $ or * in an argument. A single quote cannot
// stand inside them, so it closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. An empty string becomes '', which still counts as an argument.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// The status starts at -1, which is no exit status, so a run that did not end normally cannot
// match an expected 0, 1 or 2.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Lines of a text, each without its line end; fails on a line end other than CR LF.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            // Drops the CR as well as the LF: for "ab\r\n", begin is 0 and i is 3, so two
            // characters are kept and the next line begins at 4.
            lines.push_back(text.substr(begin, i - 1 - begin));
            begin = i + 1;
        } else if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    // begin moves only past an LF, so it equals the size only if the text ends with one or is
    // empty.
    EXPECT_EQ(begin, text.size()) << "the last line has no CR LF";
    return lines;
}

class EndToEnd : public ::testing::Test {
protected:
    // mkdtemp replaces the six X in the string itself, so the pattern must be writable and dir_ is
    // set after the call. A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nivra-design-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program and waits for it. Both streams go to files of fixed names, which the next
    // call overwrites, so their bytes are copied into the Outcome before returning and a test can
    // keep the results of several runs.
    Outcome Run(const std::vector<std::string>& args) {
        std::string command = Quote(kDesignProgram);
        for (const std::string& a : args) {
            command += ' ' + Quote(a);
        }
        const fs::path out = dir_ / "stdout";
        const fs::path err = dir_ / "stderr";
        // A fixed locale: the decimal point the expectations are written with.
        command = "LC_ALL=C " + command + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        const int raw = std::system(command.c_str());
        Outcome o;
        // std::system gives a wait status, not the exit code: for exit code 1 the raw value is
        // commonly 256, and WEXITSTATUS takes the 1 out of it.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = nivra::testing::ReadBytes(out);
        o.err = nivra::testing::ReadBytes(err);
        return o;
    }

    fs::path dir_;
};

TEST_F(EndToEnd, OperatorFileMatchesTheDesignInTheDump) {
    const fs::path op = dir_ / "ci_operator.txt";
    const fs::path json = dir_ / "design.json";
    const Outcome o = Run({kSeismicExample, kWellExample, "--samples", "201", "--operator",
                           op.string(), "--json", json.string()});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    EXPECT_TRUE(o.err.empty()) << o.err;

    const Json d = Json::parse(nivra::testing::ReadBytes(json));
    EXPECT_EQ(d["operator_samples"], 201);
    const std::vector<double> times = d["lists"]["operator"]["x"];
    const std::vector<double> values = d["lists"]["operator"]["y"];
    const double start = d["length_start_s"];
    const double end = d["length_end_s"];
    std::vector<double> selected;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // The start line belongs to the length and the end line does not. For 201 samples at 0.004
        // s, lines centred on 0 lie at -0.402 s and 0.402 s and enclose the times -0.400 s to
        // 0.400 s.
        if (times[i] >= start && times[i] < end) {
            selected.push_back(values[i]);
        }
    }
    // An odd count puts the lines half an interval off the grid: exactly 201 samples.
    ASSERT_EQ(selected.size(), 201u);

    const std::vector<std::string> lines = CrLfLines(nivra::testing::ReadBytes(op));
    ASSERT_EQ(lines.size(), 3 + selected.size());
    EXPECT_EQ(lines[0], kRule);
    EXPECT_EQ(lines[1], "Sample Interval: 0.004");
    EXPECT_EQ(lines[2], kRule);
    for (std::size_t i = 0; i < selected.size(); ++i) {
        const std::string& line = lines[3 + i];
        // Lets through digits, point, minus and a capital E. A decimal comma, a plus sign, a blank
        // or a word such as nan fails here, before std::stod, which would stop quietly at the
        // first character it cannot use.
        ASSERT_EQ(line.find_first_not_of("0123456789.-E"), std::string::npos) << line;
        const double v = std::stod(line);
        // The tolerance scales with the sample: 0.5 may differ by 5e-15, and a sample of exactly 0
        // must be read back as 0.
        EXPECT_NEAR(v, selected[i], std::fabs(selected[i]) * kFifteenDigits) << line;
    }
}

TEST_F(EndToEnd, DefaultLengthExportsEveryOperatorSample) {
    const fs::path op = dir_ / "op.txt";
    const fs::path json = dir_ / "d.json";
    const Outcome o =
        Run({kSeismicExample, kWellExample, "--operator", op.string(), "--json", json.string()});
    ASSERT_EQ(o.status, 0) << o.err;
    const Json d = Json::parse(nivra::testing::ReadBytes(json));
    const std::size_t points = d["lists"]["operator"]["x"].size();
    // Without --samples the file holds the whole operator: 1026 samples, twice the 513 seismic
    // lines, and so 1029 lines with the header.
    EXPECT_EQ(points, 2 * 513u);
    EXPECT_EQ(d["operator_samples"], 2 * 513);
    EXPECT_EQ(CrLfLines(nivra::testing::ReadBytes(op)).size(), 3 + points);
}

TEST_F(EndToEnd, DumpOfARunHasEveryKeyAndEveryListFilled) {
    const fs::path json = dir_ / "d.json";
    const Outcome o = Run({kSeismicExample, kWellExample, "--mode", "SB", "--json", json.string()});
    ASSERT_EQ(o.status, 0) << o.err;
    // ordered_json keeps the keys in the order of the text, while nlohmann::json would sort them
    // by name, so the key checks below see the dump as it was written.
    const auto d = nlohmann::ordered_json::parse(nivra::testing::ReadBytes(json));
    EXPECT_EQ(d["format"], "nivra-design/2");
    EXPECT_EQ(nivra::cli::KeysOf(d), nivra::cli::kExpectedTopLevelKeys);
    EXPECT_EQ(nivra::cli::KeysOf(d["lists"]), nivra::cli::ExpectedListKeys());
    for (const auto& item : d["lists"].items()) {
        EXPECT_EQ(item.value()["x"].size(), item.value()["y"].size()) << item.key();
        EXPECT_FALSE(item.value()["x"].empty()) << item.key();
    }
    EXPECT_EQ(d["mode"], "SB");
    EXPECT_EQ(d["seismic_loaded"], true);
    EXPECT_EQ(d["well_loaded"], true);
    EXPECT_EQ(d["seismic_file"], kSeismicExample);
    EXPECT_EQ(d["well_file"], kWellExample);
    EXPECT_EQ(d["sample_interval_s"], 0.004);
    // 513 seismic lines, 512 well lines after the 0 Hz line.
    EXPECT_EQ(d["lists"]["seismic_spectrum"]["x"].size(), 513u);
    EXPECT_EQ(d["lists"]["well_spectrum_log10"]["x"].size(), 512u);
}

TEST_F(EndToEnd, ReportGoesToStandardOutputWhenNoFileIsAsked) {
    const Outcome printed = Run({kSeismicExample, kWellExample});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const fs::path report = dir_ / "report.txt";
    const Outcome written = Run({kSeismicExample, kWellExample, "--report", report.string()});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_TRUE(written.out.empty());
    EXPECT_EQ(nivra::testing::ReadBytes(report), printed.out);

    const std::string& text = printed.out;
    // The summary's 21 lines, then the scorecard: its title and five numbers
    // (no well is placed, so no tie).
    const std::size_t scorecard = text.find("QC Scorecard:\n");
    ASSERT_NE(scorecard, std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.begin() + scorecard, '\n'), 21);
    EXPECT_EQ(std::count(text.begin() + scorecard, text.end(), '\n'), 6) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // rfind with position 0 can match only at the very start, so this tests a prefix. The 250 Hz
    // is 1 / 0.004 s.
    EXPECT_EQ(text.rfind("Processing Summary:\nInput Seismic Amplitude Spectrum:\n\t" +
                             kSeismicExample + "\n\tSamplingRate: \t250 Hz\n\tdt: \t\t0.004 s\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\tNumber of Samples: \t1026\n\tKaiser W. Beta: \t50\n"), std::string::npos)
        << text;
}

TEST_F(EndToEnd, VersionAndHelp) {
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "1.0.1\n");
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"SEISMIC_FILE",  "WELL_FILE",        "--mode",       "--amp-threshold", "--reg-low",
          "--reg-high",    "--samples",        "--beta",       "--polarity",      "--operator",
          "--report",      "--json",           "--version",    "--well-las",      "--well-td",
          "--well-window", "--well-dt",        "--well-nfft",  "--ai-curve",      "--density-curve",
          "--sonic-curve", "--suggest-length", "--well-trace", "--x-byte",        "--y-byte"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST_F(EndToEnd, BadInputFilesExitWithOne) {
    const std::string missing = (dir_ / "missing.txt").string();
    const Outcome noFile = Run({missing, kWellExample});
    EXPECT_EQ(noFile.status, 1);
    EXPECT_EQ(noFile.err, "Unable to open file \"" + missing + "\"\n");
    EXPECT_TRUE(noFile.out.empty());

    const fs::path blanks = dir_ / "blanks.txt";
    // A blank stands where the TAB should be, so the whole first line is tried as one number. The
    // unnamed stream closes at the end of the statement, which puts the bytes on disk before the
    // program starts.
    std::ofstream(blanks) << "10 -3.5\r\n20 -6.0\r\n";
    const Outcome badWell = Run({kSeismicExample, blanks.string()});
    EXPECT_EQ(badWell.status, 1);
    EXPECT_EQ(badWell.err, "\"10 -3.5\" is an invalid float (well spectrum \"blanks.txt\", "
                           "line 1: expected frequency TAB level, decimal separator \".\")\n");

    const fs::path empty = dir_ / "empty.txt";
    std::ofstream(empty).flush();
    const Outcome emptySeismic = Run({empty.string(), kWellExample});
    EXPECT_EQ(emptySeismic.status, 1);
    EXPECT_EQ(emptySeismic.err,
              "Invalid floating point operation (seismic spectrum \"empty.txt\" is empty)\n");

    // The folder "missing" does not exist, so the target cannot be created. Only the start of the
    // message is compared; the text after the colon is left open.
    const fs::path op = dir_ / "missing" / "op.txt";
    const Outcome badTarget = Run({kSeismicExample, kWellExample, "--operator", op.string()});
    EXPECT_EQ(badTarget.status, 1);
    EXPECT_EQ(badTarget.err.rfind("Unable to write file \"" + op.string() + "\": ", 0), 0u)
        << badTarget.err;
}

TEST_F(EndToEnd, FailedDesignRunExitsWithOneAndWritesNoOperator) {
    // A threshold above every amplitude leaves no frequency with gain.
    const fs::path op = dir_ / "op.txt";
    const Outcome o =
        Run({kSeismicExample, kWellExample, "--amp-threshold", "5", "--operator", op.string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Invalid floating point operation (the amplitude threshold lies above every "
                     "seismic amplitude, so no frequency is left for the operator)\n");
    EXPECT_FALSE(fs::exists(op));
}

TEST_F(EndToEnd, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {kSeismicExample},
        {kSeismicExample, kWellExample, "--mode", "XY"},
        {kSeismicExample, kWellExample, "--beta", "1.5"},
        {kSeismicExample, kWellExample, "--amp-threshold", "abc"},
        {kSeismicExample, kWellExample, "--reg-low", "0"},
        {kSeismicExample, kWellExample, "--unknown"},
        {kSeismicExample, kWellExample, "--operator"},
    };
    for (const auto& args : cases) {
        const Outcome o = Run(args);
        std::string shown;
        for (const auto& a : args) {
            shown += a + ' ';
        }
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_FALSE(o.err.empty()) << shown;
    }
    // The loop accepts any message that is not empty; this case runs again to see that the text
    // quotes the bad word.
    const Outcome badNumber = Run({kSeismicExample, kWellExample, "--amp-threshold", "abc"});
    EXPECT_NE(badNumber.err.find("\"abc\" is an invalid float"), std::string::npos)
        << badNumber.err;
}

} // namespace

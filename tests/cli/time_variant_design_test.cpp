// nivra-design with two or more --window: one design per window on a shared
// transform length, threshold ratio and length; one operator file per window;
// the JSON of format 3; the refusals. The volume is made here: its wavelet is
// high-frequency in the shallow half and low-frequency in the deep half.

#include "cli/batch_windows.h"

#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/cli/well_log_fixture.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace nivra::cli {
namespace {

using TimeVariantJson = nlohmann::ordered_json;

constexpr int kTimeVariantSamples = 256; // 4 ms: 0 to 1.02 s
constexpr int kTimeVariantHalf = 128;    // the deep half starts at 0.512 s

// Two sines per half with a phase that changes from trace to trace, and a
// small wiggle so that no two traces are alike: 45 and 70 Hz above 0.512 s,
// 10 and 18 Hz below.
double TimeVariantSample(int trace, int i) {
    const double t = i * 0.004;
    const double phase = 0.37 * trace;
    const double twoPi = 2.0 * std::numbers::pi;
    const bool shallow = i < kTimeVariantHalf;
    const double f1 = shallow ? 45.0 : 10.0;
    const double f2 = shallow ? 70.0 : 18.0;
    return 1000.0 * std::sin(twoPi * f1 * t + phase) + 300.0 * std::sin(twoPi * f2 * t - phase) +
           static_cast<double>((trace * 37 + i * 11) % 23);
}

std::string WriteTimeVariantVolume(const std::filesystem::path& folder) {
    const std::vector<std::int32_t> inlines = {10, 11, 12, 13, 14, 15};
    const std::vector<std::int32_t> crosslines = {100, 101, 102, 103, 104};
    const testing::SegyVolumeContent grid =
        testing::GridVolume(5, false, kTimeVariantSamples, inlines, crosslines, TimeVariantSample);
    const std::string path = (folder / "time_variant.sgy").string();
    testing::WriteSegy(path, grid);
    return path;
}

// The line of report that starts with prefix, with its LF.
std::string TimeVariantReportLine(const std::string& report, const std::string& prefix) {
    const std::size_t at = report.find("\n" + prefix);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line starts with " << prefix;
        return {};
    }
    return report.substr(at + 1, report.find('\n', at + 1) - at);
}

// What a time-variant report adds for window `number` of `count`, from the
// report of that window's one-window design: a heading, the volume's window,
// the threshold, the number of samples, then the scorecard, its last block.
std::string TimeVariantReportBlock(const std::string& oneWindowReport, std::size_t number,
                                   std::size_t count) {
    std::string block = "Window " + std::to_string(number) + " of " + std::to_string(count) + ":\n";
    for (const char* prefix : {"\tWindow: \t", "\tAmp. Treshold: \t", "\tAmp. Tresh. in %: \t",
                               "\tNumber of Samples: \t"}) {
        block += TimeVariantReportLine(oneWindowReport, prefix);
    }
    const std::size_t scorecard = oneWindowReport.find("QC Scorecard:\n");
    EXPECT_NE(scorecard, std::string::npos);
    return block + oneWindowReport.substr(scorecard);
}

struct TimeVariantFixture : ::testing::Test {
    testing::TempFolder folder;
    std::string volume = WriteTimeVariantVolume(folder.Path());

    // The well spectrum from the example file, or from the wells' logs when
    // args give --well-las.
    testing::ToolOutcome Design(const std::vector<std::string>& args) const {
        std::vector<std::string> command = {kDesignProgram, volume};
        if (std::find(args.begin(), args.end(), "--well-las") == args.end()) {
            command.push_back(kWellExample);
        }
        command.insert(command.end(), args.begin(), args.end());
        return testing::RunTool(command, folder.Path());
    }

    // Two fixture wells (their logs cover 0.267 to 1.4 s), not tied to a
    // trace unless placedByXy: the volume's headers give no X/Y.
    std::vector<std::string> Wells(bool placedByXy = false) const {
        std::vector<std::string> args;
        for (int well = 0; well < 2; ++well) {
            const testing::FixtureWellFiles files = testing::WriteFixtureWell(folder.Path(), well);
            args.insert(args.end(), {"--well-las", files.las, "--well-td", files.td});
        }
        if (!placedByXy) {
            args.insert(args.end(), {"--well-trace", "none", "--well-trace", "none"});
        }
        return args;
    }

    TimeVariantJson ReadJson(const std::string& name) const {
        return TimeVariantJson::parse(testing::ReadBytes(folder.Path() / name));
    }

    std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }
};

// A time-variant design and the one-window designs it must equal.
struct TimeVariantCase {
    const char* name;
    std::vector<std::string> windows;
    std::vector<std::string> shared; // given to every run
    // Given to each one-window run besides `shared`: the NFFT the windows share
    // when --nfft is not given, worked out by hand.
    std::vector<std::string> oneWindowExtra;
    // The well spectrum from two wells' logs, the one-window runs' --well-window
    // being their window.
    bool wellsFromLogs = false;
};

class TimeVariantWindows : public TimeVariantFixture,
                           public ::testing::WithParamInterface<TimeVariantCase> {};

TEST_P(TimeVariantWindows, EachWindowIsItsOneWindowDesign) {
    const TimeVariantCase& c = GetParam();
    std::vector<std::string> shared = c.shared;
    if (c.wellsFromLogs) {
        const std::vector<std::string> wells = Wells();
        shared.insert(shared.end(), wells.begin(), wells.end());
    }
    std::vector<std::string> args = shared;
    for (const std::string& w : c.windows) {
        args.insert(args.end(), {"--window", w});
    }
    args.insert(args.end(), {"--json", Path("tv.json"), "--operator", Path("op.txt"), "--report",
                             Path("tv.txt")});
    const testing::ToolOutcome tv = Design(args);
    ASSERT_EQ(tv.status, 0) << tv.err;
    const TimeVariantJson dump = ReadJson("tv.json");
    EXPECT_EQ(dump["format"], "nivra-design/3");
    ASSERT_EQ(dump["windows"].size(), c.windows.size());
    EXPECT_FALSE(dump.contains("lists"));
    EXPECT_FALSE(dump.contains("qc"));
    EXPECT_FALSE(dump.contains("amplitude_threshold"));
    EXPECT_FALSE(dump["seismic_volume"].contains("window_s"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "op.txt"));

    std::string firstReport;
    std::vector<std::string> oneWindowBlocks;
    for (std::size_t k = 0; k < c.windows.size(); ++k) {
        SCOPED_TRACE(c.windows[k]);
        const std::string json = "one" + std::to_string(k + 1) + ".json";
        const std::string op = "one" + std::to_string(k + 1) + ".txt";
        const std::string report = "one" + std::to_string(k + 1) + "-report.txt";
        std::vector<std::string> one = shared;
        one.insert(one.end(), c.oneWindowExtra.begin(), c.oneWindowExtra.end());
        if (c.wellsFromLogs) {
            one.insert(one.end(), {"--well-window", c.windows[k]});
        }
        one.insert(one.end(), {"--window", c.windows[k], "--json", Path(json), "--operator",
                               Path(op), "--report", Path(report)});
        const testing::ToolOutcome single = Design(one);
        ASSERT_EQ(single.status, 0) << single.err;
        const TimeVariantJson alone = ReadJson(json);
        EXPECT_EQ(alone["format"], "nivra-design/2");
        const TimeVariantJson& window = dump["windows"][k];
        // The operator that nivra-apply takes, and every other list, bit for bit.
        EXPECT_EQ(window["lists"], alone["lists"]);
        EXPECT_EQ(window["lists"]["operator"], alone["lists"]["operator"]);
        for (const auto& [key, value] : window.items()) {
            if (key == "window_s" || key == "centre_s" || key == "live_traces") {
                continue;
            }
            EXPECT_EQ(value, alone[key]) << key;
        }
        if (c.wellsFromLogs) {
            EXPECT_EQ(window["well_window_s"], window["window_s"]);
            EXPECT_TRUE(window["well_spread"].is_object());
        }
        EXPECT_EQ(window["live_traces"], alone["seismic_volume"]["live_traces"]);
        EXPECT_EQ(window["window_s"], alone["seismic_volume"]["window_s"]);
        const double centre =
            (window["window_s"][0].get<double>() + window["window_s"][1].get<double>()) / 2.0;
        EXPECT_EQ(window["centre_s"].get<double>(), centre);
        // The shared keys are each window's own as well.
        for (const auto& [key, value] : dump.items()) {
            if (key == "format" || key == "windows" || key == "seismic_volume") {
                continue;
            }
            EXPECT_EQ(value, alone[key]) << key;
        }
        for (const auto& [key, value] : dump["seismic_volume"].items()) {
            EXPECT_EQ(value, alone["seismic_volume"][key]) << key;
        }
        EXPECT_EQ(testing::ReadBytes(WindowOperatorPath(Path("op.txt"), k + 1)),
                  testing::ReadBytes(folder.Path() / op));
        const std::string alonesReport = testing::ReadBytes(folder.Path() / report);
        if (k == 0) {
            firstReport = alonesReport;
        } else {
            oneWindowBlocks.push_back(
                TimeVariantReportBlock(alonesReport, k + 1, c.windows.size()));
        }
    }
    // The wavelet changes with depth: so do the operators.
    EXPECT_NE(dump["windows"][0]["lists"]["operator"], dump["windows"][1]["lists"]["operator"]);
    // The report: window 1's lines as its own design's, then each further window.
    const std::string report = testing::ReadBytes(folder.Path() / "tv.txt");
    ASSERT_GE(report.size(), firstReport.size());
    EXPECT_EQ(report.substr(0, firstReport.size()), firstReport);
    std::string further;
    for (const std::string& block : oneWindowBlocks) {
        further += block;
    }
    EXPECT_EQ(report.substr(firstReport.size()), further);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeVariantWindows,
    ::testing::Values(
        // Shallow and deep, sharing a given NFFT and length, at a given ratio.
        TimeVariantCase{"GivenNfftAndLength",
                        {"0.04:0.44", "0.6:1.0"},
                        {"--amp-threshold-ratio", "0.3", "--nfft", "256", "--samples", "31"},
                        {}},
        // Windows of 51 and 151 samples: defaults of 128 and 512; they share 512.
        TimeVariantCase{"LongestWindowsNfft", {"0.1:0.3", "0.4:1.0"}, {}, {"--nfft", "512"}},
        // Wells from logs: windows of 51 and 113 samples, seismic and well
        // NFFT defaults of 128 and 256; both share 256.
        TimeVariantCase{"WellsFromLogs",
                        {"0.3:0.5", "0.55:1.0"},
                        {"--amp-threshold-ratio", "0.1"},
                        {"--nfft", "256", "--well-nfft", "256"},
                        true},
        // Three overlapping windows, the default NFFT of 0.5 s (126 samples): 256.
        TimeVariantCase{"ThreeOverlapping",
                        {"0.0:0.5", "0.3:0.8", "0.5:1.0"},
                        {"--mode", "SB", "--operator-format", "columns"},
                        {"--nfft", "256"}}),
    [](const ::testing::TestParamInfo<TimeVariantCase>& info) { return info.param.name; });

TEST_F(TimeVariantFixture, SuggestedLengthIsTheLargestOfTheWindows) {
    const std::vector<std::string> windows = {"0.04:0.44", "0.6:1.0"};
    std::int64_t largest = 0;
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const testing::ToolOutcome one = Design(
            {"--nfft", "256", "--window", windows[k], "--json", Path("s" + std::to_string(k))});
        ASSERT_EQ(one.status, 0) << one.err;
        largest =
            std::max(largest, ReadJson("s" + std::to_string(k))["qc"]["suggested_length_samples"]
                                  .get<std::int64_t>());
    }
    const testing::ToolOutcome tv =
        Design({"--nfft", "256", "--window", windows[0], "--window", windows[1], "--suggest-length",
                "--json", Path("tv.json")});
    ASSERT_EQ(tv.status, 0) << tv.err;
    const TimeVariantJson dump = ReadJson("tv.json");
    EXPECT_EQ(dump["operator_samples"].get<std::int64_t>(), largest);
    EXPECT_NE(tv.err.find("largest suggested length: " + std::to_string(largest) + " samples"),
              std::string::npos)
        << tv.err;
    EXPECT_EQ(std::count(tv.err.begin(), tv.err.end(), '\n'), 1) << tv.err;
}

TEST_F(TimeVariantFixture, OneWindowKeepsVersionTwoAndOneOperatorFile) {
    const testing::ToolOutcome one =
        Design({"--window", "0.04:0.44", "--json", Path("one.json"), "--operator", Path("op.txt")});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(ReadJson("one.json")["format"], "nivra-design/2");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "op.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "op-w1.txt"));
}

// Refusals: the words the message must hold, and the exit status.
struct TimeVariantRefusal {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> words;
};

class TimeVariantRefusals : public TimeVariantFixture,
                            public ::testing::WithParamInterface<TimeVariantRefusal> {};

TEST_P(TimeVariantRefusals, NameWhatIsWrong) {
    const TimeVariantRefusal& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--json", Path("x.json")});
    const testing::ToolOutcome o = Design(args);
    EXPECT_EQ(o.status, c.status) << o.err;
    for (const std::string& word : c.words) {
        EXPECT_NE(o.err.find(word), std::string::npos) << word << " in " << o.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeVariantRefusals,
    ::testing::Values(
        TimeVariantRefusal{"CentresOutOfOrder",
                           {"--window", "0.5:0.9", "--window", "0.1:0.5"},
                           2,
                           {"centres must increase", "--window 0.1:0.5 (window 2)",
                            "--window 0.5:0.9 (window 1)"}},
        // Centres 0.5 and 0.5: not increasing.
        TimeVariantRefusal{"EqualCentres",
                           {"--window", "0.1:0.9", "--window", "0.3:0.7"},
                           2,
                           {"centres must increase", "(window 2)", "(window 1)"}},
        TimeVariantRefusal{"ThirdOutOfOrder",
                           {"--window", "0.0:0.2", "--window", "0.4:0.6", "--window", "0.2:0.4"},
                           2,
                           {"--window 0.2:0.4 (window 3)", "--window 0.4:0.6 (window 2)"}},
        TimeVariantRefusal{"AmplitudeThreshold",
                           {"--window", "0.0:0.4", "--window", "0.5:0.9", "--amp-threshold", "0.1"},
                           2,
                           {"--amp-threshold", "--amp-threshold-ratio"}},
        TimeVariantRefusal{
            "WellWindow",
            {"--window", "0.0:0.4", "--window", "0.5:0.9", "--well-window", "0.0:0.4"},
            2,
            {"--well-window"}},
        TimeVariantRefusal{
            "SaveSession",
            {"--window", "0.0:0.4", "--window", "0.5:0.9", "--save-session", "s.nivra"},
            2,
            {"--save-session"}},
        // The second window reaches past 1.02 s: refused as one window is.
        TimeVariantRefusal{"WindowOutsideTheTrace",
                           {"--window", "0.0:0.4", "--window", "0.6:1.5"},
                           1,
                           {"the window 0.6:1.5 s reaches outside the traces"}}),
    [](const ::testing::TestParamInfo<TimeVariantRefusal>& info) { return info.param.name; });

TEST_F(TimeVariantFixture, AWellNotCoveringAWindowIsNamedWithTheWindow) {
    std::vector<std::string> args = Wells();
    args.insert(args.end(),
                {"--window", "0.0:0.4", "--window", "0.5:0.9", "--json", Path("x.json")});
    const testing::ToolOutcome o = Design(args);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("W0.las"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("the well window 0:0.4 s needs log samples at its start"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x.json"));
}

// Wells placed by X/Y in a volume without X/Y: every window's ties fail, and
// standard error says so for each window, the further ones named.
TEST_F(TimeVariantFixture, FurtherWindowsTieProblemsNameTheirWindow) {
    std::vector<std::string> args = Wells(true);
    args.insert(args.end(), {"--window", "0.3:0.5", "--window", "0.55:1.0", "--window", "0.6:1.0",
                             "--json", Path("tv.json")});
    const testing::ToolOutcome o = Design(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const TimeVariantJson dump = ReadJson("tv.json");
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string problem =
            dump["windows"][k]["qc"]["well_tie_problem"].get<std::string>() + "\n";
        const std::string prefix = k == 0 ? "" : "Window " + std::to_string(k + 1) + ": ";
        EXPECT_NE(o.err.find(prefix + problem), std::string::npos) << prefix << o.err;
    }
}

struct TimeVariantPathCase {
    std::string path;
    std::size_t window;
    std::string named;
};

class TimeVariantOperatorPaths : public ::testing::TestWithParam<TimeVariantPathCase> {};

TEST_P(TimeVariantOperatorPaths, InsertTheWindowBeforeTheExtension) {
    EXPECT_EQ(WindowOperatorPath(GetParam().path, GetParam().window), GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeVariantOperatorPaths,
                         ::testing::Values(TimeVariantPathCase{"op.txt", 1, "op-w1.txt"},
                                           TimeVariantPathCase{"out/op.sgy", 2, "out/op-w2.sgy"},
                                           TimeVariantPathCase{"op", 3, "op-w3"},
                                           TimeVariantPathCase{"a.d/op", 1, "a.d/op-w1"},
                                           TimeVariantPathCase{"op.tar.gz", 12, "op.tar-w12.gz"},
                                           TimeVariantPathCase{"/tmp/x/op.txt", 2,
                                                               "/tmp/x/op-w2.txt"}));

} // namespace
} // namespace nivra::cli

// nivra-apply with a time-variant design dump (nivra-design/3): every output
// sample equals the blend of the one-window outputs, computed here from the
// outputs of each window's operator applied alone (as a nivra-design/2 dump of
// that window), on each trace's own delay; equal operators give the
// stationary bytes; threads and a journaled run stopped and resumed give the
// same bytes; a resume with a window's operator changed, and dumps that hold
// no usable set of windows, are refused.

#include "cli/apply_stop_environment.h"
#include "cli/operator_input.h"
#include "engine/core/user_error.h"
#include "engine/segy/segy_volume.h"
#include "tests/cli/time_variant_dump_fixture.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::kTvApplyIntervalUs;
using testing::kTvApplySamples;
using testing::kTvApplyTraces;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;
using testing::TvApplyDelay;
using testing::TvApplyDumpV2;
using testing::TvApplyDumpV3;
using testing::TvApplyJson;
using testing::TvApplyWindow;

// The rule of the issue, on one sample: y(k) the one-window outputs at it.
double TvApplyBlend(const std::vector<double>& centres, const std::vector<double>& y, double t) {
    if (t <= centres.front()) {
        return y.front();
    }
    if (t >= centres.back()) {
        return y.back();
    }
    std::size_t k = 0;
    while (!(centres[k] <= t && t < centres[k + 1])) {
        ++k;
    }
    const double w = (t - centres[k]) / (centres[k + 1] - centres[k]);
    return y[k] + w * (y[k + 1] - y[k]);
}

// Every trace's samples, in trace order.
std::vector<double> TvApplySamplesOf(const std::string& path) {
    const SegyReader reader(path);
    std::vector<double> all(static_cast<std::size_t>(reader.Layout().traceCount) * kTvApplySamples);
    reader.ReadTraces(0, reader.Layout().traceCount, all);
    return all;
}

class TimeVariantApplyTool : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    std::string WriteVolume(const std::string& name, int format) const {
        return testing::WriteTvApplyVolume(At(name), format);
    }

    ToolOutcome Apply(const std::string& volume, const std::string& op, const std::string& out,
                      const std::vector<std::string>& options = {},
                      const std::string& environment = "") {
        std::vector<std::string> command{"env"};
        if (!environment.empty()) {
            command.push_back(environment);
        }
        for (const std::string& word :
             {kApplyProgram, volume, op, std::string("-o"), out, std::string("--quiet")}) {
            command.push_back(word);
        }
        command.insert(command.end(), options.begin(), options.end());
        return testing::RunTool(command, scratch_.Path());
    }

    TempFolder folder_;
    TempFolder scratch_;
};

struct TvApplyCase {
    const char* name;
    std::vector<TvApplyWindow> windows;
};

class TimeVariantApplyBlend : public TimeVariantApplyTool,
                              public ::testing::WithParamInterface<TvApplyCase> {};

// The output equals, sample for sample, the rule applied in double to the
// one-window outputs on each trace's axis t_i = D + i dt; every thread count
// writes the same bytes.
TEST_P(TimeVariantApplyBlend, EqualsTheRuleOnTheOneWindowOutputs) {
    const std::vector<TvApplyWindow>& windows = GetParam().windows;
    const std::string volume = WriteVolume("v.sgy", 6);
    const std::string dump = folder_.Write("tv.json", TvApplyDumpV3(windows));
    const ToolOutcome blended = Apply(volume, dump, At("tv.sgy"), {"--threads", "1"});
    ASSERT_EQ(blended.status, 0) << blended.err;
    EXPECT_NE(blended.out.find(std::to_string(windows.size()) + " operators of 51 samples"),
              std::string::npos)
        << blended.out;

    std::vector<std::vector<double>> alone;
    std::vector<double> centres;
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const std::string name = "w" + std::to_string(k + 1);
        const std::string one = folder_.Write(name + ".json", TvApplyDumpV2(windows[k]));
        const ToolOutcome o = Apply(volume, one, At(name + ".sgy"), {"--no-journal"});
        ASSERT_EQ(o.status, 0) << o.err;
        alone.push_back(TvApplySamplesOf(At(name + ".sgy")));
        centres.push_back((windows[k].t1 + windows[k].t2) / 2);
    }
    const std::vector<double> got = TvApplySamplesOf(At("tv.sgy"));
    const double dt = kTvApplyIntervalUs * 1e-6;
    int mismatches = 0;
    for (int trace = 0; trace < kTvApplyTraces; ++trace) {
        const double delay = TvApplyDelay(trace) * 1e-3;
        for (int i = 0; i < kTvApplySamples; ++i) {
            const auto at = static_cast<std::size_t>(trace) * kTvApplySamples + i;
            std::vector<double> y;
            for (const std::vector<double>& output : alone) {
                y.push_back(output[at]);
            }
            const double expected = TvApplyBlend(centres, y, delay + i * dt);
            // Exact: the same double operations in the same order.
            if (got[at] != expected && ++mismatches <= 5) {
                ADD_FAILURE() << "trace " << trace << " sample " << i << ": " << got[at]
                              << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The blend reaches every window's operator somewhere: no window unused.
    for (std::size_t k = 0; k < alone.size(); ++k) {
        EXPECT_NE(got, alone[k]) << "window " << k + 1;
    }

    const std::string bytes = ReadBytes(At("tv.sgy"));
    for (const char* threads : {"2", "3"}) {
        const std::string out = At(std::string("tv-") + threads + ".sgy");
        const ToolOutcome o = Apply(volume, dump, out, {"--threads", threads});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(ReadBytes(out) == bytes) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TimeVariantApplyBlend,
    ::testing::Values(
        TvApplyCase{"two", {{0.2, 0.8, 30.0, 0.0}, {1.0, 1.8, 15.0, 2.0}}},
        // Overlapping windows, a centre on the 4 ms grid (0.9 s) and one
        // between samples (1.502 s).
        TvApplyCase{"three",
                    {{0.1, 0.5, 40.0, 1.0}, {0.6, 1.2, 25.0, 0.0}, {1.004, 2.0, 12.0, -3.0}}}),
    [](const ::testing::TestParamInfo<TvApplyCase>& info) { return info.param.name; });

// Windows whose operators are equal write the one-window output byte for
// byte, in every format the apply writes.
TEST_F(TimeVariantApplyTool, EqualOperatorsGiveTheStationaryBytes) {
    const TvApplyWindow same{0.2, 0.6, 25.0, 1.0};
    std::vector<TvApplyWindow> windows{same, same, same};
    windows[1].t1 = 0.8;
    windows[1].t2 = 1.0;
    windows[2].t1 = 1.2;
    windows[2].t2 = 1.9;
    const std::string dump = folder_.Write("tv.json", TvApplyDumpV3(windows));
    const std::string one = folder_.Write("one.json", TvApplyDumpV2(same));
    for (const int format : {1, 5, 6}) {
        SCOPED_TRACE("format " + std::to_string(format));
        const std::string volume = WriteVolume("v" + std::to_string(format) + ".sgy", format);
        const ToolOutcome stationary = Apply(volume, one, At("one.sgy"), {"--no-journal"});
        ASSERT_EQ(stationary.status, 0) << stationary.err;
        const ToolOutcome blended = Apply(volume, dump, At("tv.sgy"), {"--threads", "2"});
        ASSERT_EQ(blended.status, 0) << blended.err;
        EXPECT_TRUE(ReadBytes(At("tv.sgy")) == ReadBytes(At("one.sgy")));
    }
}

// A journaled run stopped after its first block and resumed writes the
// bytes of a whole run; a resume whose dump changed a window's operator, or
// moved a centre, is refused naming what changed, its work kept.
TEST_F(TimeVariantApplyTool, StoppedAndResumedRunWritesTheSameBytes) {
    const std::vector<TvApplyWindow> windows{{0.2, 0.8, 30.0, 0.0}, {1.0, 1.8, 15.0, 2.0}};
    const std::string volume = WriteVolume("v.sgy", 5);
    const std::string dump = folder_.Write("tv.json", TvApplyDumpV3(windows));
    ASSERT_EQ(Apply(volume, dump, At("whole.sgy"), {"--no-journal"}).status, 0);

    const std::string stop = std::string(cli::kApplyTestStopVariable) + "=after:0";
    const ToolOutcome stopped = Apply(volume, dump, At("out.sgy"), {"--threads", "1"}, stop);
    ASSERT_EQ(stopped.status, cli::kApplyStoppedExitStatus) << stopped.err;

    std::vector<TvApplyWindow> changed = windows;
    changed[1].peakHz = 16.0;
    std::vector<TvApplyWindow> moved = windows;
    moved[1].t2 = 1.9;
    const struct {
        std::vector<TvApplyWindow> windows;
        const char* says;
    } refusals[] = {{changed, "the operator of window 2 changed"},
                    {moved, "the option window centres changed: "}};
    for (const auto& r : refusals) {
        const std::string other = folder_.Write("other.json", TvApplyDumpV3(r.windows));
        const ToolOutcome refused = Apply(volume, other, At("out.sgy"), {"--resume"});
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find(r.says), std::string::npos) << refused.err;
    }

    const ToolOutcome resumed = Apply(volume, dump, At("out.sgy"), {"--resume", "--threads", "2"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(ReadBytes(At("out.sgy")) == ReadBytes(At("whole.sgy")));
}

// --zero-sample is refused with a time-variant dump as with any dump.
TEST_F(TimeVariantApplyTool, ZeroSampleIsRefusedWithATimeVariantDump) {
    const std::string volume = WriteVolume("v.sgy", 5);
    const std::string dump =
        folder_.Write("tv.json", TvApplyDumpV3({{0.2, 0.8, 30.0, 0.0}, {1.0, 1.8, 15.0, 2.0}}));
    const ToolOutcome o = Apply(volume, dump, At("out.sgy"), {"--zero-sample", "25"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("Design dump \"" + dump + "\": --zero-sample is for operator files", 0),
              0u)
        << o.err;
}

struct TvApplyRefusal {
    const char* name;
    std::function<void(TvApplyJson&)> breakIt;
    const char* says; // after "Design dump "PATH": "
};

class TimeVariantDumpRefusal : public ::testing::TestWithParam<TvApplyRefusal> {};

TEST_P(TimeVariantDumpRefusal, NamesTheDumpAndTheWindow) {
    TvApplyJson dump = TvApplyJson::parse(
        TvApplyDumpV3({{0.2, 0.8, 30.0, 0.0}, {1.0, 1.8, 15.0, 2.0}, {1.4, 2.0, 10.0, 0.0}}));
    GetParam().breakIt(dump);
    const std::string path = "folder/tv.json";
    try {
        cli::OperatorFromDesignJson(dump.dump(), path, NumberLocale::Point());
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Design dump \"" + path + "\": " + GetParam().says);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeVariantDumpRefusal,
    ::testing::Values(
        TvApplyRefusal{"one_window",
                       [](TvApplyJson& d) { d["windows"] = TvApplyJson::array({d["windows"][0]}); },
                       "a time-variant design needs two or more \"windows\", it has 1"},
        TvApplyRefusal{"no_window", [](TvApplyJson& d) { d["windows"] = TvApplyJson::array(); },
                       "a time-variant design needs two or more \"windows\", it has 0"},
        TvApplyRefusal{"no_windows_array", [](TvApplyJson& d) { d.erase("windows"); },
                       "the dump has no \"windows\" array"},
        TvApplyRefusal{
            "equal_centres",
            [](TvApplyJson& d) { d["windows"][2]["centre_s"] = d["windows"][1]["centre_s"]; },
            "the window centres must increase: window 2 at 1.4 s, window 3 at 1.4 s"},
        TvApplyRefusal{"decreasing_centres",
                       [](TvApplyJson& d) { d["windows"][1]["centre_s"] = 0.3; },
                       "the window centres must increase: window 1 at 0.5 s, window 2 at 0.3 s"},
        TvApplyRefusal{"centre_missing", [](TvApplyJson& d) { d["windows"][1].erase("centre_s"); },
                       "window 2: \"centre_s\" is not a finite number"},
        TvApplyRefusal{"different_lengths",
                       [](TvApplyJson& d) {
                           // The last sample before the end line becomes null:
                           // no part of window 3's operator.
                           auto& list = d["windows"][2]["lists"]["operator"];
                           list["x"][75] = nullptr;
                       },
                       "the windows' operators differ in length: window 1 has 51 samples, "
                       "window 3 has 50"},
        TvApplyRefusal{"no_sample_at_zero",
                       [](TvApplyJson& d) { d["windows"][1]["lists"]["operator"]["x"][50] = 1e-9; },
                       "window 2: no operator sample between the length lines lies at 0 s"},
        TvApplyRefusal{"no_operator_list",
                       [](TvApplyJson& d) { d["windows"][0]["lists"].erase("operator"); },
                       "window 1: there is no \"lists\".\"operator\""}),
    [](const ::testing::TestParamInfo<TvApplyRefusal>& info) { return info.param.name; });

} // namespace
} // namespace nivra

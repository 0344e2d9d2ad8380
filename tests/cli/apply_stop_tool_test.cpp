// nivra-apply stopped through its test seam (NIVRA_APPLY_TEST_STOP): the
// distinct exit status, no output, and the temporary output left as a crash
// leaves it, with the blocks before the stop final.

#include "cli/apply_stop_environment.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;

// 30000-sample traces come 8 to a grid block (8 * 30000 <= 262144 < 9 * 30000):
// 20 traces make blocks 0 and 1 of 8 traces and block 2 of 4.
constexpr int kApplyStopSamples = 30000;
constexpr int kApplyStopTraces = 20;
constexpr std::int64_t kApplyStopBlockTraces = 8;

struct ApplyStopToolCase {
    std::string value; // of NIVRA_APPLY_TEST_STOP
    // The file's bytes up to here are final, every later byte still zero
    // (one thread: no block starts after the stop).
    std::int64_t finalTraces;    // whole traces
    std::int64_t tornBlockBytes; // plus half of this many bytes of the next block
};

std::ostream& operator<<(std::ostream& os, const ApplyStopToolCase& c) {
    return os << c.value;
}

class ApplyStopTool : public ::testing::TestWithParam<ApplyStopToolCase> {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    // A format-5 volume of several grid blocks and a 3-sample operator file.
    void SetUp() override {
        testing::SegyVolumeContent content;
        content.format = 5;
        content.samplesPerTrace = kApplyStopSamples;
        for (int t = 0; t < kApplyStopTraces; ++t) {
            testing::SegyTraceContent trace;
            trace.samples.resize(kApplyStopSamples);
            for (int i = 0; i < kApplyStopSamples; ++i) {
                trace.samples[static_cast<std::size_t>(i)] = static_cast<double>((t + i) % 9 - 4);
            }
            content.traces.push_back(std::move(trace));
        }
        traceBytes_ = testing::SegyTraceBytes(content);
        firstTrace_ = testing::SegyFirstTraceOffset(content);
        testing::WriteSegy(At("v.sgy"), content);
        folder_.Write("op.txt", "*******************************\r\nSample Interval: 0.004\r\n"
                                "*******************************\r\n0.25\r\n0.5\r\n0.25\r\n");
    }

    ToolOutcome Apply(const std::vector<std::string>& environment, const std::string& out) {
        std::vector<std::string> command{"env"};
        command.insert(command.end(), environment.begin(), environment.end());
        for (const std::string& word : {kApplyProgram, At("v.sgy"), At("op.txt"), std::string("-o"),
                                        out, std::string("--threads"), std::string("1")}) {
            command.push_back(word);
        }
        return testing::RunTool(command, scratch_.Path());
    }

    TempFolder folder_;
    TempFolder scratch_;
    std::int64_t traceBytes_ = 0;
    std::int64_t firstTrace_ = 0;
};

TEST_P(ApplyStopTool, EndsWithItsStatusLeavingTheTemporaryOutputAsACrashWould) {
    const ApplyStopToolCase& c = GetParam();
    const ToolOutcome whole = Apply({}, At("whole.sgy"));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string final = ReadBytes(At("whole.sgy"));

    const ToolOutcome o =
        Apply({std::string(cli::kApplyTestStopVariable) + "=" + c.value}, At("out.sgy"));
    EXPECT_EQ(o.status, cli::kApplyStoppedExitStatus) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_FALSE(std::filesystem::exists(At("out.sgy")));
    const std::string temporary = At(".out.sgy.nivra-tmp");
    ASSERT_TRUE(std::filesystem::exists(temporary));

    const std::string written = ReadBytes(temporary);
    ASSERT_EQ(written.size(), final.size());
    const auto finalEnd =
        static_cast<std::size_t>(firstTrace_ + c.finalTraces * traceBytes_ + c.tornBlockBytes / 2);
    EXPECT_TRUE(written.substr(0, finalEnd) == final.substr(0, finalEnd)) << "not final";
    EXPECT_TRUE(written.substr(finalEnd) == std::string(written.size() - finalEnd, '\0'))
        << "written past the stop";
}

// Blocks 0-1 hold 8 traces of 240 + 4 * 30000 bytes; block 2 holds 4.
INSTANTIATE_TEST_SUITE_P(
    AfterAndInside, ApplyStopTool,
    ::testing::Values(ApplyStopToolCase{"after:1", 2 * kApplyStopBlockTraces, 0},
                      ApplyStopToolCase{"inside:1", kApplyStopBlockTraces,
                                        kApplyStopBlockTraces*(240 + 4 * kApplyStopSamples)},
                      ApplyStopToolCase{"inside:0", 0,
                                        kApplyStopBlockTraces*(240 + 4 * kApplyStopSamples)}),
    [](const auto& info) {
        std::string name = info.param.value;
        name[name.find(':')] = '_';
        return name;
    });

TEST_F(ApplyStopTool, AValueOtherThanAfterOrInsideIsRefusedBeforeAnyWork) {
    for (const std::string value : {"after", "after:", "inside:x", "after:-1", "later:2", "1"}) {
        const ToolOutcome o =
            Apply({std::string(cli::kApplyTestStopVariable) + "=" + value}, At("out.sgy"));
        EXPECT_EQ(o.status, 1) << value;
        EXPECT_TRUE(testing::IsOneLine(o.err)) << o.err;
        EXPECT_NE(o.err.find(cli::kApplyTestStopVariable), std::string::npos) << o.err;
        EXPECT_EQ(testing::Entries(folder_.Path()), (std::vector<std::string>{"op.txt", "v.sgy"}))
            << value;
    }
}

} // namespace
} // namespace nivra

// nivra-spectrum and nivra-apply as the ranks of an mpirun job: byte for byte
// the files of a one-process run, whatever the ranks' shares (a rank without
// a block included; nivra-apply's ranks sharing whole blocks of its grid), and a failure on the
// ranks reported once, leaving nothing behind. Only built where the tools link MPI.

#include "tests/cli/segy_extras_fixture.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/cli/volume_tool_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;

class UnderMpirun : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    ToolOutcome Run(std::vector<std::string> command) const {
        return testing::RunTool(command, scratch_.Path());
    }
    // The program under `mpirun -n ranks`: two or three ranks share the two
    // cores (--oversubscribe); -q keeps mpirun's own notes off standard error;
    // root may start it (CI).
    ToolOutcome Ranks(int ranks, const std::string& program, std::vector<std::string> args) const {
        std::vector<std::string> command = {"env",
                                            "OMPI_ALLOW_RUN_AS_ROOT=1",
                                            "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1",
                                            kMpiexec,
                                            "-q",
                                            "--oversubscribe",
                                            "-n",
                                            std::to_string(ranks),
                                            program};
        command.insert(command.end(), args.begin(), args.end());
        return Run(command);
    }
    ToolOutcome One(const std::string& program, std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return Run(args);
    }

    TempFolder folder_;
    TempFolder scratch_;
};

struct RankCase {
    const char* name;
    int ranks;
    std::vector<std::string> options;
};

// 700 traces are three spectrum blocks: two ranks get one and two; three
// ranks one each; every 3rd trace makes one block, so two of three ranks get
// none.
std::vector<RankCase> RankCases() {
    return {
        {"two_ranks", 2, {}},
        {"two_ranks_window_and_lines", 2, {"--window", "0.1:0.4", "--inlines", "1001:1040"}},
        {"three_ranks", 3, {"--threads", "1"}},
        {"three_ranks_one_block", 3, {"--every", "3"}},
        {"two_ranks_trace_range", 2, {"--traces", "200:650", "--crosslines", "200:236"}},
    };
}

class SpectrumRanks : public UnderMpirun, public ::testing::WithParamInterface<RankCase> {};

TEST_P(SpectrumRanks, WriteTheOneProcessFile) {
    const RankCase& c = GetParam();
    const std::string volume = testing::WriteToolVolume(folder_.Path(), "v.sgy");
    std::vector<std::string> one = {volume, "-o", At("one.txt")};
    one.insert(one.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(One(kSpectrumProgram, one).status, 0);
    std::vector<std::string> many = {volume, "-o", At("many.txt")};
    many.insert(many.end(), c.options.begin(), c.options.end());
    const ToolOutcome o = Ranks(c.ranks, kSpectrumProgram, many);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Rank 0 alone reports.
    EXPECT_TRUE(testing::IsOneLine(o.out)) << o.out;
    EXPECT_EQ(ReadBytes(At("many.txt")), ReadBytes(At("one.txt")));
}

INSTANTIATE_TEST_SUITE_P(Shares, SpectrumRanks, ::testing::ValuesIn(RankCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Repeats in the blocks of different ranks: rank 0 warns of them as one
// process does, once.
TEST_F(UnderMpirun, RepeatedPositionsWarnedAsByOneProcess) {
    const std::string volume = testing::WriteToolVolumeWithRepeats(folder_.Path(), "r.sgy");
    const ToolOutcome one = One(kSpectrumProgram, {volume, "-o", At("one.txt")});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_NE(one.err.find("trace 4 and trace 601"), std::string::npos) << one.err;
    const ToolOutcome many = Ranks(3, kSpectrumProgram, {volume, "-o", At("many.txt")});
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(ReadBytes(At("many.txt")), ReadBytes(At("one.txt")));
}

// IBM floats kept; 16-bit integers written as IEEE floats.
class ApplyRanks : public UnderMpirun, public ::testing::WithParamInterface<int> {};

TEST_P(ApplyRanks, WriteTheOneProcessVolume) {
    const std::string volume = testing::WriteToolVolume(folder_.Path(), "v.sgy", GetParam());
    const std::string dump = At("d.json");
    ASSERT_EQ(
        One(kDesignProgram, {volume, kWellExample, "--samples", "101", "--json", dump}).status, 0);
    ASSERT_EQ(One(kApplyProgram, {volume, dump, "-o", At("one.sgy")}).status, 0);
    const ToolOutcome o = Ranks(2, kApplyProgram, {volume, dump, "-o", At("many.sgy")});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(testing::IsOneLine(o.out)) << o.out;
    EXPECT_EQ(ReadBytes(At("many.sgy")), ReadBytes(At("one.sgy")));
    EXPECT_EQ(Entries(folder_.Path()),
              (std::vector<std::string>{"d.json", "many.sgy", "one.sgy", "v.sgy"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, ApplyRanks, ::testing::Values(1, 3),
                         [](const auto& info) { return "format_" + std::to_string(info.param); });

// 30000-sample traces come 8 to a block of nivra-apply's grid (8 * 30000 <=
// 262144 < 9 * 30000).
constexpr int kMpiApplyGridSamples = 30000;

// Rank 0 checks the headers and hands the layout on: the other rank copies
// each trace's additional trace header with it into the widened traces, and
// the extended text headers and trailer come out as one process writes them.
// 20 traces make grid blocks of 8, 8 and 4 traces: rank 1 takes blocks 1-2.
TEST_F(UnderMpirun, ApplyKeepsRevisionTwoExtrasAsOneProcessDoes) {
    constexpr int kTraces = 20;
    const std::string volume = At("v2.sgy");
    testing::WriteSegyRaw(volume, testing::ExtrasVolume(false, kTraces, kMpiApplyGridSamples));
    const std::string op = At("op.txt");
    testing::WriteClassicOperator(op, {0.25, 1.0, -0.5}, "0.002");
    const ToolOutcome one = One(kApplyProgram, {volume, op, "-o", At("one.sgy")});
    ASSERT_EQ(one.status, 0) << one.err;
    const ToolOutcome o = Ranks(2, kApplyProgram, {volume, op, "-o", At("many.sgy")});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(testing::IsOneLine(o.out)) << o.out;
    const std::string many = ReadBytes(At("many.sgy"));
    EXPECT_TRUE(many == ReadBytes(At("one.sgy"))) << "the files differ";
    const std::string in = ReadBytes(volume);
    ASSERT_EQ(many.size(),
              testing::kExtrasFirstTrace + kTraces * (480 + 4 * kMpiApplyGridSamples) + 3200);
    EXPECT_EQ(many.substr(many.size() - 3200), in.substr(in.size() - 3200));
}

// Ranks take whole blocks of the one grid, [r * B / R, (r + 1) * B / R) of
// B = 5 (34 traces: blocks of 8, 8, 8, 8 and 2): two ranks take 2 and 3
// blocks, three ranks 1, 2 and 2; the volume is the one process's.
class ApplyGridRanks : public UnderMpirun, public ::testing::WithParamInterface<int> {};

TEST_P(ApplyGridRanks, ShareWholeGridBlocksAndWriteTheOneProcessVolume) {
    testing::SegyVolumeContent content;
    content.format = 1;
    content.samplesPerTrace = kMpiApplyGridSamples;
    for (int t = 0; t < 34; ++t) {
        testing::SegyTraceContent trace;
        trace.samples.resize(kMpiApplyGridSamples);
        for (int i = 0; i < kMpiApplyGridSamples; ++i) {
            trace.samples[static_cast<std::size_t>(i)] = static_cast<double>((3 * t + i) % 11 - 5);
        }
        content.traces.push_back(std::move(trace));
    }
    const std::string volume = At("v.sgy");
    testing::WriteSegy(volume, content);
    const std::string op = At("op.txt");
    testing::WriteClassicOperator(op, {0.25, 1.0, -0.5}, "0.004");
    ASSERT_EQ(One(kApplyProgram, {volume, op, "-o", At("one.sgy"), "--threads", "2"}).status, 0);
    const ToolOutcome o = Ranks(GetParam(), kApplyProgram, {volume, op, "-o", At("many.sgy")});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(ReadBytes(At("many.sgy")) == ReadBytes(At("one.sgy"))) << "the files differ";
    EXPECT_EQ(Entries(folder_.Path()),
              (std::vector<std::string>{"many.sgy", "one.sgy", "op.txt", "v.sgy"}));
}

INSTANTIATE_TEST_SUITE_P(Ranks, ApplyGridRanks, ::testing::Values(2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "_ranks"; });

TEST_F(UnderMpirun, FailuresAreReportedOnceAndLeaveNothing) {
    const std::string volume = testing::WriteToolVolume(folder_.Path(), "v.sgy");
    const std::string fast = testing::WriteToolVolume(folder_.Path(), "fast.sgy", 1, 2000);
    const std::string dump = At("d.json");
    ASSERT_EQ(
        One(kDesignProgram, {volume, kWellExample, "--samples", "101", "--json", dump}).status, 0);
    // Format 4 in the binary header (bytes 3225-3226, big-endian): refused by
    // the one check, on rank 0.
    std::string fixedPoint = ReadBytes(volume);
    fixedPoint[3224] = 0;
    fixedPoint[3225] = 4;
    const std::string format4 = At("format4.sgy");
    {
        std::ofstream file(format4, std::ios::binary);
        file << fixedPoint;
    }
    const auto before = Entries(folder_.Path());

    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"interval_mismatch", kApplyProgram, {fast, dump, "-o", At("out.sgy")}, "0.002 s"},
        {"output_over_input", kApplyProgram, {volume, dump, "-o", volume}, "input volume"},
        {"output_folder_missing",
         kApplyProgram,
         {volume, dump, "-o", At("no/out.sgy")},
         "\"" + At("no/out.sgy") + "\": its folder"},
        {"format_four", kApplyProgram, {format4, dump, "-o", At("out.sgy")}, "format4.sgy"},
        {"missing_operator",
         kApplyProgram,
         {volume, At("none.json"), "-o", At("out.sgy")},
         "none.json"},
        {"window_outside",
         kSpectrumProgram,
         {volume, "-o", At("s.txt"), "--window", "0.3:0.9"},
         "v.sgy"},
        {"no_trace_in_range",
         kSpectrumProgram,
         {volume, "-o", At("s.txt"), "--crosslines", "1:2"},
         "v.sgy"},
    };
    for (const Case& c : cases) {
        const ToolOutcome o = Ranks(2, c.program, c.args);
        EXPECT_NE(o.status, 0) << c.name;
        EXPECT_TRUE(testing::IsOneLine(o.err)) << c.name << ": " << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.name << ": " << o.err;
        EXPECT_EQ(Entries(folder_.Path()), before) << c.name;
    }
    const ToolOutcome usage = Ranks(2, kApplyProgram, {volume, dump});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "--output is required\nRun with --help for more information.\n");
}

} // namespace
} // namespace nivra

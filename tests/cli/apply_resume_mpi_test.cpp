// nivra-apply cut short under one process count and finished under another:
// the journals name blocks of the one grid, so a run stopped by one process is
// finished by the ranks of an mpirun job and the other way round, and parts
// may themselves run under mpirun. Every output is compared byte for byte
// with one uninterrupted run. Only built where the tools link MPI.

#include "cli/apply_stop_environment.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;

// 30000-sample traces, 8 to a grid block: 44 traces are six blocks.
constexpr int kResumeMpiSamples = 30000;
constexpr int kResumeMpiTraces = 44;

class ApplyResumeUnderMpirun : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    void SetUp() override {
        testing::SegyVolumeContent content;
        content.format = 1;
        content.samplesPerTrace = kResumeMpiSamples;
        for (int t = 0; t < kResumeMpiTraces; ++t) {
            testing::SegyTraceContent trace;
            trace.samples.resize(kResumeMpiSamples);
            for (int i = 0; i < kResumeMpiSamples; ++i) {
                trace.samples[static_cast<std::size_t>(i)] = static_cast<double>((t * 3 + i) % 13);
            }
            content.traces.push_back(std::move(trace));
        }
        testing::WriteSegy(At("v.sgy"), content);
        folder_.Write("op.txt", "*******************************\r\nSample Interval: 0.004\r\n"
                                "*******************************\r\n-0.25\r\n1\r\n-0.25\r\n");
        const ToolOutcome whole = Run(1, {}, {"--no-journal"});
        ASSERT_EQ(whole.status, 0) << whole.err;
        whole_ = ReadBytes(At("out.sgy"));
        fs::remove(At("out.sgy"));
    }

    // nivra-apply v.sgy op.txt -o out.sgy by one process (ranks 1) or under
    // `mpirun -n ranks`, with NIVRA_APPLY_TEST_STOP=stop when stop is given.
    ToolOutcome Run(int ranks, const std::string& stop, const std::vector<std::string>& options) {
        std::vector<std::string> command = {"env", "OMPI_ALLOW_RUN_AS_ROOT=1",
                                            "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"};
        if (!stop.empty()) {
            command.push_back(std::string(cli::kApplyTestStopVariable) + "=" + stop);
        }
        if (ranks > 1) {
            for (const std::string word :
                 {kMpiexec, std::string("-q"), std::string("--oversubscribe"), std::string("-n"),
                  std::to_string(ranks)}) {
                command.push_back(word);
            }
        }
        for (const std::string& word : {kApplyProgram, At("v.sgy"), At("op.txt"), std::string("-o"),
                                        At("out.sgy"), std::string("--quiet")}) {
            command.push_back(word);
        }
        command.insert(command.end(), options.begin(), options.end());
        return testing::RunTool(command, scratch_.Path());
    }

    bool RunFilesLeft() const {
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            if (entry.path().filename().string().rfind(".out.sgy.", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    TempFolder folder_;
    TempFolder scratch_;
    std::string whole_;
};

struct ResumeMpiCase {
    const char* name;
    int stoppedRanks;
    std::string stop;
    int resumingRanks;
};

class ApplyResumeAcrossRanks : public ApplyResumeUnderMpirun,
                               public ::testing::WithParamInterface<ResumeMpiCase> {};

TEST_P(ApplyResumeAcrossRanks, FinishTheSameBytesAsOneRun) {
    const ResumeMpiCase& c = GetParam();
    const ToolOutcome stopped = Run(c.stoppedRanks, c.stop, {});
    ASSERT_NE(stopped.status, 0);
    ASSERT_FALSE(fs::exists(At("out.sgy")));
    ASSERT_TRUE(RunFilesLeft());
    const ToolOutcome resumed = Run(c.resumingRanks, "", {"--resume"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(ReadBytes(At("out.sgy")) == whole_) << "the output differs from one run's";
    EXPECT_FALSE(RunFilesLeft());
    EXPECT_NE(resumed.out.find("; blocks: "), std::string::npos) << resumed.out;
}

// Two ranks share six blocks as 0-2 and 3-5: a stop at block 4 ends rank 1
// at once (as a lost node would), and mpirun ends rank 0.
INSTANTIATE_TEST_SUITE_P(
    OneAndTwo, ApplyResumeAcrossRanks,
    ::testing::Values(ResumeMpiCase{"one_process_then_two_ranks", 1, "after:2", 2},
                      ResumeMpiCase{"one_process_torn_then_three_ranks", 1, "inside:3", 3},
                      ResumeMpiCase{"two_ranks_then_one_process", 2, "after:4", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplyResumeUnderMpirun, PartsUnderMpirunJoinToTheSameBytes) {
    const ToolOutcome first = Run(2, "", {"--part", "1/2"});
    ASSERT_EQ(first.status, 0) << first.err;
    const ToolOutcome second = Run(1, "", {"--part", "2/2"});
    ASSERT_EQ(second.status, 0) << second.err;
    const ToolOutcome joined = Run(1, "", {"--join", "2"});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_TRUE(ReadBytes(At("out.sgy")) == whole_);
    EXPECT_FALSE(RunFilesLeft());
}

} // namespace
} // namespace nivra

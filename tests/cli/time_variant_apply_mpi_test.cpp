// nivra-apply with a time-variant design dump under mpirun: rank 0 hands every
// window's operator and the centres to the other ranks, so two ranks write the
// bytes of one process, with and without journals, and a run stopped by one
// process is finished by two ranks. Only built where the tools link MPI.

#include "cli/apply_stop_environment.h"
#include "tests/cli/time_variant_dump_fixture.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;

class TimeVariantApplyRanks : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    void SetUp() override {
        testing::WriteTvApplyVolume(At("v.sgy"), 5);
        folder_.Write("tv.json", testing::TvApplyDumpV3({{0.1, 0.5, 40.0, 1.0},
                                                         {0.6, 1.2, 25.0, 0.0},
                                                         {1.004, 2.0, 12.0, -3.0}}));
    }

    // nivra-apply v.sgy tv.json -o OUT by one process (ranks 1) or under
    // `mpirun -n ranks`, with NIVRA_APPLY_TEST_STOP=stop when stop is given.
    ToolOutcome Run(int ranks, const std::string& out, const std::vector<std::string>& options,
                    const std::string& stop = "") {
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
        for (const std::string& word : {kApplyProgram, At("v.sgy"), At("tv.json"),
                                        std::string("-o"), At(out), std::string("--quiet")}) {
            command.push_back(word);
        }
        command.insert(command.end(), options.begin(), options.end());
        return testing::RunTool(command, scratch_.Path());
    }

    TempFolder folder_;
    TempFolder scratch_;
};

TEST_F(TimeVariantApplyRanks, TwoRanksWriteTheBytesOfOneProcess) {
    const ToolOutcome one = Run(1, "one.sgy", {"--no-journal", "--threads", "1"});
    ASSERT_EQ(one.status, 0) << one.err;
    const std::string bytes = ReadBytes(At("one.sgy"));
    for (const bool journal : {false, true}) {
        SCOPED_TRACE(journal ? "with journals" : "--no-journal");
        const std::string out = journal ? "journaled.sgy" : "plain.sgy";
        std::vector<std::string> options{"--threads", "1"};
        if (!journal) {
            options.push_back("--no-journal");
        }
        const ToolOutcome two = Run(2, out, options);
        ASSERT_EQ(two.status, 0) << two.err;
        EXPECT_TRUE(ReadBytes(At(out)) == bytes);
    }

    const ToolOutcome stopped = Run(1, "resumed.sgy", {"--threads", "1"}, "after:0");
    ASSERT_EQ(stopped.status, cli::kApplyStoppedExitStatus) << stopped.err;
    const ToolOutcome resumed = Run(2, "resumed.sgy", {"--resume", "--threads", "1"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(ReadBytes(At("resumed.sgy")) == bytes);
}

} // namespace
} // namespace nivra

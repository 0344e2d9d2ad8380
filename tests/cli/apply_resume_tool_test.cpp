// nivra-apply runs cut short and taken up again: stopped through the test
// seam, killed, interrupted, or failing to record a block, then --resume;
// refusals of another run's files; parts written at once and joined. Every
// finished output is compared byte for byte with one uninterrupted run.

#include "cli/apply_stop_environment.h"
#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_file.h"
#include "engine/segy/apply_journal_paths.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;

// 30000-sample traces come 8 to a grid block (8 * 30000 <= 262144 < 9 *
// 30000): 44 traces make five blocks of 8 and one of 4.
constexpr int kResumeToolSamples = 30000;
// The texts and tails expected further down are worked from this count: "8 of 44" is one block,
// "16 of 44" is two, and reused plus redone comes to six. Change it and those strings must be
// worked out again.
constexpr int kResumeToolTraces = 44;
constexpr std::int64_t kResumeToolBlocks = 6;

// Starts command (program and arguments) as a child process, its standard
// output thrown away, and returns its pid (-1 when it cannot be started).
pid_t ResumeToolStart(const std::vector<std::string>& command) {
    // The child replaces itself with the command or ends in _exit; it must not return into the
    // test, or two processes would go on running the suite. _exit also skips the exit handlers and
    // the flushing of output buffers copied from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& word : command) {
            // The pointers borrow the strings of command, which live in the child's own copy of
            // memory until execvp replaces it.
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // The caller owns the child from here and must collect it with waitpid.
    return child;
}

// Fixture that gives each test its own folder with a volume, two operators and the bytes of one
// uninterrupted run. Tests build a command line with Command, run it to its end through Apply or
// in the background through ResumeToolStart, then compare the folder's files with what they were
// or with the reference.
class ApplyResumeTool : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    void SetUp() override {
        WriteVolume("v.sgy", kResumeToolTraces, 0);
        folder_.Write("op.txt", "*******************************\r\nSample Interval: 0.004\r\n"
                                "*******************************\r\n0.25\r\n0.5\r\n0.25\r\n");
        // Same length and sample interval as op.txt, so a run with this operator differs from the
        // first in the weights alone.
        folder_.Write("op2.txt", "*******************************\r\nSample Interval: 0.004\r\n"
                                 "*******************************\r\n0.2\r\n0.6\r\n0.2\r\n");
        // The reference goes to whole.sgy, so each test starts with no out.sgy and nothing beside
        // it.
        const ToolOutcome whole = Apply({}, {"--no-journal"}, At("whole.sgy"));
        // A fatal failure here keeps the test body from running, so no test compares against a
        // missing reference.
        ASSERT_EQ(whole.status, 0) << whole.err;
        whole_ = ReadBytes(At("whole.sgy"));
    }

    // A format-5 volume whose samples depend on trace, sample and `shift`.
    void WriteVolume(const std::string& name, int traces, int shift) const {
        testing::SegyVolumeContent content;
        content.format = 5;
        content.samplesPerTrace = kResumeToolSamples;
        for (int t = 0; t < traces; ++t) {
            testing::SegyTraceContent trace;
            trace.samples.resize(kResumeToolSamples);
            for (int i = 0; i < kResumeToolSamples; ++i) {
                // Whole numbers from -5 to 5. Adding 1 to shift changes every sample: for t = 3, i
                // = 9 the value goes from 12 % 11 - 5 = -4 to 13 % 11 - 5 = -3, while the counts
                // of traces and samples stay the same.
                trace.samples[static_cast<std::size_t>(i)] =
                    static_cast<double>((t + i + shift) % 11 - 5);
            }
            content.traces.push_back(std::move(trace));
        }
        testing::WriteSegy(At(name), content);
    }

    std::vector<std::string> Command(const std::vector<std::string>& environment,
                                     const std::vector<std::string>& options,
                                     const std::string& out, const std::string& op = "op.txt") {
        // env takes the leading NAME=value words as variables for this one run, so they must stand
        // before the program; with none given it just runs the program.
        std::vector<std::string> command{"env"};
        command.insert(command.end(), environment.begin(), environment.end());
        for (const std::string& word :
             {kApplyProgram, At("v.sgy"), At(op), std::string("-o"), out}) {
            command.push_back(word);
        }
        // One thread unless the case says otherwise.
        if (std::find(options.begin(), options.end(), "--threads") == options.end()) {
            // On one thread the blocks kept at a stop are known exactly, which the tests that
            // check reused and redone counts rely on.
            command.push_back("--threads");
            command.push_back("1");
        }
        command.insert(command.end(), options.begin(), options.end());
        return command;
    }

    ToolOutcome Apply(const std::vector<std::string>& environment,
                      const std::vector<std::string>& options, const std::string& out,
                      const std::string& op = "op.txt") {
        // The tool runner gets a folder of its own, so whatever it puts there stays out of Files()
        // and RunFiles().
        return testing::RunTool(Command(environment, options, out, op), scratch_.Path());
    }

    // Gives the stop to one run through its environment, as in Seam("after:3"). The resuming run
    // is started without it and so is not stopped again.
    static std::string Seam(const std::string& value) {
        return std::string(cli::kApplyTestStopVariable) + "=" + value;
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Files() const {
        // Keyed by name, so two snapshots compare equal whatever order the folder is listed in,
        // and an added, removed or altered file makes them differ.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        }
        return files;
    }

    // The names an apply keeps beside out.sgy.
    std::vector<std::string> RunFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 matches only at the start of the name:
            // ".out.sgy.nivra-journal.0" counts, "out.sgy" itself does not.
            if (name.rfind(".out.sgy.", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    void ExpectFinished(const ToolOutcome& o) {
        EXPECT_EQ(o.status, 0) << o.err;
        // Compared inside EXPECT_TRUE so that a mismatch does not print two volumes of 44 * 30000
        // samples.
        EXPECT_TRUE(ReadBytes(At("out.sgy")) == whole_) << "the output differs from one run's";
        EXPECT_TRUE(RunFiles().empty()) << "files left beside the output";
    }

    TempFolder folder_;
    TempFolder scratch_;
    // Bytes of the uninterrupted run for v.sgy and op.txt as SetUp wrote them. A test that
    // rewrites either one must set this again before calling ExpectFinished.
    std::string whole_;
};

struct ResumeStopCase {
    std::string seam;
    // Kept as text because it goes unchanged into the command line and the test's name.
    std::string threads;
    std::string reusedTail; // the summary's tail after the resume
};

// gtest prints a failing case's parameter with this. It is found through the type's namespace, so
// it must stay beside ResumeStopCase.
std::ostream& operator<<(std::ostream& os, const ResumeStopCase& c) {
    return os << c.seam << " on " << c.threads << " threads";
}

class ApplyResumeStops : public ApplyResumeTool,
                         public ::testing::WithParamInterface<ResumeStopCase> {};

TEST_P(ApplyResumeStops, ResumeFinishesTheSameBytesAsOneRun) {
    const ResumeStopCase& c = GetParam();
    const ToolOutcome stopped = Apply({Seam(c.seam)}, {"--threads", c.threads}, At("out.sgy"));
    // Fatal, as the steps below mean nothing unless the run stopped at the seam and not from some
    // other error.
    ASSERT_EQ(stopped.status, cli::kApplyStoppedExitStatus) << stopped.err;
    ASSERT_FALSE(fs::exists(At("out.sgy")));
    ASSERT_FALSE(RunFiles().empty());

    // Without --resume the earlier run is refused and left as it is.
    const auto before = Files();
    const ToolOutcome refused = Apply({}, {}, At("out.sgy"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "an interrupted run of \"" + At("out.sgy") +
                  "\" exists: add --resume to finish it, or --restart to discard it\n");
    // Names and bytes both match, so the refusal neither removed the journal nor wrote to the
    // partial output.
    EXPECT_EQ(Files(), before);

    const ToolOutcome resumed = Apply({}, {"--threads", c.threads, "--resume"}, At("out.sgy"));
    ExpectFinished(resumed);
    // With after:3 blocks 0 to 3 are recorded, so 4 are reused and 6 - 4 = 2 redone. With after:5
    // all six are recorded but the output has not yet got its name, so the resume redoes none and
    // only finishes.
    EXPECT_NE(resumed.out.find(c.reusedTail), std::string::npos) << resumed.out;
}

// One thread: after:K keeps blocks 0..K; inside:K keeps 0..K-1 and redoes the
// torn block. Two threads may have written a block past the stop that was
// never recorded: it is redone, so only the reused count before the stop is
// sure and the tail is not checked past "blocks:".
INSTANTIATE_TEST_SUITE_P(
    SeamStops, ApplyResumeStops,
    ::testing::Values(ResumeStopCase{"after:0", "1", "; blocks: 1 reused, 5 redone"},
                      ResumeStopCase{"after:3", "1", "; blocks: 4 reused, 2 redone"},
                      ResumeStopCase{"inside:2", "1", "; blocks: 2 reused, 4 redone"},
                      ResumeStopCase{"after:5", "1", "; blocks: 6 reused, 0 redone"},
                      ResumeStopCase{"inside:4", "2", "; blocks: "},
                      ResumeStopCase{"after:2", "2", "; blocks: "}),
    [](const auto& info) {
        std::string name = info.param.seam + "_threads_" + info.param.threads;
        // gtest allows only letters, digits and underscores here: "after:3" on one thread becomes
        // after_3_threads_1. Each seam value must hold a colon, since the position found is used
        // as an index unchecked.
        name[name.find(':')] = '_';
        return name;
    });

TEST_F(ApplyResumeTool, ResumeAfterSigkillFinishesTheSameBytes) {
    // More work than the kill needs: 20 blocks, one thread, a longer operator.
    WriteVolume("v.sgy", 160, 3);
    std::string op = "*******************************\r\nSample Interval: 0.004\r\n"
                     "*******************************\r\n";
    for (int i = 0; i < 201; ++i) {
        // The weights cycle through -3e-3 to 3e-3: i = 0 gives "-3e-3", i = 6 gives "3e-3", and i
        // = 7 starts again.
        op += std::to_string((i % 7) - 3) + "e-3\r\n";
    }
    folder_.Write("op.txt", op);
    // Volume and operator have both changed, so the reference from SetUp no longer applies and is
    // made anew.
    ASSERT_EQ(Apply({}, {"--no-journal"}, At("whole.sgy")).status, 0);
    whole_ = ReadBytes(At("whole.sgy"));

    // env replaces itself with the tool and keeps its pid, so the signal sent to this child
    // strikes the tool directly.
    const std::vector<std::string> command = Command({}, {"--quiet"}, At("out.sgy"));
    const pid_t child = ResumeToolStart(command);
    ASSERT_GE(child, 0);
    // Killed once its journal holds two records; a run that ends first is
    // reported, not counted as a kill.
    const std::string journal = JournalPath(At("out.sgy"), 0);
    bool killed = false;
    // 20000 rounds with a pause of 500 microseconds bound the pauses to about ten seconds in
    // total.
    for (int i = 0; i < 20000 && !killed; ++i) {
        int raw = 0;
        // WNOHANG gives 0 while the child still runs. Getting its pid back means it ended by
        // itself; killed stays false and the test is skipped below.
        if (::waitpid(child, &raw, WNOHANG) == child) {
            break;
        }
        try {
            if (fs::exists(journal) && ReadApplyJournal(journal).records.size() >= 2) {
                ::kill(child, SIGKILL);
                killed = true;
                ::waitpid(child, &raw, 0);
                // The wait above has collected the child, so it can write nothing more once the
                // files are examined.
                EXPECT_TRUE(WIFSIGNALED(raw));
            }
        } catch (const UserError&) {
            // The header not yet whole: look again.
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!killed) {
        GTEST_SKIP() << "the run ended before it could be killed";
    }
    EXPECT_FALSE(fs::exists(At("out.sgy")));
    const ToolOutcome resumed = Apply({}, {"--resume"}, At("out.sgy"));
    ExpectFinished(resumed);
    // How many blocks were recorded by the time of the kill varies from run to run, so the counts
    // are left unchecked.
    EXPECT_NE(resumed.out.find("; blocks: "), std::string::npos) << resumed.out;
}

TEST_F(ApplyResumeTool, InterruptKeepsTheRunAndSaysHowToFinishIt) {
    const ToolOutcome interrupted =
        Apply({"NIVRA_INTERRUPT_AFTER_FIRST_REPORT=1"}, {"--quiet"}, At("out.sgy"));
    // The shell's convention for a death by signal: 128 + 2 = 130 for SIGINT.
    EXPECT_EQ(interrupted.status, 128 + SIGINT);
    EXPECT_EQ(interrupted.err, "interrupted: 8 of 44 traces written; run the same command with "
                               "--resume to finish\n");
    EXPECT_FALSE(fs::exists(At("out.sgy")));
    ExpectFinished(Apply({}, {"--resume"}, At("out.sgy")));
}

TEST_F(ApplyResumeTool, AJournalThatCannotBeWrittenStopsTheRunAndResumeFinishes) {
    const ToolOutcome full = Apply({Seam("journal-full:2")}, {}, At("out.sgy"));
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find(".out.sgy.nivra-journal.0"), std::string::npos) << full.err;
    // Two recorded blocks of 8 traces make the 16; the journal read below must hold the same two
    // records.
    EXPECT_NE(full.err.find("16 of 44 traces written are kept; run the same command with "
                            "--resume to finish"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(ReadApplyJournal(JournalPath(At("out.sgy"), 0)).records.size(), 2U);
    const ToolOutcome resumed = Apply({}, {"--resume"}, At("out.sgy"));
    ExpectFinished(resumed);
    EXPECT_NE(resumed.out.find("; blocks: 2 reused, 4 redone"), std::string::npos) << resumed.out;
}

TEST_F(ApplyResumeTool, ResumeOfAnotherRunIsRefusedNamingWhatChangedAndTouchesNothing) {
    struct Change {
        const char* name;
        std::vector<std::string> options;
        std::string op;
        std::string named; // in the message
    };
    const std::vector<Change> changes = {
        {"operator", {"--resume"}, "op2.txt", "the operator changed"},
        {"input", {"--resume"}, "op.txt", "the input's"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Puts the first volume back, since a pass may have left the shifted one in its place.
        WriteVolume("v.sgy", kResumeToolTraces, 0);
        ASSERT_EQ(Apply({Seam("after:1")}, {}, At("out.sgy")).status, cli::kApplyStoppedExitStatus);
        if (std::string(change.name) == "input") {
            WriteVolume("v.sgy", kResumeToolTraces, 1); // same size, other samples
        }
        // Taken after the input was rewritten, so the comparison below covers only what the
        // refused run did.
        const auto before = Files();
        const ToolOutcome refused = Apply({}, change.options, At("out.sgy"), change.op);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("an interrupted run of \"" + At("out.sgy") +
                                   "\" differs from this one:"),
                  std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find(change.named), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("add --restart to discard it"), std::string::npos)
            << refused.err;
        EXPECT_EQ(Files(), before);

        // --restart discards it and writes this run's output.
        const ToolOutcome restarted = Apply({}, {"--restart"}, At("out.sgy"), change.op);
        EXPECT_EQ(restarted.status, 0) << restarted.err;
        EXPECT_TRUE(RunFiles().empty());
        // whole_ belongs to the first operator and volume, so the changed job needs a reference of
        // its own.
        const ToolOutcome reference = Apply({}, {"--no-journal"}, At("ref.sgy"), change.op);
        EXPECT_TRUE(ReadBytes(At("out.sgy")) == ReadBytes(At("ref.sgy")));
        // Clears both outputs so that the next pass again stops a run with no finished out.sgy in
        // the folder.
        fs::remove(At("out.sgy"));
        fs::remove(At("ref.sgy"));
    }
}

TEST_F(ApplyResumeTool, PartsWrittenAtOnceJoinToTheSameBytes) {
    constexpr int kParts = 4;
    std::vector<pid_t> children;
    for (int k = 1; k <= kParts; ++k) {
        // Every part is given the same output name; only K in K/4 tells the processes apart.
        const std::vector<std::string> command =
            Command({}, {"--quiet", "--part", std::to_string(k) + "/" + std::to_string(kParts)},
                    At("out.sgy"));
        const pid_t child = ResumeToolStart(command);
        ASSERT_GE(child, 0);
        children.push_back(child);
    }
    // All parts must have ended before the join, which needs every block recorded.
    for (const pid_t child : children) {
        int raw = 0;
        ::waitpid(child, &raw, 0);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    }
    EXPECT_FALSE(fs::exists(At("out.sgy"))) << "a part renamed the output";
    const ToolOutcome joined = Apply({}, {"--join", "4"}, At("out.sgy"));
    ExpectFinished(joined);
    EXPECT_EQ(joined.out.rfind("Joined 4 parts into ", 0), 0U) << joined.out;
}

TEST_F(ApplyResumeTool, AJoinWithAPartMissingNamesItAndRenamesNothing) {
    // Six blocks in four parts: [0,1) [1,3) [3,4) [4,6).
    for (const char* part : {"1/4", "2/4", "4/4"}) {
        const ToolOutcome o = Apply({}, {"--part", part}, At("out.sgy"));
        ASSERT_EQ(o.status, 0) << o.err;
        // part[0] is the part number, which works while it has one digit.
        EXPECT_NE(o.out.find(std::string("Wrote part ") + part[0] + " of 4 of "), std::string::npos)
            << o.out;
    }
    const ToolOutcome joined = Apply({}, {"--join", "4"}, At("out.sgy"));
    EXPECT_EQ(joined.status, 1);
    // Part 3 is the range [3,4), a single block, hence "0 of 1 blocks".
    EXPECT_EQ(joined.err, "part 3 of 4 is incomplete: 0 of 1 blocks\n"
                          "Nothing was renamed: run each incomplete part again with --part K/4 "
                          "--resume, then join\n");
    EXPECT_FALSE(fs::exists(At("out.sgy")));

    // A part run twice without --resume is refused; the missing one finishes.
    const ToolOutcome again = Apply({}, {"--part", "2/4"}, At("out.sgy"));
    EXPECT_EQ(again.status, 1);
    // Only --resume is offered here, because --restart together with --part is a usage error.
    EXPECT_EQ(again.err, "an interrupted run of part 2 of 4 of \"" + At("out.sgy") +
                             "\" exists: add --resume to finish it\n");
    ASSERT_EQ(Apply({}, {"--part", "3/4"}, At("out.sgy")).status, 0);
    // The same join now succeeds, which shows that the failed one left the finished parts usable.
    ExpectFinished(Apply({}, {"--join", "4"}, At("out.sgy")));
}

TEST_F(ApplyResumeTool, AResumeWithNothingToResumeRunsTheWholeJob) {
    ExpectFinished(Apply({}, {"--resume"}, At("out.sgy")));
}

TEST_F(ApplyResumeTool, AFailureBeforeAnyBlockLeavesNothing) {
    const auto before = Files();
    fs::create_directory(At("out.sgy")); // OUT is a folder: refused before any work
    const ToolOutcome o = Apply({}, {}, At("out.sgy"));
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(RunFiles().empty());
    // fs::remove deletes a folder only when it is empty, so a file written inside it would make
    // this throw.
    fs::remove(At("out.sgy"));
    EXPECT_EQ(Files(), before);
}

TEST_F(ApplyResumeTool, OptionsThatDoNotGoTogetherAreUsageErrors) {
    // Pairs that contradict each other, then values out of range: K must lie in 1..N, so 0/4 and
    // 5/4 both fail, and neither a split nor a join may count zero parts.
    const std::vector<std::vector<std::string>> refused = {
        {"--resume", "--restart"},
        {"--no-journal", "--resume"},
        {"--no-journal", "--part", "1/2"},
        {"--join", "2", "--part", "1/2"},
        {"--restart", "--part", "1/2"},
        {"--part", "0/4"},
        {"--part", "5/4"},
        {"--part", "x"},
        {"--part", "1/0"},
        {"--join", "0"},
    };
    for (const auto& options : refused) {
        const ToolOutcome o = Apply({}, options, At("out.sgy"));
        // Status 2 marks a command line that is wrong in itself; a sound command refused because
        // of the files it finds gives 1.
        EXPECT_EQ(o.status, 2) << testing::Shown(options) << o.err;
        EXPECT_TRUE(RunFiles().empty());
        EXPECT_FALSE(fs::exists(At("out.sgy")));
    }
}

TEST_F(ApplyResumeTool, OutputNamedLikeARunFileIsRefused) {
    for (const std::string name : {".x.sgy.nivra-tmp", ".x.sgy.nivra-journal.0"}) {
        const ToolOutcome o = Apply({}, {}, At(name));
        EXPECT_EQ(o.status, 1) << name;
        EXPECT_NE(o.err.find("has the name of a file an apply run keeps"), std::string::npos)
            << o.err;
        EXPECT_FALSE(fs::exists(At(name)));
    }
}

} // namespace
} // namespace nivra

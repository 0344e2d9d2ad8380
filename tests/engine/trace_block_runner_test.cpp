// The trace-block runner on its own: the thread count, the blocks of a range,
// results combined in block order whatever the threads, progress in block
// order that reaches the total once, a failure that stops the run and is the
// one rethrown (the lowest block's), and a cancel that wins.

#include "engine/core/user_error.h"
#include "engine/segy/trace_block_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nivra {
namespace {

// ---- Thread count and blocks -------------------------------------------------------

int Hardware() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

struct ThreadCountCase {
    const char* name;
    int requested;
    std::int64_t blocks;
    int expected; // 0: the hardware's threads
};

class TraceBlockThreadCount : public ::testing::TestWithParam<ThreadCountCase> {};

TEST_P(TraceBlockThreadCount, FollowsTheRule) {
    const ThreadCountCase& c = GetParam();
    const int expected = c.expected == 0 ? Hardware() : c.expected;
    EXPECT_EQ(TraceBlockThreads(c.requested, c.blocks), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TraceBlockThreadCount,
                         ::testing::Values(ThreadCountCase{"AsAsked", 3, 10, 3},
                                           ThreadCountCase{"OneAsked", 1, 10, 1},
                                           ThreadCountCase{"FewerBlocksThanAsked", 8, 3, 3},
                                           ThreadCountCase{"NoBlocksStillOne", 4, 0, 1},
                                           ThreadCountCase{"ZeroMeansHardware", 0, 1 << 20, 0},
                                           ThreadCountCase{"NegativeMeansHardware", -2, 1 << 20, 0},
                                           ThreadCountCase{"HardwareCappedByBlocks", 0, 1, 1}),
                         [](const ::testing::TestParamInfo<ThreadCountCase>& info) {
                             return info.param.name;
                         });

std::vector<TraceRange> AllOf(const TraceBlocks& blocks) {
    std::vector<TraceRange> all;
    for (std::int64_t b = 0; b < blocks.Count(); ++b) {
        all.push_back(blocks[b]);
    }
    return all;
}

TEST(TraceBlocksLayout, EvenBlocksCoverTheRangeWithAShortLastOne) {
    const TraceBlocks blocks({10, 25}, 4);
    EXPECT_EQ(blocks.Count(), 4);
    EXPECT_EQ(blocks.Traces(), 15);
    EXPECT_EQ(AllOf(blocks), (std::vector<TraceRange>{{10, 14}, {14, 18}, {18, 22}, {22, 25}}));
    const TraceBlocks exact({0, 8}, 4);
    EXPECT_EQ(AllOf(exact), (std::vector<TraceRange>{{0, 4}, {4, 8}}));
    const TraceBlocks empty({7, 7}, 4);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.Traces(), 0);
}

TEST(TraceBlocksLayout, ListedBlocksKeepTheirOrderAndSizes) {
    const std::vector<TraceRange> ranges = {{0, 3}, {3, 4}, {9, 20}};
    const TraceBlocks blocks(ranges);
    EXPECT_EQ(blocks.Count(), 3);
    EXPECT_EQ(blocks.Traces(), 15);
    EXPECT_EQ(AllOf(blocks), ranges);
}

TEST(TraceBlocksLayout, RefusesEmptyBlocks) {
    EXPECT_THROW(TraceBlocks({0, 10}, 0), std::invalid_argument);
    EXPECT_THROW(TraceBlocks({10, 0}, 4), std::invalid_argument);
    EXPECT_THROW(TraceBlocks(std::vector<TraceRange>{{0, 2}, {2, 2}}), std::invalid_argument);
}

// ---- A scripted job ------------------------------------------------------------------

// What the job does: blocks that fail, where the cancel flag is set, and a
// block held back until another has run (so that with two threads or more the
// later block finishes first).
struct Script {
    std::set<std::int64_t> failIn;            // Run throws "block N failed"
    std::optional<std::int64_t> cancelInRun;  // Run sets the flag (and still succeeds)
    std::optional<std::int64_t> cancelAtDone; // tracesDone sets the flag at this count
    bool cancelBefore = false;                // the flag is set before the run
    bool failMaking = false;                  // making a worker throws
    bool failFinish = false;                  // every Finish throws
    std::optional<std::pair<std::int64_t, std::int64_t>> hold; // {held, until this ran}
};

// What the job saw, kept under a lock: the job's calls come from several threads.
struct Seen {
    std::mutex lock;
    std::condition_variable ran;
    std::set<std::int64_t> runBlocks;
    std::vector<std::int64_t> combined;    // blocks, in combine order
    std::vector<std::int64_t> combinedIds; // the result each combine found in its slot
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::vector<std::size_t> combinedAtReport; // combines done at each progress call
    std::set<std::thread::id> threads;
    int made = 0;
    int finished = 0;
    std::atomic<int> inside{0};
    bool overlapped = false;
};

class ScriptedWorker : public TraceBlockWorker {
public:
    ScriptedWorker(const Script& script, Seen& seen, std::vector<std::int64_t>& slots,
                   std::atomic<bool>& cancel)
        : script_(script), seen_(seen), slots_(slots), cancel_(cancel) {}

    void Run(std::int64_t block, TraceRange traces, std::int64_t slot) override {
        if (script_.hold && script_.hold->first == block) {
            std::unique_lock<std::mutex> hold(seen_.lock);
            seen_.ran.wait(hold, [&] { return seen_.runBlocks.count(script_.hold->second) > 0; });
        }
        // The result: the block's number and first trace, checked at its combine.
        slots_[static_cast<std::size_t>(slot)] = block * 1000 + traces.begin;
        if (script_.cancelInRun == block) {
            cancel_ = true;
        }
        {
            const std::lock_guard<std::mutex> hold(seen_.lock);
            seen_.runBlocks.insert(block);
            seen_.threads.insert(std::this_thread::get_id());
        }
        seen_.ran.notify_all();
        if (script_.failIn.count(block) > 0) {
            throw UserError("block " + std::to_string(block) + " failed");
        }
    }

    void Finish() override {
        {
            const std::lock_guard<std::mutex> hold(seen_.lock);
            ++seen_.finished;
        }
        if (script_.failFinish) {
            throw UserError("finish failed");
        }
    }

private:
    const Script& script_;
    Seen& seen_;
    std::vector<std::int64_t>& slots_;
    std::atomic<bool>& cancel_;
};

// How a run ended.
struct Outcome {
    enum class Kind { Completed, Cancelled, Failed } kind = Kind::Completed;
    std::string message;
};

Outcome RunScript(const TraceBlocks& blocks, int threads, const Script& script, Seen& seen) {
    std::atomic<bool> cancel{script.cancelBefore};
    std::vector<std::int64_t> slots(
        static_cast<std::size_t>(TraceBlockSlots(TraceBlockThreads(threads, blocks.Count()))), -1);
    VolumeProgress progress;
    progress.cancel = &cancel;
    progress.tracesDone = [&](std::int64_t done, std::int64_t total) {
        seen.overlapped |= seen.inside.fetch_add(1) != 0;
        seen.progress.emplace_back(done, total);
        seen.combinedAtReport.push_back(seen.combined.size());
        if (script.cancelAtDone == done) {
            cancel = true;
        }
        seen.inside.fetch_sub(1);
    };
    TraceBlockJob job;
    job.startThread = [&]() -> std::unique_ptr<TraceBlockWorker> {
        {
            const std::lock_guard<std::mutex> hold(seen.lock);
            ++seen.made;
        }
        if (script.failMaking) {
            throw UserError("worker failed");
        }
        return std::make_unique<ScriptedWorker>(script, seen, slots, cancel);
    };
    job.combine = [&](std::int64_t block, std::int64_t slot) {
        seen.overlapped |= seen.inside.fetch_add(1) != 0;
        seen.combined.push_back(block);
        seen.combinedIds.push_back(slots[static_cast<std::size_t>(slot)]);
        seen.inside.fetch_sub(1);
    };
    Outcome outcome;
    try {
        RunTraceBlocks(blocks, threads, &progress, job);
    } catch (const VolumeWorkCancelled&) {
        outcome.kind = Outcome::Kind::Cancelled;
    } catch (const UserError& e) {
        outcome.kind = Outcome::Kind::Failed;
        outcome.message = e.what();
    }
    return outcome;
}

std::vector<std::int64_t> Upto(std::int64_t end) {
    std::vector<std::int64_t> blocks;
    for (std::int64_t b = 0; b < end; ++b) {
        blocks.push_back(b);
    }
    return blocks;
}

// The progress a run that combined blocks [0, end) reports: the running sum of
// their sizes, each with the total.
std::vector<std::pair<std::int64_t, std::int64_t>> PrefixProgress(const TraceBlocks& blocks,
                                                                  std::int64_t end) {
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    std::int64_t done = 0;
    for (std::int64_t b = 0; b < end; ++b) {
        done += blocks[b].end - blocks[b].begin;
        calls.emplace_back(done, blocks.Traces());
    }
    return calls;
}

// ---- Complete runs: combine order and progress whatever the threads --------------------

struct CompleteCase {
    const char* name;
    int threads;
    TraceRange range;
    std::int64_t blockTraces;
    bool holdFirstBlock; // block 0 waits until block 1 has run
    int threadsUsed;     // distinct threads that ran blocks, at most
};

class TraceBlockCompleteRun : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(TraceBlockCompleteRun, CombinesInBlockOrderAndReportsTheTotalOnceAtTheEnd) {
    const CompleteCase& c = GetParam();
    const TraceBlocks blocks(c.range, c.blockTraces);
    Script script;
    if (c.holdFirstBlock) {
        script.hold = std::pair<std::int64_t, std::int64_t>{0, 1};
    }
    Seen seen;
    const Outcome outcome = RunScript(blocks, c.threads, script, seen);
    ASSERT_EQ(outcome.kind, Outcome::Kind::Completed) << outcome.message;

    const std::int64_t count = blocks.Count();
    EXPECT_EQ(seen.combined, Upto(count));
    std::vector<std::int64_t> ids;
    for (std::int64_t b = 0; b < count; ++b) {
        ids.push_back(b * 1000 + c.range.begin + b * c.blockTraces);
    }
    EXPECT_EQ(seen.combinedIds, ids) << "each combine finds its own block's result";
    EXPECT_EQ(seen.progress, PrefixProgress(blocks, count));
    // The one call that reports the total comes after the last combine.
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(std::count_if(seen.progress.begin(), seen.progress.end(),
                            [&](const auto& call) { return call.first == blocks.Traces(); }),
              1);
    EXPECT_EQ(seen.combinedAtReport.back(), static_cast<std::size_t>(count));
    EXPECT_FALSE(seen.overlapped);
    const int threads = TraceBlockThreads(c.threads, count);
    EXPECT_EQ(seen.made, threads);
    EXPECT_EQ(seen.finished, threads);
    EXPECT_LE(static_cast<int>(seen.threads.size()), c.threadsUsed);
    if (c.holdFirstBlock) {
        // Block 1 ran first, on another thread; its result still came second.
        EXPECT_GE(static_cast<int>(seen.threads.size()), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceBlockCompleteRun,
    ::testing::Values(CompleteCase{"OneThread", 1, {0, 100}, 7, false, 1},
                      CompleteCase{"TwoThreadsLaterBlockFirst", 2, {0, 100}, 7, true, 2},
                      CompleteCase{"ThreeThreadsLaterBlockFirst", 3, {5, 205}, 3, true, 3},
                      CompleteCase{"ManyBlocksPastTheSlots", 2, {0, 1000}, 1, true, 2},
                      CompleteCase{"FewerBlocksThanThreads", 8, {0, 20}, 10, true, 2},
                      CompleteCase{"OneBlockManyThreads", 6, {40, 43}, 10, false, 1}),
    [](const ::testing::TestParamInfo<CompleteCase>& info) { return info.param.name; });

TEST(TraceBlockRun, NoBlocksMakesOneWorkerAndReportsNothing) {
    Seen seen;
    const Outcome outcome = RunScript(TraceBlocks({3, 3}, 4), 4, Script{}, seen);
    EXPECT_EQ(outcome.kind, Outcome::Kind::Completed);
    EXPECT_EQ(seen.made, 1);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_TRUE(seen.combined.empty());
    EXPECT_TRUE(seen.progress.empty());
}

TEST(TraceBlockRun, ListedBlocksReportTheirOwnSizes) {
    const TraceBlocks blocks(std::vector<TraceRange>{{0, 5}, {5, 6}, {6, 30}, {30, 31}});
    for (const int threads : {1, 3}) {
        Seen seen;
        ASSERT_EQ(RunScript(blocks, threads, Script{}, seen).kind, Outcome::Kind::Completed);
        const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
            {5, 31}, {6, 31}, {30, 31}, {31, 31}};
        EXPECT_EQ(seen.progress, expected) << threads << " threads";
    }
}

TEST(TraceBlockRun, RefusesAJobWithoutWorkers) {
    EXPECT_THROW(RunTraceBlocks(TraceBlocks({0, 4}, 1), 1, nullptr, TraceBlockJob{}),
                 std::invalid_argument);
}

// ---- Failures and cancels -------------------------------------------------------------

struct StopCase {
    const char* name;
    int threads;
    Script script;
    Outcome::Kind kind;
    std::string message;       // of a failure
    std::int64_t combinedUpTo; // blocks [0, this) combined; -1: not checked
};

Script Failing(std::set<std::int64_t> blocks,
               std::optional<std::pair<std::int64_t, std::int64_t>> hold = std::nullopt) {
    Script script;
    script.failIn = std::move(blocks);
    script.hold = hold;
    return script;
}

Script CancelAtDone(std::int64_t done) {
    Script script;
    script.cancelAtDone = done;
    return script;
}

Script CancelBefore() {
    Script script;
    script.cancelBefore = true;
    return script;
}

Script CancelWhileFailing(std::int64_t block) {
    Script script;
    script.cancelInRun = block;
    script.failIn = {block};
    return script;
}

Script FailMaking() {
    Script script;
    script.failMaking = true;
    return script;
}

Script FailFinish(std::set<std::int64_t> blocks = {}) {
    Script script;
    script.failFinish = true;
    script.failIn = std::move(blocks);
    return script;
}

class TraceBlockStoppedRun : public ::testing::TestWithParam<StopCase> {};

// 40 blocks of 10 traces.
TEST_P(TraceBlockStoppedRun, EndsAsTheRuleSays) {
    const StopCase& c = GetParam();
    const TraceBlocks blocks({0, 400}, 10);
    Seen seen;
    const Outcome outcome = RunScript(blocks, c.threads, c.script, seen);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.message, c.message);
    if (c.combinedUpTo >= 0) {
        EXPECT_EQ(seen.combined, Upto(c.combinedUpTo));
        EXPECT_EQ(seen.progress, PrefixProgress(blocks, c.combinedUpTo));
    } else {
        // Whatever was combined was a run from block 0, and the total was not
        // reached.
        EXPECT_EQ(seen.combined, Upto(static_cast<std::int64_t>(seen.combined.size())));
        EXPECT_LT(static_cast<std::int64_t>(seen.combined.size()), blocks.Count());
    }
    // No block starts past the oldest uncombined one by more than the slots.
    const std::int64_t slots = TraceBlockSlots(TraceBlockThreads(c.threads, blocks.Count()));
    EXPECT_LE(static_cast<std::int64_t>(seen.runBlocks.size()),
              static_cast<std::int64_t>(seen.combined.size()) + slots);
    EXPECT_EQ(seen.finished, c.script.failMaking ? 0 : seen.made);
}

using RunOutcomeKind = Outcome::Kind;

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceBlockStoppedRun,
    ::testing::Values(
        // One thread: the blocks before the failing one are combined, no later one runs.
        StopCase{"FailureOneThread", 1, Failing({5}), RunOutcomeKind::Failed, "block 5 failed", 5},
        StopCase{"FailureInTheFirstBlock", 1, Failing({0}), RunOutcomeKind::Failed,
                 "block 0 failed", 0},
        StopCase{"FailureInTheLastBlock", 1, Failing({39}), RunOutcomeKind::Failed,
                 "block 39 failed", 39},
        // Several threads: the blocks before it still finish and are combined.
        StopCase{"FailureThreeThreads", 3, Failing({5}), RunOutcomeKind::Failed, "block 5 failed",
                 5},
        // Block 9 fails first, block 4 later: block 4's failure is the one rethrown.
        StopCase{"LowestFailureWinsOverEarlierOne", 2,
                 Failing({4, 9}, std::pair<std::int64_t, std::int64_t>{4, 9}),
                 RunOutcomeKind::Failed, "block 4 failed", 4},
        StopCase{"FailureMakingAWorker", 2, FailMaking(), RunOutcomeKind::Failed, "worker failed",
                 -1},
        StopCase{"FailureInFinish", 2, FailFinish(), RunOutcomeKind::Failed, "finish failed", 40},
        StopCase{"BlockFailureWinsOverFinish", 1, FailFinish({7}), RunOutcomeKind::Failed,
                 "block 7 failed", 7},
        // Cancel: before any block, at a block boundary, after the last block.
        StopCase{"CancelBeforeTheRun", 3, CancelBefore(), RunOutcomeKind::Cancelled, "", 0},
        StopCase{"CancelAtTheFirstReport", 1, CancelAtDone(10), RunOutcomeKind::Cancelled, "", 1},
        StopCase{"CancelAtTheFirstReportThreeThreads", 3, CancelAtDone(10),
                 RunOutcomeKind::Cancelled, "", -1},
        StopCase{"CancelAtTheLastReportStillCounts", 2, CancelAtDone(400),
                 RunOutcomeKind::Cancelled, "", 40},
        StopCase{"CancelWinsOverAFailure", 1, CancelWhileFailing(3), RunOutcomeKind::Cancelled, "",
                 3},
        StopCase{"CancelWinsOverAFailureThreeThreads", 3, CancelWhileFailing(3),
                 RunOutcomeKind::Cancelled, "", 3}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(TraceBlockRun, AFailingCombineOrProgressStopsTheRun) {
    const TraceBlocks blocks({0, 100}, 10);
    for (const bool inCombine : {true, false}) {
        std::vector<std::int64_t> combined;
        VolumeProgress progress;
        progress.tracesDone = [&](std::int64_t done, std::int64_t) {
            if (!inCombine && done == 30) {
                throw UserError("progress failed");
            }
        };
        TraceBlockJob job;
        job.startThread = [] {
            struct Idle : TraceBlockWorker {
                void Run(std::int64_t, TraceRange, std::int64_t) override {}
            };
            return std::make_unique<Idle>();
        };
        job.combine = [&](std::int64_t block, std::int64_t) {
            if (inCombine && block == 2) {
                throw UserError("combine failed");
            }
            combined.push_back(block);
        };
        try {
            RunTraceBlocks(blocks, 1, &progress, job);
            ADD_FAILURE() << "no failure";
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()), inCombine ? "combine failed" : "progress failed");
        }
        EXPECT_EQ(combined, inCombine ? Upto(2) : Upto(3));
    }
}

} // namespace
} // namespace nivra

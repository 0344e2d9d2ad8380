#pragma once
// Volume work done by blocks of traces on several threads: the thread count,
// the blocks handed out in order, the cancel flag looked at between blocks,
// progress in traces, the order results are combined in, and which outcome a
// run that failed or was cancelled ends with. A job (the volume spectrum, the
// operator applied to a volume, a section read) supplies only a block's work
// and, where its results must be added in a fixed order, the step that adds
// them.
//
// Units: traces and blocks are counts; a block covers a half-open range of
// trace positions [begin, end) in whatever numbering the job uses (file
// positions, indices into a selection or a section). Blocks are numbered from
// 0 in the order they are given.
//
// Threads: the calling thread works too, with threads - 1 helpers; if the
// system gives fewer helpers, the threads started share the blocks. Each thread
// makes its own TraceBlockWorker and alone calls it. Blocks start in block
// order, each on whichever thread is free next, but only while fewer than
// TraceBlockSlots(threads) blocks are started and not yet combined.
//
// Combining and progress: after a block's work, the runner calls combine for
// every block now finished in an unbroken run from the oldest not yet combined,
// in block order, one call at a time under the runner's lock, on whichever
// thread finished the block; then VolumeProgress::tracesDone with the traces of
// the blocks combined so far out of all blocks' traces. So the counts only
// grow, and the last call reports the total exactly once, after the last
// block's combine. The sum a combine step forms is the same bits whatever the
// threads.
//
// Cancel and failure: the cancel flag is looked at before each block starts
// and once more when every thread has ended; a set flag seen at either ends the
// run with VolumeWorkCancelled, whatever else happened (whoever set it is told
// the work was cancelled). Otherwise an exception from a worker's making, Run or
// Finish, from combine or from tracesDone fails the run: no block starts after
// the failing one, blocks already started finish (and those before it are
// combined), and the failure of the lowest block is rethrown on the calling
// thread after every thread has ended, whatever the threads. A failure to make
// a worker ranks before every block, one of Finish after every block.

#include "engine/segy/volume_progress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nivra {

// Trace positions [begin, end).
struct TraceRange {
    std::int64_t begin = 0;
    std::int64_t end = 0;

    std::int64_t Size() const { return end - begin; }
    bool operator==(const TraceRange&) const = default;
};

// The blocks of one run, in order.
class TraceBlocks {
public:
    // Blocks of blockTraces traces from traces.begin, the last one shorter when
    // blockTraces does not divide the range; none for an empty range.
    // blockTraces >= 1.
    TraceBlocks(TraceRange traces, std::int64_t blockTraces);
    // The given ranges, each non-empty, in this order.
    explicit TraceBlocks(std::vector<TraceRange> ranges);

    std::int64_t Count() const { return count_; }
    // The traces of block 0 <= block < Count().
    TraceRange operator[](std::int64_t block) const;
    // The traces of all blocks together.
    std::int64_t Traces() const { return traces_; }

private:
    TraceRange even_;
    std::int64_t blockTraces_ = 0;
    std::vector<TraceRange> listed_;
    std::int64_t count_ = 0;
    std::int64_t traces_ = 0;
};

// Threads a run of `blocks` blocks uses: `requested` when positive, else the
// hardware's threads; never more than the blocks, at least 1.
int TraceBlockThreads(int requested, std::int64_t blocks);

// Blocks a run on `threads` threads may have started but not yet combined: a
// block starts only when every block this many before it has been combined. So
// a job that keeps a block's result until its combine needs this many slots;
// the runner gives block b the slot b % TraceBlockSlots(threads).
std::int64_t TraceBlockSlots(int threads);

// One thread's part of a run, made on that thread and called by it alone.
class TraceBlockWorker {
public:
    virtual ~TraceBlockWorker() = default;
    // The work of block `block`, which covers `traces`; a result to combine
    // goes in the job's slot `slot` (see TraceBlockSlots), which no other block
    // uses until this one has been combined.
    virtual void Run(std::int64_t block, TraceRange traces, std::int64_t slot) = 0;
    // After this thread's last block, whatever the run's outcome: closes what
    // must be closed with its errors checked.
    virtual void Finish() {}
};

struct TraceBlockJob {
    // Called once on each thread before it takes a block.
    std::function<std::unique_ptr<TraceBlockWorker>()> startThread;
    // Called with each block and its slot after its Run, in block order, one
    // call at a time; may be empty.
    std::function<void(std::int64_t block, std::int64_t slot)> combine;
};

// Runs every block of `blocks` on TraceBlockThreads(threads, blocks.Count())
// threads. progress may be null. Throws VolumeWorkCancelled or the failure as
// described above; returns when every block has been combined.
void RunTraceBlocks(const TraceBlocks& blocks, int threads, VolumeProgress* progress,
                    const TraceBlockJob& job);

} // namespace nivra

// The threads of a block run, the blocks they take, and the combine, progress,
// cancel and failure that the header describes.

#include "engine/segy/trace_block_runner.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace nivra {

namespace {

// How many blocks past the oldest one not yet combined the threads may start,
// per thread. Finished blocks wait for the older ones so that they are combined
// in block order; this bounds how many wait.
constexpr std::int64_t kBlocksAheadPerThread = 4;

// The state of one RunTraceBlocks call, shared by its threads; everything
// after lock_ is guarded by it.
class BlockRunState {
public:
    BlockRunState(const TraceBlocks& blocks, int threads, VolumeProgress* progress,
                  const TraceBlockJob& job)
        : blocks_(blocks), progress_(progress), job_(job), slots_(TraceBlockSlots(threads)),
          finishedIn_(static_cast<std::size_t>(slots_), -1), stopAt_(blocks.Count()) {}

    // One thread's loop: its worker, then blocks in turn until none is left,
    // the run failed or it was cancelled, then the worker's Finish.
    void Work() {
        std::unique_ptr<TraceBlockWorker> worker;
        try {
            worker = job_.startThread();
        } catch (...) {
            Fail(kBeforeBlocks, std::current_exception());
            return;
        }
        std::int64_t block = 0;
        while (Take(block)) {
            try {
                worker->Run(block, blocks_[block], block % slots_);
            } catch (...) {
                Fail(block, std::current_exception());
                break;
            }
            Hand(block);
        }
        try {
            worker->Finish();
        } catch (...) {
            Fail(blocks_.Count(), std::current_exception());
        }
    }

    // After every thread has ended: the cancel, else the lowest failure.
    void Finish() const {
        if (cancelled_ || CancelRequested(progress_)) {
            throw VolumeWorkCancelled();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    static constexpr std::int64_t kBeforeBlocks = -1;

    // The next block to start, once its slot is free; false when no block is
    // to start any more.
    bool Take(std::int64_t& block) {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold,
                   [&] { return cancelled_ || next_ >= stopAt_ || next_ < combined_ + slots_; });
        if (cancelled_ || next_ >= stopAt_) {
            return false;
        }
        if (CancelRequested(progress_)) {
            cancelled_ = true;
            wake_.notify_all();
            return false;
        }
        block = next_++;
        return true;
    }

    // Records the failure of `block`; the lowest block's is the one rethrown.
    void Fail(std::int64_t block, std::exception_ptr error) {
        const std::lock_guard<std::mutex> hold(lock_);
        FailHeld(block, std::move(error));
    }

    void FailHeld(std::int64_t block, std::exception_ptr error) {
        if (!failure_ || block < failedBlock_) {
            failure_ = std::move(error);
            failedBlock_ = block;
        }
        stopAt_ = std::min(stopAt_, std::max<std::int64_t>(block, 0));
        wake_.notify_all();
    }

    // Marks `block` finished and combines every block now in order.
    void Hand(std::int64_t block) {
        const std::lock_guard<std::mutex> hold(lock_);
        finishedIn_[static_cast<std::size_t>(block % slots_)] = block;
        while (combined_ < stopAt_ &&
               finishedIn_[static_cast<std::size_t>(combined_ % slots_)] == combined_) {
            const std::int64_t current = combined_;
            try {
                if (job_.combine) {
                    job_.combine(current, current % slots_);
                }
                done_ += blocks_[current].Size();
                ++combined_;
                if (progress_ != nullptr && progress_->tracesDone) {
                    progress_->tracesDone(done_, blocks_.Traces());
                }
            } catch (...) {
                FailHeld(current, std::current_exception());
                break;
            }
        }
        wake_.notify_all();
    }

    const TraceBlocks& blocks_;
    VolumeProgress* const progress_;
    const TraceBlockJob& job_;
    const std::int64_t slots_;

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::int64_t> finishedIn_; // per slot: the finished block in it, or -1
    std::int64_t next_ = 0;                // next block to start
    std::int64_t combined_ = 0;            // next block to combine
    std::int64_t stopAt_;                  // no block at or past this starts
    std::int64_t done_ = 0;                // traces of the blocks combined
    bool cancelled_ = false;
    std::exception_ptr failure_;
    std::int64_t failedBlock_ = 0;
};

} // namespace

TraceBlocks::TraceBlocks(TraceRange traces, std::int64_t blockTraces)
    : even_(traces), blockTraces_(blockTraces) {
    if (blockTraces < 1 || traces.end < traces.begin) {
        throw std::invalid_argument("TraceBlocks: an empty block or a reversed range");
    }
    count_ = (traces.Size() + blockTraces - 1) / blockTraces;
    traces_ = traces.Size();
}

TraceBlocks::TraceBlocks(std::vector<TraceRange> ranges) : listed_(std::move(ranges)) {
    for (const TraceRange& range : listed_) {
        if (range.end <= range.begin) {
            throw std::invalid_argument("TraceBlocks: an empty block");
        }
        traces_ += range.Size();
    }
    count_ = static_cast<std::int64_t>(listed_.size());
}

TraceRange TraceBlocks::operator[](std::int64_t block) const {
    if (blockTraces_ == 0) {
        return listed_[static_cast<std::size_t>(block)];
    }
    const std::int64_t begin = even_.begin + block * blockTraces_;
    return {begin, std::min(even_.end, begin + blockTraces_)};
}

int TraceBlockThreads(int requested, std::int64_t blocks) {
    std::int64_t threads = requested;
    if (threads <= 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    return static_cast<int>(std::max<std::int64_t>(1, std::min(threads, blocks)));
}

std::int64_t TraceBlockSlots(int threads) {
    return kBlocksAheadPerThread * std::max(1, threads);
}

void RunTraceBlocks(const TraceBlocks& blocks, int threads, VolumeProgress* progress,
                    const TraceBlockJob& job) {
    if (!job.startThread) {
        throw std::invalid_argument("RunTraceBlocks: the job makes no worker");
    }
    const int count = TraceBlockThreads(threads, blocks.Count());
    BlockRunState run(blocks, count, progress, job);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(count - 1));
    try {
        for (int t = 1; t < count; ++t) {
            helpers.emplace_back([&run] { run.Work(); });
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones started share the blocks.
    }
    run.Work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    run.Finish();
}

} // namespace nivra

// The block sums of a volume's average spectrum, their threads, and the mean
// and levels made from them.

#include "engine/segy/volume_spectrum.h"

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/segy/volume_spectrum_trace.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace nivra {

namespace {

// Samples converted to double in one read; a block of traces longer than this
// is read in several pieces, so a thread's read buffers stay near 4 MiB of
// doubles and 4 MiB of file bytes whatever the trace length.
constexpr std::int64_t kSamplesPerRead = std::int64_t{1} << 19;
// How many blocks past the oldest unfinished one the threads may work on, per
// thread. Finished blocks wait for the older ones so that they are handed on in
// block order; this bounds how many wait.
constexpr std::int64_t kBlocksAheadPerThread = 4;
// Level of a zero amplitude, dB.
constexpr double kZeroAmplitudeDb = -300.0;

int ThreadCount(int requested, std::int64_t blocks) {
    std::int64_t threads = requested;
    if (threads <= 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    return static_cast<int>(std::max<std::int64_t>(1, std::min(threads, blocks)));
}

std::int64_t BlockBegin(std::int64_t block) {
    return block * kSpectrumBlockTraces;
}

std::int64_t BlockEnd(const VolumeSelection& selection, std::int64_t block) {
    return std::min<std::int64_t>(static_cast<std::int64_t>(selection.traces.size()),
                                  (block + 1) * kSpectrumBlockTraces);
}

// One thread's reader, buffers and transform.
class BlockWorker {
public:
    explicit BlockWorker(const VolumeSelection& selection)
        : selection_(selection),
          reader_(selection.layout.path, selection.layout.littleEndian ? SegyByteOrder::LittleEndian
                                                                       : SegyByteOrder::BigEndian),
          spectrum_(selection.windowLength, selection.nfft),
          tracesPerRead_(
              std::max<std::int64_t>(1, kSamplesPerRead / selection.layout.samplesPerTrace)) {
        const SegyLayout& now = reader_.Layout();
        const SegyLayout& then = selection.layout;
        if (now.traceCount != then.traceCount || now.traceBytes != then.traceBytes ||
            now.format != then.format || now.firstTraceOffset != then.firstTraceOffset ||
            now.sampleIntervalUs != then.sampleIntervalUs) {
            throw SegyVolumeError(then.path, "the file changed after its traces were selected");
        }
    }

    // Sums |X_k| over the live traces of `block` into row; returns the count of
    // live traces.
    std::int64_t Sum(std::int64_t block, std::vector<double>& row) {
        row.assign(static_cast<std::size_t>(spectrum_.Bins()), 0.0);
        const std::vector<std::int64_t>& traces = selection_.traces;
        const int perTrace = selection_.layout.samplesPerTrace;
        std::int64_t live = 0;
        std::int64_t at = BlockBegin(block);
        const std::int64_t end = BlockEnd(selection_, block);
        while (at < end) {
            // The longest run of consecutive file traces, up to one read's worth.
            std::int64_t runEnd = at + 1;
            while (runEnd < end && runEnd - at < tracesPerRead_ &&
                   traces[runEnd] == traces[runEnd - 1] + 1) {
                ++runEnd;
            }
            const std::int64_t first = traces[at];
            const std::int64_t count = runEnd - at;
            samples_.resize(static_cast<std::size_t>(count * perTrace));
            headers_.resize(static_cast<std::size_t>(count));
            reader_.ReadTraces(first, first + count, samples_, headers_);
            for (std::int64_t t = 0; t < count; ++t) {
                CheckTraceTiming(selection_, first + t, headers_[static_cast<std::size_t>(t)]);
                const double* window = samples_.data() + t * perTrace + selection_.windowFirst;
                switch (spectrum_.AddTo(window, row.data())) {
                case WindowSpectrum::Outcome::Added:
                    ++live;
                    break;
                case WindowSpectrum::Outcome::Dead:
                    break;
                case WindowSpectrum::Outcome::NotFinite:
                    throw NotFinite(first + t, window);
                }
            }
            at = runEnd;
        }
        return live;
    }

private:
    UserError NotFinite(std::int64_t index, const double* window) const {
        const SegyLayout& layout = selection_.layout;
        int sample = 0;
        while (sample < selection_.windowLength && std::isfinite(window[sample])) {
            ++sample;
        }
        const std::string label =
            TraceLabel(index, reader_.TraceHeader(index), selection_.inlineByte,
                       selection_.crosslineByte, layout.littleEndian);
        const double time =
            selection_.firstDelayS + (selection_.windowFirst + sample) * layout.sampleInterval;
        return SegyVolumeError(layout.path,
                               label +
                                   " has a sample that is not a finite number (NaN or "
                                   "infinite) at " +
                                   FormatGeneral(time, 6, NumberLocale::Point()) + " s (sample " +
                                   std::to_string(selection_.windowFirst + sample) + ")");
    }

    const VolumeSelection& selection_;
    SegyReader reader_;
    WindowSpectrum spectrum_;
    std::int64_t tracesPerRead_;
    std::vector<double> samples_;
    std::vector<SegyTraceHeader> headers_;
};

// Runs blocks [first, end) on `threads` threads, each owning whole blocks, and
// hands each block's row to `deliver` in block order, one call at a time.
// Stops at the first failing block (the lowest one, whatever the threads) and
// at a set cancel flag.
class BlockRunner {
public:
    using Deliver =
        std::function<void(std::int64_t block, std::vector<double>& row, std::int64_t live)>;

    BlockRunner(const VolumeSelection& selection, std::int64_t first, std::int64_t end, int threads,
                VolumeProgress* progress, Deliver deliver)
        : selection_(selection), threads_(threads), progress_(progress),
          deliver_(std::move(deliver)), first_(first), next_(first), delivered_(first),
          stopAt_(end) {
        total_ = first < end ? BlockEnd(selection, end - 1) - BlockBegin(first) : 0;
    }

    void Run() {
        if (threads_ <= 1) {
            Work();
        } else {
            std::vector<std::thread> pool;
            pool.reserve(static_cast<std::size_t>(threads_));
            for (int t = 0; t < threads_; ++t) {
                pool.emplace_back([this] { Work(); });
            }
            for (std::thread& thread : pool) {
                thread.join();
            }
        }
        // A cancel that came while the last blocks were finishing still counts:
        // whoever set it is told the work was cancelled.
        if (cancelled_ || CancelRequested()) {
            throw VolumeWorkCancelled();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    struct Finished {
        std::vector<double> row;
        std::int64_t live = 0;
    };

    bool CancelRequested() const {
        return progress_ != nullptr && progress_->cancel != nullptr && progress_->cancel->load();
    }

    // Records a failure of `block` (first - 1 for a failure before any block);
    // the lowest block's failure is the one reported.
    void Fail(std::int64_t block, std::exception_ptr error) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!failure_ || block < failedBlock_) {
            failure_ = error;
            failedBlock_ = block;
        }
        stopAt_ = std::min(stopAt_, block);
        wake_.notify_all();
    }

    void Work() {
        std::unique_ptr<BlockWorker> worker;
        try {
            worker = std::make_unique<BlockWorker>(selection_);
        } catch (...) {
            Fail(first_ - 1, std::current_exception());
            return;
        }
        const std::int64_t ahead = kBlocksAheadPerThread * threads_;
        std::vector<double> row;
        for (;;) {
            std::int64_t block = 0;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [&] {
                    return cancelled_ || next_ >= stopAt_ || next_ < delivered_ + ahead;
                });
                if (cancelled_ || next_ >= stopAt_) {
                    return;
                }
                if (CancelRequested()) {
                    cancelled_ = true;
                    wake_.notify_all();
                    return;
                }
                block = next_++;
            }
            std::int64_t live = 0;
            try {
                live = worker->Sum(block, row);
            } catch (...) {
                Fail(block, std::current_exception());
                continue;
            }
            Hand(block, std::move(row), live);
            row.clear();
        }
    }

    // Keeps a finished block and hands on every block now in order.
    void Hand(std::int64_t block, std::vector<double>&& row, std::int64_t live) {
        const std::lock_guard<std::mutex> hold(lock_);
        waiting_[block] = Finished{std::move(row), live};
        while (!waiting_.empty() && waiting_.begin()->first == delivered_ && delivered_ < stopAt_) {
            Finished& finished = waiting_.begin()->second;
            try {
                deliver_(delivered_, finished.row, finished.live);
            } catch (...) {
                if (!failure_ || delivered_ < failedBlock_) {
                    failure_ = std::current_exception();
                    failedBlock_ = delivered_;
                }
                stopAt_ = std::min(stopAt_, delivered_);
                break;
            }
            done_ += BlockEnd(selection_, delivered_) - BlockBegin(delivered_);
            waiting_.erase(waiting_.begin());
            ++delivered_;
            if (progress_ != nullptr && progress_->tracesDone) {
                progress_->tracesDone(done_, total_);
            }
        }
        wake_.notify_all();
    }

    const VolumeSelection& selection_;
    int threads_;
    VolumeProgress* progress_;
    Deliver deliver_;
    std::int64_t first_;

    std::mutex lock_;
    std::condition_variable wake_;
    std::int64_t next_;      // next block to start
    std::int64_t delivered_; // next block to hand on
    std::int64_t stopAt_;    // no block at or past this starts
    std::int64_t done_ = 0;  // traces of the blocks handed on
    std::int64_t total_ = 0;
    bool cancelled_ = false;
    std::exception_ptr failure_;
    std::int64_t failedBlock_ = 0;
    std::map<std::int64_t, Finished> waiting_;
};

// Adds block rows in block order, the one place where the sum is formed, so the
// one-process run and the sums gathered from several processes give the same
// bits.
class SpectrumFold {
public:
    explicit SpectrumFold(int nfft) : total_(static_cast<std::size_t>(nfft / 2 + 1), 0.0) {}

    void Add(const std::vector<double>& row, std::int64_t live) {
        if (row.size() != total_.size()) {
            throw std::invalid_argument("FinishVolumeSpectrum: a block row has the wrong length");
        }
        for (std::size_t k = 0; k < total_.size(); ++k) {
            total_[k] += row[k];
        }
        live_ += live;
    }

    VolumeSpectrum Finish(const VolumeSelection& selection) const {
        const SegyLayout& layout = selection.layout;
        if (live_ == 0) {
            throw SegyVolumeError(
                layout.path, "none of the " + std::to_string(selection.traces.size()) +
                                 " selected traces is live: the window of every one is constant "
                                 "(dead or zero traces)");
        }
        VolumeSpectrum spectrum;
        spectrum.liveTraces = live_;
        spectrum.tracesRead = static_cast<std::int64_t>(selection.traces.size());
        spectrum.sampleInterval = layout.sampleInterval;
        spectrum.nfft = selection.nfft;
        const std::size_t bins = total_.size();
        std::vector<double> mean(bins);
        double largest = 0.0;
        for (std::size_t k = 0; k < bins; ++k) {
            mean[k] = total_[k] / static_cast<double>(live_);
            largest = std::max(largest, mean[k]);
        }
        if (!(largest > 0.0) || !std::isfinite(largest)) {
            throw SegyVolumeError(layout.path,
                                  "the mean amplitude spectrum has no finite positive value");
        }
        spectrum.frequencyHz.resize(bins);
        spectrum.levelDb.resize(bins);
        const double span = static_cast<double>(selection.nfft) * layout.sampleInterval;
        for (std::size_t k = 0; k < bins; ++k) {
            spectrum.frequencyHz[k] = static_cast<double>(k) / span;
            spectrum.levelDb[k] =
                mean[k] == 0.0 ? kZeroAmplitudeDb : 20.0 * std::log10(mean[k] / largest);
        }
        return spectrum;
    }

private:
    std::vector<double> total_;
    std::int64_t live_ = 0;
};

} // namespace

std::int64_t SpectrumBlockCount(const VolumeSelection& selection) {
    const auto traces = static_cast<std::int64_t>(selection.traces.size());
    return (traces + kSpectrumBlockTraces - 1) / kSpectrumBlockTraces;
}

SpectrumBlockSums SumSpectrumBlocks(const VolumeSelection& selection, std::int64_t firstBlock,
                                    std::int64_t endBlock, int threads, VolumeProgress* progress) {
    if (firstBlock < 0 || endBlock < firstBlock || endBlock > SpectrumBlockCount(selection)) {
        throw std::invalid_argument("SumSpectrumBlocks: blocks outside the selection");
    }
    SpectrumBlockSums sums;
    sums.firstBlock = firstBlock;
    sums.sums.reserve(static_cast<std::size_t>(endBlock - firstBlock));
    sums.liveTraces.reserve(static_cast<std::size_t>(endBlock - firstBlock));
    BlockRunner runner(selection, firstBlock, endBlock, ThreadCount(threads, endBlock - firstBlock),
                       progress,
                       [&sums](std::int64_t, std::vector<double>& row, std::int64_t live) {
                           sums.sums.push_back(std::move(row));
                           sums.liveTraces.push_back(live);
                       });
    runner.Run();
    return sums;
}

VolumeSpectrum FinishVolumeSpectrum(const VolumeSelection& selection,
                                    const std::vector<SpectrumBlockSums>& blocksInOrder) {
    SpectrumFold fold(selection.nfft);
    std::int64_t expected = 0;
    for (const SpectrumBlockSums& part : blocksInOrder) {
        if (part.firstBlock != expected || part.sums.size() != part.liveTraces.size()) {
            throw std::invalid_argument("FinishVolumeSpectrum: block sums out of order");
        }
        for (std::size_t b = 0; b < part.sums.size(); ++b) {
            fold.Add(part.sums[b], part.liveTraces[b]);
        }
        expected += static_cast<std::int64_t>(part.sums.size());
    }
    if (expected != SpectrumBlockCount(selection)) {
        throw std::invalid_argument("FinishVolumeSpectrum: block sums do not cover the selection");
    }
    return fold.Finish(selection);
}

// Memory: each thread holds one SegyReader, at most kSamplesPerRead samples as
// doubles (4 MiB) with their file bytes (at most 2 MiB of samples and 240 bytes
// of header per trace; more only when a single trace is longer), one transform
// of NFFT and one row of NFFT/2 + 1 doubles; finished blocks wait for older ones
// in at most kBlocksAheadPerThread * threads rows; the selection holds 8 bytes
// per selected trace. So a 10 GB volume of 2 million traces of 1,250 samples on
// 8 threads needs about 16 MB for the trace list and under 100 MB for the rest.
VolumeSpectrum ComputeVolumeSpectrum(const std::string& path, const VolumeSpectrumOptions& options,
                                     VolumeProgress* progress) {
    const VolumeSelection selection = SelectVolumeTraces(path, options, progress);
    const std::int64_t blocks = SpectrumBlockCount(selection);
    SpectrumFold fold(selection.nfft);
    BlockRunner runner(selection, 0, blocks, ThreadCount(options.threads, blocks), progress,
                       [&fold](std::int64_t, std::vector<double>& row, std::int64_t live) {
                           fold.Add(row, live);
                       });
    runner.Run();
    return fold.Finish(selection);
}

} // namespace nivra

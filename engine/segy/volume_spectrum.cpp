// The block sums of a volume's average spectrum, their threads, and the mean
// and levels made from them.

#include "engine/segy/volume_spectrum.h"

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/trace_block_runner.h"
#include "engine/segy/volume_repeated_positions.h"
#include "engine/segy/volume_spectrum_trace.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace nivra {

namespace {

// Samples converted to double in one read; a block of traces longer than this
// is read in several pieces, so a thread's read buffers stay near 4 MiB of
// doubles and 4 MiB of file bytes whatever the trace length.
constexpr std::int64_t kSamplesPerRead = std::int64_t{1} << 19;
// Level of a zero amplitude, dB.
constexpr double kZeroAmplitudeDb = -300.0;

// The selection indices of blocks [firstBlock, endBlock).
TraceRange SpectrumBlockRange(const VolumeSelection& selection, std::int64_t firstBlock,
                              std::int64_t endBlock) {
    const auto traces = static_cast<std::int64_t>(selection.traces.size());
    return {std::min(traces, firstBlock * kSpectrumBlockTraces),
            std::min(traces, endBlock * kSpectrumBlockTraces)};
}

// One block's sums, kept in its slot until they are added.
struct SpectrumBlockRow {
    std::vector<double> row;
    std::int64_t live = 0;
    std::vector<std::uint64_t> positions; // of the block's selected traces, in order
};

// One thread's reader, buffers and transform; a block's sums go in its slot.
class SpectrumBlockWorker : public TraceBlockWorker {
public:
    SpectrumBlockWorker(const VolumeSelection& selection, std::vector<SpectrumBlockRow>& slots)
        : selection_(selection), slots_(slots), reader_(selection.layout),
          spectrum_(selection.windowLength, selection.nfft),
          tracesPerRead_(
              std::max<std::int64_t>(1, kSamplesPerRead / selection.layout.samplesPerTrace)) {
        // The reader takes the layout the selection checked (the headers are
        // checked once per run); it refuses a file whose size has changed.
    }

    void Run(std::int64_t, TraceRange traces, std::int64_t slot) override {
        SpectrumBlockRow& sums = slots_[static_cast<std::size_t>(slot)];
        sums.live = Sum(traces, sums.row, sums.positions);
    }

private:
    // Sums |X_k| over the live traces of `block` (selection indices) into row
    // and keeps each trace's position; returns the count of live traces.
    std::int64_t Sum(TraceRange block, std::vector<double>& row,
                     std::vector<std::uint64_t>& positions) {
        row.assign(static_cast<std::size_t>(spectrum_.Bins()), 0.0);
        positions.clear();
        const bool little = selection_.layout.littleEndian;
        const std::vector<std::int64_t>& traces = selection_.traces;
        const int perTrace = selection_.layout.samplesPerTrace;
        std::int64_t live = 0;
        std::int64_t at = block.begin;
        const std::int64_t end = block.end;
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
                const SegyTraceHeader& header = headers_[static_cast<std::size_t>(t)];
                CheckTraceTiming(selection_, first + t, header);
                positions.push_back(PackTracePosition(
                    TraceHeaderField(header, selection_.inlineByte, 4, little),
                    TraceHeaderField(header, selection_.crosslineByte, 4, little)));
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
    std::vector<SpectrumBlockRow>& slots_;
    SegyReader reader_;
    WindowSpectrum spectrum_;
    std::int64_t tracesPerRead_;
    std::vector<double> samples_;
    std::vector<SegyTraceHeader> headers_;
};

// Sums the blocks [firstBlock, endBlock) on `threads` threads and hands each
// block's row to `add` in block order, one call at a time.
void SumBlocksInOrder(const VolumeSelection& selection, std::int64_t firstBlock,
                      std::int64_t endBlock, int threads, VolumeProgress* progress,
                      const std::function<void(SpectrumBlockRow& block)>& add) {
    const TraceBlocks blocks(SpectrumBlockRange(selection, firstBlock, endBlock),
                             kSpectrumBlockTraces);
    std::vector<SpectrumBlockRow> slots(
        static_cast<std::size_t>(TraceBlockSlots(TraceBlockThreads(threads, blocks.Count()))));
    TraceBlockJob job;
    job.startThread = [&] { return std::make_unique<SpectrumBlockWorker>(selection, slots); };
    job.combine = [&](std::int64_t, std::int64_t slot) {
        add(slots[static_cast<std::size_t>(slot)]);
    };
    RunTraceBlocks(blocks, threads, progress, job);
}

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

    // The positions of the next selected traces, in selection order.
    void AddPositions(const std::vector<std::uint64_t>& positions) {
        positions_.insert(positions_.end(), positions.begin(), positions.end());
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
        spectrum.warnings = RepeatedPositionWarnings(selection, positions_);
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
    std::vector<std::uint64_t> positions_;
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
    SumBlocksInOrder(selection, firstBlock, endBlock, threads, progress,
                     [&sums](SpectrumBlockRow& block) {
                         sums.sums.push_back(std::move(block.row));
                         sums.liveTraces.push_back(block.live);
                         sums.positions.insert(sums.positions.end(), block.positions.begin(),
                                               block.positions.end());
                     });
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
        fold.AddPositions(part.positions);
        expected += static_cast<std::int64_t>(part.sums.size());
    }
    if (expected != SpectrumBlockCount(selection)) {
        throw std::invalid_argument("FinishVolumeSpectrum: block sums do not cover the selection");
    }
    return fold.Finish(selection);
}

// Memory: each thread holds one SegyReader, at most kSamplesPerRead samples as
// doubles (4 MiB) with their file bytes (at most 2 MiB of samples and 240 bytes
// of header per trace; more only when a single trace is longer) and one
// transform of NFFT; the blocks' rows of NFFT/2 + 1 doubles, summed or waiting
// for older ones, fill at most TraceBlockSlots(threads) slots; the selection
// holds 8 bytes per selected trace and the positions another 8 (16 while they
// are sorted at the end). So a 10 GB volume of 2 million traces of 1,250
// samples on 8 threads needs about 16 MB for the trace list, 32 MB for the
// positions and under 100 MB for the rest.
VolumeSpectrum ComputeVolumeSpectrum(const std::string& path, const VolumeSpectrumOptions& options,
                                     VolumeProgress* progress) {
    const VolumeSelection selection = SelectVolumeTraces(path, options, progress);
    SpectrumFold fold(selection.nfft);
    SumBlocksInOrder(selection, 0, SpectrumBlockCount(selection), options.threads, progress,
                     [&fold](SpectrumBlockRow& block) {
                         fold.Add(block.row, block.live);
                         fold.AddPositions(block.positions);
                     });
    return fold.Finish(selection);
}

} // namespace nivra

/*
 * Carries the selection from rank 0 to the other ranks, and their block sums back to it. No sizes
 * are sent with the sums: sender and receiver each work them out from the block share, the bin
 * count and the number of selected traces, and match messages by order alone. For each piece these
 * are live counts, then rows, then positions, so a change to one side of GatherBlockSums needs the
 * same change on the other.
 */
#include "cli/spectrum_ranks.h"

#include <algorithm>
#include <utility>

namespace nivra::cli {

namespace {

// Blocks per message of the gather: 64 rows of 2,049 bins are 1 MiB.
constexpr std::int64_t kBlocksPerPiece = 64;

// The scalar part of a selection; the layout is each rank's own.
struct SelectionScalars {
    double firstDelayS = 0.0;
    int windowFirst = 0;
    int windowLength = 0;
    int nfft = 0;
    int inlineByte = 0;
    int crosslineByte = 0;
    bool littleEndian = false;
};

} // namespace

void ShareSelection(const ParallelRun& run, const std::string& path, VolumeSelection& selection) {
    // The braces fill the struct by position, so their order must follow the order of its fields;
    // two swapped int fields would still compile.
    SelectionScalars scalars{selection.firstDelayS,        selection.windowFirst,
                             selection.windowLength,       selection.nfft,
                             selection.inlineByte,         selection.crosslineByte,
                             selection.layout.littleEndian};
    // Both broadcasts come before the volume is opened, the step that may throw, so a rank that
    // fails there has already taken its part in the exchange.
    run.Broadcast(scalars);
    run.Broadcast(selection.traces);
    if (run.IsFirst()) {
        return;
    }
    selection.firstDelayS = scalars.firstDelayS;
    selection.windowFirst = scalars.windowFirst;
    selection.windowLength = scalars.windowLength;
    selection.nfft = scalars.nfft;
    selection.inlineByte = scalars.inlineByte;
    selection.crosslineByte = scalars.crosslineByte;
    // Rank 0's byte order, detected or given, so every rank reads alike.
    selection.layout = SegyReader(path, scalars.littleEndian ? SegyByteOrder::LittleEndian
                                                             : SegyByteOrder::BigEndian)
                           .Layout();
}

std::vector<SpectrumBlockSums> GatherBlockSums(const ParallelRun& run, SpectrumBlockSums mine,
                                               std::int64_t blockCount, std::size_t bins,
                                               std::int64_t selectedTraces) {
    std::vector<SpectrumBlockSums> inOrder;
    std::vector<double> rows;
    std::vector<std::int64_t> live;
    std::vector<std::uint64_t> positions;
    // The selected traces of blocks [first, end): one position each.
    const auto tracesOf = [selectedTraces](std::int64_t first, std::int64_t end) {
        // The clamp to selectedTraces handles a short last block. With 10 traces in blocks of 4,
        // for instance, blocks [2, 3) give min(10, 12) - min(10, 8) = 2 positions.
        return std::min(selectedTraces, end * kSpectrumBlockTraces) -
               std::min(selectedTraces, first * kSpectrumBlockTraces);
    };
    if (!run.IsFirst()) {
        const std::int64_t firstTrace = mine.firstBlock * kSpectrumBlockTraces;
        const auto count = static_cast<std::int64_t>(mine.sums.size());
        for (std::int64_t at = 0; at < count; at += kBlocksPerPiece) {
            // The last piece may be shorter: a share of 150 blocks travels as 64, 64 and 22.
            const std::int64_t n = std::min(kBlocksPerPiece, count - at);
            rows.clear();
            for (std::int64_t b = at; b < at + n; ++b) {
                rows.insert(rows.end(), mine.sums[b].begin(), mine.sums[b].end());
            }
            live.assign(mine.liveTraces.begin() + at, mine.liveTraces.begin() + at + n);
            run.SendBytes(live.data(), live.size() * sizeof(std::int64_t), 0);
            run.SendBytes(rows.data(), rows.size() * sizeof(double), 0);
            // positions starts at this rank's first selected trace, not at the volume's, so the
            // offset is taken relative to firstTrace.
            const std::int64_t from = (mine.firstBlock + at) * kSpectrumBlockTraces - firstTrace;
            const std::int64_t traces = tracesOf(mine.firstBlock + at, mine.firstBlock + at + n);
            run.SendBytes(mine.positions.data() + from,
                          static_cast<std::size_t>(traces) * sizeof(std::uint64_t), 0);
        }
        return inOrder;
    }
    // Rank 0's own blocks skip the messages and go in whole, ahead of the other ranks' pieces. An
    // empty share adds no entry.
    if (!mine.sums.empty()) {
        inOrder.push_back(std::move(mine));
    }
    for (int rank = 1; rank < run.Ranks(); ++rank) {
        // This must be the same share the sending rank summed, since the number of receives and
        // their sizes follow from it.
        const Share share = ShareOf(blockCount, rank, run.Ranks());
        for (std::int64_t at = share.begin; at < share.end; at += kBlocksPerPiece) {
            const std::int64_t n = std::min(kBlocksPerPiece, share.end - at);
            live.resize(static_cast<std::size_t>(n));
            rows.resize(static_cast<std::size_t>(n) * bins);
            run.ReceiveBytes(live.data(), live.size() * sizeof(std::int64_t), rank);
            run.ReceiveBytes(rows.data(), rows.size() * sizeof(double), rank);
            positions.resize(static_cast<std::size_t>(tracesOf(at, at + n)));
            run.ReceiveBytes(positions.data(), positions.size() * sizeof(std::uint64_t), rank);
            SpectrumBlockSums piece;
            piece.firstBlock = at;
            // live and positions are copied, not moved, because the next piece reuses the buffers.
            piece.liveTraces = live;
            piece.positions = positions;
            for (std::int64_t b = 0; b < n; ++b) {
                // Row b of the flat buffer starts at b * bins: with 2,049 bins, row 2 covers
                // values 4,098 to 6,146.
                const auto first = rows.begin() + static_cast<std::ptrdiff_t>(b * bins);
                piece.sums.emplace_back(first, first + static_cast<std::ptrdiff_t>(bins));
            }
            inOrder.push_back(std::move(piece));
        }
    }
    return inOrder;
}

} // namespace nivra::cli

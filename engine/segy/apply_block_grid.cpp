// The grid's arithmetic; the header gives the rule.

#include "engine/segy/apply_block_grid.h"

#include "engine/segy/segy_volume.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace nivra {

// The end is clamped to the trace count: 10 traces in blocks of 4 give block 2 the range [8, 10).
TraceRange ApplyBlockGrid::Traces(std::int64_t block) const {
    const std::int64_t begin = block * blockTraces;
    return {begin, std::min(traceCount, begin + blockTraces)};
}

ApplyBlockGrid ApplyBlockGridFor(std::int64_t traceCount, std::int64_t samplesPerTrace) {
    if (traceCount < 0 || samplesPerTrace < 1) {
        throw std::invalid_argument("ApplyBlockGridFor: no traces of samples");
    }
    // Division rounds down, so 1000 samples per trace give 262144 / 1000 = 262 traces a block. A
    // trace longer than 262144 samples gives 0, raised to 1 because Count() divides by this
    // number.
    return {traceCount, std::max<std::int64_t>(1, kApplyBlockSamples / samplesPerTrace)};
}

ApplyBlockGrid ApplyBlockGridFor(const SegyLayout& layout) {
    return ApplyBlockGridFor(layout.traceCount, layout.samplesPerTrace);
}

std::vector<std::int64_t> AllApplyBlocks(const ApplyBlockGrid& grid) {
    return ApplyBlocksOfShare(grid, 0, 1);
}

std::vector<std::int64_t> ApplyBlocksOfShare(const ApplyBlockGrid& grid, int share, int shares) {
    if (shares < 1 || share < 0 || share >= shares) {
        throw std::invalid_argument("ApplyBlocksOfShare: no such share");
    }
    // B * shares stays far inside 64 bits for any file's block count.
    const std::int64_t count = grid.Count();
    // Multiplying before dividing makes each share end where the next begins: 10 blocks in 3
    // shares split at 0, 3, 6 and 10. With more shares than blocks, some shares are empty.
    const std::int64_t begin = count * share / shares;
    const std::int64_t end = count * (share + 1) / shares;
    std::vector<std::int64_t> blocks(static_cast<std::size_t>(end - begin));
    std::iota(blocks.begin(), blocks.end(), begin);
    return blocks;
}

} // namespace nivra

#pragma once
// The one grid of trace blocks an operator application cuts a volume into.
//
// The grid depends on the volume alone (its trace count and samples per
// trace), never on threads, ranks or how a run is split: block b covers the
// trace positions [b * T, min((b + 1) * T, traceCount)), T the grid's traces
// per block, the last block shorter when T does not divide the trace count.
// So a block number names the same traces in every run over the same volume,
// whatever processes did or will do the work: a run cut short can be taken up
// by any other number of threads or ranks.
//
// T holds kApplyBlockSamples samples (256 Ki, 2 MiB as the doubles a thread
// convolves, about 1 MiB of output in single precision): the number of whole
// traces of that many samples, at least 1. Each thread holds one block at a
// time, and cancel and progress are seen between blocks, so a block is a small
// fraction of a second's work.
//
// Processes share whole blocks: share s of S (rank s of S ranks) is the
// contiguous blocks [s * B / S, (s + 1) * B / S) of the grid's B blocks, as
// the spectrum's ranks share its blocks.

#include "engine/segy/trace_block_runner.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nivra {

struct SegyLayout;

// Samples per trace times traces per block stays at or under this, unless one
// trace alone holds more.
inline constexpr std::int64_t kApplyBlockSamples = std::int64_t{1} << 18;

struct ApplyBlockGrid {
    std::int64_t traceCount = 0;
    std::int64_t blockTraces = 1; // T, >= 1

    // B: ceil(traceCount / blockTraces); 0 for a volume without traces.
    std::int64_t Count() const { return (traceCount + blockTraces - 1) / blockTraces; }
    // The traces of block 0 <= block < Count().
    TraceRange Traces(std::int64_t block) const;
};

// The grid of a volume of traceCount >= 0 traces of samplesPerTrace >= 1
// samples.
ApplyBlockGrid ApplyBlockGridFor(std::int64_t traceCount, std::int64_t samplesPerTrace);
// The grid of a checked volume.
ApplyBlockGrid ApplyBlockGridFor(const SegyLayout& layout);

// Every block of the grid, in order.
std::vector<std::int64_t> AllApplyBlocks(const ApplyBlockGrid& grid);
// The blocks of share `share` of `shares`: [share * B / shares,
// (share + 1) * B / shares), in order; 0 <= share < shares.
std::vector<std::int64_t> ApplyBlocksOfShare(const ApplyBlockGrid& grid, int share, int shares);

} // namespace nivra

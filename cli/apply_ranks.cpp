/*
 * Copies rank 0's operator windows, centres and checked layout to every rank; each step is a
 * broadcast, so all ranks must make the same calls in the same order.
 */
#include "cli/apply_ranks.h"

#include "cli/segy_layout_share.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra::cli {

namespace {

void ShareOperator(const ParallelRun& run, ConvolutionOperator& op) {
    run.Broadcast(op.samples);
    std::uint64_t zeroIndex = op.zeroIndex;
    run.Broadcast(zeroIndex);
    run.Broadcast(op.sampleInterval);
    ShareText(run, op.sampleIntervalText);
    op.zeroIndex = static_cast<std::size_t>(zeroIndex);
}

} // namespace

void ShareCheckedInput(const ParallelRun& run, VolumeOperator& op, SegyLayout& layout) {
    std::int64_t windows = static_cast<std::int64_t>(op.operators.size());
    run.Broadcast(windows);
    // Gives each receiving rank as many windows as rank 0, so the loop below makes the same number
    // of broadcasts everywhere.
    op.operators.resize(static_cast<std::size_t>(windows));
    for (ConvolutionOperator& window : op.operators) {
        ShareOperator(run, window);
    }
    run.Broadcast(op.centres);

    ShareCheckedLayout(run, layout);
}

} // namespace nivra::cli

#include "cli/apply_ranks.h"

#include "cli/segy_layout_share.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra::cli {

void ShareCheckedInput(const ParallelRun& run, ConvolutionOperator& op, SegyLayout& layout) {
    run.Broadcast(op.samples);
    std::uint64_t zeroIndex = op.zeroIndex;
    run.Broadcast(zeroIndex);
    run.Broadcast(op.sampleInterval);
    ShareText(run, op.sampleIntervalText);
    op.zeroIndex = static_cast<std::size_t>(zeroIndex);

    ShareCheckedLayout(run, layout);
}

} // namespace nivra::cli

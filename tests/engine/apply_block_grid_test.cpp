// The apply's one grid of trace blocks: traces per block from the trace length
// alone, blocks tiling the volume, and shares (ranks) of whole contiguous
// blocks of it.

#include "engine/segy/apply_block_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace nivra {
namespace {

struct ApplyBlockGridCase {
    std::int64_t traceCount;
    std::int64_t samplesPerTrace;
    std::int64_t blockTraces; // floor(262144 / samples), at least 1, worked out by hand
    std::int64_t blocks;      // ceil(traceCount / blockTraces)
};

std::ostream& operator<<(std::ostream& os, const ApplyBlockGridCase& c) {
    return os << c.traceCount << " traces of " << c.samplesPerTrace << " samples";
}

class ApplyBlockGridSizes : public ::testing::TestWithParam<ApplyBlockGridCase> {};

TEST_P(ApplyBlockGridSizes, BlocksOfTheTraceLengthTileTheVolume) {
    const ApplyBlockGridCase& c = GetParam();
    const ApplyBlockGrid grid = ApplyBlockGridFor(c.traceCount, c.samplesPerTrace);
    EXPECT_EQ(grid.blockTraces, c.blockTraces);
    ASSERT_EQ(grid.Count(), c.blocks);
    std::int64_t next = 0;
    for (std::int64_t b = 0; b < grid.Count(); ++b) {
        const TraceRange traces = grid.Traces(b);
        EXPECT_EQ(traces.begin, next) << "block " << b;
        if (b + 1 < grid.Count()) {
            EXPECT_EQ(traces.Size(), c.blockTraces) << "block " << b;
        } else {
            EXPECT_GE(traces.Size(), 1);
            EXPECT_LE(traces.Size(), c.blockTraces);
        }
        next = traces.end;
    }
    EXPECT_EQ(next, c.traceCount);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, ApplyBlockGridSizes,
    ::testing::Values(ApplyBlockGridCase{0, 100, 2621, 0},      // no traces, no blocks
                      ApplyBlockGridCase{400, 2000, 131, 4},    // 131 * 2000 = 262000
                      ApplyBlockGridCase{18, 65536, 4, 5},      // last block of 2
                      ApplyBlockGridCase{8, 65536, 4, 2},       // an exact fit
                      ApplyBlockGridCase{1, 1, 262144, 1},      // one short block
                      ApplyBlockGridCase{524289, 1, 262144, 3}, // last block of 1
                      ApplyBlockGridCase{10, 300000, 1, 10},    // a trace over the target
                      ApplyBlockGridCase{3, 262145, 1, 3}));    // just over it

TEST(ApplyBlockGridShares, SharesAreWholeContiguousBlocksOfTheSameGrid) {
    const ApplyBlockGrid grid = ApplyBlockGridFor(18, 65536); // 5 blocks
    using Blocks = std::vector<std::int64_t>;
    EXPECT_EQ(AllApplyBlocks(grid), (Blocks{0, 1, 2, 3, 4}));
    // [p * 5 / P, (p + 1) * 5 / P), worked out by hand.
    EXPECT_EQ(ApplyBlocksOfShare(grid, 0, 2), (Blocks{0, 1}));
    EXPECT_EQ(ApplyBlocksOfShare(grid, 1, 2), (Blocks{2, 3, 4}));
    EXPECT_EQ(ApplyBlocksOfShare(grid, 0, 3), (Blocks{0}));
    EXPECT_EQ(ApplyBlocksOfShare(grid, 1, 3), (Blocks{1, 2}));
    EXPECT_EQ(ApplyBlocksOfShare(grid, 2, 3), (Blocks{3, 4}));
    // More shares than blocks: some shares are empty, every block is taken once.
    for (const int shares : {1, 4, 5, 7}) {
        Blocks joined;
        for (int r = 0; r < shares; ++r) {
            const Blocks mine = ApplyBlocksOfShare(grid, r, shares);
            joined.insert(joined.end(), mine.begin(), mine.end());
        }
        EXPECT_EQ(joined, AllApplyBlocks(grid)) << shares << " shares";
    }
}

TEST(ApplyBlockGridShares, RefusesNoSuchShareOrTraceLength) {
    const ApplyBlockGrid grid = ApplyBlockGridFor(18, 65536);
    EXPECT_THROW(ApplyBlocksOfShare(grid, 2, 2), std::invalid_argument);
    EXPECT_THROW(ApplyBlocksOfShare(grid, -1, 2), std::invalid_argument);
    EXPECT_THROW(ApplyBlocksOfShare(grid, 0, 0), std::invalid_argument);
    EXPECT_THROW(ApplyBlockGridFor(10, 0), std::invalid_argument);
    EXPECT_THROW(ApplyBlockGridFor(-1, 10), std::invalid_argument);
}

} // namespace
} // namespace nivra

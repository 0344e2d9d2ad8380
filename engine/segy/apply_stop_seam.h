#pragma once
// The one seam for testing a run of the operator application cut short at a
// chosen point, as a crash or a kill would cut it: the tests of a run taken up
// again make the states such a run leaves with it. Passed explicitly to
// ApplyBlocks; the default, empty, has no effect.
//
// Block numbers are those of the volume's ApplyBlockGrid. A seam naming a
// block the run was not given never fires.
//
// When it fires, ApplyBlocks throws ApplyStopped and leaves the temporary
// output as the run left it (every other failure removes it): blocks given
// before the named one are written and reported by onBlockDone; blocks other
// threads had started are written to their end but not reported, and no other
// block starts.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace nivra {

struct ApplyStopSeam {
    // Stop right after this block's onBlockDone has returned.
    std::optional<std::int64_t> stopAfterBlock;
    // Stop once the first half of this block's bytes (rounded down) are
    // written, before the rest and before its onBlockDone: a torn block.
    std::optional<std::int64_t> stopInsideBlock;

    bool Empty() const { return !stopAfterBlock && !stopInsideBlock; }
};

// Thrown by ApplyBlocks when its stop seam fires. Not a UserError: nothing
// went wrong, a test asked for it.
class ApplyStopped : public std::runtime_error {
public:
    explicit ApplyStopped(std::int64_t block)
        : std::runtime_error("stopped at block " + std::to_string(block) + " by the test seam"),
          block_(block) {}
    std::int64_t Block() const { return block_; }

private:
    std::int64_t block_;
};

} // namespace nivra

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

// Bytes of a record a torn append (JournalFaults::tearAppendAt) writes.
inline constexpr std::int64_t kJournalTornRecordBytes = 10;

// The one seam of fault injection into a journal writer, for tests and for
// the apply's own test seam; empty in every real run. Appends and
// reservations are counted from 0 per writer; the creation's reservation is
// reservation 0.
struct JournalFaults {
    // Append N fails as a full disk would (ENOSPC) before writing anything.
    std::optional<std::int64_t> failAppendAt;
    // Append N writes only its first kJournalTornRecordBytes bytes and then
    // fails (EIO), as a crash in the middle of the write leaves the record.
    std::optional<std::int64_t> tearAppendAt;
    // Reservation N fails as a full disk would (ENOSPC).
    std::optional<std::int64_t> failReserveAt;
};

struct ApplyStopSeam {
    // Stop right after this block's onBlockDone has returned.
    std::optional<std::int64_t> stopAfterBlock;
    // Stop once the first half of this block's bytes (rounded down) are
    // written, before the rest and before its onBlockDone: a torn block.
    std::optional<std::int64_t> stopInsideBlock;
    // Faults of the run's journal writers (a run with journals only).
    JournalFaults journal;

    bool Empty() const {
        return !stopAfterBlock && !stopInsideBlock && !journal.failAppendAt &&
               !journal.tearAppendAt && !journal.failReserveAt;
    }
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

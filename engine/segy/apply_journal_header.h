#pragma once
// What a journal of the apply (docs/apply-journal.md) says about the run it
// belongs to: its input, its operator, the options that change output bytes
// and the block grid. A resumed run rebuilds the header it would write and
// refuses a journal whose header differs, naming every difference.

#include "engine/core/file_fingerprint.h"
#include "engine/segy/apply_block_grid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra {

// The journal format this program writes and reads.
inline constexpr std::uint32_t kApplyJournalVersion = 1;

// The input volume as it was when the run started. Unlike a session, a
// resumed run counts the modification time and the inode too: the fingerprint
// of a large file hashes only its edges, and the temporary output holds
// samples computed from the whole file.
struct JournalInput {
    FileFingerprint fingerprint; // sizeBytes, modifiedNs (ns since 1970), SHA-256 (64 hex)
    std::uint64_t inode = 0;

    bool operator==(const JournalInput&) const = default;
};

// One operator: its content checksum (OperatorChecksum: samples and
// interval) and its time-zero sample (0-based index of time zero among its
// samples).
struct JournalOperator {
    std::uint64_t checksum = 0;
    std::int64_t timeZeroSample = 0;

    bool operator==(const JournalOperator&) const = default;
};

// An option that changes the output's bytes, as canonical text the caller
// chooses (key "output format", value "5"). Keys are non-empty and unique.
struct JournalOption {
    std::string key;
    std::string value;

    bool operator==(const JournalOption&) const = default;
};

// The block grid: block b covers traces [b * tracesPerBlock,
// min((b + 1) * tracesPerBlock, traceCount)), so blockCount is traceCount /
// tracesPerBlock rounded up. traceCount >= 0, tracesPerBlock >= 1.
struct JournalBlockGrid {
    std::int64_t traceCount = 0;
    std::int64_t tracesPerBlock = 1;
    std::int64_t blockCount = 0;

    bool operator==(const JournalBlockGrid&) const = default;
};

// The grid of traceCount traces in blocks of tracesPerBlock (>= 1).
JournalBlockGrid MakeJournalBlockGrid(std::int64_t traceCount, std::int64_t tracesPerBlock);
// The apply's grid as the journal records it.
JournalBlockGrid MakeJournalBlockGrid(const ApplyBlockGrid& grid);

struct ApplyJournalHeader {
    std::uint32_t version = kApplyJournalVersion;
    // The writer W of the journal: a process, an MPI rank or one share of a run split by hand; >=
    // 0.
    std::int32_t writer = 0;
    JournalInput input;
    // One per operator applied: one for a fixed design, one per window (in
    // window order) for a time-variant one. At least one.
    std::vector<JournalOperator> operators;
    // In the caller's order; compared by key.
    std::vector<JournalOption> options;
    JournalBlockGrid grid;

    bool operator==(const ApplyJournalHeader&) const = default;
};

// What differs between the header a run expects (built from its inputs and
// options now) and the one found in a journal, in user words, each naming the
// value now and the journal's ("the input's size changed: 1048576 bytes, was
// 524288"); empty when they are the same. The writer ids are not compared: a
// resumed run may share the blocks out among other writers.
std::vector<std::string> JournalDifferences(const ApplyJournalHeader& expected,
                                            const ApplyJournalHeader& found);

} // namespace nivra

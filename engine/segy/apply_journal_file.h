#pragma once
// The journal file of one writer of an apply run (docs/apply-journal.md):
// created once with its header, then one record appended per finished block,
// after the block's bytes are written to the temporary output. Syncs are
// grouped: the caller asks DueForSync after each record and, when due,
// syncs the output first and then the journal, so a record on the disk never
// speaks for bytes that are not.

#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_format.h"
#include "engine/segy/apply_journal_header.h"
#include "engine/segy/apply_stop_seam.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace nivra {

// At most one journal sync per this interval (and one at Close), so a crash
// loses at most about this much finished work.
inline constexpr std::chrono::milliseconds kJournalSyncInterval{1000};
// Records reserved (posix_fallocate) ahead of the next one: at creation, and
// again each time the records reach the reserved end. A full disk is met by a
// reservation, before any byte of a record is written.
inline constexpr std::int64_t kJournalReservedRecords = 4096;

// Thrown by ApplyJournalWriter's constructor when a file of the journal's
// name exists already: the writer number is taken.
class JournalExists : public UserError {
public:
    using UserError::UserError;
};

class ApplyJournalWriter {
public:
    using Clock = std::chrono::steady_clock;

    // Creates path exclusively (a file already there is never overwritten:
    // JournalExists), writes the header, reserves kJournalReservedRecords records
    // and syncs the file and its folder, so the journal exists with its header
    // before any block is recorded. On failure the file is removed and
    // UserError names path. The header is checked first (CheckJournalHeader).
    ApplyJournalWriter(std::string path, const ApplyJournalHeader& header,
                       const JournalFaults& faults = {});
    // Closes without syncing; never throws. Call Close to end a run.
    ~ApplyJournalWriter();
    ApplyJournalWriter(const ApplyJournalWriter&) = delete;
    ApplyJournalWriter& operator=(const ApplyJournalWriter&) = delete;

    // Records block (0 <= block < the grid's block count, else UserError)
    // with the BlockChecksum of its output bytes, in the next slot. Safe to
    // call from several threads. A failed write throws UserError naming the
    // journal (a full disk says so); the records before it stay valid, and
    // the writer refuses every later append, sync or close the same way.
    void Append(std::int64_t block, std::uint64_t blockChecksum);
    // Whether records were appended since the last sync and the last sync is
    // at least kJournalSyncInterval before now.
    [[nodiscard]] bool DueForSync(Clock::time_point now) const;
    // fdatasync of the journal; the caller has synced the output before.
    void Sync(Clock::time_point now);
    // Syncs what is left and closes the file; UserError on failure.
    void Close();

    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] std::int64_t RecordCount() const;

private:
    void Reserve(std::int64_t records);
    [[noreturn]] void Fail(int error);

    std::string path_;
    JournalFaults faults_;
    std::int64_t blockCount_ = 0;
    std::int64_t headerBytes_ = 0;
    std::uint64_t headerChecksum_ = 0;
    mutable std::mutex mutex_;
    int fd_ = -1;
    bool failed_ = false;
    std::int64_t records_ = 0;
    std::int64_t reservedRecords_ = 0;
    std::int64_t reservations_ = 0;
    std::int64_t appends_ = 0;
    std::int64_t unsynced_ = 0;
    Clock::time_point lastSync_;
};

// Reads the journal at path (ParseApplyJournal). A file that cannot be read
// throws UserError naming it.
ApplyJournal ReadApplyJournal(const std::string& path);

} // namespace nivra

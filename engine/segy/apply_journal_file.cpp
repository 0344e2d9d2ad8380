/*
 * Writes an apply journal as a header followed by fixed-size records, and reads one back whole for
 * parsing. The constructor makes the file durable before any append; appends then fill slots in
 * call order, not block order, inside space reserved ahead. One mutex guards the counters and the
 * descriptor across Append, DueForSync, Sync and Close. The first write, reservation or sync
 * failure latches the writer, and after that or a Close these calls throw, except DueForSync,
 * which answers false.
 */
#include "engine/segy/apply_journal_file.h"

#include "engine/core/user_error.h"
#include "engine/core/whole_file.h"
#include "engine/segy/segy_output.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace nivra {

namespace {

// Writes all of bytes at offset, resuming after short writes and signals;
// 0 or the errno of the failure.
int WriteAt(int fd, std::string_view bytes, std::int64_t offset) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write of no bytes sets no error and makes no progress, so it is reported as EIO rather
        // than retried forever.
        if (wrote == 0) {
            return EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
        offset += wrote;
    }
    return 0;
}

// Syncs the folder holding path, so that the journal's name is on the disk
// with its header; 0 or the errno of the failure.
int SyncFolderOf(const std::string& path) {
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
    const std::size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // errno is saved before close, which may overwrite it.
    const int error = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    return error;
}

UserError StoppedError(const std::string& path) {
    return UserError("Unable to write file " + QuotedPath(path) +
                     ": the apply journal stopped at an earlier failure or was closed");
}

} // namespace

ApplyJournalWriter::ApplyJournalWriter(std::string path, const ApplyJournalHeader& header,
                                       const JournalFaults& faults)
    : path_(std::move(path)), faults_(faults), blockCount_(header.grid.blockCount),
      lastSync_(Clock::now()) {
    // Checked before the open, so a refused header leaves no file behind.
    CheckJournalHeader(header, path_);
    const std::string headerBytes = EncodeJournalHeader(header);
    headerBytes_ = static_cast<std::int64_t>(headerBytes.size());
    headerChecksum_ = JournalHeaderChecksum(headerBytes);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        if (errno == EEXIST) {
            throw JournalExists(OutputWriteError(path_, errno).what());
        }
        throw OutputWriteError(path_, errno);
    }
    // A constructor that throws never reaches the destructor, so the descriptor and the partly
    // made file are cleaned up here.
    try {
        if (const int error = WriteAt(fd_, headerBytes, 0); error != 0) {
            Fail(error);
        }
        Reserve(kJournalReservedRecords);
        if (::fsync(fd_) != 0) {
            Fail(errno);
        }
        if (const int error = SyncFolderOf(path_); error != 0) {
            Fail(error);
        }
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
        throw;
    }
}

ApplyJournalWriter::~ApplyJournalWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Sets the latch before throwing. Append, Sync and Close call this with the mutex held, so it must
// not lock again.
void ApplyJournalWriter::Fail(int error) {
    failed_ = true;
    throw OutputWriteError(path_, error);
}

// Extends the reserved region by this many record slots, starting where the last reservation
// ended. The caller holds the mutex, except in the constructor.
void ApplyJournalWriter::Reserve(std::int64_t records) {
    // The constructor's reservation is number 0, so a fault set at 1 hits the first one made by
    // Append.
    const std::int64_t reservation = reservations_++;
    if (faults_.failReserveAt == reservation) {
        Fail(ENOSPC);
    }
    // posix_fallocate returns its error instead of setting errno. It also grows the file, so slots
    // not yet written read as zeros.
    const int error = ::posix_fallocate(
        fd_, static_cast<off_t>(headerBytes_ + reservedRecords_ * kJournalRecordBytes),
        static_cast<off_t>(records * kJournalRecordBytes));
    if (error != 0) {
        Fail(error);
    }
    reservedRecords_ += records;
}

void ApplyJournalWriter::Append(std::int64_t block, std::uint64_t blockChecksum) {
    const std::lock_guard lock(mutex_);
    if (failed_ || fd_ < 0) {
        throw StoppedError(path_);
    }
    if (block < 0 || block >= blockCount_) {
        throw UserError("Block " + std::to_string(block) + " lies outside the grid of " +
                        std::to_string(blockCount_) + " blocks of the apply journal " +
                        QuotedPath(path_));
    }
    // Counts attempts, not records; a block outside the grid is refused above without using a
    // number.
    const std::int64_t append = appends_++;
    if (faults_.failAppendAt == append) {
        Fail(ENOSPC);
    }
    // With 4096 slots reserved at creation, the 4097th record is the first to reserve more.
    if (records_ == reservedRecords_) {
        Reserve(kJournalReservedRecords);
    }
    const std::string record = EncodeJournalRecord({block, blockChecksum}, headerChecksum_);
    const bool tear = faults_.tearAppendAt == append;
    const std::string_view written =
        std::string_view(record).substr(0, tear ? kJournalTornRecordBytes : record.size());
    // A torn append writes only the record's first bytes and then fails as EIO, even when that
    // write succeeded.
    if (const int error = WriteAt(fd_, written, headerBytes_ + records_ * kJournalRecordBytes);
        error != 0 || tear) {
        Fail(tear ? EIO : error);
    }
    // Counted only after the whole record is written, so a failed append leaves records_ at the
    // last complete one.
    ++records_;
    ++unsynced_;
}

bool ApplyJournalWriter::DueForSync(Clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    return !failed_ && fd_ >= 0 && unsynced_ > 0 && now - lastSync_ >= kJournalSyncInterval;
}

void ApplyJournalWriter::Sync(Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    if (failed_ || fd_ < 0) {
        throw StoppedError(path_);
    }
    if (::fdatasync(fd_) != 0) {
        Fail(errno);
    }
    // The mutex is held through the sync, so no append can slip in between it and this reset and
    // go uncounted.
    unsynced_ = 0;
    lastSync_ = now;
}

void ApplyJournalWriter::Close() {
    const std::lock_guard lock(mutex_);
    if (failed_ || fd_ < 0) {
        throw StoppedError(path_);
    }
    // The file is closed even when the sync fails, and the sync's error takes precedence over one
    // from close.
    int error = unsynced_ > 0 && ::fdatasync(fd_) != 0 ? errno : 0;
    if (::close(fd_) != 0 && error == 0) {
        error = errno;
    }
    // Cleared before Fail can throw, so the destructor does not close the same descriptor number
    // twice.
    fd_ = -1;
    if (error != 0) {
        Fail(error);
    }
    unsynced_ = 0;
}

std::int64_t ApplyJournalWriter::RecordCount() const {
    const std::lock_guard lock(mutex_);
    return records_;
}

ApplyJournal ReadApplyJournal(const std::string& path) {
    return ParseApplyJournal(ReadWholeFile(path), path);
}

} // namespace nivra

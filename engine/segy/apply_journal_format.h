#pragma once
// The bytes of an apply journal (docs/apply-journal.md holds the layout):
// a header, then fixed records of 24 bytes, all numbers little-endian. The
// encoding here and the parse are exact inverses for every journal the parse
// accepts; the file side (create, append, read) is apply_journal_file.h.

#include "engine/segy/apply_journal_header.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// The first 8 bytes of every journal.
inline constexpr std::string_view kApplyJournalMagic = "NIVRAJNL";
// Bytes of one record: block, block checksum, record checksum (u64 each).
inline constexpr std::int64_t kJournalRecordBytes = 24;
// Bounds the reader holds a header to, whatever its length field says.
inline constexpr std::int64_t kJournalLongestHeader = 1 << 20;
inline constexpr std::size_t kJournalLongestOptionText = 4096; // bytes, key or value
inline constexpr std::uint32_t kJournalMostOperators = 65536;
inline constexpr std::uint32_t kJournalMostOptions = 1024;

// One finished block: its number in the grid and BlockChecksum of its output bytes.
struct ApplyJournalRecord {
    std::int64_t block = 0;
    std::uint64_t checksum = 0;

    bool operator==(const ApplyJournalRecord&) const = default;
};

// Why the list of records ended.
enum class JournalEnd {
    EndOfFile,   // the last record ended with the file
    Reserved,    // a slot of zeros reserved ahead and never written
    Torn,        // fewer than 24 bytes left: a record cut short
    BadChecksum, // a record whose checksum does not match its bytes
    OutsideGrid, // a sound record naming a block the grid does not have
};

// A journal as read: its header and its valid records in file order (a
// block may appear more than once: a block redone is recorded again).
struct ApplyJournal {
    ApplyJournalHeader header;
    std::vector<ApplyJournalRecord> records;
    JournalEnd end = JournalEnd::EndOfFile;
    // The byte where the valid records end: the header's length plus 24 per record.
    std::int64_t endByte = 0;
};

// Throws UserError (naming path) when header cannot be written as a journal:
// a version other than kApplyJournalVersion, a negative writer, input size or
// inode, a SHA-256 other than 64 lower-case hex digits, no operator or more
// than kJournalMostOperators, an option key empty, repeated or a key or value
// longer than kJournalLongestOptionText, more than kJournalMostOptions
// options, or a grid other than MakeJournalBlockGrid's.
void CheckJournalHeader(const ApplyJournalHeader& header, const std::string& path);

// The header's bytes, its checksum last. CheckJournalHeader first.
std::string EncodeJournalHeader(const ApplyJournalHeader& header);

// The 24 bytes of a record; headerChecksum is the header's own (its last 8
// bytes), which seeds the record's checksum so that a record belongs to one
// journal.
std::string EncodeJournalRecord(const ApplyJournalRecord& record, std::uint64_t headerChecksum);

// The header's checksum as stored in its last 8 bytes.
std::uint64_t JournalHeaderChecksum(std::string_view headerBytes);

// Reads a journal from its bytes; path only names it in messages. A file that
// is not a journal, of another version or whose header is torn, malformed or
// fails its checksum throws UserError "Apply journal "PATH", byte N: ...".
// The records are read up to the first that is torn, reserved (all zero),
// fails its checksum or names a block outside the grid.
ApplyJournal ParseApplyJournal(std::string_view bytes, const std::string& path);

} // namespace nivra

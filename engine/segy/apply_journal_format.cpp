/*
 * Turns an apply journal's header and records into bytes and reads them back. To write,
 * CheckJournalHeader comes first, then EncodeJournalHeader, whose last 8 bytes seed the checksum
 * that EncodeJournalRecord puts on a record. To read, ParseApplyJournal checks magic, version and
 * length, ReadHeader walks the other fields with a HeaderCursor, and a loop then collects records.
 * A bad header throws a UserError naming the byte, while a bad record just ends the list and sets
 * the JournalEnd value. The encoder and the Read functions must keep the same field order.
 */
#include "engine/segy/apply_journal_format.h"

#include "engine/core/file_place.h"
#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_checksum.h"

#include <algorithm>
#include <limits>
#include <set>
#include <span>

namespace nivra {

namespace {

// Fixed offsets of the header (docs/apply-journal.md).
constexpr std::int64_t kVersionAt = 8;
// Counts the whole header, from the magic through the closing checksum, so it is also the byte
// where the first record starts.
constexpr std::int64_t kHeaderBytesAt = 12;
constexpr std::int64_t kWriterAt = 16;
constexpr std::int64_t kInputSizeAt = 20;
// One byte wide, so the digest starts at 45, the grid at 45 + 64 = 109 and the operator count at
// 109 + 3 * 8 = 133.
constexpr std::int64_t kWholeFileAt = 44;
constexpr std::int64_t kFingerprintAt = 45;
constexpr std::size_t kFingerprintHexDigits = 64;
constexpr std::int64_t kTraceCountAt = 109;
constexpr std::int64_t kOperatorCountAt = 133;
constexpr std::int64_t kOperatorBytes = 16;
// The smallest header: one operator, no option, the checksum.
constexpr std::int64_t kShortestHeader = kOperatorCountAt + 4 + kOperatorBytes + 4 + 8;

// Shifts put the low byte first whatever the machine's own byte order: 513 (0x0201) becomes 01 02
// 00 00.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
}

void PutU64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
}

void PutI64(std::string& out, std::int64_t value) {
    PutU64(out, static_cast<std::uint64_t>(value));
}

// The 32-bit length relies on CheckJournalHeader having bounded the text.
void PutText(std::string& out, const std::string& text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Goes from the highest byte down, shifting what it has and adding the next: 01 02 00 00 gives 2,
// then 2 * 256 + 1 = 513. The caller must make sure that at + size lies within bytes.
std::uint64_t LittleEndianAt(std::string_view bytes, std::int64_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // Through unsigned char, since a plain char of 0x80 or more may be negative and its sign
        // bits would spoil the higher bytes.
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(at + i)]);
    }
    return value;
}

// The length counts too: the digest is stored without a length prefix, so one of another size
// would shift the fields after it.
bool IsLowerHex(std::string_view text) {
    return text.size() == kFingerprintHexDigits &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::uint64_t ChecksumOf(std::string_view bytes, std::uint64_t seed) {
    return Checksum64(std::as_bytes(std::span(bytes.data(), bytes.size())), seed);
}

// The header's fields read in order within [0, limit), every count and length
// held to the bytes left before the limit.
class HeaderCursor {
public:
    // bytes may reach past the header, so limit bounds the reads and must not exceed the size of
    // bytes. path is kept by reference and has to outlive the cursor.
    HeaderCursor(std::string_view bytes, std::int64_t limit, const std::string& path)
        : bytes_(bytes), limit_(limit), path_(path) {}

    [[nodiscard]] std::int64_t At() const { return at_; }
    [[nodiscard]] std::int64_t Left() const { return limit_ - at_; }
    void MoveTo(std::int64_t at) { at_ = at; }

    // The position is passed in because a fault is often found after the cursor has moved past the
    // field.
    [[noreturn]] void Fail(std::int64_t at, const std::string& sentence) const {
        throw UserError(FilePlace::WholePath("Apply journal", path_).Words() + ", byte " +
                        std::to_string(at) + ": " + sentence);
    }

    std::uint64_t Take(int size) {
        Need(size);
        const std::uint64_t value = LittleEndianAt(bytes_, at_, size);
        at_ += size;
        return value;
    }
    std::int64_t TakeI64() { return static_cast<std::int64_t>(Take(8)); }
    std::string TakeBytes(std::int64_t count) {
        Need(count);
        std::string text(
            bytes_.substr(static_cast<std::size_t>(at_), static_cast<std::size_t>(count)));
        at_ += count;
        return text;
    }
    // A length-prefixed text of at most kJournalLongestOptionText bytes.
    std::string TakeText(const char* what) {
        // Kept so that the message names the length field, not the byte after it.
        const std::int64_t at = at_;
        const std::uint64_t length = Take(4);
        if (length > kJournalLongestOptionText) {
            Fail(at, std::string("an option ") + what + " of " + std::to_string(length) +
                         " bytes (at most " + std::to_string(kJournalLongestOptionText) + ")");
        }
        return TakeBytes(static_cast<std::int64_t>(length));
    }

private:
    void Need(std::int64_t count) const {
        // Compared with what is left instead of adding count to at_, so a large count cannot
        // overflow. A negative count would pass, so callers must not give one.
        if (count > Left()) {
            // limit_ stops before the 8 checksum bytes; adding them gives the length stated in the
            // header.
            Fail(at_, "the header's fields run past its length of " + std::to_string(limit_ + 8) +
                          " bytes");
        }
    }

    std::string_view bytes_;
    std::int64_t limit_;
    const std::string& path_;
    std::int64_t at_ = 0;
};

void ReadInput(HeaderCursor& in, JournalInput& input) {
    input.fingerprint.sizeBytes = in.TakeI64();
    if (input.fingerprint.sizeBytes < 0) {
        in.Fail(kInputSizeAt, "a negative input size");
    }
    input.fingerprint.modifiedNs = in.TakeI64();
    input.inode = in.Take(8);
    const std::uint64_t whole = in.Take(1);
    // The encoder writes only 0 or 1; taking 2 for true would make a parsed header encode to
    // different bytes.
    if (whole > 1) {
        in.Fail(kWholeFileAt, "a whole-file flag of " + std::to_string(whole) + " (0 or 1)");
    }
    input.fingerprint.wholeFile = whole == 1;
    input.fingerprint.sha256 = in.TakeBytes(kFingerprintHexDigits);
    if (!IsLowerHex(input.fingerprint.sha256)) {
        in.Fail(kFingerprintAt, "the input's fingerprint is not 64 lower-case hex digits");
    }
}

void ReadGrid(HeaderCursor& in, JournalBlockGrid& grid) {
    grid.traceCount = in.TakeI64();
    grid.tracesPerBlock = in.TakeI64();
    grid.blockCount = in.TakeI64();
    if (grid.traceCount < 0 || grid.tracesPerBlock < 1) {
        in.Fail(kTraceCountAt, "a block grid of " + std::to_string(grid.traceCount) +
                                   " traces in blocks of " + std::to_string(grid.tracesPerBlock));
    }
    // The stored block count must follow from the other two numbers: 10 traces in blocks of 4 need
    // 3 blocks. The check above comes first because MakeJournalBlockGrid throws for such values
    // without naming the path or the byte.
    const JournalBlockGrid made = MakeJournalBlockGrid(grid.traceCount, grid.tracesPerBlock);
    if (grid.blockCount != made.blockCount) {
        in.Fail(kTraceCountAt + 16, std::to_string(grid.blockCount) +
                                        " blocks where the grid has " +
                                        std::to_string(made.blockCount));
    }
}

void ReadOperators(HeaderCursor& in, std::vector<JournalOperator>& operators) {
    const std::uint64_t count = in.Take(4);
    // Held to the bytes left before the loop starts, so a count of 1000 (16000 bytes) in a header
    // of 200 is reported at the count, not halfway through the list.
    if (count == 0 || count > kJournalMostOperators ||
        static_cast<std::int64_t>(count) * kOperatorBytes > in.Left()) {
        in.Fail(kOperatorCountAt, std::to_string(count) + " operators (1 to " +
                                      std::to_string(kJournalMostOperators) +
                                      ", within the header's length)");
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalOperator op;
        op.checksum = in.Take(8);
        const std::int64_t at = in.At();
        op.timeZeroSample = in.TakeI64();
        if (op.timeZeroSample < 0) {
            in.Fail(at, "a negative time-zero sample");
        }
        operators.push_back(op);
    }
}

void ReadOptions(HeaderCursor& in, std::vector<JournalOption>& options) {
    const std::int64_t countAt = in.At();
    const std::uint64_t count = in.Take(4);
    // Every option takes at least its two lengths.
    if (count > kJournalMostOptions || static_cast<std::int64_t>(count) * 8 > in.Left()) {
        in.Fail(countAt, std::to_string(count) + " options (at most " +
                             std::to_string(kJournalMostOptions) + ", within the header's length)");
    }
    // Holds its own copies of the keys seen so far, so moving an option into the vector below does
    // not disturb it.
    std::set<std::string> keys;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t at = in.At();
        JournalOption option;
        option.key = in.TakeText("key");
        option.value = in.TakeText("value");
        if (option.key.empty() || !keys.insert(option.key).second) {
            in.Fail(at, option.key.empty() ? "an option without a key"
                                           : "the option " + QuotedWord(option.key) + " repeated");
        }
        options.push_back(std::move(option));
    }
}

// Needs what ParseApplyJournal has checked: the magic, the version, and a headerBytes of at least
// kShortestHeader that does not pass the end of bytes.
ApplyJournalHeader ReadHeader(std::string_view bytes, std::int64_t headerBytes,
                              const std::string& path) {
    HeaderCursor in(bytes, headerBytes - 8, path);
    in.MoveTo(kWriterAt);
    ApplyJournalHeader header;
    header.version = kApplyJournalVersion;
    // Read as unsigned; above the largest int32 the cast below would not keep the number.
    const std::uint64_t writer = in.Take(4);
    if (writer > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        in.Fail(kWriterAt, "a writer number " + std::to_string(writer) + " above " +
                               std::to_string(std::numeric_limits<std::int32_t>::max()));
    }
    header.writer = static_cast<std::int32_t>(writer);
    ReadInput(in, header.input);
    ReadGrid(in, header.grid);
    ReadOperators(in, header.operators);
    ReadOptions(in, header.options);
    // Bytes that no field accounts for would be lost on encoding again, so they are refused.
    if (in.Left() != 0) {
        in.Fail(in.At(), std::to_string(in.Left()) +
                             " bytes after the options, before the header's checksum");
    }
    // Compared last, so a damaged header may be reported by the field that makes no sense rather
    // than by its checksum.
    const std::string_view body = bytes.substr(0, static_cast<std::size_t>(headerBytes - 8));
    if (ChecksumOf(body, 0) != LittleEndianAt(bytes, headerBytes - 8, 8)) {
        in.Fail(headerBytes - 8, "the header's checksum does not match its bytes");
    }
    return header;
}

} // namespace

// Applies the field bounds of the Read functions ahead of encoding, since EncodeJournalHeader
// checks nothing itself. It stops at the first fault.
void CheckJournalHeader(const ApplyJournalHeader& header, const std::string& path) {
    const auto refuse = [&path](const std::string& what) {
        throw UserError("Unable to write the apply journal " + QuotedPath(path) + ": " + what);
    };
    if (header.version != kApplyJournalVersion) {
        refuse("version " + std::to_string(header.version) + "; this program writes version " +
               std::to_string(kApplyJournalVersion));
    }
    // A writer of -1 would be stored as 4294967295, which ReadHeader refuses.
    if (header.writer < 0 || header.input.fingerprint.sizeBytes < 0) {
        refuse("a negative writer number or input size");
    }
    if (!IsLowerHex(header.input.fingerprint.sha256)) {
        refuse("the input's fingerprint is not 64 lower-case hex digits");
    }
    if (header.operators.empty() || header.operators.size() > kJournalMostOperators) {
        refuse(std::to_string(header.operators.size()) + " operators (1 to " +
               std::to_string(kJournalMostOperators) + ")");
    }
    for (const JournalOperator& op : header.operators) {
        if (op.timeZeroSample < 0) {
            refuse("a negative time-zero sample");
        }
    }
    if (header.options.size() > kJournalMostOptions) {
        refuse(std::to_string(header.options.size()) + " options (at most " +
               std::to_string(kJournalMostOptions) + ")");
    }
    std::set<std::string> keys;
    for (const JournalOption& option : header.options) {
        if (option.key.empty() || !keys.insert(option.key).second ||
            option.key.size() > kJournalLongestOptionText ||
            option.value.size() > kJournalLongestOptionText) {
            refuse("the option " + QuotedWord(option.key) + " is empty, repeated or longer than " +
                   std::to_string(kJournalLongestOptionText) + " bytes");
        }
    }
    // The two range tests must stand first: MakeJournalBlockGrid would throw its own message for
    // such values before refuse could name the path.
    if (header.grid.traceCount < 0 || header.grid.tracesPerBlock < 1 ||
        header.grid != MakeJournalBlockGrid(header.grid.traceCount, header.grid.tracesPerBlock)) {
        refuse("a block grid of " + std::to_string(header.grid.traceCount) +
               " traces in blocks of " + std::to_string(header.grid.tracesPerBlock) + " with " +
               std::to_string(header.grid.blockCount) + " blocks");
    }
}

std::string EncodeJournalHeader(const ApplyJournalHeader& header) {
    std::string out(kApplyJournalMagic);
    PutU32(out, header.version);
    PutU32(out, 0); // the header's length, set below
    PutU32(out, static_cast<std::uint32_t>(header.writer));
    PutI64(out, header.input.fingerprint.sizeBytes);
    PutI64(out, header.input.fingerprint.modifiedNs);
    PutU64(out, header.input.inode);
    out += static_cast<char>(header.input.fingerprint.wholeFile ? 1 : 0);
    out += header.input.fingerprint.sha256;
    PutI64(out, header.grid.traceCount);
    PutI64(out, header.grid.tracesPerBlock);
    PutI64(out, header.grid.blockCount);
    PutU32(out, static_cast<std::uint32_t>(header.operators.size()));
    for (const JournalOperator& op : header.operators) {
        PutU64(out, op.checksum);
        PutI64(out, op.timeZeroSample);
    }
    PutU32(out, static_cast<std::uint32_t>(header.options.size()));
    for (const JournalOption& option : header.options) {
        PutText(out, option.key);
        PutText(out, option.value);
    }
    std::string length;
    // Adds the 8 checksum bytes still to come: one operator and no option give 157 + 8 = 165.
    PutU32(length, static_cast<std::uint32_t>(out.size() + 8));
    // Swaps 4 bytes for 4, so no offset moves, and comes before the checksum, which covers the
    // length as well.
    out.replace(static_cast<std::size_t>(kHeaderBytesAt), 4, length);
    PutU64(out, ChecksumOf(out, 0));
    return out;
}

std::string EncodeJournalRecord(const ApplyJournalRecord& record, std::uint64_t headerChecksum) {
    std::string out;
    PutI64(out, record.block);
    PutU64(out, record.checksum);
    // Computed while out holds just the block and its checksum, the same 16 bytes that
    // ParseApplyJournal hashes.
    PutU64(out, ChecksumOf(out, headerChecksum));
    return out;
}

// headerBytes must be exactly the header, at least 8 bytes long; with records behind it, the last
// 8 bytes would belong to a record.
std::uint64_t JournalHeaderChecksum(std::string_view headerBytes) {
    return LittleEndianAt(headerBytes, static_cast<std::int64_t>(headerBytes.size()) - 8, 8);
}

ApplyJournal ParseApplyJournal(std::string_view bytes, const std::string& path) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Reads nothing, hence the limit of 0; it only gives Fail its path.
    const HeaderCursor place(bytes, 0, path);
    // A file shorter than 8 bytes, even an empty one, gives a shorter substr and fails here as
    // well.
    if (bytes.substr(0, kApplyJournalMagic.size()) != kApplyJournalMagic) {
        place.Fail(0, "not an apply journal (it does not start with " +
                          std::string(kApplyJournalMagic) + ")");
    }
    // Version and length fill bytes 8 to 15, so 16 bytes must be there before either is read.
    if (size < kWriterAt) {
        place.Fail(size, "the file ends inside the header");
    }
    const std::uint64_t version = LittleEndianAt(bytes, kVersionAt, 4);
    if (version != kApplyJournalVersion) {
        place.Fail(kVersionAt, "version " + std::to_string(version) +
                                   "; this program reads version " +
                                   std::to_string(kApplyJournalVersion));
    }
    const auto headerBytes = static_cast<std::int64_t>(LittleEndianAt(bytes, kHeaderBytesAt, 4));
    if (headerBytes < kShortestHeader || headerBytes > kJournalLongestHeader) {
        place.Fail(kHeaderBytesAt, "a header of " + std::to_string(headerBytes) + " bytes (" +
                                       std::to_string(kShortestHeader) + " to " +
                                       std::to_string(kJournalLongestHeader) + ")");
    }
    if (headerBytes > size) {
        place.Fail(size,
                   "the file ends inside the header of " + std::to_string(headerBytes) + " bytes");
    }
    ApplyJournal journal;
    journal.header = ReadHeader(bytes, headerBytes, path);
    const std::uint64_t seed = LittleEndianAt(bytes, headerBytes - 8, 8);
    std::int64_t at = headerBytes;
    // at moves only past accepted records, so endByte is the end of the last one however the loop
    // stops. With a header of 165 bytes in a file of 223, two good records end at 213, and the 10
    // bytes left give Torn with endByte 213.
    for (;;) {
        const std::int64_t left = size - at;
        if (left == 0) {
            journal.end = JournalEnd::EndOfFile;
            break;
        }
        if (left < kJournalRecordBytes) {
            journal.end = JournalEnd::Torn;
            break;
        }
        const std::string_view slot = bytes.substr(static_cast<std::size_t>(at),
                                                   static_cast<std::size_t>(kJournalRecordBytes));
        // Comes before the checksum test so that a reserved slot is not reported as a damaged
        // record. Fewer than 24 zero bytes at the end still count as Torn.
        if (std::all_of(slot.begin(), slot.end(), [](char c) { return c == 0; })) {
            journal.end = JournalEnd::Reserved;
            break;
        }
        if (ChecksumOf(slot.substr(0, 16), seed) != LittleEndianAt(slot, 16, 8)) {
            journal.end = JournalEnd::BadChecksum;
            break;
        }
        const std::uint64_t block = LittleEndianAt(slot, 0, 8);
        // Compared unsigned, so a negative number turns very large and fails the same test.
        // ReadGrid has made sure that blockCount is not negative; with 0 blocks no record passes.
        if (block >= static_cast<std::uint64_t>(journal.header.grid.blockCount)) {
            journal.end = JournalEnd::OutsideGrid;
            break;
        }
        journal.records.push_back({static_cast<std::int64_t>(block), LittleEndianAt(slot, 8, 8)});
        at += kJournalRecordBytes;
    }
    journal.endByte = at;
    return journal;
}

} // namespace nivra

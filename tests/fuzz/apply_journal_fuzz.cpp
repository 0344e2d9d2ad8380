// The apply journal's reader on any bytes. The first byte chooses what the
// target does to the rest before reading it: bit 0 seals the header (writes
// the checksum of its bytes where its length field puts it), bit 1 seals
// every record after it that is not all zero (so mutated fields reach the
// checks behind the checksums). A read either refuses with one short
// message "Apply journal "PATH", byte N: ..." (N within the file), or gives a
// header the writer accepts that encodes to exactly the bytes read, and
// records each within the grid that encode to exactly their slots, ending
// where and as the reader says: the end of the file, a torn slot, reserved
// zeros, a slot whose checksum fails, or a block outside the grid.

#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_checksum.h"
#include "engine/segy/apply_journal_format.h"
#include "engine/segy/apply_journal_header.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;

const std::string kJournalFuzzPath = "/fuzz/.out.sgy.nivra-journal.0";
const std::string kJournalFuzzPlace = "Apply journal \"" + kJournalFuzzPath + "\", byte ";
// One option key quoted (60 code points of at most 4 bytes) and numbers.
constexpr std::size_t kJournalLongestMessage = 500;

std::uint64_t JournalFuzzLe(std::string_view bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

void JournalFuzzPut(std::string& bytes, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

std::uint64_t JournalFuzzChecksum(std::string_view bytes, std::uint64_t seed) {
    return nivra::Checksum64(std::as_bytes(std::span(bytes.data(), bytes.size())), seed);
}

bool JournalFuzzZeros(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

void Seal(std::string& bytes, bool header, bool records) {
    if (bytes.size() < 16) {
        return;
    }
    const std::size_t headerBytes = JournalFuzzLe(bytes, 12, 4);
    if (headerBytes < 8 || headerBytes > bytes.size()) {
        return;
    }
    if (header) {
        JournalFuzzPut(bytes, headerBytes - 8,
                       JournalFuzzChecksum(std::string_view(bytes).substr(0, headerBytes - 8), 0));
    }
    if (!records) {
        return;
    }
    const std::uint64_t seed = JournalFuzzLe(bytes, headerBytes - 8, 8);
    for (std::size_t at = headerBytes; at + 24 <= bytes.size(); at += 24) {
        if (!JournalFuzzZeros(std::string_view(bytes).substr(at, 24))) {
            JournalFuzzPut(bytes, at + 16,
                           JournalFuzzChecksum(std::string_view(bytes).substr(at, 16), seed));
        }
    }
}

void CheckRefusal(std::string_view message, std::size_t size) {
    Require(nivra::fuzz::StartsWith(message, kJournalFuzzPlace), "a message without the file",
            message);
    Require(message.size() < kJournalLongestMessage, "a message too long", message);
    const std::string_view rest = message.substr(kJournalFuzzPlace.size());
    const std::size_t colon = rest.find(": ");
    Require(colon != std::string_view::npos && colon > 0, "a message without its byte", message);
    std::uint64_t byte = 0;
    for (const char c : rest.substr(0, colon)) {
        Require(c >= '0' && c <= '9', "a byte that is not a number", message);
        byte = byte * 10 + static_cast<std::uint64_t>(c - '0');
    }
    Require(byte <= size, "a byte past the file's end", message);
}

void CheckAccepted(const nivra::ApplyJournal& journal, std::string_view bytes) {
    using nivra::JournalEnd;
    const std::string header = nivra::EncodeJournalHeader(journal.header);
    Require(bytes.substr(0, header.size()) == header, "the header encodes to other bytes");
    try {
        nivra::CheckJournalHeader(journal.header, kJournalFuzzPath);
    } catch (const nivra::UserError& e) {
        nivra::fuzz::Fail("the writer refuses a header the reader accepts", e.what());
    }
    Require(nivra::JournalDifferences(journal.header, journal.header).empty(),
            "a header differs from itself");
    const std::uint64_t seed = nivra::JournalHeaderChecksum(header);
    std::size_t at = header.size();
    for (const nivra::ApplyJournalRecord& record : journal.records) {
        Require(record.block >= 0 && record.block < journal.header.grid.blockCount,
                "a record outside the grid");
        Require(bytes.substr(at, 24) == nivra::EncodeJournalRecord(record, seed),
                "a record encodes to other bytes");
        at += 24;
    }
    Require(journal.endByte == static_cast<std::int64_t>(at), "the end byte is not the records'");
    const std::string_view after = bytes.substr(at);
    switch (journal.end) {
    case JournalEnd::EndOfFile:
        Require(after.empty(), "bytes after the end of the file");
        break;
    case JournalEnd::Torn:
        Require(!after.empty() && after.size() < 24, "a torn record of a whole slot");
        break;
    case JournalEnd::Reserved:
        Require(after.size() >= 24 && JournalFuzzZeros(after.substr(0, 24)),
                "reserved space that is not zeros");
        break;
    case JournalEnd::BadChecksum:
        Require(after.size() >= 24 && !JournalFuzzZeros(after.substr(0, 24)) &&
                    JournalFuzzChecksum(after.substr(0, 16), seed) != JournalFuzzLe(after, 16, 8),
                "a bad checksum that matches");
        break;
    case JournalEnd::OutsideGrid:
        Require(after.size() >= 24 &&
                    JournalFuzzLe(after, 0, 8) >=
                        static_cast<std::uint64_t>(journal.header.grid.blockCount),
                "a block outside the grid that lies inside");
        break;
    }
}

} // namespace

NIVRA_FUZZ_TARGET(apply_journal)(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string bytes(nivra::fuzz::AsText(data + 1, size - 1));
    Seal(bytes, (data[0] & 1) != 0, (data[0] & 2) != 0);
    try {
        const nivra::ApplyJournal journal = nivra::ParseApplyJournal(bytes, kJournalFuzzPath);
        CheckAccepted(journal, bytes);
    } catch (const nivra::UserError& e) {
        CheckRefusal(e.what(), bytes.size());
    }
    return 0;
}

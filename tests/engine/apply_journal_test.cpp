// The apply journal's bytes: the header's layout at its documented offsets,
// header and records read back as written, where the list of records ends
// (end of file, torn, bad checksum, reserved zeros, a block outside the
// grid, a record of another journal), the refusals of a header naming the
// file and the byte, and the differences between two headers in words.

#include "engine/segy/apply_journal_checksum.h"
#include "engine/segy/apply_journal_format.h"
#include "engine/segy/apply_journal_header.h"

#include "engine/core/user_error.h"
#include "tests/engine/apply_journal_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace nivra {
namespace {

using testing::JournalFixtureHeader;

// Builds good journal bytes from the fixture header, damages them in one known way and checks what
// ParseApplyJournal makes of them. Damage to the header must throw a UserError, while damage to a
// record just ends the list and keeps the records before it. The cases sit in tables that pair a
// change, held as a function, with the expected outcome. Byte positions in those tables follow
// from the fixture's layout, so a change to the fixture's operators or options moves them.
// JournalDifferences and the block grid are tested on structures, without any bytes.
const std::string kJournalBytesPath = "/runs/.out.sgy.nivra-journal.3";

// Reads through at(), so an offset past the end throws and fails the test instead of reading
// outside the string. The cast to unsigned char keeps bytes above 0x7F from being sign-extended
// into the value.
std::uint64_t JournalBytesLe(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    }
    return value;
}

// Uses the library's own Checksum64, so the tests here prove which bytes and which seed a checksum
// covers, not the hash arithmetic itself.
std::uint64_t JournalBytesChecksum(std::string_view bytes, std::uint64_t seed) {
    return Checksum64(std::as_bytes(std::span(bytes.data(), bytes.size())), seed);
}

TEST(JournalBytes, HeaderFieldsLieAtTheirDocumentedOffsets) {
    const ApplyJournalHeader header = JournalFixtureHeader();
    const std::string bytes = EncodeJournalHeader(header);
    // 133 fixed bytes, 2 operators of 16, 2 options of 4 + key + 4 + value,
    // the operator and option counts, the checksum.
    const std::size_t expectedSize = 133 + 4 + 2 * 16 + 4 + (8 + 13 + 1) + (8 + 10 + 3) + 8;
    // The sum is 224, the length that the refusal sentences further down quote. It must hold
    // before the offsets below are read, hence ASSERT.
    ASSERT_EQ(bytes.size(), expectedSize);
    EXPECT_EQ(bytes.substr(0, 8), "NIVRAJNL");
    EXPECT_EQ(JournalBytesLe(bytes, 8, 4), 1U);
    EXPECT_EQ(JournalBytesLe(bytes, 12, 4), expectedSize);
    EXPECT_EQ(JournalBytesLe(bytes, 16, 4), 3U);
    EXPECT_EQ(JournalBytesLe(bytes, 20, 8), 524288U);
    EXPECT_EQ(JournalBytesLe(bytes, 28, 8), 1765000000123456789U);
    EXPECT_EQ(JournalBytesLe(bytes, 36, 8), 0x1122334455667788ULL);
    EXPECT_EQ(bytes[44], 1);
    EXPECT_EQ(bytes.substr(45, 64), testing::kJournalFixtureSha256);
    EXPECT_EQ(JournalBytesLe(bytes, 109, 8), 1000U);
    EXPECT_EQ(JournalBytesLe(bytes, 117, 8), 100U);
    EXPECT_EQ(JournalBytesLe(bytes, 125, 8), 10U);
    EXPECT_EQ(JournalBytesLe(bytes, 133, 4), 2U);
    // Each operator is a checksum of 8 bytes and a time-zero sample of 8. The second one fills
    // bytes 153 to 168, which puts the option count at 169.
    EXPECT_EQ(JournalBytesLe(bytes, 137, 8), 0xAAAABBBBCCCCDDDDULL);
    EXPECT_EQ(JournalBytesLe(bytes, 145, 8), 40U);
    EXPECT_EQ(JournalBytesLe(bytes, 169, 4), 2U);
    EXPECT_EQ(JournalBytesLe(bytes, 173, 4), 13U);
    EXPECT_EQ(bytes.substr(177, 13), "output format");
    EXPECT_EQ(JournalBytesLe(bytes, 190, 4), 1U);
    EXPECT_EQ(bytes.substr(194, 1), "5");
    // The header's checksum is its last 8 bytes and covers everything before them, including the
    // length field, with seed 0.
    EXPECT_EQ(JournalBytesLe(bytes, expectedSize - 8, 8),
              JournalBytesChecksum(std::string_view(bytes).substr(0, expectedSize - 8), 0));
}

// A record is 24 bytes: block number, block checksum, then a checksum over those 16 bytes. Seeding
// that last one with the header's checksum ties the record to one journal, so it does not verify
// under a different header.
TEST(JournalBytes, RecordIsBlockChecksumAndItsOwnChecksumSeededByTheHeader) {
    const std::uint64_t headerChecksum = 0x5555AAAA5555AAAAULL;
    const std::string record = EncodeJournalRecord({7, 0xFEDCBA9876543210ULL}, headerChecksum);
    ASSERT_EQ(record.size(), 24U);
    EXPECT_EQ(JournalBytesLe(record, 0, 8), 7U);
    EXPECT_EQ(JournalBytesLe(record, 8, 8), 0xFEDCBA9876543210ULL);
    EXPECT_EQ(JournalBytesLe(record, 16, 8),
              JournalBytesChecksum(std::string_view(record).substr(0, 16), headerChecksum));
}

// The fixture's header followed by records of blocks 4, 0, 4 (a block redone).
std::string JournalBytesWithRecords() {
    std::string bytes = EncodeJournalHeader(JournalFixtureHeader());
    // Must be taken while the string holds the header alone, before the first record is appended.
    const std::uint64_t seed = JournalHeaderChecksum(bytes);
    for (const std::int64_t block : {4, 0, 4}) {
        // The block checksum is made up from the block number, 0x1004 for block 4, so a record
        // read back in the wrong place is easy to tell.
        bytes += EncodeJournalRecord({block, 0x1000U + static_cast<std::uint64_t>(block)}, seed);
    }
    return bytes;
}

// Block 4 comes back twice: the parser lists records in file order and does not merge repeats.
// With nothing wrong in the bytes, the end byte is the file's size.
TEST(JournalBytes, ReadsBackWhatWasEncoded) {
    const std::string bytes = JournalBytesWithRecords();
    const ApplyJournal journal = ParseApplyJournal(bytes, kJournalBytesPath);
    EXPECT_EQ(journal.header, JournalFixtureHeader());
    const std::vector<ApplyJournalRecord> expected = {{4, 0x1004}, {0, 0x1000}, {4, 0x1004}};
    EXPECT_EQ(journal.records, expected);
    EXPECT_EQ(journal.end, JournalEnd::EndOfFile);
    EXPECT_EQ(journal.endByte, static_cast<std::int64_t>(bytes.size()));
}

struct JournalEndCase {
    // Also becomes the test's name suffix, so it may hold only letters, digits and underscores and
    // must be unique within its table. The same goes for the other case tables.
    const char* name;
    // Changes the bytes of the header and three records.
    std::function<void(std::string&, std::size_t headerBytes, std::uint64_t seed)> change;
    // How many records must survive, counted from the start of the list.
    std::size_t records;
    JournalEnd end;
};

// Without this GoogleTest would print the raw bytes of the struct when a case fails.
void PrintTo(const JournalEndCase& c, std::ostream* os) {
    *os << c.name;
}

class JournalRecordEnd : public ::testing::TestWithParam<JournalEndCase> {};

TEST_P(JournalRecordEnd, KeepsTheRecordsBeforeTheFirstBadOne) {
    std::string bytes = JournalBytesWithRecords();
    // Found by taking the three 24-byte records off the end, which gives 224 for the fixture.
    const std::size_t headerBytes = bytes.size() - 3 * 24;
    // The seed comes from the undamaged header, as the argument is worked out before the change
    // runs. A case can therefore forge a record whose checksum is right.
    GetParam().change(bytes, headerBytes, JournalHeaderChecksum(bytes.substr(0, headerBytes)));
    const ApplyJournal journal = ParseApplyJournal(bytes, kJournalBytesPath);
    ASSERT_EQ(journal.records.size(), GetParam().records);
    EXPECT_EQ(journal.end, GetParam().end);
    // The end byte is where the first record not accepted begins, not where the file stops: with
    // the last record torn it is 224 + 2 * 24 = 272.
    EXPECT_EQ(journal.endByte, static_cast<std::int64_t>(headerBytes + 24 * GetParam().records));
    EXPECT_EQ(journal.header, JournalFixtureHeader());
}

// Records start at bytes 224, 248 and 272. Cutting 14 bytes leaves 10 of the third record, and a
// single byte after it is also a torn record, though all three are kept. In second_block_changed
// the block number turns from 0 to 2, which is still inside the grid, so only the record's
// checksum gives it away.
INSTANTIATE_TEST_SUITE_P(
    Journal, JournalRecordEnd,
    ::testing::Values(
        JournalEndCase{"no_record",
                       [](std::string& b, std::size_t h, std::uint64_t) { b.resize(h); }, 0,
                       JournalEnd::EndOfFile},
        JournalEndCase{"last_record_torn",
                       [](std::string& b, std::size_t, std::uint64_t) { b.resize(b.size() - 14); },
                       2, JournalEnd::Torn},
        JournalEndCase{"one_byte_of_a_fourth",
                       [](std::string& b, std::size_t, std::uint64_t) { b += '\x01'; }, 3,
                       JournalEnd::Torn},
        JournalEndCase{"second_checksum_broken",
                       [](std::string& b, std::size_t h, std::uint64_t) { b[h + 24 + 17] ^= 1; }, 1,
                       JournalEnd::BadChecksum},
        JournalEndCase{"second_block_changed",
                       [](std::string& b, std::size_t h, std::uint64_t) { b[h + 24] ^= 2; }, 1,
                       JournalEnd::BadChecksum},
        JournalEndCase{"reserved_zeros_then_a_record",
                       [](std::string& b, std::size_t h, std::uint64_t) {
                           // Reserved zeros end the list even though a good record follows them.
                           // They must be told apart from a damaged record, because block number 0
                           // is itself valid.
                           b.replace(h + 24, 24, std::string(24, '\0'));
                       },
                       1, JournalEnd::Reserved},
        JournalEndCase{
            "reserved_zeros_after_all",
            [](std::string& b, std::size_t, std::uint64_t) { b += std::string(24 * 5, '\0'); }, 3,
            JournalEnd::Reserved},
        JournalEndCase{"block_outside_the_grid",
                       [](std::string& b, std::size_t h, std::uint64_t seed) {
                           // Encoded with the right seed, so its checksum holds and only the block
                           // number is wrong: a grid of 10 blocks has numbers 0 to 9.
                           b.replace(h + 48, 24, EncodeJournalRecord({10, 1}, seed));
                       },
                       2, JournalEnd::OutsideGrid},
        JournalEndCase{"record_of_another_journal",
                       [](std::string& b, std::size_t h, std::uint64_t seed) {
                           // The same block and block checksum as the record it replaces; just the
                           // seed differs, by one. That alone must stop the list at its start,
                           // although the two records after it are good.
                           b.replace(h, 24, EncodeJournalRecord({4, 0x1004}, seed + 1));
                       },
                       0, JournalEnd::BadChecksum}),
    [](const auto& info) { return std::string(info.param.name); });

// One way to damage a header, with the byte offset and the sentence the error must carry. The
// offset is a function because some of them are counted from the end of the header.
struct JournalRefusalCase {
    const char* name;
    std::function<void(std::string&)> change; // of the header alone
    // The byte named; SIZE stands for the header's length.
    std::function<std::int64_t(std::int64_t size)> byte;
    const char* sentence;
};

void PrintTo(const JournalRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class JournalHeaderRefusal : public ::testing::TestWithParam<JournalRefusalCase> {};

// Overwrites a field in place and leaves the header's checksum stale. Cases that use it still
// expect the refusal of the field itself, so a bad field has to be named in preference to the
// checksum mismatch it causes.
void JournalRefusalPutLe(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

TEST_P(JournalHeaderRefusal, NamesTheFileAndTheByte) {
    std::string bytes = EncodeJournalHeader(JournalFixtureHeader());
    // Taken before the change, since the expected offsets count from the original length:
    // header_torn drops one byte and expects byte 223.
    const auto size = static_cast<std::int64_t>(bytes.size());
    GetParam().change(bytes);
    try {
        ParseApplyJournal(bytes, kJournalBytesPath);
        // Reached only if nothing was thrown. An exception of another type than UserError is not
        // caught below and fails the test as well.
        FAIL() << "accepted";
    } catch (const UserError& e) {
        // The whole message is compared, so any rewording in the parser has to be repeated in the
        // table.
        EXPECT_EQ(std::string(e.what()), "Apply journal \"" + kJournalBytesPath + "\", byte " +
                                             std::to_string(GetParam().byte(size)) + ": " +
                                             GetParam().sentence);
    }
}

// The smallest length, 165, is one operator and no option: 133 + 4 + 16 + 4 + 8; the case of 164
// lies just under it. Five operators would run from byte 137 to 217, past 216 where the checksum
// starts. A key length of 2000 is reported at 177, where the key's text begins, not at 173 where
// its length stands. Byte 30 lies in the modification time, where the altered value is still a
// possible one, so only the checksum shows the change.
INSTANTIATE_TEST_SUITE_P(
    Journal, JournalHeaderRefusal,
    ::testing::Values(
        JournalRefusalCase{"empty", [](std::string& b) { b.clear(); },
                           [](std::int64_t) { return 0; },
                           "not an apply journal (it does not start with NIVRAJNL)"},
        JournalRefusalCase{"another_file", [](std::string& b) { b = "SEG-Y text header"; },
                           [](std::int64_t) { return 0; },
                           "not an apply journal (it does not start with NIVRAJNL)"},
        JournalRefusalCase{"magic_only", [](std::string& b) { b.resize(9); },
                           [](std::int64_t) { return 9; }, "the file ends inside the header"},
        JournalRefusalCase{"version_2", [](std::string& b) { JournalRefusalPutLe(b, 8, 2, 4); },
                           [](std::int64_t) { return 8; },
                           "version 2; this program reads version 1"},
        JournalRefusalCase{
            "header_length_too_small", [](std::string& b) { JournalRefusalPutLe(b, 12, 164, 4); },
            [](std::int64_t) { return 12; }, "a header of 164 bytes (165 to 1048576)"},
        JournalRefusalCase{"header_length_huge",
                           [](std::string& b) { JournalRefusalPutLe(b, 12, 0xFFFFFFFFU, 4); },
                           [](std::int64_t) { return 12; },
                           "a header of 4294967295 bytes (165 to 1048576)"},
        JournalRefusalCase{"header_torn", [](std::string& b) { b.pop_back(); },
                           [](std::int64_t size) { return size - 1; },
                           "the file ends inside the header of 224 bytes"},
        JournalRefusalCase{"header_checksum", [](std::string& b) { b[b.size() - 1] ^= 0x40; },
                           [](std::int64_t size) { return size - 8; },
                           "the header's checksum does not match its bytes"},
        JournalRefusalCase{"field_changed_under_the_checksum",
                           [](std::string& b) { b[30] ^= 0x01; },
                           [](std::int64_t size) { return size - 8; },
                           "the header's checksum does not match its bytes"},
        JournalRefusalCase{
            "writer_negative", [](std::string& b) { JournalRefusalPutLe(b, 16, 0x80000000U, 4); },
            [](std::int64_t) { return 16; }, "a writer number 2147483648 above 2147483647"},
        JournalRefusalCase{"whole_file_flag", [](std::string& b) { b[44] = 2; },
                           [](std::int64_t) { return 44; }, "a whole-file flag of 2 (0 or 1)"},
        JournalRefusalCase{"fingerprint_upper_case", [](std::string& b) { b[45] = 'F'; },
                           [](std::int64_t) { return 45; },
                           "the input's fingerprint is not 64 lower-case hex digits"},
        JournalRefusalCase{"block_count",
                           [](std::string& b) { JournalRefusalPutLe(b, 125, 11, 8); },
                           [](std::int64_t) { return 125; }, "11 blocks where the grid has 10"},
        JournalRefusalCase{"no_operator", [](std::string& b) { JournalRefusalPutLe(b, 133, 0, 4); },
                           [](std::int64_t) { return 133; },
                           "0 operators (1 to 65536, within the header's length)"},
        JournalRefusalCase{"operators_past_the_header",
                           [](std::string& b) { JournalRefusalPutLe(b, 133, 5, 4); },
                           [](std::int64_t) { return 133; },
                           "5 operators (1 to 65536, within the header's length)"},
        JournalRefusalCase{"option_key_past_the_header",
                           [](std::string& b) { JournalRefusalPutLe(b, 173, 2000, 4); },
                           [](std::int64_t) { return 177; },
                           "the header's fields run past its length of 224 bytes"},
        JournalRefusalCase{"repeated_option",
                           [](std::string& b) {
                               // Encoded afresh rather than patched, so lengths and checksum are
                               // right and the repeated name is the sole fault. The second option
                               // starts at 173 + 4 + 13 + 4 + 1 = 195, the byte the refusal names.
                               ApplyJournalHeader h = JournalFixtureHeader();
                               h.options[1] = {"output format", "6"};
                               b = EncodeJournalHeader(h);
                           },
                           [](std::int64_t) { return 195; },
                           "the option \"output format\" repeated"}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit to the fixture header and the sentences it must produce, in order. An empty list means
// the two headers count as the same.
struct JournalDifferenceCase {
    const char* name;
    std::function<void(ApplyJournalHeader&)> change; // of the run's header now
    std::vector<std::string> words;
};

void PrintTo(const JournalDifferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class JournalHeaderDifference : public ::testing::TestWithParam<JournalDifferenceCase> {};

TEST_P(JournalHeaderDifference, NamesWhatChanged) {
    ApplyJournalHeader now = JournalFixtureHeader();
    GetParam().change(now);
    // The first argument is the run's header now and the second the recorded one; swapping them
    // would exchange the values on either side of "was".
    EXPECT_EQ(JournalDifferences(now, JournalFixtureHeader()), GetParam().words);
}

// Another writer number is no difference, and options are matched by name, so their order does not
// count. Windows are numbered from 1 in the sentences: operators[1] is window 2. When the number
// of windows changes, just the count is reported. A changed whole-file flag gives the same
// sentence as a changed fingerprint. In the grid case 1000 traces in blocks of 64 make 16 blocks,
// the last one short.
INSTANTIATE_TEST_SUITE_P(
    Journal, JournalHeaderDifference,
    ::testing::Values(
        JournalDifferenceCase{"same", [](ApplyJournalHeader&) {}, {}},
        JournalDifferenceCase{"another_writer", [](ApplyJournalHeader& h) { h.writer = 0; }, {}},
        JournalDifferenceCase{
            "input_size",
            [](ApplyJournalHeader& h) { h.input.fingerprint.sizeBytes = 1048576; },
            {"the input's size changed: 1048576 bytes, was 524288"}},
        JournalDifferenceCase{"input_time",
                              [](ApplyJournalHeader& h) { h.input.fingerprint.modifiedNs += 1; },
                              {"the input's modification time changed: 1765000000123456790 ns, was "
                               "1765000000123456789"}},
        JournalDifferenceCase{"input_inode",
                              [](ApplyJournalHeader& h) { h.input.inode = 12; },
                              {"the input is another file: inode 12, was 1234605616436508552"}},
        JournalDifferenceCase{"input_content",
                              [](ApplyJournalHeader& h) { h.input.fingerprint.sha256[0] = '0'; },
                              {"the input's content changed (its fingerprint differs)"}},
        JournalDifferenceCase{"input_fingerprint_rule",
                              [](ApplyJournalHeader& h) { h.input.fingerprint.wholeFile = false; },
                              {"the input's content changed (its fingerprint differs)"}},
        JournalDifferenceCase{"one_window_operator",
                              [](ApplyJournalHeader& h) { h.operators[1].checksum ^= 1; },
                              {"the operator of window 2 changed"}},
        JournalDifferenceCase{
            "one_window_time_zero",
            [](ApplyJournalHeader& h) { h.operators[0].timeZeroSample = 12; },
            {"the time-zero sample of the operator of window 1 changed: 12, was 40"}},
        JournalDifferenceCase{"window_count",
                              [](ApplyJournalHeader& h) { h.operators.pop_back(); },
                              {"the operator changed: 1 windows, was 2"}},
        JournalDifferenceCase{"option_value",
                              [](ApplyJournalHeader& h) { h.options[0].value = "6"; },
                              {"the option output format changed: 6, was 5"}},
        JournalDifferenceCase{"option_new",
                              [](ApplyJournalHeader& h) {
                                  h.options.push_back({"taper", "on"});
                              },
                              {"the option taper is new: on"}},
        JournalDifferenceCase{"option_gone",
                              [](ApplyJournalHeader& h) { h.options.erase(h.options.begin()); },
                              {"the option output format is gone: was 5"}},
        JournalDifferenceCase{"options_reordered",
                              [](ApplyJournalHeader& h) { std::swap(h.options[0], h.options[1]); },
                              {}},
        JournalDifferenceCase{
            "grid",
            [](ApplyJournalHeader& h) { h.grid = MakeJournalBlockGrid(1000, 64); },
            {"the block grid changed: 1000 traces in blocks of 64 (16 blocks), "
             "was 1000 traces in blocks of 100 (10 blocks)"}},
        JournalDifferenceCase{"size_and_option",
                              [](ApplyJournalHeader& h) {
                                  // Two changes must both be reported, the input before the
                                  // options.
                                  h.input.fingerprint.sizeBytes = 1;
                                  h.options[1].value = "little";
                              },
                              {"the input's size changed: 1 bytes, was 524288",
                               "the option byte order changed: little, was big"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalBytes, SingleOperatorIsNamedWithoutAWindow) {
    ApplyJournalHeader was = JournalFixtureHeader();
    // Cut down before the copy, so both headers have one operator and the window count does not
    // differ. With a single window the sentence carries no window number.
    was.operators.resize(1);
    ApplyJournalHeader now = was;
    now.operators[0].checksum = 0;
    EXPECT_EQ(JournalDifferences(now, was), std::vector<std::string>{"the operator changed"});
}

struct JournalGridCase {
    std::int64_t traces;
    std::int64_t perBlock;
    std::int64_t blocks;
};

class JournalGrid : public ::testing::TestWithParam<JournalGridCase> {};

// Covers the form that takes plain trace counts; the form that takes an ApplyBlockGrid is checked
// below.
TEST_P(JournalGrid, CountsBlocksRoundedUp) {
    const JournalGridCase& c = GetParam();
    EXPECT_EQ(MakeJournalBlockGrid(c.traces, c.perBlock).blockCount, c.blocks);
}

// The recorded grid must agree with the one the apply works by, or block numbers in the records
// would mean other traces. For 5000 traces of 1000 samples that is 262 traces per block and 20
// blocks; at 300000 samples a block holds one trace, so 7 traces make 7 blocks.
TEST(JournalBytes, RecordsTheApplysGridAsItCountsIt) {
    for (const auto& [traces, samples] : {std::pair<std::int64_t, std::int64_t>{0, 1000},
                                          {1, 1000},
                                          {5000, 1000},
                                          {5000, 262144},
                                          {7, 300000}}) {
        const ApplyBlockGrid grid = ApplyBlockGridFor(traces, samples);
        const JournalBlockGrid recorded = MakeJournalBlockGrid(grid);
        EXPECT_EQ(recorded.traceCount, traces);
        EXPECT_EQ(recorded.tracesPerBlock, grid.blockTraces);
        EXPECT_EQ(recorded.blockCount, grid.Count()) << traces << " traces of " << samples;
    }
}

// The INT64_MAX cases rule out rounding up by adding perBlock - 1 first, which would overflow.
// INT64_MAX is odd, so in blocks of 2 its last block holds a single trace, which accounts for the
// + 1.
INSTANTIATE_TEST_SUITE_P(Journal, JournalGrid,
                         ::testing::Values(JournalGridCase{0, 1, 0}, JournalGridCase{1, 1, 1},
                                           JournalGridCase{1000, 100, 10},
                                           JournalGridCase{1001, 100, 11},
                                           JournalGridCase{99, 100, 1},
                                           JournalGridCase{INT64_MAX, INT64_MAX, 1},
                                           JournalGridCase{INT64_MAX, 2, INT64_MAX / 2 + 1}));

// Zero traces are allowed and give no blocks, so the limit lies at -1. Zero traces per block is
// refused because the block count divides by it. The error is a UserError here, whereas
// ApplyBlockGridFor throws std::invalid_argument for bad sizes.
TEST(JournalBytes, GridRefusesNegativeTracesAndEmptyBlocks) {
    EXPECT_THROW(MakeJournalBlockGrid(-1, 10), UserError);
    EXPECT_THROW(MakeJournalBlockGrid(10, 0), UserError);
}

} // namespace
} // namespace nivra

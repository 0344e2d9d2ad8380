// The journal on disk: a writer's records read back in order behind the
// reserved space, the faults of the one seam (a failed append, a torn one, a
// failed reservation) leaving exactly the records before them valid, the
// grouped sync's timing rule, the refusals of the writer, and the journals'
// names beside the temporary output.

#include "engine/segy/apply_journal_file.h"
#include "engine/segy/apply_journal_paths.h"

#include "engine/core/user_error.h"
#include "engine/segy/volume_apply.h"
#include "tests/engine/apply_journal_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::JournalFixtureHeader;
using testing::TempFolder;
using JournalClock = ApplyJournalWriter::Clock;

// The size of the fixture's header (apply_journal_test.cpp checks its layout).
constexpr std::int64_t kJournalWriterHeaderBytes = 224;

// Gives the path of writer 3's journal for an output called out.sgy in the test folder, that is
// ".out.sgy.nivra-journal.3". NeverOverwritesAFileAlreadyThere spells that name out to plant a
// file there, so the two must change together.
std::string JournalWriterPath(const TempFolder& folder) {
    return JournalPath((folder.Path() / "out.sgy").string(), 3);
}

// Appends blocks 0, 1, 2, ... count - 1 with checksum 100 + block; the first
// failure ends the appends and is returned.
std::string JournalWriterAppend(ApplyJournalWriter& writer, std::int64_t count) {
    // Block numbers wrap at 10 because the fixture's grid takes blocks 0 to 9, while the checksum
    // keeps growing. Append 12 therefore writes {2, 112}, and a block that comes round again still
    // gives a distinct record, so a lost or swapped one shows up in the comparison.
    for (std::int64_t block = 0; block < count; ++block) {
        try {
            writer.Append(block % 10, 100 + static_cast<std::uint64_t>(block));
        } catch (const UserError& e) {
            return e.what();
        }
    }
    // An empty result means that all the appends went through.
    return {};
}

// Must use the same block and checksum formulas as JournalWriterAppend, since the tests compare
// this list with what the reader returns. A count of 0 gives the empty list expected when the
// first append fails.
std::vector<ApplyJournalRecord> JournalWriterExpected(std::int64_t count) {
    std::vector<ApplyJournalRecord> records;
    for (std::int64_t block = 0; block < count; ++block) {
        records.push_back({block % 10, 100 + static_cast<std::uint64_t>(block)});
    }
    return records;
}

TEST(JournalWriter, RecordsReadBackInOrderBeforeTheReservedSpace) {
    const TempFolder folder;
    const std::string path = JournalWriterPath(folder);
    ApplyJournalWriter writer(path, JournalFixtureHeader());
    // The first reservation is made by the constructor, so the file has its full size before any
    // record is appended.
    EXPECT_EQ(std::filesystem::file_size(path),
              kJournalWriterHeaderBytes + kJournalReservedRecords * kJournalRecordBytes);
    EXPECT_EQ(JournalWriterAppend(writer, 5), "");
    EXPECT_EQ(writer.RecordCount(), 5);
    writer.Close();

    const ApplyJournal journal = ReadApplyJournal(path);
    EXPECT_EQ(journal.header, JournalFixtureHeader());
    EXPECT_EQ(journal.records, JournalWriterExpected(5));
    // The reader stops at the first slot that is still reserved space. With five records, endByte
    // is the start of the sixth slot, not the end of the file.
    EXPECT_EQ(journal.end, JournalEnd::Reserved);
    EXPECT_EQ(journal.endByte, kJournalWriterHeaderBytes + 5 * kJournalRecordBytes);
}

TEST(JournalWriter, ReservesMoreWhenTheRecordsReachTheReservedEnd) {
    const TempFolder folder;
    const std::string path = JournalWriterPath(folder);
    ApplyJournalWriter writer(path, JournalFixtureHeader());
    // One record more than the first reservation holds. The file grows by a whole further
    // reservation, not by one slot, and Close leaves the unused slots in place, hence the size of
    // two reservations below.
    const std::int64_t count = kJournalReservedRecords + 1;
    EXPECT_EQ(JournalWriterAppend(writer, count), "");
    writer.Close();
    EXPECT_EQ(std::filesystem::file_size(path),
              kJournalWriterHeaderBytes + 2 * kJournalReservedRecords * kJournalRecordBytes);
    EXPECT_EQ(ReadApplyJournal(path).records, JournalWriterExpected(count));
}

struct JournalFaultCase {
    const char* name;
    // The members are, in order, the appends that succeed before one fails, the index of the
    // record to tear and the index of the reservation to fail. Indexes count from 0, and {} leaves
    // that fault out, which differs from 0, the very first one.
    JournalFaults faults;
    // The number of appends asked for; the helper gives up at the first failure, so fewer may be
    // tried.
    std::int64_t appends;
    std::int64_t recordsLeft;
    const char* reason; // the end of the failed append's message
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same
// namespace as the struct.
void PrintTo(const JournalFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class JournalWriterFault : public ::testing::TestWithParam<JournalFaultCase> {};

TEST_P(JournalWriterFault, LeavesExactlyTheRecordsBeforeIt) {
    const TempFolder folder;
    const std::string path = JournalWriterPath(folder);
    ApplyJournalWriter writer(path, JournalFixtureHeader(), GetParam().faults);
    const std::string message = JournalWriterAppend(writer, GetParam().appends);
    // A search backwards from position 0 can match at the start alone, so this tests for a prefix.
    // It also fails on an empty message, which is what the helper returns when the fault did not
    // strike.
    EXPECT_EQ(message.rfind("Unable to write file \"" + path + "\": ", 0), 0U) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    // The writer stops: no later record, no close that would hide the failure.
    EXPECT_THROW(writer.Append(0, 1), UserError);
    EXPECT_THROW(writer.Close(), UserError);
    // Read while the writer still exists and after its Close has thrown, so the records before the
    // fault must be readable without an orderly close.
    EXPECT_EQ(ReadApplyJournal(path).records, JournalWriterExpected(GetParam().recordsLeft));
}

// In the last case the constructor makes reservation 0 and the records fill it. The next append
// needs reservation 1, which fails, so exactly kJournalReservedRecords records remain.
INSTANTIATE_TEST_SUITE_P(
    Journal, JournalWriterFault,
    ::testing::Values(JournalFaultCase{"first_append_fails", {0, {}, {}}, 3, 0, "the disk is full"},
                      JournalFaultCase{"third_append_fails", {2, {}, {}}, 5, 2, "the disk is full"},
                      JournalFaultCase{"last_record_torn", {{}, 3, {}}, 4, 3, "Input/output error"},
                      JournalFaultCase{
                          "first_record_torn", {{}, 0, {}}, 4, 0, "Input/output error"},
                      JournalFaultCase{"second_reservation_fails",
                                       {{}, {}, 1},
                                       kJournalReservedRecords + 1,
                                       kJournalReservedRecords,
                                       "the disk is full"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalWriter, TornRecordIsOnDiskAndDroppedByTheReader) {
    const TempFolder folder;
    const std::string path = JournalWriterPath(folder);
    ApplyJournalWriter writer(path, JournalFixtureHeader(), {{}, 2, {}});
    EXPECT_NE(JournalWriterAppend(writer, 3), "");
    const std::string bytes = testing::ReadBytes(path);
    // Record 2 is the torn one, so its slot starts after the header and two whole records.
    const std::size_t torn = kJournalWriterHeaderBytes + 2 * kJournalRecordBytes;
    const std::string tornSlot = bytes.substr(torn, kJournalRecordBytes);
    EXPECT_NE(tornSlot.substr(0, kJournalTornRecordBytes),
              std::string(kJournalTornRecordBytes, '\0'));
    // The rest of the slot still holds the zeros of the reservation, which shows that the write
    // stopped after kJournalTornRecordBytes.
    EXPECT_EQ(tornSlot.substr(kJournalTornRecordBytes),
              std::string(kJournalRecordBytes - kJournalTornRecordBytes, '\0'));
    // A torn slot is told apart from untouched reserved space, which would end the journal as
    // Reserved.
    EXPECT_EQ(ReadApplyJournal(path).end, JournalEnd::BadChecksum);
}

TEST(JournalWriter, FailedCreationLeavesNoFile) {
    const TempFolder folder;
    const std::string path = JournalWriterPath(folder);
    // Reservation 0 is the one made during construction, so the constructor itself throws and has
    // to remove the file it began.
    EXPECT_THROW(ApplyJournalWriter(path, JournalFixtureHeader(), {{}, {}, 0}), UserError);
    EXPECT_FALSE(std::filesystem::exists(path));

    ApplyJournalHeader bad = JournalFixtureHeader();
    bad.input.fingerprint.sha256 = "abc";
    try {
        ApplyJournalWriter writer(path, bad);
        // FAIL records the failure and returns from the test; it throws nothing, so the handler
        // below sees the writer's error alone.
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write the apply journal \"" + path +
                                             "\": the input's fingerprint is not 64 lower-case "
                                             "hex digits");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(JournalWriter, NeverOverwritesAFileAlreadyThere) {
    const TempFolder folder;
    const std::string path = folder.Write(".out.sgy.nivra-journal.3", "earlier run");
    try {
        ApplyJournalWriter writer(path, JournalFixtureHeader());
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Unable to write file \"" + path + "\": ", 0), 0U)
            << e.what();
    }
    EXPECT_EQ(testing::ReadBytes(path), "earlier run");
}

TEST(JournalWriter, RefusesABlockOutsideTheGridAndGoesOn) {
    const TempFolder folder;
    const std::string path = JournalWriterPath(folder);
    ApplyJournalWriter writer(path, JournalFixtureHeader());
    // The grid ends at block 9, so 10 and -1 lie just outside it on either side. Unlike a failed
    // write, a refused block does not stop the writer: the next append succeeds and becomes the
    // first record, so the refusals used up no slot.
    EXPECT_THROW(writer.Append(10, 1), UserError);
    EXPECT_THROW(writer.Append(-1, 1), UserError);
    writer.Append(9, 7);
    writer.Close();
    EXPECT_EQ(ReadApplyJournal(path).records, (std::vector<ApplyJournalRecord>{{9, 7}}));
}

TEST(JournalWriter, SyncIsDueOncePerIntervalAndOnlyWithNewRecords) {
    const TempFolder folder;
    // Taken before the writer is built, so that two intervals later is at least one interval after
    // its construction, unless building it takes longer than an interval. Times are passed in from
    // here on, and the test needs no sleep.
    const JournalClock::time_point before = JournalClock::now();
    ApplyJournalWriter writer(JournalWriterPath(folder), JournalFixtureHeader());
    const JournalClock::time_point later = before + 2 * kJournalSyncInterval;
    EXPECT_FALSE(writer.DueForSync(later)) << "nothing to sync";
    writer.Append(0, 1);
    EXPECT_TRUE(writer.DueForSync(later));
    // The interval now counts from the time handed to Sync. One millisecond short of a full
    // interval is too early, and exactly one interval is enough.
    writer.Sync(later);
    EXPECT_FALSE(writer.DueForSync(later + kJournalSyncInterval)) << "nothing new";
    writer.Append(1, 2);
    EXPECT_FALSE(writer.DueForSync(later + kJournalSyncInterval - std::chrono::milliseconds(1)));
    EXPECT_TRUE(writer.DueForSync(later + kJournalSyncInterval));
    writer.Close();
}

TEST(JournalWriter, UnreadableJournalIsNamed) {
    const TempFolder folder;
    const std::string path = (folder.Path() / ".missing.nivra-journal.0").string();
    try {
        ReadApplyJournal(path);
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path + "\"");
    }
}

struct JournalPathCase {
    const char* output;
    std::int32_t writer;
    const char* journal;
};

class JournalPathName : public ::testing::TestWithParam<JournalPathCase> {};

TEST_P(JournalPathName, LiesBesideTheTemporaryOutput) {
    const JournalPathCase& c = GetParam();
    EXPECT_EQ(JournalPath(c.output, c.writer), c.journal);
    // The same hidden name as the temporary output's, another suffix.
    const std::string temporary = TemporaryOutputPath(c.output);
    // Cuts the suffix off the temporary output's path, so "/data/runs/.out.sgy.nivra-tmp" becomes
    // "/data/runs/.out.sgy". This ties the two naming functions together, beyond the literal names
    // of the cases.
    const std::string stem =
        temporary.substr(0, temporary.size() - std::string(".nivra-tmp").size());
    EXPECT_EQ(JournalPath(c.output, c.writer), stem + ".nivra-journal." + std::to_string(c.writer));
}

// The last case takes the largest 32-bit writer number and a name that already starts with a dot,
// which still gets another in front.
INSTANTIATE_TEST_SUITE_P(
    Journal, JournalPathName,
    ::testing::Values(
        JournalPathCase{"out.sgy", 0, ".out.sgy.nivra-journal.0"},
        JournalPathCase{"/data/runs/out.sgy", 12, "/data/runs/.out.sgy.nivra-journal.12"},
        JournalPathCase{"runs/.hidden", 2147483647, "runs/..hidden.nivra-journal.2147483647"}));

TEST(JournalWriter, FindsTheJournalsOfOneOutputByWriter) {
    const TempFolder folder;
    // Three of these names count. The others have a leading zero, a sign, no number, a number one
    // above the 32-bit maximum, trailing text, another output's name, the temporary output's
    // suffix or no leading dot.
    for (const char* name :
         {".out.sgy.nivra-journal.10", ".out.sgy.nivra-journal.0", ".out.sgy.nivra-journal.2",
          ".out.sgy.nivra-journal.01", ".out.sgy.nivra-journal.-1", ".out.sgy.nivra-journal.+3",
          ".out.sgy.nivra-journal.", ".out.sgy.nivra-journal.2147483648",
          ".out.sgy.nivra-journal.4x", ".other.sgy.nivra-journal.1", ".out.sgy.nivra-tmp",
          "out.sgy.nivra-journal.5", ".out.sgy.nivra-journal.7.bak"}) {
        folder.Write(name, "");
    }
    const std::string output = (folder.Path() / "out.sgy").string();
    // Ordered by writer number: 10 comes after 2, although it would come before it as text.
    const std::vector<FoundJournal> expected = {
        {0, JournalPath(output, 0)}, {2, JournalPath(output, 2)}, {10, JournalPath(output, 10)}};
    EXPECT_EQ(FindJournals(output), expected);
}

TEST(JournalWriter, FindingJournalsInAMissingFolderNamesIt) {
    const TempFolder folder;
    const std::string missing = (folder.Path() / "gone").string();
    try {
        // A missing folder is an error, not an empty list. The message keeps the slash after the
        // folder, and the check stops there, leaving the rest of the wording open.
        FindJournals(missing + "/out.sgy");
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Unable to list the folder \"" + missing + "/\"", 0),
                  0U)
            << e.what();
    }
}

} // namespace
} // namespace nivra

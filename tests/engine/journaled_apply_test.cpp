// The operator application as a run that keeps journals: however a run is
// stopped (a crash inside or after a block, a journal that cannot be written,
// Cancel), damaged afterwards, resumed, restarted or cut into parts, the
// output is byte for byte that of one uninterrupted ApplyOperatorToVolume;
// an earlier run of other inputs is refused, naming what changed, with the
// folder untouched.

#include "engine/segy/journaled_apply.h"

#include "design_fixture.h"
#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_file.h"
#include "engine/segy/apply_journal_paths.h"
#include "engine/segy/segy_output.h"
#include "segy_fixture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::ReadBytes;
using testing::TempFolder;

// ---- Fixtures ------------------------------------------------------------------

// 2000-sample traces come 131 to a grid block (floor(262144 / 2000)): 1000
// traces make blocks 0-6 of 131 traces and block 7 of 83.
constexpr int kJournaledApplySamples = 2000;
constexpr int kJournaledApplyTraces = 1000;
constexpr std::int64_t kJournaledApplyBlockTraces = 131;
constexpr std::int64_t kJournaledApplyBlocks = 8;
constexpr std::int64_t kJournaledApplyLastBlockTraces = 1000 - 7 * 131;

// Writes the volume: IEEE singles, big-endian, 4 ms, integer samples. With
// changedTrace >= 0, that trace's first sample is one larger.
void JournaledApplyWriteVolume(const std::string& path, int changedTrace = -1) {
    // One inline number for each trace, combined with the single value 7 below, so that the grid
    // comes to the 1000 traces the block constants are worked out for.
    std::vector<std::int32_t> inlines;
    for (int t = 0; t < kJournaledApplyTraces; ++t) {
        inlines.push_back(1 + t);
    }
    testing::SegyVolumeContent content =
        testing::GridVolume(5, false, kJournaledApplySamples, inlines, {7}, [&](int t, int i) {
            // The terms before the remainder are not negative, so samples are whole numbers from
            // -150 to 149, which IEEE singles hold exactly. Trace 500 starts at 14500 % 300 - 150
            // = -50, and at -49 when it is the changed trace.
            return static_cast<double>((t * 29 + i * 13 + (i * i) % 23) % 300 - 150) +
                   (t == changedTrace && i == 0 ? 1.0 : 0.0);
        });
    content.sampleIntervalUs = 4000;
    testing::WriteSegy(path, content);
}

// A decaying cosine of 31 samples with time zero at the middle one, index 15. The two parameters
// vary independently: scale changes the samples and leaves the time-zero index alone, zeroIndex
// does the reverse, so a test can provoke either difference by itself.
ConvolutionOperator JournaledApplyOperator(double scale = 1.0, std::size_t zeroIndex = 15) {
    ConvolutionOperator op;
    for (std::size_t j = 0; j < 31; ++j) {
        op.samples.push_back(scale * std::cos(0.7 * static_cast<double>(j)) / (1.0 + 0.2 * j));
    }
    op.zeroIndex = zeroIndex;
    // The same step as the volume's 4000 microseconds, given in seconds; the text below states the
    // same number.
    op.sampleInterval = 0.004;
    op.sampleIntervalText = "0.004";
    return op;
}

// The volume, the operator, the output a run writes and the bytes of one
// uninterrupted run of the same volume and operator.
struct JournaledApplyRun {
    std::string in;
    std::string out;
    std::string temporary;
    ConvolutionOperator op;
    std::string whole; // bytes
};

// Builds the input and the reference for one test. The reference comes from ApplyOperatorToVolume,
// the path without journals, so the journaled run is compared with a separate way of producing the
// output rather than with itself.
JournaledApplyRun JournaledApplyPrepare(const TempFolder& folder) {
    JournaledApplyRun run;
    run.in = (folder.Path() / "in.sgy").string();
    run.out = (folder.Path() / "out.sgy").string();
    run.temporary = TemporaryOutputPath(run.out);
    run.op = JournaledApplyOperator();
    JournaledApplyWriteVolume(run.in);
    const std::string whole = (folder.Path() / "whole.sgy").string();
    ApplyOperatorToVolume(run.in, whole, run.op, ApplyOptions{});
    run.whole = ReadBytes(whole);
    // The reference lives on only as bytes in memory. Its file has to go because the tests list
    // the folder and expect in.sgy and out.sgy, or in.sgy alone, and nothing else.
    fs::remove(whole);
    return run;
}

ApplyOptions JournaledApplyThreads(int threads) {
    ApplyOptions options;
    options.threads = threads;
    return options;
}

// Every file of the folder with its bytes: what "nothing touched" compares.
std::map<std::string, std::string> JournaledApplyFolderBytes(const fs::path& folder) {
    // Keyed by name, so an added, a removed and an altered file each make two snapshots differ.
    // Modification times are not part of the comparison.
    std::map<std::string, std::string> files;
    for (const std::string& name : Entries(folder)) {
        files[name] = ReadBytes(folder / name);
    }
    return files;
}

// Gives the block numbers in the order the journal holds them. Comparing the result with
// JournaledApplyFirstBlocks therefore also checks that records are appended in block order,
// including in the cases run on several threads.
std::vector<std::int64_t> JournaledApplyRecordedBlocks(const std::string& journalPath) {
    std::vector<std::int64_t> blocks;
    for (const ApplyJournalRecord& record : ReadApplyJournal(journalPath).records) {
        blocks.push_back(record.block);
    }
    return blocks;
}

// Blocks 0 to count - 1; a count of 0 gives an empty list, which is what a run torn inside block 0
// must have recorded.
std::vector<std::int64_t> JournaledApplyFirstBlocks(std::int64_t count) {
    std::vector<std::int64_t> blocks;
    for (std::int64_t b = 0; b < count; ++b) {
        blocks.push_back(b);
    }
    return blocks;
}

// Flips every bit of one byte of a file in place.
void JournaledApplyFlipByte(const std::string& path, std::int64_t offset) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(offset);
    char byte = 0;
    file.read(&byte, 1);
    // The complement differs from the original whatever the byte was, so the damage can't turn out
    // to be no change at all.
    byte = static_cast<char>(~byte);
    // Besides going back to the byte just read, this seek is required: a file stream may not
    // switch from reading to writing without a positioning call in between.
    file.seekp(offset);
    file.write(&byte, 1);
    ASSERT_TRUE(file.good()) << path;
}

// A resume of an interrupted run that must finish it: the output equals one
// run, nothing else is left beside it, and the report counts kept blocks.
void JournaledApplyExpectResumed(const JournaledApplyRun& run, const TempFolder& folder,
                                 std::int64_t kept, int threads = 1) {
    // Opens the input anew, as a separate process resuming the run would. The thread count is free
    // to differ from the interrupted run's, since the bytes written must not depend on it.
    const SegyReader checked(run.in);
    JournaledReport report;
    ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Resume,
                           JournaledApplyThreads(threads), nullptr, report);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both outputs, which hold two
    // million samples each.
    EXPECT_TRUE(ReadBytes(run.out) == run.whole) << "the resumed output differs from one run";
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
    EXPECT_EQ(report.blocks, kJournaledApplyBlocks);
    EXPECT_EQ(report.traces, kJournaledApplyTraces);
    EXPECT_EQ(report.keptBlocks, kept);
    EXPECT_EQ(report.writtenBlocks, kJournaledApplyBlocks - kept);
    EXPECT_EQ(report.doneTraces, kJournaledApplyTraces);
    // Set when a run ends with its files left for a resume; a finished run has none left.
    EXPECT_FALSE(report.kept);
}

// ---- Stopped as a crash would stop it, then resumed ------------------------------

struct JournaledApplyStopCase {
    int threads;
    bool inside; // stopInsideBlock (a torn block), else stopAfterBlock
    std::int64_t block;
};

std::ostream& operator<<(std::ostream& os, const JournaledApplyStopCase& c) {
    return os << c.threads << " threads, stop " << (c.inside ? "inside" : "after") << " block "
              << c.block;
}

class JournaledApplyStops : public ::testing::TestWithParam<JournaledApplyStopCase> {};

// The journal holds the blocks up to the stop (the torn one not); a resume
// keeps exactly those and writes the rest.
TEST_P(JournaledApplyStops, ResumeKeepsTheJournalsBlocksAndEqualsOneRun) {
    const JournaledApplyStopCase& c = GetParam();
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    // The conditional below names one of the two members and assigns to it, so a case sets exactly
    // one kind of stop and the other stays at its default.
    ApplyStopSeam seam;
    (c.inside ? seam.stopInsideBlock : seam.stopAfterBlock) = c.block;
    {
        const SegyReader checked(run.in);
        JournaledReport report;
        EXPECT_THROW(ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Refuse,
                                            JournaledApplyThreads(c.threads), nullptr, report,
                                            seam),
                     ApplyStopped);
    }
    // Stopping after block b leaves the records 0 to b, stopping inside it leaves those before it.
    // For b = 3 that is 4 records or 3, and a run torn inside block 0 leaves a journal without
    // any.
    const std::int64_t recorded = c.inside ? c.block : c.block + 1;
    EXPECT_FALSE(fs::exists(run.out));
    // A simulated crash cleans nothing up, even with no block recorded. That differs from a
    // failure or a cancel before the first record, where the run is still able to remove its files
    // and does.
    EXPECT_TRUE(fs::exists(run.temporary));
    EXPECT_EQ(JournaledApplyRecordedBlocks(JournalPath(run.out, 0)),
              JournaledApplyFirstBlocks(recorded));
    JournaledApplyExpectResumed(run, folder, recorded, c.threads);
}

INSTANTIATE_TEST_SUITE_P(
    AfterAndInside, JournaledApplyStops,
    ::testing::Values(JournaledApplyStopCase{1, false, 0}, JournaledApplyStopCase{1, true, 0},
                      JournaledApplyStopCase{1, false, 3}, JournaledApplyStopCase{1, true, 3},
                      JournaledApplyStopCase{2, false, 5}, JournaledApplyStopCase{2, true, 1},
                      JournaledApplyStopCase{3, true, 7},  // the short last block, torn
                      JournaledApplyStopCase{3, false, 7}, // every block kept, not renamed
                      JournaledApplyStopCase{2, true, 6}));

// ---- Damaged after the stop: what does not match is written again ---------------

struct JournaledApplyDamageCase {
    const char* name;
    bool inJournal;       // a record's byte, else a kept block's output byte
    std::int64_t block;   // whose bytes or record are damaged
    // Of the five recorded blocks, damage to one block's output costs that block alone, leaving 4.
    // Damage to a record costs it and the ones after it: a bad record 2 leaves blocks 0 and 1.
    std::int64_t kept;    // blocks a resume keeps
    // Used as the number of times the mismatch note must appear. It is 0 when the journal is
    // damaged, because a record that can't be read is not compared with any bytes and so does not
    // count as a mismatch.
    std::int64_t dropped; // blocks whose records no longer match their bytes
};

void PrintTo(const JournaledApplyDamageCase& c, std::ostream* os) {
    *os << c.name;
}

class JournaledApplyDamage : public ::testing::TestWithParam<JournaledApplyDamageCase> {};

// A run stopped after block 4 holds records of blocks 0-4.
TEST_P(JournaledApplyDamage, ARecordThatNoLongerSpeaksForItsBytesIsRedone) {
    const JournaledApplyDamageCase& c = GetParam();
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    const SegyReader checked(run.in);
    ApplyStopSeam seam;
    seam.stopAfterBlock = 4;
    JournaledReport report;
    EXPECT_THROW(ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Refuse,
                                        JournaledApplyThreads(1), nullptr, report, seam),
                 ApplyStopped);
    const std::string journal = JournalPath(run.out, 0);
    if (c.inJournal) {
        // Records read up to the first that fails its checksum.
        const ApplyJournal read = ReadApplyJournal(journal);
        // The header length below is worked out from exactly five intact records, so the count is
        // asserted first; with another count the flipped byte would land somewhere else.
        ASSERT_EQ(read.records.size(), 5U);
        // endByte is the position after the last valid record, and records have a fixed size, so
        // taking off five of them leaves the length of the header.
        const std::int64_t headerBytes = read.endByte - 5 * kJournalRecordBytes;
        // The fourth byte of the record of c.block: for block 2 the offset is the header, two
        // whole records and 3.
        JournaledApplyFlipByte(journal, headerBytes + c.block * kJournalRecordBytes + 3);
    } else {
        const SegyOutputLayout layout = OutputLayoutFor(checked.Layout());
        // The eighteenth trace of the block, well away from the block's edges: trace 148 for block
        // 1 and trace 541 for block 4.
        const std::int64_t trace = c.block * kJournaledApplyBlockTraces + 17;
        // Aims past the trace header, into the samples of that trace, so the file stays a
        // well-formed volume and only comparing the bytes with the record can reveal the damage.
        JournaledApplyFlipByte(run.temporary, layout.firstTraceOffset + trace * layout.traceBytes +
                                                  layout.sampleOffset + 101);
    }

    JournaledReport resumed;
    ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Resume, JournaledApplyThreads(2),
                           nullptr, resumed);
    EXPECT_TRUE(ReadBytes(run.out) == run.whole) << "the resumed output differs from one run";
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
    EXPECT_EQ(resumed.keptBlocks, c.kept);
    EXPECT_EQ(resumed.writtenBlocks, kJournaledApplyBlocks - c.kept);
    const std::string mismatch =
        "1 block recorded in a journal did not match the temporary output's bytes and will be "
        "written again";
    // The text is the singular form, so it matches a note about exactly one block, and dropped can
    // be only 0 or 1 with this comparison.
    EXPECT_EQ(std::count(resumed.notes.begin(), resumed.notes.end(), mismatch), c.dropped)
        << ::testing::PrintToString(resumed.notes);
}

INSTANTIATE_TEST_SUITE_P(
    OutputAndJournal, JournaledApplyDamage,
    ::testing::Values(JournaledApplyDamageCase{"output_byte_of_block_1", false, 1, 4, 1},
                      JournaledApplyDamageCase{"output_byte_of_block_4", false, 4, 4, 1},
                      // Records after a bad one are not read: blocks 2-4 are redone.
                      JournaledApplyDamageCase{"record_of_block_2", true, 2, 2, 0},
                      JournaledApplyDamageCase{"record_of_block_0", true, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A journal that cannot be written --------------------------------------------

struct JournaledApplyFaultCase {
    const char* name;
    // Filled by position in the cases: the append that fails, the record that is torn, then the
    // fault at creation. The first two count from 0, so {2, {}, {}} fails the third append and
    // leaves two records.
    JournalFaults faults;
    int threads;
    std::int64_t recorded; // records the journal holds after the failure
    const char* reason;    // in the message, after the journal's name
};

void PrintTo(const JournaledApplyFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class JournaledApplyFaults : public ::testing::TestWithParam<JournaledApplyFaultCase> {};

// The run stops naming the journal, keeps its files, the journal reads back
// with the records before the failure, and a resume finishes.
TEST_P(JournaledApplyFaults, StopTheRunWithTheJournalValidAndAResumeFinishes) {
    const JournaledApplyFaultCase& c = GetParam();
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    const std::string journal = JournalPath(run.out, 0);
    {
        const SegyReader checked(run.in);
        ApplyStopSeam seam;
        seam.journal = c.faults;
        JournaledReport report;
        try {
            ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Refuse,
                                   JournaledApplyThreads(c.threads), nullptr, report, seam);
            ADD_FAILURE() << "not stopped";
        } catch (const UserError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the journal's name; the reason after it is checked
            // separately.
            EXPECT_EQ(message.rfind("Unable to write file \"" + journal + "\": ", 0), 0U)
                << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_TRUE(report.kept);
        EXPECT_EQ(report.keptBlocks, 0);
        // A block counts as written once its record is in the journal. The block whose append
        // failed is left out, whatever has already reached the temporary output.
        EXPECT_EQ(report.writtenBlocks, c.recorded);
        // Multiplying by the full block size is valid because no case records the short block 7.
        // Five records make 655 traces, and seven make 917.
        EXPECT_EQ(report.doneTraces, c.recorded * kJournaledApplyBlockTraces);
    }
    EXPECT_FALSE(fs::exists(run.out));
    EXPECT_TRUE(fs::exists(run.temporary));
    // Holds for the torn records too: the incomplete one at the end is not returned, and reading
    // the journal still succeeds.
    EXPECT_EQ(JournaledApplyRecordedBlocks(journal), JournaledApplyFirstBlocks(c.recorded));
    JournaledApplyExpectResumed(run, folder, c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, JournaledApplyFaults,
    ::testing::Values(
        JournaledApplyFaultCase{"third_append_fails", {2, {}, {}}, 1, 2, "the disk is full"},
        JournaledApplyFaultCase{
            "sixth_append_fails_on_3_threads", {5, {}, {}}, 3, 5, "the disk is full"},
        JournaledApplyFaultCase{"third_record_torn", {{}, 2, {}}, 1, 2, "Input/output error"},
        JournaledApplyFaultCase{
            "last_record_torn_on_2_threads", {{}, 7, {}}, 2, 7, "Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Fresh runs that end before any record, and a cancel after some --------------

struct JournaledApplyFreshCase {
    const char* name;
    // The same faults as above, but at creation or at record 0, so that the run ends with no block
    // it could later keep.
    JournalFaults faults;
    bool cancelFirst; // the cancel flag set before the run
};

void PrintTo(const JournaledApplyFreshCase& c, std::ostream* os) {
    *os << c.name;
}

class JournaledApplyFreshFailures : public ::testing::TestWithParam<JournaledApplyFreshCase> {};

TEST_P(JournaledApplyFreshFailures, LeaveNoFileBesideTheOutput) {
    const JournaledApplyFreshCase& c = GetParam();
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    const SegyReader checked(run.in);
    ApplyStopSeam seam;
    seam.journal = c.faults;
    std::atomic<bool> cancel{c.cancelFirst};
    VolumeProgress progress;
    // The flag is already set in the cancelled case when the run starts, so the run has to look at
    // it before it records its first block.
    progress.cancel = &cancel;
    JournaledReport report;
    try {
        ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Refuse,
                               JournaledApplyThreads(2), &progress, report, seam);
        ADD_FAILURE() << "not stopped";
    } catch (const UserError&) {
        // Each handler also checks that it was the right one: a journal fault must surface as
        // UserError and a cancel as VolumeWorkCancelled, never one in place of the other.
        EXPECT_FALSE(c.cancelFirst);
    } catch (const VolumeWorkCancelled&) {
        EXPECT_TRUE(c.cancelFirst);
    }
    // With no record there is nothing to resume, so the run must not claim to have kept files, and
    // the folder is back to the input alone.
    EXPECT_FALSE(report.kept);
    EXPECT_EQ(report.writtenBlocks, 0);
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"in.sgy"});
}

INSTANTIATE_TEST_SUITE_P(
    BeforeAnyRecord, JournaledApplyFreshFailures,
    ::testing::Values(JournaledApplyFreshCase{"journal_not_created", {{}, {}, 0}, false},
                      JournaledApplyFreshCase{"first_append_fails", {0, {}, {}}, false},
                      JournaledApplyFreshCase{"first_record_torn", {{}, 0, {}}, false},
                      JournaledApplyFreshCase{"cancelled_before_the_first_block", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournaledApplyCancel, AfterSomeBlocksKeepsThemForAResume) {
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    // Taken from the report rather than fixed in advance, because the test leaves open how many
    // more blocks are recorded before the run acts on the flag.
    std::int64_t written = 0;
    {
        const SegyReader checked(run.in);
        std::atomic<bool> cancel{false};
        VolumeProgress progress;
        progress.cancel = &cancel;
        progress.tracesDone = [&](std::int64_t done, std::int64_t) {
            // Raised from within the run's own progress call once 393 traces, three full blocks,
            // are reported done. That puts the cancel in the middle of the run without relying on
            // timing.
            if (done >= 3 * kJournaledApplyBlockTraces) {
                cancel = true;
            }
        };
        JournaledReport report;
        EXPECT_THROW(ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Refuse,
                                            JournaledApplyThreads(1), &progress, report),
                     VolumeWorkCancelled);
        EXPECT_TRUE(report.kept);
        EXPECT_GT(report.writtenBlocks, 0);
        EXPECT_LT(report.writtenBlocks, kJournaledApplyBlocks);
        written = report.writtenBlocks;
    }
    EXPECT_FALSE(fs::exists(run.out));
    // However many blocks were finished, the report and the journal must agree on them, and they
    // must be the leading ones without a gap.
    EXPECT_EQ(JournaledApplyRecordedBlocks(JournalPath(run.out, 0)),
              JournaledApplyFirstBlocks(written));
    JournaledApplyExpectResumed(run, folder, written, 2);
}

// ---- An earlier run refused: nothing touched; Restart starts afresh ---------------

enum class JournaledApplyChange { None, Operator, TimeZero, Content, ModifiedTime, Option };

struct JournaledApplyRefusalCase {
    const char* name;
    JournaledApplyChange change;
    EarlierRun earlier;
    // The differences named after the journal's line; {} for none. A "*"
    // ending one compares only what comes before it.
    std::vector<std::string> differences;
    int journal = 0; // the journal named as of another run
};

void PrintTo(const JournaledApplyRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class JournaledApplyRefusals : public ::testing::TestWithParam<JournaledApplyRefusalCase> {};

// Interrupts a run after three blocks, changes one thing about the inputs or the leftovers, and
// expects the next run to be refused. A restart over the same leftovers must then succeed with the
// inputs as they are now.
TEST_P(JournaledApplyRefusals, NameWhatChangedTouchNothingAndRestartStartsAfresh) {
    const JournaledApplyRefusalCase& c = GetParam();
    const TempFolder folder;
    JournaledApplyRun run = JournaledApplyPrepare(folder);
    {
        const SegyReader checked(run.in);
        ApplyStopSeam seam;
        seam.stopAfterBlock = 2;
        JournaledReport report;
        EXPECT_THROW(ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Refuse,
                                            JournaledApplyThreads(1), nullptr, report, seam),
                     ApplyStopped);
    }
    switch (c.change) {
    case JournaledApplyChange::None:
        break;
    case JournaledApplyChange::Operator:
        // Halves the samples but keeps the time-zero index, so only the operator itself is named
        // as changed.
        run.op = JournaledApplyOperator(0.5);
        break;
    case JournaledApplyChange::TimeZero:
        run.op = JournaledApplyOperator(1.0, 16);
        break;
    case JournaledApplyChange::Content:
        // Writing the file again changes its modification time as well as trace 500, which is why
        // the resume case for this change expects two differences.
        JournaledApplyWriteVolume(run.in, 500);
        break;
    case JournaledApplyChange::ModifiedTime: {
        const auto when = fs::last_write_time(run.in);
        // A step of a whole hour is visible at any timestamp resolution a file system is likely to
        // have, while the content stays the same.
        fs::last_write_time(run.in, when - std::chrono::hours(1));
        break;
    }
    case JournaledApplyChange::Option: {
        // A journal of the same input and operator written with the output in
        // the other byte order.
        const SegyReader checked(run.in);
        ApplyJournalHeader header = JournalHeaderFor(checked.Layout(), std::span(&run.op, 1));
        for (JournalOption& option : header.options) {
            if (option.key == "byte order") {
                option.value = "little";
            }
        }
        // The number in the header has to agree with the one in the file name. Using 5 keeps this
        // journal apart from the interrupted run's own journal 0, and the refusal must name
        // journal 5.
        header.writer = 5;
        ApplyJournalWriter writer(JournalPath(run.out, 5), header);
        writer.Append(3, 1);
        writer.Close();
        break;
    }
    }
    // These changes alter what a correct output is, so the reference is computed again from the
    // changed inputs. A new modification time or a foreign journal leaves the expected bytes as
    // they were.
    if (c.change == JournaledApplyChange::Content || c.change == JournaledApplyChange::Operator ||
        c.change == JournaledApplyChange::TimeZero) {
        const std::string reference = (folder.Path() / "reference.sgy").string();
        ApplyOperatorToVolume(run.in, reference, run.op, ApplyOptions{});
        run.whole = ReadBytes(reference);
        fs::remove(reference);
    }

    // Taken after the change and after the reference file is gone, so any difference found later
    // comes from the refused run itself.
    const auto before = JournaledApplyFolderBytes(folder.Path());
    const SegyReader checked(run.in);
    JournaledReport report;
    try {
        ApplyOperatorJournaled(checked, run.out, run.op, c.earlier, JournaledApplyThreads(1),
                               nullptr, report);
        ADD_FAILURE() << "not refused";
    } catch (const InterruptedRunFound& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("An interrupted run of \"" + run.out + "\" exists", 0), 0U)
            << message;
        std::vector<std::string> expected;
        // Without expected differences the list must be empty, the line about the journal
        // included: Refuse stops on finding the files and compares nothing.
        if (!c.differences.empty()) {
            expected.push_back("the journal \"" + JournalPath(run.out, c.journal) +
                               "\" is of another run");
            expected.insert(expected.end(), c.differences.begin(), c.differences.end());
        }
        std::vector<std::string> got = e.Differences();
        ASSERT_EQ(got.size(), expected.size()) << message;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (expected[i].ends_with('*')) {
                // Used for the modification time, whose value varies between runs. Both texts are
                // cut to the length before the star; a shorter actual text is kept whole by substr
                // and simply fails the comparison.
                expected[i].pop_back();
                got[i] = got[i].substr(0, expected[i].size());
            }
            EXPECT_EQ(got[i], expected[i]);
            // Checks the full difference, not the shortened one: the message must show it on an
            // indented line of its own.
            EXPECT_NE(message.find("\n  " + e.Differences()[i]), std::string::npos) << message;
        }
    }
    EXPECT_FALSE(report.kept);
    EXPECT_TRUE(JournaledApplyFolderBytes(folder.Path()) == before) << "the folder changed";

    JournaledReport restarted;
    ApplyOperatorJournaled(checked, run.out, run.op, EarlierRun::Restart, JournaledApplyThreads(2),
                           nullptr, restarted);
    EXPECT_TRUE(ReadBytes(run.out) == run.whole) << "the restarted output differs from one run";
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
    // Restart takes nothing over, even where the leftover blocks would have matched the current
    // inputs.
    EXPECT_EQ(restarted.keptBlocks, 0);
    EXPECT_EQ(restarted.writtenBlocks, kJournaledApplyBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    EarlierRuns, JournaledApplyRefusals,
    ::testing::Values(
        JournaledApplyRefusalCase{
            "refuse_with_leftovers", JournaledApplyChange::None, EarlierRun::Refuse, {}},
        // Refuse looks no further than the files being there.
        JournaledApplyRefusalCase{
            "refuse_a_changed_operator", JournaledApplyChange::Operator, EarlierRun::Refuse, {}},
        JournaledApplyRefusalCase{"resume_a_changed_operator",
                                  JournaledApplyChange::Operator,
                                  EarlierRun::Resume,
                                  {"the operator changed"}},
        JournaledApplyRefusalCase{"resume_a_changed_time_zero_sample",
                                  JournaledApplyChange::TimeZero,
                                  EarlierRun::Resume,
                                  {"the time-zero sample of the operator changed: 16, was 15"}},
        JournaledApplyRefusalCase{"resume_a_changed_input",
                                  JournaledApplyChange::Content,
                                  EarlierRun::Resume,
                                  {"the input's modification time changed: *",
                                   "the input's content changed (its fingerprint differs)"}},
        JournaledApplyRefusalCase{"resume_a_touched_input",
                                  JournaledApplyChange::ModifiedTime,
                                  EarlierRun::Resume,
                                  {"the input's modification time changed: *"}},
        JournaledApplyRefusalCase{"resume_with_another_byte_order",
                                  JournaledApplyChange::Option,
                                  EarlierRun::Resume,
                                  {"the option byte order changed: big, was little"},
                                  5}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A run cut into parts: one shared temporary output, joined at the end
// ------------------------

// One part's plan and write, as a process of its own would do them.
void JournaledApplyRunShareOf(const JournaledApplyRun& run, int part, int parts, EarlierRun earlier,
                              JournaledPlan& plan, const ApplyStopSeam& seam = {}) {
    // Every part opens the input and builds the header for itself, so parts share no state in
    // memory and meet only through the files beside the output.
    const SegyReader checked(run.in);
    const ApplyJournalHeader header = JournalHeaderFor(checked.Layout(), std::span(&run.op, 1));
    // Assigned through the reference before any block is written, so the caller has the plan even
    // when the write below is stopped by the seam.
    plan = PlanJournaledRun(checked, run.out, header, earlier, PartOfRun{part, parts},
                            JournaledApplyThreads(1));
    JournaledWrite written;
    // The 0 is the first writer number to try. Parts that start together all ask for it, and each
    // ends up with a number of its own.
    WriteJournaledBlocks(checked.Layout(), run.out, run.op, plan.toWrite, header, 0,
                         JournaledApplyThreads(1), nullptr, written, seam);
}

std::vector<std::int64_t> JournaledApplyShare(int part, int parts) {
    // Parts count from 1 and shares from 0, hence part - 1. Eight blocks in four parts give two
    // consecutive blocks each: part 2 holds blocks 2 and 3.
    return ApplyBlocksOfShare(ApplyBlockGridFor(kJournaledApplyTraces, kJournaledApplySamples),
                              part - 1, parts);
}

TEST(JournaledApplyShares, FourAtOnceShareOneOutputAndJoinToOneRun) {
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    // Sized before the threads start, so each thread writes to its own element and no lock is
    // needed; the results are read after the joins.
    std::vector<JournaledPlan> plans(4);
    std::vector<std::exception_ptr> failures(4);
    std::vector<std::thread> threads;
    for (int k = 1; k <= 4; ++k) {
        threads.emplace_back([&, k] {
            try {
                JournaledApplyRunShareOf(run, k, 4, EarlierRun::Refuse,
                                         plans[static_cast<std::size_t>(k - 1)]);
            } catch (...) {
                // An exception leaving a thread's function would end the whole test program, so it
                // is stored here and reported by part once all threads are joined.
                failures[static_cast<std::size_t>(k - 1)] = std::current_exception();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (failures[i]) {
            try {
                std::rethrow_exception(failures[i]);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "part " << k << ": " << e.what();
            }
            continue;
        }
        // Although the parts start with Refuse and see one another's files appear, none may take
        // them for an earlier run or give up blocks of its share.
        EXPECT_EQ(plans[i].toWrite, JournaledApplyShare(k, 4)) << "part " << k;
        EXPECT_EQ(plans[i].shareBlocks, 2) << "part " << k;
        EXPECT_EQ(plans[i].keptBlocks, 0) << "part " << k;
        EXPECT_FALSE(plans[i].fresh) << "part " << k;
    }
    // Every part has its own journal, whatever number it tried first.
    std::set<std::int32_t> writers;
    for (const FoundJournal& journal : FindJournals(run.out)) {
        writers.insert(journal.writer);
    }
    EXPECT_EQ(writers, (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(FindPreparations(run.out).empty());

    const SegyReader checked(run.in);
    const ApplyJournalHeader header = JournalHeaderFor(checked.Layout(), std::span(&run.op, 1));
    // FinishJournaledRun is given nothing but the output path, so whether all blocks are there has
    // to be established first, from the input, the header and the journals.
    EXPECT_EQ(IncompleteParts(checked, run.out, header, 4, JournaledApplyThreads(2)),
              std::vector<std::string>{});
    FinishJournaledRun(run.out);
    EXPECT_TRUE(ReadBytes(run.out) == run.whole) << "the joined output differs from one run";
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
}

TEST(JournaledApplyShares, AnIncompleteOneIsNamedRefusedAgainAndResumed) {
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    const SegyReader checked(run.in);
    const ApplyJournalHeader header = JournalHeaderFor(checked.Layout(), std::span(&run.op, 1));
    JournaledPlan plan;
    // Running the first and last parts leaves the gap in the middle, so the check below must look
    // at each share and not just at how far the output reaches.
    JournaledApplyRunShareOf(run, 1, 4, EarlierRun::Refuse, plan);
    JournaledApplyRunShareOf(run, 4, 4, EarlierRun::Refuse, plan);
    ApplyStopSeam seam;
    seam.stopAfterBlock = 2; // part 2 holds blocks 2 and 3
    EXPECT_THROW(JournaledApplyRunShareOf(run, 2, 4, EarlierRun::Refuse, plan, seam), ApplyStopped);

    // Parts are named in order and the complete ones, 1 and 4, are left out. A part stopped
    // halfway and a part that never started are told apart by their block counts.
    EXPECT_EQ(IncompleteParts(checked, run.out, header, 4, JournaledApplyThreads(1)),
              (std::vector<std::string>{"part 2 of 4 is incomplete: 1 of 2 blocks",
                                        "part 3 of 4 is incomplete: 0 of 2 blocks"}));
    EXPECT_FALSE(fs::exists(run.out));
    EXPECT_TRUE(fs::exists(run.temporary));

    // The second part again: refused without Resume, untouched; resumed, it writes block 3.
    const auto before = JournaledApplyFolderBytes(folder.Path());
    try {
        JournaledApplyRunShareOf(run, 2, 4, EarlierRun::Refuse, plan);
        ADD_FAILURE() << "not refused";
    } catch (const InterruptedRunFound& e) {
        // The refusal comes from this part's own earlier record of block 2. Nothing about the
        // inputs differs, so no difference is listed.
        EXPECT_TRUE(e.Differences().empty());
    }
    EXPECT_TRUE(JournaledApplyFolderBytes(folder.Path()) == before) << "the folder changed";
    JournaledApplyRunShareOf(run, 2, 4, EarlierRun::Resume, plan);
    EXPECT_EQ(plan.keptBlocks, 1);
    EXPECT_EQ(plan.toWrite, std::vector<std::int64_t>{3});
    // The third part never ran: Refuse lets it start, the other parts' files being its run's.
    JournaledApplyRunShareOf(run, 3, 4, EarlierRun::Refuse, plan);
    EXPECT_EQ(plan.toWrite, JournaledApplyShare(3, 4));

    EXPECT_EQ(IncompleteParts(checked, run.out, header, 4, JournaledApplyThreads(1)),
              std::vector<std::string>{});
    FinishJournaledRun(run.out);
    EXPECT_TRUE(ReadBytes(run.out) == run.whole) << "the joined output differs from one run";
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
}

// A part that looks while another starts: the other part makes the temporary
// output and then its journal, so a journal read once the temporary output is
// there is that part's, not one of a finished run to remove. The journal is a
// pipe here, so that the other part's files appear exactly while the looking
// part reads it.
TEST(JournaledApplyShares, AJournalOfAnotherStartingMeanwhileIsKept) {
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    const SegyReader checked(run.in);
    const ApplyJournalHeader header = JournalHeaderFor(checked.Layout(), std::span(&run.op, 1));
    // Prepared in full under another name, so that the rename in the other thread makes a complete
    // temporary output appear in a single step.
    const std::string made = (folder.Path() / "made.sgy").string();
    CreateOutputVolume(checked, made);
    std::string journalBytes;
    {
        // The journal is written in a folder of its own to obtain its bytes; doing so beside the
        // output would leave a real journal where the pipe has to go.
        const TempFolder scratch;
        const std::string path = JournalPath((scratch.Path() / "out.sgy").string(), 1);
        ApplyJournalHeader other = header;
        other.writer = 1;
        ApplyJournalWriter writer(path, other);
        // Block 2 is in the share of part 2, so this record must not change what part 1 plans to
        // write.
        writer.Append(2, 7);
        writer.Close();
        // Only the bytes up to the end of the valid records are passed on, so whatever the file
        // may hold beyond them does not reach the pipe.
        journalBytes =
            ReadBytes(path).substr(0, static_cast<std::size_t>(ReadApplyJournal(path).endByte));
    }
    const std::string journal = JournalPath(run.out, 1);
    // Reading a pipe blocks until a writer supplies data or closes it, which holds the looking
    // part inside its read for as long as the other thread needs.
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    std::thread otherWriter([&] {
        // Once the looking part opens the journal to read it (or never).
        int fd = -1;
        // Bounds the wait: if the looking part never opens the journal, this thread still ends and
        // the join below returns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            // Opening a pipe for writing with O_NONBLOCK fails while nobody has it open for
            // reading. Success therefore tells that the looking part is reading the journal at
            // this moment.
            fd = ::open(journal.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (fd < 0) {
            return;
        }
        // The order matters: the temporary output appears before the first journal byte, so by the
        // time the looking part can read a record, the output the record belongs to exists.
        fs::rename(made, run.temporary);
        EXPECT_EQ(::write(fd, journalBytes.data(), journalBytes.size()),
                  static_cast<ssize_t>(journalBytes.size()));
        ::close(fd);
    });
    const JournaledPlan plan = PlanJournaledRun(checked, run.out, header, EarlierRun::Refuse,
                                                PartOfRun{1, 4}, JournaledApplyThreads(1));
    otherWriter.join();
    // Still being a pipe shows that the file was neither removed nor replaced by an ordinary
    // journal under the same name.
    EXPECT_TRUE(fs::is_fifo(journal)) << "the other part's journal was removed";
    EXPECT_EQ(plan.notes, std::vector<std::string>{});
    EXPECT_EQ(plan.toWrite, JournaledApplyShare(1, 4));
}

// ---- Writer numbers ------------------------------------------------------------

TEST(JournaledApplyWriters, AResumeWritesANewJournalBesideTheOldOnes) {
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    const SegyReader checked(run.in);
    // Two stops in a row, the second during a resume: the first run records blocks 0 and 1, the
    // second keeps those and records 2 to 4.
    for (const auto& [earlier, stopAfter] : {std::pair{EarlierRun::Refuse, std::int64_t{1}},
                                             std::pair{EarlierRun::Resume, std::int64_t{4}}}) {
        ApplyStopSeam seam;
        seam.stopAfterBlock = stopAfter;
        JournaledReport report;
        EXPECT_THROW(ApplyOperatorJournaled(checked, run.out, run.op, earlier,
                                            JournaledApplyThreads(1), nullptr, report, seam),
                     ApplyStopped);
    }
    EXPECT_EQ(FindJournals(run.out), (std::vector<FoundJournal>{{0, JournalPath(run.out, 0)},
                                                                {1, JournalPath(run.out, 1)}}));
    // The old journal must be unchanged by the resume, since it remains the only record of blocks
    // 0 and 1.
    EXPECT_EQ(JournaledApplyRecordedBlocks(JournalPath(run.out, 0)),
              (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(JournaledApplyRecordedBlocks(JournalPath(run.out, 1)),
              (std::vector<std::int64_t>{2, 3, 4}));
    // Reaching 5 kept blocks takes both journals, 2 from the first and 3 from the second, and
    // finishing has to remove both.
    JournaledApplyExpectResumed(run, folder, 5);
}

TEST(JournaledApplyWriters, TwoWritersStartedAtOnceGetJournalsOfTheirOwn) {
    const TempFolder folder;
    const JournaledApplyRun run = JournaledApplyPrepare(folder);
    const SegyReader checked(run.in);
    const ApplyJournalHeader header = JournalHeaderFor(checked.Layout(), std::span(&run.op, 1));
    // Planned once, before the threads start: this call prepares the temporary output that both
    // writers then fill.
    const JournaledPlan plan = PlanJournaledRun(checked, run.out, header, EarlierRun::Refuse,
                                                std::nullopt, JournaledApplyThreads(1));
    ASSERT_EQ(plan.toWrite, JournaledApplyFirstBlocks(kJournaledApplyBlocks));
    // Alternating blocks make the two writers work side by side across the whole output instead of
    // in separate halves.
    const std::vector<std::vector<std::int64_t>> lists{{0, 2, 4, 6}, {1, 3, 5, 7}};
    std::vector<std::exception_ptr> failures(2);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            try {
                JournaledWrite written;
                // Both ask for number 3, so one of them finds it taken and has to move on to 4.
                WriteJournaledBlocks(checked.Layout(), run.out, run.op, lists[i], header, 3,
                                     JournaledApplyThreads(1), nullptr, written);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const std::exception_ptr& failure : failures) {
        EXPECT_FALSE(failure) << "a writer failed";
    }
    const std::vector<FoundJournal> journals = FindJournals(run.out);
    ASSERT_EQ(journals.size(), 2U);
    EXPECT_EQ(journals[0].writer, 3);
    EXPECT_EQ(journals[1].writer, 4);
    // A set, because either writer may win number 3; what matters is that each list is found whole
    // in one journal, in order and unmixed.
    std::set<std::vector<std::int64_t>> recorded;
    for (const FoundJournal& journal : journals) {
        recorded.insert(JournaledApplyRecordedBlocks(journal.path));
        // A writer that moved on to the next number must carry it in its header too, not just in
        // the file name.
        EXPECT_EQ(ReadApplyJournal(journal.path).header.writer, journal.writer);
    }
    EXPECT_EQ(recorded, (std::set<std::vector<std::int64_t>>(lists.begin(), lists.end())));
    // Treated as a run of a single part, the blocks of both journals are counted together, 4 and 4
    // making the 8 needed.
    EXPECT_EQ(IncompleteParts(checked, run.out, header, 1, JournaledApplyThreads(1)),
              std::vector<std::string>{});
    FinishJournaledRun(run.out);
    EXPECT_TRUE(ReadBytes(run.out) == run.whole) << "the output differs from one run";
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
}

// ---- Output names a run keeps beside an output --------------------------------

struct JournaledApplyNameCase {
    const char* output;
    bool refused;
};

void PrintTo(const JournaledApplyNameCase& c, std::ostream* os) {
    *os << c.output;
}

class JournaledApplyOutputNames : public ::testing::TestWithParam<JournaledApplyNameCase> {};

// The cases show that it takes both the leading dot and the run's suffix to be refused: .x.sgy and
// x.nivra-tmp each have one of the two and are accepted.
TEST_P(JournaledApplyOutputNames, RunFileNamesAreNeverAnOutput) {
    const JournaledApplyNameCase& c = GetParam();
    const TempFolder folder;
    const std::string in = (folder.Path() / "in.sgy").string();
    const std::string out = (folder.Path() / c.output).string();
    testing::WriteBytes(in, "an input CheckOutputPath does not read");
    if (c.refused) {
        testing::ExpectUserError(
            [&] { CheckOutputPath(in, out); },
            "The output \"" + out +
                "\" has the name of a file an apply run keeps beside its output (a temporary "
                "output or a journal): write the output to another file");
    } else {
        EXPECT_NO_THROW(CheckOutputPath(in, out));
    }
    // Checking a path must leave no trace, whether it is accepted or refused: the output is not
    // created by way of trying it.
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"in.sgy"});
}

INSTANTIATE_TEST_SUITE_P(Names, JournaledApplyOutputNames,
                         ::testing::Values(JournaledApplyNameCase{".x.sgy.nivra-tmp", true},
                                           JournaledApplyNameCase{".x.sgy.nivra-journal.3", true},
                                           JournaledApplyNameCase{".x.sgy.nivra-journal.0", true},
                                           JournaledApplyNameCase{".x.sgy.nivra-prep.abc", true},
                                           JournaledApplyNameCase{".x.sgy", false},
                                           JournaledApplyNameCase{"x.nivra-tmp", false},
                                           JournaledApplyNameCase{"x.sgy.nivra-journal.3", false}));

} // namespace
} // namespace nivra

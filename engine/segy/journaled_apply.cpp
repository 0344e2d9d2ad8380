/*
 * Writes a convolved volume so that a run cut short can be taken up again and several parts can
 * fill one output. Planning settles what stays of an earlier run, makes the temporary output if
 * needed and lists the blocks to write; writing fills them while a journal records each finished
 * one; finishing renames the temporary output and then removes the journals. Runs and parts hand
 * work to each other through these files alone. The order of syncs matters throughout: output
 * bytes go to the disk before the records that vouch for them.
 */
#include "engine/segy/journaled_apply.h"

#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_file.h"
#include "engine/segy/apply_journal_paths.h"
#include "engine/segy/segy_output.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace nivra {

namespace {

// Without differences the message is the first sentence alone; otherwise each difference follows
// on an indented line of its own.
std::string InterruptedRunMessage(const std::string& outputPath,
                                  const std::vector<std::string>& differences) {
    std::string message = "An interrupted run of " + QuotedPath(outputPath) + " exists";
    if (!differences.empty()) {
        message += " and differs from this one:";
        for (const std::string& difference : differences) {
            message += "\n  " + difference;
        }
    }
    return message;
}

// A token no other process preparing at the same time uses: this machine's
// name, the process and the time, in letters and digits.
std::string PreparationToken() {
    // The zeroed buffer and the size less one keep the name terminated even when it is cut short,
    // and leave it empty when the call fails.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string token;
    for (const char* c = host; *c != '\0'; ++c) {
        // Other characters are dropped to keep the token to letters and digits: "node-7" gives
        // "node7".
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) {
            token += *c;
        }
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char tail[64];
    // The process number in decimal, an x, then the clock count in hexadecimal: process 4321 at
    // count 255 gives "4321xff".
    std::snprintf(tail, sizeof tail, "%ldx%llx", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(now));
    return token + tail;
}

// A descriptor opened for reading is enough: fsync flushes the file's data whichever descriptor
// wrote it.
void SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw OutputWriteError(path, errno);
    }
    // The error is taken before close, which may overwrite errno.
    const int error = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    if (error != 0) {
        throw OutputWriteError(path, error);
    }
}

// Makes the temporary output of outputPath whole under a name of its own,
// synced, then links it to its name unless one is there already (another part
// made it first). Returns whether this process made it.
bool PrepareTemporaryOutput(const SegyReader& input, const std::string& outputPath) {
    const std::string temporary = TemporaryOutputPath(outputPath);
    const std::string preparation = PreparationPath(outputPath, PreparationToken());
    CreateOutputVolume(input, preparation);
    int error = 0;
    try {
        // Synced before it is linked, so the temporary name never stands for a file whose contents
        // a crash could still lose.
        SyncFile(preparation);
        // link fails with EEXIST when the name is taken, where rename would replace the file
        // there. Of two parts preparing at once, the later one therefore cannot push out a file
        // the first is already writing into.
        if (::link(preparation.c_str(), temporary.c_str()) != 0) {
            error = errno;
        }
    } catch (...) {
        ::unlink(preparation.c_str());
        throw;
    }
    ::unlink(preparation.c_str());
    // Losing the race is not an error. The preparation's name is gone by now in either case; if
    // the link was made, the same file lives on under the temporary name.
    if (error == EEXIST) {
        return false;
    }
    if (error != 0) {
        throw OutputWriteError(temporary, error);
    }
    return true;
}

// False for a missing file, for anything but a regular file and for another size. It says nothing
// of the contents; the checksums do that.
bool TemporaryOfSize(const std::string& path, const SegyLayout& input) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size == OutputLayoutFor(input).fileBytes;
}

std::int64_t TracesOf(const ApplyBlockGrid& grid, std::span<const std::int64_t> blocks) {
    std::int64_t traces = 0;
    for (const std::int64_t b : blocks) {
        traces += grid.Traces(b).Size();
    }
    return traces;
}

// The files of a run that leaves nothing; a file that will not go stays.
void DiscardQuietly(const std::string& outputPath) {
    // Called while another exception is being handled, so a failure to remove is swallowed and the
    // first error reaches the caller.
    try {
        DiscardInterruptedRun(outputPath);
    } catch (const UserError&) {
    }
}

} // namespace

// The base class is initialised first, so the message is built from differences before the list is
// moved into the member.
InterruptedRunFound::InterruptedRunFound(const std::string& outputPath,
                                         std::vector<std::string> differences)
    : UserError(InterruptedRunMessage(outputPath, differences)),
      differences_(std::move(differences)) {}

// Parts are numbered from 1 and shares from 0: part 2 of 3 takes share 1 of 3.
std::vector<std::int64_t> BlocksOfPart(const ApplyBlockGrid& grid, PartOfRun part) {
    if (part.parts < 1 || part.part < 1 || part.part > part.parts) {
        throw std::invalid_argument("BlocksOfPart: no such part");
    }
    return ApplyBlocksOfShare(grid, part.part - 1, part.parts);
}

// Without a part the run owns the whole grid and may remove or rebuild leftover files. A part
// shares them with other parts, so it refuses or throws where a whole run would clean up.
JournaledPlan PlanJournaledRun(const SegyReader& input, const std::string& outputPath,
                               const ApplyJournalHeader& header, EarlierRun earlier,
                               std::optional<PartOfRun> part, const ApplyOptions& options,
                               VolumeProgress* checking) {
    // A restart removes every file beside the output, including those other parts may be writing.
    if (part && earlier == EarlierRun::Restart) {
        throw std::invalid_argument("PlanJournaledRun: a part does not restart the run");
    }
    const SegyLayout& layout = input.Layout();
    const ApplyBlockGrid grid = ApplyBlockGridFor(layout);
    const std::string temporary = TemporaryOutputPath(outputPath);
    JournaledPlan plan;
    const std::vector<std::int64_t> share = part ? BlocksOfPart(grid, *part) : AllApplyBlocks(grid);
    plan.shareBlocks = static_cast<std::int64_t>(share.size());
    plan.shareTraces = TracesOf(grid, share);

    if (earlier == EarlierRun::Restart) {
        DiscardInterruptedRun(outputPath);
    }
    const InterruptedRun found = FindInterruptedRun(outputPath);
    // A whole run that must refuse does so for any leftover, even a lone preparation. A part
    // expects files of the other parts and is refused further down, only when a record names one
    // of its own blocks.
    if (earlier == EarlierRun::Refuse && !part && found.Exists()) {
        throw InterruptedRunFound(outputPath, {});
    }
    InterruptedJournals journals = ReadInterruptedJournals(outputPath);
    plan.notes = journals.skipped;
    // Compared before anything below is removed or created, so the files of a run with another
    // input, operator or format are left as they were found.
    if (std::vector<std::string> differences = InterruptedRunDifferences(journals, header);
        !differences.empty()) {
        throw InterruptedRunFound(outputPath, std::move(differences));
    }
    if (earlier == EarlierRun::Refuse && part) {
        for (const ApplyJournal& journal : journals.journals) {
            for (const ApplyJournalRecord& record : journal.records) {
                // The binary search relies on share being in ascending order.
                if (std::binary_search(share.begin(), share.end(), record.block)) {
                    throw InterruptedRunFound(outputPath, {});
                }
            }
        }
    }
    // Looked at again after the journals were read: a journal is made only once
    // its temporary output exists, so a part that started meanwhile is not
    // taken for a finished run.
    struct stat info {};
    const bool temporaryNow = ::lstat(temporary.c_str(), &info) == 0;
    if (!temporaryNow && !journals.journals.empty()) {
        // Journals without their output name a finished or discarded run.
        for (const std::string& path : journals.paths) {
            ::unlink(path.c_str());
            plan.notes.push_back("removed " + QuotedPath(path) +
                                 ": its temporary output is gone, so its records name nothing");
        }
        // Emptied along with the files, so that the verification below finds no records to check
        // against the new temporary output.
        journals.journals.clear();
        journals.paths.clear();
    }
    // A whole run removes the file and lets the next step build a new one; a part must not, as the
    // file may belong to others. Records still held are then checked against the new file's bytes.
    if (temporaryNow && !TemporaryOfSize(temporary, layout)) {
        if (part) {
            throw UserError("The temporary output " + QuotedPath(temporary) + " of " +
                            QuotedPath(outputPath) +
                            " is not of this volume's output size: it is not this run's");
        }
        ::unlink(temporary.c_str());
        plan.notes.push_back("removed " + QuotedPath(temporary) +
                             ": it is not of this volume's output size");
    }
    // The returned flag is not needed: whether this process or another part made the file, it is
    // now there to be verified and written into.
    if (!TemporaryOfSize(temporary, layout)) {
        PrepareTemporaryOutput(input, outputPath);
    }
    const KeptBlocks kept =
        VerifyRecordedBlocks(journals, layout, temporary, share, options, checking);
    if (kept.dropped > 0) {
        plan.notes.push_back(std::to_string(kept.dropped) +
                             (kept.dropped == 1 ? " block" : " blocks") +
                             " recorded in a journal did not match the temporary output's bytes "
                             "and will be written again");
    }
    // Splits the share in two: each block is either counted as kept or listed to write, so
    // keptBlocks plus the size of toWrite equals shareBlocks.
    for (const std::int64_t b : share) {
        if (kept.kept[static_cast<std::size_t>(b)] != 0) {
            ++plan.keptBlocks;
            plan.keptTraces += grid.Traces(b).Size();
        } else {
            plan.toWrite.push_back(b);
        }
    }
    // A part never removes the shared files: other parts may be writing them.
    plan.fresh = !part && kept.count == 0;
    return plan;
}

// The temporary output must exist already, since it is opened without being created. The counts in
// written grow block by block, so the caller can read them even when this throws.
void WriteJournaledBlocks(const SegyLayout& input, const std::string& outputPath,
                          const VolumeOperator& op, std::span<const std::int64_t> blocks,
                          ApplyJournalHeader header, std::int32_t firstWriter,
                          const ApplyOptions& options, VolumeProgress* progress,
                          JournaledWrite& written, const ApplyStopSeam& seam) {
    written = {};
    if (firstWriter < 0) {
        throw std::invalid_argument("WriteJournaledBlocks: a negative writer");
    }
    const ApplyBlockGrid grid = ApplyBlockGridFor(input);
    const std::string temporary = TemporaryOutputPath(outputPath);
    std::unique_ptr<ApplyJournalWriter> journal;
    // Tries numbers upwards until one is free: with journals 0 and 1 present and firstWriter 0,
    // this run writes journal 2. Journals of earlier writers are thus left alone, and their
    // records still vouch for the kept blocks. Any other failure leaves the loop as an exception.
    for (std::int32_t writer = firstWriter; !journal; ++writer) {
        header.writer = writer;
        try {
            journal = std::make_unique<ApplyJournalWriter>(JournalPath(outputPath, writer), header,
                                                           seam.journal);
        } catch (const JournalExists&) {
            // Taken by another writer: the next number.
        }
    }
    // Copied because the journal object may be destroyed before its file is unlinked.
    const std::string journalPath = journal->Path();
    const int outputFd = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
    if (outputFd < 0) {
        // Saved first, as closing the journal and unlinking it may change errno.
        const int error = errno;
        journal.reset();
        ::unlink(journalPath.c_str());
        throw OutputWriteError(temporary, error);
    }
    // Nothing is written through this descriptor here. WriteBlocks is given the path, and
    // fdatasync covers the file's data whoever wrote it.
    const auto syncOutput = [&] {
        if (::fdatasync(outputFd) != 0) {
            throw OutputWriteError(temporary, errno);
        }
    };
    // Called for each finished block. The append comes before the counts, so a block whose record
    // failed is not counted as written.
    const ApplyBlockDone record = [&](std::int64_t block, std::int64_t, std::uint64_t checksum) {
        journal->Append(block, checksum);
        ++written.blocks;
        written.traces += grid.Traces(block).Size();
        const auto now = ApplyJournalWriter::Clock::now();
        // Syncs are spaced out rather than made per block. A crash can lose the records since the
        // last one; a block left without a record is simply written again.
        if (journal->DueForSync(now)) {
            syncOutput();
            journal->Sync(now);
        }
    };
    const auto end = [&](bool failed) {
        // Output first, then the journal: a record on the disk never speaks
        // for bytes that are not.
        try {
            syncOutput();
            journal->Close();
        } catch (...) {
            ::close(outputFd);
            // After a failure the error already on its way matters more, so one from this sync is
            // dropped and the journal is left in place. After success it is the only sign that the
            // bytes may not be on the disk, so it is thrown.
            if (!failed) {
                throw;
            }
            return;
        }
        ::close(outputFd);
        // A journal without records vouches for nothing and would only make the next run find
        // leftovers.
        if (written.blocks == 0) {
            ::unlink(journalPath.c_str());
        }
    };
    try {
        WriteBlocks(input, temporary, op, blocks, options, progress, record, seam);
    } catch (const ApplyStopped&) {
        // As a crash leaves it: nothing synced, nothing removed.
        ::close(outputFd);
        throw;
    } catch (...) {
        // A failed or cancelled run is still synced and closed, so the blocks finished so far can
        // be kept by a later one.
        end(true);
        throw;
    }
    end(false);
}

// The rename comes first. A crash between the two steps leaves journals without a temporary
// output, which planning recognises as naming nothing; the other way round, a complete temporary
// output would be left without records and all its blocks would be written again.
void FinishJournaledRun(const std::string& outputPath) {
    RenameOutputVolume(TemporaryOutputPath(outputPath), outputPath);
    RemoveRunJournals(outputPath);
}

// Only looks: no file is made or removed. Every recorded block of the grid is read back, so a part
// counts as done by the bytes present now, not by its journal's word.
std::vector<std::string> IncompleteParts(const SegyReader& input, const std::string& outputPath,
                                         const ApplyJournalHeader& header, int parts,
                                         const ApplyOptions& options, VolumeProgress* checking) {
    if (parts < 1) {
        throw std::invalid_argument("IncompleteParts: no parts");
    }
    const SegyLayout& layout = input.Layout();
    const ApplyBlockGrid grid = ApplyBlockGridFor(layout);
    const std::string temporary = TemporaryOutputPath(outputPath);
    if (!TemporaryOfSize(temporary, layout)) {
        throw UserError("There is no run of " + QuotedPath(outputPath) + " to join: " +
                        QuotedPath(temporary) + " is missing or not of this volume's output size");
    }
    const InterruptedJournals journals = ReadInterruptedJournals(outputPath);
    if (std::vector<std::string> differences = InterruptedRunDifferences(journals, header);
        !differences.empty()) {
        throw InterruptedRunFound(outputPath, std::move(differences));
    }
    const KeptBlocks kept =
        VerifyRecordedBlocks(journals, layout, temporary, AllApplyBlocks(grid), options, checking);
    std::vector<std::string> incomplete;
    for (int k = 1; k <= parts; ++k) {
        const std::vector<std::int64_t> blocks = BlocksOfPart(grid, {k, parts});
        const auto done = std::count_if(blocks.begin(), blocks.end(), [&](std::int64_t b) {
            return kept.kept[static_cast<std::size_t>(b)] != 0;
        });
        // A part that was given no blocks has 0 of 0 done and counts as complete. With 7 of its 10
        // blocks kept, part 2 of 3 is reported as "part 2 of 3 is incomplete: 7 of 10 blocks".
        if (done < static_cast<std::int64_t>(blocks.size())) {
            incomplete.push_back("part " + std::to_string(k) + " of " + std::to_string(parts) +
                                 " is incomplete: " + std::to_string(done) + " of " +
                                 std::to_string(blocks.size()) + " blocks");
        }
    }
    return incomplete;
}

// Runs the whole sequence in one process, as a run without parts. The report is filled along the
// way, so after an exception it still tells how much was done and whether files were kept to
// resume from.
void ApplyOperatorJournaled(const SegyReader& input, const std::string& outputPath,
                            const VolumeOperator& op, EarlierRun earlier,
                            const ApplyOptions& options, VolumeProgress* progress,
                            JournaledReport& report, const ApplyStopSeam& seam) {
    const SegyLayout& layout = input.Layout();
    report = {};
    report.blocks = ApplyBlockGridFor(layout).Count();
    report.traces = layout.traceCount;
    // Both checks come before any file beside the output is touched.
    CheckOperatorMatchesVolume(op, layout);
    CheckOutputPath(layout.path, outputPath);
    const ApplyJournalHeader header = JournalHeaderFor(layout, op);
    // Noted before planning, which may itself create files: the handler below must know whether
    // the leftovers are this run's own.
    const bool earlierExists = FindInterruptedRun(outputPath).Exists();
    JournaledPlan plan;
    try {
        // The kept blocks are read back under the run's progress and cancel.
        plan =
            PlanJournaledRun(input, outputPath, header, earlier, std::nullopt, options, progress);
    } catch (...) {
        // An earlier run's files survive a refusal or a failed plan. They are removed only if
        // there were none before or the caller asked to restart.
        if (!earlierExists || earlier == EarlierRun::Restart) {
            DiscardQuietly(outputPath);
        }
        throw;
    }
    report.notes = plan.notes;
    report.keptBlocks = plan.keptBlocks;
    report.doneTraces = plan.keptTraces;
    JournaledWrite written;
    try {
        WriteJournaledBlocks(layout, outputPath, op, plan.toWrite, header, 0, options, progress,
                             written, seam);
    } catch (const ApplyStopped&) {
        // As a crash leaves it: every file stays.
        report.writtenBlocks = written.blocks;
        report.doneTraces += written.traces;
        report.kept = true;
        throw;
    } catch (...) {
        report.writtenBlocks = written.blocks;
        report.doneTraces += written.traces;
        // Files stay if blocks of an earlier run were kept or at least one was written now. A
        // fresh run cancelled before its first block has nothing worth resuming, so it cleans up
        // after itself.
        report.kept = !plan.fresh || written.blocks > 0;
        if (!report.kept) {
            DiscardQuietly(outputPath);
        }
        throw;
    }
    report.writtenBlocks = written.blocks;
    report.doneTraces += written.traces;
    // If the rename throws, the report already says that the finished blocks and their journals
    // are still there.
    report.kept = true; // until the rename
    FinishJournaledRun(outputPath);
    report.kept = false;
}

} // namespace nivra

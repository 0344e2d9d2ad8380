#pragma once
// The operator application as a run that keeps journals (docs/apply-journal.md),
// so that whatever stops it (a crash, a kill, a lost node, a full disk,
// Cancel) leaves a run another one can take up, and so that a run can be cut
// into parts that run anywhere and are joined at the end. The output is the
// same bytes whatever stopped, resumed or split the run.
//
// A run in steps, each for whoever does it (the one process, rank 0 of an
// MPI job, each rank):
//   - the plan, PlanJournaledRun (one process per run or part): looks at
//     what an earlier run left, refuses or takes it up, prepares the
//     temporary output, and says which blocks are still to write;
//   - the writing, WriteJournaledBlocks (every writer): writes its blocks and
//     records each in its own journal;
//   - the finish, FinishJournaledRun (one process, once every block is
//     written): the rename, then the journals removed. A part does not
//     finish; the join checks the parts' work (IncompleteParts) and then
//     finishes.
// ApplyOperatorJournaled is the whole run in one process.

#include "engine/segy/apply_journal_header.h"
#include "engine/segy/apply_resume.h"
#include "engine/segy/volume_apply.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nivra {

// What a run does with the files an earlier run of its output left.
enum class EarlierRun {
    Refuse,  // any file left: InterruptedRunFound
    Resume,  // take it up; with nothing left, start afresh
    Restart, // remove it and start afresh
};

// Refusal to touch an earlier run: it exists and the run was not told to take
// it up, or it is a run of other inputs or options (differences then says
// what changed, in words: "the operator changed ..."). The message names the
// output; each tool adds how to go on in its own words.
class InterruptedRunFound : public UserError {
public:
    InterruptedRunFound(const std::string& outputPath, std::vector<std::string> differences);
    const std::vector<std::string>& Differences() const { return differences_; }

private:
    std::vector<std::string> differences_;
};

// One share of the grid, for a run cut into parts: part (1-based) of parts.
struct PartOfRun {
    int part = 1;
    int parts = 1;
};

struct JournaledPlan {
    // Grid blocks still to write, ascending: of the run's share, not kept.
    std::vector<std::int64_t> toWrite;
    std::int64_t shareBlocks = 0; // blocks of the run's share
    std::int64_t shareTraces = 0;
    std::int64_t keptBlocks = 0; // of the share, kept from an earlier run
    std::int64_t keptTraces = 0;
    // Whether this run began with no earlier work of its share to keep (a
    // failure before any record then leaves no file of its making).
    bool fresh = true;
    // What the user should hear: journals that could not be read, records
    // whose bytes did not match, files removed.
    std::vector<std::string> notes;
};

// The plan, by the process that checked input. header: JournalHeaderFor the
// run. part: nullopt for a whole run. With a part, Refuse refuses only an
// earlier run of that part (a record in its share); the other parts' files
// are the part's own run. Restart is not for parts (std::invalid_argument).
// The temporary output, when missing, is made under a name of its own and
// then given its name only if none is there yet (link, never replacing), so
// parts starting at once share one and never see one half made. Reads the
// kept blocks back (VerifyRecordedBlocks: threads, progress and cancel as
// there).
JournaledPlan PlanJournaledRun(const SegyReader& input, const std::string& outputPath,
                               const ApplyJournalHeader& header, EarlierRun earlier,
                               std::optional<PartOfRun> part, const ApplyOptions& options,
                               VolumeProgress* checking = nullptr);

struct JournaledWrite {
    std::int64_t blocks = 0; // recorded by this writer
    std::int64_t traces = 0;
};

// The writing: writes blocks (grid numbers, ascending) of the checked input into
// the temporary output of outputPath (WriteBlocks) and records each, after
// its bytes are written, in a new journal of outputPath with header (its
// writer set to the first number from firstWriter up whose journal does not
// exist: writers starting at once never share one). Syncs are grouped: after
// a record, when the journal is due (kJournalSyncInterval), the output is
// synced and then the journal. At the end, and on a cancel or a failure, the
// output is synced and the journal closed, so every record speaks for bytes
// on the disk; the temporary output is never removed, and a journal without
// records is removed. `written` says what was recorded, also when this
// throws. The seam's stops end as a crash would (no sync, ApplyStopped); its
// journal faults go to the writer.
void WriteJournaledBlocks(const SegyLayout& input, const std::string& outputPath,
                          const VolumeOperator& op, std::span<const std::int64_t> blocks,
                          ApplyJournalHeader header, std::int32_t firstWriter,
                          const ApplyOptions& options, VolumeProgress* progress,
                          JournaledWrite& written, const ApplyStopSeam& seam = {});

// The finish: the temporary output renamed over outputPath (RenameOutputVolume:
// synced first; a failure keeps it), then every journal removed.
void FinishJournaledRun(const std::string& outputPath);

// A run's parts, checked before they are joined: every block of the grid must
// be kept (VerifyRecordedBlocks). Returns one line per part with blocks
// missing, "part 3 of 8 is incomplete: 12 of 40 blocks" (blocks kept of the
// part's); empty when the output may be finished. Refuses
// (InterruptedRunFound) journals of another run, and (UserError) an output
// with no temporary output to join.
std::vector<std::string> IncompleteParts(const SegyReader& input, const std::string& outputPath,
                                         const ApplyJournalHeader& header, int parts,
                                         const ApplyOptions& options,
                                         VolumeProgress* checking = nullptr);

// The blocks of part `part` (1-based) of `parts` of the grid.
std::vector<std::int64_t> BlocksOfPart(const ApplyBlockGrid& grid, PartOfRun part);

// The whole run in one process, for a checked input (options.byteOrder is
// not used): plan, write every block left, finish. progress sees the reading
// back of kept blocks (its own count of traces) and then the writing. report says what was done,
// also when it throws: on a cancel or a failure after a block was recorded
// (now or by an earlier run) the files are kept (report.kept) for a resume;
// otherwise no file of this run is left.
struct JournaledReport {
    std::int64_t blocks = 0; // of the grid
    std::int64_t traces = 0; // of the volume
    std::int64_t keptBlocks = 0;
    std::int64_t writtenBlocks = 0;
    std::int64_t doneTraces = 0; // of kept and written blocks
    bool kept = false;
    std::vector<std::string> notes;
};
void ApplyOperatorJournaled(const SegyReader& input, const std::string& outputPath,
                            const VolumeOperator& op, EarlierRun earlier,
                            const ApplyOptions& options, VolumeProgress* progress,
                            JournaledReport& report, const ApplyStopSeam& seam = {});

} // namespace nivra

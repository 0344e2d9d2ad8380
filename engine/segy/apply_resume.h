#pragma once
// What a run of the operator application finds of an earlier run of the same
// output that was cut short, and which of its blocks it may keep.
//
// An interrupted run is the files kept beside the output (apply_journal_paths.h):
// the temporary output, the journals of its writers and any preparation a
// crash cut short. A block may be kept when some journal holds a valid record
// of it whose checksum matches the block's bytes in the temporary output now;
// every other block is written again. The journals' headers must all be the
// header the new run would write (the writer aside): a run of another input,
// operator or output format is never taken up.

#include "engine/segy/apply_journal_format.h"
#include "engine/segy/apply_journal_header.h"
#include "engine/segy/apply_journal_paths.h"
#include "engine/segy/volume_apply.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nivra {

// The header every journal of a run of ops over the checked volume writes
// (writer 0; the writer sets its own): the input's identity read now (its
// fingerprint and inode), each operator's checksum and time-zero sample, the
// options that change the output's bytes ("output format": 1, 5 or 6;
// "byte order": "big" or "little") and the volume's block grid. Throws
// UserError naming the input when it cannot be read.
ApplyJournalHeader JournalHeaderFor(const SegyLayout& layout,
                                    std::span<const ConvolutionOperator> ops);
// The header of a run of op: its operators as above and, for two or more
// windows, the option "window centres" (each centre in seconds as the
// shortest text that reads back to it, comma-separated), so a resume with
// moved centres is refused as one with changed operators is. One operator
// writes the header of ops = {op} exactly.
ApplyJournalHeader JournalHeaderFor(const SegyLayout& layout, const VolumeOperator& op);

// The files of an interrupted run of outputPath found in its folder.
struct InterruptedRun {
    bool temporary = false; // TemporaryOutputPath(outputPath) exists
    std::vector<FoundJournal> journals;
    std::vector<std::string> preparations;

    bool Exists() const { return temporary || !journals.empty() || !preparations.empty(); }
};
InterruptedRun FindInterruptedRun(const std::string& outputPath);

// Removes every file of an interrupted run of outputPath (none is an error);
// a file that cannot be removed throws UserError naming it.
void DiscardInterruptedRun(const std::string& outputPath);
// Removes the journals and preparations of outputPath, as after its rename;
// never throws (a journal left over names a run that is finished).
void RemoveRunJournals(const std::string& outputPath);

// The journals of outputPath as read. A journal that cannot be read as one
// (a header cut short by a crash while it was being made, another version, a
// damaged file) holds nothing a run may keep: it is skipped and named in
// `skipped` with the reason.
struct InterruptedJournals {
    std::vector<ApplyJournal> journals;
    std::vector<std::string> paths; // of journals, in the same order
    std::vector<std::string> skipped;
};
InterruptedJournals ReadInterruptedJournals(const std::string& outputPath);

// What differs between the header this run writes and the first journal whose
// header is not it, in user words, that journal named first; empty when every
// journal is of this run.
std::vector<std::string> InterruptedRunDifferences(const InterruptedJournals& found,
                                                   const ApplyJournalHeader& expected);

// The share of the grid's blocks the journals hold records of (distinct
// blocks over all blocks, 0 for a grid without blocks), without reading the
// temporary output: an estimate for offering to resume.
double RecordedShare(const InterruptedJournals& found, const ApplyJournalHeader& expected);

// Which blocks of the grid of the checked input may be kept.
struct KeptBlocks {
    std::vector<std::uint8_t> kept; // per grid block: 1 when kept
    std::int64_t count = 0;         // blocks kept
    std::int64_t dropped = 0;       // blocks with records, none matching the bytes
};

// Reads the bytes of every block of `among` (grid numbers, ascending) some
// journal of found records (they must all be of this run:
// InterruptedRunDifferences empty) from temporaryPath, the
// output laid out as OutputLayoutFor(input), and keeps those whose checksum
// matches one of their records. Threads and progress as ApplyOptions and
// VolumeProgress say (traces of the blocks read); cancel throws
// VolumeWorkCancelled. A temporary output that is missing or not of the
// output's size keeps nothing.
KeptBlocks VerifyRecordedBlocks(const InterruptedJournals& found, const SegyLayout& input,
                                const std::string& temporaryPath,
                                std::span<const std::int64_t> among, const ApplyOptions& options,
                                VolumeProgress* progress = nullptr);

} // namespace nivra

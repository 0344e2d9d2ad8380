/*
 * Parses the command line, prepares what every kind of run needs (threads, byte order, stop seam,
 * signals, progress line) and picks the run. Runs without journals are carried out here, by one
 * process through the engine's whole job or by ranks that share one temporary output; journaled
 * runs and joins get the same pieces through an ApplyRunContext. Each stage of work goes through
 * RunPart, whose failure becomes the exit status. Under several ranks that status is agreed on
 * before the next stage, so no rank goes on alone into a collective call.
 */
#include "cli/apply_tool.h"

#include "cli/apply_input.h"
#include "cli/apply_journaled_run.h"
#include "cli/apply_ranks.h"
#include "cli/apply_stop_environment.h"
#include "cli/cancel_signals.h"
#include "cli/progress_line.h"
#include "cli/rank_agreement.h"
#include "cli/spectrum_options.h"
#include "cli/tool_arguments.h"
#include "cli/volume_tool_run.h"
#include "engine/core/user_error.h"
#include "engine/segy/apply_resume.h"
#include "engine/segy/volume_apply.h"

#include <charconv>
#include <string_view>
#include <utility>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace nivra::cli {

namespace {

constexpr const char* kApplyDescription =
    "Convolves every trace of a SEG-Y volume with a designed operator and writes\n"
    "the result as a new volume: the coloured-inversion (or blued, or whitened)\n"
    "data. Each output trace has the input's length, the operator aligned at its\n"
    "time zero; every header is kept byte for byte. Under mpirun -n R the ranks\n"
    "share the traces; the output is the same byte for byte.";

constexpr const char* kApplyFooter =
    "The output is written beside OUT under a temporary name (.OUT.nivra-tmp) and\n"
    "renamed only when complete, so there is never a partial OUT. Each process\n"
    "keeps a journal of the blocks it finished (.OUT.nivra-journal.W): a crash,\n"
    "a kill, a full disk or Ctrl-C leaves the run to be finished with --resume,\n"
    "by any number of processes. A run that finds such files refuses until told\n"
    "--resume or --restart. Progress shows on standard error when it is a\n"
    "terminal; one summary line goes to standard output at the end.\n";

constexpr const char* kApplyExitStatus =
    "Exit status: 0 done, 1 the run failed (the message says why, naming the\n"
    "file, and whether its work is kept for --resume), 2 wrong arguments, 130 or\n"
    "143 interrupted (Ctrl-C or a termination request; with journals, the work\n"
    "is kept for --resume, without, nothing is left behind).";

// The refusal of a run without journals that finds an earlier run's files:
// it would overwrite what a resume could keep.
void RefuseEarlierRun(const std::string& outputPath) {
    if (FindInterruptedRun(outputPath).Exists()) {
        throw UserError("an interrupted run of \"" + outputPath +
                        "\" exists: add --resume to finish it, or --restart to discard it");
    }
}

// One process: the engine's whole job, with its own refusals and clean-up.
int ApplyInOneProcess(const ApplyToolOptions& o, const NumberLocale& numbers,
                      const ApplyOptions& options, const ApplyStopSeam& seam,
                      const VolumeProgress& callbacks, ProgressLine& line,
                      const std::string& cancelled) {
    const auto start = std::chrono::steady_clock::now();
    ApplyInput in;
    const auto failure = RunPart(
        [&] {
            in = CheckApplyInput(o, numbers, options.byteOrder);
            // Has to come before the apply, which writes the output.
            RefuseEarlierRun(o.outputPath);
            line.Start(in.layout.traceBytes);
            VolumeProgress progress = callbacks;
            // Sits inside RunPart so that a stop from the seam ends the process here, before it
            // could be reported as an ordinary failure.
            ExitIfStopped([&] {
                ApplyOperatorToVolume(*in.volume, o.outputPath, in.op, options, &progress, seam);
            });
        },
        cancelled);
    // Clears the progress before a failure message or the summary is printed.
    line.Clear();
    if (const int status = ReportFailure(failure)) {
        return status;
    }
    PrintApplySummary(o, in, in.layout.traceCount, SecondsSince(start));
    return 0;
}

// The ranks of an mpirun job: rank 0 alone reads the operator, checks the
// volume's headers and creates the output with every header and its full
// size, then hands the operator and the checked layout to the other ranks;
// each rank convolves its contiguous share of the whole blocks of the
// volume's one grid (ApplyBlocksOfShare) into it; rank 0 renames it once every
// rank has succeeded.
int ApplyAcrossRanks(const ApplyToolOptions& o, const NumberLocale& numbers,
                     const ApplyOptions& options, const ApplyStopSeam& seam, const ParallelRun& run,
                     const VolumeProgress& callbacks, ProgressLine& line,
                     const std::string& cancelled) {
    const auto start = std::chrono::steady_clock::now();
    const std::string temporary = TemporaryOutputPath(o.outputPath);
    // True once this run has started on the temporary file, and so may delete it after a failure.
    bool created = false;
    ApplyInput in;
    auto failure = RunPart(
        [&] {
            // The other ranks do nothing in this stage but still go on to AgreeOnOutcome, which
            // needs all of them.
            if (run.IsFirst()) {
                in = CheckApplyInput(o, numbers, options.byteOrder);
                // Both refusals come before created is set: if RefuseEarlierRun finds an
                // interrupted run, the clean-up below leaves that run's temporary output alone.
                CheckOutputPath(o.volumePath, o.outputPath);
                RefuseEarlierRun(o.outputPath);
                // Set before the call, not after, so that a creation that fails halfway, on a full
                // disk for example, is cleaned up too.
                created = true;
                CreateOutputVolume(*in.volume, temporary);
            }
        },
        cancelled);
    // If rank 0 failed, every rank has to leave here; otherwise the others would wait in
    // ShareCheckedInput for broadcasts that never come.
    if (const int status = AgreeOnOutcome(run, failure)) {
        if (created) {
            RemoveTemporaryOutput(temporary);
        }
        return status;
    }
    // Until this call the operator and layout are filled in on rank 0 alone; everything below
    // reads them on every rank.
    ShareCheckedInput(run, in.op, in.layout);
    // Rank 0 is the one rank that opened the volume, and it lets go of it here: the writing needs
    // just the layout, the operator and the temporary file's path.
    in.volume.reset();

    // Each rank works out its own blocks from the shared layout, its rank and the rank count, so
    // no message is needed to hand them out. This relies on the layout being the same everywhere.
    const std::vector<std::int64_t> blocks =
        ApplyBlocksOfShare(ApplyBlockGridFor(in.layout), run.Rank(), run.Ranks());
    line.Start(in.layout.traceBytes);
    failure = RunPart(
        [&] {
            VolumeProgress progress = callbacks;
            ExitIfStopped([&] {
                ApplyBlocks(in.layout, temporary, in.op, blocks, options, &progress, {}, seam);
            });
        },
        cancelled);
    line.Clear();
    // The ranks agree before anything is removed, so rank 0 does not delete the file while another
    // rank is still writing its share. One failed rank is enough to give up the whole output.
    if (const int status = AgreeOnOutcome(run, failure)) {
        if (run.IsFirst()) {
            RemoveTemporaryOutput(temporary);
        }
        return status;
    }
    // Past the agreement every block is written and the rename is left to rank 0, so a rename that
    // fails shows in rank 0's status alone.
    if (!run.IsFirst()) {
        return 0;
    }
    // On failure the commit removes the temporary file itself.
    failure = RunPart([&] { CommitOutputVolume(temporary, o.outputPath); }, cancelled);
    if (const int status = ReportFailure(failure)) {
        return status;
    }
    // The count is the whole volume's, not rank 0's share, and the time runs from before the input
    // check to after the rename.
    PrintApplySummary(o, in, in.layout.traceCount, SecondsSince(start));
    return 0;
}

// "K/N" with 1 <= K <= N, as --part takes it.
std::optional<std::pair<int, int>> ParsePart(const std::string& text) {
    // Splits at the first slash: "2/3/4" gives "2" and "3/4", and the second is then refused as
    // not a whole number.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    int k = 0;
    int n = 0;
    // True when the entire word is one integer that fits an int. from_chars skips no blanks and
    // takes no plus sign, so " 2" and "+2" fail, and "2x" fails because end stops at the x.
    const auto whole = [](std::string_view word, int& value) {
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return !word.empty() && error == std::errc() && end == word.data() + word.size();
    };
    // The ranges are tested after both words have parsed: "2/3" gives (2, 3), while "0/3" fails on
    // k < 1 and "3/2" on k > n.
    if (!whole(std::string_view(text).substr(0, slash), k) ||
        !whole(std::string_view(text).substr(slash + 1), n) || k < 1 || n < 1 || k > n) {
        return std::nullopt;
    }
    return std::make_pair(k, n);
}

// The options that go together, checked once parsed.
void CheckRunOptions(const ApplyToolOptions& o) {
    if (o.resume && o.restart) {
        throw CLI::ValidationError("--resume and --restart exclude each other: --resume finishes "
                                   "an interrupted run, --restart discards it");
    }
    if (o.noJournal && (o.resume || o.restart || o.part || o.join)) {
        throw CLI::ValidationError("--no-journal keeps no journal: it cannot be combined with "
                                   "--resume, --restart, --part or --join");
    }
    // --join with --no-journal has already been refused by the check above.
    if (o.join && (o.resume || o.restart || o.part)) {
        throw CLI::ValidationError("--join finishes the parts' run: it cannot be combined with "
                                   "--resume, --restart or --part");
    }
    // --part with --resume passes all these checks; --restart is the one refused beside it.
    if (o.part && o.restart) {
        throw CLI::ValidationError("--restart would discard the other parts' work: it cannot be "
                                   "combined with --part");
    }
}

} // namespace

// The app keeps references to the fields of options, in its lambdas too, so options must stay
// alive until parsing is over.
void DeclareApplyToolOptions(CLI::App& app, ApplyToolOptions& options) {
    app.name("nivra-apply");
    app.description(kApplyDescription);
    app.footer(std::string(kApplyFooter) + kApplyExitStatus);
    app.get_formatter()->column_width(28);
    app.add_option("VOLUME", options.volumePath, "The SEG-Y volume to convolve.")
        ->type_name("")
        ->required();
    app.add_option("OPERATOR", options.operatorPath,
                   "The operator: a design dump (nivra-design --json),\n"
                   "or an operator file (nivra-design --operator, Export\n"
                   "Operator) in the classic, wavelet or SEG-Y form.\n"
                   "A dump of several windows applies each window's\n"
                   "operator, blended linearly between window centres.\n"
                   "Its sample interval must be the volume's.")
        ->type_name("")
        ->required();
    app.add_option("-o,--output", options.outputPath, "The volume to write.")
        ->type_name("OUT")
        ->required();
    app.add_option("--zero-sample", options.zeroSample,
                   "For a classic operator file of an even number of\n"
                   "samples: the 0-based sample at time zero. An odd one\n"
                   "has it in the middle; a design dump, a wavelet file\n"
                   "and a SEG-Y operator say where it is (refused with them).")
        ->type_name("K")
        ->check(CLI::NonNegativeNumber.description(""));
    DeclareThreadsOption(app, options.threads);
    DeclareEndianOption(app, options.endian);
    app.add_flag("--quiet", options.quiet, "No progress line, even on a terminal.");
    app.add_flag("--resume", options.resume,
                 "Finish an interrupted run of OUT: keep every block\n"
                 "its journals show written and intact, write the rest.");
    app.add_flag("--restart", options.restart,
                 "Discard an interrupted run of OUT and start again.");
    app.add_flag("--no-journal", options.noJournal,
                 "Keep no journal: any stop leaves nothing behind,\n"
                 "and nothing to resume.");
    app.add_option_function<std::string>(
           "--part",
           [&options](const std::string& text) {
               // The pair is stored only when the text parses, so later code can rely on 1 <= K <=
               // N without checking again.
               options.part = ParsePart(text);
               if (!options.part) {
                   throw CLI::ValidationError("--part takes K/N, whole numbers with 1 <= K <= N: " +
                                              text);
               }
           },
           "Write only the K-th of N shares of the volume's\n"
           "blocks into the shared temporary output; join the\n"
           "parts with --join N once all are done.")
        ->type_name("K/N");
    // The PositiveNumber check refuses 0 and negative counts, so a join that is set is at least 1.
    app.add_option_function<int>(
           "--join", [&options](int parts) { options.join = parts; },
           "Check that the N parts wrote every block, then\n"
           "finish OUT.")
        ->type_name("N")
        ->check(CLI::PositiveNumber.description(""));
    // Runs once the options have been parsed, so the rules on combinations do not depend on the
    // order in which the user typed them.
    app.callback([&options] { CheckRunOptions(options); });
    app.set_version_flag("--version", NIVRA_VERSION, "Print the version and stop.");
}

int ApplyToolMain(int argc, char** argv, const ParallelRun& run) {
    CLI::App app;
    // The user's separators, read once: a design dump's interval and the
    // messages are written with them.
    const NumberLocale numbers = NumberLocale::FromEnvironment();
    ApplyToolOptions o;
    DeclareApplyToolOptions(app, o);
    // A status means the tool ends here; without one, the options in o are complete and have
    // passed CheckRunOptions.
    if (const auto status = ParseToolArguments(app, argc, argv, run)) {
        return *status;
    }
    ApplyOptions options;
    // 0 stands for no --threads, and the default then comes from the run.
    options.threads = o.threads != 0 ? o.threads : run.DefaultThreads();
    options.byteOrder = ByteOrderFrom(o.endian);
    ApplyStopSeam seam;
    // This is read outside any RunPart, so it needs its own catch: each rank that refuses the
    // value returns 1, and rank 0 alone prints why.
    try {
        seam = ApplyStopSeamFromEnvironment();
    } catch (const UserError& e) {
        if (run.IsFirst()) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        return 1;
    }
    const VolumeToolRun tool = StartVolumeToolRun(o.outputPath, o.quiet, run);
    // The total is 0 because no header has been read yet; the runs above pass the real trace bytes
    // to Start once the layout is known.
    ProgressLine line("Applying", 0, tool.showProgress);
    const VolumeProgress callbacks = WithInterruptSeam(line.Callbacks(tool.cancel));
    // One process leaves the temporary file and its clean-up to the engine; several ranks have to
    // create, fill and rename it in agreed steps.
    if (o.noJournal) {
        if (run.Ranks() == 1) {
            return ApplyInOneProcess(o, numbers, options, seam, callbacks, line, tool.cancelled);
        }
        return ApplyAcrossRanks(o, numbers, options, seam, run, callbacks, line, tool.cancelled);
    }
    // The context holds references to this function's locals, so it must not be kept beyond the
    // call it is passed to.
    const ApplyRunContext context{o, numbers, options, seam, run, tool, callbacks, line};
    if (o.join) {
        // Every rank returns the usage error, but rank 0 alone prints it, so the message appears
        // once.
        if (run.Ranks() > 1) {
            if (run.IsFirst()) {
                std::fprintf(stderr, "--join runs in one process: start it without mpirun\n");
            }
            return kUsageError;
        }
        return JoinParts(context);
    }
    return ApplyWithJournals(context);
}

} // namespace nivra::cli

/*
 * Applies an operator to a volume in journaled blocks, so that an interrupted run can go on later,
 * and joins a volume written in parts. ApplyWithJournals lets rank 0 check and plan, broadcasts
 * the plan, has each rank write its own blocks, and then has rank 0 finish the output. A run of
 * one part stops short of that last step and leaves it to JoinParts. Failures are held until the
 * ranks have compared them, because every rank has to reach the same collective calls in the same
 * order.
 */
#include "cli/apply_journaled_run.h"

#include "cli/apply_input.h"
#include "cli/apply_ranks.h"
#include "cli/apply_stop_environment.h"
#include "cli/cancel_signals.h"
#include "cli/rank_agreement.h"
#include "cli/segy_layout_share.h"
#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_format.h"
#include "engine/segy/journaled_apply.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace nivra::cli {

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string PartName(const PartOfRun& part) {
    return "part " + std::to_string(part.part) + " of " + std::to_string(part.parts);
}

// The refusal of an earlier run, with how to go on from this tool.
std::string RefusalMessage(const InterruptedRunFound& found, const ApplyToolOptions& o,
                           const std::optional<PartOfRun>& part) {
    const std::string output = Quoted(o.outputPath);
    // No differences means that the earlier run fits this command, so --resume can be offered.
    // With differences, each is listed on its own line and only discarding is offered.
    if (found.Differences().empty()) {
        if (part) {
            return "an interrupted run of " + PartName(*part) + " of " + output +
                   " exists: add --resume to finish it";
        }
        return "an interrupted run of " + output +
               " exists: add --resume to finish it, or --restart to discard it";
    }
    std::string message = "an interrupted run of " + output + " differs from this one:";
    for (const std::string& difference : found.Differences()) {
        message += "\n  " + difference;
    }
    if (part) {
        return message + "\nto discard it, delete \"" + TemporaryOutputPath(o.outputPath) +
               "\" and the journals beside it, or run once without --part with --restart";
    }
    return message + "\nadd --restart to discard it";
}

std::optional<PartOfRun> PartOf(const ApplyToolOptions& o) {
    if (!o.part) {
        return std::nullopt;
    }
    return PartOfRun{o.part->first, o.part->second};
}

EarlierRun EarlierRunOf(const ApplyToolOptions& o) {
    // Restart wins if both options are set; with neither, an earlier run is refused rather than
    // touched.
    return o.restart ? EarlierRun::Restart : o.resume ? EarlierRun::Resume : EarlierRun::Refuse;
}

// What rank 0 plans and every rank needs.
struct SharedPlan {
    // Indices of the blocks still to be written, over all ranks; BlocksOfRank cuts them up.
    std::vector<std::int64_t> toWrite;
    // Traces this run answers for, kept ones included: the total in the progress messages.
    std::int64_t shareTraces = 0;
    std::int64_t keptBlocks = 0;
    std::int64_t keptTraces = 0;
    // 1 when the plan is a fresh one, 0 when it builds on an earlier run; an integer so that it
    // can be broadcast like the counts.
    std::int64_t fresh = 1;
    std::string header; // EncodeJournalHeader
};

// Rank 0's values replace those of the other ranks. Every rank must call this, and a field added
// to SharedPlan needs its broadcast here, or the other ranks keep its default.
void SharePlan(const ParallelRun& run, SharedPlan& plan) {
    run.Broadcast(plan.toWrite);
    run.Broadcast(plan.shareTraces);
    run.Broadcast(plan.keptBlocks);
    run.Broadcast(plan.keptTraces);
    run.Broadcast(plan.fresh);
    ShareText(run, plan.header);
}

// The blocks of this rank: a contiguous share of the blocks left, so a
// resumed run spreads what is left evenly.
std::vector<std::int64_t> BlocksOfRank(const std::vector<std::int64_t>& blocks,
                                       const ParallelRun& run) {
    const Share share = ShareOf(static_cast<std::int64_t>(blocks.size()), run.Rank(), run.Ranks());
    // The share indexes the list, not the volume, and its end is exclusive: of the blocks 3, 7, 8
    // and 12, the share from 2 to 4 is 8 and 12.
    return {blocks.begin() + share.begin, blocks.begin() + share.end};
}

std::string BlocksTail(std::int64_t reused, std::int64_t redone) {
    return "; blocks: " + std::to_string(reused) + " reused, " + std::to_string(redone) + " redone";
}

void PrintNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        std::cerr << note << '\n';
    }
}

} // namespace

// Returns the exit status of this rank. Planning and finishing happen on rank 0 alone; writing
// happens on every rank, each with its own reader of the shared header text.
int ApplyWithJournals(const ApplyRunContext& c) {
    const ApplyToolOptions& o = c.tool;
    const ParallelRun& run = c.run;
    const std::optional<PartOfRun> part = PartOf(o);
    const auto start = std::chrono::steady_clock::now();
    ApplyInput in;
    SharedPlan plan;
    bool earlierExists = false;
    ProgressLine checking("Checking", 0, c.signals.showProgress);
    auto failure = RunPart(
        [&] {
            // The other ranks pass with no failure and learn rank 0's outcome from AgreeOnOutcome
            // below.
            if (!run.IsFirst()) {
                return;
            }
            in = CheckApplyInput(o, c.numbers, c.options.byteOrder);
            CheckOutputPath(o.volumePath, o.outputPath);
            const ApplyJournalHeader header = JournalHeaderFor(in.layout, in.op);
            // Looked up before planning, so that the cleanup can tell an earlier run's files from
            // those this run began.
            earlierExists = FindInterruptedRun(o.outputPath).Exists();
            checking.Start(in.layout.traceBytes);
            VolumeProgress progress = checking.Callbacks(c.signals.cancel);
            JournaledPlan planned;
            try {
                planned = PlanJournaledRun(*in.volume, o.outputPath, header, EarlierRunOf(o), part,
                                           c.options, &progress);
            } catch (const InterruptedRunFound& found) {
                // Caught ahead of the general handler, so a refused earlier run is reported and
                // not discarded.
                throw UserError(RefusalMessage(found, o, part));
            } catch (...) {
                // A whole run that began on nothing leaves nothing.
                if (!part && (!earlierExists || o.restart)) {
                    DiscardInterruptedRun(o.outputPath);
                }
                throw;
            }
            // Cleared before the notes are printed, so they do not land on the progress line; the
            // clear after RunPart serves the paths that throw.
            checking.Clear();
            PrintNotes(planned.notes);
            plan.toWrite = std::move(planned.toWrite);
            plan.shareTraces = planned.shareTraces;
            plan.keptBlocks = planned.keptBlocks;
            plan.keptTraces = planned.keptTraces;
            plan.fresh = planned.fresh ? 1 : 0;
            plan.header = EncodeJournalHeader(header);
        },
        c.signals.cancelled);
    checking.Clear();
    // An exit status other than 1 is taken as an interruption here. The earlier run was not given
    // up, so the message says that it is still there.
    if (failure && failure->exitStatus != 1 && earlierExists && !o.restart) {
        failure->message = "interrupted while the earlier run's blocks were checked; it is kept: "
                           "run the same command with --resume to finish";
    }
    // Has to come before the broadcasts: if rank 0 failed, the others must leave here too instead
    // of waiting for a plan.
    if (const int status = AgreeOnOutcome(run, failure)) {
        return status;
    }
    ShareCheckedInput(run, in.op, in.layout);
    SharePlan(run, plan);
    // Only the checks and the plan read through this reader; the writing below works from the
    // layout.
    in.volume.reset();

    const std::vector<std::int64_t> mine = BlocksOfRank(plan.toWrite, run);
    JournaledWrite written;
    c.line.Start(in.layout.traceBytes);
    failure = RunPart(
        [&] {
            const ApplyJournalHeader header = ParseApplyJournal(plan.header, o.outputPath).header;
            VolumeProgress progress = c.callbacks;
            ExitIfStopped([&] {
                WriteJournaledBlocks(in.layout, o.outputPath, in.op, mine, header, run.Rank(),
                                     c.options, &progress, written, c.seam);
            });
        },
        c.signals.cancelled);
    c.line.Clear();
    // Summed on every rank, failed or not, since a rank that skipped the call would leave the
    // others waiting. The counts live outside the lambda, so they remain readable after a failure.
    const std::int64_t writtenBlocks = run.Sum(written.blocks);
    const std::int64_t writtenTraces = run.Sum(written.traces);
    const bool failedSomewhere = run.FirstFailure(failure.has_value()) >= 0;
    if (failedSomewhere) {
        // Kept if there was something before or any rank finished a block. A fresh run that fails
        // with no block written is discarded; with 3 blocks written on one rank it stays.
        const bool kept = plan.fresh == 0 || writtenBlocks > 0;
        if (failure && kept) {
            // With 600 traces kept, 150 written now and a share of 1000, this reads "750 of 1000
            // traces written".
            const std::string done = std::to_string(plan.keptTraces + writtenTraces) + " of " +
                                     std::to_string(plan.shareTraces) + " traces written";
            const std::string resume = "run the same command with --resume to finish";
            failure->message = failure->exitStatus != 1 && CancelSignal() != 0
                                   ? "interrupted: " + done + "; " + resume
                                   : failure->message + "\n" + done + " are kept; " + resume;
        }
        const int status = AgreeOnOutcome(run, failure);
        if (run.IsFirst() && !kept) {
            // An error while discarding is dropped, so the status returned remains that of the
            // failed apply.
            try {
                DiscardInterruptedRun(o.outputPath);
            } catch (const UserError&) {
            }
        }
        return status;
    }
    if (!run.IsFirst()) {
        return 0;
    }
    const std::string tail =
        o.resume || part ? BlocksTail(plan.keptBlocks, writtenBlocks) : std::string();
    // A part leaves the output unfinished, since other parts may still be missing; JoinParts
    // completes it.
    if (part) {
        std::printf("Wrote %s of %s: %lld of its %lld traces this run, in %s%s; join the parts "
                    "with --join %d once all are done\n",
                    PartName(*part).c_str(), o.outputPath.c_str(),
                    static_cast<long long>(writtenTraces), static_cast<long long>(plan.shareTraces),
                    Seconds(SecondsSince(start)).c_str(), tail.c_str(), part->parts);
        std::fflush(stdout);
        return 0;
    }
    // Only rank 0 gets here, so the failure is reported directly and not agreed on with the other
    // ranks.
    failure = RunPart([&] { FinishJournaledRun(o.outputPath); }, c.signals.cancelled);
    if (failure) {
        failure->message += "\nthe written traces are kept; run the same command with --resume "
                            "to finish";
    }
    if (const int status = ReportFailure(failure)) {
        return status;
    }
    PrintApplySummary(o, in, writtenTraces, SecondsSince(start), tail);
    return 0;
}

// Checks all the parts and finishes the output only if none is incomplete. Needs o.join set, and
// makes no collective calls.
int JoinParts(const ApplyRunContext& c) {
    const ApplyToolOptions& o = c.tool;
    const auto start = std::chrono::steady_clock::now();
    ApplyInput in;
    ProgressLine checking("Checking", 0, c.signals.showProgress);
    std::vector<std::string> incomplete;
    auto failure = RunPart(
        [&] {
            in = CheckApplyInput(o, c.numbers, c.options.byteOrder);
            CheckOutputPath(o.volumePath, o.outputPath);
            const ApplyJournalHeader header = JournalHeaderFor(in.layout, in.op);
            checking.Start(in.layout.traceBytes);
            VolumeProgress progress = checking.Callbacks(c.signals.cancel);
            try {
                incomplete = IncompleteParts(*in.volume, o.outputPath, header, *o.join, c.options,
                                             &progress);
            } catch (const InterruptedRunFound& found) {
                // No part is passed, so the advice is worded for the whole output.
                throw UserError(RefusalMessage(found, o, std::nullopt));
            }
            checking.Clear();
            if (incomplete.empty()) {
                FinishJournaledRun(o.outputPath);
            }
        },
        c.signals.cancelled);
    checking.Clear();
    if (const int status = ReportFailure(failure)) {
        return status;
    }
    // Incomplete parts are a result, not an exception: they are listed, the output is left
    // unfinished, and the status is 1.
    if (!incomplete.empty()) {
        PrintNotes(incomplete);
        std::cerr << "Nothing was renamed: run each incomplete part again with --part K/" << *o.join
                  << " --resume, then join\n";
        return 1;
    }
    const double bytes =
        static_cast<double>(in.layout.traceCount) * static_cast<double>(in.layout.traceBytes);
    std::printf("Joined %d parts into %s: %lld traces, %s, in %s\n", *o.join, o.outputPath.c_str(),
                static_cast<long long>(in.layout.traceCount), Megabytes(bytes).c_str(),
                Seconds(SecondsSince(start)).c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace nivra::cli

#pragma once
// What both volume tools set up once their arguments are parsed: the cancel
// flag, the message a cancelled run ends with and whether this process draws
// progress; and how a step that rank 0 runs alone ends the run.

#include "cli/parallel_run.h"
#include "cli/rank_agreement.h"

#include <atomic>
#include <optional>
#include <string>

namespace nivra::cli {

struct VolumeToolRun {
    // Set by Ctrl-C and termination requests (CancelOnSignals).
    const std::atomic<bool>* cancel = nullptr;
    // 'Cancelled: "OUT" was not written'.
    std::string cancelled;
    // Only rank 0 draws progress, of its own share: the ranks run alike.
    // Never with --quiet, nor when standard error is not a terminal.
    bool showProgress = false;
};

// Routes the signals to the cancel flag and says what this rank shows.
VolumeToolRun StartVolumeToolRun(const std::string& outputPath, bool quiet, const ParallelRun& run);

// The end of a step no other rank takes part in: a failure's message goes to
// standard error and its status is returned; 0 without a failure.
int ReportFailure(const std::optional<StepFailure>& failure);

} // namespace nivra::cli

/*
 * Sets up what a volume tool needs before its first step, and turns the outcome of its last one
 * into an exit status.
 */
#include "cli/volume_tool_run.h"

#include "cli/cancel_signals.h"
#include "cli/progress_line.h"

#include <iostream>

namespace nivra::cli {

VolumeToolRun StartVolumeToolRun(const std::string& outputPath, bool quiet,
                                 const ParallelRun& run) {
    VolumeToolRun tool;
    // Done on every rank, including those that draw no progress, so each can stop its own work.
    tool.cancel = CancelOnSignals();
    tool.cancelled = "Cancelled: \"" + outputPath + "\" was not written";
    tool.showProgress = run.IsFirst() && !quiet && StandardErrorIsTerminal();
    return tool;
}

int ReportFailure(const std::optional<StepFailure>& failure) {
    if (!failure) {
        return 0;
    }
    std::cerr << failure->message << '\n';
    return failure->exitStatus;
}

} // namespace nivra::cli

/*
 * Turns what a rank's step throws into a value, so that the rank still reaches the collective
 * exchange that settles the job's exit status.
 */
#include "cli/rank_agreement.h"

#include "cli/cancel_signals.h"
#include "engine/segy/volume_progress.h"

#include <exception>
#include <iostream>

namespace nivra::cli {

std::optional<StepFailure> RunPart(const std::function<void()>& part,
                                   const std::string& cancelledMessage) {
    try {
        part();
    } catch (const VolumeWorkCancelled&) {
        return StepFailure{cancelledMessage, CancelledExitStatus()};
    } catch (const std::exception& e) {
        return StepFailure{e.what(), 1};
    }
    return std::nullopt;
}

int AgreeOnOutcome(const ParallelRun& run, const std::optional<StepFailure>& failure) {
    // Every rank makes this call, failed or not. A negative answer means no failure; only the rank
    // chosen here reads failure, which it has set.
    const int first = run.FirstFailure(failure.has_value());
    if (first < 0) {
        return 0;
    }
    if (first == run.Rank()) {
        std::cerr << failure->message << '\n' << std::flush;
        return failure->exitStatus;
    }
    return 1;
}

} // namespace nivra::cli

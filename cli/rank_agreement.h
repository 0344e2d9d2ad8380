#pragma once
// How the ranks of a volume tool end a step together: each runs its part and
// catches its own failure, then all agree on the outcome, so that a failure on
// any rank ends every rank cleanly with one message.

#include "cli/parallel_run.h"

#include <functional>
#include <optional>
#include <string>

namespace nivra::cli {

struct StepFailure {
    std::string message;
    int exitStatus = 1;
};

// Runs part and returns its failure, if any: a UserError or any other
// std::exception gives its message and status 1; VolumeWorkCancelled gives
// cancelledMessage and the status of the signal that cancelled it.
std::optional<StepFailure> RunPart(const std::function<void()>& part,
                                   const std::string& cancelledMessage);

// Collective. Returns 0 when no rank failed. Otherwise the lowest failing
// rank writes its message on standard error and every rank gets a non-zero
// status to exit with (that rank's status on that rank, 1 on the others).
int AgreeOnOutcome(const ParallelRun& run, const std::optional<StepFailure>& failure);

} // namespace nivra::cli

#pragma once
// nivra-apply's side of the engine's stop seam (engine/segy/apply_stop_seam.h):
// the tests of a run cut short set NIVRA_APPLY_TEST_STOP, and the tool ends
// as a crash would end it, at the point asked for, or meets a full disk when
// it records a block. Unset, nothing changes.

#include "engine/segy/apply_stop_seam.h"

#include <functional>
#include <optional>

namespace nivra::cli {

inline constexpr const char* kApplyTestStopVariable = "NIVRA_APPLY_TEST_STOP";

// The exit status of a run ended by the seam, distinct from a failure (1), a
// usage error (2) and a signal (128 + its number).
inline constexpr int kApplyStoppedExitStatus = 75;

// The seam the variable asks for, read once at the tool's start: "after:K"
// stops right after grid block K is reported done, "inside:K" once half of
// block K's bytes are written; "journal-full:K" makes the K-th record
// appended to each journal (from 0) fail as on a full disk, so the run stops
// as it would for lack of space, with its journal valid. K a whole number >=
// 0. Empty when the variable is unset; any other value is refused (UserError
// naming the variable).
ApplyStopSeam ApplyStopSeamFromEnvironment();

// Runs work; when the seam stops it (ApplyStopped), ends the process at once
// with kApplyStoppedExitStatus: no clean-up, no message, no other rank told,
// the temporary output left as it is, as after a crash. Every other outcome
// is work's own.
void ExitIfStopped(const std::function<void()>& work);

} // namespace nivra::cli

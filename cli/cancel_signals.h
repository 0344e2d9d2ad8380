#pragma once
// Ctrl-C and termination requests for the volume tools: instead of killing the
// process mid-write, they set the engine's cancel flag, so the work stops at
// the next block and removes what it was writing.

#include "engine/segy/volume_progress.h"

#include <atomic>

namespace nivra::cli {

// Routes SIGINT and SIGTERM to the returned flag (the same flag on every
// call). Once set, further signals set it again; the tool ends when the
// engine has cleaned up.
const std::atomic<bool>* CancelOnSignals();

// The signal that set the flag, 0 when none did.
int CancelSignal();

// The exit status of a run ended by that signal: 128 + its number, as a shell
// reports a process killed by it.
int CancelledExitStatus();

// The one seam for testing an interrupt at a known point: when the environment
// variable NIVRA_INTERRUPT_AFTER_FIRST_REPORT is set (to anything), the
// returned progress raises SIGINT on this process at its first report of
// traces done, that is once the first block of traces is finished, so the
// signal handling above stops the run before the next block. Without the
// variable, progress is returned as it is.
VolumeProgress WithInterruptSeam(VolumeProgress progress);

} // namespace nivra::cli

#pragma once
// nivra-apply: the designed operator convolved with every trace of a SEG-Y
// volume, by one process or the ranks of an mpirun job.

#include "cli/apply_options.h"
#include "cli/parallel_run.h"

#include <CLI/CLI.hpp>

namespace nivra::cli {

void DeclareApplyToolOptions(CLI::App& app, ApplyToolOptions& options);

// The whole tool: parses the arguments, applies, and returns the exit status.
// Collective under mpirun. It reads the user's separators
// (NumberLocale::FromEnvironment) once, at its start.
int ApplyToolMain(int argc, char** argv, const ParallelRun& run);

} // namespace nivra::cli

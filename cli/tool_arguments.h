#pragma once
// The command line of the volume tools, parsed the way nivra-design parses
// its own: usage errors exit with 2 and a short message, --help and --version
// with 0. Under mpirun every rank parses the same arguments; only rank 0
// prints.

#include "cli/parallel_run.h"

#include <CLI/CLI.hpp>

#include <optional>

namespace nivra::cli {

inline constexpr int kToolFailed = 1;
inline constexpr int kUsageError = 2;

// Parses argv into app's options and checks that the run could start.
// Returns nullopt when the run goes on, else the status to exit with, the
// message already printed.
std::optional<int> ParseToolArguments(CLI::App& app, int argc, char** argv, const ParallelRun& run);

// The text of the exit statuses, for the tools' help footers.
inline constexpr const char* kVolumeToolExitStatus =
    "Exit status: 0 done, 1 the run failed (one line on standard error says\n"
    "why, naming the file), 2 wrong arguments, 130 or 143 interrupted\n"
    "(Ctrl-C or a termination request; nothing is left behind).";

} // namespace nivra::cli

#pragma once
// nivra-apply: the designed operator convolved with every trace of a SEG-Y
// volume, by one process or the ranks of an mpirun job.

#include "cli/parallel_run.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace nivra::cli {

struct ApplyToolOptions {
    std::string volumePath;
    std::string operatorPath;
    std::string outputPath;
    std::optional<std::int64_t> zeroSample;
    std::optional<std::string> endian;
    int threads = 0; // 0: not given
    bool quiet = false;
    // What to do with an earlier run of OUT; at most one of the two.
    bool resume = false;
    bool restart = false;
    // Today's run without journals: nothing is left behind on any stop.
    bool noJournal = false;
    // --part K/N: (K, N), 1 <= K <= N.
    std::optional<std::pair<int, int>> part;
    // --join N: N >= 1.
    std::optional<int> join;
};

void DeclareApplyToolOptions(CLI::App& app, ApplyToolOptions& options);

// The whole tool: parses the arguments, applies, and returns the exit status.
// Collective under mpirun. It reads the user's separators
// (NumberLocale::FromEnvironment) once, at its start.
int ApplyToolMain(int argc, char** argv, const ParallelRun& run);

} // namespace nivra::cli

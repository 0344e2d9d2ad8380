#pragma once
// nivra-spectrum: the average amplitude spectrum of a SEG-Y volume, written as
// the text the seismic load reads, by one process or the ranks of an mpirun
// job.

#include "cli/parallel_run.h"
#include "cli/spectrum_options.h"

#include <CLI/CLI.hpp>

#include <string>

namespace nivra::cli {

struct SpectrumToolOptions {
    std::string volumePath;
    std::string outputPath;
    SpectrumArgs spectrum;
    int threads = 0; // 0: not given
    bool quiet = false;
};

// numbers: the separators of the options and of the written file.
void DeclareSpectrumToolOptions(CLI::App& app, SpectrumToolOptions& options,
                                const NumberLocale& numbers);

// The whole tool: parses the arguments, computes, writes, and returns the
// exit status. Collective under mpirun. It reads the user's separators
// (NumberLocale::FromEnvironment) once, at its start.
int SpectrumToolMain(int argc, char** argv, const ParallelRun& run);

} // namespace nivra::cli

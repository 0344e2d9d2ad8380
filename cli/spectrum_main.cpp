// nivra-spectrum: the average amplitude spectrum of a SEG-Y volume.

#include "cli/parallel_run.h"
#include "cli/spectrum_tool.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    const nivra::cli::ParallelRun run(argc, argv);
    try {
        return nivra::cli::SpectrumToolMain(argc, argv, run);
    } catch (const std::exception& e) {
        // Only what no step expects (memory exhausted) gets here.
        std::cerr << e.what() << '\n';
        return 1;
    }
}

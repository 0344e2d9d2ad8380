// nivra-apply: a designed operator applied to every trace of a SEG-Y volume.

#include "cli/apply_tool.h"
#include "cli/parallel_run.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    const nivra::cli::ParallelRun run(argc, argv);
    try {
        return nivra::cli::ApplyToolMain(argc, argv, run);
    } catch (const std::exception& e) {
        // Only what no step expects (memory exhausted) gets here.
        std::cerr << e.what() << '\n';
        return 1;
    }
}

// nivra-well: the impedance spectrum of wells from their LAS logs.

#include "cli/well_tool.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    try {
        return nivra::cli::WellToolMain(argc, argv);
    } catch (const std::exception& e) {
        // Only what no step expects (memory exhausted) gets here.
        std::cerr << e.what() << '\n';
        return 1;
    }
}

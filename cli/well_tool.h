#pragma once
// nivra-well: the acoustic-impedance spectrum of one or more wells from their
// LAS logs, written as the well spectrum file nivra-design and the workbench
// load, with the wells' spread about it when asked for.

#include "cli/well_options.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>

namespace nivra::cli {

struct WellToolOptions {
    WellLogArgs wells;
    std::string outputPath;
    std::optional<std::string> spreadPath;
};

// numbers: the separators of the options and of the written files.
void DeclareWellToolOptions(CLI::App& app, WellToolOptions& options, const NumberLocale& numbers);

// Reads every well, computes their spectrum and writes the files the options
// name, each atomically; everything is read, computed and checked before the
// first file is written, so a failure leaves every file as it was. Prints
// what the time-depth reader cleaned to notices (TimeDepthCleaningLines) once
// the wells are read, and one summary line to out. Throws UserError with the
// message the user sees.
void RunWellTool(const WellToolOptions& options, const NumberLocale& numbers, std::ostream& out,
                 std::ostream& notices);

// The whole tool: parses the arguments, runs, and returns the exit status
// (0 done, 1 the run failed, 2 wrong arguments), the message printed. It reads
// the user's separators (NumberLocale::FromEnvironment) once, at its start.
int WellToolMain(int argc, char** argv);

} // namespace nivra::cli

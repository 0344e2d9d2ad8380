#pragma once
// The command line of the batch tool: what it accepts and how it explains it.

#include "cli/batch_session.h"
#include "cli/spectrum_options.h"
#include "cli/well_options.h"
#include "engine/core/number_locale.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace nivra::cli {

// Option values as the user typed them; numbers stay text until the run
// converts them with the user's decimal separator.
struct BatchOptions {
    std::string seismicPath;
    std::string wellPath; // empty when the well spectrum comes from logs
    std::string mode = "CI";
    std::optional<std::string> ampThreshold;
    // The threshold as a fraction of the seismic amplitude range, 0 <= R < 1;
    // not with ampThreshold.
    std::optional<std::string> ampThresholdRatio;
    std::optional<std::string> regressionLowHz;
    std::optional<std::string> regressionHighHz;
    std::optional<std::string> samples;
    bool suggestLength = false; // design, take the suggested length, design again
    std::optional<std::string> beta;
    std::string polarity = "usa";
    std::optional<std::string> operatorPath;
    // The form --operator writes: classic, columns, segy or wavelet
    // (engine/operator_formats.h).
    std::string operatorFormat = "classic";
    std::optional<std::string> reportPath;
    std::optional<std::string> jsonPath;
    // How the seismic spectrum is computed when SEISMIC_FILE is a SEG-Y volume.
    SpectrumArgs volume;
    int volumeThreads = 0; // 0: every core
    // The wells whose logs give the well spectrum, in place of WELL_FILE.
    WellLogArgs wellLogs;
    // The placement of each well on a trace of the volume, the i-th for the
    // i-th --well-las (IL:XL, trace:T, xy or none,
    // engine/wells/well_trace_placement.h); none given: the trace nearest
    // the well's X/Y, if any.
    std::vector<std::string> wellTraces;
    // The trace header bytes of the X and Y that place wells; none: 181, 185.
    std::optional<std::string> xByte;
    std::optional<std::string> yByte;
    // --session in place of the inputs and settings; --save-session.
    BatchSessionArgs session;

    // True when no output file was asked for: the report goes to standard output.
    bool WritesNoFile() const { return !operatorPath && !reportPath && !jsonPath; }
};

// Declares every argument, its help text and its checks on app, storing into
// options. Numbers are checked while parsing, so a bad one is a usage error
// whose message is the usual "... is an invalid float/integer". The volume
// options with a SEISMIC_FILE that is not a volume are a usage error too. The
// well spectrum comes from WELL_FILE or from the wells' logs (--well-las and
// --well-td pairs with --well-window), never both and never neither; a well-log
// option without --well-las is a usage error. --well-trace needs a volume and
// the wells' logs, and comes once for every --well-las or not at all;
// --x-byte and --y-byte need them too.
// --window may be repeated (options.volume.windows; a single one is also
// options.volume.window): two or more make the design time-variant, and then
// the windows' centres must increase in the order given, and --amp-threshold,
// --well-window and --save-session are usage errors; --well-las then needs no
// --well-window.
// --suggest-length and --samples both choose the length: a usage error; so do
// --amp-threshold and --amp-threshold-ratio for the threshold, and a ratio
// outside [0, 1) is one too.
// --session replaces SEISMIC_FILE, WELL_FILE and every design setting
// (CheckSessionUse); without it SEISMIC_FILE is required. numbers: the
// separators the checks read numbers with, those the run will use.
void DeclareBatchOptions(CLI::App& app, BatchOptions& options, const NumberLocale& numbers);

} // namespace nivra::cli

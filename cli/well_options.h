#pragma once
// The options that name wells by their LAS logs and time-depth tables and
// choose how their impedance spectrum is computed, shared by nivra-well and by
// nivra-design when its well spectrum comes from logs: the same checks, the
// same help. nivra-design spells the per-run ones with a "well-" prefix
// (--well-las, --well-window), as its --window and --nfft belong to the
// seismic volume; the curve options have one spelling in both.

#include "engine/core/number_locale.h"
#include "engine/wells/well_impedance.h"
#include "engine/wells/well_log_source.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace nivra::cli {

// Option values as typed; numbers stay text until converted with the user's
// decimal separator, as the other options of the tools do.
struct WellLogArgs {
    std::vector<std::string> las;       // one per well, in the order given
    std::vector<std::string> timeDepth; // the i-th belongs to the i-th LAS file
    // "s" or "ms", "m" or "ft": none, one for every table, or one per table
    // in the order of the tables.
    std::vector<std::string> tdTimeUnit;
    std::vector<std::string> tdDepthUnit;
    std::optional<std::string> window; // "T1:T2", s two-way time
    std::optional<std::string> dt;     // s
    std::optional<std::string> nfft;
    std::optional<std::string> impedanceCurve;
    std::optional<std::string> densityCurve;
    std::optional<std::string> sonicCurve;

    // True when any option above was given.
    bool AnyGiven() const;
};

// Which tool declares the options: it decides their spelling and help.
enum class WellOptionsOf { WellTool, DesignTool };

// The names of the options that differ between the tools.
struct WellOptionNames {
    const char* las;
    const char* timeDepth;
    const char* window;
    const char* dt;
    const char* nfft;
};
WellOptionNames NamesOf(WellOptionsOf tool);

// Declares the options above on app (in group, when not empty). Each number
// is checked while parsing, so a malformed one is a usage error; the checks
// that need the whole window (at least eight samples, NFFT not below them)
// are the engine's, when the spectrum is computed. numbers: the separators
// the checks read numbers with, those the tool converts them with.
void DeclareWellLogOptions(CLI::App& app, WellLogArgs& args, WellOptionsOf tool,
                           const NumberLocale& numbers, const std::string& group = "");

// The checks across options, for the tools' parse callbacks: each LAS file
// needs its time-depth table (the counts must match), each unit option is
// given once for all tables or once per table, and --ai-curve, which
// replaces density x velocity, leaves no use for --density-curve or
// --sonic-curve. Throws CLI::ValidationError.
void CheckWellLogArgs(const WellLogArgs& args, WellOptionsOf tool);

// The wells as the engine takes them, pairs in the order given, each with its
// table's units; no volume trace (nivra-design sets its --well-trace on the
// wells it loads).
std::vector<WellLogInput> ToWellLogInputs(const WellLogArgs& args);

// The engine's options from checked text; the window must have been given.
// defaultSampleInterval (s) is used when dt was not given.
WellLogOptions ToWellLogOptions(const WellLogArgs& args, double defaultSampleInterval,
                                const NumberLocale& numbers);

// Reads every well the options name (LoadWellLog), in order. Throws the
// engine's UserError for the first well that fails; a table in seconds that
// looks like milliseconds gets the hint "--td-time-unit ms".
std::vector<WellLog> LoadWellLogs(const WellLogArgs& args, const WellCurveChoice& curves);

// What the time-depth reader did, once per table file that it cleaned:
// "NAME: " and TimeDepthCleaningText, NAME the file's name without its
// folders, one line each, in the wells' order. Empty when nothing was done.
std::string TimeDepthCleaningLines(const std::vector<WellLogRecord>& wells);

} // namespace nivra::cli

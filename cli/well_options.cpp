/*
 * Turns the wells' command-line options into what the engine reads. DeclareWellLogOptions binds a
 * WellLogArgs to the parser and checks each value's form during parsing, yet leaves the values as
 * text. CheckWellLogArgs then judges the options against one another, and ToWellLogInputs and
 * ToWellLogOptions convert them for LoadWellLogs and the spectrum. Conversion relies on those
 * checks: the unit lists in particular are indexed by table number without a further bounds test.
 */
#include "cli/well_options.h"

#include "cli/option_text.h"

#include "engine/core/user_error.h"
#include "engine/wells/time_depth_cleaning.h"
#include "engine/wells/time_depth_table.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

namespace nivra::cli {

namespace {

// Runs twice for a given value: as the parse-time check, which drops the result, and again in
// ToWellLogOptions, which keeps it. Both calls must get the same separators, or a text that passed
// the check could fail or read differently later.
double ParseSampleInterval(std::string_view text, const NumberLocale& numbers) {
    const double dt = ParseFloat(text, numbers);
    // Written as a negation so that a NaN is refused too; dt <= 0.0 would be false for it and let
    // it through.
    if (!(dt > 0.0)) {
        throw UserError("the sample interval must be above 0 s");
    }
    return dt;
}

constexpr const char* kTdTimeUnitOption = "--td-time-unit";
constexpr const char* kTdDepthUnitOption = "--td-depth-unit";

// The unit of the i-th table: the one given for all, or the i-th.
const std::string* UnitOf(const std::vector<std::string>& units, std::size_t i) {
    // No unit given: the null tells TableUnits to leave the default in place.
    if (units.empty()) {
        return nullptr;
    }
    // With {"ms"} the tables 0, 1 and 2 all get "ms"; with {"s", "ms"} table 1 gets "ms". Indexing
    // by i is in range only because CheckUnitCount has matched a longer list to the number of
    // tables.
    return units.size() == 1 ? &units.front() : &units[i];
}

// Only "ms" and "ft" change anything; "s", "m" and an absent option leave the defaults of
// TimeDepthUnits. Other spellings never get this far from the command line, as the IsMember checks
// refuse them.
TimeDepthUnits TableUnits(const WellLogArgs& args, std::size_t i) {
    TimeDepthUnits units;
    if (const std::string* time = UnitOf(args.tdTimeUnit, i); time && *time == "ms") {
        units.time = TableTimeUnit::Milliseconds;
    }
    if (const std::string* depth = UnitOf(args.tdDepthUnit, i); depth && *depth == "ft") {
        units.depth = TableDepthUnit::Feet;
    }
    return units;
}

// For three tables, 0, 1 or 3 units pass and 2 are refused, since nothing would say which table
// the missing one belongs to. The message uses the tool's own spelling of the table option.
void CheckUnitCount(const std::vector<std::string>& units, const char* option,
                    const WellLogArgs& args, WellOptionsOf tool) {
    if (units.size() <= 1 || units.size() == args.timeDepth.size()) {
        return;
    }
    const std::string tables = NamesOf(tool).timeDepth;
    throw CLI::ValidationError(std::string(option) + " is given once for every table or once per " +
                               tables + ", in the same order: " + std::to_string(units.size()) +
                               " " + option + " and " + std::to_string(args.timeDepth.size()) +
                               " " + tables + " given");
}

} // namespace

bool WellLogArgs::AnyGiven() const {
    return !las.empty() || !timeDepth.empty() || !tdTimeUnit.empty() || !tdDepthUnit.empty() ||
           window || dt || nfft || impedanceCurve || densityCurve || sonicCurve;
}

// The pointers refer to string literals, so the result can be copied and kept freely.
WellOptionNames NamesOf(WellOptionsOf tool) {
    if (tool == WellOptionsOf::DesignTool) {
        return {"--well-las", "--well-td", "--well-window", "--well-dt", "--well-nfft"};
    }
    return {"--las", "--td", "--window", "--dt", "--nfft"};
}

// The parser keeps references to the fields of args and fills them while parsing, so args must
// outlive the parse and stay where it is. The number checks run then too, after this function has
// returned, which is why their lambdas capture numbers by value.
void DeclareWellLogOptions(CLI::App& app, WellLogArgs& args, WellOptionsOf tool,
                           const NumberLocale& numbers, const std::string& group) {
    const WellOptionNames names = NamesOf(tool);
    // CLI11 hides options whose group name is empty, so an empty group is replaced by the
    // library's usual heading.
    const std::string inGroup = group.empty() ? "Options" : group;
    // Generic in value because the fields are both vectors and optionals; returning the option
    // lets each call below chain its type name and checks.
    const auto add = [&](const char* name, auto& value, const char* help) {
        CLI::Option* option = app.add_option(name, value, help);
        option->group(inGroup);
        return option;
    };
    const std::string tdName = names.timeDepth;
    const std::string lasHelp = "A well's LAS 2.0 log file (unwrapped), depth in m or\n"
                                "ft. Repeat for each well; each pairs with the " +
                                tdName + "\ngiven in the same place.";
    // CLI11 lets a vector option take several values after one flag. Turning that off makes each
    // flag take exactly one, so "--las a.las b.las" is not read as two wells and the pairing by
    // position stays visible.
    add(names.las, args.las, lasHelp.c_str())->type_name("LAS")->allow_extra_args(false);
    add(names.timeDepth, args.timeDepth,
        "That well's time-depth table: lines of measured depth\n"
        "and two-way time (m and s unless the unit options\n"
        "say otherwise). A header line is skipped, repeated\n"
        "rows kept once and rows ordered by depth; then both\n"
        "columns must increase.")
        ->type_name("FILE")
        ->allow_extra_args(false);
    const std::string timeUnitHelp = "Unit of the tables' times: s (default) or ms. Once\n"
                                     "for every table, or once per " +
                                     tdName + " in the same order.";
    // The validator's description is emptied because the type name already shows the choices in
    // the help.
    add(kTdTimeUnitOption, args.tdTimeUnit, timeUnitHelp.c_str())
        ->type_name("s|ms")
        ->allow_extra_args(false)
        ->check(CLI::IsMember({"s", "ms"}).description(""));
    const std::string depthUnitHelp = "Unit of the tables' depths: m (default) or ft\n"
                                      "(x 0.3048). Once for every table, or once per " +
                                      tdName + ".";
    add(kTdDepthUnitOption, args.tdDepthUnit, depthUnitHelp.c_str())
        ->type_name("m|ft")
        ->allow_extra_args(false)
        ->check(CLI::IsMember({"m", "ft"}).description(""));
    // The check parses the window only to see whether it throws; the text is what is stored, and
    // ToWellLogOptions parses it again.
    add(names.window, args.window,
        "Two-way time window in seconds, T1:T2, that every\n"
        "well's log must cover.")
        ->type_name("T1:T2")
        ->check(
            Checked([numbers](const std::string& t) { ParseTimeRange(t, numbers); }, "time range"));
    add(names.dt, args.dt,
        tool == WellOptionsOf::DesignTool ? "Sample interval in seconds of the impedance in time.\n"
                                            "Default: the seismic spectrum's."
                                          : "Sample interval in seconds of the impedance in time:\n"
                                            "the seismic data's.")
        ->type_name("S")
        ->check(Checked([numbers](const std::string& t) { ParseSampleInterval(t, numbers); },
                        "sample interval"));
    add(names.nfft, args.nfft,
        "Transform length: even and at least the window's\n"
        "samples. Default: the smallest power of two at least\n"
        "twice the window's samples.")
        ->type_name("N")
        ->check(Checked([](const std::string& t) { ParseNfft(t); }, "transform length"));
    add("--ai-curve", args.impedanceCurve,
        "Acoustic-impedance curve, used as written, in place of\n"
        "density x velocity. Curve names are compared without\n"
        "case, in every well.")
        ->type_name("NAME");
    add("--density-curve", args.densityCurve,
        "Density curve (g/cm3, g/cc, gm/cc, g/c3 or kg/m3).\n"
        "Default: RHOB.")
        ->type_name("NAME");
    add("--sonic-curve", args.sonicCurve,
        "Sonic curve (us/m, usec/m, us/ft, usec/ft or us/f).\n"
        "Default: DT.")
        ->type_name("NAME");
}

// Meant for the parse callback, when every option has its final value. Once it returns, the i-th
// LAS file has an i-th table, and each unit list is empty, holds one entry or has one per table,
// which is what UnitOf depends on.
void CheckWellLogArgs(const WellLogArgs& args, WellOptionsOf tool) {
    if (args.impedanceCurve && (args.densityCurve || args.sonicCurve)) {
        throw CLI::ValidationError("--ai-curve replaces density x velocity: --density-curve and "
                                   "--sonic-curve would not be used");
    }
    CheckUnitCount(args.tdTimeUnit, kTdTimeUnitOption, args, tool);
    CheckUnitCount(args.tdDepthUnit, kTdDepthUnitOption, args, tool);
    // Counts are compared, not the order on the command line: "--las a --las b --td x --td y"
    // pairs a with x and b with y. No wells at all passes as well, 0 against 0, so a tool that
    // needs one must require the options itself.
    if (args.las.size() == args.timeDepth.size()) {
        return;
    }
    const WellOptionNames names = NamesOf(tool);
    throw CLI::ValidationError("each " + std::string(names.las) + " needs its " + names.timeDepth +
                               ", in the same order: " + std::to_string(args.las.size()) + " " +
                               names.las + " and " + std::to_string(args.timeDepth.size()) + " " +
                               names.timeDepth + " given");
}

std::vector<WellLogInput> ToWellLogInputs(const WellLogArgs& args) {
    std::vector<WellLogInput> inputs;
    // Stops at the shorter list, so neither path is read out of range even if the counts were not
    // checked.
    for (std::size_t i = 0; i < args.las.size() && i < args.timeDepth.size(); ++i) {
        WellLogInput input;
        input.lasPath = args.las[i];
        input.timeDepthPath = args.timeDepth[i];
        input.timeDepthUnits = TableUnits(args, i);
        inputs.push_back(std::move(input));
    }
    return inputs;
}

WellLogOptions ToWellLogOptions(const WellLogArgs& args, double defaultSampleInterval,
                                const NumberLocale& numbers) {
    WellLogOptions o;
    if (args.window) {
        // Without a window windowS keeps the engine's initial value, which is why the caller must
        // make sure that one was given.
        o.windowS = ParseTimeRange(*args.window, numbers);
    }
    // The fallback is taken as it is; only typed text goes through the check for a value above 0.
    o.sampleInterval = args.dt ? ParseSampleInterval(*args.dt, numbers) : defaultSampleInterval;
    if (args.nfft) {
        o.nfft = ParseNfft(*args.nfft);
    }
    // Copied even when empty, because its absence is what selects density x velocity. The density
    // and sonic names are assigned only when given, so that the engine's default names survive.
    o.curves.impedanceCurve = args.impedanceCurve;
    if (args.densityCurve) {
        o.curves.densityCurve = *args.densityCurve;
    }
    if (args.sonicCurve) {
        o.curves.sonicCurve = *args.sonicCurve;
    }
    return o;
}

std::vector<WellLog> LoadWellLogs(const WellLogArgs& args, const WellCurveChoice& curves) {
    std::vector<WellLog> wells;
    for (const WellLogInput& input : ToWellLogInputs(args)) {
        try {
            wells.push_back(LoadWellLog(input, curves));
        } catch (const TimeDepthLooksLikeMilliseconds& e) {
            // The engine does not know the tools' options, so the name of the one that cures the
            // error is added here. Other errors pass through unchanged, and the first one ends the
            // loading with no wells returned.
            throw UserError(std::string(e.what()) + ": " + kTdTimeUnitOption + " ms");
        }
    }
    return wells;
}

std::string TimeDepthCleaningLines(const std::vector<WellLogRecord>& wells) {
    std::string lines;
    std::vector<std::string> said;
    for (const WellLogRecord& well : wells) {
        const std::string& path = well.input.timeDepthPath;
        // Wells may share a table, and each record then carries the same cleaning; the path is
        // remembered so that it is reported once. Paths are compared as typed, so "t.txt" and
        // "./t.txt" count as two.
        if (!well.timeDepthCleaning.Any() ||
            std::find(said.begin(), said.end(), path) != said.end()) {
            continue;
        }
        said.push_back(path);
        lines += std::filesystem::path(path).filename().string() + ": " +
                 TimeDepthCleaningText(well.timeDepthCleaning) + "\n";
    }
    return lines;
}

} // namespace nivra::cli

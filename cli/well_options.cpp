#include "cli/well_options.h"

#include "cli/option_text.h"

#include "engine/core/user_error.h"

#include <string_view>
#include <utility>

namespace nivra::cli {

namespace {

double ParseSampleInterval(std::string_view text, const NumberLocale& numbers) {
    const double dt = ParseFloat(text, numbers);
    if (!(dt > 0.0)) {
        throw UserError("the sample interval must be above 0 s");
    }
    return dt;
}

} // namespace

bool WellLogArgs::AnyGiven() const {
    return !las.empty() || !timeDepth.empty() || window || dt || nfft || impedanceCurve ||
           densityCurve || sonicCurve;
}

WellOptionNames NamesOf(WellOptionsOf tool) {
    if (tool == WellOptionsOf::DesignTool) {
        return {"--well-las", "--well-td", "--well-window", "--well-dt", "--well-nfft"};
    }
    return {"--las", "--td", "--window", "--dt", "--nfft"};
}

void DeclareWellLogOptions(CLI::App& app, WellLogArgs& args, WellOptionsOf tool,
                           const NumberLocale& numbers, const std::string& group) {
    const WellOptionNames names = NamesOf(tool);
    const std::string inGroup = group.empty() ? "Options" : group;
    const auto add = [&](const char* name, auto& value, const char* help) {
        CLI::Option* option = app.add_option(name, value, help);
        option->group(inGroup);
        return option;
    };
    const std::string tdName = names.timeDepth;
    const std::string lasHelp = "A well's LAS 2.0 log file (unwrapped), depth in m or\n"
                                "ft. Repeat for each well; each pairs with the " +
                                tdName + "\ngiven in the same place.";
    add(names.las, args.las, lasHelp.c_str())->type_name("LAS")->allow_extra_args(false);
    add(names.timeDepth, args.timeDepth,
        "That well's time-depth table: lines of measured depth\n"
        "(m) and two-way time (s), both increasing.")
        ->type_name("FILE")
        ->allow_extra_args(false);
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

void CheckWellLogArgs(const WellLogArgs& args, WellOptionsOf tool) {
    if (args.impedanceCurve && (args.densityCurve || args.sonicCurve)) {
        throw CLI::ValidationError("--ai-curve replaces density x velocity: --density-curve and "
                                   "--sonic-curve would not be used");
    }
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
    for (std::size_t i = 0; i < args.las.size() && i < args.timeDepth.size(); ++i) {
        WellLogInput input;
        input.lasPath = args.las[i];
        input.timeDepthPath = args.timeDepth[i];
        inputs.push_back(std::move(input));
    }
    return inputs;
}

WellLogOptions ToWellLogOptions(const WellLogArgs& args, double defaultSampleInterval,
                                const NumberLocale& numbers) {
    WellLogOptions o;
    if (args.window) {
        o.windowS = ParseTimeRange(*args.window, numbers);
    }
    o.sampleInterval = args.dt ? ParseSampleInterval(*args.dt, numbers) : defaultSampleInterval;
    if (args.nfft) {
        o.nfft = ParseNfft(*args.nfft);
    }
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
        wells.push_back(LoadWellLog(input, curves));
    }
    return wells;
}

} // namespace nivra::cli

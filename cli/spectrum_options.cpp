/*
 * Keeps the options as typed text during the parse and converts them afterwards. The checks
 * attached to most options call the same parsers that ToVolumeSpectrumOptions calls later, so a
 * value that passed the parse converts by the same rules, and a new rule belongs in the parser,
 * not in one of its callers. The parsers report bad text by throwing UserError. An option that was
 * not given stays an empty optional, which leaves the engine's default in place.
 */
#include "cli/spectrum_options.h"

#include "cli/option_text.h"

#include "engine/core/user_error.h"
#include "engine/segy/segy_volume.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace nivra::cli {

namespace {

// "A:B" split at its one colon; nullopt when there is not exactly one.
std::optional<std::pair<std::string_view, std::string_view>> SplitRange(std::string_view text) {
    // The second search starts after the first colon, so "1:2:3" is refused. "5:" does split, with
    // an empty second half for the caller's number parser to judge. Both halves are views into
    // text and must not outlive it.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return std::make_pair(text.substr(0, colon), text.substr(colon + 1));
}

// Gives the two ends with first <= last: "10:20" becomes {10, 20}, "7:7" is a range of one number,
// and "20:10" throws.
std::pair<std::int32_t, std::int32_t> ParseNumberRange(std::string_view text) {
    const auto parts = SplitRange(text);
    if (!parts) {
        throw UserError("expected A:B, two whole numbers");
    }
    const std::int32_t first = ParseInteger(parts->first);
    const std::int32_t last = ParseInteger(parts->second);
    if (first > last) {
        throw UserError("A must not be above B");
    }
    return {first, last};
}

// "A:B", positions in the file counted from 1. Whether B is past the last
// trace is the engine's check, when the volume is read.
std::pair<std::int64_t, std::int64_t> ParseTraceRange(std::string_view text) {
    const auto [first, last] = ParseNumberRange(text);
    // The range is already in order, so testing its lower end bounds both: "0:5" throws here,
    // "1:5" passes.
    if (first < 1) {
        throw UserError("traces are counted from 1");
    }
    return {first, last};
}

// Only a value below lowest throws with what as the whole message; text that is not a number is
// left to ParseInteger.
std::int32_t ParseIntegerFrom(std::string_view text, std::int32_t lowest, const char* what) {
    const std::int32_t value = ParseInteger(text);
    if (value < lowest) {
        throw UserError(std::string(what));
    }
    return value;
}

} // namespace

bool SpectrumArgs::AnyGiven() const {
    // Both window and windows count, because DeclareSpectrumOptions fills one or the other
    // depending on WindowCount.
    return window || !windows.empty() || inlines || crosslines || traces || inlineByte ||
           crosslineByte || every || nfft || endian;
}

void DeclareSpectrumOptions(CLI::App& app, SpectrumArgs& args, const NumberLocale& numbers,
                            const std::string& group, WindowCount windows) {
    // Returns the option so that each call can chain its type name and check. An empty group would
    // hide the option from CLI11's help, hence the fallback to "Options".
    const auto add = [&](const char* name, std::optional<std::string>& value, const char* help) {
        CLI::Option* option = app.add_option(name, value, help);
        option->group(group.empty() ? "Options" : group);
        return option;
    };
    // numbers is captured by copy: the validator runs when app parses, after this function has
    // returned.
    const CLI::Validator timeRange =
        Checked([numbers](const std::string& t) { ParseTimeRange(t, numbers); }, "time range");
    if (windows == WindowCount::One) {
        add("--window", args.window,
            "Time window in seconds, T1:T2, measured from the first\n"
            "trace's delay (trace header bytes 109-110). Default:\n"
            "the whole trace.")
            ->type_name("T1:T2")
            ->check(timeRange);
    } else {
        // A vector option in CLI11 would go on taking the arguments that follow it. With extra
        // arguments off, each --window takes one value, so a positional argument after it is not
        // read as another window.
        app.add_option("--window", args.windows,
                       "Time window in seconds, T1:T2, measured from the first\n"
                       "trace's delay (trace header bytes 109-110). Default:\n"
                       "the whole trace. Repeat for a time-variant design:\n"
                       "one operator per window, the windows' centres\n"
                       "increasing in the order given.")
            ->group(group.empty() ? "Options" : group)
            ->type_name("T1:T2")
            ->allow_extra_args(false)
            ->check(timeRange);
    }
    add("--inlines", args.inlines,
        "Only traces whose inline number lies in A..B\n"
        "(inclusive). Default: every inline.")
        ->type_name("A:B")
        ->check(Checked([](const std::string& t) { ParseNumberRange(t); }, "number range"));
    add("--crosslines", args.crosslines,
        "Only traces whose crossline number lies in A..B\n"
        "(inclusive). Default: every crossline.")
        ->type_name("A:B")
        ->check(Checked([](const std::string& t) { ParseNumberRange(t); }, "number range"));
    add("--traces", args.traces,
        "Only traces A..B by position in the file, counted\n"
        "from 1 (inclusive); with --inlines or --crosslines,\n"
        "the traces in both. Default: every trace.")
        ->type_name("A:B")
        ->check(Checked([](const std::string& t) { ParseTraceRange(t); }, "trace range"));
    add("--inline-byte", args.inlineByte,
        "Trace header byte (1-based) where the 4-byte inline\n"
        "number starts. Default: 189.")
        ->type_name("N")
        ->check(Checked([](const std::string& t) { ParseTraceHeaderByte(t); }, "header byte"));
    add("--crossline-byte", args.crosslineByte,
        "Trace header byte where the 4-byte crossline number\n"
        "starts. Default: 193.")
        ->type_name("N")
        ->check(Checked([](const std::string& t) { ParseTraceHeaderByte(t); }, "header byte"));
    // The lower bound of 1 is repeated in ToVolumeSpectrumOptions; change the two together, or a
    // value could pass the parse and fail the conversion.
    add("--every", args.every,
        "Use every K-th of the chosen traces, in file order,\n"
        "starting with the first. Default: 1, every trace.")
        ->type_name("K")
        ->check(Checked(
            [](const std::string& t) { ParseIntegerFrom(t, 1, "K must be at least 1"); }, "count"));
    add("--nfft", args.nfft,
        "Transform length: even and at least the window's\n"
        "samples. Default: the smallest power of two at least\n"
        "twice the window's samples.")
        ->type_name("N")
        ->check(Checked([](const std::string& t) { ParseNfft(t); }, "transform length"));
    DeclareEndianOption(app, args.endian, group);
}

void DeclareEndianOption(CLI::App& app, std::optional<std::string>& endian,
                         const std::string& group) {
    // This is a transform, not a check, because IsMember then replaces the typed value with the
    // spelling in its list: "LITTLE" is stored as "little", the form ByteOrderFrom compares with.
    // The empty description keeps the list from appearing in the help a second time, next to the
    // type name.
    app.add_option("--endian", endian,
                   "Byte order of the volume, when the detection from its\n"
                   "binary header gets it wrong. Default: detected.")
        ->group(group.empty() ? "Options" : group)
        ->type_name("big|little")
        ->transform(CLI::IsMember({"big", "little"}, CLI::ignore_case).description(""));
}

SegyByteOrder ByteOrderFrom(const std::optional<std::string>& endian) {
    if (!endian) {
        return SegyByteOrder::Detect;
    }
    // Anything but the exact text "little" means big-endian here, so this relies on
    // DeclareEndianOption having limited and lower-cased the value.
    return *endian == "little" ? SegyByteOrder::LittleEndian : SegyByteOrder::BigEndian;
}

void DeclareThreadsOption(CLI::App& app, int& threads, const std::string& group, bool underMpirun) {
    const char* help = underMpirun ? "Worker threads. Default: every core (under mpirun,\n"
                                     "the cores of a machine shared by its ranks). The\n"
                                     "result does not depend on it."
                                   : "Worker threads. Default: every core. The result\n"
                                     "does not depend on it.";
    // The range starts at 1, so 0 cannot be typed and remains free to mean that the option was not
    // given.
    app.add_option("--threads", threads, help)
        ->group(group.empty() ? "Options" : group)
        ->type_name("N")
        ->check(CLI::Range(1, 4096).description(""));
}

// Fields whose option is absent keep the defaults of VolumeSpectrumOptions. numbers must hold the
// separators the checks used, or a window accepted during the parse could be read differently or
// refused here. The parsers can still throw UserError when args was filled without those checks.
VolumeSpectrumOptions ToVolumeSpectrumOptions(const SpectrumArgs& args, int threads,
                                              const NumberLocale& numbers) {
    VolumeSpectrumOptions o;
    if (args.window) {
        o.windowS = ParseTimeRange(*args.window, numbers);
    }
    if (args.inlines) {
        o.inlines = ParseNumberRange(*args.inlines);
    }
    if (args.crosslines) {
        o.crosslines = ParseNumberRange(*args.crosslines);
    }
    if (args.traces) {
        o.traces = ParseTraceRange(*args.traces);
    }
    if (args.inlineByte) {
        o.inlineByte = ParseTraceHeaderByte(*args.inlineByte);
    }
    if (args.crosslineByte) {
        o.crosslineByte = ParseTraceHeaderByte(*args.crosslineByte);
    }
    if (args.every) {
        o.every = ParseIntegerFrom(*args.every, 1, "K must be at least 1");
    }
    if (args.nfft) {
        o.nfft = ParseNfft(*args.nfft);
    }
    o.byteOrder = ByteOrderFrom(args.endian);
    o.threads = threads;
    return o;
}

bool IsVolumePath(const std::string& path) {
    const auto endsWith = [&](std::string_view suffix) {
        // Without this test a path shorter than the suffix would make path.end() - suffix.size()
        // point before the start of the string.
        if (path.size() < suffix.size()) {
            return false;
        }
        // Only the path's characters are lower-cased, so the suffixes passed in must be lower case
        // already: "LINE.SGY" matches ".sgy". The cast is needed because std::tolower is undefined
        // for negative char values.
        return std::equal(
            suffix.begin(), suffix.end(), path.end() - suffix.size(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return endsWith(".sgy") || endsWith(".segy");
}

} // namespace nivra::cli

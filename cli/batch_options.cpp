/*
 * Builds the batch tool's command line on a CLI11 app and turns bad usage into usage errors before
 * a design starts. Checking has two layers: validators test single values while the text is
 * parsed, and the callback set at the end then tests rules that span several options. Validators
 * parse a number only to see whether it can be read and throw the result away; the number options
 * keep their text, so the run has to convert it with the same NumberLocale. In the callback the
 * session check comes first, because a replayed session makes the remaining checks pointless.
 */
#include "cli/batch_options.h"

#include "cli/option_text.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/wells/well_trace_placement.h"

namespace nivra::cli {

namespace {

// Checks that parse the text the way the run will, and report the same words.
CLI::Validator RealNumber(const NumberLocale& numbers) {
    // The locale is captured by copy because CLI11 stores the validator and calls it during
    // parsing, long after this factory has returned.
    return CLI::Validator(
        [numbers](std::string& text) -> std::string {
            try {
                ParseFloat(text, numbers);
            } catch (const UserError& e) {
                // CLI11 reads a non-empty string from a validator as the failure message and an
                // empty one as a pass, so the text of the UserError reaches the user and must not
                // escape here as an exception.
                return e.what();
            }
            return {};
        },
        "", "real number");
}

// Like RealNumber, with a lower bound added: "12.5" passes under a point locale, while "0" and
// "-5" can be read but are refused by the bound.
CLI::Validator PositiveFrequency(const NumberLocale& numbers) {
    return CLI::Validator(
        [numbers](std::string& text) -> std::string {
            try {
                // Written as a negated "above" rather than "at or below", so that a NaN, for which
                // each comparison is false, would be refused as well.
                if (!(ParseFloat(text, numbers) > 0.0)) {
                    return "the frequency must be above 0 Hz";
                }
            } catch (const UserError& e) {
                return e.what();
            }
            return {};
        },
        "", "positive frequency");
}

// A fraction of the seismic amplitude range: 0 puts the threshold at the
// weakest amplitude, and 1 (the strongest) would leave no frequency a gain.
CLI::Validator ThresholdRatio(const NumberLocale& numbers) {
    return CLI::Validator(
        [numbers](std::string& text) -> std::string {
            try {
                const double ratio = ParseFloat(text, numbers);
                // The range is half open: 0 and 0.2 pass, 1 and -0.1 do not. The negated form also
                // refuses a NaN, which a test for "below 0 or at least 1" would let through.
                if (!(ratio >= 0.0 && ratio < 1.0)) {
                    return "the threshold ratio must lie in [0, 1), at least 0 and below 1";
                }
            } catch (const UserError& e) {
                return e.what();
            }
            return {};
        },
        "", "ratio");
}

// Takes no locale, since ParseInteger is given the text alone. Only the form is tested here: the
// value is dropped and no range is applied to it.
CLI::Validator WholeNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                ParseInteger(text);
            } catch (const UserError& e) {
                return e.what();
            }
            return {};
        },
        "", "whole number");
}

// Shown as it stands at the top of the help, so the line breaks in the text are the ones the user
// sees. It names the order of the steps; a change to that order in the run has to be repeated
// here.
constexpr const char* kDesignDescription =
    "Designs a seismic shaping operator from two amplitude spectra, without the workbench:\n"
    "a colour-inversion (CI), spectral-blueing (SB) or spectral-whitening (SW) operator that\n"
    "reshapes the spectrum of the seismic data towards the spectrum seen in the well logs.\n"
    "Both inputs are text files of \"frequency (Hz) <TAB> level (dB)\" lines, as exported\n"
    "from the interpretation system; the seismic one may instead be a SEG-Y volume\n"
    "(.sgy, .segy), whose average spectrum is computed as nivra-spectrum computes it,\n"
    "and the well one may instead come from wells' LAS logs (--well-las), whose\n"
    "spectrum is computed as nivra-well computes it.\n"
    "The steps run in this order: load the seismic and the well spectrum, apply the\n"
    "options below, design the operator, write the outputs.";

// CLI11 gathers options under one heading by comparing group names, so the spectrum options and
// --threads share this constant to appear together.
constexpr const char* kVolumeGroup =
    "Seismic volume (only when SEISMIC_FILE is a .sgy or .segy file)";

// Shared by the well-log options, --well-trace and the X/Y byte options, which are declared by
// separate calls but must land under the same heading.
constexpr const char* kWellLogGroup = "Wells from their logs (in place of WELL_FILE)";

// A promise to users about streams and exit codes that is only text here. The sentence on standard
// output mirrors BatchOptions::WritesNoFile, so a new kind of output file has to be added to both.
constexpr const char* kDesignFooter =
    "Numbers in the files and in the options use the decimal separator of your regional\n"
    "settings (LC_ALL, LC_NUMERIC or LANG), as the workbench does; thousands separators\n"
    "are refused.\n"
    "Without --operator, --report or --json the processing report goes to standard output.\n"
    "When the result correlates negatively with the impedance at a placed well, a warning\n"
    "that the polarity looks reversed goes to standard error, as does the reason when the\n"
    "ties at the wells cannot be made; the run still succeeds. So does what the time-depth\n"
    "reader cleaned in a well's table (repeated rows, rows out of depth order, a header\n"
    "line), one line per table, as the report's well line says it.\n"
    "Exit status: 0 done, 1 the design failed (the message says why), 2 wrong arguments.";

// Two or more --window make the design time-variant: each window has its
// own threshold and well window, and the centres (T1 + T2) / 2 increase in
// the order given.
void CheckWindows(const BatchOptions& options, const NumberLocale& numbers) {
    // Reads the repeated --window list, not volume.window, which is filled only when exactly one
    // window was given.
    const std::vector<std::string>& windows = options.volume.windows;
    // With no window or a single one the design is not time-variant, and the three options refused
    // below stay allowed.
    if (windows.size() < 2) {
        return;
    }
    if (options.ampThreshold) {
        throw CLI::ValidationError("--amp-threshold sets one threshold for one window: with two or "
                                   "more --window give --amp-threshold-ratio, which sets each "
                                   "window's threshold");
    }
    if (options.wellLogs.window) {
        throw CLI::ValidationError("--well-window with two or more --window: each window's well "
                                   "spectrum is computed from the logs in that window");
    }
    if (options.session.saveSessionPath) {
        throw CLI::ValidationError("--save-session records a design of one window: not with two "
                                   "or more --window");
    }
    // Turns "T1:T2" into its centre in seconds: 1:2 gives (1 + 2) / 2 = 1.5. It needs the run's
    // locale, because the limits may hold decimals.
    const auto centre = [&numbers](const std::string& text) {
        const auto [first, last] = ParseTimeRange(text, numbers);
        return (first + last) / 2.0;
    };
    // Comparing each window with the one before it is enough to prove the whole list strictly
    // increasing. Windows may overlap: 0:2 then 1:3 have centres 1 and 2 and pass. 0:2 then
    // 0.5:1.5 both have centre 1 and are refused, although their limits differ.
    for (std::size_t k = 1; k < windows.size(); ++k) {
        if (!(centre(windows[k]) > centre(windows[k - 1]))) {
            // Window numbers in the message count from 1 while k counts from 0: at k = 1 the text
            // names window 2 as the offender and window 1 as the one before it.
            throw CLI::ValidationError(
                "the windows' centres must increase in the order given: --window " + windows[k] +
                " (window " + std::to_string(k + 1) +
                ") has its centre at or before that of --window " + windows[k - 1] + " (window " +
                std::to_string(k) + ")");
        }
    }
}

// The well spectrum comes from exactly one of WELL_FILE and the logs, and
// the logs need their window (one --window or none: --well-window; two or
// more: each seismic window).
void CheckWellSource(const BatchOptions& options) {
    // Presence of --well-las decides the branch: without it WELL_FILE must be there, with it
    // WELL_FILE must not. Each path out of this function without an exception therefore leaves
    // exactly one source.
    const WellLogArgs& logs = options.wellLogs;
    if (logs.las.empty()) {
        // Tested before the missing WELL_FILE, so a user who gave --well-td but forgot --well-las
        // is told about the logs and not asked for a spectrum file.
        if (logs.AnyGiven()) {
            throw CLI::ValidationError("the well-log options (--well-td, --td-time-unit, "
                                       "--td-depth-unit, --well-window, --well-dt, --well-nfft, "
                                       "--ai-curve, --density-curve, --sonic-curve) need the "
                                       "wells' logs: --well-las");
        }
        if (options.wellPath.empty()) {
            throw CLI::ValidationError("WELL_FILE is required, or the wells' logs: --well-las "
                                       "and --well-td for each well, with --well-window");
        }
        return;
    }
    // Refused rather than ranked: letting one source win would silently ignore an input the user
    // named.
    if (!options.wellPath.empty()) {
        throw CLI::ValidationError("WELL_FILE and --well-las both give the well spectrum: "
                                   "give one of them");
    }
    CheckWellLogArgs(logs, WellOptionsOf::DesignTool);
    // The need for --well-window depends on the number of seismic windows, which CheckWellLogArgs
    // is not passed, so it is tested here. With two or more windows its absence is the expected
    // state, as CheckWindows has already refused it there.
    if (!logs.window && options.volume.windows.size() < 2) {
        throw CLI::ValidationError("--well-las needs --well-window, the two-way time window "
                                   "T1:T2 of the wells' spectrum");
    }
}

// A well's trace is a trace of the volume, and belongs to one of the wells
// given by their logs; the wells are placed all as given or none. The X/Y
// bytes place wells in the volume too.
void CheckWellTraces(const BatchOptions& options) {
    // This loop stands before the early return for a missing --well-trace because the bytes can be
    // given without it: wells are then placed by the nearest X/Y. When both options break a rule,
    // --x-byte is the one reported.
    for (const auto& [name, given] : {std::pair{"--x-byte", options.xByte.has_value()},
                                      std::pair{"--y-byte", options.yByte.has_value()}}) {
        if (!given) {
            continue;
        }
        if (options.wellLogs.las.empty()) {
            throw CLI::ValidationError(std::string(name) +
                                       " places wells given by their logs: it needs --well-las");
        }
        if (!IsVolumePath(options.seismicPath)) {
            throw CLI::ValidationError(std::string(name) +
                                       " places wells in the seismic volume: it needs a "
                                       "SEISMIC_FILE ending in .sgy or .segy");
        }
    }
    // None given is valid and leaves each well to the default placement, so the rules below apply
    // only once at least one --well-trace appears.
    const std::size_t traces = options.wellTraces.size();
    if (traces == 0) {
        return;
    }
    if (options.wellLogs.las.empty()) {
        throw CLI::ValidationError("--well-trace places a well given by its logs: it needs "
                                   "--well-las");
    }
    if (!IsVolumePath(options.seismicPath)) {
        throw CLI::ValidationError("--well-trace places a well in the seismic volume: it needs a "
                                   "SEISMIC_FILE ending in .sgy or .segy");
    }
    const std::size_t wells = options.wellLogs.las.size();
    // Traces and wells are paired by position, so a shorter list could not say which well was left
    // out. Three --well-las with two --well-trace are refused; a well that should have no trace
    // takes the word none in its place.
    if (traces != wells) {
        throw CLI::ValidationError("give one --well-trace for each --well-las, in the same order, "
                                   "or none: " +
                                   std::to_string(wells) + " --well-las and " +
                                   std::to_string(traces) + " --well-trace given");
    }
}

} // namespace

// CLI11 keeps references to the fields of options, and the callback refers to app and options too,
// so both must outlive the parse and stay where they are. The values are filled in only when the
// app parses, not when this function returns.
void DeclareBatchOptions(CLI::App& app, BatchOptions& options, const NumberLocale& numbers) {
    app.description(kDesignDescription);
    app.footer(kDesignFooter);
    // Width of the left column that holds the option names; the hand-broken help lines stand to
    // its right, so widening it pushes them towards the edge of the terminal.
    app.get_formatter()->column_width(28);
    // Help texts carry their own line breaks: the formatter does not wrap.
    const auto hideSet = [](CLI::Validator v) { return v.description(""); };

    // Neither positional is marked as required, since --session replaces both. The callback asks
    // for them once it knows that no session is given. The empty type name keeps CLI11 from
    // printing a type label beside them.
    app.add_option("SEISMIC_FILE", options.seismicPath,
                   "Average amplitude spectrum of the seismic volume,\n"
                   "the data the operator will be applied to; or the\n"
                   "SEG-Y volume itself. Required unless --session.")
        ->type_name("");
    app.add_option("WELL_FILE", options.wellPath,
                   "Amplitude spectrum of an acoustic-impedance log from\n"
                   "a well, the target. Lines at 0 Hz are skipped.\n"
                   "Required unless --well-las gives the wells' logs.")
        ->type_name("");

    // A transform, unlike a check, replaces the text by the matching member of the set: "ci" is
    // stored as "CI", so later code can compare the exact word. hideSet removes the set's own
    // description, as the type name already lists the choices.
    app.add_option("--mode", options.mode,
                   "Operator type (default CI):\n"
                   "CI  colour inversion: the well's impedance trend with\n"
                   "    a -90 degree phase rotation, so the shaped data\n"
                   "    read as relative acoustic impedance;\n"
                   "SB  spectral blueing: the trend exponent plus one\n"
                   "    (reflectivity), zero phase;\n"
                   "SW  spectral whitening: a flat target, zero phase.")
        ->type_name("CI|SB|SW")
        ->transform(hideSet(CLI::IsMember({"CI", "SB", "SW"}, CLI::ignore_case)));
    // The field is an optional, so it stays empty unless the option is typed. That lets the
    // callback tell a given threshold from the default one.
    app.add_option("--amp-threshold", options.ampThreshold,
                   "Seismic amplitude (linear, 10^(dB/20), not dB) at or\n"
                   "below which a frequency gets no gain, so the operator\n"
                   "does not boost noise outside the signal band.\n"
                   "Default: one fifth of the way from the weakest to the\n"
                   "strongest amplitude of the seismic spectrum.")
        ->type_name("A")
        ->check(RealNumber(numbers));
    // Worked example of the formula: with Amin = 1, Amax = 11 and R = 0.2 the threshold is 1 + 0.2
    // x 10 = 3. The default ratio is the same one fifth that the help of --amp-threshold
    // describes, so the two texts must change together.
    app.add_option("--amp-threshold-ratio", options.ampThresholdRatio,
                   "The threshold as a fraction R (0 <= R < 1) of the way\n"
                   "from the weakest to the strongest linear amplitude\n"
                   "of the seismic spectrum: Amin + R (Amax - Amin).\n"
                   "Default: 0.2. Not with --amp-threshold.")
        ->type_name("R")
        ->check(ThresholdRatio(numbers));
    app.add_option("--reg-low", options.regressionLowHz,
                   "Lower frequency limit of the straight-line fit to the\n"
                   "well spectrum in log-log form; only well points\n"
                   "strictly above it are fitted. Default: the first\n"
                   "well frequency, so every point is used.")
        ->type_name("HZ")
        ->check(PositiveFrequency(numbers));
    app.add_option("--reg-high", options.regressionHighHz,
                   "Upper frequency limit of that fit; only well points\n"
                   "strictly below it are fitted. Default: the last well\n"
                   "frequency.")
        ->type_name("HZ")
        ->check(PositiveFrequency(numbers));
    app.add_option("--samples", options.samples,
                   "Length of the exported operator in seismic samples,\n"
                   "centred on time zero. Default: the whole operator\n"
                   "(twice the number of lines of the seismic file).")
        ->type_name("S")
        ->check(WholeNumber());
    // A flag that takes no value, because the length is only known after a first design. It sets a
    // plain bool, and the callback refuses it together with --samples.
    app.add_flag("--suggest-length", options.suggestLength,
                 "Design, then export the suggested length: the\n"
                 "shortest span about time zero that holds 99.9 % of\n"
                 "the operator's energy, widened to its next sign\n"
                 "changes. Not with --samples.");
    app.add_option("--beta", options.beta,
                   "Kaiser window shape, a whole number: 0 leaves the\n"
                   "operator untapered, larger values taper it harder\n"
                   "towards its ends. Default: 50.")
        ->type_name("B")
        ->check(WholeNumber());
    // The transform stores the lower-case word, so "USA" and "usa" reach the run as the same
    // value.
    app.add_option("--polarity", options.polarity,
                   "Display convention of the seismic data (default usa):\n"
                   "usa     a peak is an increase of acoustic impedance;\n"
                   "europe  a trough is, and the operator changes sign.")
        ->type_name("usa|europe")
        ->transform(hideSet(CLI::IsMember({"usa", "europe"}, CLI::ignore_case)));

    // Only the path is stored here. Nothing is opened or tested for writing while the command line
    // is parsed; the run writes the file once the design exists.
    app.add_option("--operator", options.operatorPath,
                   "Write the operator in time to this file, ready to load\n"
                   "into the interpretation system: a header with the\n"
                   "sample interval, then one amplitude per line.")
        ->type_name("PATH");
    // Choosing a form does not by itself ask for a file: WritesNoFile looks at the path, so
    // without --operator the report can still go to standard output. The four words must be ones
    // that OperatorFileFormatFromWord knows, as the run falls back to classic for a word without a
    // format.
    app.add_option("--operator-format", options.operatorFormat,
                   "The form --operator writes (default classic):\n"
                   "classic  the header above, then one amplitude per line;\n"
                   "columns  time (s) TAB amplitude per line, no header;\n"
                   "segy     a single-trace SEG-Y file, IEEE floats, time\n"
                   "         zero in the trace header's delay;\n"
                   "wavelet  a text header with the interval, the number\n"
                   "         of samples and the time-zero sample, then\n"
                   "         one amplitude per line.")
        ->type_name("classic|columns|segy|wavelet")
        ->transform(
            hideSet(CLI::IsMember({"classic", "columns", "segy", "wavelet"}, CLI::ignore_case)));
    app.add_option("--report", options.reportPath,
                   "Write the processing report (input files, sampling,\n"
                   "threshold, regression results, operator parameters).")
        ->type_name("PATH");
    app.add_option("--json", options.jsonPath,
                   "Write every value and curve of the design as JSON,\n"
                   "for your own QC plots or scripts.")
        ->type_name("PATH");

    // Several allows --window to be repeated, with the values gathered in volume.windows. The
    // number gathered is what later separates a time-variant design from an ordinary one.
    DeclareSpectrumOptions(app, options.volume, numbers, kVolumeGroup, WindowCount::Several);
    // Stored outside SpectrumArgs as a plain int, where 0 stands both for every core and for an
    // option that was not given; the callback therefore tests it apart from volume.AnyGiven().
    DeclareThreadsOption(app, options.volumeThreads, kVolumeGroup, false);
    DeclareWellLogOptions(app, options.wellLogs, WellOptionsOf::DesignTool, numbers, kWellLogGroup);
    // An option that stores into a vector would otherwise take the values that follow it as well.
    // Without extra arguments each --well-trace takes exactly one, so in "--well-trace xy
    // cube.sgy" the file name is left for SEISMIC_FILE.
    app.add_option("--well-trace", options.wellTraces,
                   "The volume's trace at a well, for the tie of the\n"
                   "result to the well's impedance: IL:XL (the numbers at\n"
                   "--inline-byte and --crossline-byte), trace:T (the T-th\n"
                   "trace of the file, from 1), xy (the trace nearest the\n"
                   "well's X/Y) or none (no trace: the well gives its\n"
                   "spectrum only). Repeat for each --well-las, in the\n"
                   "same order. Default: xy, when the LAS file and the\n"
                   "trace headers give X/Y.")
        ->group(kWellLogGroup)
        ->type_name("PLACE")
        ->allow_extra_args(false)
        ->check(Checked([](const std::string& t) { ParseWellTracePlacement(t); }, "well trace"));
    // Both options differ only in name, field, default and letter. The default byte goes into the
    // help text alone: the field stays empty when the option is absent, which CheckWellTraces
    // relies on to know whether it was given.
    for (const auto& [name, value, defaultByte, what] :
         {std::tuple{"--x-byte", &options.xByte, kCdpXByte, "X"},
          std::tuple{"--y-byte", &options.yByte, kCdpYByte, "Y"}}) {
        app.add_option(name, *value,
                       std::string("Trace header byte where the 4-byte ") + what +
                           " that places wells\nstarts (scaled by bytes 71-72). Default: " +
                           std::to_string(defaultByte) + ".")
            ->group(kWellLogGroup)
            ->type_name("N")
            ->allow_extra_args(false)
            ->check(Checked([](const std::string& t) { ParseTraceHeaderByte(t); }, "header byte"));
    }

    DeclareSessionOptions(app, options.session);

    // CLI11 stops the parse when it meets this flag, before the callback below runs, so --version
    // works without a SEISMIC_FILE.
    app.set_version_flag("--version", NIVRA_VERSION, "Print the version and stop.");

    // Runs after the options have been read and checked one by one, so it can compare them in any
    // order of typing. The locale is copied, since the caller's object is only known here by
    // reference. Errors thrown here leave the parse as the validators' errors do.
    app.callback([&app, &options, numbers] {
        // One --window is the window of a design as before.
        if (options.volume.windows.size() == 1) {
            // The list keeps its entry; the copy serves code that reads the single window. With
            // two or more windows this field is not set here.
            options.volume.window = options.volume.windows.front();
        }
        // A session holds the inputs and settings, so none is checked here.
        CheckSessionUse(app, options.session);
        // By now CheckSessionUse has refused inputs and settings given next to --session, so the
        // rules below would only complain about a SEISMIC_FILE that must not be there.
        if (options.session.sessionPath) {
            return;
        }
        // Does by hand what marking the positional as required would do, which CLI11 would also
        // enforce with --session.
        if (options.seismicPath.empty()) {
            throw CLI::RequiredError("SEISMIC_FILE");
        }
        // A volume option with a text spectrum would silently do nothing.
        if ((options.volume.AnyGiven() || options.volumeThreads != 0) &&
            !IsVolumePath(options.seismicPath)) {
            // The list of options is written out by hand, so a new volume option has to be added
            // to the message as well as to AnyGiven().
            throw CLI::ValidationError(
                "the volume options (--window, --inlines, --crosslines, --traces, "
                "--inline-byte, --crossline-byte, --every, --nfft, --endian, --threads) need a "
                "SEISMIC_FILE ending in .sgy or .segy");
        }
        // The first check that fails throws, so their order decides which message appears when
        // several rules are broken. CheckWellSource relies on CheckWindows for refusing
        // --well-window next to several windows.
        CheckWindows(options, numbers);
        CheckWellSource(options);
        CheckWellTraces(options);
        // Tests whether both were typed, not what they hold: --amp-threshold-ratio 0.2 conflicts
        // with --amp-threshold even though 0.2 is the default.
        if (options.ampThreshold && options.ampThresholdRatio) {
            throw CLI::ValidationError("--amp-threshold and --amp-threshold-ratio both set the "
                                       "amplitude threshold: give one of them");
        }
        if (options.suggestLength && options.samples) {
            throw CLI::ValidationError("--suggest-length and --samples both set the operator's "
                                       "length: give one of them");
        }
    });
}

} // namespace nivra::cli

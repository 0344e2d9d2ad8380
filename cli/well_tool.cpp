/*
 * Runs the nivra-well command from arguments to exit status. WellToolMain declares and parses the
 * options, then hands them to RunWellTool, which loads the wells, computes the spectrum, writes
 * one or two files and prints a summary. Work that can fail is placed before the first write as
 * far as possible. Parse errors become status 2, while a UserError from the run or an unwritable
 * summary becomes status 1.
 */
#include "cli/well_tool.h"

#include "engine/core/atomic_file.h"
#include "engine/core/format_general.h"
#include "engine/core/user_error.h"
#include "engine/wells/well_spectrum.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace nivra::cli {

namespace {

// These values are promised to scripts by the exit status text in kWellFooter and must change
// together with it.
constexpr int kToolFailed = 1;
constexpr int kUsageError = 2;

constexpr const char* kWellDescription =
    "Computes the acoustic-impedance amplitude spectrum of one or more wells from\n"
    "their LAS 2.0 logs and writes it as \"frequency (Hz) <TAB> level (dB)\" lines,\n"
    "the well spectrum file that nivra-design and the workbench load. Each well's\n"
    "impedance (an impedance curve, or density x velocity) is placed in two-way\n"
    "time by its time-depth table, averaged into the window's samples T1 + k dt,\n"
    "stripped of its least-squares straight line, tapered, zero-padded to NFFT and\n"
    "transformed, as nivra-spectrum does a trace. Each well's levels are in dB\n"
    "relative to its own largest amplitude; with several wells the file holds\n"
    "their mean at each frequency, and --spread writes how far the wells lie\n"
    "from it. The README states the method exactly.";

constexpr const char* kWellFooter =
    "Numbers in the options and in the written files use the decimal separator of\n"
    "your regional settings (LC_ALL, LC_NUMERIC or LANG), as nivra-design does;\n"
    "LAS files and time-depth tables use a point. One summary line goes to\n"
    "standard output at the end; what the time-depth reader cleaned (repeated\n"
    "rows, rows out of depth order, a header line) goes to standard error, one\n"
    "line per table.\n"
    "Exit status: 0 done, 1 the run failed (one line on standard error says\n"
    "why, naming the file), 2 wrong arguments.";

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    // Compares the files on disk, so a symbolic or hard link to an input is recognised. An error,
    // as when neither file exists, counts as no match and leaves the decision to the paths.
    if (fs::equivalent(a, b, ignored)) {
        return true;
    }
    // An output often does not exist yet, so the names are compared as well: "out.txt" and
    // "./out.txt" both become the same absolute path. This step does not follow links.
    return fs::absolute(a, ignored).lexically_normal() ==
           fs::absolute(b, ignored).lexically_normal();
}

// Refuses an output that would replace one of the inputs or the other output.
void CheckOutputsAreNew(const WellToolOptions& o) {
    // The word beside each path is the one the error message uses for that file.
    std::vector<std::pair<std::string, const char*>> outputs = {{o.outputPath, "spectrum"}};
    if (o.spreadPath) {
        if (SameFile(*o.spreadPath, o.outputPath)) {
            throw UserError("The spread file " + QuotedPath(*o.spreadPath) +
                            " is the spectrum file itself");
        }
        outputs.emplace_back(*o.spreadPath, "spread");
    }
    for (const auto& [path, what] : outputs) {
        for (const WellLogInput& input : ToWellLogInputs(o.wells)) {
            for (const std::string& in : {input.lasPath, input.timeDepthPath}) {
                if (SameFile(path, in)) {
                    throw UserError("The " + std::string(what) + " file " + QuotedPath(path) +
                                    " is one of the wells' input files");
                }
            }
        }
    }
}

// Fails, with the atomic writer's words, when path could not be written now
// (its folder missing or read-only, or path a folder), so that a second file
// is not left unwritable after the first one has been replaced.
void CheckWritable(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as "well.txt" has an empty parent, which means the current folder.
    const std::string where = folder.empty() ? "." : folder.string();
    int error = 0;
    // The atomic writer creates a temporary file in the folder and renames it, which needs write
    // and search permission on the folder itself.
    if (::access(where.c_str(), W_OK | X_OK) != 0) {
        // Saved at once, because later library calls may overwrite errno before the message is
        // built.
        error = errno;
    } else if (std::error_code ignored; fs::is_directory(path, ignored)) {
        error = EISDIR;
    }
    if (error != 0) {
        throw UserError("Unable to write file " + QuotedPath(path) + ": " + std::strerror(error));
    }
}

std::string Number(double value, const NumberLocale& numbers) {
    return FormatGeneral(value, 6, numbers);
}

void Summarise(const WellToolOptions& o, const WellLogsSpectrum& spectrum, int samples,
               const NumberLocale& numbers, std::ostream& out) {
    const std::size_t wells = spectrum.wells.size();
    out << "Wrote " << o.outputPath << ": " << spectrum.average.frequencyHz.size()
        << " frequencies (NFFT " << spectrum.average.nfft << ") from " << wells
        << (wells == 1 ? " well" : " wells") << ", " << samples << " samples of "
        << Number(spectrum.options.sampleInterval, numbers) << " s from "
        << Number(spectrum.options.windowS.first, numbers) << " to "
        << Number(spectrum.options.windowS.second, numbers) << " s";
    if (o.spreadPath) {
        out << "; spread in " << *o.spreadPath;
    }
    out << '\n';
}

} // namespace

void DeclareWellToolOptions(CLI::App& app, WellToolOptions& options, const NumberLocale& numbers) {
    app.name("nivra-well");
    app.description(kWellDescription);
    app.footer(kWellFooter);
    app.get_formatter()->column_width(28);
    DeclareWellLogOptions(app, options.wells, WellOptionsOf::WellTool, numbers);
    const WellOptionNames names = NamesOf(WellOptionsOf::WellTool);
    // Required here and not in DeclareWellLogOptions, because the other tool shares that
    // declaration and has a default for the sample interval.
    for (const char* required : {names.las, names.timeDepth, names.window, names.dt}) {
        app.get_option(required)->required();
    }
    app.add_option("-o,--output", options.outputPath,
                   "The well spectrum file to write (written whole or\n"
                   "not at all).")
        ->type_name("WELL")
        ->required();
    app.add_option("--spread", options.spreadPath,
                   "Also write the wells' spread: one line per frequency,\n"
                   "\"frequency <TAB> min <TAB> max\" in dB, with\n"
                   "\"<TAB> p10 <TAB> p90\" from five wells.")
        ->type_name("SPREAD");
    app.set_version_flag("--version", NIVRA_VERSION, "Print the version and stop.");
    // CLI11 calls this from within parse, so a ValidationError thrown by the check reaches
    // WellToolMain's ParseError handler and ends as a usage error. The reference is to the
    // caller's options, which must still exist then.
    app.callback([&options] { CheckWellLogArgs(options.wells, WellOptionsOf::WellTool); });
}

void RunWellTool(const WellToolOptions& o, const NumberLocale& numbers, std::ostream& out,
                 std::ostream& notices) {
    // The 0.0 is never used after a normal parse, since --dt is required there; a caller that
    // fills the options by hand must set dt.
    const WellLogOptions options = ToWellLogOptions(o.wells, 0.0, numbers);
    const int samples = WellWindowSamples(options);
    // Placed ahead of the loading, so that a clash of names is reported without first reading
    // every log.
    CheckOutputsAreNew(o);
    const std::vector<WellLog> wells = LoadWellLogs(o.wells, options.curves);
    std::vector<WellLogRecord> records;
    for (const WellLog& well : wells) {
        records.push_back(well.Record());
    }
    // Flushed before the computation, so the user sees what was cleaned even when the spectrum
    // then fails, which may be because of those very tables.
    notices << TimeDepthCleaningLines(records) << std::flush;
    const WellLogsSpectrum spectrum = ComputeWellLogsSpectrum(wells, options);
    const std::string wellText = WellSpectrumText(spectrum, numbers.decimal);
    std::string spreadText;
    // With two outputs, both texts are ready and both folders tested before either file is
    // replaced. A single output needs no such test, as a failed atomic write leaves the old file
    // alone.
    if (o.spreadPath) {
        spreadText = WellSpreadText(spectrum.spread, numbers.decimal);
        CheckWritable(o.outputPath);
        CheckWritable(*o.spreadPath);
    }
    WriteFileAtomically(o.outputPath, wellText);
    if (o.spreadPath) {
        WriteFileAtomically(*o.spreadPath, spreadText);
    }
    // Comes last so that "Wrote" is printed only once every file is in place.
    Summarise(o, spectrum, samples, numbers, out);
}

int WellToolMain(int argc, char** argv) {
    CLI::App app;
    // Read before the options are declared because their checks take a copy of it; the same value
    // later converts the text and formats the files.
    const NumberLocale numbers = NumberLocale::FromEnvironment();
    WellToolOptions options;
    DeclareWellToolOptions(app, options, numbers);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with status 0.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }
    try {
        // Only UserError is handled here; any other exception passes on to the caller of
        // WellToolMain.
        RunWellTool(options, numbers, std::cout, std::cerr);
    } catch (const UserError& e) {
        std::cerr << e.what() << '\n';
        return kToolFailed;
    }
    // Output may sit in the buffer until flushed, so a full disk or closed output shows in the
    // stream's state only after this. The spectrum files are already written by then and stay,
    // although the status is 1.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "Unable to write the summary to standard output\n";
        return kToolFailed;
    }
    return 0;
}

} // namespace nivra::cli

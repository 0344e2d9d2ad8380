/*
 * Runs the tool as a chain of steps: rank 0 selects the traces, all ranks share the selection,
 * each sums its blocks, and rank 0 gathers, finishes and writes. Up to the gather, each step that
 * may fail runs inside RunPart and is followed by AgreeOnOutcome, so a failure on one rank does
 * not leave the others waiting in the next exchange. A new step before the gather needs the same
 * pair, called by every rank. After the gather rank 0 works alone and reports through
 * ReportFailure.
 */
#include "cli/spectrum_tool.h"

#include "cli/progress_line.h"
#include "cli/rank_agreement.h"
#include "cli/spectrum_ranks.h"
#include "cli/tool_arguments.h"
#include "cli/volume_tool_run.h"
#include "engine/core/atomic_file.h"
#include "engine/core/user_error.h"
#include "engine/segy/volume_spectrum.h"

#include <cstdio>
#include <filesystem>

namespace nivra::cli {

namespace {

constexpr const char* kSpectrumDescription =
    "Computes the average amplitude spectrum of a SEG-Y volume and writes it as\n"
    "\"frequency (Hz) <TAB> level (dB)\" lines, the seismic spectrum file that\n"
    "nivra-design and the workbench load. Each chosen trace's window loses its\n"
    "mean, is tapered (raised-cosine flanks of 10 % of the window), zero-padded to\n"
    "NFFT and transformed; the amplitudes are averaged over the live traces and\n"
    "written in dB relative to the largest. The README states the method exactly.\n"
    "Under mpirun -n R the ranks share the traces; the file is the same byte for\n"
    "byte.";

constexpr const char* kSpectrumFooter =
    "Numbers in the options and in the file use the decimal separator of your\n"
    "regional settings (LC_ALL, LC_NUMERIC or LANG), as nivra-design does.\n"
    "Progress shows on standard error when it is a terminal; one summary line\n"
    "goes to standard output at the end.\n";

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    // Compares the files themselves, so two spellings of one path or a link to the volume count as
    // the same. The error_code overload returns false instead of throwing when the output does not
    // exist yet, the usual case.
    return std::filesystem::equivalent(a, b, ignored);
}

void Summarise(const SpectrumToolOptions& o, const VolumeSpectrum& spectrum,
               std::int64_t traceBytes, double seconds) {
    // The rate counts every trace read, dead ones too, in units of 1e6 bytes: 1,000,000 traces of
    // 6,000 bytes in 10 s give 600.0 MB/s.
    const double bytes = static_cast<double>(spectrum.tracesRead) * static_cast<double>(traceBytes);
    std::printf("Wrote %s: %zu frequencies (NFFT %d) from %lld live of %lld traces read, %s in "
                "%s, %.1f MB/s\n",
                o.outputPath.c_str(), spectrum.frequencyHz.size(), spectrum.nfft,
                static_cast<long long>(spectrum.liveTraces),
                static_cast<long long>(spectrum.tracesRead), Megabytes(bytes).c_str(),
                Seconds(seconds).c_str(), seconds > 0.0 ? bytes / 1e6 / seconds : 0.0);
    std::fflush(stdout);
}

} // namespace

void DeclareSpectrumToolOptions(CLI::App& app, SpectrumToolOptions& options,
                                const NumberLocale& numbers) {
    app.name("nivra-spectrum");
    app.description(kSpectrumDescription);
    app.footer(std::string(kSpectrumFooter) + kVolumeToolExitStatus);
    app.get_formatter()->column_width(28);
    app.add_option("VOLUME", options.volumePath, "The SEG-Y volume (.sgy, .segy).")
        ->type_name("")
        ->required();
    app.add_option("-o,--output", options.outputPath,
                   "The spectrum file to write (written whole or\n"
                   "not at all).")
        ->type_name("SPECTRUM")
        ->required();
    DeclareSpectrumOptions(app, options.spectrum, numbers);
    DeclareThreadsOption(app, options.threads);
    app.add_flag("--quiet", options.quiet, "No progress line, even on a terminal.");
    app.set_version_flag("--version", NIVRA_VERSION, "Print the version and stop.");
}

int SpectrumToolMain(int argc, char** argv, const ParallelRun& run) {
    CLI::App app;
    const NumberLocale numbers = NumberLocale::FromEnvironment();
    SpectrumToolOptions o;
    // The options are bound to o by reference and filled by the parse below, so o must stay in
    // place until then.
    DeclareSpectrumToolOptions(app, o, numbers);
    // Tests whether a status is present, not its value: --help yields 0 and must still end the run
    // here.
    if (const auto status = ParseToolArguments(app, argc, argv, run)) {
        return *status;
    }
    // The clock starts after the parse, so the time in the summary includes reading the trace
    // headers as well as summing and writing.
    const auto start = std::chrono::steady_clock::now();
    const VolumeSpectrumOptions options = ToVolumeSpectrumOptions(
        o.spectrum, o.threads != 0 ? o.threads : run.DefaultThreads(), numbers);
    const VolumeToolRun tool = StartVolumeToolRun(o.outputPath, o.quiet, run);

    // Rank 0 reads the trace headers once and shares what it chose.
    VolumeSelection selection;
    // Every rank calls RunPart though only rank 0 has work; the others return at once with no
    // failure and go on to the agreement.
    auto failure = RunPart(
        [&] {
            if (!run.IsFirst()) {
                return;
            }
            // Checked before any header is read, so the mistake shows at once and the later write
            // cannot replace the volume.
            if (SameFile(o.volumePath, o.outputPath)) {
                throw UserError("The spectrum file \"" + o.outputPath + "\" is the volume itself");
            }
            ProgressLine line("Trace headers", kTraceHeaderBytes, tool.showProgress);
            VolumeProgress progress = line.Callbacks(tool.cancel);
            selection = SelectVolumeTraces(o.volumePath, options, &progress);
        },
        tool.cancelled);
    if (const int status = AgreeOnOutcome(run, failure)) {
        return status;
    }
    // A single process already holds the selection. With more ranks, the agreement that follows
    // catches one that cannot open the volume.
    if (run.Ranks() > 1) {
        failure = RunPart([&] { ShareSelection(run, o.volumePath, selection); }, tool.cancelled);
        if (const int status = AgreeOnOutcome(run, failure)) {
            return status;
        }
    }

    // Each rank sums whole blocks of its share.
    const std::int64_t blocks = SpectrumBlockCount(selection);
    // Blocks are counted from the shared selection, so every rank divides the same total.
    // GatherBlockSums repeats this ShareOf call for each sender, and the two must stay alike.
    const Share share = ShareOf(blocks, run.Rank(), run.Ranks());
    SpectrumBlockSums mine;
    failure = RunPart(
        [&] {
            ProgressLine line("Spectrum", selection.layout.traceBytes, tool.showProgress);
            VolumeProgress progress = line.Callbacks(tool.cancel);
            mine = SumSpectrumBlocks(selection, share.begin, share.end, options.threads, &progress);
        },
        tool.cancelled);
    if (const int status = AgreeOnOutcome(run, failure)) {
        return status;
    }
    // A real transform of even length N has N/2 + 1 distinct frequencies, zero and Nyquist
    // included: NFFT 4096 gives 2,049 bins.
    const std::size_t bins = static_cast<std::size_t>(selection.nfft / 2 + 1);
    // Reached only when every rank has its sums, so each receive on rank 0 has a matching send.
    // mine is moved from and must not be used afterwards.
    const auto inOrder = GatherBlockSums(run, std::move(mine), blocks, bins,
                                         static_cast<std::int64_t>(selection.traces.size()));
    // The other ranks are done once their sums are sent; a failure to finish or write shows in
    // rank 0's status alone.
    if (!run.IsFirst()) {
        return 0;
    }

    // Rank 0 finishes and writes; nothing else is collective from here.
    failure = RunPart(
        [&] {
            const VolumeSpectrum spectrum = FinishVolumeSpectrum(selection, inOrder);
            // The file is written before the warnings and the summary, so "Wrote" is not printed
            // when the write throws.
            WriteFileAtomically(o.outputPath, VolumeSpectrumText(spectrum, numbers.decimal));
            // Repeated positions do not stop the run: both traces are used.
            for (const std::string& warning : spectrum.warnings) {
                std::fprintf(stderr, "%s\n", warning.c_str());
            }
            Summarise(o, spectrum, selection.layout.traceBytes, SecondsSince(start));
        },
        tool.cancelled);
    return ReportFailure(failure);
}

} // namespace nivra::cli

#include "cli/apply_tool.h"

#include "cli/apply_ranks.h"
#include "cli/apply_stop_environment.h"
#include "cli/cancel_signals.h"
#include "cli/input_place.h"
#include "cli/operator_input.h"
#include "cli/progress_line.h"
#include "cli/rank_agreement.h"
#include "cli/spectrum_options.h"
#include "cli/tool_arguments.h"
#include "cli/volume_tool_run.h"
#include "engine/core/user_error.h"
#include "engine/segy/volume_apply.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace nivra::cli {

namespace {

constexpr const char* kApplyDescription =
    "Convolves every trace of a SEG-Y volume with a designed operator and writes\n"
    "the result as a new volume: the coloured-inversion (or blued, or whitened)\n"
    "data. Each output trace has the input's length, the operator aligned at its\n"
    "time zero; every header is kept byte for byte. Under mpirun -n R the ranks\n"
    "share the traces; the output is the same byte for byte.";

constexpr const char* kApplyFooter =
    "The output is written beside OUT under a temporary name and renamed only when\n"
    "complete: a failure or Ctrl-C leaves no partial volume. Progress shows on\n"
    "standard error when it is a terminal; one summary line goes to standard\n"
    "output at the end.\n";

// What every rank knows about the input once it is checked.
struct Input {
    ConvolutionOperator op;
    SegyLayout layout;
    // The volume opened by the one check of the run (rank 0's); null on the
    // other ranks, which get op and layout from it.
    std::unique_ptr<SegyReader> volume;
};

Input CheckInput(const ApplyToolOptions& o, const NumberLocale& numbers, SegyByteOrder order) {
    Input in;
    CheckInputPlace(o.volumePath, InputPlace::Volume);
    in.op =
        ReadOperatorInput(o.operatorPath, numbers,
                          o.zeroSample ? std::optional<std::size_t>(*o.zeroSample) : std::nullopt);
    in.volume = std::make_unique<SegyReader>(o.volumePath, order);
    in.layout = in.volume->Layout();
    CheckOperatorMatchesVolume(in.op, in.layout);
    return in;
}

void Summarise(const ApplyToolOptions& o, const Input& in, double seconds) {
    const std::int64_t traceCount = in.layout.traceCount;
    const double bytes =
        static_cast<double>(traceCount) * static_cast<double>(in.layout.traceBytes);
    std::printf("Wrote %s: %lld traces, %s, operator of %zu samples, in %s, %.1f MB/s\n",
                o.outputPath.c_str(), static_cast<long long>(traceCount), Megabytes(bytes).c_str(),
                in.op.samples.size(), Seconds(seconds).c_str(),
                seconds > 0.0 ? bytes / 1e6 / seconds : 0.0);
    std::fflush(stdout);
}

// One process: the engine's whole job, with its own refusals and clean-up.
int ApplyInOneProcess(const ApplyToolOptions& o, const NumberLocale& numbers,
                      const ApplyOptions& options, const ApplyStopSeam& seam,
                      const VolumeProgress& callbacks, ProgressLine& line,
                      const std::string& cancelled) {
    const auto start = std::chrono::steady_clock::now();
    Input in;
    const auto failure = RunPart(
        [&] {
            in = CheckInput(o, numbers, options.byteOrder);
            line.Start(in.layout.traceBytes);
            VolumeProgress progress = callbacks;
            ExitIfStopped([&] {
                ApplyOperatorToVolume(*in.volume, o.outputPath, in.op, options, &progress, seam);
            });
        },
        cancelled);
    line.Clear();
    if (const int status = ReportFailure(failure)) {
        return status;
    }
    Summarise(o, in, SecondsSince(start));
    return 0;
}

// The ranks of an mpirun job: rank 0 alone reads the operator, checks the
// volume's headers and creates the output with every header and its full
// size, then hands the operator and the checked layout to the other ranks;
// each rank convolves its contiguous share of the whole blocks of the
// volume's one grid (ApplyBlocksOfShare) into it; rank 0 renames it once every
// rank has succeeded.
int ApplyAcrossRanks(const ApplyToolOptions& o, const NumberLocale& numbers,
                     const ApplyOptions& options, const ApplyStopSeam& seam, const ParallelRun& run,
                     const VolumeProgress& callbacks, ProgressLine& line,
                     const std::string& cancelled) {
    const auto start = std::chrono::steady_clock::now();
    const std::string temporary = TemporaryOutputPath(o.outputPath);
    bool created = false;
    Input in;
    auto failure = RunPart(
        [&] {
            if (run.IsFirst()) {
                in = CheckInput(o, numbers, options.byteOrder);
                CheckOutputPath(o.volumePath, o.outputPath);
                created = true;
                CreateOutputVolume(*in.volume, temporary);
            }
        },
        cancelled);
    if (const int status = AgreeOnOutcome(run, failure)) {
        if (created) {
            RemoveTemporaryOutput(temporary);
        }
        return status;
    }
    ShareCheckedInput(run, in.op, in.layout);
    in.volume.reset();

    const std::vector<std::int64_t> blocks =
        ApplyBlocksOfShare(ApplyBlockGridFor(in.layout), run.Rank(), run.Ranks());
    line.Start(in.layout.traceBytes);
    failure = RunPart(
        [&] {
            VolumeProgress progress = callbacks;
            ExitIfStopped([&] {
                ApplyBlocks(in.layout, temporary, in.op, blocks, options, &progress, {}, seam);
            });
        },
        cancelled);
    line.Clear();
    if (const int status = AgreeOnOutcome(run, failure)) {
        if (run.IsFirst()) {
            RemoveTemporaryOutput(temporary);
        }
        return status;
    }
    if (!run.IsFirst()) {
        return 0;
    }
    // On failure the commit removes the temporary file itself.
    failure = RunPart([&] { CommitOutputVolume(temporary, o.outputPath); }, cancelled);
    if (const int status = ReportFailure(failure)) {
        return status;
    }
    Summarise(o, in, SecondsSince(start));
    return 0;
}

} // namespace

void DeclareApplyToolOptions(CLI::App& app, ApplyToolOptions& options) {
    app.name("nivra-apply");
    app.description(kApplyDescription);
    app.footer(std::string(kApplyFooter) + kVolumeToolExitStatus);
    app.get_formatter()->column_width(28);
    app.add_option("VOLUME", options.volumePath, "The SEG-Y volume to convolve.")
        ->type_name("")
        ->required();
    app.add_option("OPERATOR", options.operatorPath,
                   "The operator: a design dump (nivra-design --json),\n"
                   "or an operator file (nivra-design --operator, Export\n"
                   "Operator) in the classic, wavelet or SEG-Y form.\n"
                   "Its sample interval must be the volume's.")
        ->type_name("")
        ->required();
    app.add_option("-o,--output", options.outputPath, "The volume to write.")
        ->type_name("OUT")
        ->required();
    app.add_option("--zero-sample", options.zeroSample,
                   "For a classic operator file of an even number of\n"
                   "samples: the 0-based sample at time zero. An odd one\n"
                   "has it in the middle; a design dump, a wavelet file\n"
                   "and a SEG-Y operator say where it is (refused with them).")
        ->type_name("K")
        ->check(CLI::NonNegativeNumber.description(""));
    DeclareThreadsOption(app, options.threads);
    DeclareEndianOption(app, options.endian);
    app.add_flag("--quiet", options.quiet, "No progress line, even on a terminal.");
    app.set_version_flag("--version", NIVRA_VERSION, "Print the version and stop.");
}

int ApplyToolMain(int argc, char** argv, const ParallelRun& run) {
    CLI::App app;
    // The user's separators, read once: a design dump's interval and the
    // messages are written with them.
    const NumberLocale numbers = NumberLocale::FromEnvironment();
    ApplyToolOptions o;
    DeclareApplyToolOptions(app, o);
    if (const auto status = ParseToolArguments(app, argc, argv, run)) {
        return *status;
    }
    ApplyOptions options;
    options.threads = o.threads != 0 ? o.threads : run.DefaultThreads();
    options.byteOrder = ByteOrderFrom(o.endian);
    ApplyStopSeam seam;
    try {
        seam = ApplyStopSeamFromEnvironment();
    } catch (const UserError& e) {
        if (run.IsFirst()) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        return 1;
    }
    const VolumeToolRun tool = StartVolumeToolRun(o.outputPath, o.quiet, run);
    ProgressLine line("Applying", 0, tool.showProgress);
    const VolumeProgress callbacks = WithInterruptSeam(line.Callbacks(tool.cancel));
    if (run.Ranks() == 1) {
        return ApplyInOneProcess(o, numbers, options, seam, callbacks, line, tool.cancelled);
    }
    return ApplyAcrossRanks(o, numbers, options, seam, run, callbacks, line, tool.cancelled);
}

} // namespace nivra::cli

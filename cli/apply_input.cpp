/*
 * Brackets an apply run with its checked input and its summary line. CheckApplyInput gathers the
 * operator, the opened volume and its layout into one ApplyInput. PrintApplySummary needs only the
 * operator and layout from it, so the volume may be closed by then.
 */
#include "cli/apply_input.h"

#include "cli/input_place.h"
#include "cli/operator_input.h"
#include "cli/progress_line.h"

#include <cstdio>
#include <optional>

namespace nivra::cli {

ApplyInput CheckApplyInput(const ApplyToolOptions& o, const NumberLocale& numbers,
                           SegyByteOrder order) {
    ApplyInput in;
    CheckInputPlace(o.volumePath, InputPlace::Volume);
    in.op =
        ReadOperatorInput(o.operatorPath, numbers,
                          o.zeroSample ? std::optional<std::size_t>(*o.zeroSample) : std::nullopt);
    in.volume = std::make_unique<SegyReader>(o.volumePath, order);
    in.layout = in.volume->Layout();
    CheckOperatorMatchesVolume(in.op, in.layout);
    return in;
}

void PrintApplySummary(const ApplyToolOptions& o, const ApplyInput& in, std::int64_t writtenTraces,
                       double seconds, const std::string& tail) {
    const std::int64_t traceCount = in.layout.traceCount;
    const auto traceBytes = static_cast<double>(in.layout.traceBytes);
    const double bytes = static_cast<double>(traceCount) * traceBytes;
    // The size printed covers the whole volume, the rate only this run's traces. With 1000 traces
    // of 8000 bytes, a resumed run that writes 250 of them in 2 s reports 8,000,000 bytes at 1.0
    // MB/s.
    const double written = static_cast<double>(writtenTraces) * traceBytes;
    // Needs at least one operator; the first one's length is printed for all.
    const std::size_t samples = in.op.operators.front().samples.size();
    const std::string operators = in.op.IsStationary()
                                      ? "operator of " + std::to_string(samples) + " samples"
                                      : std::to_string(in.op.operators.size()) + " operators of " +
                                            std::to_string(samples) + " samples, blended";
    std::printf("Wrote %s: %lld traces, %s, %s, in %s, %.1f MB/s%s\n", o.outputPath.c_str(),
                static_cast<long long>(traceCount), Megabytes(bytes).c_str(), operators.c_str(),
                Seconds(seconds).c_str(), seconds > 0.0 ? written / 1e6 / seconds : 0.0,
                tail.c_str());
    std::fflush(stdout);
}

} // namespace nivra::cli

#include "engine/segy/volume_spectrum_trace.h"

#include "engine/segy/segy_header_bytes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivra {

WindowSpectrum::WindowSpectrum(int windowLength, int nfft)
    : windowLength_(windowLength), taper_(static_cast<std::size_t>(windowLength), 1.0),
      transform_(nfft) {
    // round(n / 10), half away from zero, in integers: no rounding error of
    // 0.1 * n can move a tie.
    const int flank = std::max(1, (windowLength + 5) / 10);
    for (int k = 0; k < flank && k < windowLength; ++k) {
        const double w = 0.5 * (1.0 - std::cos(std::numbers::pi * (k + 0.5) / flank));
        taper_[static_cast<std::size_t>(k)] = w;
        taper_[static_cast<std::size_t>(windowLength - 1 - k)] = w;
    }
}

WindowSpectrum::Outcome WindowSpectrum::AddTo(const double* window, double* sums) {
    const int n = windowLength_;
    const double first = window[0];
    // Four partial sums, added in a fixed order: the same bits on every run,
    // without waiting on one long chain of additions.
    double partial[4] = {0.0, 0.0, 0.0, 0.0};
    bool varies = false;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        for (int lane = 0; lane < 4; ++lane) {
            partial[lane] += window[i + lane];
            varies |= window[i + lane] != first;
        }
    }
    for (; i < n; ++i) {
        partial[i % 4] += window[i];
        varies |= window[i] != first;
    }
    const double sum = (partial[0] + partial[1]) + (partial[2] + partial[3]);
    // No sample of any format exceeds 2^252 (IBM's largest), so a sum of
    // finite samples stays finite: a sum that is not finite means a NaN or
    // infinite sample.
    if (!std::isfinite(sum)) {
        return Outcome::NotFinite;
    }
    if (!varies) {
        return Outcome::Dead;
    }
    const double mean = sum / n;
    double* in = transform_.Input();
    const double* w = taper_.data();
    for (int j = 0; j < n; ++j) {
        in[j] = (window[j] - mean) * w[j];
    }
    transform_.Run();
    const double* out = transform_.Output();
    const int bins = Bins();
    // Compiled without errno for sqrt (engine/CMakeLists.txt), so this loop
    // vectorises; sqrt is correctly rounded either way.
    for (int k = 0; k < bins; ++k) {
        const double re = out[2 * k];
        const double im = out[2 * k + 1];
        sums[k] += std::sqrt(re * re + im * im);
    }
    return Outcome::Added;
}

std::string TraceLabel(std::int64_t index, const SegyTraceHeader& header, int inlineByte,
                       int crosslineByte, bool littleEndian) {
    return "trace " + std::to_string(index + 1) + " (inline " +
           std::to_string(TraceHeaderField(header, inlineByte, 4, littleEndian)) + ", crossline " +
           std::to_string(TraceHeaderField(header, crosslineByte, 4, littleEndian)) + ")";
}

void CheckTraceTiming(const VolumeSelection& selection, std::int64_t index,
                      const SegyTraceHeader& header) {
    const SegyLayout& layout = selection.layout;
    const bool little = layout.littleEndian;
    const std::int32_t delayMs = TraceHeaderField(header, kTraceDelayByte, 2, little);
    const std::int32_t intervalUs = TraceHeaderField(header, kTraceIntervalByte, 2, little);
    // The first delay was read from the same field as an integer: the same
    // product, the same double.
    const bool delayDiffers = delayMs * 1e-3 != selection.firstDelayS;
    const bool intervalDiffers = intervalUs != 0 && intervalUs != layout.exactIntervalUs;
    if (!delayDiffers && !intervalDiffers) {
        return;
    }
    const std::string label =
        TraceLabel(index, header, selection.inlineByte, selection.crosslineByte, little);
    if (delayDiffers) {
        throw SegyVolumeError(
            layout.path,
            label + " starts at a delay of " + std::to_string(delayMs) +
                " ms (trace header bytes 109-110), but the first selected trace (trace " +
                std::to_string(selection.traces.front() + 1) + ") at " +
                std::to_string(std::lround(selection.firstDelayS * 1e3)) +
                " ms; every selected trace must start at the same time");
    }
    throw SegyVolumeError(layout.path, label + " has a sample interval of " +
                                           std::to_string(intervalUs) +
                                           " microseconds (trace header bytes 117-118), but the "
                                           "binary header (bytes 3217-3218) says " +
                                           std::to_string(layout.sampleIntervalUs));
}

} // namespace nivra

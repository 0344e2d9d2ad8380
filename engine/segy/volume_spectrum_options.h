#pragma once
// The options that choose the traces and window of a volume's average
// spectrum. Kept apart from the computation so the design state can record
// them without seeing SEG-Y or FFT code.

#include "engine/segy/segy_byte_order.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace nivra {

struct VolumeSpectrumOptions {
    std::optional<std::pair<double, double>> windowS;                // T1:T2, s; none: whole trace
    std::optional<std::pair<std::int32_t, std::int32_t>> inlines;    // inclusive
    std::optional<std::pair<std::int32_t, std::int32_t>> crosslines; // inclusive
    // Positions in the file, counted from 1, inclusive; none: every trace.
    // Intersected with the line ranges, applied before `every`.
    std::optional<std::pair<std::int64_t, std::int64_t>> traces;
    int inlineByte = 189; // 1-based trace header byte, 4-byte field
    int crosslineByte = 193;
    std::int64_t every = 1;  // every K-th selected trace, starting with the first
    std::optional<int> nfft; // even, >= window length; none: smallest power of two >= 2n
    int threads = 0;         // 0: every core (does not change the result)
    SegyByteOrder byteOrder = SegyByteOrder::Detect;

    bool operator==(const VolumeSpectrumOptions&) const = default;
};

// The volume a design's seismic spectrum was computed from.
struct SeismicVolumeSource {
    std::string path;
    VolumeSpectrumOptions options;
    std::int64_t liveTraces = 0;
    int nfft = 0;

    bool operator==(const SeismicVolumeSource&) const = default;
};

} // namespace nivra

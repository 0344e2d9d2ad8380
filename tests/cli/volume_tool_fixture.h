#pragma once
// The SEG-Y volumes the command-line tool tests run on, written through
// segyio by the engine tests' fixture: three spectrum blocks of traces (so a
// two-rank run splits them), inline and crossline numbers that neither start
// at 1 nor step by 1, and one dead trace.

#include "engine/segy/segy_volume.h"
#include "tests/engine/segy_fixture.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace nivra::testing {

inline constexpr int kToolInlines = 20;    // 1001, 1004, ..., 1058
inline constexpr int kToolCrosslines = 35; // 240, 238, ..., 172
inline constexpr int kToolTraces = kToolInlines * kToolCrosslines;
inline constexpr int kToolSamples = 128;
inline constexpr int kToolDeadTrace = 17;

// Whole numbers in [-900, 900], exact in every sample format but int8; a
// repeating pattern plus a slow wave, so the spectrum has a shape.
inline double ToolSample(int trace, int i) {
    if (trace == kToolDeadTrace) {
        return 0.0;
    }
    const int wave = ((i * 5 + trace) % 40 < 20) ? 400 : -400;
    return static_cast<double>(wave + (trace * 37 + i * 11 + (i * i) % 17) % 500 - 250);
}

// Writes the tools' volume in `format` with the given interval; returns its path.
inline std::string WriteToolVolume(const std::filesystem::path& folder, const std::string& name,
                                   int format = 1, int intervalUs = 4000,
                                   bool littleEndian = false) {
    std::vector<std::int32_t> inlines;
    for (int k = 0; k < kToolInlines; ++k) {
        inlines.push_back(1001 + 3 * k);
    }
    std::vector<std::int32_t> crosslines;
    for (int k = 0; k < kToolCrosslines; ++k) {
        crosslines.push_back(240 - 2 * k);
    }
    SegyVolumeContent grid =
        GridVolume(format, littleEndian, kToolSamples, inlines, crosslines, ToolSample);
    grid.sampleIntervalUs = intervalUs;
    const std::string path = (folder / name).string();
    WriteSegy(path, grid);
    return path;
}

// The tools' volume (format 1) whose trace 601 holds trace 4's position
// (inline 1001, crossline 234) and trace 650 trace 300's (inline 1025,
// crossline 202): repeats across spectrum blocks. Returns its path.
inline std::string WriteToolVolumeWithRepeats(const std::filesystem::path& folder,
                                              const std::string& name) {
    std::vector<std::int32_t> inlines;
    for (int k = 0; k < kToolInlines; ++k) {
        inlines.push_back(1001 + 3 * k);
    }
    std::vector<std::int32_t> crosslines;
    for (int k = 0; k < kToolCrosslines; ++k) {
        crosslines.push_back(240 - 2 * k);
    }
    SegyVolumeContent grid = GridVolume(1, false, kToolSamples, inlines, crosslines, ToolSample);
    for (const auto& [later, earlier] : {std::pair{600, 3}, std::pair{649, 299}}) {
        grid.traces[later].inlineNumber = grid.traces[earlier].inlineNumber;
        grid.traces[later].crosslineNumber = grid.traces[earlier].crosslineNumber;
    }
    const std::string path = (folder / name).string();
    WriteSegy(path, grid);
    return path;
}

// Every sample of a volume as the engine reads it, trace after trace.
inline std::vector<double> VolumeSamples(const std::string& path) {
    const SegyReader reader(path);
    const SegyLayout& layout = reader.Layout();
    const auto perTrace = static_cast<std::size_t>(layout.samplesPerTrace);
    std::vector<double> all(static_cast<std::size_t>(layout.traceCount) * perTrace);
    for (std::int64_t t = 0; t < layout.traceCount; ++t) {
        reader.ReadTrace(
            t, std::span<double>(all).subspan(static_cast<std::size_t>(t) * perTrace, perTrace));
    }
    return all;
}

} // namespace nivra::testing

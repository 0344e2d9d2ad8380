#pragma once
// Time-variant design dumps (nivra-design/3) and their one-window
// counterparts (nivra-design/2) written as the design tool writes them, with
// realistic lists, and a volume whose traces start at different delays: what
// the tests of a time-variant apply run nivra-apply on.

#include "tests/engine/segy_fixture.h"
#include "tests/engine/segy_raw_fixture.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace nivra::testing {

using TvApplyJson = nlohmann::ordered_json;

// 500 samples of 4 ms (2 s a trace) on 1200 traces: three blocks of the
// apply's grid (524 traces a block), so a run can stop after the first.
inline constexpr int kTvApplySamples = 500;
inline constexpr int kTvApplyTraces = 1200;
inline constexpr int kTvApplyIntervalUs = 4000;
// Each trace's delay (bytes 109-110, ms) cycles through these: the windows
// fall on other samples of each.
inline constexpr std::int16_t kTvApplyDelaysMs[] = {0, 100, -40, 260, 6};

inline std::int16_t TvApplyDelay(int trace) {
    return kTvApplyDelaysMs[static_cast<std::size_t>(trace) % std::size(kTvApplyDelaysMs)];
}

inline double TvApplySample(int trace, int i) {
    return 100.0 * std::sin(0.07 * i + 0.3 * trace) +
           static_cast<double>((trace * 31 + i * 7) % 13) - 6.0;
}

// A 51-sample operator (-0.1 to 0.1 s) of peak frequency f (Hz) with a small
// odd part `tilt`, listed as a design writes lists.operator: 101 times from
// -0.2 to 0.2 s (only those between the length lines are the operator).
inline TvApplyJson TvApplyOperatorList(double f, double tilt) {
    TvApplyJson x = TvApplyJson::array();
    TvApplyJson y = TvApplyJson::array();
    for (int j = -50; j <= 50; ++j) {
        const double t = j * 0.004;
        const double a = std::numbers::pi * std::numbers::pi * f * f * t * t;
        x.push_back(t);
        y.push_back((1.0 - 2.0 * a) * std::exp(-a) + tilt * t * std::exp(-a));
    }
    return {{"x", x}, {"y", y}};
}

// One window of a time-variant dump: the keys that depend on the window.
struct TvApplyWindow {
    double t1;
    double t2;
    double peakHz;
    double tilt;
};

inline TvApplyJson TvApplyWindowLists(const TvApplyWindow& w) {
    TvApplyJson spectrum = {{"x", {0.0, 10.0, 20.0, 30.0}}, {"y", {1.0, 0.8, 0.5, 0.2}}};
    return {{"seismic_spectrum", spectrum}, {"operator", TvApplyOperatorList(w.peakHz, w.tilt)}};
}

// The keys every version shares at the top.
inline TvApplyJson TvApplyTop(const char* format) {
    return {{"format", format},         {"sample_interval_s", 0.004}, {"mode", "colour inversion"},
            {"polarity", "normal"},     {"kaiser_beta", 4.0},         {"operator_samples", 51},
            {"length_start_s", -0.102}, {"length_end_s", 0.102},      {"regression_start_hz", 8.0},
            {"regression_end_hz", 60.0}};
}

inline std::string TvApplyDumpV3(const std::vector<TvApplyWindow>& windows) {
    TvApplyJson dump = TvApplyTop("nivra-design/3");
    TvApplyJson list = TvApplyJson::array();
    for (const TvApplyWindow& w : windows) {
        list.push_back({{"window_s", {w.t1, w.t2}},
                        {"centre_s", (w.t1 + w.t2) / 2},
                        {"amplitude_threshold", 0.1},
                        {"amplitude_threshold_ratio", 0.2},
                        {"lists", TvApplyWindowLists(w)}});
    }
    dump["windows"] = list;
    return dump.dump(2);
}

// Window w alone, as a one-window design writes it.
inline std::string TvApplyDumpV2(const TvApplyWindow& w) {
    TvApplyJson dump = TvApplyTop("nivra-design/2");
    dump["amplitude_threshold"] = 0.1;
    dump["lists"] = TvApplyWindowLists(w);
    return dump.dump(2);
}

// Format 6 (doubles, read back exactly), written byte by byte with each
// trace's delay, or format 1 or 5 through the fixture.
inline std::string WriteTvApplyVolume(const std::string& path, int format) {
    if (format != 6) {
        testing::SegyVolumeContent content;
        content.format = format;
        content.sampleIntervalUs = kTvApplyIntervalUs;
        content.samplesPerTrace = kTvApplySamples;
        for (int t = 0; t < kTvApplyTraces; ++t) {
            testing::SegyTraceContent trace;
            trace.delayMs = TvApplyDelay(t);
            for (int i = 0; i < kTvApplySamples; ++i) {
                trace.samples.push_back(std::round(TvApplySample(t, i)));
            }
            content.traces.push_back(std::move(trace));
        }
        testing::WriteSegy(path, content);
        return path;
    }
    testing::SegyRawFile f;
    f.format = 6;
    f.sampleBytes = 8;
    f.standardSamples = kTvApplySamples;
    f.standardIntervalUs = kTvApplyIntervalUs;
    for (int t = 0; t < kTvApplyTraces; ++t) {
        std::vector<unsigned char> bytes;
        for (int i = 0; i < kTvApplySamples; ++i) {
            const auto word =
                testing::SegyRawWord(std::bit_cast<std::uint64_t>(TvApplySample(t, i)), 8);
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
        f.traces.push_back(std::move(bytes));
    }
    std::string file = testing::SegyRawBytes(f);
    const std::size_t traceBytes = 240 + 8 * kTvApplySamples;
    for (int t = 0; t < kTvApplyTraces; ++t) {
        const auto delay = static_cast<std::uint16_t>(TvApplyDelay(t));
        testing::SegyRawPut(file, static_cast<int>(3600 + t * traceBytes + 109), 2, delay, false);
    }
    testing::WriteSegyRawBytes(path, file);
    return path;
}

} // namespace nivra::testing

// The average spectrum of a volume against a direct DFT written here from the
// documented method, and the traces and window each option selects.

#include "engine/segy/volume_spectrum.h"
#include "tests/engine/direct_taper.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::GridVolume;
using testing::SegyVolumeContent;
using testing::TempFolder;
using testing::WriteSegy;

// The FFT and the direct sum differ by rounding only: relative amplitudes
// (A_k / max A) agree to far better than this.
constexpr double kRelativeAmplitudeTolerance = 1e-10;

// A fixed pseudo-random sample exact in every format: an integer of the int8
// range, divided by 8 for the float formats (exact in IBM and IEEE floats).
double Sample(int format, int t, int i) {
    std::uint32_t x = static_cast<std::uint32_t>(t) * 2654435761u ^
                      (static_cast<std::uint32_t>(i) + 0x9E3779B9u) * 40503u;
    x ^= x >> 13;
    x *= 0x5BD1E995u;
    x ^= x >> 15;
    const double value = static_cast<double>(static_cast<int>(x % 241u) - 120);
    return (format == 1 || format == 5) ? value / 8.0 : value;
}

// The method of the README, term by term, in long double: mean removed,
// raised-cosine flanks of m = max(1, round(n / 10)) samples, zero padding to
// nfft, |X_k| by the DFT's definition, averaged over the non-constant windows.
std::vector<long double> DirectMeanAmplitudes(const SegyVolumeContent& content,
                                              const std::vector<std::int64_t>& traces, int first,
                                              int n, int nfft, std::int64_t& live) {
    const std::vector<long double> taper = testing::DirectFlankTaper(n);
    std::vector<long double> total(static_cast<std::size_t>(nfft / 2 + 1), 0.0L);
    live = 0;
    for (const std::int64_t t : traces) {
        const std::vector<double>& s = content.traces[static_cast<std::size_t>(t)].samples;
        const auto begin = s.begin() + first;
        if (std::all_of(begin, begin + n, [&](double v) { return v == *begin; })) {
            continue;
        }
        ++live;
        long double mean = 0.0L;
        for (int j = 0; j < n; ++j) {
            mean += begin[j];
        }
        mean /= n;
        for (int k = 0; k <= nfft / 2; ++k) {
            std::complex<long double> x = 0.0L;
            for (int j = 0; j < n; ++j) {
                const long double angle = -2.0L * std::numbers::pi_v<long double> * j * k / nfft;
                x += (begin[j] - mean) * taper[static_cast<std::size_t>(j)] *
                     std::polar(1.0L, angle);
            }
            total[static_cast<std::size_t>(k)] += std::abs(x);
        }
    }
    for (long double& a : total) {
        a /= live;
    }
    return total;
}

struct SpectrumCase {
    const char* name;
    int format;
    bool littleEndian;
    int sampleIntervalUs;
    std::int16_t delayMs;
    int samplesPerTrace;
    std::vector<std::int32_t> inlines;
    std::vector<std::int32_t> crosslines;
    std::vector<int> deadTraces; // zero samples
    VolumeSpectrumOptions options;
    // What the options select, worked out by hand.
    std::vector<std::int64_t> traces;
    int windowFirst;
    int windowLength;
    int nfft;
};

void PrintTo(const SpectrumCase& c, std::ostream* os) {
    *os << c.name;
}

VolumeSpectrumOptions Options(std::function<void(VolumeSpectrumOptions&)> set) {
    VolumeSpectrumOptions o;
    set(o);
    return o;
}

class MatchesTheDirectDft : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(MatchesTheDirectDft, ForEveryFormatAndSelection) {
    const SpectrumCase& c = GetParam();
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    SegyVolumeContent content =
        GridVolume(c.format, c.littleEndian, c.samplesPerTrace, c.inlines, c.crosslines,
                   [&](int t, int i) { return Sample(c.format, t, i); });
    content.sampleIntervalUs = c.sampleIntervalUs;
    for (auto& trace : content.traces) {
        trace.delayMs = c.delayMs;
        trace.intervalUs = static_cast<std::int16_t>(c.sampleIntervalUs);
    }
    for (const int t : c.deadTraces) {
        std::fill(content.traces[static_cast<std::size_t>(t)].samples.begin(),
                  content.traces[static_cast<std::size_t>(t)].samples.end(), 0.0);
    }
    WriteSegy(path, content);

    const VolumeSelection selection = SelectVolumeTraces(path, c.options);
    EXPECT_EQ(selection.traces, c.traces);
    EXPECT_EQ(selection.windowFirst, c.windowFirst);
    EXPECT_EQ(selection.windowLength, c.windowLength);
    EXPECT_EQ(selection.nfft, c.nfft);
    EXPECT_DOUBLE_EQ(selection.firstDelayS, c.delayMs * 1e-3);

    const VolumeSpectrum spectrum = ComputeVolumeSpectrum(path, c.options);
    std::int64_t live = 0;
    const std::vector<long double> expected =
        DirectMeanAmplitudes(content, c.traces, c.windowFirst, c.windowLength, c.nfft, live);
    const long double largest = *std::max_element(expected.begin(), expected.end());
    const double dt = c.sampleIntervalUs * 1e-6;

    EXPECT_EQ(spectrum.liveTraces, live);
    EXPECT_EQ(spectrum.tracesRead, static_cast<std::int64_t>(c.traces.size()));
    EXPECT_EQ(spectrum.nfft, c.nfft);
    EXPECT_EQ(spectrum.sampleInterval, dt);
    ASSERT_EQ(spectrum.levelDb.size(), expected.size());
    ASSERT_EQ(spectrum.frequencyHz.size(), expected.size());
    EXPECT_EQ(*std::max_element(spectrum.levelDb.begin(), spectrum.levelDb.end()), 0.0);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_DOUBLE_EQ(spectrum.frequencyHz[k], static_cast<double>(k) / (c.nfft * dt));
        const double relative = std::pow(10.0, spectrum.levelDb[k] / 20.0);
        EXPECT_NEAR(relative, static_cast<double>(expected[k] / largest),
                    kRelativeAmplitudeTolerance)
            << "k = " << k;
    }
    EXPECT_DOUBLE_EQ(spectrum.frequencyHz.back(), 0.5 / dt);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchesTheDirectDft,
                         ::testing::Values(
                             // Whole trace of 40 samples: NFFT 128; descending inlines with gaps
                             // and a dead trace, which is read but not averaged.
                             SpectrumCase{"ibm_whole_trace_dead_trace",
                                          1,
                                          false,
                                          2000,
                                          0,
                                          40,
                                          {9, 7, 4},
                                          {30, 28},
                                          {2},
                                          VolumeSpectrumOptions{},
                                          {0, 1, 2, 3, 4, 5},
                                          0,
                                          40,
                                          128},
                             // Delay 100 ms, window 0.2:0.3 s at 4 ms: i1 = 25, i2 = 50; inlines
                             // 4:7 select traces 2..5 of the file, every 2nd of those: 2 and 4.
                             SpectrumCase{"ieee_little_window_ranges_every",
                                          5,
                                          true,
                                          4000,
                                          100,
                                          80,
                                          {9, 7, 4},
                                          {30, 28},
                                          {},
                                          Options([](VolumeSpectrumOptions& o) {
                                              o.windowS = {{0.2, 0.3}};
                                              o.inlines = {{4, 7}};
                                              o.every = 2;
                                          }),
                                          {2, 4},
                                          25,
                                          26,
                                          64},
                             // An explicit NFFT that is not a power of two; 45 samples make flanks
                             // of round(4.5) = 5 samples.
                             SpectrumCase{"int16_little_nfft_100",
                                          3,
                                          true,
                                          1000,
                                          -20,
                                          45,
                                          {1, 2},
                                          {5},
                                          {},
                                          Options([](VolumeSpectrumOptions& o) { o.nfft = 100; }),
                                          {0, 1},
                                          0,
                                          45,
                                          100},
                             // Crossline range 28:29 on crosslines 30, 28, 29 (file order): traces
                             // 1, 2, 4, 5; the window 0.0061:0.0459 s rounds to samples 2..11.
                             SpectrumCase{"int32_big_crosslines_window_rounding",
                                          2,
                                          false,
                                          4000,
                                          0,
                                          20,
                                          {10, 11},
                                          {30, 28, 29},
                                          {1},
                                          Options([](VolumeSpectrumOptions& o) {
                                              o.crosslines = {{28, 29}};
                                              o.windowS = {{0.0061, 0.0459}};
                                          }),
                                          {1, 2, 4, 5},
                                          2,
                                          10,
                                          32},
                             // Every 3rd trace of 7, inline numbers in no order.
                             SpectrumCase{"int8_every_3",
                                          8,
                                          false,
                                          2000,
                                          0,
                                          16,
                                          {3, 1, 2, 5, 4, 6, 0},
                                          {1},
                                          {},
                                          Options([](VolumeSpectrumOptions& o) { o.every = 3; }),
                                          {0, 3, 6},
                                          0,
                                          16,
                                          32}),
                         [](const ::testing::TestParamInfo<SpectrumCase>& info) {
                             return info.param.name;
                         });

// Line ranges on header bytes other than 189 and 193.
TEST(SelectVolumeTraces, ReadsTheLineNumbersAtTheGivenBytes) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    SegyVolumeContent content = GridVolume(5, false, 8, {1, 2, 3}, {7, 8},
                                           [](int t, int i) { return static_cast<double>(t + i); });
    WriteSegy(path, content);
    // Bytes 1-4 hold the trace's sequence number in its line (1-based file
    // position here), bytes 5-8 nothing (zero).
    VolumeSpectrumOptions options;
    options.inlineByte = 1;
    options.crosslineByte = 5;
    options.inlines = {{2, 5}};
    options.crosslines = {{0, 0}};
    EXPECT_EQ(SelectVolumeTraces(path, options).traces, (std::vector<std::int64_t>{1, 2, 3, 4}));
    options.crosslineByte = 193;
    options.crosslines = {{8, 8}};
    EXPECT_EQ(SelectVolumeTraces(path, options).traces, (std::vector<std::int64_t>{1, 3}));
}

// The default NFFT is the smallest power of two at least twice the window.
TEST(SelectVolumeTraces, DefaultNfftIsThePowerOfTwoAboveTwiceTheWindow) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    WriteSegy(path, GridVolume(5, false, 100, {1}, {1}, [](int, int i) { return i % 3; }));
    const std::vector<std::pair<std::pair<double, double>, int>> windows = {
        {{0.0, 0.028}, 16},  // 8 samples
        {{0.0, 0.032}, 32},  // 9 samples
        {{0.0, 0.252}, 128}, // 64 samples
        {{0.0, 0.256}, 256}, // 65 samples
    };
    for (const auto& [window, nfft] : windows) {
        VolumeSpectrumOptions options;
        options.windowS = window;
        EXPECT_EQ(SelectVolumeTraces(path, options).nfft, nfft) << window.second;
    }
}

} // namespace
} // namespace nivra

// A trace convolved with two windows' operators, blended between their
// centres, against the same trace convolved with one operator: 2000 samples
// at 4 ms, 101-sample operators (the FFT path). The goal for the two-window
// apply is at most 2.2 times the one-window time; compare the first two
// rows.

#include "engine/segy/time_variant_convolution.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t kTvBenchSamples = 2000;
constexpr std::size_t kTvBenchOperatorSamples = 101;
constexpr double kTvBenchDt = 0.004;

nivra::ConvolutionOperator TvBenchOperator(double frequency) {
    nivra::ConvolutionOperator op;
    op.samples.resize(kTvBenchOperatorSamples);
    op.zeroIndex = kTvBenchOperatorSamples / 2;
    op.sampleInterval = kTvBenchDt;
    for (std::size_t j = 0; j < kTvBenchOperatorSamples; ++j) {
        const double t = (static_cast<double>(j) - static_cast<double>(op.zeroIndex)) * kTvBenchDt;
        op.samples[j] =
            std::exp(-t * t * 400.0) * std::cos(2.0 * 3.141592653589793 * frequency * t);
    }
    return op;
}

std::vector<double> TvBenchTrace() {
    std::vector<double> x(kTvBenchSamples);
    for (std::size_t i = 0; i < kTvBenchSamples; ++i) {
        x[i] = std::sin(0.07 * static_cast<double>(i)) * 1000.0 +
               static_cast<double>((i * 7919) % 23) - 11.0;
    }
    return x;
}

void BM_TraceOneWindow(benchmark::State& state) {
    nivra::TraceConvolver convolver(TvBenchOperator(30.0), kTvBenchSamples);
    const std::vector<double> x = TvBenchTrace();
    std::vector<double> y(kTvBenchSamples);
    for (auto _ : state) {
        convolver.Apply(x, y);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceOneWindow);

// Centres at 1 s and 7 s of the 8 s trace: every sample needs one or both
// convolutions, most of them a blend.
void BM_TraceTwoWindows(benchmark::State& state) {
    const std::vector<nivra::ConvolutionOperator> ops = {TvBenchOperator(30.0),
                                                         TvBenchOperator(20.0)};
    const std::vector<double> centres = {1.0, 7.0};
    nivra::TimeVariantConvolver convolver(ops, centres, kTvBenchSamples);
    const std::vector<double> x = TvBenchTrace();
    std::vector<double> y(kTvBenchSamples);
    for (auto _ : state) {
        convolver.Apply(x, 0.0, kTvBenchDt, y);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceTwoWindows);

// The two windows' convolutions alone, without the blend: the floor of the
// row above.
void BM_TraceTwoConvolutions(benchmark::State& state) {
    nivra::TraceConvolver first(TvBenchOperator(30.0), kTvBenchSamples);
    nivra::TraceConvolver second(TvBenchOperator(20.0), kTvBenchSamples);
    const std::vector<double> x = TvBenchTrace();
    std::vector<double> y1(kTvBenchSamples);
    std::vector<double> y2(kTvBenchSamples);
    for (auto _ : state) {
        first.Apply(x, y1);
        second.Apply(x, y2);
        benchmark::DoNotOptimize(y1.data());
        benchmark::DoNotOptimize(y2.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceTwoConvolutions);

} // namespace

// A full design run against the bare transform pair of its textbook form: an
// ALGLIB inverse plus forward transform of length 2N. (The run itself only needs
// real parts, so it transforms at length N and may come in under the pair.)

#include "engine/design/design_run.h"
#include "engine/design/regression.h"

#include <benchmark/benchmark.h>
#include <fasttransforms.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using nivra::OperatorDesign;

constexpr double kNyquist = 250.0; // Hz: a 2 ms sample interval
constexpr std::uint32_t kSeed = 20240611;

// Smooth band-pass gain: most energy between 8 and 60 Hz, cosine flanks.
double BandGain(double f) {
    const double pi = 3.141592653589793;
    if (f < 3.0) {
        return 0.0;
    }
    if (f < 8.0) {
        return 0.5 - 0.5 * std::cos(pi * (f - 3.0) / 5.0);
    }
    if (f <= 60.0) {
        return 1.0;
    }
    if (f < 110.0) {
        return 0.5 + 0.5 * std::cos(pi * (f - 60.0) / 50.0);
    }
    return 0.0;
}

// A seismic spectrum of n points from 0 Hz to the Nyquist frequency and a well
// spectrum that follows f^-0.8, both with noise, loaded into the design the way
// the two imports leave it.
OperatorDesign SyntheticDesign(std::size_t n) {
    OperatorDesign d;
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);

    const double step = kNyquist / static_cast<double>(n - 1);
    std::vector<double> amplitudes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) * step;
        amplitudes[i] = 0.02 + BandGain(f) * (1.0 + 0.15 * noise(rng)) + 0.01 * noise(rng);
    }
    const auto [lo, hi] = std::minmax_element(amplitudes.begin(), amplitudes.end());
    const double amin = *lo;
    const double amax = *hi;
    d.inputs.SeismicSpectrum.Reserve(n);
    d.inputs.SeismicSpectrumNormalised.Reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) * step;
        d.inputs.SeismicSpectrum.Add(f, amplitudes[i]);
        d.inputs.SeismicSpectrumNormalised.Add(f, (amplitudes[i] - amin) / (amax - amin));
    }
    d.settings.AmplitudeThreshold = amin + (amax - amin) * 0.2;
    d.inputs.SampleInterval = 1.0 / (kNyquist * 2.0);
    d.settings.LengthStart = -0.2;
    d.settings.LengthEnd = 0.2;
    d.inputs.SeismicLoaded = true;

    // The well spectrum on its own grid, log10-log10, fitted between 5 and 200 Hz.
    constexpr int kWellPoints = 1024;
    for (int i = 1; i <= kWellPoints; ++i) {
        const double f = kNyquist * i / kWellPoints;
        const double a = std::pow(f, -0.8) * (1.0 + 0.2 * noise(rng));
        d.inputs.WellSpectrumLog10.Add(std::log10(f), std::log10(a));
    }
    d.settings.RegressionLowLog10 = std::log10(5.0);
    d.settings.RegressionHighLog10 = std::log10(200.0);
    nivra::SelectRegressionPoints(d);
    d.inputs.WellLoaded = true;
    return d;
}

void BM_RecomputeDesign(benchmark::State& state) {
    OperatorDesign design = SyntheticDesign(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        nivra::RecomputeDesign(design, nivra::NumberLocale::Point());
        benchmark::DoNotOptimize(design.result.OperatorSpectrum.Points().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TransformPair(benchmark::State& state) {
    const alglib::ae_int_t length = 2 * state.range(0);
    alglib::complex_1d_array a;
    a.setlength(length);
    for (alglib::ae_int_t i = 0; i < length; ++i) {
        a[i] = alglib::complex(std::sin(0.01 * static_cast<double>(i)), 0.0);
    }
    for (auto _ : state) {
        alglib::fftc1dinv(a, length);
        alglib::fftc1d(a, length);
        benchmark::DoNotOptimize(a.getcontent());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each size's run beside its transform pair, so the two read as a ratio.
const bool kRegistered = [] {
    for (const std::int64_t n : {129, 513, 1025, 4097, 65537, 1048577}) {
        benchmark::RegisterBenchmark("BM_RecomputeDesign", BM_RecomputeDesign)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TransformPair", BM_TransformPair)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

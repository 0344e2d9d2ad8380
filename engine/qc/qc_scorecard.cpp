#include "engine/qc/qc_scorecard.h"

#include "engine/core/user_error.h"
#include "engine/design/qc_spectra.h"
#include "engine/dsp/fft_plan_cache.h"
#include "engine/qc/well_tie.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace nivra {

namespace {

// The samples an operator export writes: the half-open interval between the
// length positions.
bool Exported(const OperatorDesign& design, const ListPoint& p) {
    return p.x >= design.settings.LengthStart && p.x < design.settings.LengthEnd;
}

// The index of the Operator sample nearest 0 s (the first on ties); the list
// must not be empty.
std::size_t ZeroSampleIndex(const PointList& op) {
    std::size_t zero = 0;
    for (std::size_t k = 1; k < op.Count(); ++k) {
        if (std::abs(op.Point(k).x) < std::abs(op.Point(zero).x)) {
            zero = k;
        }
    }
    return zero;
}

long double Energy(const std::vector<ListPoint>& points) {
    long double sum = 0.0L;
    for (const ListPoint& p : points) {
        sum += static_cast<long double>(p.y) * p.y;
    }
    return sum;
}

int Sign(double value) {
    return (value > 0.0) - (value < 0.0);
}

// Samples beyond `edge` in direction `step` (+1 or -1) up to the last one
// before the operator's sign changes: a sample whose sign is opposite to the
// last non-zero sample from the edge on. Without a change the count runs to
// the end of the list.
std::size_t SamplesToSignChange(const std::vector<ListPoint>& points, std::ptrdiff_t edge,
                                std::ptrdiff_t step) {
    const auto size = static_cast<std::ptrdiff_t>(points.size());
    int sign = Sign(points[static_cast<std::size_t>(edge)].y);
    std::size_t count = 0;
    for (std::ptrdiff_t j = edge + step; j >= 0 && j < size; j += step) {
        const int s = Sign(points[static_cast<std::size_t>(j)].y);
        if (s != 0 && sign != 0 && s != sign) {
            break;
        }
        sign = s != 0 ? s : sign;
        ++count;
    }
    return count;
}

} // namespace

ShapeMisfit ComputeShapeMisfit(const OperatorDesign& design) {
    const auto& corrected = design.result.QcCorrectedSpectrum.Points();
    const auto& trend = design.result.WellTrend.Points();
    const std::size_t n = std::min(corrected.size(), trend.size());
    const double low = std::pow(10.0, design.settings.RegressionLowLog10);
    const double high = std::pow(10.0, design.settings.RegressionHighLog10);

    // d(f) of each bin, or nullopt where the bin is not used.
    std::vector<std::optional<double>> d(n);
    long double sum = 0.0L;
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = corrected[i].x;
        const double c = corrected[i].y;
        const double t = trend[i].y;
        // The floor is compared as ComputeQcSpectra compares it.
        if (!(f >= low && f <= high) || !(static_cast<long double>(c) > kResidualFloor) ||
            !(t > 0.0)) {
            continue;
        }
        const double value = 20.0 * std::log10(c / t);
        if (!std::isfinite(value)) {
            continue;
        }
        d[i] = value;
        sum += value;
        ++used;
    }
    ShapeMisfit result;
    if (used == 0) {
        return result;
    }

    const auto mean = static_cast<double>(sum / static_cast<long double>(used));
    std::vector<double> deviation(n, 0.0);
    long double squares = 0.0L;
    std::optional<std::size_t> centre;
    for (std::size_t i = 0; i < n; ++i) {
        if (!d[i]) {
            continue;
        }
        deviation[i] = std::abs(*d[i] - mean);
        squares += static_cast<long double>(deviation[i]) * deviation[i];
        if (!centre || deviation[i] < deviation[*centre]) {
            centre = i;
        }
    }
    result.misfitDb = static_cast<double>(std::sqrt(squares / static_cast<long double>(used)));

    const auto inBand = [&](std::size_t i) {
        return d[i].has_value() && deviation[i] <= kMatchedBandToleranceDb;
    };
    std::size_t first = *centre;
    std::size_t last = *centre;
    while (first > 0 && inBand(first - 1)) {
        --first;
    }
    while (last + 1 < n && inBand(last + 1)) {
        ++last;
    }
    result.matchedBandHz = std::pair{corrected[first].x, corrected[last].x};
    return result;
}

std::optional<double> EnergyKeptPercent(const OperatorDesign& design) {
    const auto& points = design.result.Operator.Points();
    const long double total = Energy(points);
    if (!(total > 0.0L)) {
        return std::nullopt;
    }
    long double kept = 0.0L;
    for (const ListPoint& p : points) {
        if (Exported(design, p)) {
            kept += static_cast<long double>(p.y) * p.y;
        }
    }
    return static_cast<double>(100.0L * kept / total);
}

std::optional<std::int64_t> SuggestedLengthSamples(const OperatorDesign& design) {
    const auto& points = design.result.Operator.Points();
    const long double total = Energy(points);
    if (!(total > 0.0L)) {
        return std::nullopt;
    }
    const auto size = static_cast<std::ptrdiff_t>(points.size());
    const auto zero = static_cast<std::ptrdiff_t>(ZeroSampleIndex(design.result.Operator));
    const std::ptrdiff_t widest = std::max(zero, size - 1 - zero);
    const auto square = [&points](std::ptrdiff_t k) {
        return static_cast<long double>(points[static_cast<std::size_t>(k)].y) *
               points[static_cast<std::size_t>(k)].y;
    };

    const long double wanted = static_cast<long double>(kSuggestedEnergyShare) * total;
    std::ptrdiff_t half = 0;
    long double held = square(zero);
    while (held < wanted && half < widest) {
        ++half;
        if (zero - half >= 0) {
            held += square(zero - half);
        }
        if (zero + half < size) {
            held += square(zero + half);
        }
    }

    // Neither end of the span cuts a lobe of the operator in two.
    std::size_t extension = 0;
    if (zero + half < size) {
        extension = std::max(extension, SamplesToSignChange(points, zero + half, +1));
    }
    if (zero - half >= 0) {
        extension = std::max(extension, SamplesToSignChange(points, zero - half, -1));
    }
    half += static_cast<std::ptrdiff_t>(extension);
    half = std::min(half, std::min(zero, size - 1 - zero));
    return 2 * static_cast<std::int64_t>(half) + 1;
}

namespace {

// Above this many sample-frequency products the band's sums go through a
// chirp transform (O((M + K) log(M + K))) instead of one sum per frequency
// (O(M K)): the whole operator of a long spectrum would otherwise cost seconds
// at every run.
constexpr double kDirectPhaseSumLimit = 1 << 22;

using OffsetSample = std::pair<std::ptrdiff_t, long double>;

std::complex<long double> Phasor(long double angle) {
    return {std::cos(angle), std::sin(angle)};
}

// S(f) = sum y e^{-i 2 pi f m dt} at the band's bins' own frequencies, one
// sum each, the phasor rotated from sample to sample in long double.
std::vector<std::complex<long double>> DirectSums(const std::vector<OffsetSample>& samples,
                                                  const std::vector<ListPoint>& bins,
                                                  const std::vector<std::size_t>& band, double dt) {
    const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
    std::vector<std::complex<long double>> sums;
    sums.reserve(band.size());
    for (const std::size_t i : band) {
        const long double angleStep = -twoPi * static_cast<long double>(bins[i].x) * dt;
        std::complex<long double> s = 0.0L;
        std::complex<long double> rotation = Phasor(angleStep * samples.front().first);
        std::ptrdiff_t offset = samples.front().first;
        const std::complex<long double> unitStep = Phasor(angleStep);
        for (const auto& [m, y] : samples) {
            while (offset < m) {
                rotation *= unitStep;
                ++offset;
            }
            s += y * rotation;
        }
        sums.push_back(s);
    }
    return sums;
}

// The same sums at f = i * step / dt for the band's grid indices i (consecutive),
// by the chirp transform: with W = e^{-i 2 pi step}, m i = (m^2 + i^2 - (i - m)^2) / 2,
// so S(i) = W^{i^2/2} sum_m (y_m W^{m^2/2}) W^{-(i-m)^2/2}, a convolution done
// with FFTs of a power-of-two length. The chirp angles are reduced in long
// double; the transforms are FFTW's in double.
std::vector<std::complex<long double>> ChirpSums(const std::vector<OffsetSample>& samples,
                                                 const std::vector<std::size_t>& band,
                                                 double step) {
    const std::ptrdiff_t m0 = samples.front().first;
    const std::ptrdiff_t m1 = samples.back().first;
    const auto count = static_cast<std::size_t>(m1 - m0 + 1);
    const auto i0 = static_cast<std::ptrdiff_t>(band.front());
    const std::size_t outputs = band.back() - band.front() + 1;
    const long double halfAngle = -std::numbers::pi_v<long double> * step; // W^{x/2}
    const auto chirp = [halfAngle](long double x) {
        // x up to about 1e13: the product is reduced modulo 2 pi in long double.
        const long double angle = std::fmod(halfAngle * x, 2.0L * std::numbers::pi_v<long double>);
        return Phasor(angle);
    };
    std::size_t length = 1;
    while (length < count + outputs - 1) {
        length *= 2;
    }
    FftPlan plan(length);
    std::vector<std::complex<double>> a(length, 0.0);
    for (const auto& [m, y] : samples) {
        const auto x = static_cast<long double>(m) * static_cast<long double>(m);
        const std::complex<long double> v = y * chirp(x);
        a[static_cast<std::size_t>(m - m0)] = {static_cast<double>(v.real()),
                                               static_cast<double>(v.imag())};
    }
    // b[u] = W^{-d^2/2} for d = i - m from i0 - m1 upwards.
    const std::ptrdiff_t dLowest = i0 - m1;
    std::vector<std::complex<double>> b(length, 0.0);
    for (std::size_t u = 0; u < count + outputs - 1; ++u) {
        const auto d = static_cast<long double>(dLowest + static_cast<std::ptrdiff_t>(u));
        const std::complex<long double> v = std::conj(chirp(d * d));
        b[u] = {static_cast<double>(v.real()), static_cast<double>(v.imag())};
    }
    const auto transform = [&plan, length](std::vector<std::complex<double>>& values) {
        double* work = plan.Values();
        for (std::size_t k = 0; k < length; ++k) {
            work[2 * k] = values[k].real();
            work[2 * k + 1] = values[k].imag();
        }
        plan.Run();
        for (std::size_t k = 0; k < length; ++k) {
            values[k] = {work[2 * k], work[2 * k + 1]};
        }
    };
    transform(a);
    transform(b);
    // The inverse transform as the conjugate of the forward one of the conjugate.
    for (std::size_t k = 0; k < length; ++k) {
        a[k] = std::conj(a[k] * b[k]);
    }
    transform(a);
    std::vector<std::complex<long double>> sums;
    sums.reserve(band.size());
    for (const std::size_t i : band) {
        const auto n = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) - i0) + count - 1;
        const std::complex<double> c = std::conj(a[n]) / static_cast<double>(length);
        const auto x = static_cast<long double>(i) * static_cast<long double>(i);
        sums.push_back(std::complex<long double>(c.real(), c.imag()) * chirp(x));
    }
    return sums;
}

} // namespace

std::optional<double> PhaseCheckDegrees(const OperatorDesign& design,
                                        const std::pair<double, double>& matchedBandHz) {
    const auto& points = design.result.Operator.Points();
    const double dt = design.inputs.SampleInterval;
    if (points.empty() || !(dt > 0.0) || !std::isfinite(dt)) {
        return std::nullopt;
    }
    // The exported samples by their offset from the sample at 0 s.
    const auto zero = static_cast<std::ptrdiff_t>(ZeroSampleIndex(design.result.Operator));
    std::vector<OffsetSample> samples;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (Exported(design, points[k])) {
            samples.emplace_back(static_cast<std::ptrdiff_t>(k) - zero, points[k].y);
        }
    }
    if (samples.empty()) {
        return std::nullopt;
    }

    // The band's bins, by their index on the QC grid (f = i * FrequencyStep).
    const auto& bins = design.result.QcCorrectedSpectrum.Points();
    std::vector<std::size_t> band;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        if (bins[i].x >= matchedBandHz.first && bins[i].x <= matchedBandHz.second) {
            band.push_back(i);
        }
    }
    const std::vector<std::complex<long double>> spectrum =
        static_cast<double>(samples.size()) * static_cast<double>(band.size()) <=
                kDirectPhaseSumLimit
            ? DirectSums(samples, bins, band, dt)
            : ChirpSums(samples, band, design.result.FrequencyStep * dt);
    std::complex<long double> sum = 0.0L;
    bool any = false;
    for (const std::complex<long double>& s : spectrum) {
        const long double magnitude = std::abs(s);
        if (magnitude > 0.0L) {
            sum += s / magnitude;
            any = true;
        }
    }
    if (!any || std::abs(sum) == 0.0L) {
        return std::nullopt;
    }
    const auto degrees =
        static_cast<double>(std::arg(sum) * 180.0L / std::numbers::pi_v<long double>);
    // The range is (-180, 180]: arg gives -180 for a negative real part with a
    // negative zero imaginary part.
    return degrees <= -180.0 ? 180.0 : degrees;
}

QcScorecard ComputeQcScorecard(const OperatorDesign& design) {
    QcScorecard qc;
    const ShapeMisfit misfit = ComputeShapeMisfit(design);
    qc.shapeMisfitDb = misfit.misfitDb;
    qc.matchedBandHz = misfit.matchedBandHz;
    qc.energyKeptPercent = EnergyKeptPercent(design);
    qc.suggestedLengthSamples = SuggestedLengthSamples(design);
    if (qc.suggestedLengthSamples) {
        qc.suggestedLengthS =
            static_cast<double>(*qc.suggestedLengthSamples) * design.inputs.SampleInterval;
    }
    if (qc.matchedBandHz) {
        qc.phaseDeg = PhaseCheckDegrees(design, *qc.matchedBandHz);
        // A tie that cannot be made (a trace the loads could not read, a well
        // window outside its trace, length lines that hold no operator) is
        // said in the scorecard; it does not stop the design, which stands
        // without it.
        try {
            qc.wellTies = ComputeWellTies(design, *qc.matchedBandHz);
        } catch (const UserError& problem) {
            qc.wellTieProblem = problem.what();
        }
    }
    return qc;
}

void ScoreDesign(OperatorDesign& design, DesignRunProgress* progress) {
    if (!design.result.OperatorDesigned) {
        return;
    }
    try {
        design.result.Qc = ComputeQcScorecard(design);
    } catch (const std::exception& stop) {
        design.result.Qc.reset();
        design.result.OperatorDesigned = false;
        design.result.DesignStopReason = stop.what();
        if (progress != nullptr) {
            progress->completed = false;
        }
        throw;
    }
}

void RecomputeAndScoreDesign(OperatorDesign& design, const NumberLocale& numbers,
                             DesignRunProgress* progress) {
    DesignRunProgress unused;
    DesignRunProgress& run = progress != nullptr ? *progress : unused;
    RecomputeDesign(design, numbers, &run);
    ScoreDesign(design, &run);
}

} // namespace nivra

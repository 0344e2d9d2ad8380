#pragma once
// Designs for the engine tests, built by filling the lists directly the way a
// completed seismic and well load leaves them, and reference computations
// worked out independently of the engine (direct DFT, I0 from its series).

#include "engine/core/user_error.h"
#include "engine/design/operator_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

// Test names and messages show a mode by its short name.
inline void PrintTo(DesignMode mode, std::ostream* os) {
    *os << DesignModeName(mode);
}

} // namespace nivra

namespace nivra::testing {

struct DesignInput {
    std::vector<double> frequencies; // Hz, file order
    std::vector<double> amplitudes;  // linear seismic amplitudes
    double thresholdFraction = 0.2;  // of the amplitude range, as the seismic load sets it
    double fitSlope = -0.8;
    nivra::DesignMode mode = nivra::DesignMode::ColourInversion;
    const char* beta = "50";
    nivra::Polarity polarity = nivra::Polarity::USA;
};

inline OperatorDesign MakeDesign(const DesignInput& in) {
    OperatorDesign d;
    const auto [lo, hi] = std::minmax_element(in.amplitudes.begin(), in.amplitudes.end());
    const double amin = *lo;
    const double amax = *hi;
    for (std::size_t i = 0; i < in.frequencies.size(); ++i) {
        d.inputs.SeismicSpectrum.Add(in.frequencies[i], in.amplitudes[i]);
        d.inputs.SeismicSpectrumNormalised.Add(in.frequencies[i],
                                               (in.amplitudes[i] - amin) / (amax - amin));
    }
    d.settings.AmplitudeThreshold = amin + (amax - amin) * in.thresholdFraction;
    const auto lines = static_cast<double>(in.frequencies.size());
    d.inputs.SampleInterval = 1.0 / (in.frequencies.back() * 2.0);
    d.settings.LengthStart = -(lines + 1.0) * d.inputs.SampleInterval;
    d.settings.LengthEnd = lines * d.inputs.SampleInterval;
    d.result.FitSlope = in.fitSlope;
    d.result.FitValid = true;
    d.settings.DesignMode = in.mode;
    d.settings.RunBetaText = in.beta;
    d.settings.Polarity = in.polarity;
    d.inputs.SeismicLoaded = true;
    d.inputs.WellLoaded = true;
    return d;
}

// A small spectrum on an even grid from 0 Hz with a hump in the middle.
inline DesignInput SmallInput(std::size_t n, double step = 10.0) {
    DesignInput in;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n - 1);
        in.frequencies.push_back(static_cast<double>(i) * step);
        in.amplitudes.push_back(0.1 + std::sin(3.0 * x) * std::exp(-x) + 0.05 * std::cos(7.0 * x));
    }
    return in;
}

// Every list of the design with its name, in the record's order; const or not
// as the design is.
template <typename Design> auto DesignLists(Design& d) {
    return std::array{std::pair{"SeismicSpectrum", &d.inputs.SeismicSpectrum},
                      std::pair{"WellSpectrumLog10", &d.inputs.WellSpectrumLog10},
                      std::pair{"SeismicSpectrumNormalised", &d.inputs.SeismicSpectrumNormalised},
                      std::pair{"WellTrend", &d.result.WellTrend},
                      std::pair{"RawOperatorNormalised", &d.result.RawOperatorNormalised},
                      std::pair{"Operator", &d.result.Operator},
                      std::pair{"OperatorSpectrum", &d.result.OperatorSpectrum},
                      std::pair{"WellFitPointsLog10", &d.result.WellFitPointsLog10},
                      std::pair{"KaiserWeights", &d.result.KaiserWeights},
                      std::pair{"QcCorrectedSpectrum", &d.result.QcCorrectedSpectrum},
                      std::pair{"QcResidual", &d.result.QcResidual}};
}

inline std::vector<double> Ys(const PointList& list) {
    std::vector<double> ys;
    for (const ListPoint& p : list.Points()) {
        ys.push_back(p.y);
    }
    return ys;
}

inline std::vector<double> Xs(const PointList& list) {
    std::vector<double> xs;
    for (const ListPoint& p : list.Points()) {
        xs.push_back(p.x);
    }
    return xs;
}

// Direct O(L^2) DFT, accumulated in long double: sign -1 forward without
// scaling, sign +1 inverse with division by L.
inline std::vector<std::complex<double>> DirectDft(const std::vector<std::complex<double>>& in,
                                                   int sign) {
    const std::size_t L = in.size();
    const long double twoPi = 6.283185307179586476925286766559L;
    // e^{sign 2 pi i r / L} for every residue r: k*m is reduced modulo L first,
    // so each angle stays accurate.
    std::vector<long double> c(L);
    std::vector<long double> s(L);
    for (std::size_t r = 0; r < L; ++r) {
        const long double angle =
            sign * twoPi * static_cast<long double>(r) / static_cast<long double>(L);
        c[r] = std::cos(angle);
        s[r] = std::sin(angle);
    }
    std::vector<std::complex<double>> out(L);
    for (std::size_t m = 0; m < L; ++m) {
        long double re = 0.0L;
        long double im = 0.0L;
        for (std::size_t k = 0; k < L; ++k) {
            const std::size_t r = (k * m) % L;
            re += in[k].real() * c[r] - in[k].imag() * s[r];
            im += in[k].real() * s[r] + in[k].imag() * c[r];
        }
        if (sign > 0) {
            re /= static_cast<long double>(L);
            im /= static_cast<long double>(L);
        }
        out[m] = {static_cast<double>(re), static_cast<double>(im)};
    }
    return out;
}

// The rounding error allowed for a transform: per unit of the largest output
// magnitude and per point of length. Prime lengths go through a longer chain
// than powers of two, and the bound holds for them with margin.
inline double TransformTolerance(const std::vector<std::complex<double>>& expected) {
    constexpr double kToleranceScale = 1e-14;
    double largest = 1.0;
    for (const std::complex<double>& z : expected) {
        largest = std::max(largest, std::abs(z));
    }
    return kToleranceScale * static_cast<double>(expected.size()) * largest;
}

// Bin by bin, real and imaginary parts within the tolerance.
inline void ExpectBinsNear(const std::vector<std::complex<double>>& actual,
                           const std::vector<std::complex<double>>& expected, double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].real(), expected[i].real(), tolerance) << "bin " << i;
        EXPECT_NEAR(actual[i].imag(), expected[i].imag(), tolerance) << "bin " << i;
    }
}

// I0 from its power series sum ((x/2)^k / k!)^2, independent of the library.
inline long double BesselI0Series(long double x) {
    long double term = 1.0L;
    long double sum = 1.0L;
    for (int k = 1; k < 2000; ++k) {
        const long double f = (x / 2.0L) / static_cast<long double>(k);
        term *= f * f;
        sum += term;
        if (term < sum * 1e-22L) {
            break;
        }
    }
    return sum;
}

// Runs f and expects a UserError with exactly this message.
template <typename F> void ExpectUserError(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error; expected \"" << message << "\"";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

} // namespace nivra::testing

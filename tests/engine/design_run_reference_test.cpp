// Whole design runs against values worked out here independently: the trend,
// operator and design spectrum from their formulas, the transforms as direct
// O(L^2) DFTs, the Kaiser window from the power series of I0.

#include "engine/design/design_display.h"
#include "engine/design/design_run.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::BesselI0Series;
using testing::DesignInput;
using testing::DirectDft;
using testing::MakeDesign;
using Complex = std::complex<double>;

// Values on the normalised 0..1 scale, through a transform pair.
constexpr double kScaledTolerance = 1e-12;
// Values on the raw scales (WellTrend, QC spectra): relative.
constexpr double kRelativeTolerance = 1e-11;

// The Y values of each list (and the X values of Operator) a run must give.
struct Expected {
    std::vector<double> wellTrend;
    std::vector<double> rawOperator;
    std::vector<double> operatorTimes;
    std::vector<double> operatorSamples;
    std::vector<double> kaiserCurve;
    std::vector<double> operatorSpectrum;
    std::vector<double> corrected;
    std::vector<double> residual;
    // Extremes of the operator before the window and the polarity sign are applied, so USA and
    // Europe runs share them.
    double top = 0.0;
    double bottom = 0.0;
};

// Works only from the input, never from a run's result, so that an error in the engine cannot
// cancel out of the comparison. The amplitudes must not all be equal and at least one point must
// pass the threshold, since both normalisations divide by max - min.
Expected Reference(const DesignInput& in) {
    Expected e;
    const std::size_t n = in.frequencies.size();
    const double amin = *std::min_element(in.amplitudes.begin(), in.amplitudes.end());
    const double amax = *std::max_element(in.amplitudes.begin(), in.amplitudes.end());
    const double ratio = in.thresholdFraction;
    // Colour inversion keeps the fitted slope and turns the phase by -90 degrees. The other two
    // modes are zero phase: blueing with slope -1.3 uses exponent -0.3, and whitening's exponent 0
    // makes the trend 1 at every frequency.
    double exponent = in.fitSlope;
    double phi = -std::numbers::pi / 2.0;
    if (in.mode == DesignMode::SpectralBlueing) {
        exponent = in.fitSlope + 1.0;
        phi = 0.0;
    } else if (in.mode == DesignMode::SpectralWhitening) {
        exponent = 0.0;
        phi = 0.0;
    }

    std::vector<double> a(n);
    std::vector<double> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A leading 0 Hz is replaced by 0.01 Hz, because 0 to a negative power is infinite. With
        // slope -0.8 the first trend value is then 0.01^-0.8, about 39.8.
        const double f = in.frequencies[i] == 0.0 && i == 0 ? 0.01 : in.frequencies[i];
        a[i] = (in.amplitudes[i] - amin) / (amax - amin);
        e.wellTrend.push_back(std::pow(f, exponent));
        // The threshold is a fraction of the 0..1 scale and the test is strict. With threshold 0
        // the smallest amplitude, whose a is 0, is still left out, which keeps it from being a
        // divisor.
        raw[i] = a[i] > ratio ? e.wellTrend[i] / a[i] : 0.0;
    }
    const double rmin = *std::min_element(raw.begin(), raw.end());
    const double rmax = *std::max_element(raw.begin(), raw.end());
    for (double r : raw) {
        // The smallest amplitude fails any threshold of 0 or more, so rmin is 0 in these cases and
        // the scaling reduces to r / rmax.
        e.rawOperator.push_back((r - rmin) / (rmax - rmin));
    }

    // Lower half at phase phi, the mirror one bin below conjugate symmetry.
    const std::size_t L = 2 * n;
    std::vector<Complex> spectrum(L);
    for (std::size_t i = 0; i < n; ++i) {
        spectrum[i] = std::polar(e.rawOperator[i], phi);
        // With n = 3 and L = 6, points 0, 1, 2 are mirrored into bins 5, 4, 3. Exact conjugate
        // symmetry would pair bin i with L - i, so the transform is not purely real and only its
        // real part is used below.
        spectrum[L - 1 - i] = std::polar(e.rawOperator[i], -phi);
    }
    const std::vector<Complex> x = DirectDft(spectrum, +1);

    const double beta = std::stod(in.beta);
    const long double i0Beta = BesselI0Series(beta);
    // The weight is 1 at lag 0 and falls to 1 / I0(beta) at lag -n or n. Beyond that the square
    // root's argument is negative and the result NaN, so callers must keep the lag within n.
    auto weightAtLag = [&](long lag) {
        const long double q = static_cast<long double>(lag) / static_cast<long double>(n);
        return static_cast<double>(BesselI0Series(beta * std::sqrt(1.0L - q * q)) / i0Beta);
    };
    const double sign = in.polarity == Polarity::Europe ? -1.0 : 1.0;
    // Half the reciprocal of the last frequency: 125 Hz gives 0.004 s.
    const double dt = 1.0 / (2.0 * in.frequencies.back());

    // Time axis from -(N+1) dt; lag j sits in bin j mod 2N.
    std::vector<double> unwindowed;
    std::vector<double> weights;
    for (long lag = -static_cast<long>(n) - 1; lag <= static_cast<long>(n) - 2; ++lag) {
        // L is added first because the remainder is taken unsigned, where a negative lag would
        // land in a wrong bin. For n = 3 the lags -4 to 1 visit bins 2, 3, 4, 5, 0, 1, each once.
        const std::size_t bin = static_cast<std::size_t>((lag + static_cast<long>(L)) % L);
        e.operatorTimes.push_back(static_cast<double>(lag) * dt);
        unwindowed.push_back(x[bin].real());
        // The point one lag outside the window takes the window's end weight.
        weights.push_back(weightAtLag(std::max(lag, -static_cast<long>(n))));
    }
    e.top = *std::max_element(unwindowed.begin(), unwindowed.end());
    e.bottom = *std::min_element(unwindowed.begin(), unwindowed.end());
    std::vector<Complex> windowed(L);
    for (std::size_t k = 0; k < L; ++k) {
        e.operatorSamples.push_back(sign * weights[k] * unwindowed[k]);
        e.kaiserCurve.push_back(e.top * weights[k]);
        windowed[k] = e.operatorSamples[k];
    }

    const std::vector<Complex> operatorBins = DirectDft(windowed, -1);
    for (std::size_t i = 0; i < n; ++i) {
        // The samples are in time order, a rotation of the bin order. That rotation and the
        // polarity sign change only the phase, so the magnitude needs no reordering.
        e.operatorSpectrum.push_back(std::abs(operatorBins[i]));
        // Undoes the 0..1 scaling of the raw operator, then applies it to the normalised
        // amplitude.
        const double r = a[i] * ((rmax - rmin) * e.operatorSpectrum[i] + rmin);
        e.corrected.push_back(r);
        // Where the corrected spectrum is 0.05 or less the residual is set to 0 instead of the
        // full trend.
        e.residual.push_back(r > 0.05 ? e.wellTrend[i] - r : 0.0);
    }
    return e;
}

// The size check guards the indexing. A failed ASSERT leaves only this helper, so the calling test
// goes on to compare its other lists.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                double tolerance, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " point " << i;
    }
}

// The tolerance is relative to one scale for the whole list, not to each value, so points near 0
// are not held to an impossibly small error.
void ExpectRelativelyNear(const std::vector<double>& actual, const std::vector<double>& expected,
                          double scale, const char* what) {
    ExpectNear(actual, expected, kRelativeTolerance * scale, what);
}

double LargestMagnitude(const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v) {
        m = std::max(m, std::abs(x));
    }
    return m;
}

struct ReferenceCase {
    std::string name;
    DesignInput input;
};

// Makes GoogleTest print the case's name instead of the bytes of the struct.
void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeRunAgainstDirectDft : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(WholeRunAgainstDirectDft, EveryListMatches) {
    const DesignInput& in = GetParam().input;
    OperatorDesign d = MakeDesign(in);
    RecomputeDesign(d, NumberLocale::Point());
    const Expected e = Reference(in);

    ExpectRelativelyNear(testing::Ys(d.result.WellTrend), e.wellTrend,
                         LargestMagnitude(e.wellTrend), "WellTrend");
    ExpectNear(testing::Ys(d.result.RawOperatorNormalised), e.rawOperator, kScaledTolerance,
               "RawOperatorNormalised");
    ExpectNear(testing::Xs(d.result.Operator), e.operatorTimes, kScaledTolerance, "Operator times");
    ExpectNear(testing::Ys(d.result.Operator), e.operatorSamples, kScaledTolerance, "Operator");
    ExpectNear(testing::Ys(DisplayOf(d.result).KaiserCurve), e.kaiserCurve, kScaledTolerance,
               "KaiserCurve");
    EXPECT_NEAR(*DisplayOf(d.result).TimeChartTop, e.top, kScaledTolerance);
    EXPECT_NEAR(*DisplayOf(d.result).TimeChartBottom, e.bottom, kScaledTolerance);
    ExpectNear(testing::Ys(d.result.OperatorSpectrum), e.operatorSpectrum, kScaledTolerance,
               "OperatorSpectrum");
    // The residual is trend minus corrected spectrum, so its rounding error follows the larger of
    // the two, even where the difference is small.
    const double qcScale = std::max(LargestMagnitude(e.corrected), LargestMagnitude(e.wellTrend));
    ExpectRelativelyNear(testing::Ys(d.result.QcCorrectedSpectrum), e.corrected, qcScale,
                         "QcCorrectedSpectrum");
    ExpectRelativelyNear(testing::Ys(d.result.QcResidual), e.residual, qcScale, "QcResidual");
    EXPECT_NEAR(*DisplayOf(d.result).QcRangeTop, LargestMagnitude(e.corrected),
                kRelativeTolerance * qcScale);
}

// Frequencies and amplitudes must have equal length, as Reference indexes both by the frequency
// count. The threshold is a fraction of the normalised range, not a raw amplitude.
DesignInput Case(std::vector<double> f, std::vector<double> a, double threshold, DesignMode mode,
                 const char* beta, Polarity polarity, double slope = -0.8) {
    DesignInput in;
    in.frequencies = std::move(f);
    in.amplitudes = std::move(a);
    in.thresholdFraction = threshold;
    in.mode = mode;
    in.beta = beta;
    in.polarity = polarity;
    in.fitSlope = slope;
    return in;
}

const std::vector<double> kFrom0 = {0, 12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100, 112.5, 125};
// Normalised by (x - 0.1) / 2.9, the value 0.5 becomes about 0.138: rejected at threshold 0.2 but
// passed at 0.1, so the two eleven-point cases keep different points.
const std::vector<double> kAmplitudes11 = {0.3, 0.9, 2.1, 3.0, 2.7, 2.2, 1.6, 0.9, 0.5, 0.2, 0.1};
const std::vector<double> kFrom5 = {5, 10, 15, 20, 25, 30, 35};
const std::vector<double> kAmplitudes7 = {1.0, 4.0, 6.5, 5.0, 3.0, 1.5, 0.8};

// Beta "0" makes every weight 1 and so tests the transforms without a window. Three points is the
// fewest a run accepts, and the last case puts the threshold exactly on the smallest amplitude.
INSTANTIATE_TEST_SUITE_P(
    DesignRun, WholeRunAgainstDirectDft,
    ::testing::Values(ReferenceCase{"ColourInversionEleven",
                                    Case(kFrom0, kAmplitudes11, 0.2, DesignMode::ColourInversion,
                                         "5", Polarity::USA)},
                      ReferenceCase{"ColourInversionElevenEurope",
                                    Case(kFrom0, kAmplitudes11, 0.1, DesignMode::ColourInversion,
                                         "50", Polarity::Europe)},
                      ReferenceCase{"BlueingSevenFromFiveHertz",
                                    Case(kFrom5, kAmplitudes7, 0.15, DesignMode::SpectralBlueing,
                                         "2.5", Polarity::USA, -1.3)},
                      ReferenceCase{"WhiteningSeven",
                                    Case(kFrom5, kAmplitudes7, 0.3, DesignMode::SpectralWhitening,
                                         "0", Polarity::Europe)},
                      ReferenceCase{"ColourInversionThree",
                                    Case({0, 50, 100}, {1.0, 3.0, 2.0}, 0.2,
                                         DesignMode::ColourInversion, "1", Polarity::USA)},
                      ReferenceCase{"BlueingFourThresholdAtSmallest",
                                    Case({2, 4, 6, 8}, {3.0, 1.0, 2.0, 4.0}, 0.0,
                                         DesignMode::SpectralBlueing, "8", Polarity::USA, -0.4)}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

} // namespace
} // namespace nivra

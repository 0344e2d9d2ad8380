// The design run's pieces and its behaviours on small designs.

#include "engine/design/design_display.h"
#include "engine/design/design_run.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

namespace nivra {
namespace {

using testing::DesignInput;
using testing::MakeDesign;
using testing::SmallInput;
using testing::Xs;
using testing::Ys;

// Results that pass through a transform pair agree to rounding only.
constexpr double kRoundingTolerance = 1e-12;

// --- Design spectrum -------------------------------------------------------

TEST(BuildDesignSpectrum, ColourInversionWithThreePointsRotatesLowerHalfBackwards) {
    // A phase of -90 degrees multiplies by cos(-90) + j sin(-90) = -j, so y = 0.25 becomes -0.25j
    // in bin 0 and its conjugate +0.25j in bin 5. Three points therefore give six bins.
    const std::vector<double> y = {0.25, 1.0, 0.5};
    const auto bins = BuildDesignSpectrum(y, -90.0);
    ASSERT_EQ(bins.size(), 6u);
    // Lower half -j y_i, upper half +j y_i in reverse order.
    const double expectedImag[] = {-0.25, -1.0, -0.5, 0.5, 1.0, 0.25};
    for (std::size_t b = 0; b < 6; ++b) {
        // The real part gets a tolerance because the cosine of a rounded pi/2 is about 6e-17
        // rather than 0, while the sine rounds to exactly 1 in size.
        EXPECT_NEAR(bins[b].real(), 0.0, kRoundingTolerance) << "bin " << b;
        EXPECT_DOUBLE_EQ(bins[b].imag(), expectedImag[b]) << "bin " << b;
    }
}

// Bin b is paired with bin 2N - 1 - b. With N = 4, bin 7 holds y[0] = 0.1, whereas ordinary
// conjugate symmetry pairs b with 2N - b and would put y[1] = 0.2 there. The one-bin shift is
// intended behaviour that the operator spectrum tests further down depend on.
TEST(BuildDesignSpectrum, ZeroPhaseMirrorsOneBinLowerThanConjugateSymmetry) {
    const std::vector<double> y = {0.1, 0.2, 0.3, 0.4};
    const auto bins = BuildDesignSpectrum(y, 0.0);
    const std::vector<std::complex<double>> expected = {0.1, 0.2, 0.3, 0.4, 0.4, 0.3, 0.2, 0.1};
    EXPECT_EQ(bins, expected);
}

TEST(BuildDesignSpectrum, ArbitraryPhaseGivesConjugatePairs) {
    const std::vector<double> y = {0.5, 0.75};
    const double degrees = 30.0;
    const double phi = degrees * std::numbers::pi / 180.0;
    const auto bins = BuildDesignSpectrum(y, degrees);
    ASSERT_EQ(bins.size(), 4u);
    EXPECT_NEAR(bins[0].real(), 0.5 * std::cos(phi), kRoundingTolerance);
    EXPECT_NEAR(bins[0].imag(), 0.5 * std::sin(phi), kRoundingTolerance);
    // The upper half has to be the exact conjugate of the lower half, so these two checks allow no
    // rounding: bin 3 mirrors bin 0 and bin 2 mirrors bin 1.
    EXPECT_EQ(bins[3], std::conj(bins[0]));
    EXPECT_EQ(bins[2], std::conj(bins[1]));
}

// --- Time axis ------------------------------------------------------------------

struct TimeLayoutCase {
    std::size_t k;
    std::size_t bin;
    // Signed distance from zero lag, k - (N + 1). The bin is this lag taken modulo 2N: for N = 3,
    // point 0 has lag -4 and so holds bin -4 + 6 = 2.
    int lagInSamples;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TimeLayoutCase& c, std::ostream* os) {
    *os << "point " << c.k;
}

class TimeLayoutOfThreePoints : public ::testing::TestWithParam<TimeLayoutCase> {};

TEST_P(TimeLayoutOfThreePoints, PointHoldsBinAtLag) {
    const TimeLayoutCase c = GetParam();
    const double dt = 0.004;
    EXPECT_EQ(TimeOperatorBin(c.k, 3), c.bin);
    EXPECT_DOUBLE_EQ(TimeOperatorTime(c.k, 3, dt), c.lagInSamples * dt);
}

// N = 3: six points at -4dt .. dt holding bins 2, 3, 4, 5, 0, 1.
INSTANTIATE_TEST_SUITE_P(DesignRun, TimeLayoutOfThreePoints,
                         ::testing::Values(TimeLayoutCase{0, 2, -4}, TimeLayoutCase{1, 3, -3},
                                           TimeLayoutCase{2, 4, -2}, TimeLayoutCase{3, 5, -1},
                                           TimeLayoutCase{4, 0, 0}, TimeLayoutCase{5, 1, 1}));

TEST(TimeOperatorBin, GeneralLayoutPutsZeroLagAtPointNPlusOne) {
    // With N = 10 the lags run from -11 to 8. Point 0 has lag -11 and takes bin 20 - 11 = 9, point
    // 10 has lag -1 and takes bin 19, and the last point, 19, has lag 8 and takes bin 8.
    const std::size_t n = 10;
    EXPECT_EQ(TimeOperatorBin(0, n), n - 1);
    EXPECT_EQ(TimeOperatorBin(1, n), n);
    EXPECT_EQ(TimeOperatorBin(n, n), 2 * n - 1);
    EXPECT_EQ(TimeOperatorBin(n + 1, n), 0u);
    EXPECT_EQ(TimeOperatorBin(2 * n - 1, n), n - 2);
    EXPECT_DOUBLE_EQ(TimeOperatorTime(n + 1, n, 0.002), 0.0);
    // Valid points are 0 to 2N - 1. The first index past the end throws instead of wrapping round
    // to a bin.
    EXPECT_THROW(TimeOperatorBin(2 * n, n), std::out_of_range);
}

// --- Operator length --------------------------------------------------------

struct SampleCountCase {
    double lengthEnd;
    double dt;
    // The count is 2 * lengthEnd / dt, rounded: 2 * 0.1 / 0.004 = 50. It is signed because a
    // negative end position gives a negative count.
    std::int64_t expected;
};

void PrintTo(const SampleCountCase& c, std::ostream* os) {
    *os << "LengthEnd " << c.lengthEnd << " dt " << c.dt;
}

class OperatorSampleCountRounding : public ::testing::TestWithParam<SampleCountCase> {};

// A tie goes to the even neighbour: 0.3125 gives 2.5 and rounds to 2, 0.4375 gives 3.5 and rounds
// to 4, and 0.5625 gives 4.5 and also rounds to 4. Rounding halves away from zero would give 3 and
// 5 for the first and last of these.
TEST_P(OperatorSampleCountRounding, RoundsToNearestWithHalvesToEven) {
    const SampleCountCase c = GetParam();
    EXPECT_EQ(OperatorSampleCount(c.lengthEnd, c.dt), c.expected);
}

// dt = 0.25 keeps the quotients exact, so the halves really are halves.
INSTANTIATE_TEST_SUITE_P(
    DesignRun, OperatorSampleCountRounding,
    ::testing::Values(SampleCountCase{0.1, 0.004, 50}, SampleCountCase{0.3125, 0.25, 2},
                      SampleCountCase{0.4375, 0.25, 4}, SampleCountCase{0.5625, 0.25, 4},
                      SampleCountCase{0.0625, 0.25, 0}, SampleCountCase{-0.3125, 0.25, -2},
                      SampleCountCase{-0.4375, 0.25, -4}, SampleCountCase{0.375, 0.25, 3},
                      SampleCountCase{0.3, 0.25, 2}, SampleCountCase{0.32, 0.25, 3},
                      SampleCountCase{0.0, 0.004, 0}));

TEST(OperatorSampleCount, NonFiniteOrUnrepresentableCountsStop) {
    // Twice 1e308 divided by 0.004 is beyond the range of a double, so the quotient is infinite
    // before there is a count to round.
    testing::ExpectUserError([] { OperatorSampleCount(1e308, 0.004); }, "Floating point overflow");
    // 2e20 does not fit 64 bits.
    testing::ExpectUserError([] { OperatorSampleCount(1e10, 1e-10); }, "Floating point overflow");
    // 0 / 0 is not a number, which is reported with a different message from a quotient that is
    // merely too large.
    testing::ExpectUserError([] { OperatorSampleCount(0.0, 0.0); },
                             "Invalid floating point operation");
}

class OperatorLengthRoundTrip : public ::testing::TestWithParam<int> {};

// SetOperatorLength(S) followed by a run gives S back, odd S included.
TEST_P(OperatorLengthRoundTrip, RunGivesTheSampleCountBack) {
    // The sample interval has to be in the design before the length is set, because
    // SetOperatorLength turns the count into seconds with it. For S = 5 and 1 ms the end position
    // is 0.0025 s, and the run computes 2 * 0.0025 / 0.001 = 5 again.
    OperatorDesign d = MakeDesign(SmallInput(9, 62.5)); // last frequency 500 Hz: dt 1 ms
    SetOperatorLength(d, GetParam());
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d.result.OperatorSamples, GetParam());
}

// Nine frequencies give an operator of 18 points whatever S is, so counts such as 1001 show that
// OperatorSamples follows the requested length and not the size of the Operator list.
INSTANTIATE_TEST_SUITE_P(DesignRun, OperatorLengthRoundTrip,
                         ::testing::Values(0, 1, 5, 50, 199, 400, 401, 1001));

TEST(RecomputeDesign, OperatorSamplesIgnoresLengthStart) {
    OperatorDesign d = MakeDesign(SmallInput(6, 25.0)); // 125 Hz: dt = 0.004 s
    d.settings.LengthEnd = 0.1;
    // Counting from start to end would give 0.4 / 0.004 = 100 samples here and 0.12 / 0.004 = 30
    // with the second start. Both runs have to give 2 * 0.1 / 0.004 = 50 instead.
    d.settings.LengthStart = -0.3;
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d.result.OperatorSamples, 50);
    d.settings.LengthStart = -0.02;
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d.result.OperatorSamples, 50);
}

// The progress tells the caller how far a run got; the design itself records
// whether its operator is designed, or why the last run stopped.
TEST(RecomputeDesign, ProgressAndOutcomeTellHowFarEachRunGot) {
    OperatorDesign d = MakeDesign(SmallInput(6, 25.0));
    d.settings.LengthEnd = 0.1;
    // One progress object serves all the runs below, so each run has to clear what the previous
    // one left in it.
    DesignRunProgress progress;
    RecomputeDesign(d, NumberLocale::Point(), &progress);
    EXPECT_TRUE(progress.started && progress.operatorSamplesSet && progress.completed);
    EXPECT_EQ(d.result.OperatorSamples, 50);
    EXPECT_TRUE(d.result.OperatorDesigned);
    EXPECT_EQ(d.result.DesignStopReason, "");

    // A length whose sample count is not a number stops before the count.
    d.settings.LengthEnd = std::numeric_limits<double>::infinity();
    // The run stops by throwing, after it has marked itself started. The two flags expected to be
    // false were true after the previous run, so they also prove the reset.
    EXPECT_THROW(RecomputeDesign(d, NumberLocale::Point(), &progress), UserError);
    EXPECT_TRUE(progress.started);
    EXPECT_FALSE(progress.operatorSamplesSet);
    EXPECT_FALSE(progress.completed);
    EXPECT_FALSE(d.result.OperatorDesigned);
    // The reason in the design is the text of the error, stored before the exception reaches the
    // caller.
    EXPECT_EQ(d.result.DesignStopReason, "Floating point overflow");

    // The next run that completes designs the operator again.
    d.settings.LengthEnd = 0.1;
    RecomputeDesign(d, NumberLocale::Point(), &progress);
    EXPECT_TRUE(d.result.OperatorDesigned);
    EXPECT_EQ(d.result.DesignStopReason, "");

    // Without both spectra nothing starts, and the earlier outcome is not kept.
    d.inputs.WellLoaded = false;
    // Missing input is not an error: the run returns without throwing, and the progress flags are
    // all false even though the previous run completed.
    RecomputeDesign(d, NumberLocale::Point(), &progress);
    EXPECT_FALSE(progress.started || progress.operatorSamplesSet || progress.completed);
}

// --- Entry ------------------------------------------------------------------

class NotBothLoaded : public ::testing::TestWithParam<std::pair<bool, bool>> {};

TEST_P(NotBothLoaded, RunChangesNothing) {
    OperatorDesign d = MakeDesign(SmallInput(8));
    d.inputs.SeismicLoaded = GetParam().first;
    d.inputs.WellLoaded = GetParam().second;
    // A marker point in a result list. A run that cleared its results before checking the two
    // flags would lose it and fail the comparison with the copy.
    d.result.QcCorrectedSpectrum.Add(1.0, 2.0);
    const OperatorDesign before = d;
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d, before);
}

INSTANTIATE_TEST_SUITE_P(DesignRun, NotBothLoaded,
                         ::testing::Values(std::pair{false, false}, std::pair{true, false},
                                           std::pair{false, true}));

// --- Frequencies ------------------------------------------------------------

TEST(RecomputeDesign, SamplingValuesComeFromTheLastAndTheSecondAndThirdFrequencies) {
    DesignInput in = SmallInput(5);
    // The interval is 1 / (2 * 100) = 0.005 s, from the last frequency. The step is 9 - 5 = 4 Hz;
    // the first gap of 2 Hz and the last of 87 Hz would give other values, so the test tells which
    // pair is used.
    in.frequencies = {3.0, 5.0, 9.0, 13.0, 100.0}; // uneven on purpose
    OperatorDesign d = MakeDesign(in);
    // Zeroed so that the value checked below can come from the run alone.
    d.inputs.SampleInterval = 0.0;
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_DOUBLE_EQ(d.inputs.SampleInterval, 1.0 / 200.0);
    EXPECT_DOUBLE_EQ(d.result.FrequencyStep, 4.0);
    // OperatorSpectrum and the QC spectra run from 0 Hz in steps of FrequencyStep.
    EXPECT_EQ(Xs(d.result.OperatorSpectrum), (std::vector<double>{0.0, 4.0, 8.0, 12.0, 16.0}));
    EXPECT_EQ(Xs(d.result.QcCorrectedSpectrum), Xs(d.result.OperatorSpectrum));
    EXPECT_EQ(Xs(d.result.QcResidual), Xs(d.result.OperatorSpectrum));
    // The trend and the raw operator keep the file's frequencies.
    EXPECT_EQ(Xs(d.result.WellTrend), in.frequencies);
    EXPECT_EQ(Xs(d.result.RawOperatorNormalised), in.frequencies);
}

TEST(RecomputeDesign, ZeroFirstFrequencyBecomesOneHundredthOfAHertz) {
    DesignInput in = SmallInput(6);
    in.mode = DesignMode::SpectralBlueing;
    in.fitSlope = -1.6;
    OperatorDesign d = MakeDesign(in);
    RecomputeDesign(d, NumberLocale::Point());
    // The exponent is -1.6 + 1 = -0.6. At 0 Hz a negative power is infinite, while at 0.01 Hz it
    // is about 15.8, which is why the zero has to be replaced before the trend is computed.
    const double exponent = in.fitSlope + 1.0; // slope plus one in blueing
    EXPECT_EQ(d.inputs.SeismicSpectrumNormalised.Point(0).x, 0.01);
    EXPECT_EQ(d.result.WellTrend.Point(0).x, 0.01);
    EXPECT_EQ(d.result.RawOperatorNormalised.Point(0).x, 0.01);
    EXPECT_DOUBLE_EQ(d.result.WellTrend.Point(0).y, std::pow(0.01, exponent));
    // The replacement goes into the normalised spectrum; the spectrum as loaded keeps its 0 Hz
    // point.
    EXPECT_EQ(d.inputs.SeismicSpectrum.Point(0).x, 0.0);
    // Taking the step from the second and third frequencies keeps it at 10 Hz. The first gap has
    // become 9.99 Hz through the replacement.
    EXPECT_DOUBLE_EQ(d.result.FrequencyStep, 10.0);
    EXPECT_EQ(d.result.OperatorSpectrum.Point(0).x, 0.0);
    // The replacement stays for the next run, which finds nothing to replace.
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d.inputs.SeismicSpectrumNormalised.Point(0).x, 0.01);
}

TEST(RecomputeDesign, SmallNonZeroFirstFrequencyIsKept) {
    DesignInput in = SmallInput(5);
    // Zero is matched exactly and not within a tolerance, so a tiny first frequency passes through
    // unchanged.
    in.frequencies[0] = 1e-9;
    OperatorDesign d = MakeDesign(in);
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d.inputs.SeismicSpectrumNormalised.Point(0).x, 1e-9);
    EXPECT_EQ(d.result.WellTrend.Point(0).x, 1e-9);
}

// --- Trend and raw operator --------------------------------------------------

struct ModeCase {
    DesignMode mode;
    double exponentOffset; // trend exponent = slope + offset, or 0 when flat
    // Overrides slope and offset together. Whitening needs it because its exponent is 0 for
    // whatever slope was fitted, which a fixed offset cannot express.
    bool flat;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    PrintTo(c.mode, os);
}

class TrendByMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TrendByMode, TrendIsFrequencyToTheModeExponent) {
    DesignInput in = SmallInput(7);
    in.frequencies = {4.0, 8.0, 12.0, 16.0, 20.0, 24.0, 28.0};
    in.fitSlope = -0.7;
    in.mode = GetParam().mode;
    OperatorDesign d = MakeDesign(in);
    d.result.FitIntercept = 123.0; // the intercept plays no part
    RecomputeDesign(d, NumberLocale::Point());
    // With a slope of -0.7 the exponents are -0.7 for inversion, 0.3 for blueing and 0 for
    // whitening. At 16 Hz the trend is then about 0.144, 2.30 and 1.
    const double exponent = GetParam().flat ? 0.0 : in.fitSlope + GetParam().exponentOffset;
    ASSERT_EQ(d.result.WellTrend.Count(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(d.result.WellTrend.Point(i).y, std::pow(in.frequencies[i], exponent));
    }
}

INSTANTIATE_TEST_SUITE_P(DesignRun, TrendByMode,
                         ::testing::Values(ModeCase{DesignMode::ColourInversion, 0.0, false},
                                           ModeCase{DesignMode::SpectralBlueing, 1.0, false},
                                           ModeCase{DesignMode::SpectralWhitening, 0.0, true}));

TEST(RecomputeDesign, WhiteningOperatorIsOneOverAmplitudeAboveThreshold) {
    DesignInput in;
    in.frequencies = {0.0, 10.0, 20.0, 30.0, 40.0};
    // Points 0 and 4 lie below the ratio of 0.2 and get 0; the others get the trend, here 1,
    // divided by their amplitude. The zero at point 0 is thus never used as a divisor.
    in.amplitudes = {0.0, 0.5, 1.0, 0.25, 0.1}; // Amin 0, Amax 1: normalised = raw
    in.thresholdFraction = 0.2;
    in.mode = DesignMode::SpectralWhitening;
    OperatorDesign d = MakeDesign(in);
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(Ys(d.result.WellTrend), std::vector<double>(5, 1.0));
    // Raw values 0, 2, 1, 4, 0: the minimum is 0, so RawOperatorNormalised = raw / 4.
    EXPECT_DOUBLE_EQ(d.result.RawOperatorMax, 4.0);
    EXPECT_EQ(d.result.RawOperatorMin, 0.0);
    EXPECT_EQ(Ys(d.result.RawOperatorNormalised), (std::vector<double>{0.0, 0.5, 0.25, 1.0, 0.0}));
    EXPECT_DOUBLE_EQ(d.result.AmplitudeThresholdRatio, 0.2);
}

TEST(RecomputeDesign, PointExactlyOnTheThresholdGetsZero) {
    DesignInput in;
    in.frequencies = {0.0, 10.0, 20.0, 30.0, 40.0};
    in.amplitudes = {0.0, 0.5, 1.0, 0.25, 0.75};
    in.thresholdFraction = 0.25; // ratio exactly 0.25, the amplitude of point 3
    in.mode = DesignMode::SpectralWhitening;
    OperatorDesign d = MakeDesign(in);
    RecomputeDesign(d, NumberLocale::Point());
    // An exact match is a precondition here: if rounding moved the ratio off 0.25, point 3 would
    // no longer lie on the threshold and the next check would mean nothing.
    ASSERT_EQ(d.result.AmplitudeThresholdRatio, 0.25);
    // A point has to be strictly above the threshold to pass. Point 4, at 0.75, does and gets a
    // positive value.
    EXPECT_EQ(d.result.RawOperatorNormalised.Point(3).y, 0.0);
    EXPECT_GT(d.result.RawOperatorNormalised.Point(4).y, 0.0);
}

TEST(RecomputeDesign, NegativeOrAboveOneRatiosAreNotClamped) {
    DesignInput in = SmallInput(5);
    in.amplitudes = {1.0, 2.0, 3.0, 4.0, 5.0};
    in.thresholdFraction = 0.6;
    OperatorDesign d = MakeDesign(in);
    // The ratio is (5.4 - 1) / (5 - 1) = 1.1. No normalised amplitude exceeds 1, so the raw
    // operator is 0 throughout and its minimum and maximum leave no range to normalise over, which
    // stops the run.
    d.settings.AmplitudeThreshold = 5.4; // above the largest amplitude
    EXPECT_THROW(RecomputeDesign(d, NumberLocale::Point()), UserError);
    // The ratio is stored before the run stops, so it can still be read after the exception.
    EXPECT_DOUBLE_EQ(d.result.AmplitudeThresholdRatio, 1.1);
}

TEST(RecomputeDesign, AllPointsAboveThresholdNormaliseBetweenExtremes) {
    DesignInput in;
    in.frequencies = {1.0, 2.0, 3.0, 4.0};
    in.amplitudes = {1.0, 3.0, 2.0, 5.0}; // normalised 0, 0.5, 0.25, 1
    in.mode = DesignMode::SpectralWhitening;
    OperatorDesign d = MakeDesign(in);
    d.settings.AmplitudeThreshold = 0.0;               // ratio -0.25: every point passes
    // The run works from the stored normalised spectrum and does not rebuild it, so this edit
    // reaches the raw operator as 1 / 0.125 = 8. The ratio still comes from the amplitude extremes
    // 1 and 5: (0 - 1) / 4 = -0.25.
    d.inputs.SeismicSpectrumNormalised.SetY(0, 0.125); // so that none divides by 0
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_DOUBLE_EQ(d.result.AmplitudeThresholdRatio, -0.25);
    // Raw 8, 2, 4, 1.
    EXPECT_DOUBLE_EQ(d.result.RawOperatorMax, 8.0);
    EXPECT_DOUBLE_EQ(d.result.RawOperatorMin, 1.0);
    // Each value is (raw - 1) / (8 - 1): raw 2 gives 1/7 and raw 4 gives 3/7. The smallest raw
    // value maps to 0 even though its point passed the threshold.
    const std::vector<double> expected = {1.0, 1.0 / 7.0, 3.0 / 7.0, 0.0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(d.result.RawOperatorNormalised.Point(i).y, expected[i]) << i;
    }
}

// --- Window, polarity and the operator spectrum ----------------------------

class FlatWindow : public ::testing::TestWithParam<std::tuple<DesignMode, std::size_t>> {};

// With every weight 1 the operator spectrum is the mean of neighbouring raw
// operator values, a consequence of the one-bin-lower mirror.
TEST_P(FlatWindow, OperatorSpectrumIsMeanOfNeighbours) {
    DesignInput in = SmallInput(std::get<1>(GetParam()));
    in.mode = std::get<0>(GetParam());
    // I0(0) is 1, so a Kaiser window with beta 0 has weight 1 throughout and leaves the operator
    // unchanged.
    in.beta = "0";
    OperatorDesign d = MakeDesign(in);
    RecomputeDesign(d, NumberLocale::Point());
    const std::vector<double> y = Ys(d.result.RawOperatorNormalised);
    const double phi = in.mode == DesignMode::ColourInversion ? -std::numbers::pi / 2.0 : 0.0;
    ASSERT_EQ(d.result.OperatorSpectrum.Count(), y.size());
    // Real samples average bin b with the conjugate of bin 2N - b, which under the shifted mirror
    // is bin b - 1. Bin 0 has no lower neighbour and is averaged with its own conjugate, which
    // leaves the real part y[0] * cos(phi).
    EXPECT_NEAR(d.result.OperatorSpectrum.Point(0).y, y[0] * std::abs(std::cos(phi)),
                kRoundingTolerance);
    for (std::size_t i = 1; i < y.size(); ++i) {
        EXPECT_NEAR(d.result.OperatorSpectrum.Point(i).y, (y[i] + y[i - 1]) / 2.0,
                    kRoundingTolerance)
            << "bin " << i;
    }
    // beta 0: the Kaiser curve is flat at the chart top, point 0 included.
    const DesignDisplay display = DisplayOf(d.result);
    for (const ListPoint& p : display.KaiserCurve.Points()) {
        EXPECT_EQ(p.y, *display.TimeChartTop);
    }
}

// The transform lengths are twice these sizes: 6, 16, 66 and 200. Three of them are not powers of
// two, so a transform restricted to such lengths would not do.
INSTANTIATE_TEST_SUITE_P(DesignRun, FlatWindow,
                         ::testing::Combine(::testing::Values(DesignMode::ColourInversion,
                                                              DesignMode::SpectralBlueing,
                                                              DesignMode::SpectralWhitening),
                                            ::testing::Values(3u, 8u, 33u, 100u)));

TEST(RecomputeDesign, ColourInversionOperatorSpectrumIsZeroAtZeroHertz) {
    DesignInput in = SmallInput(12);
    in.beta = "0";
    OperatorDesign d = MakeDesign(in);
    RecomputeDesign(d, NumberLocale::Point());
    // At -90 degrees bin 0 is purely imaginary, and real samples cannot hold an imaginary mean, so
    // it vanishes whatever the raw operator is there.
    EXPECT_NEAR(d.result.OperatorSpectrum.Point(0).y, 0.0, kRoundingTolerance);
}

TEST(RecomputeDesign, EuropeanPolarityNegatesSamplesOnly) {
    DesignInput in = SmallInput(16);
    in.beta = "4.5";
    OperatorDesign usa = MakeDesign(in);
    in.polarity = Polarity::Europe;
    OperatorDesign europe = MakeDesign(in);
    RecomputeDesign(usa, NumberLocale::Point());
    RecomputeDesign(europe, NumberLocale::Point());
    ASSERT_EQ(usa.result.Operator.Count(), europe.result.Operator.Count());
    for (std::size_t k = 0; k < usa.result.Operator.Count(); ++k) {
        // Changing a sign is exact in floating point, so the samples are compared without a
        // tolerance.
        EXPECT_EQ(europe.result.Operator.Point(k).y, -usa.result.Operator.Point(k).y);
        EXPECT_EQ(europe.result.Operator.Point(k).x, usa.result.Operator.Point(k).x);
    }
    // The chart range and the Kaiser curve are those of the operator before the sign change. A
    // range taken from the negated samples would have top and bottom swapped and negated.
    EXPECT_EQ(DisplayOf(europe.result).TimeChartTop, DisplayOf(usa.result).TimeChartTop);
    EXPECT_EQ(DisplayOf(europe.result).TimeChartBottom, DisplayOf(usa.result).TimeChartBottom);
    EXPECT_EQ(DisplayOf(europe.result).KaiserCurve, DisplayOf(usa.result).KaiserCurve);
    for (std::size_t i = 0; i < usa.result.OperatorSpectrum.Count(); ++i) {
        // The operator spectrum holds magnitudes, which a change of sign in the time samples does
        // not affect.
        EXPECT_NEAR(europe.result.OperatorSpectrum.Point(i).y,
                    usa.result.OperatorSpectrum.Point(i).y, kRoundingTolerance);
    }
}

TEST(RecomputeDesign, WindowKeepsZeroLagAndScalesEndsByOneOverI0) {
    const std::size_t n = 10;
    DesignInput in = SmallInput(n);
    in.beta = "0";
    OperatorDesign flat = MakeDesign(in);
    in.beta = "6";
    OperatorDesign kaiser = MakeDesign(in);
    RecomputeDesign(flat, NumberLocale::Point());
    RecomputeDesign(kaiser, NumberLocale::Point());
    // The Kaiser weight at the edge is I0(0) / I0(beta), about 1 / 67.2 = 0.0149 for beta 6.
    const double endWeight = 1.0 / static_cast<double>(testing::BesselI0Series(6.0L));
    const auto& f = flat.result.Operator;
    const auto& k = kaiser.result.Operator;
    // Zero lag (point N + 1) keeps its value exactly.
    EXPECT_EQ(k.Point(n + 1).y, f.Point(n + 1).y);
    // Lag -N (point 1) and the point outside the window (point 0) take the end weight.
    EXPECT_NEAR(k.Point(1).y, f.Point(1).y * endWeight, kRoundingTolerance);
    // Point 0 has lag -11, beyond the window's half width of 10, where the Kaiser formula would
    // take the root of a negative number. It gets the edge weight instead.
    EXPECT_NEAR(k.Point(0).y, f.Point(0).y * endWeight, kRoundingTolerance);
    // The curve is the weight times the chart top, which lets it share an axis with the operator:
    // full height at zero lag, about 1.5 percent of it at the edge.
    EXPECT_NEAR(DisplayOf(kaiser.result).KaiserCurve.Point(0).y,
                *DisplayOf(kaiser.result).TimeChartTop * endWeight, kRoundingTolerance);
    EXPECT_EQ(DisplayOf(kaiser.result).KaiserCurve.Point(n + 1).y,
              *DisplayOf(kaiser.result).TimeChartTop);
    // The chart range is the unwindowed operator's.
    EXPECT_EQ(DisplayOf(kaiser.result).TimeChartTop, DisplayOf(flat.result).TimeChartTop);
    EXPECT_EQ(DisplayOf(kaiser.result).TimeChartBottom, DisplayOf(flat.result).TimeChartBottom);
}

TEST(RecomputeDesign, BetaIsReadWithTheDesignsDecimalSeparator) {
    DesignInput in = SmallInput(10);
    in.beta = "2.5";
    OperatorDesign point = MakeDesign(in);
    in.beta = "2,5";
    OperatorDesign comma = MakeDesign(in);
    RecomputeDesign(point, NumberLocale::Point());
    RecomputeDesign(comma, NumberLocale::Comma());
    // Both texts have to parse to the same 2.5, so the two operators match exactly.
    EXPECT_EQ(point.result.Operator, comma.result.Operator);
}

// --- Lists and repeated runs ----------------------------------------------------

TEST(RecomputeDesign, ListsHaveTheirSizes) {
    const std::size_t n = 9;
    OperatorDesign d = MakeDesign(SmallInput(n));
    RecomputeDesign(d, NumberLocale::Point());
    // Kept as a named object because the table below stores pointers into it.
    const DesignDisplay display = DisplayOf(d.result);
    const struct {
        const PointList* list;
        std::size_t count;
    } expected[] = {
        {&d.result.WellTrend, n},           {&d.result.RawOperatorNormalised, n},
        {&d.result.Operator, 2 * n},        {&d.result.KaiserWeights, 2 * n},
        {&display.KaiserCurve, 2 * n},      {&d.result.OperatorSpectrum, n},
        {&d.result.QcCorrectedSpectrum, n}, {&d.result.QcResidual, n},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.list->Count(), e.count);
    }
    EXPECT_EQ(Xs(display.KaiserCurve), Xs(d.result.Operator));
    // Adding 1.0 turns the unsigned n into a double before the minus sign applies; negating n + 1
    // as an integer would wrap round. For n = 9 the axis runs from -10 to 7 intervals, 18 points.
    EXPECT_DOUBLE_EQ(d.result.Operator.Point(0).x, -(n + 1.0) * d.inputs.SampleInterval);
    EXPECT_DOUBLE_EQ(d.result.Operator.Point(2 * n - 1).x, (n - 2.0) * d.inputs.SampleInterval);
}

TEST(RecomputeDesign, RepeatedRunsGiveTheSameDesign) {
    OperatorDesign d = MakeDesign(SmallInput(14));
    RecomputeDesign(d, NumberLocale::Point());
    OperatorDesign once = d;
    // The second run starts from inputs the first one has already changed, such as the replaced
    // zero frequency, and from filled result lists. It has to refill those lists, not append to
    // them.
    RecomputeDesign(d, NumberLocale::Point());
    EXPECT_EQ(d, once);
}

} // namespace
} // namespace nivra

#include "engine/qc/qc_scorecard.h"

#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/spectrum_import.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra {
namespace {

// Sums in long double of a handful of terms: far below this.
constexpr double kSumTolerance = 1e-12;
// dB values go through 10^(d/20) and back.
constexpr double kDbTolerance = 1e-9;
// Phasor sums over a few samples and frequencies.
constexpr double kDegreesTolerance = 1e-9;

// ---- Shape misfit and matched band ------------------------------------------------

// One bin of the QC grid: the corrected value and the trend there.
struct Bin {
    double corrected;
    double trend;
};

// A trend of 1 and a corrected value d dB above it.
Bin Db(double d) {
    return {std::pow(10.0, d / 20.0), 1.0};
}

// QC lists on the grid i * 10 Hz; regression limits 10 and 100 Hz (exact
// powers of ten, so the inclusive ends are hit exactly).
OperatorDesign QcGrid(const std::vector<Bin>& bins) {
    OperatorDesign d;
    d.result.FrequencyStep = 10.0;
    d.settings.RegressionLowLog10 = 1.0;
    d.settings.RegressionHighLog10 = 2.0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const double f = static_cast<double>(i) * d.result.FrequencyStep;
        d.result.QcCorrectedSpectrum.Add(f, bins[i].corrected);
        d.result.WellTrend.Add(f, bins[i].trend);
    }
    return d;
}

struct MisfitCase {
    const char* name;
    std::vector<Bin> bins;
    std::optional<double> misfitDb;
    std::optional<std::pair<double, double>> bandHz;
};

void PrintTo(const MisfitCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeMisfitCases : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(ShapeMisfitCases, GivesTheRmsAndTheBand) {
    const MisfitCase& c = GetParam();
    const ShapeMisfit result = ComputeShapeMisfit(QcGrid(c.bins));
    ASSERT_EQ(result.misfitDb.has_value(), c.misfitDb.has_value());
    if (c.misfitDb) {
        EXPECT_NEAR(*result.misfitDb, *c.misfitDb, kDbTolerance);
    }
    EXPECT_EQ(result.matchedBandHz, c.bandHz);
}

// Trend f^-0.8 (bin 0 at 0.01 Hz as a run places it) times 3.
std::vector<Bin> ScaledTrend() {
    std::vector<Bin> bins;
    for (int i = 0; i < 8; ++i) {
        const double t = std::pow(i == 0 ? 0.01 : 10.0 * i, -0.8);
        bins.push_back({3.0 * t, t});
    }
    return bins;
}

// Used bins 10..100 Hz hold d = 6, 0, 2, 1, 3, -2, -1, -1 (mean 1, deviations
// 5, 1, 1, 0, 2, 3, 2, 2: RMS sqrt(48 / 8)); 30 Hz lies on the floor and 70 Hz
// has no positive trend; 0 and 110 Hz lie outside the limits. The band grows
// from 50 Hz (deviation 0) to the unused bins on either side.
std::vector<Bin> Exclusions() {
    return {Db(40.0), Db(6.0),    Db(0.0),  {0.04, 1.0}, Db(2.0),  Db(1.0),
            Db(3.0),  {1.0, 0.0}, Db(-2.0), Db(-1.0),    Db(-1.0), Db(40.0)};
}

// Used bins 10..100 Hz with mean 0; the band grows from 40 Hz (the first of
// two zero deviations) while the deviation stays within 3 dB.
constexpr double kJustInside = 3.0 - 1e-6;
constexpr double kJustOutside = 3.0 + 1e-6;
std::vector<Bin> Tolerance(double edge) {
    return {Db(50.0),  Db(-4.0), Db(edge), Db(-1.0), Db(0.0), Db(1.0),
            Db(-edge), Db(2.0),  Db(4.0),  Db(0.0),  Db(-2.0)};
}
double ToleranceRms(double edge) {
    return std::sqrt((16.0 + 1.0 + 1.0 + 4.0 + 16.0 + 4.0 + 2.0 * edge * edge) / 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    QcGrid, ShapeMisfitCases,
    ::testing::Values(MisfitCase{"CorrectedIsTheTrendTimesAConstant", ScaledTrend(), 0.0,
                                 std::pair{10.0, 70.0}},
                      MisfitCase{"FloorTrendAndLimitsChooseTheBins", Exclusions(), std::sqrt(6.0),
                                 std::pair{40.0, 60.0}},
                      MisfitCase{"BandKeepsBinsWithinTheTolerance", Tolerance(kJustInside),
                                 ToleranceRms(kJustInside), std::pair{20.0, 70.0}},
                      MisfitCase{"BandStopsAtBinsBeyondTheTolerance", Tolerance(kJustOutside),
                                 ToleranceRms(kJustOutside), std::pair{30.0, 50.0}},
                      MisfitCase{"NoBinAboveTheFloor",
                                 {Db(-40.0), {0.05 / 2, 1.0}, {0.0, 1.0}, {0.01, 0.2}},
                                 std::nullopt,
                                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Operators laid out by hand ---------------------------------------------------

constexpr double kQcScorecardDt = 0.004;

// Operator samples at (first + k) * kQcScorecardDt; length lines at start and end
// sample positions (times in units of kQcScorecardDt).
OperatorDesign HandOperator(int first, const std::vector<double>& samples, double startSamples,
                            double endSamples) {
    OperatorDesign d;
    d.inputs.SampleInterval = kQcScorecardDt;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        d.result.Operator.Add(static_cast<double>(first + static_cast<int>(k)) * kQcScorecardDt,
                              samples[k]);
    }
    d.settings.LengthStart = startSamples * kQcScorecardDt;
    d.settings.LengthEnd = endSamples * kQcScorecardDt;
    return d;
}

struct EnergyCase {
    const char* name;
    double start; // length lines, in samples
    double end;
    std::vector<double> samples; // at -3 .. 3 samples
    std::optional<double> percent;
};

TEST(EnergyKeptPercent, IsTheShareOfTheExportedSamples) {
    const std::vector<double> op = {1.0, 0.0, 2.0, 4.0, -2.0, 0.0, 1.0}; // energy 26
    const std::vector<EnergyCase> cases = {
        // -1, 0, +1: 4 + 16 + 4.
        {"SymmetricLines", -1.5, 1.5, op, 100.0 * 24.0 / 26.0},
        // The export is half-open: -1 and 0 only.
        {"LinesOnSamples", -1.0, 1.0, op, 100.0 * 20.0 / 26.0},
        {"EverySample", -10.0, 10.0, op, 100.0},
        {"AllZero", -1.5, 1.5, std::vector<double>(7, 0.0), std::nullopt},
        {"Empty", -1.5, 1.5, {}, std::nullopt},
    };
    for (const EnergyCase& c : cases) {
        const auto kept = EnergyKeptPercent(HandOperator(-3, c.samples, c.start, c.end));
        ASSERT_EQ(kept.has_value(), c.percent.has_value()) << c.name;
        if (c.percent) {
            EXPECT_NEAR(*kept, *c.percent, kSumTolerance) << c.name;
        }
    }
}

struct QcScorecardLengthCase {
    const char* name;
    int first; // the first sample's position
    std::vector<double> samples;
    std::optional<std::int64_t> length;
};

TEST(SuggestedLengthSamples, HoldsTheEnergyAndEndsAtASignChange) {
    const std::vector<double> lobes = {0.0, 0.0,  0.01, -0.02, 0.5, 1.0,
                                       0.5, 0.03, 0.02, -0.01, 0.0};
    const std::vector<QcScorecardLengthCase> cases = {
        // Energy 1.5019: -1..+1 hold 1.5, -2..+2 1.5013 >= 99.9 % (1.5004), so
        // L = 2; +3 keeps the sign of +2 (one more sample), -3 changes it at
        // once: L = 3.
        {"LongerLobeAfterZero", -5, lobes, 7},
        {"LongerLobeBeforeZero", -5, {lobes.rbegin(), lobes.rend()}, 7},
        // Energy 1.720601: L = 1 holds 1.72. After +1: +2 and +4 keep the sign,
        // the zero at +3 changes nothing, -0.01 at +5 does (3 samples); before
        // -1: two zeros then -0.001 (2 samples). L = 4.
        {"ZerosChangeNoSign", -4, {-0.001, 0.0, 0.0, 0.6, 1.0, 0.6, 0.02, 0.0, 0.01, -0.01}, 9},
        // Samples -2..5, energy 1.232901: L = 3 holds 1.230001, L = 4 1.232501
        // (>= 1.231668); +5 keeps the sign: L = 5, clamped to the 2 samples
        // before zero.
        {"ClampedToTheList", -2, {0.001, 0.3, 1.0, 0.3, 0.2, 0.1, 0.05, 0.02}, 5},
        {"AllZero", -2, std::vector<double>(5, 0.0), std::nullopt},
        {"Empty", 0, {}, std::nullopt},
    };
    for (const QcScorecardLengthCase& c : cases) {
        EXPECT_EQ(SuggestedLengthSamples(HandOperator(c.first, c.samples, -1.5, 1.5)), c.length)
            << c.name;
    }
}

// ---- Phase check -------------------------------------------------------------------

struct PhaseCase {
    const char* name;
    std::vector<double> samples; // at -3 .. 3 samples; lines at -1.5 and 1.5
    std::pair<double, double> bandHz;
    std::optional<double> degrees;
};

void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

class PhaseCheckCases : public ::testing::TestWithParam<PhaseCase> {};

// QC grid every 5 Hz up to Nyquist (125 Hz at 4 ms).
TEST_P(PhaseCheckCases, IsTheCircularMeanOverTheBand) {
    const PhaseCase& c = GetParam();
    OperatorDesign d = HandOperator(-3, c.samples, -1.5, 1.5);
    d.result.FrequencyStep = 5.0;
    for (int i = 0; i <= 25; ++i) {
        d.result.QcCorrectedSpectrum.Add(5.0 * i, 1.0);
    }
    const auto phase = PhaseCheckDegrees(d, c.bandHz);
    ASSERT_EQ(phase.has_value(), c.degrees.has_value());
    if (c.degrees) {
        EXPECT_NEAR(*phase, *c.degrees, kDegreesTolerance);
    }
}

// With theta = 2 pi f dt: -1 at -dt and +1 at +dt give e^{i theta} - e^{-i theta}
// = -2i sin(theta), on the negative imaginary axis below Nyquist; a spike at
// +dt gives e^{-i theta}, whose phases at 20, 25 and 30 Hz (-28.8, -36, -43.2
// degrees) average to -36.
INSTANTIATE_TEST_SUITE_P(
    HandOperators, PhaseCheckCases,
    ::testing::Values(
        PhaseCase{"OddRisingIsMinus90", {0, 0, -1, 0, 1, 0, 0}, {20.0, 30.0}, -90.0},
        PhaseCase{"OddFallingIsPlus90", {0, 0, 1, 0, -1, 0, 0}, {20.0, 30.0}, 90.0},
        PhaseCase{"SymmetricPositiveIs0", {0, 0, 0.25, 1, 0.25, 0, 0}, {20.0, 30.0}, 0.0},
        PhaseCase{"SymmetricNegativeIs180", {0, 0, 0, -1, 0, 0, 0}, {20.0, 30.0}, 180.0},
        PhaseCase{"LateSpikeTurnsWithFrequency", {0, 0, 0, 0, 1, 0, 0}, {20.0, 30.0}, -36.0},
        PhaseCase{"OnlyExportedSamplesCount", {5, 0, -1, 0, 1, 7, 0}, {20.0, 30.0}, -90.0},
        PhaseCase{"NoFrequencyInTheBand", {0, 0, -1, 0, 1, 0, 0}, {21.0, 24.0}, std::nullopt},
        PhaseCase{"ZeroOperator", {0, 0, 0, 0, 0, 0, 0}, {20.0, 30.0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The scorecard of a design run -------------------------------------------------

// A long operator over a wide band takes the chirp transform; its angle is
// that of the plain sums written here. The grid's step is no divisor of
// 1 / dt, so no sum reduces to a plain DFT bin.
constexpr double kLongPhaseTolerance = 1e-7; // degrees

TEST(PhaseCheckDegrees, ALongOperatorOverAWideBandKeepsItsAngle) {
    constexpr int kHalf = 1500;
    std::vector<double> samples;
    for (int k = -kHalf; k <= kHalf; ++k) {
        // An odd wavelet plus a little even part, slowly decaying.
        samples.push_back(std::exp(-std::abs(k) / 300.0) *
                          (std::sin(0.07 * k) + 0.2 * std::cos(0.031 * k)));
    }
    OperatorDesign d = HandOperator(-kHalf, samples, -kHalf - 0.5, kHalf + 0.5);
    d.result.FrequencyStep = 125.0 / 2047.0;
    for (int i = 0; i < 2048; ++i) {
        d.result.QcCorrectedSpectrum.Add(i * d.result.FrequencyStep, 1.0);
    }
    const std::pair<double, double> band{3.0, 120.0};

    std::complex<long double> mean = 0.0L;
    for (const ListPoint& bin : d.result.QcCorrectedSpectrum.Points()) {
        if (bin.x < band.first || bin.x > band.second) {
            continue;
        }
        std::complex<long double> s = 0.0L;
        for (int k = -kHalf; k <= kHalf; ++k) {
            const long double angle =
                -2.0L * std::numbers::pi_v<long double> * bin.x * k * kQcScorecardDt;
            s += static_cast<long double>(samples[k + kHalf]) *
                 std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        mean += s / std::abs(s);
    }
    const double expected =
        static_cast<double>(std::arg(mean) * 180.0L / std::numbers::pi_v<long double>);
    const auto phase = PhaseCheckDegrees(d, band);
    ASSERT_TRUE(phase.has_value());
    EXPECT_NEAR(*phase, expected, kLongPhaseTolerance);
}

TEST(QcScorecard, ARunThatCompletesHoldsEveryNumber) {
    OperatorDesign d = testing::MakeDesign(testing::SmallInput(17));
    d.settings.RegressionLowLog10 = 1.0;
    d.settings.RegressionHighLog10 = std::log10(160.0);
    RecomputeAndScoreDesign(d, NumberLocale::Point());
    ASSERT_TRUE(d.result.OperatorDesigned) << d.result.DesignStopReason;
    ASSERT_TRUE(d.result.Qc.has_value());
    const QcScorecard& qc = *d.result.Qc;
    const ShapeMisfit misfit = ComputeShapeMisfit(d);
    ASSERT_TRUE(misfit.matchedBandHz.has_value());
    EXPECT_EQ(qc.shapeMisfitDb, misfit.misfitDb);
    EXPECT_EQ(qc.matchedBandHz, misfit.matchedBandHz);
    EXPECT_EQ(qc.energyKeptPercent, EnergyKeptPercent(d));
    ASSERT_TRUE(qc.suggestedLengthSamples.has_value());
    EXPECT_EQ(qc.suggestedLengthSamples, SuggestedLengthSamples(d));
    EXPECT_EQ(qc.suggestedLengthS,
              static_cast<double>(*qc.suggestedLengthSamples) * d.inputs.SampleInterval);
    EXPECT_EQ(qc.phaseDeg, PhaseCheckDegrees(d, *misfit.matchedBandHz));
    // A text spectrum places no well.
    EXPECT_TRUE(qc.wellTies.empty());
}

TEST(QcScorecard, HasNoPhaseWithoutABand) {
    OperatorDesign d = testing::MakeDesign(testing::SmallInput(17));
    // Limits above every frequency of the grid: no bin is used.
    d.settings.RegressionLowLog10 = 4.0;
    d.settings.RegressionHighLog10 = 5.0;
    RecomputeAndScoreDesign(d, NumberLocale::Point());
    ASSERT_TRUE(d.result.Qc.has_value());
    EXPECT_FALSE(d.result.Qc->shapeMisfitDb.has_value());
    EXPECT_FALSE(d.result.Qc->matchedBandHz.has_value());
    EXPECT_FALSE(d.result.Qc->phaseDeg.has_value());
    EXPECT_TRUE(d.result.Qc->energyKeptPercent.has_value());
    EXPECT_TRUE(d.result.Qc->suggestedLengthSamples.has_value());
}

TEST(QcScorecard, ARunThatStopsClearsIt) {
    OperatorDesign d = testing::MakeDesign(testing::SmallInput(17));
    d.settings.RegressionLowLog10 = 1.0;
    d.settings.RegressionHighLog10 = 2.0;
    RecomputeAndScoreDesign(d, NumberLocale::Point());
    ASSERT_TRUE(d.result.Qc.has_value());
    d.settings.RunBetaText = "x";
    EXPECT_THROW(RecomputeAndScoreDesign(d, NumberLocale::Point()), UserError);
    EXPECT_FALSE(d.result.OperatorDesigned);
    EXPECT_FALSE(d.result.Qc.has_value());
}

// The example pair in every mode and polarity, at the length a load sets (the
// whole list). Colour inversion turns the phase by -90 degrees and the Europe
// polarity negates the operator; blueing and whitening keep it at 0. The
// measured phase lands on these within rounding.
constexpr double kExamplePhaseTolerance = 1e-6;

struct ExampleCase {
    DesignMode mode;
    Polarity polarity;
    double degrees;
};

TEST(QcScorecard, ExamplePhaseFollowsModeAndPolarity) {
    const std::string examples = std::string(NIVRA_TEST_DATA_DIR) + "/../../examples/";
    const std::vector<ExampleCase> cases = {
        {DesignMode::ColourInversion, Polarity::USA, -90.0},
        {DesignMode::ColourInversion, Polarity::Europe, 90.0},
        {DesignMode::SpectralBlueing, Polarity::USA, 0.0},
        {DesignMode::SpectralBlueing, Polarity::Europe, 180.0},
        {DesignMode::SpectralWhitening, Polarity::USA, 0.0},
        {DesignMode::SpectralWhitening, Polarity::Europe, 180.0},
    };
    for (const ExampleCase& c : cases) {
        OperatorDesign d;
        d.settings.DesignMode = c.mode;
        d.settings.Polarity = c.polarity;
        LoadSeismicSpectrum(d, examples + "seismic_spectrum.txt", NumberLocale::Point());
        LoadWellSpectrum(d, examples + "well_spectrum.txt", NumberLocale::Point());
        ScoreDesign(d);
        ASSERT_TRUE(d.result.OperatorDesigned) << d.result.DesignStopReason;
        ASSERT_TRUE(d.result.Qc && d.result.Qc->phaseDeg) << DesignModeName(c.mode);
        // The distance on the circle, so 180 and -180 agree.
        const double off = std::remainder(*d.result.Qc->phaseDeg - c.degrees, 360.0);
        EXPECT_LE(std::abs(off), kExamplePhaseTolerance)
            << DesignModeName(c.mode) << " " << static_cast<int>(c.polarity) << ": "
            << *d.result.Qc->phaseDeg;
    }
}

} // namespace
} // namespace nivra

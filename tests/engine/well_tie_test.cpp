// The tie at the well: the peak correlation on hand-made series, the band
// limit against a filter applied to a direct DFT, the trace at a well by its
// lines or by the nearest CDP coordinates, and the whole tie on a volume made
// from known impedance series.

#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/qc_scorecard_record.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/qc/qc_scorecard.h"
#include "engine/qc/well_tie.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/wells/traces_at_wells.h"
#include "engine/wells/well_spectrum.h"
#include "engine/wells/well_trace_location.h"
#include "tests/engine/design_fixture.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"
#include "tests/engine/well_spectrum_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra {
namespace {

using testing::DirectDft;
using testing::ExpectUserError;
using testing::GridVolume;
using testing::HandLog;
using testing::SegyVolumeContent;
using testing::TempFolder;
using testing::WellOptions;
using testing::WriteSegy;

// Sums of a few products of small numbers: exact but for the last place.
constexpr double kCorrelationTolerance = 1e-14;

struct CorrelationCase {
    const char* name;
    std::vector<double> result;
    std::vector<double> impedance;
    int maxLag;
    double r;
    int lag;
};

// A series with two zeros at its start and three at its end, so it can move
// two samples earlier or three later without losing a sample.
const std::vector<double> kSeries{0, 0, 1, 3, -2, 5, 4, -1, 2, 0, 0, 0};

std::vector<double> Impulses(std::size_t n, const std::vector<std::pair<std::size_t, double>>& at) {
    std::vector<double> series(n, 0.0);
    for (const auto& [k, v] : at) {
        series[k] = v;
    }
    return series;
}

std::vector<double> Negated(std::vector<double> series) {
    for (double& v : series) {
        v = -v;
    }
    return series;
}

// The series moved by `by` samples (later when positive), zeros coming in.
std::vector<double> Moved(const std::vector<double>& series, int by) {
    std::vector<double> moved(series.size(), 0.0);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const auto from = static_cast<std::ptrdiff_t>(k) - by;
        if (from >= 0 && from < static_cast<std::ptrdiff_t>(series.size())) {
            moved[k] = series[static_cast<std::size_t>(from)];
        }
    }
    return moved;
}

class PeakCorrelationCases : public ::testing::TestWithParam<CorrelationCase> {};

TEST_P(PeakCorrelationCases, FindsTheLagOfTheLargestMagnitude) {
    const CorrelationCase& c = GetParam();
    const auto [r, lag] = PeakCorrelation(c.result, c.impedance, c.maxLag);
    EXPECT_NEAR(r, c.r, kCorrelationTolerance);
    EXPECT_EQ(lag, c.lag);
}

// Impulse pairs: with b a unit impulse at 6 and a holding a value v at 6 + L,
// r(L) = v / sqrt(sum a^2).
INSTANTIATE_TEST_SUITE_P(
    HandMade, PeakCorrelationCases,
    ::testing::Values(
        CorrelationCase{"Identical", kSeries, kSeries, 10, 1.0, 0},
        CorrelationCase{"Negated", Negated(kSeries), kSeries, 10, -1.0, 0},
        CorrelationCase{"ResultLateByThree", Moved(kSeries, 3), kSeries, 10, 1.0, 3},
        CorrelationCase{"ResultEarlyByTwo", Moved(kSeries, -2), kSeries, 10, 1.0, -2},
        CorrelationCase{"EqualPeaksGoToTheSmallerLag", Impulses(13, {{6, 1.0}, {9, 1.0}}),
                        Impulses(13, {{6, 1.0}}), 10, 1.0 / std::sqrt(2.0), 0},
        CorrelationCase{"EqualPeaksAtPlusMinusTwoGoToMinusTwo", Impulses(13, {{4, 1.0}, {8, 1.0}}),
                        Impulses(13, {{6, 1.0}}), 10, 1.0 / std::sqrt(2.0), -2},
        CorrelationCase{"EqualMagnitudesOfOppositeSignGoToMinusTwo",
                        Impulses(13, {{4, -1.0}, {8, 1.0}}), Impulses(13, {{6, 1.0}}), 10,
                        -1.0 / std::sqrt(2.0), -2},
        CorrelationCase{"PeakBeyondTheLargestLagIsNotSeen", Impulses(16, {{7, 0.5}, {11, 1.0}}),
                        Impulses(16, {{6, 1.0}}), 3, 0.5 / std::sqrt(1.25), 1},
        CorrelationCase{"PeakWithinTheLargestLag", Impulses(16, {{7, 0.5}, {11, 1.0}}),
                        Impulses(16, {{6, 1.0}}), 10, 1.0 / std::sqrt(1.25), 5}),
    [](const ::testing::TestParamInfo<CorrelationCase>& info) { return info.param.name; });

TEST(PeakCorrelationRefusals, DifferentLengthsAndZeroSeries) {
    EXPECT_THROW(PeakCorrelation({1, 2, 3}, {1, 2}, 1), UserError);
    EXPECT_THROW(PeakCorrelation({0, 0, 0}, {1, 2, 3}, 1), UserError);
    EXPECT_THROW(PeakCorrelation({1, 2, 3}, {0, 0, 0}, 1), UserError);
}

// The band limit as its contract states it, written out: the least-squares
// line from the normal equations in k, zero padding to the power of two
// >= 2n, a direct DFT, the gain cos^2(pi d / (2 flank)) at d Hz outside the
// band, and the direct inverse DFT.
std::vector<double> ReferenceBandLimited(const std::vector<double>& x, double dt, double lo,
                                         double hi) {
    const auto n = static_cast<double>(x.size());
    double sk = 0.0;
    double skk = 0.0;
    double sx = 0.0;
    double skx = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const auto kk = static_cast<double>(k);
        sk += kk;
        skk += kk * kk;
        sx += x[k];
        skx += kk * x[k];
    }
    const double slope = (n * skx - sk * sx) / (n * skk - sk * sk);
    const double intercept = (sx - slope * sk) / n;
    std::size_t length = 1;
    while (length < 2 * x.size()) {
        length *= 2;
    }
    std::vector<std::complex<double>> padded(length);
    for (std::size_t k = 0; k < x.size(); ++k) {
        padded[k] = x[k] - (intercept + slope * static_cast<double>(k));
    }
    std::vector<std::complex<double>> bins = DirectDft(padded, -1);
    const double flank = 2.0;
    for (std::size_t m = 0; m < length; ++m) {
        const double f = static_cast<double>(m <= length / 2 ? m : length - m) /
                         (static_cast<double>(length) * dt);
        const double outside = f < lo ? lo - f : f > hi ? f - hi : 0.0;
        const double c = std::cos(std::numbers::pi * outside / (2.0 * flank));
        bins[m] *= outside >= flank ? 0.0 : c * c;
    }
    const std::vector<std::complex<double>> back = DirectDft(bins, +1);
    std::vector<double> limited(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        limited[k] = back[k].real();
    }
    return limited;
}

struct BandCase {
    const char* name;
    std::size_t n;
    double dt;
    double lo;
    double hi;
};

class BandLimitedCases : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandLimitedCases, EqualsTheFilterAppliedToADirectDft) {
    const BandCase& c = GetParam();
    // A trend, two tones (one inside the band, one not, for most cases) and
    // a fixed irregular part.
    std::vector<double> series;
    for (std::size_t k = 0; k < c.n; ++k) {
        const double t = static_cast<double>(k) * c.dt;
        series.push_back(500.0 + 900.0 * t + 3.0 * std::sin(2.0 * std::numbers::pi * 20.0 * t) +
                         2.0 * std::cos(2.0 * std::numbers::pi * 62.0 * t) +
                         std::sin(static_cast<double>(k * k % 17)));
    }
    const std::vector<double> expected = ReferenceBandLimited(series, c.dt, c.lo, c.hi);
    const std::vector<double> actual = BandLimited(series, c.dt, {c.lo, c.hi});
    // Rounding of a transform of 256 points of values near 1000.
    constexpr double kTolerance = 1e-9;
    ASSERT_EQ(actual.size(), expected.size());
    double largest = 0.0;
    for (std::size_t k = 0; k < c.n; ++k) {
        EXPECT_NEAR(actual[k], expected[k], kTolerance) << "sample " << k;
        largest = std::max(largest, std::abs(expected[k]));
    }
    // The filter leaves something of the series: the comparison is not of
    // two zero series.
    EXPECT_GT(largest, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, BandLimitedCases,
    ::testing::Values(BandCase{"InsideTheSpectrum", 50, 0.004, 10.0, 40.0},
                      BandCase{"FlankBelowZeroHertz", 64, 0.004, 0.5, 5.0},
                      BandCase{"OneFrequency", 37, 0.002, 62.0, 62.0},
                      BandCase{"UpToNyquist", 100, 0.004, 55.0, 125.0},
                      BandCase{"PaddedToExactlyTwiceN", 128, 0.004, 15.0, 25.0}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return info.param.name; });

TEST(BandLimitedRefusals, ShortSeriesBadIntervalAndBadBands) {
    const std::vector<double> series{1, 2, 4, 3};
    EXPECT_THROW(BandLimited({1.0}, 0.004, {10, 20}), UserError);
    EXPECT_THROW(BandLimited(series, 0.0, {10, 20}), UserError);
    EXPECT_THROW(BandLimited(series, 0.004, {20, 10}), UserError);
    EXPECT_THROW(BandLimited(series, 0.004, {-1, 10}), UserError);
    EXPECT_THROW(BandLimited({1, NAN, 2}, 0.004, {10, 20}), UserError);
}

// Writes a 4-byte or 2-byte big-endian field of one trace header in place.
void PatchTraceField(const std::string& path, const SegyVolumeContent& content, std::size_t trace,
                     int bytePosition, int width, std::int32_t value) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(testing::SegyFirstTraceOffset(content) +
               static_cast<std::int64_t>(trace) * testing::SegyTraceBytes(content) + bytePosition -
               1);
    const auto bits = static_cast<std::uint32_t>(value);
    for (int b = width - 1; b >= 0; --b) {
        file.put(static_cast<char>((bits >> (8 * b)) & 0xFF));
    }
    ASSERT_TRUE(file.good()) << path;
}

// Inlines 1..3, crosslines 101..104, inline-major. Trace (i, j) (0-based
// positions) stands at X = 1000 + 20 j, Y = 5000 + 20 i metres.
SegyVolumeContent LocationGrid() {
    return GridVolume(5, false, 4, {1, 2, 3}, {101, 102, 103, 104},
                      [](int t, int i) { return t + i; });
}

// Writes the grid with every CDP X/Y stored raw for `scalar` (none: all 0).
std::string WriteLocationGrid(const TempFolder& folder, std::optional<std::int16_t> scalar) {
    const SegyVolumeContent content = LocationGrid();
    const std::string path = (folder.Path() / "grid.sgy").string();
    WriteSegy(path, content);
    if (!scalar) {
        return path;
    }
    for (std::size_t t = 0; t < content.traces.size(); ++t) {
        const std::int32_t x = 1000 + 20 * static_cast<std::int32_t>(t % 4);
        const std::int32_t y = 5000 + 20 * static_cast<std::int32_t>(t / 4);
        // The raw value that the scalar turns back into metres.
        const auto raw = [&](std::int32_t metres) {
            return *scalar < 0 ? metres * -*scalar : *scalar > 0 ? metres / *scalar : metres;
        };
        PatchTraceField(path, content, t, kCdpXByte, 4, raw(x));
        PatchTraceField(path, content, t, kCdpYByte, 4, raw(y));
        PatchTraceField(path, content, t, kCoordinateScalarByte, 2, *scalar);
    }
    return path;
}

WellLogRecord PlacedWell(std::optional<std::pair<std::int32_t, std::int32_t>> lines,
                         std::optional<std::pair<double, double>> xy) {
    WellLogRecord well;
    well.input = {"/wells/A.las", "/wells/A_td.txt",
                  lines ? LinesPlacement(lines->first, lines->second) : WellTracePlacement{}};
    if (xy) {
        well.x = xy->first;
        well.y = xy->second;
    }
    return well;
}

struct LocationCase {
    const char* name;
    std::optional<std::int16_t> scalar; // none: no CDP coordinates in the headers
    WellLogRecord well;
    std::optional<WellTrace> trace;
};

// A well at (1043, 5016) m is nearest trace (1, 2): inline 2, crossline 103,
// the 7th trace. A scalar misread puts every trace far off, and the nearest
// would be a corner of the grid.
const std::pair<double, double> kNearTrace6{1043.0, 5016.0};

class WellTraceLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(WellTraceLocation, FindsTheTraceAtTheWell) {
    const LocationCase& c = GetParam();
    const TempFolder folder;
    const SegyReader volume(WriteLocationGrid(folder, c.scalar));
    const auto traces =
        LocateWellTraces(volume, VolumeSpectrumOptions{}, WellLogOptions{}, {c.well});
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].trace, c.trace);
    // A well without a trace says why; one with a trace has no problem.
    EXPECT_EQ(traces[0].problem.empty(), c.trace.has_value()) << traces[0].problem;
}

INSTANTIATE_TEST_SUITE_P(
    Wells, WellTraceLocation,
    ::testing::Values(LocationCase{"NearestWithScalarMinus100", -100,
                                   PlacedWell(std::nullopt, kNearTrace6), WellTrace{6, 2, 103}},
                      LocationCase{"NearestWithScalarZero", 0,
                                   PlacedWell(std::nullopt, kNearTrace6), WellTrace{6, 2, 103}},
                      LocationCase{"NearestWithScalar10", 10, PlacedWell(std::nullopt, kNearTrace6),
                                   WellTrace{6, 2, 103}},
                      LocationCase{"LinesBeforeCoordinates", -100,
                                   PlacedWell(std::pair{3, 101}, kNearTrace6),
                                   WellTrace{8, 3, 101}},
                      LocationCase{"LinesWithoutCoordinates", std::nullopt,
                                   PlacedWell(std::pair{1, 104}, std::nullopt),
                                   WellTrace{3, 1, 104}},
                      LocationCase{"NoCoordinatesInTheHeaders", std::nullopt,
                                   PlacedWell(std::nullopt, kNearTrace6), std::nullopt},
                      LocationCase{"WellWithoutLinesOrCoordinates", -100,
                                   PlacedWell(std::nullopt, std::nullopt), std::nullopt}),
    [](const ::testing::TestParamInfo<LocationCase>& info) { return info.param.name; });

TEST(WellTraceLocationRefusal, LinesWithoutATraceNameTheWellAndTheNumbers) {
    const TempFolder folder;
    const std::string path = WriteLocationGrid(folder, -100);
    const SegyReader volume(path);
    const auto placed = LocateWellTraces(
        volume, VolumeSpectrumOptions{}, WellLogOptions{},
        {PlacedWell(std::nullopt, kNearTrace6), PlacedWell(std::pair{4, 101}, std::nullopt)});
    ASSERT_EQ(placed.size(), 2u);
    // The other well keeps its trace.
    EXPECT_EQ(placed[0].trace, (WellTrace{6, 2, 103}));
    EXPECT_EQ(placed[0].problem, "");
    EXPECT_EQ(placed[1].trace, std::nullopt);
    EXPECT_EQ(placed[1].problem, "Well \"A.las\": no trace of SEG-Y volume \"" + path +
                                     "\" has inline 4 and crossline 101 (trace header bytes 189 "
                                     "and 193)");
}

// A volume made from known impedance series: 2 x 2 traces of 256 samples at
// 4 ms from a delay of 100 ms, each from its own blocky impedance, Z_j over
// the trace's sample j (from half a sample before it to half a sample after):
// the reflection coefficient r = (Z_{k+1} - Z_k) / (Z_{k+1} + Z_k) of the
// interface between samples k and k + 1, half a sample after sample k, times
// a zero-phase Ricker wavelet of 30 Hz centred there and sampled at the
// trace's times, its peak positive: the polarity of the USA convention.
constexpr int kWellTieSamples = 256;
constexpr double kWellTieDt = 0.004;
constexpr std::int16_t kWellTieDelayMs = 100;

// Layers of random impedance within 10 % of 6e6, a new layer at a sample
// with probability 0.3: small contrasts, so the reflectivity's running sum
// (half the logarithm of the impedance) follows the impedance itself closely.
std::vector<double> BlockyImpedance(std::uint64_t seed) {
    std::uint64_t state = seed;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0; // [0, 1)
    };
    std::vector<double> z;
    double level = 6e6;
    for (int j = 0; j < kWellTieSamples; ++j) {
        if (next() < 0.3) {
            level = 6e6 * (1.0 + 0.2 * (next() - 0.5));
        }
        z.push_back(level);
    }
    return z;
}

std::vector<double> SyntheticTrace(const std::vector<double>& z) {
    const double a = std::numbers::pi * 30.0;
    std::vector<double> trace(kWellTieSamples, 0.0);
    for (int k = 0; k + 1 < kWellTieSamples; ++k) {
        const double reflection = (z[k + 1] - z[k]) / (z[k + 1] + z[k]);
        for (int j = 0; j < kWellTieSamples; ++j) {
            const double tau = (j - (k + 0.5)) * kWellTieDt;
            const double x = a * a * tau * tau;
            trace[j] += reflection * (1.0 - 2.0 * x) * std::exp(-x);
        }
    }
    return trace;
}

class WellTieOnASyntheticVolume : public ::testing::Test {
protected:
    // Impedances of the four traces, in file order: inlines 10, 11 by
    // crosslines 20, 21; trace t stands at X = 1000 + 20 (t % 2), Y = 5000 +
    // 20 (t / 2), scalar -100.
    std::vector<std::vector<double>> impedances;
    TempFolder folder;
    std::string path;
    OperatorDesign design;

    void SetUp() override {
        SegyVolumeContent content;
        content.samplesPerTrace = kWellTieSamples;
        for (std::uint64_t t = 0; t < 4; ++t) {
            impedances.push_back(BlockyImpedance(17 + 31 * t));
            testing::SegyTraceContent trace;
            trace.inlineNumber = 10 + static_cast<std::int32_t>(t / 2);
            trace.crosslineNumber = 20 + static_cast<std::int32_t>(t % 2);
            trace.delayMs = kWellTieDelayMs;
            trace.samples = SyntheticTrace(impedances.back());
            content.traces.push_back(trace);
        }
        path = (folder.Path() / "synthetic.sgy").string();
        WriteSegy(path, content);
        for (std::size_t t = 0; t < 4; ++t) {
            PatchTraceField(path, content, t, kCdpXByte, 4,
                            100 * (1000 + 20 * static_cast<std::int32_t>(t % 2)));
            PatchTraceField(path, content, t, kCdpYByte, 4,
                            100 * (5000 + 20 * static_cast<std::int32_t>(t / 2)));
            PatchTraceField(path, content, t, kCoordinateScalarByte, 2, -100);
        }

        VolumeSpectrumOptions options;
        options.threads = 1;
        LoadVolumeSpectrum(design, ComputeVolumeSpectrum(path, options), path, options,
                           NumberLocale::Point());
        // Well A by its lines at trace 1, well B by its position at trace 2.
        WellLog a = LogOfTrace("/wells/A.las", 1);
        a.input.placement = LinesPlacement(10, 21);
        WellLog b = LogOfTrace("/wells/B.las", 2);
        b.position = WellPosition{1004.0, 5019.0};
        DesignRunProgress run;
        LoadWellLogsSpectrum(design, ComputeWellLogsSpectrum({a, b}, WellWindow()),
                             NumberLocale::Point(), RegressionLimitsOnLoad::Reset, &run);
        // Whoever runs the design judges it, the tie included.
        ScoreDesign(design, &run);
        ASSERT_TRUE(run.completed) << design.result.DesignStopReason;
    }

    // The well window: samples 50 .. 149 of the traces.
    static WellLogOptions WellWindow() {
        return WellOptions(0.3, 0.3 + 99 * kWellTieDt, kWellTieDt);
    }

    // The volume's spectrum loaded again (a user's reload of the same file),
    // the design run and judged.
    void ReloadVolume() {
        VolumeSpectrumOptions options;
        options.threads = 1;
        DesignRunProgress run;
        LoadVolumeSpectrum(design, ComputeVolumeSpectrum(path, options), path, options,
                           NumberLocale::Point(), &run);
        ScoreDesign(design, &run);
        ASSERT_TRUE(run.completed) << design.result.DesignStopReason;
    }

    // The wells' spectrum loaded again from these wells, the design run and
    // judged.
    void ReloadWells(const std::vector<WellLog>& wells) {
        DesignRunProgress run;
        LoadWellLogsSpectrum(design, ComputeWellLogsSpectrum(wells, WellWindow()),
                             NumberLocale::Point(), RegressionLimitsOnLoad::Keep, &run);
        ScoreDesign(design, &run);
        ASSERT_TRUE(run.completed) << design.result.DesignStopReason;
    }

    // Well A by its lines at trace 1, well B by its position at trace 2: the
    // wells of SetUp.
    std::vector<WellLog> WellsOfSetUp() const {
        WellLog a = LogOfTrace("/wells/A.las", 1);
        a.input.placement = LinesPlacement(10, 21);
        WellLog b = LogOfTrace("/wells/B.las", 2);
        b.position = WellPosition{1004.0, 5019.0};
        return {a, b};
    }

    // A log with one sample at each sample time of trace t, its impedance.
    WellLog LogOfTrace(const std::string& las, std::size_t t) const {
        std::vector<std::pair<double, double>> samples;
        for (int j = 0; j < kWellTieSamples; ++j) {
            samples.emplace_back(kWellTieDelayMs * 1e-3 + j * kWellTieDt, impedances[t][j]);
        }
        return HandLog(las, samples);
    }
};

TEST_F(WellTieOnASyntheticVolume, TheWellsKeepTheirImpedanceOnTheWindow) {
    // One log sample at each trace time: the box average over the window's
    // samples 50 .. 149 is the trace's impedance there.
    ASSERT_EQ(design.inputs.WellLogs->wells.size(), 2u);
    const std::vector<std::size_t> traceOf{1, 2};
    for (std::size_t w = 0; w < 2; ++w) {
        const std::vector<double> expected(impedances[traceOf[w]].begin() + 50,
                                           impedances[traceOf[w]].begin() + 150);
        EXPECT_EQ(design.inputs.WellLogs->wells[w].windowImpedance, expected) << w;
    }
}

// A band about the wavelet's peak, where its spectrum is nearly flat.
const std::pair<double, double> kBand{20.0, 40.0};
// The operator's result against the impedance it came from, both
// band-limited alike, with small contrasts and a wavelet nearly flat over the
// band: a close tie.
constexpr double kCloseTie = 0.8;
// Europe's operator is USA's negated: the same sums of the opposite sign.
constexpr double kSignFlipTolerance = 1e-12;

TEST_F(WellTieOnASyntheticVolume, PolarityDecidesTheSignAndTheOtherOneIsWarned) {
    const std::vector<WellTie> usa = ComputeWellTies(design, kBand);
    ASSERT_EQ(usa.size(), 2u);
    EXPECT_EQ(usa[0].well, "/wells/A.las");
    EXPECT_EQ(std::pair(usa[0].inlineNumber, usa[0].crosslineNumber), std::pair(10, 21));
    EXPECT_EQ(usa[1].well, "/wells/B.las");
    EXPECT_EQ(std::pair(usa[1].inlineNumber, usa[1].crosslineNumber), std::pair(11, 20));
    for (const WellTie& tie : usa) {
        EXPECT_GT(tie.r, kCloseTie) << tie.well;
        EXPECT_EQ(tie.lagSamples, 0) << tie.well;
    }
    EXPECT_FALSE(PolarityLooksReversed(QcScorecard{.wellTies = usa}));

    design.settings.Polarity = Polarity::Europe;
    RecomputeAndScoreDesign(design, NumberLocale::Point());
    const std::vector<WellTie> europe = ComputeWellTies(design, kBand);
    ASSERT_EQ(europe.size(), 2u);
    for (std::size_t w = 0; w < 2; ++w) {
        EXPECT_NEAR(europe[w].r, -usa[w].r, kSignFlipTolerance) << europe[w].well;
        EXPECT_EQ(europe[w].lagSamples, usa[w].lagSamples) << europe[w].well;
    }
    EXPECT_TRUE(PolarityLooksReversed(QcScorecard{.wellTies = europe}));
}

// The trapezoid rule's running sum over kSumSamples samples (its first
// sample, the newest, halved), starting `shift` samples after time zero. It
// integrates the reflectivity back into (the logarithm of) impedance times
// the zero-phase wavelet; with the newest sample halved, each interface's
// step stays half a sample after its sample, where the impedance changes,
// and the result is `shift` samples late.
constexpr int kSumSamples = 200;

void SetRunningSumOperator(OperatorDesign& design, int shift) {
    design.result.Operator.Clear();
    const int reach = kSumSamples + 10;
    for (int i = -reach; i <= reach; ++i) {
        const double weight = i == shift ? 0.5 : i > shift && i < shift + kSumSamples ? 1.0 : 0.0;
        design.result.Operator.Add(i * kWellTieDt, weight);
    }
    design.settings.LengthStart = -reach * kWellTieDt;
    design.settings.LengthEnd = (reach + 1) * kWellTieDt;
}

// Trace 2 moved far off, in place: well B's nearest trace becomes trace 3
// (inline 11, crossline 21). The file keeps its size; its time moves on (a
// clock tick can be coarser than the time between two writes).
void MoveTrace2FarOff(const std::string& path) {
    const auto written = std::filesystem::last_write_time(path);
    SegyVolumeContent content;
    content.samplesPerTrace = kWellTieSamples;
    PatchTraceField(path, content, 2, kCdpXByte, 4, 100 * 9000);
    std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
}

// What happens to the volume file after both loads.
struct FileChangeCase {
    const char* name;
    std::function<void(const std::string&)> change;
};

class AVolumeChangedSinceTheLoads : public WellTieOnASyntheticVolume,
                                    public ::testing::WithParamInterface<FileChangeCase> {};

TEST_P(AVolumeChangedSinceTheLoads, LeavesTheTiesAsTheLoadsReadThem) {
    ASSERT_TRUE(design.result.Qc.has_value());
    const std::vector<WellTie> before = design.result.Qc->wellTies;
    ASSERT_EQ(before.size(), 2u);
    GetParam().change(path);
    DesignRunProgress run;
    RecomputeAndScoreDesign(design, NumberLocale::Point(), &run);
    ASSERT_TRUE(run.completed) << design.result.DesignStopReason;
    ASSERT_TRUE(design.result.Qc.has_value());
    EXPECT_EQ(design.result.Qc->wellTieProblem, "");
    EXPECT_EQ(design.result.Qc->wellTies, before);
    // A threshold dragged runs the design again: still the loads' traces.
    design.settings.AmplitudeThreshold *= 0.9;
    RecomputeAndScoreDesign(design, NumberLocale::Point(), &run);
    ASSERT_TRUE(run.completed) << design.result.DesignStopReason;
    ASSERT_EQ(design.result.Qc->wellTies.size(), 2u);
    EXPECT_EQ(std::pair(design.result.Qc->wellTies[1].inlineNumber,
                        design.result.Qc->wellTies[1].crosslineNumber),
              std::pair(11, 20));
    EXPECT_GT(design.result.Qc->wellTies[1].r, kCloseTie);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AVolumeChangedSinceTheLoads,
    ::testing::Values(
        FileChangeCase{"Deleted", [](const std::string& path) { std::filesystem::remove(path); }},
        FileChangeCase{"TraceMovedInPlace", MoveTrace2FarOff},
        // Another volume under the same name, of another size: the location
        // grid, whose lines the wells' lines are not.
        FileChangeCase{"OverwrittenByAnotherVolume",
                       [](const std::string& path) { WriteSegy(path, LocationGrid()); }}),
    [](const ::testing::TestParamInfo<FileChangeCase>& info) { return info.param.name; });

// A load of either side reads the traces again, from the volume as it now is.
struct ReloadCase {
    const char* name;
    bool volume; // else the wells
};

class AReloadAfterTheVolumeChanged : public WellTieOnASyntheticVolume,
                                     public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(AReloadAfterTheVolumeChanged, TiesAtTheTraceTheVolumeNowHolds) {
    MoveTrace2FarOff(path);
    if (GetParam().volume) {
        ReloadVolume();
    } else {
        ReloadWells(WellsOfSetUp());
    }
    const std::vector<WellTie>& ties = design.result.Qc->wellTies;
    ASSERT_EQ(ties.size(), 2u) << design.result.Qc->wellTieProblem;
    EXPECT_EQ(std::pair(ties[0].inlineNumber, ties[0].crosslineNumber), std::pair(10, 21));
    EXPECT_EQ(std::pair(ties[1].inlineNumber, ties[1].crosslineNumber), std::pair(11, 21));
    EXPECT_EQ(ties, ComputeWellTies(design, *design.result.Qc->matchedBandHz));
}

INSTANTIATE_TEST_SUITE_P(Loads, AReloadAfterTheVolumeChanged,
                         ::testing::Values(ReloadCase{"OfTheVolume", true},
                                           ReloadCase{"OfTheWells", false}),
                         [](const ::testing::TestParamInfo<ReloadCase>& info) {
                             return info.param.name;
                         });

TEST_F(WellTieOnASyntheticVolume, AReloadOfWellsPlacedElsewhereTiesAtTheirNewTraces) {
    // A by its lines at trace 3, B by its position at trace 1 (X 1020, Y
    // 5000), each with the impedance of its new trace: a close tie only when
    // the tie convolves the new trace's samples.
    WellLog a = LogOfTrace("/wells/A.las", 3);
    a.input.placement = LinesPlacement(11, 21);
    WellLog b = LogOfTrace("/wells/B.las", 1);
    b.position = WellPosition{1018.0, 5001.0};
    ReloadWells({a, b});
    const std::vector<WellTie>& ties = design.result.Qc->wellTies;
    ASSERT_EQ(ties.size(), 2u) << design.result.Qc->wellTieProblem;
    EXPECT_EQ(std::pair(ties[0].inlineNumber, ties[0].crosslineNumber), std::pair(11, 21));
    EXPECT_EQ(std::pair(ties[1].inlineNumber, ties[1].crosslineNumber), std::pair(10, 21));
    for (const WellTie& tie : ties) {
        EXPECT_GT(tie.r, kCloseTie) << tie.well;
        EXPECT_EQ(tie.lagSamples, 0) << tie.well;
    }
}

TEST_F(WellTieOnASyntheticVolume, ATextLoadOfEitherSpectrumLetsGoOfTheTraces) {
    ASSERT_TRUE(design.inputs.WellTraces.has_value());
    const TracesAtWells held = *design.inputs.WellTraces;
    ASSERT_EQ(held.wells.size(), 2u);
    EXPECT_EQ(held.wells[1].samples.size(), static_cast<std::size_t>(kWellTieSamples));

    VolumeSpectrumOptions options;
    options.threads = 1;
    const VolumeSpectrum spectrum = ComputeVolumeSpectrum(path, options);
    LoadSeismicSpectrumText(design, nivra::VolumeSpectrumText(spectrum, '.'), "seismic.txt",
                            NumberLocale::Point());
    EXPECT_FALSE(design.inputs.WellTraces.has_value());
    LoadVolumeSpectrum(design, spectrum, path, options, NumberLocale::Point());
    ASSERT_TRUE(design.inputs.WellTraces.has_value());
    EXPECT_TRUE(*design.inputs.WellTraces == held);

    const WellLogsSpectrum wells = ComputeWellLogsSpectrum(WellsOfSetUp(), WellWindow());
    LoadWellSpectrumText(design, WellSpectrumText(wells, '.'), "well.txt", NumberLocale::Point());
    EXPECT_FALSE(design.inputs.WellTraces.has_value());
    LoadWellLogsSpectrum(design, wells, NumberLocale::Point());
    ASSERT_TRUE(design.inputs.WellTraces.has_value());
    EXPECT_TRUE(*design.inputs.WellTraces == held);
}

class ShiftedOperator : public WellTieOnASyntheticVolume,
                        public ::testing::WithParamInterface<int> {};

TEST_P(ShiftedOperator, GivesItsShiftAsTheLag) {
    const int shift = GetParam();
    SetRunningSumOperator(design, shift);
    const std::vector<WellTie> ties = ComputeWellTies(design, kBand);
    ASSERT_EQ(ties.size(), 2u);
    for (const WellTie& tie : ties) {
        EXPECT_EQ(tie.lagSamples, shift) << tie.well;
        EXPECT_GT(tie.r, kCloseTie) << tie.well;
    }
}

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftedOperator, ::testing::Values(0, -4, -1, 3, 7));

struct NoTieCase {
    const char* name;
    std::function<void(OperatorDesign&)> change;
};

class NoTie : public WellTieOnASyntheticVolume, public ::testing::WithParamInterface<NoTieCase> {};

TEST_P(NoTie, WhenTheConditionsDoNotHold) {
    GetParam().change(design);
    EXPECT_TRUE(ComputeWellTies(design, kBand).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, NoTie,
    ::testing::Values(
        NoTieCase{"Blueing",
                  [](OperatorDesign& d) { d.settings.DesignMode = DesignMode::SpectralBlueing; }},
        NoTieCase{"Whitening",
                  [](OperatorDesign& d) { d.settings.DesignMode = DesignMode::SpectralWhitening; }},
        NoTieCase{"SeismicFromText", [](OperatorDesign& d) { d.inputs.SeismicVolume.reset(); }},
        NoTieCase{"WellFromText", [](OperatorDesign& d) { d.inputs.WellLogs.reset(); }},
        NoTieCase{"WellIntervalNotTheVolumes",
                  [](OperatorDesign& d) { d.inputs.WellLogs->options.sampleInterval = 0.002; }}),
    [](const ::testing::TestParamInfo<NoTieCase>& info) { return info.param.name; });

TEST_F(WellTieOnASyntheticVolume, AWindowOutsideTheTraceIsRefusedNamingTheVolume) {
    // 100 samples from 0.05 s start before the trace's first sample at 0.1 s.
    design.inputs.WellLogs->options.windowS = {0.05, 0.05 + 99 * kWellTieDt};
    ExpectUserError([&] { ComputeWellTies(design, kBand); },
                    "SEG-Y volume \"" + path +
                        "\": the well window 0.05:0.446 s lies outside trace 2 (inline 10, "
                        "crossline 21) at well \"A.las\", which covers 0.1:1.12 s");
}

TEST_F(WellTieOnASyntheticVolume, TheLoadsOwnRunAlreadyTiesTheWells) {
    // The wells' load ended with a design run, judged right after it: its
    // scorecard holds the ties, since the loads record their volume and wells
    // before they run.
    ASSERT_TRUE(design.result.Qc.has_value());
    ASSERT_TRUE(design.result.Qc->matchedBandHz.has_value());
    EXPECT_EQ(design.result.Qc->wellTies,
              ComputeWellTies(design, *design.result.Qc->matchedBandHz));
    EXPECT_EQ(design.result.Qc->wellTies.size(), 2u);
    EXPECT_TRUE(design.result.Qc->wellTieProblem.empty());
}

// A trace that cannot be found or read when the wells are loaded: the load
// stands, and the scorecard says why there is no tie, in the words a read of
// the volume gives.
struct HeldRefusalCase {
    const char* name;
    std::function<void(const std::string& path, std::vector<WellLog>& wells)> change;
    std::function<std::string(const std::string& path)> problem;
};

class ARefusalAtTheWellsLoad : public WellTieOnASyntheticVolume,
                               public ::testing::WithParamInterface<HeldRefusalCase> {};

TEST_P(ARefusalAtTheWellsLoad, LeavesTheDesignStandingAndSaysWhy) {
    std::vector<WellLog> wells = WellsOfSetUp();
    GetParam().change(path, wells);
    ReloadWells(wells);
    EXPECT_TRUE(design.result.OperatorDesigned);
    ASSERT_TRUE(design.result.Qc.has_value());
    EXPECT_TRUE(design.result.Qc->wellTies.empty());
    EXPECT_EQ(design.result.Qc->wellTieProblem, GetParam().problem(path));
    EXPECT_TRUE(design.result.Qc->shapeMisfitDb.has_value());
    ExpectUserError([&] { ComputeWellTies(design, kBand); }, GetParam().problem(path));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ARefusalAtTheWellsLoad,
    ::testing::Values(
        HeldRefusalCase{
            "VolumeGone",
            [](const std::string& path, std::vector<WellLog>&) { std::filesystem::remove(path); },
            [](const std::string& path) { return "Unable to open file \"" + path + "\""; }},
        // No well can be placed: the one well says why...
        HeldRefusalCase{"TheOnlyWellByLinesOfNoTrace",
                        [](const std::string&, std::vector<WellLog>& wells) {
                            wells.resize(1);
                            wells[0].input.placement = LinesPlacement(12, 20);
                        },
                        [](const std::string& path) {
                            return "Well \"A.las\": no trace of SEG-Y volume \"" + path +
                                   "\" has inline 12 and crossline 20 (trace header bytes 189 "
                                   "and 193)";
                        }},
        // ... and more wells each say theirs.
        HeldRefusalCase{"NoWellHasLinesOrPosition",
                        [](const std::string&, std::vector<WellLog>& wells) {
                            wells[0].input.placement = {};
                            wells[1].position.reset();
                        },
                        [](const std::string&) {
                            const std::string why =
                                ": its LAS file gives no X and Y and no inline and crossline "
                                "are given for it, so no trace lies at it";
                            return "No well could be placed: Well \"A.las\"" + why +
                                   "; Well \"B.las\"" + why;
                        }}),
    [](const ::testing::TestParamInfo<HeldRefusalCase>& info) { return info.param.name; });

// A well that cannot be placed has its own problem; the other well keeps its
// tie, as it was with both wells placed (the wells' spectrum does not depend
// on where they stand).
struct UnplaceableWellCase {
    const char* name;
    std::function<void(WellLog& a)> change;
    std::function<std::string(const std::string& path)> problem;
};

class OneUnplaceableWell : public WellTieOnASyntheticVolume,
                           public ::testing::WithParamInterface<UnplaceableWellCase> {};

TEST_P(OneUnplaceableWell, KeepsTheOtherWellsTie) {
    ASSERT_TRUE(design.result.Qc.has_value());
    ASSERT_EQ(design.result.Qc->wellTies.size(), 2u) << design.result.Qc->wellTieProblem;
    const WellTie placedB = design.result.Qc->wellTies[1];

    std::vector<WellLog> wells = WellsOfSetUp();
    GetParam().change(wells[0]);
    ReloadWells(wells);
    ASSERT_TRUE(design.result.Qc.has_value());
    EXPECT_EQ(design.result.Qc->wellTieProblem, "");
    const std::vector<WellTie>& ties = design.result.Qc->wellTies;
    ASSERT_EQ(ties.size(), 2u);
    EXPECT_EQ(ties[0].well, "/wells/A.las");
    EXPECT_EQ(ties[0].problem, GetParam().problem(path));
    EXPECT_EQ(ties[1], placedB);
    EXPECT_EQ(ties, ComputeWellTies(design, *design.result.Qc->matchedBandHz));
}

INSTANTIATE_TEST_SUITE_P(
    Wells, OneUnplaceableWell,
    ::testing::Values(
        UnplaceableWellCase{"LinesOfNoTrace",
                            [](WellLog& a) { a.input.placement = LinesPlacement(12, 20); },
                            [](const std::string& path) {
                                return "Well \"A.las\": no trace of SEG-Y volume \"" + path +
                                       "\" has inline 12 and crossline 20 (trace header bytes "
                                       "189 and 193)";
                            }},
        UnplaceableWellCase{"NeitherLinesNorPosition", [](WellLog& a) { a.input.placement = {}; },
                            [](const std::string&) {
                                return std::string("Well \"A.las\": its LAS file gives no X and "
                                                   "Y and no inline and crossline are given for "
                                                   "it, so no trace lies at it");
                            }}),
    [](const ::testing::TestParamInfo<UnplaceableWellCase>& info) { return info.param.name; });

} // namespace
} // namespace nivra

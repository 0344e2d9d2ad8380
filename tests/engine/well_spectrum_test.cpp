// The wells' impedance spectrum: the window's checks, the box average onto the
// window, the detrended spectrum against a direct DFT, and the average and
// spread of several wells against hand-worked numbers.

#include "engine/wells/well_spectrum.h"
#include "tests/engine/design_fixture.h"
#include "tests/engine/well_spectrum_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra {
namespace {

using testing::DenseLog;
using testing::ExpectUserError;
using testing::HandLog;
using testing::LogImpedance;
using testing::Tones;
using testing::WellOptions;

// Amplitudes relative to the largest agree to this much: the rounding of a
// 64-point transform of samples whose trend is a million times larger than
// their rounding step, with a wide margin.
constexpr double kRatioTolerance = 1e-9;
// Levels worked out by hand from short decimal numbers.
constexpr double kWellSpectrumDbTolerance = 1e-12;
// A NaN makes every ordered comparison false, so a check written as "first time not before last"
// could let it through; it needs its own test for finite numbers.
constexpr double kWellSpectrumNaN = std::numeric_limits<double>::quiet_NaN();

// Turns levels back into amplitudes relative to the peak: 0 dB gives 1 and -20 dB gives 0.1.
std::vector<double> Ratios(const std::vector<double>& levelDb) {
    std::vector<double> ratios;
    for (const double level : levelDb) {
        ratios.push_back(std::pow(10.0, level / 20.0));
    }
    return ratios;
}

// Compares amplitudes instead of decibels because a bin close to zero has a level dominated by
// rounding. Levels of -180 and -200 dB are 20 dB apart, yet their ratios 1e-9 and 1e-10 differ by
// less than the tolerance.
void ExpectRatiosNear(const std::vector<double>& actualDb, const std::vector<double>& expected) {
    const std::vector<double> actual = Ratios(actualDb);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k], expected[k], kRatioTolerance) << "bin " << k;
    }
}

// An absolute bound in decibels, suited to short hand-worked levels where no bin is close to zero
// amplitude. Two empty lists pass, which is how absent percentiles are checked.
void ExpectDbNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k], expected[k], kWellSpectrumDbTolerance) << "bin " << k;
    }
}

// ---- The window's checks -------------------------------------------------

struct WindowCase {
    // A null message marks a case that must be accepted. The refused cases carry 0 as their sample
    // count, which is not looked at.
    const char* name;
    WellLogOptions options;
    int samples;         // when accepted
    const char* message; // when refused
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class WellWindow : public ::testing::TestWithParam<WindowCase> {};

// The count is the rounded number of intervals plus one, as both ends of the window are samples:
// 0.028 / 0.004 = 7 intervals give 8 samples, the fewest accepted, and 0.024 / 0.004 = 6 give 7,
// which is refused.
TEST_P(WellWindow, GivesItsSampleCountOrItsMessage) {
    const WindowCase& c = GetParam();
    if (c.message == nullptr) {
        EXPECT_EQ(WellWindowSamples(c.options), c.samples);
    } else {
        ExpectUserError([&] { WellWindowSamples(c.options); }, c.message);
    }
}

// Each refused case is meant to break one rule so that its message is unambiguous. NFFT 513 is
// long enough for 301 samples and fails for being odd; 300 is even and fails for being one short.
// The 1000 s window asks for about 1e9 samples, far above 33554432, which is half the largest
// NFFT.
INSTANTIATE_TEST_SUITE_P(
    Cases, WellWindow,
    ::testing::Values(
        // 1.2 / 0.004 = 300 intervals.
        WindowCase{"usual", WellOptions(0.4, 1.6, 0.004), 301, nullptr},
        WindowCase{"eight_samples_is_the_shortest", WellOptions(0.0, 0.028, 0.004), 8, nullptr},
        // 0.0295 / 0.004 = 7.375 rounds to 7 intervals.
        WindowCase{"end_between_samples_rounds", WellOptions(0.0, 0.0295, 0.004), 8, nullptr},
        WindowCase{"nfft_equal_to_the_window", WellOptions(0.0, 0.028, 0.004, 8), 8, nullptr},
        WindowCase{"seven_samples", WellOptions(0.0, 0.024, 0.004), 0,
                   "The well window 0:0.024 s holds fewer than 8 samples of 0.004 s"},
        WindowCase{"reversed", WellOptions(1.6, 0.4, 0.004), 0,
                   "The well window 1.6:0.4 s is empty: its first time is not before its last"},
        WindowCase{"one_time", WellOptions(0.4, 0.4, 0.004), 0,
                   "The well window 0.4:0.4 s is empty: its first time is not before its last"},
        WindowCase{"not_a_number", WellOptions(kWellSpectrumNaN, 0.4, 0.004), 0,
                   "The well window's times must be finite numbers of seconds"},
        WindowCase{"zero_dt", WellOptions(0.4, 1.6, 0.0), 0,
                   "The well sample interval dt is 0 s; it must be a positive number of seconds"},
        WindowCase{"negative_dt", WellOptions(0.4, 1.6, -0.004), 0,
                   "The well sample interval dt is -0.004 s; it must be a positive number of "
                   "seconds"},
        WindowCase{"too_many_samples", WellOptions(0.0, 1000.0, 1e-6), 0,
                   "The well window 0:1000 s holds more than 33554432 samples of 1E-6 s, the most "
                   "a transform takes"},
        WindowCase{"odd_nfft", WellOptions(0.4, 1.6, 0.004, 513), 0,
                   "NFFT 513 must be even, at least the window's length and at most 67108864"},
        WindowCase{"nfft_shorter_than_the_window", WellOptions(0.4, 1.6, 0.004, 300), 0,
                   "NFFT 300 is shorter than the well window's 301 samples"}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// ---- The box average -----------------------------------------------------

// Window 0 to 1.75 s at 0.25 s: eight bins whose edges, 0.25 k - 0.125, are
// exact in binary, so samples can sit on them.
WellLogOptions QuarterSecondWindow() {
    // 1.75 / 0.25 = 7 intervals make 8 samples, so this is also the shortest window the checks
    // accept. A coarser interval over the same span would be refused before any averaging.
    return WellOptions(0.0, 1.75, 0.25);
}

// The expected list holds one value per bin, eight in all, whatever the number of log samples.
struct BoxCase {
    const char* name;
    std::vector<std::pair<double, double>> samples; // (TWT s, impedance)
    std::vector<double> expected;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxAverage : public ::testing::TestWithParam<BoxCase> {};

// The means are compared exactly: the values are small whole numbers whose sums and quotients here
// have no rounding, and the bin edges are exact too. Bin 0, from -0.125 up to 0.125 s, takes 10
// and 20 and gives 15.
TEST_P(BoxAverage, GivesTheMeanOfEachBin) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(ImpedanceOnWindow(HandLog("A.las", c.samples), QuarterSecondWindow()), c.expected);
}

// The samples outside the window have the value 1000, so one that slipped into a bin would shift
// its mean far off. In the second case the gaps are filled in proportion to the bin index: bin 2
// is one step of four from bin 1 to bin 5, 10 + (2 - 10) / 4 = 8.
INSTANTIATE_TEST_SUITE_P(Cases, BoxAverage,
                         ::testing::Values(
                             // A sample on a bin's lower edge belongs to that bin (0.125 to bin 1),
                             // one on the window's upper edge (1.875) or before it (-0.2) to none.
                             BoxCase{"means_and_edges",
                                     {{-0.2, 1000.0},
                                      {-0.125, 10.0},
                                      {0.1, 20.0},
                                      {0.125, 40.0},
                                      {0.3, 50.0},
                                      {0.5, 7.0},
                                      {0.7, 1.0},
                                      {0.8, 2.0},
                                      {0.85, 3.0},
                                      {1.0, 8.0},
                                      {1.2, 9.0},
                                      {1.5, 4.0},
                                      {1.7, 6.0},
                                      {1.875, 1000.0}},
                                     {15.0, 45.0, 7.0, 2.0, 8.0, 9.0, 4.0, 6.0}},
                             // Bins 2 to 4 lie between 10 (bin 1) and 2 (bin 5): 8, 6, 4; bin 6
                             // between 2 and 20: 11.
                             BoxCase{"empty_inner_bins_are_interpolated",
                                     {{0.0, 1.0}, {0.25, 10.0}, {1.25, 2.0}, {1.75, 20.0}},
                                     {1.0, 10.0, 8.0, 6.0, 4.0, 2.0, 11.0, 20.0}}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // generated test name, and the names must be unique within the suite,
                             // so the case names have to keep to that.
                             return std::string(info.param.name);
                         });

// An empty bin inside the window can be interpolated, but one at an end has a neighbour on one
// side only and is refused. The sample at 0.2 s falls into bin 1, which starts at 0.125 s, and so
// leaves bin 0 empty.
TEST(BoxAverage, ALogThatMissesAnEndOfTheWindowIsRefusedWithItsCoverage) {
    const WellLogOptions options = QuarterSecondWindow();
    ExpectUserError(
        [&] {
            ImpedanceOnWindow(HandLog("/data/wells/A.las", {{0.2, 1.0}, {1.8, 2.0}}), options);
        },
        "Well \"A.las\" covers 0.2 to 1.8 s of two-way time; the well window 0:1.75 s needs log "
        "samples at its start (none lies in -0.125 to 0.125 s)");
    // The mirror case: -0.1 s fills bin 0, while 1.6 s lies in bin 6, which ends at 1.625 s, so
    // the last bin has no sample.
    ExpectUserError(
        [&] {
            ImpedanceOnWindow(HandLog("/data/wells/B.las", {{-0.1, 1.0}, {1.6, 2.0}}), options);
        },
        "Well \"B.las\" covers -0.1 to 1.6 s of two-way time; the well window 0:1.75 s needs log "
        "samples at its end (none lies in 1.625 to 1.875 s)");
}

// ---- One well's spectrum -------------------------------------------------

// The samples less their least-squares line, fitted here by the normal
// equations on k itself in long double; then the raised-cosine flanks of
// round(n / 10) samples, zero padding to nfft and a direct DFT: |X_k| / max.
std::vector<double> ReferenceRatios(const std::vector<double>& samples, int nfft) {
    // Fitting on the index k rather than on time gives the same line at the samples, because time
    // is a linear function of k. The sums use long double to keep the rounding of the reference
    // below that of the code it is compared with, where that type is wider than double.
    const auto n = static_cast<long double>(samples.size());
    long double sk = 0.0L, skk = 0.0L, sy = 0.0L, sky = 0.0L;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const auto x = static_cast<long double>(k);
        sk += x;
        skk += x * x;
        sy += samples[k];
        sky += x * samples[k];
    }
    // The denominator is positive as soon as there are two samples. For eight samples sk = 28 and
    // skk = 140, so it is 8 x 140 - 28 x 28 = 336.
    const long double slope = (n * sky - sk * sy) / (n * skk - sk * sk);
    const long double intercept = (sy - slope * sk) / n;
    const int length = static_cast<int>(samples.size());
    // 64 samples give 6.4, rounded to a flank of 6. The lower bound of 1 matters below five
    // samples, where the rounding gives 0 and the weight would divide by zero.
    const int flank = std::max(1, static_cast<int>(std::lround(length / 10.0)));
    // The vector starts as zeros, so whatever the loop does not write is the zero padding. nfft
    // must therefore be at least the number of samples, or the loop would write past the end.
    std::vector<std::complex<double>> padded(static_cast<std::size_t>(nfft));
    for (int k = 0; k < length; ++k) {
        // The distance to the nearer end makes the taper symmetric: with 64 samples, k = 0 and k =
        // 63 both give 0. The half-sample offset in the weight keeps the end samples above zero:
        // with a flank of 6 they get 0.5 x (1 - cos 15 degrees), about 0.017.
        const int fromEnd = std::min(k, length - 1 - k);
        const double w = fromEnd < flank
                             ? 0.5 * (1.0 - std::cos(std::numbers::pi * (fromEnd + 0.5) / flank))
                             : 1.0;
        // The line is taken off before the weight is applied. Tapering first would bend the trend
        // into a curve that no straight line removes, and its energy would spread over the low
        // frequencies.
        const long double residue = samples[static_cast<std::size_t>(k)] - intercept - slope * k;
        padded[static_cast<std::size_t>(k)] = static_cast<double>(residue) * w;
    }
    // The input is real, so the sign of the exponent changes the phases but not the magnitudes
    // used below.
    const std::vector<std::complex<double>> spectrum = testing::DirectDft(padded, -1);
    std::vector<double> amplitude;
    double largest = 0.0;
    // Runs up to and including the Nyquist bin, which gives 65 values for an NFFT of 128. The
    // remaining bins mirror these for real input.
    for (int k = 0; k <= nfft / 2; ++k) {
        amplitude.push_back(std::abs(spectrum[static_cast<std::size_t>(k)]));
        largest = std::max(largest, amplitude.back());
    }
    // A second pass, because the peak is not known until every bin has been seen. Dividing by it
    // cancels any constant scale of the transform, so the reference need not share the scaling of
    // the code under test. The samples must not all lie on one line, or the peak would be nothing
    // but rounding.
    for (double& a : amplitude) {
        a /= largest;
    }
    return amplitude;
}

// The spectrum of one well whose log holds `samples` at the window's times t_k,
// one log sample to a bin, so that the window's impedance is those values
// exactly.
WellSpectrum ImpedanceSpectrum(const std::vector<double>& samples, const WellLogOptions& options) {
    // Works through the public entry point with a single well. The list needs one value for every
    // window sample: with fewer, the last bin would stay empty and the well would be refused for
    // not reaching the window's end.
    std::vector<std::pair<double, double>> log;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        // Places each sample at the centre of its bin, half an interval from either edge, so
        // rounding of the time cannot move it into a neighbouring bin.
        log.emplace_back(options.windowS.first + static_cast<double>(k) * options.sampleInterval,
                         samples[k]);
    }
    return ComputeWellLogsSpectrum({HandLog("/data/W.las", log)}, options).average;
}

// Removing a least-squares line is a linear operation, so the line fitted to trend plus tones is
// the trend plus the line fitted to the tones. The reference can therefore be given the tones
// alone and must still agree.
TEST(ImpedanceSpectrum, AStraightTrendLeavesTheSpectrumOfWhatRidesOnIt) {
    const WellLogOptions options = WellOptions(0.0, 0.252, 0.004); // 64 samples, NFFT 128
    std::vector<double> tones;
    std::vector<double> withTrend;
    for (int k = 0; k < 64; ++k) {
        const double t = 0.004 * k;
        tones.push_back(Tones(t));
        withTrend.push_back(5e6 + 2e3 * k + Tones(t));
    }
    const WellSpectrum spectrum = ImpedanceSpectrum(withTrend, options);
    EXPECT_EQ(spectrum.nfft, 128);
    ExpectRatiosNear(spectrum.levelDb, ReferenceRatios(tones, 128));
    // The peak is the reference level itself, so its ratio is exactly 1 and its level exactly 0
    // dB, with no tolerance needed.
    EXPECT_EQ(*std::max_element(spectrum.levelDb.begin(), spectrum.levelDb.end()), 0.0);
}

// The number of bins is nfft / 2 + 1, both 0 Hz and the Nyquist frequency included.
struct GridCase {
    const char* name;
    WellLogOptions options;
    int nfft;
    std::size_t bins;
    double stepHz; // 1 / (nfft dt), worked by hand
    double lastHz; // the Nyquist frequency 1 / (2 dt)
};

void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class FrequencyGrid : public ::testing::TestWithParam<GridCase> {};

// Only the grid is checked, so the sample values matter little as long as they do not form a
// straight line, which would be refused.
TEST_P(FrequencyGrid, RunsFromZeroToNyquistInStepsOfOneOverNfftDt) {
    const GridCase& c = GetParam();
    // Takes the length from the window itself, so that the log built from these samples fills
    // every bin for whichever window the case gives.
    const int n = WellWindowSamples(c.options);
    std::vector<double> samples;
    for (int k = 0; k < n; ++k) {
        samples.push_back(Tones(c.options.sampleInterval * k) + 3.0 * (k % 3));
    }
    const WellSpectrum spectrum = ImpedanceSpectrum(samples, c.options);
    EXPECT_EQ(spectrum.nfft, c.nfft);
    ASSERT_EQ(spectrum.frequencyHz.size(), c.bins);
    ASSERT_EQ(spectrum.levelDb.size(), c.bins);
    for (std::size_t k = 0; k < c.bins; ++k) {
        // The bound scales with the Nyquist frequency rather than with the bin's own, which would
        // leave no room at all at 0 Hz.
        EXPECT_NEAR(spectrum.frequencyHz[k], c.stepHz * k, 1e-12 * c.lastHz) << "bin " << k;
    }
    EXPECT_NEAR(spectrum.frequencyHz.back(), c.lastHz, 1e-12 * c.lastHz);
}

// Where no NFFT is given, the expected one is the smallest power of two that is at least twice the
// sample count: 64 gives 128, while 65 needs 130 and goes up to 256. A given NFFT is used as it
// stands, power of two or not: 100 at 0.004 s gives steps of 1 / 0.4 = 2.5 Hz.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyGrid,
    ::testing::Values(
        GridCase{"n64_gives_128", WellOptions(0.0, 0.252, 0.004), 128, 65, 1.953125, 125.0},
        GridCase{"n65_gives_256", WellOptions(0.0, 0.256, 0.004), 256, 129, 0.9765625, 125.0},
        GridCase{"n8_gives_16", WellOptions(1.0, 1.028, 0.004), 16, 9, 15.625, 125.0},
        GridCase{"nfft_given", WellOptions(0.0, 0.252, 0.004, 100), 100, 51, 2.5, 125.0},
        GridCase{"two_ms", WellOptions(0.0, 0.126, 0.002), 128, 65, 3.90625, 250.0}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

struct NoSpectrumCase {
    const char* name;
    std::vector<double> samples;
    const char* message;
};

void PrintTo(const NoSpectrumCase& c, std::ostream* os) {
    *os << c.name;
}

// Eight values match the 0 to 0.028 s window used by the test below; a step of 0 makes the
// constant case.
std::vector<double> Line(double first, double step) {
    std::vector<double> values;
    for (int k = 0; k < 8; ++k) {
        values.push_back(first + step * k);
    }
    return values;
}

class NoSpectrum : public ::testing::TestWithParam<NoSpectrumCase> {};

// The samples reach the window unchanged, one to a bin, so the refusal concerns their values and
// not the coverage of the window.
TEST_P(NoSpectrum, IsRefused) {
    const NoSpectrumCase& c = GetParam();
    ExpectUserError([&] { ImpedanceSpectrum(c.samples, WellOptions(0.0, 0.028, 0.004)); },
                    c.message);
}

// One message serves the constant and the sloping log, since a constant is a line of slope zero.
// The name W.las comes from the path that ImpedanceSpectrum gives its well.
constexpr const char* kStraight = "The impedance of well \"W.las\" in the well window 0:0.028 s is "
                                  "a straight line "
                                  "in time: nothing is left for a spectrum once its trend is "
                                  "removed";

// The sloping case runs from 6100000 to 6108641.5, where the fit may leave rounding residues that
// must not pass for a signal. In the last case a single NaN among good values is enough for a
// refusal, with a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoSpectrum,
    ::testing::Values(NoSpectrumCase{"constant", Line(5e6, 0.0), kStraight},
                      NoSpectrumCase{"straight_line", Line(6.1e6, 1234.5), kStraight},
                      NoSpectrumCase{
                          "not_a_number",
                          {1.0, 2.0, 3.0, kWellSpectrumNaN, 5.0, 1.0, 2.0, 3.0},
                          "The impedance of well \"W.las\" in the well window 0:0.028 s is not "
                          "a finite number at every sample"}),
    [](const ::testing::TestParamInfo<NoSpectrumCase>& info) {
        return std::string(info.param.name);
    });

// ---- Wells together ------------------------------------------------------

WellLogOptions ToneWindow() {
    // Starts at 0.5 s rather than at zero, so the time origin takes part in placing the samples.
    return WellOptions(0.5, 0.752, 0.004); // 64 samples, NFFT 128
}

// Reaches the same spectrum by two routes: the dense log directly, and its bin means fed back as a
// log with one sample per bin. Averaging a single sample returns it unchanged, so the two must
// agree exactly.
TEST(ComputeWellLogsSpectrum, OneWellIsItsOwnSpectrumWithItsPeakAtZeroDecibels) {
    const WellLogOptions options = ToneWindow();
    const WellLog well = DenseLog("/data/A.las", options, LogImpedance);
    const WellLogsSpectrum result = ComputeWellLogsSpectrum({well}, options);
    const WellSpectrum own = ImpedanceSpectrum(ImpedanceOnWindow(well, options), options);
    EXPECT_EQ(result.average.frequencyHz, own.frequencyHz);
    EXPECT_EQ(result.average.levelDb, own.levelDb);
    EXPECT_EQ(result.average.nfft, own.nfft);
    EXPECT_EQ(*std::max_element(own.levelDb.begin(), own.levelDb.end()), 0.0);
    ASSERT_EQ(result.wells.size(), 1u);
    EXPECT_EQ(result.wells[0].input, well.input);
    EXPECT_EQ(result.wells[0].coveredS, well.coveredS);
    EXPECT_EQ(result.options, options);
    EXPECT_EQ(result.spread.wells, 1);
    EXPECT_EQ(result.spread.frequencyHz, own.frequencyHz);
    // With one well the minimum and maximum coincide with its own levels. Percentiles are left
    // empty, as they are for any group below five wells.
    EXPECT_EQ(result.spread.minDb, own.levelDb);
    EXPECT_EQ(result.spread.maxDb, own.levelDb);
    EXPECT_TRUE(result.spread.p10Db.empty() && result.spread.p90Db.empty());
}

// A second well three times as strong on a different straight trend has, bin
// for bin, the first well's relative levels: so has their average, and the
// spread closes on it.
TEST(ComputeWellLogsSpectrum, TwoWellsDifferingByScaleAndTrendAverageToEither) {
    // Removing the line takes away the different trend, and dividing by each well's own peak takes
    // away the factor of three. What is left is the same for both wells up to rounding.
    const WellLogOptions options = ToneWindow();
    const WellLog a = DenseLog("/data/A.las", options, LogImpedance);
    const WellLog b = DenseLog("/data/B.las", options,
                               [](double t) { return 3.0 * LogImpedance(t) - 4e6 * t + 2e6; });
    const WellLogsSpectrum result = ComputeWellLogsSpectrum({a, b}, options);
    // Four samples symmetric about each t_k: the box mean of the trend is the
    // trend at t_k, and of the tones their mean over the four samples.
    std::vector<double> boxTones;
    // Averaging four samples weakens the tones unequally, by a factor of about 0.978 at 30 Hz and
    // 0.927 at 55 Hz, so tones taken straight at t_k would give other ratios. The offsets here
    // must stay in step with those of DenseLog, where a quarter of dt is 0.001 s.
    for (int k = 0; k < 64; ++k) {
        double sum = 0.0;
        for (int j = 0; j < 4; ++j) {
            sum += Tones(0.5 + (k - 0.5) * 0.004 + (j + 0.5) * 0.001);
        }
        boxTones.push_back(sum / 4.0);
    }
    const std::vector<double> expected = ReferenceRatios(boxTones, 128);
    ExpectRatiosNear(result.average.levelDb, expected);
    ExpectRatiosNear(result.spread.minDb, expected);
    ExpectRatiosNear(result.spread.maxDb, expected);
    EXPECT_EQ(result.spread.wells, 2);
    ASSERT_EQ(result.wells.size(), 2u);
    EXPECT_EQ(result.wells[1].input.lasPath, "/data/B.las");
}

// The sound well comes first, so the message has to name the one that failed and not simply the
// first. One such well refuses the whole group; it is not left out of the average.
TEST(ComputeWellLogsSpectrum, NamesTheWellWhoseLogHasNoSpectrum) {
    const WellLogOptions options = ToneWindow();
    const WellLog a = DenseLog("/data/A.las", options, LogImpedance);
    const WellLog flat = DenseLog("/data/Flat.las", options, [](double) { return 7e6; });
    ExpectUserError(
        [&] {
            ComputeWellLogsSpectrum({a, flat}, options);
        },
        "The impedance of well \"Flat.las\" in the well window 0.5:0.752 s is a "
        "straight line in time: nothing is left for a spectrum once its trend is "
        "removed");
    ExpectUserError([&] { ComputeWellLogsSpectrum({}, options); },
                    "No well is selected: the well spectrum needs at least one well");
}

// The outer index is the well and the inner one the bin, while every expected list runs over the
// bins.
struct SpreadCase {
    const char* name;
    std::vector<std::vector<double>> levels; // [well][bin], dB
    std::vector<double> mean;
    std::vector<double> min;
    std::vector<double> max;
    std::vector<double> p10; // empty under five wells
    std::vector<double> p90;
};

void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.name;
}

class WellSpreadOfLevels : public ::testing::TestWithParam<SpreadCase> {};

// Calls AverageWellSpectra on made-up spectra, so the statistics are checked without the
// transform. The wells share one frequency grid and one NFFT, and the average is expected to carry
// both over unchanged.
TEST_P(WellSpreadOfLevels, GivesMeanExtremesAndPercentiles) {
    const SpreadCase& c = GetParam();
    const std::size_t bins = c.levels.front().size();
    std::vector<double> frequencies;
    for (std::size_t k = 0; k < bins; ++k) {
        frequencies.push_back(2.5 * k);
    }
    std::vector<WellSpectrum> spectra;
    std::vector<WellLogRecord> wells;
    for (std::size_t w = 0; w < c.levels.size(); ++w) {
        spectra.push_back({frequencies, c.levels[w], 64});
        WellLogRecord record;
        // Gives each record a different path, so the comparison of the wells below also catches a
        // change of order.
        record.input.lasPath = "W" + std::to_string(w) + ".las";
        wells.push_back(record);
    }
    const WellLogOptions options = WellOptions(0.0, 0.1, 0.004);
    const WellLogsSpectrum result = AverageWellSpectra(wells, spectra, options);
    EXPECT_EQ(result.wells, wells);
    EXPECT_EQ(result.average.frequencyHz, frequencies);
    EXPECT_EQ(result.average.nfft, 64);
    // The mean is taken over the levels in decibels, not over amplitudes, and is not shifted to
    // peak at 0 dB: levels of 0 and -4 average to -2, the highest value of the two-well case.
    ExpectDbNear(result.average.levelDb, c.mean);
    EXPECT_EQ(result.spread.wells, static_cast<int>(c.levels.size()));
    EXPECT_EQ(result.spread.frequencyHz, frequencies);
    ExpectDbNear(result.spread.minDb, c.min);
    ExpectDbNear(result.spread.maxDb, c.max);
    // The percentiles interpolate linearly between sorted levels. In the second bin of the five
    // wells, position 0.4 lies between -30 and -12, giving -30 + 0.4 x 18 = -22.8, and position
    // 3.6 between -6 and 0 gives -2.4. Below five wells both lists must be empty.
    ExpectDbNear(result.spread.p10Db, c.p10);
    ExpectDbNear(result.spread.p90Db, c.p90);
}

// Percentiles at position p (m - 1) in the sorted levels: for five wells 0.4
// and 3.6, for six 0.5 and 4.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, WellSpreadOfLevels,
    ::testing::Values(SpreadCase{"two_wells",
                                 {{0.0, -6.0, -20.0, -3.0}, {-4.0, 0.0, -10.0, -7.0}},
                                 {-2.0, -3.0, -15.0, -5.0},
                                 {-4.0, -6.0, -20.0, -7.0},
                                 {0.0, 0.0, -10.0, -3.0},
                                 {},
                                 {}},
                      SpreadCase{"four_wells_have_no_percentiles",
                                 {{-1.0}, {-6.0}, {-2.0}, {-3.0}},
                                 {-3.0},
                                 {-6.0},
                                 {-1.0},
                                 {},
                                 {}},
                      // Sorted: -5 -4 -3 -2 -1 and -30 -12 -10 -6 0.
                      SpreadCase{
                          "five_wells",
                          {{-1.0, 0.0}, {-5.0, -10.0}, {-2.0, -30.0}, {-4.0, -12.0}, {-3.0, -6.0}},
                          {-3.0, -11.6},
                          {-5.0, -30.0},
                          {-1.0, 0.0},
                          {-5.0 + 0.4 * 1.0, -30.0 + 0.4 * 18.0},
                          {-2.0 + 0.6 * 1.0, -6.0 + 0.6 * 6.0}},
                      // Sorted: -10 -4 -3 -2 -1 0.
                      SpreadCase{"six_wells",
                                 {{-3.0}, {0.0}, {-10.0}, {-1.0}, {-4.0}, {-2.0}},
                                 {-20.0 / 6.0},
                                 {-10.0},
                                 {0.0},
                                 {-10.0 + 0.5 * 6.0},
                                 {-1.0 + 0.5 * 1.0}}),
    [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

// The spread is filled in by hand, with the percentiles added after the first check, so the same
// object shows both layouts: three columns without percentiles and five with them.
TEST(WellSpreadText, WritesMinMaxAndPercentilesWhenPresent) {
    WellSpread spread;
    spread.wells = 5;
    spread.frequencyHz = {0.0, 2.5};
    spread.minDb = {-5.0, -30.0};
    spread.maxDb = {-1.0, 0.0};
    EXPECT_EQ(WellSpreadText(spread, '.'), "0\t-5\t-1\n2.5\t-30\t0\n");
    spread.p10Db = {-4.6, -22.8};
    spread.p90Db = {-1.4, -2.4};
    // Numbers are written with up to 17 significant digits, enough to read back the same double,
    // which is why -4.6 appears as -4,5999999999999996. The tab between columns keeps a decimal
    // comma from being taken for a separator.
    EXPECT_EQ(WellSpreadText(spread, ','),
              "0\t-5\t-1\t-4,5999999999999996\t-1,3999999999999999\n"
              "2,5\t-30\t0\t-22,800000000000001\t-2,3999999999999999\n");
}

} // namespace
} // namespace nivra

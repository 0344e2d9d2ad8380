// The traces of a volume spectrum chosen by position in the file (--traces),
// alone and with line ranges and every K-th, on a volume whose traces are out
// of order, with missing positions and one repeated (inline, crossline); the
// refusals of a bad range; the warning for repeated positions, the same
// whatever the threads or the split into ranks' shares; the spectrum against a
// direct DFT of the chosen traces.

#include "engine/core/user_error.h"
#include "engine/segy/volume_spectrum.h"
#include "tests/engine/direct_taper.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra {
namespace {

using ::testing::HasSubstr;
using testing::SegyTraceContent;
using testing::SegyVolumeContent;
using testing::TempFolder;

// The FFT and the direct sum differ by rounding only.
constexpr double kVolumeTraceRangeTolerance = 1e-10;
constexpr int kVolumeTraceRangeSamples = 32;
constexpr double kVolumeTraceRangeDt = 4e-3;

// (inline, crossline) of traces 1..12 in file order: not sorted, (3, 11)
// missing, trace 10 repeats trace 7's (1, 11).
constexpr std::pair<std::int32_t, std::int32_t> kVolumeTraceRangePositions[] = {
    {3, 12}, {1, 10}, {2, 11}, {1, 12}, {3, 10}, {2, 10},
    {1, 11}, {4, 12}, {2, 12}, {1, 11}, {4, 10}, {2, 13},
};

// A pseudo-random whole number of -60 to 60: exact as a float, never constant.
double VolumeTraceRangeSample(int t, int i) {
    std::uint32_t x = static_cast<std::uint32_t>(t + 7) * 2246822519U ^
                      (static_cast<std::uint32_t>(i) + 0x85EBCA6BU) * 3266489917U;
    x ^= x >> 15;
    x *= 0x27D4EB2FU;
    x ^= x >> 13;
    return static_cast<double>(x % 121U) - 60.0;
}

SegyVolumeContent VolumeTraceRangeContent() {
    SegyVolumeContent content;
    content.format = 5;
    content.samplesPerTrace = kVolumeTraceRangeSamples;
    content.sampleIntervalUs = 4000;
    int t = 0;
    for (const auto& [il, xl] : kVolumeTraceRangePositions) {
        SegyTraceContent trace;
        trace.inlineNumber = il;
        trace.crosslineNumber = xl;
        for (int i = 0; i < kVolumeTraceRangeSamples; ++i) {
            trace.samples.push_back(VolumeTraceRangeSample(t, i));
        }
        content.traces.push_back(std::move(trace));
        ++t;
    }
    return content;
}

// The mean |X_k| of the given 1-based traces' whole windows, by the method's
// definition summed directly in long double.
std::vector<long double> VolumeTraceRangeDirect(const SegyVolumeContent& content,
                                                const std::vector<std::int64_t>& oneBased,
                                                int nfft) {
    const int n = content.samplesPerTrace;
    const std::vector<long double> taper = testing::DirectFlankTaper(n);
    std::vector<long double> mean(static_cast<std::size_t>(nfft / 2 + 1), 0.0L);
    for (const std::int64_t position : oneBased) {
        const std::vector<double>& s =
            content.traces[static_cast<std::size_t>(position - 1)].samples;
        long double average = 0.0L;
        for (const double v : s) {
            average += v;
        }
        average /= n;
        for (std::size_t k = 0; k < mean.size(); ++k) {
            std::complex<long double> sum = 0.0L;
            for (int j = 0; j < n; ++j) {
                const long double angle = -2.0L * std::numbers::pi_v<long double> *
                                          static_cast<long double>(k) * j / nfft;
                sum += (s[static_cast<std::size_t>(j)] - average) *
                       taper[static_cast<std::size_t>(j)] *
                       std::complex<long double>(std::cos(angle), std::sin(angle));
            }
            mean[k] += std::abs(sum) / static_cast<long double>(oneBased.size());
        }
    }
    return mean;
}

struct VolumeTraceRangeCase {
    const char* name;
    std::pair<std::int64_t, std::int64_t> traces;
    std::optional<std::pair<std::int32_t, std::int32_t>> inlines;
    std::optional<std::pair<std::int32_t, std::int32_t>> crosslines;
    std::int64_t every;
    std::vector<std::int64_t> expected; // 1-based, worked out from the table above
};

void PrintTo(const VolumeTraceRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class VolumeTraceRangeSelection : public ::testing::TestWithParam<VolumeTraceRangeCase> {
protected:
    void SetUp() override {
        path_ = (folder_.Path() / "shuffled.sgy").string();
        testing::WriteSegy(path_, content_);
    }

    VolumeSpectrumOptions Options() const {
        const VolumeTraceRangeCase& c = GetParam();
        VolumeSpectrumOptions options;
        options.traces = c.traces;
        options.inlines = c.inlines;
        options.crosslines = c.crosslines;
        options.every = c.every;
        return options;
    }

    TempFolder folder_;
    std::string path_;
    SegyVolumeContent content_ = VolumeTraceRangeContent();
};

TEST_P(VolumeTraceRangeSelection, TracesSpectrumAndRepeatWarning) {
    const VolumeTraceRangeCase& c = GetParam();
    VolumeSpectrumOptions options = Options();
    const VolumeSelection selection = SelectVolumeTraces(path_, options);
    std::vector<std::int64_t> chosen;
    for (const std::int64_t index : selection.traces) {
        chosen.push_back(index + 1);
    }
    EXPECT_EQ(chosen, c.expected);

    const std::vector<long double> expected =
        VolumeTraceRangeDirect(content_, c.expected, selection.nfft);
    const long double largest = *std::max_element(expected.begin(), expected.end());
    // Traces 7 and 10 hold the same position: a warning when both are chosen.
    const bool repeats = std::count(c.expected.begin(), c.expected.end(), 7) == 1 &&
                         std::count(c.expected.begin(), c.expected.end(), 10) == 1;
    for (const int threads : {1, 3}) {
        options.threads = threads;
        const VolumeSpectrum spectrum = ComputeVolumeSpectrum(path_, options);
        EXPECT_EQ(spectrum.tracesRead, static_cast<std::int64_t>(c.expected.size()));
        EXPECT_EQ(spectrum.liveTraces, static_cast<std::int64_t>(c.expected.size()));
        ASSERT_EQ(spectrum.levelDb.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(std::pow(10.0, spectrum.levelDb[k] / 20.0),
                        static_cast<double>(expected[k] / largest), kVolumeTraceRangeTolerance)
                << "k = " << k << ", threads " << threads;
        }
        if (repeats) {
            ASSERT_EQ(spectrum.warnings.size(), 1u);
            EXPECT_EQ(spectrum.warnings[0],
                      "SEG-Y volume \"" + path_ +
                          "\": trace 7 and trace 10 both hold inline 1, crossline 11; both are "
                          "used");
        } else {
            EXPECT_TRUE(spectrum.warnings.empty()) << spectrum.warnings.front();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeTraceRangeSelection,
    ::testing::Values(
        VolumeTraceRangeCase{"RangeAlone", {3, 9}, {}, {}, 1, {3, 4, 5, 6, 7, 8, 9}},
        VolumeTraceRangeCase{"RangeEverySecond", {3, 9}, {}, {}, 2, {3, 5, 7, 9}},
        VolumeTraceRangeCase{
            "WholeFile", {1, 12}, {}, {}, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        VolumeTraceRangeCase{"OneTrace", {5, 5}, {}, {}, 1, {5}},
        VolumeTraceRangeCase{"WithInlines", {4, 11}, std::pair{1, 2}, {}, 1, {4, 6, 7, 9, 10}},
        VolumeTraceRangeCase{"WithInlinesEvery", {4, 11}, std::pair{1, 2}, {}, 2, {4, 7, 10}},
        VolumeTraceRangeCase{"WithCrosslines", {2, 12}, {}, std::pair{11, 11}, 1, {3, 7, 10}},
        VolumeTraceRangeCase{
            "WithBothRangesEvery", {1, 4}, std::pair{1, 3}, std::pair{12, 13}, 2, {1}},
        VolumeTraceRangeCase{"RepeatOutsideRange", {8, 12}, std::pair{1, 2}, {}, 1, {9, 10, 12}}),
    [](const ::testing::TestParamInfo<VolumeTraceRangeCase>& info) { return info.param.name; });

// Lines only (no trace range): the traces in the ranges in file order, the
// repeat warned of as with a range.
TEST(VolumeTraceRangeLines, InlinesAloneInFileOrder) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "lines.sgy").string();
    testing::WriteSegy(path, VolumeTraceRangeContent());
    VolumeSpectrumOptions options;
    options.inlines = std::pair{1, 2};
    std::vector<std::int64_t> chosen;
    for (const std::int64_t index : SelectVolumeTraces(path, options).traces) {
        chosen.push_back(index + 1);
    }
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{2, 3, 4, 6, 7, 9, 10, 12}));
    EXPECT_EQ(ComputeVolumeSpectrum(path, options).warnings.size(), 1u);
}

struct VolumeTraceRangeRefusal {
    const char* name;
    std::pair<std::int64_t, std::int64_t> traces;
    std::optional<std::pair<std::int32_t, std::int32_t>> inlines;
    const char* says;
};

void PrintTo(const VolumeTraceRangeRefusal& c, std::ostream* os) {
    *os << c.name;
}

class VolumeTraceRangeRefusals : public ::testing::TestWithParam<VolumeTraceRangeRefusal> {};

TEST_P(VolumeTraceRangeRefusals, NamesTheFileAndTheProblem) {
    const VolumeTraceRangeRefusal& c = GetParam();
    const TempFolder folder;
    const std::string path = (folder.Path() / "refused.sgy").string();
    testing::WriteSegy(path, VolumeTraceRangeContent());
    VolumeSpectrumOptions options;
    options.traces = c.traces;
    options.inlines = c.inlines;
    try {
        SelectVolumeTraces(path, options);
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_THAT(e.what(), HasSubstr("SEG-Y volume \"" + path + "\": "));
        EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeTraceRangeRefusals,
    ::testing::Values(
        VolumeTraceRangeRefusal{
            "FromZero", {0, 5}, {}, "the trace range 0:5 starts before the first trace"},
        VolumeTraceRangeRefusal{"Empty", {6, 5}, {}, "the trace range 6:5 is empty"},
        VolumeTraceRangeRefusal{"PastTheEnd", {5, 13}, {}, "the file holds 12 traces"},
        VolumeTraceRangeRefusal{"NoTraceInBoth",
                                {1, 3},
                                std::pair{4, 4},
                                "no trace of the trace range 1:3 lies in the inline range 4:4"}),
    [](const ::testing::TestParamInfo<VolumeTraceRangeRefusal>& info) { return info.param.name; });

// 700 traces (3 blocks of the sums): traces 601..700 repeat the positions of
// traces 1..100, so the repeats span blocks. Five are named, the rest
// counted, the same on any threads and when the blocks are summed in two
// shares as two ranks would.
TEST(VolumeTraceRangeRepeats, NamedAndCountedWhateverTheSplit) {
    SegyVolumeContent content;
    content.samplesPerTrace = 16;
    for (int t = 0; t < 700; ++t) {
        SegyTraceContent trace;
        const int at = t < 600 ? t : t - 600;
        trace.inlineNumber = 100 + at / 50;
        trace.crosslineNumber = at % 50;
        for (int i = 0; i < content.samplesPerTrace; ++i) {
            trace.samples.push_back(VolumeTraceRangeSample(t, i));
        }
        content.traces.push_back(std::move(trace));
    }
    const TempFolder folder;
    const std::string path = (folder.Path() / "repeats.sgy").string();
    testing::WriteSegy(path, content);

    std::vector<std::string> expected;
    for (int k = 1; k <= 5; ++k) {
        expected.push_back("SEG-Y volume \"" + path + "\": trace " + std::to_string(k) +
                           " and trace " + std::to_string(600 + k) +
                           " both hold inline 100, crossline " + std::to_string(k - 1) +
                           "; both are used");
    }
    expected.push_back("SEG-Y volume \"" + path +
                       "\": and 95 more selected traces repeat the inline and crossline of an "
                       "earlier one");
    VolumeSpectrumOptions options;
    for (const int threads : {1, 2, 4}) {
        options.threads = threads;
        EXPECT_EQ(ComputeVolumeSpectrum(path, options).warnings, expected) << threads << " threads";
    }
    const VolumeSelection selection = SelectVolumeTraces(path, options);
    ASSERT_EQ(SpectrumBlockCount(selection), 3);
    const std::vector<SpectrumBlockSums> shares = {SumSpectrumBlocks(selection, 0, 2, 1),
                                                   SumSpectrumBlocks(selection, 2, 3, 2)};
    EXPECT_EQ(FinishVolumeSpectrum(selection, shares).warnings, expected);

    // A range that leaves out trace 1 pairs trace 601's repeat with nothing:
    // the first repeat named is trace 602 with trace 2.
    options.traces = std::pair<std::int64_t, std::int64_t>{2, 602};
    const std::vector<std::string> two = ComputeVolumeSpectrum(path, options).warnings;
    ASSERT_EQ(two.size(), 1u);
    EXPECT_THAT(two[0], HasSubstr("trace 2 and trace 602 both hold inline 100, crossline 1"));
}

// A 2-D line: every trace at inline 0, crossline 0 has no position to repeat,
// so no warning; one numbered trace among them makes the zeros positions
// again, and their repeats are named.
TEST(VolumeTraceRangeRepeats, ALineOfZerosIsNotWarnedOf) {
    const auto warnings = [](bool oneNumbered) {
        SegyVolumeContent content;
        content.samplesPerTrace = 16;
        for (int t = 0; t < 6; ++t) {
            SegyTraceContent trace;
            trace.inlineNumber = oneNumbered && t == 5 ? 7 : 0;
            trace.crosslineNumber = 0;
            for (int i = 0; i < content.samplesPerTrace; ++i) {
                trace.samples.push_back(VolumeTraceRangeSample(t, i));
            }
            content.traces.push_back(std::move(trace));
        }
        const TempFolder folder;
        const std::string path = (folder.Path() / "line.sgy").string();
        testing::WriteSegy(path, content);
        return ComputeVolumeSpectrum(path, VolumeSpectrumOptions{}).warnings;
    };
    EXPECT_TRUE(warnings(false).empty());
    const std::vector<std::string> mixed = warnings(true);
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_THAT(mixed[0], HasSubstr("trace 1 and trace 2 both hold inline 0, crossline 0"));
}

} // namespace
} // namespace nivra

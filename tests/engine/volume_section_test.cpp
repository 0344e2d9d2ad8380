// One section of a small volume: the traces an inline, a crossline or a trace
// range (positions from 1) chooses, read as segyio wrote them; the refusals of
// a choice that holds no trace; a 2-D line told apart by its line numbers, its
// opening range and the ranges before and after a range; the same traces
// convolved with an operator, equal to the convolution written out here; an
// operator at another interval refused; a set cancel flag stops the work.

#include "engine/segy/volume_section.h"

#include "engine/core/user_error.h"
#include "segy_fixture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::SegyVolumeContent;
using testing::TempFolder;

// Reading, refusal, convolution and cancel tests write a small grid to disk through a Volume
// object and hand its path to the section reader. The expected samples come from Sample, the
// formula that also filled the file, so a section is checked against its source and not against a
// second read. Line and Range build the choices, both as input and as expected results. The line,
// opening range and shift tables work on plain numbers and need no file. Convolution is compared
// with a direct sum computed here, on a section read beforehand.
constexpr int kSamples = 48;
constexpr std::int16_t kDelayMs = 20;
// Inlines 10..12 x crosslines 20..23, inline-major: trace t has inline
// 10 + t / 4 and crossline 20 + t % 4.
const std::vector<std::int32_t> kInlines = {10, 11, 12};
const std::vector<std::int32_t> kCrosslines = {20, 21, 22, 23};

// Integers in [-11, 11], exact in IEEE float.
double Sample(int trace, int i) {
    // The operands are not negative, so % 23 gives 0 to 22 and the subtraction centres it. Trace
    // 4, sample 2: 28 + 6 + 4 = 38, 38 % 23 = 15, minus 11 is 4. The step of 7 per trace shares no
    // factor with 23, so at a given sample the 12 traces all differ and a swapped trace shows at
    // once.
    return static_cast<double>((trace * 7 + i * 3 + (i * i) % 5) % 23 - 11);
}

// The folder is a member so that it lives as long as the path into it is in use; keep a Volume in
// scope while its file is read.
struct Volume {
    TempFolder folder;
    std::string path;
    SegyVolumeContent content;

    Volume() {
        // The grid is built inline by inline, which gives the 12 traces the order the expected
        // positions rely on.
        content = testing::GridVolume(5, false, kSamples, kInlines, kCrosslines, Sample);
        for (auto& trace : content.traces) {
            // The delay goes into the trace contents before WriteSegy runs; set later, it would
            // not reach the file.
            trace.delayMs = kDelayMs;
        }
        path = (folder.Path() / "section.sgy").string();
        testing::WriteSegy(path, content);
    }
};

// Sets the kind and the line number and leaves the trace range at its defaults.
SectionChoice Line(SectionChoice::Kind kind, std::int32_t line) {
    SectionChoice choice;
    choice.kind = kind;
    choice.line = line;
    return choice;
}

// Takes the bounds unchecked, so the refusal cases can build 0:2 or 6:5 with it.
SectionChoice Range(std::int64_t first, std::int64_t last) {
    SectionChoice choice;
    choice.kind = SectionChoice::Kind::TraceRange;
    choice.firstTrace = first;
    choice.lastTrace = last;
    return choice;
}

struct VolumeSectionSelectionCase {
    const char* name;
    SectionChoice choice;
    // Positions in the file from 0, in the order the section must return them, unlike the
    // positions from 1 in a range.
    std::vector<std::int64_t> traces;
};

// GoogleTest finds this overload through the type's namespace and shows the name in place of the
// raw bytes of the case.
void PrintTo(const VolumeSectionSelectionCase& c, std::ostream* out) {
    *out << c.name;
}

class SectionSelection : public ::testing::TestWithParam<VolumeSectionSelectionCase> {};

// Reads the same choice twice, first without line numbers and then with those read beforehand.
// Both ways must give the same section.
TEST_P(SectionSelection, ReadsTheChosenTracesAsWritten) {
    const VolumeSectionSelectionCase& c = GetParam();
    const Volume volume;
    for (const bool withLines : {false, true}) {
        const VolumeLineNumbers lines = ReadVolumeLineNumbers(volume.path, {});
        const VolumeSection section =
            ReadVolumeSection(volume.path, c.choice, {}, withLines ? &lines : nullptr);
        EXPECT_EQ(section.traces, c.traces);
        EXPECT_EQ(section.samplesPerTrace, kSamples);
        // The header's 20 ms delay comes back in seconds.
        EXPECT_DOUBLE_EQ(section.delayS, 0.020);
        // Volume sets no interval, so these 4 ms are the fixture's own.
        EXPECT_DOUBLE_EQ(section.sampleInterval, 0.004);
        // An ASSERT, because the loops below index by the expected size: for inline 11 that is 4 x
        // 48 = 192 samples.
        ASSERT_EQ(section.samples.size(), c.traces.size() * kSamples);
        for (std::size_t t = 0; t < c.traces.size(); ++t) {
            for (int i = 0; i < kSamples; ++i) {
                // Exact equality is right because the values are small integers. The row t in the
                // section is mapped to its file position first: for crossline 22, row 1 is file
                // trace 6.
                ASSERT_EQ(section.At(t, i), Sample(static_cast<int>(c.traces[t]), i))
                    << "trace " << c.traces[t] << " sample " << i;
            }
        }
    }
}

// Inline 11 needs 10 + t / 4 = 11, so t is 4 to 7; crossline 22 needs t % 4 = 2, so t is 2, 6 and
// 10. The range 4 to 9 runs over an inline boundary, and the last two cases are the ends of the
// file.
INSTANTIATE_TEST_SUITE_P(
    Choices, SectionSelection,
    ::testing::Values(VolumeSectionSelectionCase{"inline_11",
                                                 Line(SectionChoice::Kind::Inline, 11),
                                                 {4, 5, 6, 7}},
                      VolumeSectionSelectionCase{
                          "crossline_22", Line(SectionChoice::Kind::Crossline, 22), {2, 6, 10}},
                      // Positions from 1: the file positions from 0 are one less.
                      VolumeSectionSelectionCase{"range_4_to_9", Range(4, 9), {3, 4, 5, 6, 7, 8}},
                      VolumeSectionSelectionCase{"first_trace", Range(1, 1), {0}},
                      VolumeSectionSelectionCase{"last_trace", Range(12, 12), {11}}),
    [](const auto& info) { return std::string(info.param.name); });

struct VolumeSectionRefusalCase {
    const char* name;
    SectionChoice choice;
    std::string message; // after "SEG-Y volume "PATH": "
};

void PrintTo(const VolumeSectionRefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class SectionRefusal : public ::testing::TestWithParam<VolumeSectionRefusalCase> {};

// Catches the error itself, since the whole text is compared, path included. An exception of
// another type is not caught here and fails the test.
TEST_P(SectionRefusal, NamesTheVolumeAndTheChoice) {
    const VolumeSectionRefusalCase& c = GetParam();
    const Volume volume;
    try {
        ReadVolumeSection(volume.path, c.choice, {});
        // Reached when nothing was thrown; FAIL also leaves the test function.
        FAIL() << "no refusal";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "SEG-Y volume \"" + volume.path + "\": " + c.message);
    }
}

// Inline 13 and crossline 19 lie one step outside the grid. The range 11:13 starts inside the file
// and is still refused, not cut to 12. The range 6:5 has both ends inside, so its order alone is
// wrong.
INSTANTIATE_TEST_SUITE_P(
    Choices, SectionRefusal,
    ::testing::Values(
        VolumeSectionRefusalCase{"inline_absent", Line(SectionChoice::Kind::Inline, 13),
                                 "no trace lies on inline 13 (trace header bytes 189-192)"},
        VolumeSectionRefusalCase{"crossline_absent", Line(SectionChoice::Kind::Crossline, 19),
                                 "no trace lies on crossline 19 (trace header bytes 193-196)"},
        VolumeSectionRefusalCase{
            "range_past_the_end", Range(11, 13),
            "the trace range 11:13 is not within its traces 1:12 (positions in the file, "
            "from 1, first to last)"},
        VolumeSectionRefusalCase{
            "range_from_0", Range(0, 2),
            "the trace range 0:2 is not within its traces 1:12 (positions in the file, "
            "from 1, first to last)"},
        VolumeSectionRefusalCase{
            "range_reversed", Range(6, 5),
            "the trace range 6:5 is empty: its first trace is after its last"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two number lists run in parallel, one entry per trace.
struct VolumeSectionLineCase {
    const char* name;
    std::vector<std::int32_t> inlines;
    std::vector<std::int32_t> crosslines;
    bool line;
};

void PrintTo(const VolumeSectionLineCase& c, std::ostream* out) {
    *out << c.name;
}

class SectionLine : public ::testing::TestWithParam<VolumeSectionLineCase> {};

// A line only when there are traces and every inline and crossline is 0.
TEST_P(SectionLine, IsTheVolumeWhoseTracesAreAllOnLine0) {
    const VolumeSectionLineCase& c = GetParam();
    VolumeLineNumbers lines;
    lines.inlines = c.inlines;
    lines.crosslines = c.crosslines;
    EXPECT_EQ(VolumeIsLine(lines), c.line);
}

// The empty volume needs its own case: a plain test that all numbers are 0 would hold for no
// traces. The value -1 shows that a negative number also counts as set.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SectionLine,
    ::testing::Values(VolumeSectionLineCase{"all_zero", {0, 0, 0}, {0, 0, 0}, true},
                      VolumeSectionLineCase{"one_trace", {0}, {0}, true},
                      VolumeSectionLineCase{"no_trace", {}, {}, false},
                      VolumeSectionLineCase{"one_inline_set", {0, 0, 7}, {0, 0, 0}, false},
                      VolumeSectionLineCase{"one_crossline_set", {0, 0, 0}, {0, -1, 0}, false},
                      VolumeSectionLineCase{"a_grid", {10, 10, 11}, {20, 21, 20}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Read from a file: a line of traces on inline 0 and crossline 0, and the
// small grid, which is not one.
TEST(SectionLineFile, IsToldApartByTheTraceHeaders) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "line.sgy").string();
    // One inline 0 and five crosslines, all 0, give five traces that share the same line numbers.
    testing::WriteSegy(path, testing::GridVolume(5, false, kSamples, {0}, {0, 0, 0, 0, 0}, Sample));
    EXPECT_TRUE(VolumeIsLine(ReadVolumeLineNumbers(path, {})));
    const Volume grid;
    EXPECT_FALSE(VolumeIsLine(ReadVolumeLineNumbers(grid.path, {})));
}

// The expected end is the smaller of the trace count and 8192.
TEST(SectionOpeningRange, IsTheFirstTracesUpToTheLimit) {
    struct OpeningCase {
        std::int64_t traces;
        std::int64_t last;
    };
    // The counts 8192 and 8193 stand on both sides of the limit: the first opens whole, the second
    // leaves out its last trace.
    for (const OpeningCase c : {OpeningCase{1, 1}, OpeningCase{100, 100}, OpeningCase{8192, 8192},
                                OpeningCase{8193, 8192}, OpeningCase{20000, 8192}}) {
        EXPECT_EQ(OpeningTraceRange(c.traces), Range(1, c.last)) << c.traces << " traces";
    }
}

struct VolumeSectionShiftCase {
    const char* name;
    SectionChoice range;
    int direction;
    std::int64_t traceCount;
    SectionChoice shifted;
};

void PrintTo(const VolumeSectionShiftCase& c, std::ostream* out) {
    *out << c.name;
}

class SectionShift : public ::testing::TestWithParam<VolumeSectionShiftCase> {};

// A direction of 1 asks for the range after, -1 for the range before.
TEST_P(SectionShift, MovesByTheRangesWidthWithinTheFile) {
    const VolumeSectionShiftCase& c = GetParam();
    EXPECT_EQ(ShiftedTraceRange(c.range, c.direction, c.traceCount), c.shifted);
}

// The width is last - first + 1. After 8193:16384 comes 16385:24576, cut to 20000. Before
// 8193:10000, which is 1808 wide, comes 6385:8192, so going back from a cut range does not restore
// 1:8192. Before 5:14 comes -5:4, cut to 1:4. With nothing left on that side, the range stays as
// it was.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SectionShift,
    ::testing::Values(
        VolumeSectionShiftCase{"next_whole", Range(1, 8192), 1, 20000, Range(8193, 16384)},
        VolumeSectionShiftCase{"next_clamped", Range(8193, 16384), 1, 20000, Range(16385, 20000)},
        VolumeSectionShiftCase{"next_of_10000", Range(1, 8192), 1, 10000, Range(8193, 10000)},
        VolumeSectionShiftCase{"next_at_the_end", Range(8193, 10000), 1, 10000, Range(8193, 10000)},
        VolumeSectionShiftCase{"previous_whole", Range(21, 30), -1, 100, Range(11, 20)},
        VolumeSectionShiftCase{"previous_clamped", Range(8193, 10000), -1, 10000,
                               Range(6385, 8192)},
        VolumeSectionShiftCase{"previous_to_1", Range(5, 14), -1, 100, Range(1, 4)},
        VolumeSectionShiftCase{"previous_at_the_start", Range(1, 10), -1, 100, Range(1, 10)},
        VolumeSectionShiftCase{"one_trace", Range(7, 7), 1, 100, Range(8, 8)}),
    [](const auto& info) { return std::string(info.param.name); });

// y[k] = sum_j op[j] * x[k - (j - c)], x = 0 outside the trace.
std::vector<double> DirectConvolution(const std::vector<double>& x, const ConvolutionOperator& op) {
    // Signed sizes, because the index below can be negative and an unsigned one would wrap round
    // to a huge value.
    const auto n = static_cast<std::int64_t>(x.size());
    const auto c = static_cast<std::int64_t>(op.zeroIndex);
    std::vector<double> y(x.size(), 0.0);
    for (std::int64_t k = 0; k < n; ++k) {
        for (std::int64_t j = 0; j < static_cast<std::int64_t>(op.samples.size()); ++j) {
            // With the zero at index 2 and k = 0, j = 0 reads x[2], while j = 4 gives -2 and is
            // skipped. The result keeps the trace's length, so what falls past either end is
            // dropped.
            const std::int64_t at = k - (j - c);
            if (at >= 0 && at < n) {
                y[static_cast<std::size_t>(k)] +=
                    op.samples[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(at)];
            }
        }
    }
    return y;
}

ConvolutionOperator SectionOperator(std::vector<double> samples, std::size_t zeroIndex) {
    ConvolutionOperator op;
    op.samples = std::move(samples);
    op.zeroIndex = zeroIndex;
    // The interval of the test volume; the number and its text must be changed together.
    op.sampleInterval = 0.004;
    op.sampleIntervalText = "0.004";
    return op;
}

// A long operator: the convolver's transform path for these trace lengths.
std::vector<double> LongOperator() {
    std::vector<double> samples;
    for (int j = -20; j <= 20; ++j) {
        // The centre is set apart because 0 / 0 would give NaN and spoil the sums. It is sample 20
        // of the 41, the zero index used with this operator.
        samples.push_back(j == 0 ? 0.0 : std::sin(0.7 * j) / j);
    }
    return samples;
}

// The transform path's rounding: values here are at most about 100.
constexpr double kConvolutionTolerance = 1e-9;

// The operators have their zero in the middle, at the first sample, and in the middle of a long
// one, so a wrong shift shows in at least one of them.
TEST(SectionConvolution, EqualsTheDirectConvolutionOfEachTrace) {
    const Volume volume;
    const VolumeSection before =
        ReadVolumeSection(volume.path, Line(SectionChoice::Kind::Crossline, 21), {});
    for (const ConvolutionOperator& op :
         {SectionOperator({0.5, -1.0, 2.0, 0.25, -0.75}, 2), SectionOperator({1.0, -0.5, 0.125}, 0),
          SectionOperator(LongOperator(), 20)}) {
        const VolumeSection after = ConvolveSection(before, op);
        EXPECT_EQ(after.traces, before.traces);
        EXPECT_EQ(after.delayS, before.delayS);
        for (std::size_t t = 0; t < before.traces.size(); ++t) {
            // Samples lie trace after trace: trace 1 of the section is samples 48 to 95.
            const std::vector<double> x(before.samples.begin() + t * kSamples,
                                        before.samples.begin() + (t + 1) * kSamples);
            const std::vector<double> expected = DirectConvolution(x, op);
            for (int k = 0; k < kSamples; ++k) {
                ASSERT_NEAR(after.At(t, k), expected[static_cast<std::size_t>(k)],
                            kConvolutionTolerance)
                    << "operator of " << op.samples.size() << " samples, trace " << t << ", sample "
                    << k;
            }
        }
    }
}

TEST(SectionConvolution, RefusesAnOperatorAtAnotherInterval) {
    const Volume volume;
    const VolumeSection before = ReadVolumeSection(volume.path, Range(1, 2), {});
    // A single 1.0 at zero changes nothing in a trace, so the interval is all there is to refuse.
    ConvolutionOperator op = SectionOperator({1.0}, 0);
    op.sampleInterval = 0.002;
    op.sampleIntervalText = "0.002";
    EXPECT_THROW(ConvolveSection(before, op), UserError);
}

TEST(SectionWork, StopsWhenTheCancelFlagIsSet) {
    const Volume volume;
    // The progress holds the flag's address, so the flag must outlive it. It is set before the
    // calls, which makes the stop independent of timing.
    std::atomic<bool> cancel{true};
    VolumeProgress progress;
    progress.cancel = &cancel;
    EXPECT_THROW(ReadVolumeLineNumbers(volume.path, {}, &progress), VolumeWorkCancelled);
    EXPECT_THROW(ReadVolumeSection(volume.path, Range(1, 4), {}, nullptr, &progress),
                 VolumeWorkCancelled);
    cancel = false;
    // Read without the progress, since the convolution needs a complete section to work on.
    const VolumeSection before = ReadVolumeSection(volume.path, Range(1, 4), {});
    cancel = true;
    // This operator fits the volume's interval, so the set flag is the reason for the throw.
    EXPECT_THROW(ConvolveSection(before, SectionOperator({1.0}, 0), &progress),
                 VolumeWorkCancelled);
}

} // namespace
} // namespace nivra

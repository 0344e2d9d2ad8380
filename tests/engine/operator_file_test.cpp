// Where the applied operator comes from: an exported operator file read back
// (its header, its samples, where time zero lies, the messages for every kind
// of broken file), the current design taken as the export writes it, and the
// check of the operator's sample interval against a volume's.

#include "engine/segy/volume_apply.h"

#include "design_fixture.h"
#include "engine/core/user_error.h"
#include "engine/design/operator_design.h"
#include "engine/design/spectrum_import.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

const std::string kOperatorFileRule = "*******************************";
const std::string kPath = "/some/folder/op.txt";
// How every message names the file: its name without folders.
const std::string kPlace = " (operator file \"op.txt\"";

std::string File(const std::string& interval, const std::vector<std::string>& samples,
                 const std::string& end = "\r\n") {
    std::string text =
        kOperatorFileRule + end + "Sample Interval: " + interval + end + kOperatorFileRule + end;
    for (const std::string& s : samples) {
        text += s + end;
    }
    return text;
}

std::string WithoutFinalBreak(std::string text) {
    // Takes off the two bytes of a final CR LF. The text must be at least that long, or the size
    // would wrap round.
    text.resize(text.size() - 2);
    return text;
}

// ---- Files that read -----------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string text;
    // The time-zero index a caller passes, counted from 0; empty leaves the parser to work it out
    // from the number of samples.
    std::optional<std::size_t> zeroSample;
    std::vector<double> samples;
    std::size_t zeroIndex;
    double interval;
    // The interval as the file spells it, kept beside the number: "1E-3" stays "1E-3" while
    // interval is 0.001, and "0,004" keeps its comma.
    std::string intervalText;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class OperatorFileReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OperatorFileReads, GivesTheSamplesTimeZeroAndInterval) {
    const ReadCase& c = GetParam();
    const ConvolutionOperator op = ParseOperatorText(c.text, kPath, c.zeroSample);
    // The doubles are compared exactly, so each decimal text must parse to the same value as the
    // literal in the case.
    EXPECT_EQ(op.samples, c.samples);
    EXPECT_EQ(op.zeroIndex, c.zeroIndex);
    EXPECT_EQ(op.sampleInterval, c.interval);
    EXPECT_EQ(op.sampleIntervalText, c.intervalText);
}

// With no index given, an odd count puts time zero in the middle: sample 2 of five, 1 of three, 0
// of one. A given index wins even then, as OddWithZeroSampleGiven expects 0 instead of 1, and for
// an even count it is required. In CommaOnlyInASample the header text 1E-3 has no separator at
// all, so the sample 1,5 settles it. Blank lines, also ones with just spaces, are dropped at the
// end of the file.
INSTANTIATE_TEST_SUITE_P(
    Files, OperatorFileReads,
    ::testing::Values(
        ReadCase{"OddTimeZeroInTheMiddle",
                 File("0.004", {"1", "-2.5", "3E-6", "0.25", "5"}),
                 std::nullopt,
                 {1, -2.5, 3e-6, 0.25, 5},
                 2,
                 0.004,
                 "0.004"},
        ReadCase{"OneSample", File("0.002", {"0.75"}), std::nullopt, {0.75}, 0, 0.002, "0.002"},
        ReadCase{"CommaFile",
                 File("0,004", {"-0,5", "1", "0,125"}),
                 std::nullopt,
                 {-0.5, 1, 0.125},
                 1,
                 0.004,
                 "0,004"},
        // A comma anywhere in a sample makes the whole file a comma file.
        ReadCase{"CommaOnlyInASample",
                 File("1E-3", {"0", "1,5", "2"}),
                 std::nullopt,
                 {0, 1.5, 2},
                 1,
                 0.001,
                 "1E-3"},
        ReadCase{"LineFeedsOnly",
                 File("0.004", {"1", "2", "3"}, "\n"),
                 std::nullopt,
                 {1, 2, 3},
                 1,
                 0.004,
                 "0.004"},
        ReadCase{"NoFinalLineBreak",
                 WithoutFinalBreak(File("0.004", {"1", "2", "3"})),
                 std::nullopt,
                 {1, 2, 3},
                 1,
                 0.004,
                 "0.004"},
        ReadCase{"BlankLinesAtTheEnd",
                 File("0.004", {"1", "2", "3"}) + "\r\n  \r\n\r\n",
                 std::nullopt,
                 {1, 2, 3},
                 1,
                 0.004,
                 "0.004"},
        ReadCase{"EvenWithZeroSample",
                 File("0.004", {"1", "2", "3", "4"}),
                 3,
                 {1, 2, 3, 4},
                 3,
                 0.004,
                 "0.004"},
        ReadCase{"EvenWithZeroSampleAtTheStart",
                 File("0.004", {"1", "2"}),
                 0,
                 {1, 2},
                 0,
                 0.004,
                 "0.004"},
        ReadCase{"OddWithZeroSampleGiven",
                 File("0.004", {"1", "2", "3"}),
                 0,
                 {1, 2, 3},
                 0,
                 0.004,
                 "0.004"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// ---- Files that do not ----------------------------------------------------------

struct OperatorFileRefusalCase {
    const char* name;
    std::string text;
    std::optional<std::size_t> zeroSample;
    std::string message;
};

void PrintTo(const OperatorFileRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class OperatorFileRefusals : public ::testing::TestWithParam<OperatorFileRefusalCase> {};

TEST_P(OperatorFileRefusals, SayWhatAndWhere) {
    const OperatorFileRefusalCase& c = GetParam();
    testing::ExpectUserError([&] { ParseOperatorText(c.text, kPath, c.zeroSample); }, c.message);
}

// Follows kPlace and closes its parenthesis. It names the two ways out for an even count, whose
// time zero the file itself does not tell.
const std::string kEvenAdvice =
    ": apply the design JSON written by nivra-design --json instead, or give the 0-based "
    "time-zero sample with --zero-sample K)";

INSTANTIATE_TEST_SUITE_P(
    Files, OperatorFileRefusals,
    ::testing::Values(
        OperatorFileRefusalCase{"Empty", "", std::nullopt,
                                "The operator file is empty" + kPlace + ")"},
        OperatorFileRefusalCase{"OnlyBlankLines", "\r\n \r\n\t\n", std::nullopt,
                                "The operator file is empty" + kPlace + ")"},
        OperatorFileRefusalCase{"NoHeader", "0.5\r\n1\r\n", std::nullopt,
                                "The operator file does not start with the export header" + kPlace +
                                    ", line 1: expected a line of 31 asterisks)"},
        OperatorFileRefusalCase{"OnlyTheFirstRule", kOperatorFileRule + "\r\n", std::nullopt,
                                "The operator file's header has no sample interval" + kPlace +
                                    ", line 2: expected \"Sample Interval: <seconds>\")"},
        OperatorFileRefusalCase{"IntervalLineMissing",
                                kOperatorFileRule + "\r\n" + kOperatorFileRule + "\r\n1\r\n",
                                std::nullopt,
                                "The operator file's header has no sample interval" + kPlace +
                                    ", line 2: expected \"Sample Interval: <seconds>\")"},
        OperatorFileRefusalCase{
            "SecondRuleMissing", kOperatorFileRule + "\r\nSample Interval: 0.004\r\n1\r\n",
            std::nullopt,
            "The operator file's header does not end after its sample interval" + kPlace +
                ", line 3: expected a line of 31 asterisks)"},
        OperatorFileRefusalCase{
            "IntervalNotANumber", File("4 ms", {"1"}), std::nullopt,
            "\"4 ms\" is an invalid float" + kPlace +
                ", line 2: expected \"Sample Interval: <seconds>\", decimal separator "
                "\".\")"},
        OperatorFileRefusalCase{"IntervalZero", File("0", {"1"}), std::nullopt,
                                "The sample interval must be positive" + kPlace +
                                    ", line 2: \"0\" s)"},
        OperatorFileRefusalCase{"IntervalNegative", File("-0.004", {"1"}), std::nullopt,
                                "The sample interval must be positive" + kPlace +
                                    ", line 2: \"-0.004\" s)"},
        OperatorFileRefusalCase{"NoSample", File("0.004", {}), std::nullopt,
                                "The operator file holds no sample" + kPlace +
                                    ": expected one sample per line after the header)"},
        OperatorFileRefusalCase{
            "BadSampleNamesItsLine", File("0.004", {"1", "2", "x3", "4", "5"}), std::nullopt,
            "\"x3\" is an invalid float" + kPlace +
                ", line 6: expected one sample per line, decimal separator \".\")"},
        OperatorFileRefusalCase{
            "TwoWordsOnALine", File("0.004", {"1", "2\t3", "4"}), std::nullopt,
            "\"2\\x093\" is an invalid float" + kPlace +
                ", line 5: expected one sample per line, decimal separator \".\")"},
        OperatorFileRefusalCase{
            "BlankLineBetweenSamples", File("0.004", {"1", "", "3"}), std::nullopt,
            "\"\" is an invalid float" + kPlace +
                ", line 5: expected one sample per line, decimal separator \".\")"},
        OperatorFileRefusalCase{
            "NotANumberAsExported", File("0.004", {"1", "NaN", "3"}), std::nullopt,
            "\"NaN\" is an invalid float" + kPlace +
                ", line 5: expected one sample per line, decimal separator \".\")"},
        // A comma file with a point in it: the point is the odd one out.
        OperatorFileRefusalCase{
            "PointInACommaFile", File("0,004", {"1", "2.5", "3"}), std::nullopt,
            "\"2.5\" is an invalid float" + kPlace +
                ", line 5: expected one sample per line, decimal separator \",\")"},
        OperatorFileRefusalCase{
            "EvenWithoutZeroSample", File("0.004", {"1", "2", "3", "4"}), std::nullopt,
            "The operator has an even number of samples (4), so its time zero is not "
            "known" +
                kPlace + kEvenAdvice},
        OperatorFileRefusalCase{"ZeroSamplePastTheEnd", File("0.004", {"1", "2", "3", "4"}), 4,
                                "The time-zero sample 4 lies outside the operator's 4 samples" +
                                    kPlace + ": give a 0-based sample from 0 to 3)"}),
    [](const ::testing::TestParamInfo<OperatorFileRefusalCase>& info) { return info.param.name; });

// ---- The design as the export writes it ----------------------------------------

std::string ExampleFile(const char* name) {
    return std::string(NIVRA_TEST_DATA_DIR) + "/../../examples/" + name;
}

// The example pair loaded and designed.
OperatorDesign DesignedExample() {
    // No design run is started here: loading the two spectra is expected to leave a designed
    // operator, which the check below confirms, with the stop reason printed if it does not.
    OperatorDesign d;
    LoadSeismicSpectrum(d, ExampleFile("seismic_spectrum.txt"), NumberLocale::Point());
    LoadWellSpectrum(d, ExampleFile("well_spectrum.txt"), NumberLocale::Point());
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function with a result.
    EXPECT_TRUE(d.result.OperatorDesigned) << d.result.DesignStopReason;
    return d;
}

// The exported file holds 15 significant digits of each sample.
constexpr double kFifteenDigits = 1e-14;

void ExpectSameSamples(const ConvolutionOperator& fromDesign, const ConvolutionOperator& fromFile) {
    // A size mismatch ends the helper before the loop can index past the shorter list. It ends
    // only the helper; the calling test goes on.
    ASSERT_EQ(fromDesign.samples.size(), fromFile.samples.size());
    for (std::size_t i = 0; i < fromFile.samples.size(); ++i) {
        // The tolerance scales with the sample, so small samples are held as tightly as large ones
        // and a zero sample must match exactly.
        EXPECT_NEAR(fromDesign.samples[i], fromFile.samples[i],
                    kFifteenDigits * std::abs(fromFile.samples[i]))
            << "sample " << i;
    }
}

TEST(OperatorFromDesign, EqualsTheExportedFileForASymmetricLength) {
    // Both locales are run because the decimal separator goes through the file text and into
    // sampleIntervalText, which has to agree between the two sources.
    for (const NumberLocale numbers : {NumberLocale::Point(), NumberLocale::Comma()}) {
        OperatorDesign d = DesignedExample();
        // 101 samples cover lags -50 to 50, so time zero is sample 50. The odd count matters: the
        // file form does not state time zero, and without an index its reader can place it only in
        // the middle of an odd count.
        SetOperatorLength(d, 101);
        const ConvolutionOperator fromDesign = OperatorFromDesign(d, numbers);
        const ConvolutionOperator fromFile =
            ParseOperatorText(BuildOperatorFile(d, numbers), "op.txt");
        ASSERT_EQ(fromDesign.samples.size(), 101u);
        ExpectSameSamples(fromDesign, fromFile);
        EXPECT_EQ(fromDesign.zeroIndex, 50u);
        EXPECT_EQ(fromFile.zeroIndex, 50u);
        EXPECT_EQ(fromDesign.sampleIntervalText, fromFile.sampleIntervalText);
        EXPECT_EQ(fromDesign.sampleInterval, 0.004);
        EXPECT_EQ(fromFile.sampleInterval, 0.004);
    }
}

TEST(OperatorFromDesign, TheFullLengthHasTimeZeroOnePastTheMiddle) {
    const OperatorDesign d = DesignedExample();
    const ConvolutionOperator fromDesign = OperatorFromDesign(d, NumberLocale::Point());
    // The example's 513 lines give 1026 samples, from -514 dt to 511 dt.
    ASSERT_EQ(fromDesign.samples.size(), 1026u);
    // The first sample is at lag -514, so lag 0 comes 514 places later. Indices 512 and 513 are
    // the middle pair of 1026 samples, so neither of them is time zero.
    EXPECT_EQ(fromDesign.zeroIndex, 514u);
    const std::string text = BuildOperatorFile(d, NumberLocale::Point());
    // The same text is refused without an index and read with the one from the design: the
    // position of time zero is what the file lacks.
    EXPECT_THROW(ParseOperatorText(text, "op.txt"), UserError);
    ExpectSameSamples(fromDesign, ParseOperatorText(text, "op.txt", fromDesign.zeroIndex));
}

TEST(OperatorFromDesign, RefusesAsTheExportDoes) {
    OperatorDesign d = DesignedExample();
    d.result.OperatorDesigned = false;
    d.result.DesignStopReason = "Division by zero";
    const std::optional<std::string> refusal = OperatorExportRefusal(d);
    ASSERT_TRUE(refusal.has_value());
    testing::ExpectUserError([&] { OperatorFromDesign(d, NumberLocale::Point()); }, *refusal);
    testing::ExpectUserError([&] { OperatorFromDesign(OperatorDesign{}, NumberLocale::Point()); },
                             *OperatorExportRefusal(OperatorDesign{}));
}

TEST(OperatorFromDesign, RefusesLengthLinesThatLeaveOutTimeZero) {
    OperatorDesign d = DesignedExample();
    // The lines at 0.1 s and 0.2 s are in order and have samples between them, so the reason is
    // not that they hold no sample. What is missing is lag 0, without which the operator has no
    // zeroIndex to give.
    d.settings.LengthStart = 0.1;
    d.settings.LengthEnd = 0.2;
    testing::ExpectUserError([&] { OperatorFromDesign(d, NumberLocale::Point()); },
                             "The operator is not designed: the length lines leave out time zero");
}

// ---- The interval against a volume's --------------------------------------------

struct IntervalCase {
    const char* name;
    double operatorInterval;
    // Carries the operator's decimal separator, which the message uses for both intervals.
    std::string operatorText;
    int volumeMicroseconds;
    std::optional<std::string> message; // nullopt: they match
};

void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.name;
}

class OperatorInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(OperatorInterval, IsComparedAsTheExportHeaderWritesIt) {
    const IntervalCase& c = GetParam();
    ConvolutionOperator op;
    op.samples = {1.0};
    op.sampleInterval = c.operatorInterval;
    op.sampleIntervalText = c.operatorText;
    SegyLayout layout;
    layout.path = "/data/vol.sgy";
    layout.sampleIntervalUs = c.volumeMicroseconds;
    // The layout holds the interval twice, in microseconds and in seconds, and the two must agree:
    // 4000 us is 0.004 s.
    layout.sampleInterval = c.volumeMicroseconds * 1e-6;
    if (c.message) {
        testing::ExpectUserError([&] { CheckOperatorMatchesVolume(op, layout); }, *c.message);
    } else {
        EXPECT_NO_THROW(CheckOperatorMatchesVolume(op, layout));
    }
}

// Both intervals are compared after rounding to two significant digits: 1/3000 s and 333 us both
// become 0.00033 and match, while 0.0035 and 0.004 stay apart. The spelling itself does not count,
// as 4E-3 matches 4000 us. In a mismatch the volume's interval is written with the operator's
// separator, so 0,002 is set against 0,004.
INSTANTIATE_TEST_SUITE_P(
    Intervals, OperatorInterval,
    ::testing::Values(
        IntervalCase{"Equal", 0.004, "0.004", 4000, std::nullopt},
        IntervalCase{"EqualComma", 0.004, "0,004", 4000, std::nullopt},
        // A design from a spectrum up to 1500 Hz: 1/3000 s, written "0.00033".
        IntervalCase{"TwoDigitsOfAThird", 1.0 / 3000.0, "0.00033", 333, std::nullopt},
        IntervalCase{"WrittenOtherwise", 0.004, "4E-3", 4000, std::nullopt},
        IntervalCase{"QuarterMillisecond", 0.00025, "0.00025", 250, std::nullopt},
        IntervalCase{"Differs", 0.002, "0.002", 4000,
                     "The operator's sample interval (0.002 s) differs from the volume's (0.004 "
                     "s, 4000 us in the binary header of \"/data/vol.sgy\")"},
        IntervalCase{"DiffersComma", 0.002, "0,002", 4000,
                     "The operator's sample interval (0,002 s) differs from the volume's (0,004 "
                     "s, 4000 us in the binary header of \"/data/vol.sgy\")"},
        // Two significant digits are the rule: 330 us and 1/3000 s both read 0.00033.
        IntervalCase{"SameToTwoDigits", 1.0 / 3000.0, "0.00033", 330, std::nullopt},
        IntervalCase{"DiffersInTheSecondDigit", 0.0035, "0.0035", 4000,
                     "The operator's sample interval (0.0035 s) differs from the volume's (0.004 "
                     "s, 4000 us in the binary header of \"/data/vol.sgy\")"},
        IntervalCase{"UnsetOperatorInterval", 0.0, "", 4000,
                     "The operator's sample interval (0 s) differs from the volume's (0.004 "
                     "s, 4000 us in the binary header of \"/data/vol.sgy\")"}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return info.param.name; });

} // namespace
} // namespace nivra

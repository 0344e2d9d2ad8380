// Spectrum files in awkward but possible forms, read from disk: Windows line
// ends, a UTF-8 byte-order mark, no final line break, very long lines, NUL
// bytes and a million lines. Each gives its expected points or its expected
// message, and a refused file leaves the design as it was.

#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/design/spectrum_import.h"
#include "engine/operators/operator_export.h"
#include "tests/engine/robustness_support.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace nivra {
namespace {

namespace fs = std::filesystem;

// Runs a table of spectrum files through the path-based loaders and compares the outcome with the
// table. Each row builds its bytes when its test runs and states either the points that must
// result or the exact message. The parameterised test writes those bytes to a temporary folder,
// loads them into a fresh design with the point locale, then follows the branch the row calls for.
// The scale test works without the disk: it loads a well text and then a seismic text into one
// design, and relies on the second load to start the design run whose results it checks.
constexpr double kRobustnessTextFormsRelativeTolerance = 1e-14;
constexpr std::size_t kLongLine = 1 << 20;
constexpr std::size_t kMillion = 1000000;

enum class TextFormKind { Seismic, Well };

// Points are given as the design stores them, not as the file writes them. A seismic level becomes
// an amplitude, 10^(dB/20), so -20 dB is 0.1 and 0 dB is 1. A well line becomes log10 of the
// frequency and dB/20, so 10 Hz at -20 dB is (1, -1). A well line at 0 Hz has no logarithm and is
// not counted in points.
struct RobustnessTextFormsExpected {
    std::size_t points;
    ListPoint first; // of SeismicSpectrum (seismic) or WellSpectrumLog10 (well)
    ListPoint last;
};

// A row fills either loads or message. The test calls message only when loads is empty, so a row
// that loads can pass nullptr there; calling an empty std::function would throw.
struct FormCase {
    const char* name;
    TextFormKind kind;
    std::function<std::string()> bytes;
    std::optional<RobustnessTextFormsExpected> loads; // the points when the file loads
    std::function<std::string()> message;             // the message when it does not
};

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// A literal's bytes, NUL bytes included.
template <std::size_t N> std::string Bytes(const char (&literal)[N]) {
    // N counts the terminating NUL the compiler adds, so N - 1 drops that one and keeps those
    // written inside the literal. Building the string from the pointer alone would stop at the
    // first NUL.
    return std::string(literal, N - 1);
}

constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // U+2026 in UTF-8

// The end of the message of a word that is no number, in a file that is
// written as "spectrum.txt".
constexpr std::string_view kHint = "expected frequency TAB level, decimal separator \".\")";
const std::string kSeismicLine1 =
    " (seismic spectrum \"spectrum.txt\", line 1: " + std::string(kHint);
const std::string kWellLine1 = " (well spectrum \"spectrum.txt\", line 1: " + std::string(kHint);

// Seismic lines i * 0.125 Hz at -20 dB, the last one at 0 dB.
std::string MillionSeismicLines() {
    std::string text;
    // The longest line, such as 124999.750, a tab, -20 and a line feed, takes 15 bytes, so 16 per
    // line avoids any reallocation.
    text.reserve(kMillion * 16);
    char line[40];
    for (std::size_t i = 0; i < kMillion; ++i) {
        // Multiples of 0.125 are exact in binary and need at most three decimals, so the printed
        // frequency loses nothing. The last line has i = 999999, which gives 124999.875 Hz.
        std::snprintf(line, sizeof line, "%.3f\t%s\n", 0.125 * static_cast<double>(i),
                      i + 1 == kMillion ? "0" : "-20");
        text += line;
    }
    return text;
}

// Well lines from 1 Hz upwards at -40 dB.
std::string MillionWellLines() {
    std::string text;
    text.reserve(kMillion * 16);
    char line[40];
    // Starting at 1 keeps a 0 Hz line out, so every line yields a point. The x values run from
    // log10(1) = 0 to log10(1000000) = 6.
    for (std::size_t i = 1; i <= kMillion; ++i) {
        std::snprintf(line, sizeof line, "%zu\t-40\n", i);
        text += line;
    }
    return text;
}

const double kMinus10dB = std::pow(10.0, -0.5);

// The names become part of the test names, so they must be unique and hold only letters and
// digits. Rows that share the same expected points show that the odd form makes no difference to
// the result.
const FormCase kCases[] = {
    {"WindowsLineEnds", TextFormKind::Seismic,
     [] { return std::string("0\t-20\r\n10\t-10\r\n20\t0\r\n"); },
     RobustnessTextFormsExpected{3, {0.0, 0.1}, {20.0, 1.0}}, nullptr},
    {"WindowsLineEndsWell", TextFormKind::Well,
     [] { return std::string("0\t5\r\n10\t-20\r\n100\t-40\r\n"); },
     RobustnessTextFormsExpected{2, {1.0, -1.0}, {2.0, -2.0}}, nullptr},
    {"LoneCarriageReturns", TextFormKind::Seismic,
     [] { return std::string("0\t-20\r10\t-10\r20\t0\r"); },
     RobustnessTextFormsExpected{3, {0.0, 0.1}, {20.0, 1.0}}, nullptr},
    {"ByteOrderMark", TextFormKind::Seismic,
     [] {
         // The literal is split because a hex escape takes in every hex digit that follows it;
         // unsplit, the 0 would be read as part of \xBF.
         return std::string("\xEF\xBB\xBF"
                            "0\t-20\n10\t0\n20\t-6\n");
     },
     std::nullopt,
     [] {
         // The mark counts as part of the first word, so the message quotes its three bytes in
         // front of the 0.
         return std::string("\"\xEF\xBB\xBF"
                            "0\" is an invalid float") +
                kSeismicLine1;
     }},
    {"ByteOrderMarkWell", TextFormKind::Well,
     [] {
         return std::string("\xEF\xBB\xBF"
                            "10\t-20\n100\t-40\n");
     },
     std::nullopt,
     [] {
         return std::string("\"\xEF\xBB\xBF"
                            "10\" is an invalid float") +
                kWellLine1;
     }},
    {"ByteOrderMarkWithWindowsLineEnds", TextFormKind::Seismic,
     [] {
         return std::string("\xEF\xBB\xBF"
                            "0\t-20\r\n10\t0\r\n");
     },
     std::nullopt,
     [] {
         return std::string("\"\xEF\xBB\xBF"
                            "0\" is an invalid float") +
                kSeismicLine1;
     }},
    {"NoFinalLineBreak", TextFormKind::Seismic,
     [] { return std::string("0\t-20\n10\t-10\n20\t0"); },
     RobustnessTextFormsExpected{3, {0.0, 0.1}, {20.0, 1.0}}, nullptr},
    {"NoFinalLineBreakWell", TextFormKind::Well, [] { return std::string("10\t-20\r\n100\t-40"); },
     RobustnessTextFormsExpected{2, {1.0, -1.0}, {2.0, -2.0}}, nullptr},
    {"VeryLongIgnoredThirdWord", TextFormKind::Seismic,
     [] { return "0\t-20\t" + Repeat('x', kLongLine) + "\n10\t-10\n20\t0\n"; },
     RobustnessTextFormsExpected{3, {0.0, 0.1}, {20.0, 1.0}}, nullptr},
    {"VeryLongRunOfLeadingTabs", TextFormKind::Seismic,
     [] { return Repeat('\t', kLongLine) + "0\t-20\n10\t-10\n20\t0\n"; },
     RobustnessTextFormsExpected{3, {0.0, 0.1}, {20.0, 1.0}}, nullptr},
    {"VeryLongBlanksAroundANumber", TextFormKind::Well,
     [] { return Repeat(' ', kLongLine) + "10" + Repeat(' ', kLongLine) + "\t-20\n100\t-40\n"; },
     RobustnessTextFormsExpected{2, {1.0, -1.0}, {2.0, -2.0}}, nullptr},
    {"VeryLongFraction", TextFormKind::Seismic,
     [] { return "0." + Repeat('3', kLongLine) + "\t-20\n10\t-10\n20\t0\n"; },
     RobustnessTextFormsExpected{3, {1.0 / 3.0, 0.1}, {20.0, 1.0}}, nullptr},
    {"VeryLongNumberBeyondTheDoubleRange", TextFormKind::Seismic,
     [] { return "1" + Repeat('0', kLongLine) + "\t-20\n10\t0\n"; }, std::nullopt,
     // The word is shown cut to its first 60 characters and an ellipsis.
     [] {
         // The 1 and 59 zeros make up the 60 characters shown. The whole word stands for
         // 10^1048576, far above the largest double, about 1.8e308.
         return "\"1" + Repeat('0', 59) + std::string(kEllipsis) + "\" is an invalid float" +
                kSeismicLine1;
     }},
    {"NulBytesAtWordEnds", TextFormKind::Seismic,
     [] {
         // Split after the first \0 because an octal escape takes up to three digits: \00 would be
         // a single NUL and the digit 0 would be lost. NUL bytes at either end of a word are
         // expected to be ignored.
         return Bytes("\0"
                      "0\0\t-20\n10\t\0-10\0\n20\t0\n");
     },
     RobustnessTextFormsExpected{3, {0.0, 0.1}, {20.0, 1.0}}, nullptr},
    {"NulByteInsideAWord", TextFormKind::Seismic,
     [] {
         return Bytes("0\t-20\n10\t-1\0"
                      "0\n");
     },
     std::nullopt,
     [] {
         return "\"-1\\00\" is an invalid float (seismic spectrum \"spectrum.txt\", line 2: " +
                std::string(kHint);
     }},
    {"LineOfOneNulByte", TextFormKind::Well, [] { return Bytes("10\t-20\n\0\n100\t-40\n"); },
     std::nullopt,
     [] {
         // A line holding only a NUL is not passed over as blank: it is expected to be refused as
         // a word that is no number.
         return "\"\\0\" is an invalid float (well spectrum \"spectrum.txt\", line 2: " +
                std::string(kHint);
     }},
    {"MillionLines", TextFormKind::Seismic, MillionSeismicLines,
     RobustnessTextFormsExpected{kMillion, {0.0, 0.1}, {0.125 * (kMillion - 1), 1.0}}, nullptr},
    {"MillionLinesWell", TextFormKind::Well, MillionWellLines,
     RobustnessTextFormsExpected{kMillion, {0.0, -2.0}, {6.0, -2.0}}, nullptr},
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest builds a new fixture for each row, so every load starts from a default design and no
// row sees what another loaded.
class FileForms : public ::testing::TestWithParam<FormCase> {
protected:
    std::string WriteFile(const std::string& bytes) {
        const std::string path = folder_.Write("spectrum.txt", bytes);
        // Guards the test's own input: if line ends were translated or the write fell short, the
        // row would be testing other bytes than it states.
        EXPECT_EQ(fs::file_size(path), bytes.size());
        return path;
    }

    testing::TempFolder folder_;
    OperatorDesign design_;
};

// The tolerance is relative for values above 1 and absolute below, so an expected 0 still has a
// margin of 1e-14. For 124999.875 it is about 1.25e-9.
void ExpectPoint(const ListPoint& got, const ListPoint& want, const char* which) {
    EXPECT_NEAR(got.x, want.x,
                kRobustnessTextFormsRelativeTolerance * std::max(1.0, std::fabs(want.x)))
        << which;
    EXPECT_NEAR(got.y, want.y,
                kRobustnessTextFormsRelativeTolerance * std::max(1.0, std::fabs(want.y)))
        << which;
}

TEST_P(FileForms, GiveTheExpectedPointsOrMessage) {
    const FormCase& c = GetParam();
    const std::string path = WriteFile(c.bytes());
    const OperatorDesign before = design_;
    std::optional<std::string> message;
    try {
        if (c.kind == TextFormKind::Seismic) {
            LoadSeismicSpectrum(design_, path, NumberLocale::Point());
        } else {
            LoadWellSpectrum(design_, path, NumberLocale::Point());
        }
    } catch (const UserError& e) {
        message = e.what();
    }

    if (!c.loads) {
        // This must be an ASSERT, since the next line dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(message.has_value()) << "the file loaded";
        EXPECT_EQ(*message, c.message());
        EXPECT_TRUE(design_ == before) << "a refused file changed the design";
        return;
    }
    // The streamed *message is evaluated only when the assertion fails, which is just when a
    // message exists.
    ASSERT_FALSE(message.has_value()) << *message;
    const PointList& list = c.kind == TextFormKind::Seismic ? design_.inputs.SeismicSpectrum
                                                            : design_.inputs.WellSpectrumLog10;
    // Stops here on a wrong count, because the point lookups below need a list that is not empty.
    ASSERT_EQ(list.Count(), c.loads->points);
    ExpectPoint(list.Point(0), c.loads->first, "first point");
    ExpectPoint(list.Point(list.Count() - 1), c.loads->last, "last point");
    EXPECT_EQ(robustness::FirstNonFiniteList(design_), "");
    if (c.kind == TextFormKind::Seismic) {
        const double lines = static_cast<double>(c.loads->points);
        // The last frequency is taken as the Nyquist frequency. With three lines up to 20 Hz, dt
        // is 1/40 = 0.025 s, the length ends at 3 * 0.025 = 0.075 s and starts at -4 * 0.025 =
        // -0.1 s.
        const double dt = 1.0 / (c.loads->last.x * 2.0);
        EXPECT_DOUBLE_EQ(design_.inputs.SampleInterval, dt);
        EXPECT_DOUBLE_EQ(design_.settings.LengthEnd, lines * dt);
        EXPECT_DOUBLE_EQ(design_.settings.LengthStart, -(lines + 1.0) * dt);
        EXPECT_EQ(design_.inputs.SeismicSpectrumNormalised.Count(), c.loads->points);
    } else {
        EXPECT_TRUE(design_.result.WellFitPointsLog10 == design_.inputs.WellSpectrumLog10);
        // The regression range must span the whole well spectrum. It is compared without
        // tolerance, which works because the well rows begin and end at powers of ten, whose
        // logarithms are whole numbers.
        EXPECT_EQ(design_.settings.RegressionLowLog10, c.loads->first.x);
        EXPECT_EQ(design_.settings.RegressionHighLog10, c.loads->last.x);
    }
    // Only one file is loaded per row, so the name on the other side must still be empty.
    EXPECT_EQ(design_.inputs.SeismicFileName, c.kind == TextFormKind::Seismic ? path : "");
    EXPECT_EQ(design_.inputs.WellFileName, c.kind == TextFormKind::Well ? path : "");
}

INSTANTIATE_TEST_SUITE_P(Forms, FileForms, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                             return std::string(info.param.name);
                         });

// The two million-line files together design an operator of two million
// samples; every value is a number and the export holds every sample.
TEST(FileFormsAtScale, MillionLinePairDesignsAnOperator) {
    OperatorDesign d;
    // The well alone cannot start a design run; the seismic load further down completes the pair,
    // so the results may be read only after it.
    LoadWellSpectrumText(d, MillionWellLines(), "well.txt", NumberLocale::Point());
    std::string seismic;
    seismic.reserve(kMillion * 16);
    char line[48];
    for (std::size_t i = 0; i < kMillion; ++i) {
        const double f = 0.125 * static_cast<double>(i);
        // The argument of the sine reaches about 25, so the level swings through nearly four
        // cycles between -55 and -5 dB.
        std::snprintf(line, sizeof line, "%.3f\t%.4f\n", f, -30.0 + 25.0 * std::sin(f / 5000.0));
        seismic += line;
    }
    LoadSeismicSpectrumText(d, seismic, "seismic.txt", NumberLocale::Point());
    // The operator has two samples for each seismic line, while its spectrum has one point per
    // line.
    ASSERT_EQ(d.result.Operator.Count(), 2 * kMillion);
    ASSERT_EQ(d.result.OperatorSpectrum.Count(), kMillion);
    EXPECT_EQ(robustness::FirstNonFiniteList(d), "");
    EXPECT_EQ(d.result.OperatorSamples, static_cast<std::int64_t>(2 * kMillion));

    // The lists were checked as numbers above; this checks the written text as well, for these
    // exact spellings.
    const std::string file = BuildOperatorFile(d, NumberLocale::Point());
    EXPECT_EQ(file.find("NaN"), std::string::npos);
    EXPECT_EQ(file.find("INF"), std::string::npos);
    // The load's length lines enclose the whole time axis.
    EXPECT_EQ(robustness::CrLfLines(file), 3 + 2 * kMillion);
}

} // namespace
} // namespace nivra

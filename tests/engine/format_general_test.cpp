/*
 * Pins the text FormatGeneral writes for a double at a given count of significant digits, mostly
 * through one table test fed by several case lists. A case carries the value, the digit count and
 * two expected texts, and the test body formats the value once with a point and once with a comma.
 * Together the lists fix the choice of layout: with e the decimal exponent after rounding and P
 * the digit count, the text is plain while -5 <= e < P and scientific otherwise. Separate tests
 * cover the contrast with printf, reading the text back, and digit counts below one.
 */
#include "engine/core/format_general.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace nivra {
namespace {

struct FormatCase {
    double value;
    // Significant digits, not decimals: 2.56 at 2 digits gives 2.6, while 0.004 at 2 digits stays
    // 0.004 because no trailing zero is written.
    int digits;
    std::string point;
    std::string comma;
};

// googletest finds this through argument-dependent lookup and names the failing parameter with it;
// without it the struct would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.value << " with " << c.digits << " digits";
}

class FormatGeneralTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatGeneralTable, WritesTheExpectedTextUnderBothSeparators) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatGeneral(c.value, c.digits, NumberLocale::Point()), c.point);
    EXPECT_EQ(FormatGeneral(c.value, c.digits, NumberLocale::Comma()), c.comma);
}

INSTANTIATE_TEST_SUITE_P(TypicalValues, FormatGeneralTable,
                         ::testing::Values(FormatCase{0.004, 2, "0.004", "0,004"},
                                           FormatCase{2.56, 2, "2.6", "2,6"},
                                           FormatCase{250.0, 4, "250", "250"},
                                           FormatCase{10000.0, 4, "1E4", "1E4"},
                                           FormatCase{0.000015, 15, "0.000015", "0,000015"},
                                           FormatCase{0.0000015, 15, "1.5E-6", "1,5E-6"},
                                           FormatCase{-0.25, 15, "-0.25", "-0,25"}));

// Rounding that carries into a new leading digit moves the exponent, and the
// fixed/scientific choice follows the rounded exponent.
INSTANTIATE_TEST_SUITE_P(
    RoundingBoundaries, FormatGeneralTable,
    ::testing::Values(FormatCase{9.9996, 4, "10", "10"}, FormatCase{9.9994, 4, "9.999", "9,999"},
                      FormatCase{99999.5, 5, "1E5", "1E5"},
                      FormatCase{99999.4, 5, "99999", "99999"}, FormatCase{9999.6, 4, "1E4", "1E4"},
                      FormatCase{-9.9996, 4, "-10", "-10"},
                      // 0.0000099996 rounds to 1.000E-5: e = -5, so fixed.
                      FormatCase{0.0000099996, 4, "0.00001", "0,00001"},
                      FormatCase{0.0000099994, 4, "9.999E-6", "9,999E-6"},
                      // 0.135 is stored a little above the tie, so it rounds up.
                      FormatCase{0.135, 2, "0.14", "0,14"},
                      // Exact binary ties go to the even digit.
                      FormatCase{0.125, 2, "0.12", "0,12"}, FormatCase{0.375, 2, "0.38", "0,38"},
                      FormatCase{1.5, 1, "2", "2"}, FormatCase{2.5, 1, "2", "2"}));

// The same value changes layout with the digit count: 120 has e = 2, so 2 digits give 1.2E2 and 3
// digits give 120. Likewise 1.0e14 is still written out at 15 digits, where e = 14, and 1.0e15 is
// not.
INSTANTIATE_TEST_SUITE_P(
    Layout, FormatGeneralTable,
    ::testing::Values(
        // Trailing zeros and a bare separator go.
        FormatCase{1.0, 15, "1", "1"}, FormatCase{1.5, 15, "1.5", "1,5"},
        FormatCase{120.0, 2, "1.2E2", "1,2E2"}, FormatCase{120.0, 3, "120", "120"},
        FormatCase{1200.0, 4, "1200", "1200"},
        // Integer digits past the significant ones are zeros, while e < P.
        FormatCase{123456.0, 7, "123456", "123456"}, FormatCase{123456.0, 6, "123456", "123456"},
        FormatCase{123456.0, 5, "1.2346E5", "1,2346E5"}, FormatCase{1.0e15, 15, "1E15", "1E15"},
        FormatCase{1.0e14, 15, "100000000000000", "100000000000000"},
        // No thousands separator, no "+" and no leading exponent zeros.
        FormatCase{1234.5, 15, "1234.5", "1234,5"}, FormatCase{2.5e7, 4, "2.5E7", "2,5E7"},
        FormatCase{-3.25e-12, 15, "-3.25E-12", "-3,25E-12"},
        FormatCase{1.5e-7, 15, "1.5E-7", "1,5E-7"}, FormatCase{1.0e-5, 15, "0.00001", "0,00001"},
        FormatCase{1.0e-6, 15, "1E-6", "1E-6"}, FormatCase{1.0e100, 4, "1E100", "1E100"},
        FormatCase{-1.0e-100, 4, "-1E-100", "-1E-100"}, FormatCase{0.1 + 0.2, 15, "0.3", "0,3"},
        FormatCase{0.1 + 0.2, 17, "0.30000000000000004", "0,30000000000000004"},
        FormatCase{1.0 / 3.0, 15, "0.333333333333333", "0,333333333333333"},
        FormatCase{-2.0 / 3.0, 4, "-0.6667", "-0,6667"},
        FormatCase{std::numeric_limits<double>::max(), 4, "1.798E308", "1,798E308"},
        FormatCase{std::numeric_limits<double>::denorm_min(), 2, "4.9E-324", "4,9E-324"}));

// The sign is dropped from zero and NaN but kept on infinity, and the digit count has no influence
// on these texts.
INSTANTIATE_TEST_SUITE_P(
    ZeroAndNonFinite, FormatGeneralTable,
    ::testing::Values(FormatCase{0.0, 15, "0", "0"}, FormatCase{-0.0, 15, "0", "0"},
                      FormatCase{0.0, 2, "0", "0"},
                      FormatCase{std::numeric_limits<double>::quiet_NaN(), 15, "NaN", "NaN"},
                      FormatCase{-std::numeric_limits<double>::quiet_NaN(), 4, "NaN", "NaN"},
                      FormatCase{std::numeric_limits<double>::infinity(), 15, "INF", "INF"},
                      FormatCase{-std::numeric_limits<double>::infinity(), 2, "-INF", "-INF"}));

TEST(FormatGeneral, DiffersFromPrintfGeneralWhereItShould) {
    // printf's %G switches to scientific below 1E-4 and writes "E+04" / "E-06".
    EXPECT_EQ(FormatGeneral(0.00005, 4, NumberLocale::Point()), "0.00005");
    // Here e = 4 is not below P = 4, so the text is scientific and the four digits round 1.2346 to
    // 1.235.
    EXPECT_EQ(FormatGeneral(12346.0, 4, NumberLocale::Point()), "1.235E4");
    // With e = -6 the value lies just past the plain range, whose smallest exponent is -5.
    EXPECT_EQ(FormatGeneral(0.0000012, 4, NumberLocale::Point()), "1.2E-6");
}

TEST(FormatGeneral, FifteenDigitsReadBackWithinHalfAUnitInTheLastPlace) {
    // Independent check: parse the text back and compare with the value.
    const double values[] = {0.0123456789012345678, -7.77777777777777777e-9, 31415.926535897932,
                             2.0e-5 / 3.0, 6.02214076e23};
    for (const double v : values) {
        // The point is needed for reading back: std::stod follows the C locale, whose separator is
        // a point unless the program sets another.
        const std::string text = FormatGeneral(v, 15, NumberLocale::Point());
        const double back = std::stod(text);
        // floor(log10 |v|) is the exponent e of the leading digit, so the fifteenth digit stands
        // at 10^(e - 14). For 31415.926535897932, e is 4, the last place is 1e-10 and the bound
        // 5e-11.
        const double halfUlpAt15 = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 14);
        // The factor leaves a little room for the rounding in std::stod and std::pow, which could
        // push an exact half unit over the bound.
        EXPECT_NEAR(back, v, halfUlpAt15 * 1.000001) << text;
    }
}

TEST(FormatGeneral, ADigitCountBelowOneActsAsOne) {
    EXPECT_EQ(FormatGeneral(2.56, 0, NumberLocale::Point()), "3");
    // Acting as one digit, -256 rounds to -3 with e = 2, which is not below 1, hence the
    // scientific form.
    EXPECT_EQ(FormatGeneral(-256.0, -3, NumberLocale::Point()), "-3E2");
}

} // namespace
} // namespace nivra

// Words read as numbers under a point and a comma locale, and whole numbers.

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <locale>
#include <optional>
#include <ostream>
#include <string>

namespace nivra {
namespace {

// One word and its verdict. The locale is not part of the case: the fixture that runs it decides,
// so the same word can stand in both tables with different outcomes, as \"1,5\" does.
struct FloatCase {
    std::string word;
    // The value the word reads as, or nothing when it is an invalid float.
    std::optional<double> value;
};

// GoogleTest prints parameters with this operator. The quotes make blanks and the empty word
// visible, and the test on c.value asks whether a number is present, so an expected 0.0 still
// prints as a number.
std::ostream& operator<<(std::ostream& os, const FloatCase& c) {
    return os << '"' << c.word << '"' << (c.value ? " -> number" : " -> invalid");
}

// Returns the what() of the error ParseFloat throws, or nothing.
std::optional<std::string> FloatError(const std::string& word, const NumberLocale& locale) {
    try {
        // The result is dropped on purpose: this helper tells just whether the word is refused and
        // how. An exception of another type passes through and fails the test.
        ParseFloat(word, locale);
    } catch (const UserError& e) {
        // Copied into a string, because the text behind what() lasts no longer than the exception.
        return std::string(e.what());
    }
    return std::nullopt;
}

// Checks a word both ways: a valid one must give the exact value and sign, an invalid one the
// exact message.
void ExpectVerdict(const FloatCase& c, const NumberLocale& locale) {
    if (c.value) {
        // Fatal, so that the unguarded ParseFloat call below does not throw. It leaves this helper
        // and not the calling test, which is enough because the callers do nothing afterwards.
        ASSERT_FALSE(FloatError(c.word, locale).has_value()) << c;
        const double got = ParseFloat(c.word, locale);
        EXPECT_EQ(got, *c.value) << c;
        // Needed for \"-0\": -0.0 == 0.0 holds, so the comparison above would also accept a zero
        // that lost its sign.
        EXPECT_EQ(std::signbit(got), std::signbit(*c.value)) << c;
    } else {
        // The message quotes the word exactly as it was given, blanks included.
        EXPECT_EQ(FloatError(c.word, locale), '"' + c.word + "\" is an invalid float") << c;
    }
}

// A fixture of its own for each locale, because a parameterised suite ties its cases to the tests
// of one fixture.
class PointLocaleFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(PointLocaleFloat, ReadsOrRefuses) {
    ExpectVerdict(GetParam(), NumberLocale::Point());
}

// Blanks of any kind are dropped at the ends but refused inside, so \"  7 \" reads and \"1 2\"
// does not. The range cases sit on both sides of the limits of a double: 1.7976931348623157e308 is
// the largest finite one and 1e309 overflows; 1e-310 is still held as a subnormal, while 1e-400
// would vanish to zero and is refused. \"0e99999\" reads, as it is truly zero. Hexadecimal, inf
// and nan are refused although strtod accepts them.
INSTANTIATE_TEST_SUITE_P(
    Words, PointLocaleFloat,
    ::testing::Values(
        FloatCase{"5", 5.0}, FloatCase{"5.", 5.0}, FloatCase{".5", 0.5}, FloatCase{"-.5", -0.5},
        FloatCase{"+2.5", 2.5}, FloatCase{"-0", -0.0}, FloatCase{"0.0", 0.0}, FloatCase{"007", 7.0},
        FloatCase{"-50.9828", -50.9828}, FloatCase{"1e3", 1000.0}, FloatCase{"1E-3", 0.001},
        FloatCase{"2.5e+2", 250.0}, FloatCase{"5.e1", 50.0}, FloatCase{"  7 ", 7.0},
        FloatCase{"\t-3\r", -3.0}, FloatCase{"\v4\f", 4.0}, FloatCase{"1e-310", 1e-310},
        FloatCase{"0e99999", 0.0}, FloatCase{"1.7976931348623157e308", 1.7976931348623157e308},
        // Refused.
        FloatCase{"", std::nullopt}, FloatCase{"   ", std::nullopt}, FloatCase{".", std::nullopt},
        FloatCase{"-", std::nullopt}, FloatCase{"+", std::nullopt}, FloatCase{"--1", std::nullopt},
        FloatCase{"+-1", std::nullopt}, FloatCase{"1,5", std::nullopt},
        FloatCase{"1,000", std::nullopt}, FloatCase{"1.2.3", std::nullopt},
        FloatCase{"1..2", std::nullopt}, FloatCase{"0x10", std::nullopt},
        FloatCase{"0x1p3", std::nullopt}, FloatCase{"inf", std::nullopt},
        FloatCase{"-Infinity", std::nullopt}, FloatCase{"nan", std::nullopt},
        FloatCase{"NAN", std::nullopt}, FloatCase{"1e309", std::nullopt},
        FloatCase{"-1e309", std::nullopt}, FloatCase{"1e-400", std::nullopt},
        FloatCase{"1e99999999999999999999", std::nullopt}, FloatCase{"1e", std::nullopt},
        FloatCase{"1e+", std::nullopt}, FloatCase{"e5", std::nullopt},
        FloatCase{".e5", std::nullopt}, FloatCase{"1e2.5", std::nullopt},
        FloatCase{"1 2", std::nullopt}, FloatCase{"- 1", std::nullopt},
        FloatCase{"10 -20", std::nullopt}, FloatCase{"1.5f", std::nullopt},
        FloatCase{"5 dB", std::nullopt}, FloatCase{"Frequency", std::nullopt},
        FloatCase{"1d3", std::nullopt}));

class CommaLocaleFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(CommaLocaleFloat, ReadsOrRefuses) {
    ExpectVerdict(GetParam(), NumberLocale::Comma());
}

// The comma takes over the part of the point, exponent included: \"-2,5e1\" is -2.5 times 10, or
// -25. Grouped digits are refused here as well, so \"1.000\" becomes neither 1 nor 1000.
INSTANTIATE_TEST_SUITE_P(
    Words, CommaLocaleFloat,
    ::testing::Values(FloatCase{"3", 3.0}, FloatCase{"1,5", 1.5}, FloatCase{"5,", 5.0},
                      FloatCase{",5", 0.5}, FloatCase{"-2,5e1", -25.0},
                      FloatCase{" -20,25 ", -20.25}, FloatCase{"-0", -0.0},
                      // A point is refused under a comma locale, whatever its role.
                      FloatCase{"1.5", std::nullopt}, FloatCase{"1.000", std::nullopt},
                      FloatCase{"1.000,5", std::nullopt}, FloatCase{"5.", std::nullopt},
                      FloatCase{"1,2,3", std::nullopt}, FloatCase{",", std::nullopt},
                      FloatCase{"1,5e", std::nullopt}, FloatCase{"inf", std::nullopt}));

// The presets are shown by the two tables above; the user's settings may name
// any locale, and the separators read from them never coincide.
TEST(NumberLocale, UserSettingsGiveDistinctSeparators) {
    // The outcome depends on the machine that runs the test, so just the relation between the two
    // separators can be checked.
    const NumberLocale user = NumberLocale::FromEnvironment();
    EXPECT_NE(user.decimal, user.thousands);
}

// LC_ALL set for one scope, restored (or unset again) at its end.
class NumberLocaleScopedLcAll {
public:
    explicit NumberLocaleScopedLcAll(const char* value) {
        // The old value must be copied before setenv runs, as that call may overwrite or free the
        // memory getenv points to.
        if (const char* old = std::getenv("LC_ALL")) {
            old_ = old;
        }
        ::setenv("LC_ALL", value, 1);
    }
    ~NumberLocaleScopedLcAll() {
        // An unset variable and an empty one are kept apart: the first is unset again, the second
        // is set back to the empty string.
        if (old_) {
            ::setenv("LC_ALL", old_->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }
    // A copy would restore the variable a second time, possibly after later code had changed it.
    NumberLocaleScopedLcAll(const NumberLocaleScopedLcAll&) = delete;
    NumberLocaleScopedLcAll& operator=(const NumberLocaleScopedLcAll&) = delete;

private:
    // Empty when LC_ALL was not set at construction.
    std::optional<std::string> old_;
};

bool NumberLocaleInstalled(const char* name) {
    try {
        // The constructor throws std::runtime_error for a name the system does not know. Building
        // the object does not change the global locale.
        const std::locale installed(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Each call reads the settings as they stand then: a change between two calls
// shows in the second. A locale this machine lacks reads as a point.
TEST(NumberLocale, FromEnvironmentReadsTheSettingsAtEveryCall) {
    {
        // The inner braces end the life of this object, so the old LC_ALL is back before the next
        // setting is tried.
        const NumberLocaleScopedLcAll lcAll("C");
        EXPECT_EQ(NumberLocale::FromEnvironment(), NumberLocale::Point());
    }
    {
        const NumberLocaleScopedLcAll lcAll("xx_NOWHERE.UTF-8");
        EXPECT_EQ(NumberLocale::FromEnvironment(), NumberLocale::Point());
    }
    const char* const comma = "de_DE.UTF-8";
    // Without this check the fallback to a point would make the comma test fail on a machine that
    // merely lacks the locale. The checks above have already run by then.
    if (!NumberLocaleInstalled(comma)) {
        GTEST_SKIP() << comma << " is not installed: no comma locale to switch to";
    }
    {
        const NumberLocaleScopedLcAll lcAll(comma);
        EXPECT_EQ(NumberLocale::FromEnvironment().decimal, ',');
    }
    // Going back from the comma shows that the earlier reading was not kept.
    const NumberLocaleScopedLcAll lcAll("C");
    EXPECT_EQ(NumberLocale::FromEnvironment(), NumberLocale::Point());
}

TEST(NumberLocale, OtherSeparatorsFollowTheLocaleValue) {
    // A locale with a decimal separator that is neither point nor comma.
    const NumberLocale other{'/', ' '};
    // The slash is a decimal sign here, not a division: \"2/5\" reads as 2.5, not 0.4.
    EXPECT_EQ(ParseFloat("2/5", other), 2.5);
    EXPECT_TRUE(FloatError("2.5", other).has_value());
    EXPECT_TRUE(FloatError("2,5", other).has_value());
    // The blank is the thousands separator of this locale, yet grouped digits are still refused.
    EXPECT_TRUE(FloatError("1 000", other).has_value());
}

struct IntegerCase {
    std::string text;
    // Empty when the text must be refused.
    std::optional<std::int32_t> value;
};

std::ostream& operator<<(std::ostream& os, const IntegerCase& c) {
    return os << '"' << c.text << '"';
}

class WholeNumber : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(WholeNumber, ReadsOrRefuses) {
    const IntegerCase& c = GetParam();
    if (c.value) {
        // An exception here is not caught and fails the test, so a wrongly refused number does not
        // pass unnoticed.
        EXPECT_EQ(ParseInteger(c.text), *c.value);
        return;
    }
    try {
        ParseInteger(c.text);
        // Reached if the text was accepted; without it such a case would pass without checking
        // anything.
        ADD_FAILURE() << "accepted " << c;
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), '"' + c.text + "\" is an invalid integer");
    }
}

// Both ends of the 32-bit range read, and one step beyond either is refused instead of wrapping
// round. The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit a
// 32-bit int before the minus applies. \"1.0\" and \"1e3\" are refused although their values are
// whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumber,
    ::testing::Values(IntegerCase{"50", 50}, IntegerCase{" -7 ", -7}, IntegerCase{"+3", 3},
                      IntegerCase{"0", 0}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"", std::nullopt},
                      IntegerCase{"-", std::nullopt}, IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt},
                      IntegerCase{"1.0", std::nullopt}, IntegerCase{"1e3", std::nullopt},
                      IntegerCase{"0x10", std::nullopt}, IntegerCase{"1 000", std::nullopt},
                      IntegerCase{"abc", std::nullopt}));

} // namespace
} // namespace nivra

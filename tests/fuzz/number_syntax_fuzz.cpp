// The number syntax of spectrum files and Options fields, against a reference
// reading built here from the grammar and the C library: ParseFloat must accept
// exactly the words of the grammar whose value is inside the double range and
// return the same double; ParseInteger exactly the 32-bit decimal whole numbers.
// First byte: the locale (point or comma); the rest is the word.

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using nivra::NumberLocale;
using nivra::fuzz::Require;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanksAndControls(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) {
        s.remove_prefix(1);
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) {
        s.remove_suffix(1);
    }
    return s;
}

struct GrammarReading {
    std::string canonical; // the same number with a point and no '+', for strtod
    bool nonZeroDigit = false;
};

// [+-] digits [sep digits] [(e|E) [+-] digits], at least one mantissa digit.
std::optional<GrammarReading> ReadGrammar(std::string_view s, char separator) {
    GrammarReading r;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') {
            r.canonical += '-';
        }
        ++i;
    }
    std::size_t mantissaDigits = 0;
    r.canonical += '0'; // harmless leading zero, so ".5" reads as "0.5"
    while (i < s.size() && IsDigit(s[i])) {
        r.nonZeroDigit = r.nonZeroDigit || s[i] != '0';
        r.canonical += s[i++];
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == separator) {
        r.canonical += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            r.nonZeroDigit = r.nonZeroDigit || s[i] != '0';
            r.canonical += s[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        r.canonical += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            r.canonical += s[i++];
        }
        std::size_t exponentDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            r.canonical += s[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    return r;
}

void CheckParseFloat(std::string_view word, const NumberLocale& locale) {
    std::optional<double> got;
    try {
        got = nivra::ParseFloat(word, locale);
    } catch (const nivra::UserError& e) {
        Require(e.what() == nivra::fuzz::QuotedInMessage(word) + " is an invalid float",
                "ParseFloat message", e.what());
    }
    const std::optional<GrammarReading> reading =
        ReadGrammar(TrimBlanksAndControls(word), locale.decimal);
    if (!reading) {
        Require(!got, "ParseFloat accepted a word outside the grammar", word);
        return;
    }
    const double expected = std::strtod(reading->canonical.c_str(), nullptr);
    const bool outOfRange = std::isinf(expected) || (expected == 0.0 && reading->nonZeroDigit);
    if (outOfRange) {
        Require(!got, "ParseFloat accepted a value outside the double range", word);
        return;
    }
    Require(got.has_value(), "ParseFloat refused a number of the grammar", word);
    Require(*got == expected && std::signbit(*got) == std::signbit(expected),
            "ParseFloat value differs from the correctly rounded one", word);
}

void CheckParseInteger(std::string_view text) {
    std::optional<std::int32_t> got;
    try {
        got = nivra::ParseInteger(text);
    } catch (const nivra::UserError& e) {
        Require(e.what() == nivra::fuzz::QuotedInMessage(text) + " is an invalid integer",
                "ParseInteger message", e.what());
    }
    const std::string_view core = TrimBlanksAndControls(text);
    std::size_t i = (!core.empty() && (core[0] == '+' || core[0] == '-')) ? 1 : 0;
    bool whole = i < core.size();
    for (std::size_t k = i; k < core.size(); ++k) {
        whole = whole && IsDigit(core[k]);
    }
    if (!whole) {
        Require(!got, "ParseInteger accepted a text that is no whole number", text);
        return;
    }
    const std::string digits(core);
    errno = 0;
    const long long expected = std::strtoll(digits.c_str(), nullptr, 10);
    const bool inRange = errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX;
    if (!inRange) {
        Require(!got, "ParseInteger accepted a number outside 32 bits", text);
        return;
    }
    // Blanks around the number are the reader's own choice; the digits alone
    // must always be read.
    if (core.size() == text.size()) {
        Require(got.has_value(), "ParseInteger refused a whole number", text);
    }
    if (got) {
        Require(*got == expected, "ParseInteger value", text);
    }
}

} // namespace

NIVRA_FUZZ_TARGET(number_syntax)(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const NumberLocale locale = (data[0] & 1) ? NumberLocale::Comma() : NumberLocale::Point();
    const std::string_view word = nivra::fuzz::AsText(data + 1, size - 1);
    CheckParseFloat(word, locale);
    CheckParseInteger(word);
    return 0;
}

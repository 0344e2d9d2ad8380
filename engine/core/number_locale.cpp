/*
 * Reads numbers out of text under the caller's separators and takes those separators from the
 * user's environment. Both parsers trim the ends, walk the rest by index and throw with the
 * untrimmed word at the first thing they can't accept. The real-number parser checks the grammar
 * itself and rebuilds the word with a point as separator, leaving std::from_chars only the
 * conversion.
 */
#include "engine/core/number_locale.h"

#include "engine/core/user_error.h"

#include <charconv>
#include <limits>
#include <locale>

namespace nivra {

namespace {

bool IsBlankOrControl(char c) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there, pass the
    // comparison and be trimmed off as a blank.
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlankOrControl(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlankOrControl(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

NumberLocale NumberLocale::FromEnvironment() {
    NumberLocale result = NumberLocale::Point();
    try {
        const std::locale user("");
        const auto& punct = std::use_facet<std::numpunct<char>>(user);
        const char decimal = punct.decimal_point();
        if (decimal != '\0') {
            result.decimal = decimal;
        }
        const char thousands = punct.thousands_sep();
        // The two separators must differ. If the settings give a comma for both, or no thousands
        // separator, a comma decimal gets '.' here and a point gets ','.
        result.thousands = (thousands != '\0' && thousands != result.decimal)
                               ? thousands
                               : (result.decimal == '.' ? ',' : '.');
    } catch (const std::exception&) {
        // The settings name a locale this machine lacks: keep the point.
    }
    return result;
}

double ParseFloat(std::string_view word, const NumberLocale& locale) {
    const std::string_view s = Trim(word);
    if (s.empty()) {
        throw InvalidFloat(word);
    }
    // Build the text std::from_chars reads: point as separator, no '+'.
    std::string canonical;
    canonical.reserve(s.size() + 2);
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') {
        if (s[i] == '-') {
            canonical += '-';
        }
        ++i;
    }
    std::size_t intDigits = 0;
    // Remembers the spot just after the sign, where a missing integer part is filled in below.
    const std::size_t intStart = canonical.size();
    while (i < s.size() && IsDigit(s[i])) {
        canonical += s[i++];
        ++intDigits;
    }
    std::size_t fracDigits = 0;
    if (i < s.size() && s[i] == locale.decimal) {
        ++i;
        std::string fraction;
        while (i < s.size() && IsDigit(s[i])) {
            fraction += s[i++];
            ++fracDigits;
        }
        // No integer digits means canonical holds at most the sign, so under a comma locale "-,5"
        // becomes "-0" here and "-0.5" after the next step.
        if (intDigits == 0) {
            canonical.insert(intStart, "0");
        }
        // With no fraction digits the separator is dropped, so "5." is converted as "5".
        if (fracDigits > 0) {
            canonical += '.';
            canonical += fraction;
        }
    }
    // Catches a lone sign or separator before the exponent is looked at, so "e5" is refused too.
    if (intDigits + fracDigits == 0) {
        throw InvalidFloat(word);
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        canonical += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            if (s[i] == '-') {
                canonical += '-';
            }
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            canonical += s[i++];
            ++expDigits;
        }
        if (expDigits == 0) {
            throw InvalidFloat(word);
        }
    }
    // Anything left over (a thousands separator, a second decimal separator,
    // a point under a comma locale, letters) makes the word invalid.
    if (i != s.size()) {
        throw InvalidFloat(word);
    }
    double value = 0.0;
    const char* first = canonical.data();
    const char* last = first + canonical.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // The grammar has passed by now, so what fails here is the range: "1e999" is well formed but
    // no double can hold it.
    if (ec != std::errc() || ptr != last) {
        throw InvalidFloat(word);
    }
    return value;
}

std::int32_t ParseInteger(std::string_view text) {
    const std::string_view s = Trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // True for blank text and for a sign with nothing after it.
    if (i == s.size()) {
        throw InvalidInteger(text);
    }
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) {
            throw InvalidInteger(text);
        }
        value = value * 10 + (s[i] - '0');
        // Testing after each digit keeps value small enough that the next multiplication can't
        // overflow 64 bits, however long the text is. The limit is one above the 32-bit maximum so
        // that 2147483648 survives until the sign is applied.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
            throw InvalidInteger(text);
        }
    }
    if (negative) {
        value = -value;
    }
    // Settles the one value let through above: -2147483648 fits, 2147483648 does not.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw InvalidInteger(text);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace nivra

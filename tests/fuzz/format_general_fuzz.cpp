// FormatGeneral of any double at any precision 1..17 under both locales: the
// text must have the shape format_general.h describes and read back
// (ParseFloat) as the value rounded to that many significant digits, the
// rounding done here by printf.
// First byte: precision and locale; next eight bytes: the double.

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using nivra::NumberLocale;
using nivra::fuzz::Require;

constexpr int kMaxDigits = 17;

struct Rounded {
    double value; // the value rounded to P significant digits
    int exponent; // power of ten of its first digit
};

Rounded RoundWithPrintf(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    const char* e = std::strchr(text, 'e');
    return {std::strtod(text, nullptr), std::atoi(e + 1)};
}

void CheckShape(const std::string& s, double v, int digits, const Rounded& r,
                const NumberLocale& locale) {
    Require(!s.empty(), "empty text");
    Require(s.find('+') == std::string::npos, "plus sign written", s);
    Require(s.find(locale.thousands) == std::string::npos, "thousands separator written", s);
    Require(s.find('e') == std::string::npos, "lower-case exponent", s);
    if (v == 0.0) {
        Require(s == "0", "zero not written as 0", s);
        return;
    }
    Require((s[0] == '-') == std::signbit(v), "sign", s);
    const std::size_t ePos = s.find('E');
    const bool fixed = r.exponent >= -5 && r.exponent < digits;
    Require((ePos == std::string::npos) == fixed, "fixed or scientific chosen wrongly", s);
    const std::string mantissa = s.substr(0, ePos);
    const std::size_t sep = mantissa.find(locale.decimal);
    if (sep != std::string::npos) {
        Require(sep + 1 < mantissa.size(), "bare separator", s);
        Require(mantissa.back() != '0', "trailing fraction zero", s);
    }
    std::size_t significant = 0;
    bool leading = true;
    for (const char c : mantissa) {
        if (c >= '1' && c <= '9') {
            leading = false;
        }
        if (c >= '0' && c <= '9' && !leading) {
            ++significant;
        }
    }
    Require(significant <= static_cast<std::size_t>(digits) || (fixed && sep == std::string::npos),
            "more significant digits than asked for", s);
    if (ePos != std::string::npos) {
        const std::string exponent = s.substr(ePos + 1);
        const std::size_t first = (!exponent.empty() && exponent[0] == '-') ? 1 : 0;
        Require(first < exponent.size() && exponent[first] != '0', "exponent leading zero", s);
        Require(std::atoi(exponent.c_str()) == r.exponent, "exponent value", s);
    }
}

} // namespace

NIVRA_FUZZ_TARGET(format_general)(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + sizeof(double)) {
        return 0;
    }
    const int digits = 1 + data[0] % kMaxDigits;
    const NumberLocale locale =
        ((data[0] / kMaxDigits) & 1) ? NumberLocale::Comma() : NumberLocale::Point();
    double v = 0.0;
    std::memcpy(&v, data + 1, sizeof v);

    const std::string s = nivra::FormatGeneral(v, digits, locale);
    if (std::isnan(v)) {
        Require(s == "NaN", "NaN text", s);
        return 0;
    }
    if (std::isinf(v)) {
        Require(s == (v > 0 ? "INF" : "-INF"), "infinity text", s);
        return 0;
    }
    const Rounded r = RoundWithPrintf(v, digits);
    CheckShape(s, v, digits, r, locale);

    std::optional<double> back;
    try {
        back = nivra::ParseFloat(s, locale);
    } catch (const nivra::UserError&) {
    }
    if (std::isinf(r.value)) {
        // Rounded past the largest double: the text names a number the reader
        // rightly refuses.
        Require(!back, "a rounded value beyond the double range was read back", s);
    } else if (std::fabs(r.value) < DBL_MIN) {
        // Subnormal: reading it back may be refused, but never be wrong.
        Require(!back || *back == r.value, "subnormal read back wrongly", s);
    } else {
        Require(back.has_value(), "formatted text does not read back", s);
        Require(*back == r.value, "read-back value differs from the rounded value", s);
    }
    return 0;
}

#include "engine/core/format_general.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace nivra {

namespace {

struct RoundedDecimal {
    bool negative = false;
    std::string digits; // significant digits, trailing zeros removed, never empty
    int exponent = 0;   // power of ten of the first digit
};

// The value rounded to the given number of significant digits. The shortest
// correctly rounded digits come from std::to_chars, which never consults the
// global locale; a value that rounds up to the next power of ten (9.9996 to
// four digits) already comes back as "1.000e+01".
RoundedDecimal RoundToSignificant(double value, int significantDigits) {
    std::string buffer(static_cast<std::size_t>(significantDigits) + 32, '\0');
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::scientific, significantDigits - 1);
    // The buffer is sized for every double at this precision.
    if (ec != std::errc()) {
        std::abort();
    }
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));

    RoundedDecimal result;
    std::size_t i = 0;
    if (text[i] == '-') {
        result.negative = true;
        ++i;
    }
    const std::size_t ePos = text.find('e', i);
    for (std::size_t k = i; k < ePos; ++k) {
        if (text[k] != '.') {
            result.digits += text[k];
        }
    }
    std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    result.exponent);
    while (result.digits.size() > 1 && result.digits.back() == '0') {
        result.digits.pop_back();
    }
    return result;
}

std::string Fixed(const RoundedDecimal& r, char separator) {
    std::string out = r.negative ? "-" : "";
    if (r.exponent < 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-r.exponent - 1), '0');
        out += r.digits;
        return out;
    }
    const std::size_t integerDigits = static_cast<std::size_t>(r.exponent) + 1;
    if (r.digits.size() <= integerDigits) {
        out += r.digits;
        out.append(integerDigits - r.digits.size(), '0');
        return out;
    }
    out.append(r.digits, 0, integerDigits);
    out += separator;
    out.append(r.digits, integerDigits);
    return out;
}

std::string Scientific(const RoundedDecimal& r, char separator) {
    std::string out = r.negative ? "-" : "";
    out += r.digits.front();
    if (r.digits.size() > 1) {
        out += separator;
        out.append(r.digits, 1);
    }
    out += 'E';
    if (r.exponent < 0) {
        out += '-';
    }
    out += std::to_string(std::abs(r.exponent));
    return out;
}

} // namespace

std::string FormatGeneral(double value, int significantDigits, const NumberLocale& locale) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    // Negative zero is written like zero.
    if (value == 0.0) {
        return "0";
    }
    const int p = significantDigits < 1 ? 1 : significantDigits;
    const RoundedDecimal rounded = RoundToSignificant(value, p);
    if (rounded.exponent >= -5 && rounded.exponent < p) {
        return Fixed(rounded, locale.decimal);
    }
    return Scientific(rounded, locale.decimal);
}

} // namespace nivra

#pragma once
// Text <-> number conventions of the user's regional settings.
//
// Conversions never touch the C library's global locale (Qt changes it at
// start-up): the separators travel in a NumberLocale value, which callers take
// from the user's settings once (NumberLocale::User) or set explicitly.

#include <cstdint>
#include <string>
#include <string_view>

namespace nivra {

struct NumberLocale {
    char decimal = '.';
    // The thousands separator is never written and is refused on input.
    char thousands = ',';

    static NumberLocale Point() { return {'.', ','}; }
    static NumberLocale Comma() { return {',', '.'}; }
    // From LC_ALL / LC_NUMERIC / LANG; a point when the settings give none or
    // name a locale this machine does not have. Read once and cached.
    static NumberLocale User();
    bool operator==(const NumberLocale&) const = default;
};

// A word read as a real number: blanks and control characters at either end
// ignored; optional sign, digits with an optional fraction after the decimal
// separator ("5." and ".5" are numbers), optional exponent (E/e, sign, digits).
// A thousands separator, a point under a comma locale, a second decimal
// separator, hexadecimal, inf, nan or a value outside the double range make
// InvalidFloat(word) with the word as given.
double ParseFloat(std::string_view word, const NumberLocale& locale);

// A whole number: optional sign and decimal digits within the 32-bit signed
// range; anything else throws InvalidInteger(text).
std::int32_t ParseInteger(std::string_view text);

} // namespace nivra

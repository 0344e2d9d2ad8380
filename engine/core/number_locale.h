#pragma once
// Text <-> number conventions of the user's regional settings.
//
// Conversions never touch the C library's global locale (Qt changes it at
// start-up): the separators travel in a NumberLocale value that every function
// reading or writing text numbers takes as an argument. The user's settings
// are read once, at start-up, by the program's entry point (the workbench's
// application start-up, each command-line tool's main), which keeps the value
// and passes it down; nothing in the engine reads them on its own.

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
    // From LC_ALL / LC_NUMERIC / LANG as they stand now; a point when the
    // settings give none or name a locale this machine does not have. Reads
    // the environment at every call and keeps nothing: call it once at
    // start-up and pass the value on.
    static NumberLocale FromEnvironment();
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

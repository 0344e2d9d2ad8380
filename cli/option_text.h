#pragma once
// Conversions of option text shared by the tools' option declarations: each
// throws UserError with the words a usage error shows, and Checked turns one
// into a CLI11 validator that runs the same conversion the tool will run.

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace nivra::cli {

// "T1:T2" in seconds, with the given decimal separator; T1 < T2.
std::pair<double, double> ParseTimeRange(std::string_view text, const NumberLocale& numbers);
// An even whole number from 2.
int ParseNfft(std::string_view text);
// A 1-based trace header byte where a 4-byte field starts: 1 to 237.
int ParseTraceHeaderByte(std::string_view text);

template <typename Convert> CLI::Validator Checked(Convert convert, const char* name) {
    return CLI::Validator(
        [convert](std::string& text) -> std::string {
            try {
                convert(text);
            } catch (const UserError& e) {
                return e.what();
            }
            return {};
        },
        "", name);
}

} // namespace nivra::cli

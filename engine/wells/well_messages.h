#pragma once
// How the well spectrum's messages name times, the window and a well.

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/wells/well_log_source.h"

#include <filesystem>
#include <string>

namespace nivra {

// Seconds to 6 significant digits, point as the separator (as the volume
// spectrum's messages write them).
inline std::string WellSeconds(double value) {
    return FormatGeneral(value, 6, NumberLocale::Point());
}

// "the well window T1:T2 s"
inline std::string WellWindowWords(const WellLogOptions& options) {
    return "the well window " + WellSeconds(options.windowS.first) + ":" +
           WellSeconds(options.windowS.second) + " s";
}

// "NAME" in quotes, NAME the LAS file's name without its folders.
inline std::string WellFileWord(const WellLogInput& input) {
    return QuotedWord(std::filesystem::path(input.lasPath).filename().string());
}

// "Well "NAME""
inline std::string WellWords(const WellLogInput& input) {
    return "Well " + WellFileWord(input);
}

} // namespace nivra

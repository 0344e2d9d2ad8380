/*
 * Turns option text into numbers in two steps: the shared number parsers convert it, then each
 * function checks its own range and throws a UserError worded for the user.
 */
#include "cli/option_text.h"

#include "engine/segy/segy_volume.h"

#include <cstdint>
#include <optional>

namespace nivra::cli {

std::pair<double, double> ParseTimeRange(std::string_view text, const NumberLocale& numbers) {
    const auto colon = text.find(':');
    // Exactly one colon is accepted: "1:2:3" is refused here, before either half is converted.
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        throw UserError("expected T1:T2, two times in seconds");
    }
    const double first = ParseFloat(text.substr(0, colon), numbers);
    const double last = ParseFloat(text.substr(colon + 1), numbers);
    // The negated comparison refuses equal times and also a NaN on either side, which "first >=
    // last" would let through.
    if (!(first < last)) {
        throw UserError("T1 must come before T2");
    }
    return {first, last};
}

int ParseNfft(std::string_view text) {
    const std::int32_t value = ParseInteger(text);
    if (value < 2) {
        throw UserError("NFFT must be at least 2");
    }
    if (value % 2 != 0) {
        throw UserError("NFFT must be even, so the last frequency is the Nyquist frequency");
    }
    return value;
}

int ParseTraceHeaderByte(std::string_view text) {
    // 240 - 3 = 237: a field that starts there fills bytes 237 to 240, the end of the header.
    constexpr int kLastFourByteFieldStart = kTraceHeaderBytes - 3; // 1-based
    const std::int32_t value = ParseInteger(text);
    if (value < 1 || value > kLastFourByteFieldStart) {
        throw UserError("a 4-byte field of the 240-byte trace header starts at byte 1 to " +
                        std::to_string(kLastFourByteFieldStart));
    }
    return value;
}

} // namespace nivra::cli

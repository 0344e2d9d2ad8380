#pragma once
// What the fuzz targets hold the engine to. A broken property prints what broke
// and aborts, so libFuzzer keeps the input as a crash and the corpus replay in
// the ordinary test run fails.

#include "engine/point_list.h"
#include "engine/user_error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace nivra::fuzz {

[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz property broken: %.*s [%.*s]\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Require(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) {
        Fail(what, detail);
    }
}

inline bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The quoted form of a word in a message: a NUL byte shows as \0, so the
// message never ends early when read as a C string.
inline std::string QuotedInMessage(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '\0' ? std::string("\\0") : std::string(1, c);
    }
    return quoted + "\"";
}

// "TEXT" is an invalid float / integer, with TEXT any bytes.
inline bool IsConversionMessage(std::string_view message, std::string_view kind) {
    const std::string tail = std::string("\" is an invalid ") + std::string(kind);
    return message.size() >= tail.size() + 1 && message.front() == '"' && EndsWith(message, tail);
}

inline bool IsArithmeticMessage(std::string_view message) {
    return message == kDivisionByZero || message == kInvalidFloatingPointOperation ||
           message == kFloatingPointOverflow;
}

// The refusal of a well file without a single usable frequency.
inline constexpr std::string_view kNoWellFrequency =
    "The well spectrum has no line with a non-zero frequency";

// A design run on a seismic spectrum too short to have a frequency step.
inline constexpr std::string_view kTooFewSeismicPoints =
    "The seismic spectrum needs at least 3 points to design an operator";

// Every message a spectrum load from text may end with.
inline bool IsLoadMessage(std::string_view message) {
    return IsConversionMessage(message, "float") || IsArithmeticMessage(message) ||
           message == kNoWellFrequency;
}

inline bool AllFinite(const PointList& list) {
    for (const ListPoint& p : list.Points()) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return true;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace nivra::fuzz

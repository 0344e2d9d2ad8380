#pragma once
// What the fuzz targets hold the engine to. A broken property prints what broke
// and aborts, so libFuzzer keeps the input as a crash and the corpus replay in
// the ordinary test run fails.

#include "engine/core/point_list.h"
#include "engine/core/user_error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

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

// The quoted form of a word in a message, built here from the rules rather
// than from the engine: a NUL byte shows as \0 (so the message never ends early
// when read as a C string), a quote as \" and a backslash as \\ (so the word
// ends at the first bare quote), other bytes below 0x20 and 0x7F as \xHH, bytes
// outside well-formed UTF-8 as \xHH, well-formed UTF-8 as it is; at most 60
// shown characters (an escape counts as its 2 or 4), then an ellipsis.
inline std::string QuotedInMessage(std::string_view text) {
    constexpr std::size_t kLimit = 60;
    std::string shown;
    std::size_t width = 0;
    bool cut = false;
    std::size_t i = 0;
    while (i < text.size() && !cut) {
        const unsigned b = static_cast<unsigned char>(text[i]);
        std::string piece;
        std::size_t pieceWidth = 0;
        std::size_t used = 1;
        // Decode a code point from the bit patterns and accept it only when
        // it has its shortest form, is no surrogate and is at most U+10FFFF.
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (b >= 0x80) {
            length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
            cp = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
            for (std::size_t k = 1; k < length; ++k) {
                if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                    length = 0;
                    break;
                }
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
            if (length != 0 &&
                (cp < smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
                length = 0;
            }
        }
        if (b == 0 || b == '"' || b == '\\') {
            piece = b == 0 ? "\\0" : b == '"' ? "\\\"" : "\\\\";
            pieceWidth = 2;
        } else if (b < 0x20 || b == 0x7F || (b >= 0x80 && length == 0)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            piece = hex;
            pieceWidth = 4;
        } else {
            used = b < 0x80 ? 1 : length;
            piece = std::string(text.substr(i, used));
            pieceWidth = 1;
        }
        if (width + pieceWidth > kLimit) {
            cut = true;
        } else {
            shown += piece;
            width += pieceWidth;
            i += used;
        }
    }
    return "\"" + shown + (cut ? "\xE2\x80\xA6" : "") + "\"";
}

// The end of the quoted word that opens `message` at `at` (one past its
// closing quote), or npos when there is none: inside the quotes every
// backslash starts one of the escapes \" \\ \0 \xHH (upper-case hex), and
// the first bare quote closes the word.
inline std::size_t QuotedWordEnd(std::string_view message, std::size_t at) {
    if (at >= message.size() || message[at] != '"') {
        return std::string_view::npos;
    }
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::size_t i = at + 1;
    while (i < message.size()) {
        const char c = message[i];
        if (c == '"') {
            return i + 1;
        }
        if (c != '\\') {
            ++i;
            continue;
        }
        if (i + 1 >= message.size()) {
            return std::string_view::npos;
        }
        const char e = message[i + 1];
        if (e == '"' || e == '\\' || e == '0') {
            i += 2;
        } else if (e == 'x' && i + 3 < message.size() && isHex(message[i + 2]) &&
                   isHex(message[i + 3])) {
            i += 4;
        } else {
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// "TEXT" is an invalid float / integer, with TEXT any bytes as a word is quoted.
inline bool IsConversionMessage(std::string_view message, std::string_view kind) {
    const std::size_t end = QuotedWordEnd(message, 0);
    return end != std::string_view::npos &&
           message.substr(end) == " is an invalid " + std::string(kind);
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

// A design run whose amplitude threshold lets no seismic point pass.
inline constexpr std::string_view kThresholdAboveEverything =
    "Invalid floating point operation (the amplitude threshold lies above every seismic "
    "amplitude, so no frequency is left for the operator)";

// Every message a spectrum load from text may end with: a base text, then
// " (seismic spectrum "NAME"" or " (well spectrum "NAME"" and the rest of the
// place, closed by ")". The base is a conversion message (its quoted word read
// to its closing quote, so a word holding text shaped like a place cannot pass
// for one), an arithmetic text or the refusal of a well without frequencies.
inline bool IsLoadMessage(std::string_view message) {
    std::size_t baseEnd = std::string_view::npos;
    if (const std::size_t word = QuotedWordEnd(message, 0); word != std::string_view::npos) {
        constexpr std::string_view kInvalidFloat = " is an invalid float";
        if (message.substr(word, kInvalidFloat.size()) == kInvalidFloat) {
            baseEnd = word + kInvalidFloat.size();
        }
    } else {
        for (const std::string_view fixed : {kDivisionByZero, kInvalidFloatingPointOperation,
                                             kFloatingPointOverflow, kNoWellFrequency}) {
            if (StartsWith(message, fixed)) {
                baseEnd = fixed.size();
                break;
            }
        }
    }
    if (baseEnd == std::string_view::npos) {
        return false;
    }
    const std::string_view place = message.substr(baseEnd);
    for (const std::string_view opening : {" (seismic spectrum ", " (well spectrum "}) {
        if (!StartsWith(place, opening)) {
            continue;
        }
        const std::size_t name = QuotedWordEnd(place, opening.size());
        return name != std::string_view::npos && EndsWith(place.substr(name), ")");
    }
    return false;
}

// Every message a design run may end with (the Beta text's conversion included).
inline bool IsRunMessage(std::string_view message) {
    return IsConversionMessage(message, "float") || IsArithmeticMessage(message) ||
           message == kTooFewSeismicPoints || message == kThresholdAboveEverything;
}

inline bool AllFinite(const PointList& list) {
    for (const ListPoint& p : list.Points()) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return true;
}

// A file of this process for the inputs of readers that take a path:
// /tmp/nivra-STEM-fuzz-PID.sgy.
inline std::string FuzzFilePath(std::string_view stem) {
    return "/tmp/nivra-" + std::string(stem) + "-fuzz-" +
           std::to_string(static_cast<long>(::getpid())) + ".sgy";
}

inline void WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "cannot write the fuzz input file", path);
    Require(std::fwrite(data, 1, size, file) == size, "short write of the fuzz input file", path);
    Require(std::fclose(file) == 0, "cannot close the fuzz input file", path);
}

// The little-endian 32-bit two's-complement integer at `at`.
inline std::int32_t Int32At(const std::uint8_t* at) {
    std::uint32_t bits = 0;
    for (int b = 3; b >= 0; --b) {
        bits = (bits << 8) | at[b];
    }
    return static_cast<std::int32_t>(bits);
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace nivra::fuzz

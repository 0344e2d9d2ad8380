#pragma once
// Shared pieces of the robustness property tests: deterministic input makers,
// the set of messages an operation may end with, and whole-design checks.

#include "engine/core/user_error.h"
#include "engine/design/operator_design.h"
#include "tests/engine/design_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace nivra::robustness {

// Raw 64-bit draws of mt19937_64 are fixed by the standard, unlike its
// distributions, so every run and every machine sees the same inputs.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t Next() { return engine_(); }
    // 0 .. n - 1 (n > 0); the slight modulo bias does not matter here.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    bool OneIn(std::size_t n) { return Below(n) == 0; }
    // Any finite double, every exponent equally likely.
    double FiniteDouble() {
        for (;;) {
            const std::uint64_t bits = Next();
            double v;
            static_assert(sizeof v == sizeof bits);
            std::memcpy(&v, &bits, sizeof v);
            if (std::isfinite(v)) {
                return v;
            }
        }
    }

private:
    std::mt19937_64 engine_;
};

// A seismic spectrum of n lines on an even grid from 0 Hz (levels in dB,
// loudest in the middle), in the given locale's decimal separator.
inline std::string SeismicText(std::size_t n, char decimal = '.', double lastHz = 125.0) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = lastHz * static_cast<double>(i) / static_cast<double>(n - 1);
        const double x = static_cast<double>(i) / static_cast<double>(n - 1);
        const double db =
            -40.0 + 38.0 * std::sin(3.0 * x) * std::exp(-x) + 3.0 * std::cos(11.0 * x);
        char line[64];
        std::snprintf(line, sizeof line, "%.6f\t%.4f\n", f, db);
        text += line;
    }
    for (char& c : text) {
        c = c == '.' ? decimal : c;
    }
    return text;
}

// A well impedance spectrum of n lines from 0 Hz falling about 6 dB per octave.
inline std::string WellText(std::size_t n, char decimal = '.') {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = 2.0 * static_cast<double>(i);
        const double db =
            i == 0 ? 10.0 : -20.0 * std::log10(f) + 1.5 * std::sin(static_cast<double>(i));
        char line[64];
        std::snprintf(line, sizeof line, "%.3f\t%.4f\n", f, db);
        text += line;
    }
    for (char& c : text) {
        c = c == '.' ? decimal : c;
    }
    return text;
}

inline bool EndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// The number of CR LF line ends in a text.
inline std::size_t CrLfLines(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2)) {
        ++n;
    }
    return n;
}

inline bool IsInvalidFloatMessage(std::string_view m) {
    constexpr std::string_view tail = "\" is an invalid float";
    return m.size() > tail.size() && m.front() == '"' && EndsWith(m, tail);
}

inline bool IsArithmeticMessage(std::string_view m) {
    return m == kDivisionByZero || m == kInvalidFloatingPointOperation ||
           m == kFloatingPointOverflow;
}

// The stop of a design run whose amplitude threshold lets no seismic point pass.
inline constexpr std::string_view kThresholdAboveEverything =
    "Invalid floating point operation (the amplitude threshold lies above every seismic "
    "amplitude, so no frequency is left for the operator)";

// The messages a spectrum load may end with: one of the base texts followed by
// " (seismic spectrum "NAME"..." or " (well spectrum "NAME"...", closed by ")".
inline bool IsLoadMessage(std::string_view m) {
    for (const std::string_view opening : {" (seismic spectrum \"", " (well spectrum \""}) {
        const std::size_t at = m.rfind(opening);
        if (at == std::string_view::npos || !EndsWith(m, ")")) {
            continue;
        }
        const std::string_view base = m.substr(0, at);
        return IsInvalidFloatMessage(base) || IsArithmeticMessage(base) ||
               base == "The well spectrum has no line with a non-zero frequency";
    }
    return false;
}

// The messages a design run may end with (the Beta text's conversion included).
inline bool IsRunMessage(std::string_view m) {
    return IsInvalidFloatMessage(m) || IsArithmeticMessage(m) || m == kThresholdAboveEverything ||
           m == "The seismic spectrum needs at least 3 points to design an operator";
}

// The name of the first list holding a NaN or an infinity, or empty.
inline std::string FirstNonFiniteList(const OperatorDesign& d) {
    for (const auto& [name, list] : testing::DesignLists(d)) {
        for (const ListPoint& p : list->Points()) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return name;
            }
        }
    }
    return {};
}

// Printable form of bytes for failure messages.
inline std::string Escaped(std::string_view bytes, std::size_t limit = 120) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (bytes.size() > limit) {
        out += "...";
    }
    return out;
}

} // namespace nivra::robustness

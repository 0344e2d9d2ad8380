#include "engine/core/user_error.h"

namespace nivra {

namespace {

// A quoted word shows at most this many code points (after escaping) before
// the ellipsis, so a line of binary bytes never makes a message wider than
// the screen.
constexpr std::size_t kMaxQuotedCodePoints = 60;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // U+2026

// Length of the well-formed UTF-8 sequence of two to four bytes at the start of
// s, or 0 when s does not start with one (overlong forms, surrogates and code
// points above U+10FFFF are not well formed).
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < s.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        const unsigned char second = byte(1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) {
            return 0;
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        const unsigned char second = byte(1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

std::string HexEscape(unsigned char c) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return {'\\', 'x', kDigits[c >> 4], kDigits[c & 0x0F]};
}

} // namespace

std::string QuotedPath(std::string_view path) {
    std::string s = "\"";
    for (const char c : path) {
        if (c == '\0') {
            s += "\\0";
        } else if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else {
            s += c;
        }
    }
    s += '"';
    return s;
}

// The message travels as a C string (what()), which would end at a NUL byte of
// the quoted text and lose the rest of the message; a NUL is written as \0.
// A quote or backslash of the word is escaped, so the word ends at the first
// unescaped quote even when it holds text that looks like a message.
std::string QuotedWord(std::string_view text) {
    std::string s = "\"";
    std::size_t codePoints = 0;
    std::size_t i = 0;
    // Appends one shown piece, or reports false when the limit is reached.
    const auto append = [&](std::string_view piece, std::size_t width) {
        if (codePoints + width > kMaxQuotedCodePoints) {
            return false;
        }
        s += piece;
        codePoints += width;
        return true;
    };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t taken = 1;
        bool fits = false;
        if (c == 0x00) {
            fits = append("\\0", 2);
        } else if (c == '"') {
            fits = append("\\\"", 2);
        } else if (c == '\\') {
            fits = append("\\\\", 2);
        } else if (c < 0x20 || c == 0x7F) {
            fits = append(HexEscape(c), 4);
        } else if (c < 0x80) {
            fits = append(text.substr(i, 1), 1);
        } else if (const std::size_t length = Utf8SequenceLength(text.substr(i)); length > 0) {
            taken = length;
            fits = append(text.substr(i, length), 1);
        } else {
            fits = append(HexEscape(c), 4);
        }
        if (!fits) {
            s += kEllipsis;
            break;
        }
        i += taken;
    }
    s += '"';
    return s;
}

UserError InvalidFloat(std::string_view word) {
    return UserError(QuotedWord(word) + " is an invalid float");
}

UserError InvalidInteger(std::string_view text) {
    return UserError(QuotedWord(text) + " is an invalid integer");
}

UserError UnableToOpenFile(std::string_view path) {
    return UserError("Unable to open file " + QuotedPath(path));
}

UserError ArithmeticError(std::string_view fixedText) {
    return UserError(std::string(fixedText));
}

} // namespace nivra

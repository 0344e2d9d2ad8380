#pragma once
// Line and word splitting of the spectrum text files.
//
// Lines end at CR LF, LF or CR. A break at the very end of the text starts no
// further line; an empty line (two breaks in a row) is a line like any other.
// Words are separated by runs of TAB only; TABs before the first word are
// skipped; blanks belong to words. A word that does not exist is empty.

#include <string>
#include <string_view>
#include <vector>

namespace nivra {

std::vector<std::string_view> SplitLines(std::string_view text);
// Word n (1-based) of a line, or an empty view when the line has fewer words.
std::string_view WordOf(std::string_view line, int n);

// The text without a leading UTF-8 byte-order mark.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

// The text without the spaces and control characters (bytes up to 0x20) at
// either end.
inline std::string_view TrimSpaceAndControls(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) {
        s.remove_prefix(1);
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace nivra

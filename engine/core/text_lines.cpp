/*
 * Cuts text into lines and lines into words without copying. The results are views into the
 * caller's characters, so that text must outlive them.
 */
#include "engine/core/text_lines.h"

namespace nivra {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            // CR LF is skipped as one break; otherwise "a\r\nb" would gain an empty line in the
            // middle.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // A break at the very end starts no further line.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

std::string_view WordOf(std::string_view line, int n) {
    std::size_t i = 0;
    // Runs of TAB collapse, so word 2 of "a\t\tb" is "b". An n below 1 matches nothing and ends in
    // the empty view.
    for (int word = 1;; ++word) {
        while (i < line.size() && line[i] == '\t') {
            ++i;
        }
        if (i >= line.size()) {
            return {};
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != '\t') {
            ++i;
        }
        if (word == n) {
            return line.substr(start, i - start);
        }
    }
}

} // namespace nivra

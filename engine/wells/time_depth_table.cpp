#include "engine/wells/time_depth_table.h"

#include "engine/core/ascii_text.h"
#include "engine/core/file_place.h"
#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/core/whole_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace nivra {

namespace {

constexpr std::string_view kLineForm = "expected measured depth (m) and two-way time (s)";
// Digits of the numbers a message repeats: enough to tell neighbours apart.
constexpr int kTableDigits = 15;

std::string ShownValue(double value) {
    return FormatGeneral(value, kTableDigits, NumberLocale::Point());
}

double TableNumber(std::string_view word, std::string_view what, std::size_t line,
                   const FilePlace& place) {
    try {
        return ParseFloat(word, NumberLocale::Point());
    } catch (const UserError&) {
        throw place.AtLine(line, "the " + std::string(what) + " " + QuotedWord(word) +
                                     " is not a number (point as the decimal separator)");
    }
}

} // namespace

std::optional<double> TimeDepthTable::TwtAt(double depth) const {
    if (depthM.empty() || !(depth >= depthM.front() && depth <= depthM.back())) {
        return std::nullopt;
    }
    const std::size_t above = static_cast<std::size_t>(
        std::upper_bound(depthM.begin(), depthM.end(), depth) - depthM.begin());
    if (above == depthM.size()) {
        return twtS.back();
    }
    const std::size_t below = above - 1;
    if (depth == depthM[below]) {
        return twtS[below];
    }
    // Halves keep the differences finite for any finite table; std::lerp
    // stays between the two times without overflow.
    const double fraction =
        (0.5 * depth - 0.5 * depthM[below]) / (0.5 * depthM[above] - 0.5 * depthM[below]);
    return std::lerp(twtS[below], twtS[above], fraction);
}

TimeDepthTable ParseTimeDepthText(std::string_view text, const std::string& path) {
    const FilePlace place("Time-depth table", path);
    TimeDepthTable table;
    table.path = path;
    text = WithoutByteOrderMark(text);
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t previousLine = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const std::string_view line = TrimBlanks(lines[i]);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::vector<std::string_view> words = BlankSeparatedWords(line);
        if (words.size() != 2) {
            throw place.AtLine(number, "the line has " + std::to_string(words.size()) +
                                           (words.size() == 1 ? " word" : " words") + "; " +
                                           std::string(kLineForm));
        }
        const double depth = TableNumber(words[0], "depth", number, place);
        const double twt = TableNumber(words[1], "time", number, place);
        if (!table.depthM.empty()) {
            const std::string since = " of line " + std::to_string(previousLine) +
                                      "; both columns must increase strictly";
            if (depth <= table.depthM.back()) {
                throw place.AtLine(number, "the depth " + ShownValue(depth) +
                                               " m is not greater than the " +
                                               ShownValue(table.depthM.back()) + " m" + since);
            }
            if (twt <= table.twtS.back()) {
                throw place.AtLine(number, "the time " + ShownValue(twt) +
                                               " s is not greater than the " +
                                               ShownValue(table.twtS.back()) + " s" + since);
            }
        }
        table.depthM.push_back(depth);
        table.twtS.push_back(twt);
        previousLine = number;
    }
    if (table.depthM.size() < 2) {
        throw place.InFile("the table holds " + std::to_string(table.depthM.size()) +
                           (table.depthM.size() == 1 ? " pair" : " pairs") +
                           " of depth and time; at least 2 are needed");
    }
    return table;
}

TimeDepthTable ReadTimeDepthFile(const std::string& path) {
    return ParseTimeDepthText(ReadWholeFile(path), path);
}

} // namespace nivra

/*
 * Reads a two-column text table into depth and time vectors in metres and seconds, and
 * interpolates a time at a given depth. The text goes through stages: data lines become rows in
 * the file's units, times read as seconds are checked against a limit, rows are sorted and freed
 * of repeats, and only then converted. Each row carries its file line through the stages, so a
 * refusal after the sorting can still name the lines at fault. Each stage relies on the one
 * before: the conversion needs sorted rows, and the lookup needs strictly increasing vectors.
 */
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
#include <limits>

namespace nivra {

namespace {

constexpr double kTableMetresPerFoot = 0.3048;
constexpr double kTableMillisecondsPerSecond = 1000.0;
// Digits of the numbers a message repeats: enough to tell neighbours apart.
constexpr int kTableDigits = 15;

// Every digit: two numbers that convert to the same one differ far down.
constexpr int kTableAllDigits = 17;

// Numbers are printed with a point whatever the system's locale, the same separator the table is
// read with.
std::string ShownValue(double value, int digits = kTableDigits) {
    return FormatGeneral(value, digits, NumberLocale::Point());
}

// One data line as read, in the file's units.
struct TableRow {
    double depth = 0.0;
    double time = 0.0;
    // Set before the sorting and never changed: it gives messages their line and lets
    // CleanedTableRows see which rows moved.
    std::size_t line = 0;
};

// The words a table's messages give its numbers: "1000 ft", "0.8 s".
struct TableWords {
    // A reference, so the FilePlace must outlive this object; ParseTimeDepthText declares the
    // place first and keeps both until it returns.
    const FilePlace& place;
    std::string_view depthUnit;
    std::string_view timeUnit;

    std::string Depth(double value, int digits = kTableDigits) const {
        return ShownValue(value, digits) + " " + std::string(depthUnit);
    }
    std::string Time(double value, int digits = kTableDigits) const {
        return ShownValue(value, digits) + " " + std::string(timeUnit);
    }
};

// Turns the UserError of ParseFloat into nullopt, so that the header test can try a word without
// ending the read.
std::optional<double> TableNumberOrNone(std::string_view word) {
    try {
        return ParseFloat(word, NumberLocale::Point());
    } catch (const UserError&) {
        return std::nullopt;
    }
}

// The same parse as the header test, but here a failure ends the read with a message naming the
// column and the line.
double TableNumber(std::string_view word, std::string_view what, std::size_t line,
                   const FilePlace& place) {
    if (const std::optional<double> value = TableNumberOrNone(word)) {
        return *value;
    }
    throw place.AtLine(line, "the " + std::string(what) + " " + QuotedWord(word) +
                                 " is not a number (point as the decimal separator)");
}

// The data lines in file order, after the leading header lines (counted).
std::vector<TableRow> ReadTableRows(std::string_view text, const TableWords& words,
                                    TimeDepthCleaning& cleaning) {
    const std::string lineForm = "expected measured depth (" + std::string(words.depthUnit) +
                                 ") and two-way time (" + std::string(words.timeUnit) + ")";
    std::vector<TableRow> rows;
    // The byte order mark goes first: left in place it would cling to the first word, and a first
    // data line could pass for a header.
    const std::vector<std::string_view> lines = SplitLines(WithoutByteOrderMark(text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const std::string_view line = TrimBlanks(lines[i]);
        // Skipped lines still advance i, so number stays the 1-based line of the file; they do not
        // count as header lines.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::vector<std::string_view> fields = BlankSeparatedWords(line);
        // The header ends at the first accepted row; after it, a word that is not a number is
        // refused. Only the first word decides: "MD TWT" is skipped, while "100 TWT" on the first
        // line is refused for its time, as 100 is a number.
        if (rows.empty() && !TableNumberOrNone(fields.front())) {
            ++cleaning.headerLines;
            continue;
        }
        // Must come before the row is built, which reads fields[1].
        if (fields.size() != 2) {
            throw words.place.AtLine(number, "the line has " + std::to_string(fields.size()) +
                                                 (fields.size() == 1 ? " word" : " words") + "; " +
                                                 lineForm);
        }
        rows.push_back({TableNumber(fields[0], "depth", number, words.place),
                        TableNumber(fields[1], "time", number, words.place), number});
    }
    return rows;
}

// A table in seconds whose times pass any two-way time was written in
// milliseconds.
void CheckTableSeconds(const std::vector<TableRow>& rows, const TableWords& words) {
    // Among equal largest times max_element gives the first, so the message names the earliest
    // line. For an empty table it gives end, and the test below leaves that case to the count of
    // pairs in ParseTimeDepthText. A time of exactly 20 s passes.
    const auto longest =
        std::max_element(rows.begin(), rows.end(),
                         [](const TableRow& a, const TableRow& b) { return a.time < b.time; });
    if (longest != rows.end() && longest->time > kLongestTableTimeS) {
        // Built as a plain UserError to get the file name and line into the text, then thrown as
        // the derived type, which a caller can catch apart from the other refusals.
        const UserError refusal = words.place.AtLine(
            longest->line, "the time " + words.Time(longest->time) + " is above " +
                               words.Time(kLongestTableTimeS) +
                               ", longer than any two-way time: the times look like "
                               "milliseconds");
        throw TimeDepthLooksLikeMilliseconds(refusal.what());
    }
}

// Orders the rows by depth (equal depths in file order), drops each row
// equal to one before it and counts what moved; refuses a depth with two
// times and a time that does not increase with depth.
std::vector<TableRow> CleanedTableRows(std::vector<TableRow> rows, const TableWords& words,
                                       TimeDepthCleaning& cleaning) {
    // Sorting brings equal depths next to each other, which the loop below needs. Being stable, it
    // puts the earliest line of each group first, so that is the row kept and the first line named
    // in a message.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TableRow& a, const TableRow& b) { return a.depth < b.depth; });
    std::vector<TableRow> kept;
    kept.reserve(rows.size());
    for (const TableRow& row : rows) {
        // Comparing with the last kept row is enough, as equal depths are neighbours now. The
        // comparison is exact and in the file's units, before any conversion.
        if (kept.empty() || row.depth != kept.back().depth) {
            kept.push_back(row);
            continue;
        }
        const TableRow& first = kept.back();
        if (row.time != first.time) {
            throw words.place.AtLines(first.line, row.line,
                                      "the depth " + words.Depth(row.depth) + " has two times, " +
                                          words.Time(first.time) + " and " + words.Time(row.time));
        }
        ++cleaning.repeatedRows;
    }
    for (std::size_t i = 1; i < kept.size(); ++i) {
        const TableRow& above = kept[i - 1];
        const TableRow& below = kept[i];
        // Written as a negation so that equal times and a NaN are refused as well as a falling
        // time.
        if (!(below.time > above.time)) {
            throw words.place.AtLines(above.line, below.line,
                                      "the time " + words.Time(below.time) + " at " +
                                          words.Depth(below.depth) + " is not greater than the " +
                                          words.Time(above.time) + " at " +
                                          words.Depth(above.depth) +
                                          "; ordered by depth, the times must increase strictly");
        }
    }
    // A row is out of order when a deeper row stands on an earlier line.
    std::size_t firstDeeperLine = std::numeric_limits<std::size_t>::max();
    for (auto row = kept.rbegin(); row != kept.rend(); ++row) {
        if (row->line > firstDeeperLine) {
            ++cleaning.reorderedRows;
        }
        firstDeeperLine = std::min(firstDeeperLine, row->line);
    }
    return kept;
}

// The pairs in metres and seconds. Two rows the file tells apart may convert
// to the same number (two neighbouring doubles times 0.3048): refused, as the
// table would no longer increase.
void ConvertTableRows(const std::vector<TableRow>& rows, const TableWords& words,
                      const TimeDepthUnits& units, TimeDepthTable& table) {
    table.depthM.reserve(rows.size());
    table.twtS.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TableRow& row = rows[i];
        const double depth =
            units.depth == TableDepthUnit::Feet ? row.depth * kTableMetresPerFoot : row.depth;
        const double twt = units.time == TableTimeUnit::Milliseconds
                               ? row.time / kTableMillisecondsPerSecond
                               : row.time;
        // Compares converted values, since the rows already increase in the file's units and only
        // rounding can merge them. The test of i keeps back() off an empty vector. The message
        // shows all digits, as 15 could print both depths alike.
        if (i > 0 && !(depth > table.depthM.back())) {
            throw words.place.AtLines(
                rows[i - 1].line, row.line,
                "the depths " + words.Depth(rows[i - 1].depth, kTableAllDigits) + " and " +
                    words.Depth(row.depth, kTableAllDigits) + " are the same in metres");
        }
        // Dividing by 1000 can merge two neighbouring times in the same way; times already in
        // seconds pass unchanged and still increase.
        if (i > 0 && !(twt > table.twtS.back())) {
            throw words.place.AtLines(rows[i - 1].line, row.line,
                                      "the times " + words.Time(rows[i - 1].time, kTableAllDigits) +
                                          " and " + words.Time(row.time, kTableAllDigits) +
                                          " are the same in seconds");
        }
        table.depthM.push_back(depth);
        table.twtS.push_back(twt);
    }
}

} // namespace

std::optional<double> TimeDepthTable::TwtAt(double depth) const {
    // The negated range also turns a NaN depth into nullopt, and the empty test must come first
    // because front() and back() need an element.
    if (depthM.empty() || !(depth >= depthM.front() && depth <= depthM.back())) {
        return std::nullopt;
    }
    // Finds the first depth greater than the one asked for. Inside the range it is at least 1, so
    // above - 1 is valid, and it equals the size only at the last depth. With depths 100, 200,
    // 300, a depth of 150 gives above 1 and below 0, and the fraction is (75 - 50) / (100 - 50) =
    // 0.5.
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

TimeDepthTable ParseTimeDepthText(std::string_view text, const std::string& path,
                                  const TimeDepthUnits& units) {
    const FilePlace place("Time-depth table", path);
    const TableWords words{place, UnitSymbol(units.depth), UnitSymbol(units.time)};
    TimeDepthTable table;
    table.path = path;
    table.units = units;
    const std::vector<TableRow> rows = ReadTableRows(text, words, table.cleaning);
    // Runs before the cleaning, so a table in the wrong time unit is refused for its unit first,
    // even if it also has conflicting rows or too few pairs.
    if (units.time == TableTimeUnit::Seconds) {
        CheckTableSeconds(rows, words);
    }
    const std::vector<TableRow> kept = CleanedTableRows(rows, words, table.cleaning);
    // Counts pairs after repeats are dropped: two identical lines leave one pair and are refused.
    // The header count is added because a table whose numbers do not parse can vanish entirely
    // into skipped lines, which would otherwise read as an empty file.
    if (kept.size() < 2) {
        std::string header;
        if (table.cleaning.headerLines != 0) {
            header = "; " + std::to_string(table.cleaning.headerLines) + " leading " +
                     (table.cleaning.headerLines == 1 ? "line" : "lines") +
                     " skipped as a header (first word not a number, point as the decimal "
                     "separator)";
        }
        throw place.InFile("the table holds " + std::to_string(kept.size()) +
                           (kept.size() == 1 ? " pair" : " pairs") +
                           " of depth and time; at least 2 are needed" + header);
    }
    ConvertTableRows(kept, words, units, table);
    return table;
}

TimeDepthTable ReadTimeDepthFile(const std::string& path, const TimeDepthUnits& units) {
    // The file's content only has to last for this call: the table keeps numbers and its own copy
    // of the path, no views into the text.
    return ParseTimeDepthText(ReadWholeFile(path), path, units);
}

} // namespace nivra

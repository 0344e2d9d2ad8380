// The time-depth table reader on any bytes, in each of its four unit choices
// (m or ft, s or ms). A read either gives at least two pairs, both columns
// strictly increasing and finite, or ends with a UserError that names the file
// (without its folders) and stays short. The time at a depth is the pair's
// own at each pair, lies between the neighbouring pairs' times inside the
// table and does not exist outside it. Across the reads:
// - the cleaned table written back as plain pairs (the hand-cleaned file)
//   reads to the same numbers with nothing left to clean;
// - what a read in metres and seconds gives, a read in feet and milliseconds
//   gives times 0.3048 and / 1000, with the same cleaning, or refuses two
//   rows that convert to one number; a table the first refuses other than as
//   milliseconds, the second refuses too;
// - a read in seconds refuses a largest time above 20 s, and only then, with
//   TimeDepthLooksLikeMilliseconds.
// The whole input is the table's text.

#include "engine/core/user_error.h"
#include "engine/wells/time_depth_table.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;

const std::string kTableFuzzPath = "/fuzz/td.txt";
constexpr std::string_view kTableFuzzPlace = "Time-depth table \"td.txt\"";
// At most one quoted word (60 code points of at most 4 bytes) per message.
constexpr std::size_t kTableLongestMessage = 500;
constexpr std::string_view kTableLooksLikeMs = "the times look like milliseconds";

constexpr nivra::TimeDepthUnits kTableMetresSeconds{};
constexpr nivra::TimeDepthUnits kTableFeetMilliseconds{nivra::TableDepthUnit::Feet,
                                                       nivra::TableTimeUnit::Milliseconds};

void CheckTable(const nivra::TimeDepthTable& table) {
    const std::size_t n = table.depthM.size();
    Require(n >= 2 && table.twtS.size() == n, "pair counts");
    Require(table.cleaning.reorderedRows < n, "more rows moved than kept");
    for (std::size_t i = 0; i < n; ++i) {
        Require(std::isfinite(table.depthM[i]) && std::isfinite(table.twtS[i]), "not finite");
        Require(table.TwtAt(table.depthM[i]) == table.twtS[i], "not exact at a pair");
        if (i == 0) {
            continue;
        }
        Require(table.depthM[i] > table.depthM[i - 1] && table.twtS[i] > table.twtS[i - 1],
                "a column does not increase");
        const double middle = 0.5 * table.depthM[i - 1] + 0.5 * table.depthM[i];
        const std::optional<double> twt = table.TwtAt(middle);
        Require(twt.has_value(), "no time inside the table");
        Require(*twt >= table.twtS[i - 1] && *twt <= table.twtS[i],
                "a time outside its neighbours' times");
    }
    const double inf = std::numeric_limits<double>::infinity();
    Require(!table.TwtAt(std::nextafter(table.depthM.front(), -inf)), "a time above the table");
    Require(!table.TwtAt(std::nextafter(table.depthM.back(), inf)), "a time below the table");
    Require(!table.TwtAt(std::numeric_limits<double>::quiet_NaN()), "a time at NaN");
}

void CheckMessage(std::string_view message) {
    Require(nivra::fuzz::StartsWith(message, kTableFuzzPlace), "a message without the file",
            message);
    Require(message.size() < kTableLongestMessage, "a message too long", message);
}

struct TableRead {
    std::optional<nivra::TimeDepthTable> table;
    std::string refusal;
    bool looksLikeMs = false;
};

TableRead Read(std::string_view text, const nivra::TimeDepthUnits& units) {
    TableRead read;
    try {
        read.table = nivra::ParseTimeDepthText(text, kTableFuzzPath, units);
        Require(read.table->units == units, "units not kept");
        CheckTable(*read.table);
    } catch (const nivra::TimeDepthLooksLikeMilliseconds& e) {
        read.refusal = e.what();
        read.looksLikeMs = true;
        CheckMessage(read.refusal);
        Require(units.time == nivra::TableTimeUnit::Seconds, "milliseconds refused as such");
        Require(nivra::fuzz::EndsWith(read.refusal, kTableLooksLikeMs), "no hint", read.refusal);
    } catch (const nivra::UserError& e) {
        read.refusal = e.what();
        CheckMessage(read.refusal);
    }
    return read;
}

// The table as a hand-cleaned file: one "depth time" line per pair, every
// digit.
std::string PlainText(const nivra::TimeDepthTable& table) {
    std::string text;
    char line[64];
    for (std::size_t i = 0; i < table.depthM.size(); ++i) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", table.depthM[i], table.twtS[i]);
        text += line;
    }
    return text;
}

void CheckAcrossUnits(std::string_view text) {
    const TableRead metres = Read(text, kTableMetresSeconds);
    const TableRead feet = Read(text, kTableFeetMilliseconds);
    Read(text, {nivra::TableDepthUnit::Feet, nivra::TableTimeUnit::Seconds});
    Read(text, {nivra::TableDepthUnit::Metres, nivra::TableTimeUnit::Milliseconds});
    if (!metres.table) {
        if (!metres.looksLikeMs) {
            Require(!feet.table, "accepted in ft and ms what m and s refuse", metres.refusal);
        }
        return;
    }
    const nivra::TimeDepthTable& m = *metres.table;
    Require(*std::max_element(m.twtS.begin(), m.twtS.end()) <= nivra::kLongestTableTimeS,
            "a time above 20 s read as seconds");
    const nivra::TimeDepthTable again = nivra::ParseTimeDepthText(PlainText(m), kTableFuzzPath);
    Require(again.depthM == m.depthM && again.twtS == m.twtS, "the plain pairs read otherwise");
    Require(!again.cleaning.Any(), "the plain pairs cleaned again");
    if (!feet.table) {
        Require(feet.refusal.find("are the same in") != std::string::npos,
                "refused in ft and ms what m and s accept", feet.refusal);
        return;
    }
    const nivra::TimeDepthTable& f = *feet.table;
    Require(f.cleaning == m.cleaning, "the cleaning depends on the units");
    Require(f.depthM.size() == m.depthM.size(), "the units change the pair count");
    for (std::size_t i = 0; i < m.depthM.size(); ++i) {
        Require(f.depthM[i] == m.depthM[i] * 0.3048 && f.twtS[i] == m.twtS[i] / 1000.0,
                "a conversion other than x 0.3048 and / 1000");
    }
}

} // namespace

NIVRA_FUZZ_TARGET(time_depth)(const std::uint8_t* data, std::size_t size) {
    CheckAcrossUnits(nivra::fuzz::AsText(data, size));
    return 0;
}

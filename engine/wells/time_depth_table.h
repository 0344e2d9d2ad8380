#pragma once
// A well's time-depth table: lines of "measured depth  two-way time" (metres
// and seconds unless TimeDepthUnits says feet or milliseconds), blanks or tabs
// between them, point as the decimal separator, '#' starting a comment line,
// blank lines allowed.
//
// What the reader cleans, and counts in TimeDepthTable::cleaning:
// - leading lines whose first word is not a number (a column header such as
//   "MD TWT") are skipped; any later line that is not two numbers is refused;
// - rows equal as read (the same depth and the same time) are kept once;
// - the rows are ordered by depth (rows of equal depth keep their file order).
// What it refuses, as a UserError with the file name and the line or lines:
// - a depth with two different times, or a time that does not increase with
//   depth after the ordering ("lines M and N: ...");
// - in seconds, a largest time above 20 s: TimeDepthLooksLikeMilliseconds;
// - fewer than two pairs after the cleaning.
// A table that was accepted as it is (no header, no repeat, in depth order)
// reads to the same pairs as before, value for value.

#include "engine/core/user_error.h"
#include "engine/wells/time_depth_cleaning.h"
#include "engine/wells/time_depth_units.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// No two-way time of a real well reaches it; a larger time in a table read in
// seconds is taken for milliseconds and refused.
inline constexpr double kLongestTableTimeS = 20.0;

struct TimeDepthTable {
    std::string path;
    TimeDepthUnits units;       // the units the file was read in
    std::vector<double> depthM; // strictly increasing, metres
    std::vector<double> twtS;   // strictly increasing, seconds
    TimeDepthCleaning cleaning; // what the reader did to the rows

    // Two-way time at a measured depth by linear interpolation between the
    // neighbouring pairs (the pairs themselves exactly); nullopt outside
    // [depthM.front(), depthM.back()].
    std::optional<double> TwtAt(double depth) const;
};

// The refusal of a table read in seconds whose largest time passes
// kLongestTableTimeS. Its message ends "the times look like milliseconds";
// the caller may add how its user chooses milliseconds.
class TimeDepthLooksLikeMilliseconds : public UserError {
public:
    using UserError::UserError;
};

TimeDepthTable ParseTimeDepthText(std::string_view text, const std::string& path,
                                  const TimeDepthUnits& units = {});
TimeDepthTable ReadTimeDepthFile(const std::string& path, const TimeDepthUnits& units = {});

} // namespace nivra

#pragma once
// A well's time-depth table: lines of "measured depth (m)  two-way time (s)",
// blanks or tabs between them, point as the decimal separator, '#' starting a
// comment line, blank lines allowed. Both columns strictly increase; at least
// two pairs. A violation is a UserError with the file name and the 1-based line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

struct TimeDepthTable {
    std::string path;
    std::vector<double> depthM; // strictly increasing
    std::vector<double> twtS;   // strictly increasing

    // Two-way time at a measured depth by linear interpolation between the
    // neighbouring pairs (the pairs themselves exactly); nullopt outside
    // [depthM.front(), depthM.back()].
    std::optional<double> TwtAt(double depth) const;
};

TimeDepthTable ParseTimeDepthText(std::string_view text, const std::string& path);
TimeDepthTable ReadTimeDepthFile(const std::string& path);

} // namespace nivra

#pragma once
// The units a time-depth table is written in. The reader converts each pair
// to metres and seconds: feet x 0.3048 (as the LAS reader converts a depth
// index in feet), milliseconds / 1000. One choice per table; a well's choice
// travels with its files (WellLogInput).

#include <string_view>

namespace nivra {

enum class TableDepthUnit { Metres, Feet };
enum class TableTimeUnit { Seconds, Milliseconds };

struct TimeDepthUnits {
    TableDepthUnit depth = TableDepthUnit::Metres;
    TableTimeUnit time = TableTimeUnit::Seconds;
    bool operator==(const TimeDepthUnits&) const = default;
};

// The unit's symbol as messages and options spell it: "m", "ft", "s", "ms".
constexpr std::string_view UnitSymbol(TableDepthUnit unit) {
    return unit == TableDepthUnit::Feet ? "ft" : "m";
}
constexpr std::string_view UnitSymbol(TableTimeUnit unit) {
    return unit == TableTimeUnit::Milliseconds ? "ms" : "s";
}

} // namespace nivra

#pragma once
// How a well is placed on a trace of the seismic volume for the tie at the
// well, and its one text form, shared by the tools and the Wells window:
//   IL:XL    the first trace whose inline and crossline numbers are IL and XL
//            (two whole numbers);
//   trace:T  the trace at 1-based position T in the file (T >= 1);
//   xy       the trace nearest the well's X/Y (also what happens when nothing
//            is given);
//   none     no trace: the well gives its spectrum only and is not tied.
// Words are read without case; blanks at either end and around the numbers
// are ignored. The placement keeps whether it was given, since the records
// (design JSON, sessions) hold it as given.

#include <cstdint>
#include <string>
#include <string_view>

namespace nivra {

struct WellTracePlacement {
    enum class Kind { Xy, Lines, Position, None };
    Kind kind = Kind::Xy;
    bool given = false;               // false: nothing given, Kind::Xy
    std::int32_t inlineNumber = 0;    // Lines
    std::int32_t crosslineNumber = 0; // Lines
    std::int64_t position = 0;        // Position: 1-based
    bool operator==(const WellTracePlacement&) const = default;
};

// Given placements of each kind.
WellTracePlacement LinesPlacement(std::int32_t inlineNumber, std::int32_t crosslineNumber);
WellTracePlacement PositionPlacement(std::int64_t position);
WellTracePlacement XyPlacement();
WellTracePlacement NonePlacement();

// The text of a given placement ("1200:3400", "trace:17", "xy", "none");
// empty when nothing was given.
std::string WellTracePlacementText(const WellTracePlacement& placement);

// A placement read from its text form (given). Anything else, the empty text
// included, throws UserError naming the text and listing the four forms.
WellTracePlacement ParseWellTracePlacement(std::string_view text);

} // namespace nivra

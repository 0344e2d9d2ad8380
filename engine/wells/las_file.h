#pragma once
// A strict reader of LAS 2.0 well-log files, unwrapped only.
//
// No maintained library reads LAS in C++ on Debian, so this one is our own. It
// reads the ~V (version), ~W (well), ~C (curve) and ~A (data) sections; ~P, ~O
// and any other section are skipped. '#' comment lines and blank lines may
// stand anywhere, tabs count as blanks, numbers use a point as the decimal
// separator. A header line is "MNEM.UNIT VALUE : DESCRIPTION": the mnemonic
// before the first point, the unit from just after that point up to the first
// blank, the value up to the last colon, the description after it.
//
// Refused, with the file name and the 1-based line where there is one (UserError):
// a missing ~V, ~C or ~A section, a version other than 2.0, WRAP YES (or a
// missing WRAP), a header line without its point or colon, a data line whose
// count of values differs from the count of curves, a value that is not a
// number, a depth unit other than M, F or FT, a ~C without curves, and
// a ~A without data lines.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

struct LasHeaderItem {
    std::string mnemonic; // as written, blanks trimmed
    std::string unit;     // as written; empty when none
    std::string value;    // blanks trimmed
    std::string description;
    std::size_t line = 0; // 1-based line of the file
};

struct LasFile {
    std::string path;
    std::vector<LasHeaderItem> version; // ~V
    std::vector<LasHeaderItem> well;    // ~W
    std::vector<LasHeaderItem> curves;  // ~C, in column order; curves[0] is the depth index
    // The ~W NULL value; unset when the file has no NULL line (then every
    // number counts).
    std::optional<double> nullValue;
    // Depth index unit factor to metres: 1 for M, 0.3048 for F and FT.
    double depthToMetres = 1.0;
    // values[row][column], as written (NULL values kept as written); one row
    // per data line, in file order.
    std::vector<std::vector<double>> rows;
    std::vector<std::size_t> rowLines; // 1-based file line of each row

    // The column of the curve whose mnemonic equals name without regard to
    // case; nullopt when none does.
    std::optional<std::size_t> CurveColumn(std::string_view name) const;
    // The ~W item with that mnemonic (without regard to case), or nullptr.
    const LasHeaderItem* WellItem(std::string_view mnemonic) const;
};

// path is only used in messages (its file name) and stored in the result.
LasFile ParseLasText(std::string_view text, const std::string& path);
// Reads the whole file (UnableToOpenFile when it cannot be read), then parses it.
LasFile ReadLasFile(const std::string& path);

// The well's position from the ~W section: XCOORD/YCOORD, else X/Y, else a
// LOC value of the form "X = ... Y = ..." (blanks free, case ignored); nullopt
// when none of them gives two numbers.
struct WellPosition {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const WellPosition&) const = default;
};
std::optional<WellPosition> LasWellPosition(const LasFile& las);

} // namespace nivra

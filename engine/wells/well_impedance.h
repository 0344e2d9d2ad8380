#pragma once
// A well's acoustic impedance from its LAS curves, placed in two-way time by
// its time-depth table.
//
// Impedance: the curve WellCurveChoice::impedanceCurve when given (its values
// as written, in its own unit), else density x velocity in (kg/m3)(m/s):
//   density units (compared without case): g/cm3, g/cc, gm/cc, g/c3 (x 1000)
//     or kg/m3 (x 1);
//   sonic units: us/m, usec/m (velocity 1e6 / DT m/s) or us/ft, usec/ft,
//     us/f (velocity 0.3048e6 / DT m/s).
// A unit outside these tables is a UserError naming the curve and the unit,
// never a guess; so is a curve that is not in ~C, and a sonic value that is
// not positive (with its line). Depths where a needed value is the file's
// NULL value are dropped.

#include "engine/wells/las_file.h"
#include "engine/wells/time_depth_table.h"
#include "engine/wells/well_log_source.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

struct ImpedanceByDepth {
    std::vector<double> depthM; // measured depth, m, in file order
    std::vector<double> impedance;
};
ImpedanceByDepth ImpedanceFromLas(const LasFile& las, const WellCurveChoice& choice);
// ImpedanceFromLas with at least one depth kept: a LAS file whose every depth
// lacks a needed value is a UserError naming the file. What a LAS file alone
// can refuse, before any time-depth table is read.
ImpedanceByDepth UsableImpedanceFromLas(const LasFile& las, const WellCurveChoice& choice);

// One well's impedance against two-way time, in log order: each kept depth
// gets its TWT by linear interpolation in the table; depths outside the table
// are dropped. No sample left (no depth inside the table, or none with every
// needed value) is a UserError naming the well's LAS file.
struct WellLog {
    WellLogInput input;
    std::optional<WellPosition> position; // LasWellPosition
    std::vector<double> twtS;
    std::vector<double> impedance;
    std::pair<double, double> coveredS{0.0, 0.0}; // smallest and largest of twtS
    TimeDepthCleaning timeDepthCleaning;          // the table's, as read

    WellLogRecord Record() const;
};
WellLog WellLogInTime(const LasFile& las, const TimeDepthTable& table,
                      const WellCurveChoice& choice);
// Reads both files of input (the table in input.timeDepthUnits) and calls
// WellLogInTime.
WellLog LoadWellLog(const WellLogInput& input, const WellCurveChoice& choice);

} // namespace nivra

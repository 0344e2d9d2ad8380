#pragma once
// The trace of a SEG-Y volume at each well, by the well's placement
// (WellLogInput::placement, engine/wells/well_trace_placement.h):
// - IL:XL: the first trace (in file order) whose 4-byte header fields at the
//   options' inline and crossline bytes hold those numbers;
// - trace:T: the trace at 1-based position T of the file;
// - xy, or nothing given: for a well with X and Y, the trace whose X/Y (the
//   4-byte fields at WellLogOptions::xByte and yByte, 181 and 185 by default,
//   scaled by the scalar of bytes 71-72: positive multiplies, negative
//   divides, 0 is 1) lies nearest the well (the first in file order on equal
//   distances), provided some trace's raw X or Y is not 0: a volume whose
//   every X and Y is 0 gives no coordinates;
// - none: no trace and no problem (the well gives its spectrum only).
// A well without a trace (other than none) holds why, as the user sees it,
// naming the well: no trace has its numbers (naming the numbers and the
// bytes), its position lies beyond the file (naming the trace count), the
// volume gives no coordinates, no trace lies at a finite distance from the
// well's X and Y, or the well has neither numbers nor X and Y. The headers
// are read in blocks, once for all wells; a read that fails, or an X or Y
// byte that starts no 4-byte field of the 240-byte header, throws UserError.

#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_spectrum_options.h"
#include "engine/wells/well_log_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivra {

inline constexpr int kCoordinateScalarByte = 71;

struct WellTrace {
    std::int64_t index = 0; // 0-based position in the file
    std::int32_t inlineNumber = 0;
    std::int32_t crosslineNumber = 0;
    bool operator==(const WellTrace&) const = default;
};

// One well's place: its trace, or, when it has none, why (never empty then).
struct WellPlacement {
    std::optional<WellTrace> trace;
    std::string problem;
    bool operator==(const WellPlacement&) const = default;
};

// Why a well placed by X/Y has no trace when it has no X and Y (no volume
// needs to be read to say so).
std::string UnplaceableWellProblem(const WellLogInput& well);

// One entry per well, in the wells' order.
// options: the inline and crossline bytes; wellOptions: the X and Y bytes.
std::vector<WellPlacement> LocateWellTraces(const SegyReader& volume,
                                            const VolumeSpectrumOptions& options,
                                            const WellLogOptions& wellOptions,
                                            const std::vector<WellLogRecord>& wells);

// A coordinate of a trace header with its scalar applied, as above.
double ScaledCoordinate(std::int32_t value, std::int32_t scalar);

} // namespace nivra

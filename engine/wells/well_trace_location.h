#pragma once
// The trace of a SEG-Y volume at each well.
//
// A well with WellLogInput::volumeTrace takes the first trace (in file order)
// whose 4-byte header fields at the options' inline and crossline bytes hold
// those numbers. Otherwise a well with X and Y takes the trace whose CDP X/Y
// (bytes 181-184 and 185-188, scaled by the scalar of bytes 71-72: positive
// multiplies, negative divides, 0 is 1) lies nearest the well (the first in
// file order on equal distances), provided some trace's raw CDP X or Y is not
// 0: a volume whose every CDP X and Y is 0 gives no coordinates. A well
// without a trace holds why, as the user sees it, naming the well: no trace
// has its numbers (naming the numbers and the bytes), the volume gives no
// coordinates, no trace lies at a finite distance from the well's X and Y, or
// the well has neither numbers nor X and Y. The headers are
// read in blocks, once for all wells; a read that fails throws its UserError.

#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_spectrum_options.h"
#include "engine/wells/well_log_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivra {

inline constexpr int kCdpXByte = 181;
inline constexpr int kCdpYByte = 185;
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

// Why a well has no trace when it has neither numbers nor X and Y (no volume
// needs to be read to say so).
std::string UnplaceableWellProblem(const WellLogInput& well);

// One entry per well, in the wells' order.
std::vector<WellPlacement> LocateWellTraces(const SegyReader& volume,
                                            const VolumeSpectrumOptions& options,
                                            const std::vector<WellLogRecord>& wells);

// A coordinate of a trace header with its scalar applied, as above.
double ScaledCoordinate(std::int32_t value, std::int32_t scalar);

} // namespace nivra

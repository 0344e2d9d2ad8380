#pragma once
// The trace of a SEG-Y volume at each well, read once when the volume and the
// wells are loaded, so that the tie at the well (engine/qc/well_tie.h) works
// on what the loads saw and never opens the volume itself.
//
// Reading never throws a UserError: what would refuse (the volume cannot be
// opened, the trace headers cannot be read, a trace cannot be read) is held as
// the message the tie throws at the point where it needs what could not be
// read. A well that cannot be placed (its lines name no trace, no X and Y)
// holds why, and the other wells keep their traces.

#include "engine/segy/volume_spectrum_options.h"
#include "engine/wells/well_log_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivra {

// One well's trace: located, and then where, as LocateWellTraces
// (engine/wells/well_trace_location.h) found it; or, for a well with a
// non-empty windowImpedance that is not located, why in problem (its
// WellPlacement::problem). For a located well with a non-empty
// windowImpedance: delayS from trace header bytes 109-110 (ms), or,
// when the header could not be read, none and the reason in refusal; then the
// samples (samplesPerTrace doubles), or, when they could not be read, none and
// the reason in refusal. Any other well holds where its trace is, or nothing.
struct TraceAtWell {
    bool located = false;
    std::int64_t index = 0; // 0-based position in the file
    std::int32_t inlineNumber = 0;
    std::int32_t crosslineNumber = 0;
    std::optional<double> delayS; // s
    std::vector<double> samples;
    std::string refusal;
    std::string problem;
    bool operator==(const TraceAtWell&) const = default;
};

// The traces at the wells of one volume. openRefusal: why the volume could not
// be opened (nothing else is held). locationRefusal: why the wells could not be
// placed (the trace headers could not be read; no well is held). Otherwise one
// entry per well, in the wells' order. No entry at all when no well has window
// impedance. When none of those has lines or X and Y, the volume is not opened:
// each such well holds its problem only.
struct TracesAtWells {
    std::string openRefusal;
    std::string volumePath;      // as the volume's layout names it
    double sampleInterval = 0.0; // s
    std::int64_t samplesPerTrace = 0;
    std::string locationRefusal;
    std::vector<TraceAtWell> wells;
    bool operator==(const TracesAtWells&) const = default;
};

// True when the tie looks for this well's trace: it has window impedance and
// is not placed "none" (such a well gives its spectrum only).
bool WellIsTied(const WellLogRecord& well);
// True when the tie can look for this well's trace in the volume: it is tied
// and placed by its lines or its position in the volume, or by X and Y that
// it has.
bool WellIsPlaced(const WellLogRecord& well);

// Reads the traces at the wells of logs in the volume of source (its path,
// byte order and inline/crossline bytes; the X/Y bytes of the logs' options),
// as above.
TracesAtWells ReadTracesAtWells(const SeismicVolumeSource& source, const WellLogsSource& logs);

} // namespace nivra

#pragma once
// The traces and window of a volume that its average spectrum is computed
// over, as SelectVolumeTraces (engine/volume_spectrum.h) checks and returns
// them. Apart from the computation so that the per-trace work can see it
// without seeing the whole spectrum's interface.

#include "engine/segy/segy_volume.h"

#include <cstdint>
#include <vector>

namespace nivra {

struct VolumeSelection {
    SegyLayout layout;
    double firstDelayS = 0.0; // t0: delay of the first selected trace, s
    int windowFirst = 0;      // i1, sample index, inclusive
    int windowLength = 0;     // n = i2 - i1 + 1
    int nfft = 0;
    std::vector<std::int64_t> traces; // file indices, in file order
    int inlineByte = 189;             // header fields that name a trace in messages
    int crosslineByte = 193;
};

} // namespace nivra

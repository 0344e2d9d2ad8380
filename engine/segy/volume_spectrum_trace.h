#pragma once
// One trace's part of a volume's average spectrum: its timing checks, its
// amplitudes, and how messages name it. Used by the block sums only.

#include "engine/dsp/fftw_real_transform.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_selection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra {

// The amplitudes of one window by the volume spectrum's method: mean removed,
// raised-cosine flanks of m = max(1, round(n / 10)) samples at each end
// (w[k] = 0.5 (1 - cos(pi (k + 0.5) / m)) for k < m, mirrored at the end, 1
// between), zero padded to nfft, |X_k| for k = 0 .. nfft/2.
class WindowSpectrum {
public:
    enum class Outcome { Added, Dead, NotFinite };

    WindowSpectrum(int windowLength, int nfft);

    // Adds |X_k| of the window's windowLength samples to sums[0 .. nfft/2].
    // A constant window is Dead and a window with a NaN or infinite sample is
    // NotFinite; neither changes sums.
    Outcome AddTo(const double* window, double* sums);

    int Bins() const { return transform_.Length() / 2 + 1; }

private:
    int windowLength_;
    std::vector<double> taper_;
    RealForwardTransform transform_;
};

// "trace N (inline I, crossline X)": N counted from 1 in file order, the line
// numbers from the given 4-byte header fields.
std::string TraceLabel(std::int64_t index, const SegyTraceHeader& header, int inlineByte,
                       int crosslineByte, bool littleEndian);

// Refuses, naming the trace, a selected trace whose delay (bytes 109-110, ms)
// differs from the first selected trace's, or whose sample interval (bytes
// 117-118, microseconds; 0 is unset) differs from the binary header's.
void CheckTraceTiming(const VolumeSelection& selection, std::int64_t index,
                      const SegyTraceHeader& header);

} // namespace nivra

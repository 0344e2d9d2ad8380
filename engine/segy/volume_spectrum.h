#pragma once
// The average amplitude spectrum of a SEG-Y volume, by the method the README
// states (mean removed, raised-cosine flanks of 10 % of the window, zero padding
// to NFFT, |X_k| averaged over live traces, dB relative to the largest mean).
//
// Determinism: the selected traces are cut into blocks of kSpectrumBlockTraces
// consecutive selected traces, counted from the first selected trace of the
// whole volume; each block's amplitudes are summed in trace order and the
// block sums are added in block order. A process, a thread or an MPI rank only
// ever owns whole blocks, so the result is the same bit for bit whatever the
// number of threads or ranks. FFTW plans are made with FFTW_ESTIMATE.

#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_progress.h"
#include "engine/segy/volume_selection.h"
#include "engine/segy/volume_spectrum_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

inline constexpr std::int64_t kSpectrumBlockTraces = 256;

// The traces the options select and the window they cut, checked against the
// volume (window inside the trace with n >= 8, the trace range inside the
// file, at least one trace). Throws
// UserError naming the file. Trace headers are read only for line ranges (and
// the first selected trace's delay); the delay and interval of every selected
// trace are checked as SumSpectrumBlocks reads it, so each process reads only
// the headers of its own share. progress: only its cancel flag is read, between
// chunks of headers.
VolumeSelection SelectVolumeTraces(const std::string& path, const VolumeSpectrumOptions& options,
                                   VolumeProgress* progress = nullptr);

// Sums of |X_k| (k = 0 .. nfft/2) over the live traces of blocks
// [firstBlock, endBlock) of the selection, one row per block, and the count of
// live traces in each block. Checks each trace (a delay other than the first
// selected trace's, a non-zero header interval other than the binary header's,
// or a NaN or infinite sample in the window is an error naming the trace; a
// constant window is dead and skipped). Of several faulty traces the first in
// file order is named, whatever the threads.
// positions: the packed (inline, crossline) of every selected trace of the
// blocks, live or not, in selection order (PackTracePosition), 8 bytes each.
struct SpectrumBlockSums {
    std::int64_t firstBlock = 0;
    std::vector<std::vector<double>> sums; // [block - firstBlock][k]
    std::vector<std::int64_t> liveTraces;  // [block - firstBlock]
    std::vector<std::uint64_t> positions;  // [selection index - firstBlock * kSpectrumBlockTraces]
};
std::int64_t SpectrumBlockCount(const VolumeSelection& selection);
SpectrumBlockSums SumSpectrumBlocks(const VolumeSelection& selection, std::int64_t firstBlock,
                                    std::int64_t endBlock, int threads,
                                    VolumeProgress* progress = nullptr);

struct VolumeSpectrum {
    std::vector<double> frequencyHz; // k / (nfft * dt)
    std::vector<double> levelDb;     // 20 log10(A_k / max A); zero amplitude: -300
    std::int64_t liveTraces = 0;
    std::int64_t tracesRead = 0;
    double sampleInterval = 0.0; // s
    int nfft = 0;
    // Selected traces that share an (inline, crossline) position, named as
    // RepeatedPositionWarnings does; empty when every position is unique.
    std::vector<std::string> warnings;
};
// Adds the block sums in block order (they must cover every block, in order),
// turns the mean into levels and warns of repeated positions. Throws UserError
// when no live trace is left.
VolumeSpectrum FinishVolumeSpectrum(const VolumeSelection& selection,
                                    const std::vector<SpectrumBlockSums>& blocksInOrder);

// The whole job in one process.
VolumeSpectrum ComputeVolumeSpectrum(const std::string& path, const VolumeSpectrumOptions& options,
                                     VolumeProgress* progress = nullptr);

// "frequency<TAB>level" lines, 17 significant digits, with the given decimal
// separator: the text the seismic spectrum load reads back to the same doubles.
std::string VolumeSpectrumText(const VolumeSpectrum& spectrum, char decimalSeparator);

} // namespace nivra

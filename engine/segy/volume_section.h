#pragma once
// One section of a SEG-Y volume, as read and as the designed operator turns
// it: the traces of one inline, of one crossline, or a range of traces in file
// order, each with its samples, and the same traces convolved with an
// operator exactly as the volume application convolves them
// (engine/volume_apply.h). A 2-D line (every trace on inline 0 and crossline
// 0) is shown by trace ranges.
//
// Only the chosen traces' samples are read: a line's traces are found from
// the trace headers alone, and each run of neighbouring traces is read with
// one block read.

#include "engine/segy/segy_byte_order.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"
#include "engine/segy/volume_progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra {

struct SectionChoice {
    enum class Kind { Inline, Crossline, TraceRange };
    Kind kind = Kind::Inline;
    std::int32_t line = 0; // the inline or crossline number
    // TraceRange: positions in the file counted from 1 (the first trace is
    // 1), both inclusive: the numbers the user types and reads.
    std::int64_t firstTrace = 0;
    std::int64_t lastTrace = 0;

    bool operator==(const SectionChoice&) const = default;
};

// Where the line numbers lie in the trace headers (1-based byte positions of
// 4-byte fields), and the byte order of the volume.
struct SectionHeaderBytes {
    int inlineByte = 189;
    int crosslineByte = 193;
    SegyByteOrder byteOrder = SegyByteOrder::Detect;

    bool operator==(const SectionHeaderBytes&) const = default;
};

// A section holds at most this many traces: its two arrays stay a small part
// of memory whatever the volume.
inline constexpr std::int64_t kMostSectionTraces = 8192;

struct VolumeSection {
    SegyLayout layout;                // of the volume read
    std::vector<std::int64_t> traces; // file positions from 0, in file order
    int samplesPerTrace = 0;
    double delayS = 0.0;         // the first trace's delay (trace header bytes 109-110, ms)
    double sampleInterval = 0.0; // s
    // traces.size() x samplesPerTrace values, one trace after another.
    std::vector<double> samples;

    double At(std::size_t trace, int sample) const {
        return samples[trace * static_cast<std::size_t>(samplesPerTrace) +
                       static_cast<std::size_t>(sample)];
    }
};

// The inline and crossline number of every trace of a volume, in file order:
// what a line choice is looked up in. Reads the trace headers only, looking
// at the cancel flag between blocks of headers (VolumeWorkCancelled).
struct VolumeLineNumbers {
    std::string path;
    SectionHeaderBytes bytes;
    std::vector<std::int32_t> inlines;
    std::vector<std::int32_t> crosslines;
};
VolumeLineNumbers ReadVolumeLineNumbers(const std::string& path, const SectionHeaderBytes& bytes,
                                        VolumeProgress* progress = nullptr);

// Whether the volume is a 2-D line: it holds traces and every one has inline 0
// and crossline 0 at the chosen bytes, so only trace ranges tell its traces
// apart.
bool VolumeIsLine(const VolumeLineNumbers& lines);

// The trace range a volume of traceCount traces opens on: traces 1 to
// min(traceCount, kMostSectionTraces). traceCount is at least 1.
SectionChoice OpeningTraceRange(std::int64_t traceCount);

// The trace range after range (direction > 0) or before it (direction < 0):
// as wide as range, beginning right after its last trace or ending right
// before its first, clamped to traces 1..traceCount; range itself when it
// already reaches that end. range lies within those traces.
SectionChoice ShiftedTraceRange(const SectionChoice& range, int direction, std::int64_t traceCount);

// The file positions (from 0) of the chosen traces, in file order. Throws
// UserError ("SEG-Y volume "PATH": ...") when no trace lies on the chosen line,
// when a range is empty or reaches outside the traces 1..traceCount (named
// from 1, as chosen), or when the choice holds more than kMostSectionTraces
// traces.
std::vector<std::int64_t> SectionTraces(const VolumeLineNumbers& lines, std::int64_t traceCount,
                                        const SectionChoice& choice);

// Reads the chosen traces. A trace range needs no header scan; a line choice
// uses lines when it was read from the same path and header bytes, else reads
// the headers first. Throws UserError for a volume that does not open or a
// choice SectionTraces refuses; VolumeWorkCancelled when the cancel flag is
// seen set (before each block of traces, or once all are read: the rule of
// RunTraceBlocks).
VolumeSection ReadVolumeSection(const std::string& path, const SectionChoice& choice,
                                const SectionHeaderBytes& bytes,
                                const VolumeLineNumbers* lines = nullptr,
                                VolumeProgress* progress = nullptr);

// The section's traces convolved with op, each as the volume application
// convolves it (TraceConvolver): same traces, delay and interval. Throws
// UserError when the operator's interval differs from the section's
// (CheckOperatorMatchesVolume's message); VolumeWorkCancelled as above.
VolumeSection ConvolveSection(const VolumeSection& section, const ConvolutionOperator& op,
                              VolumeProgress* progress = nullptr);

} // namespace nivra

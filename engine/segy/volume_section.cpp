/*
 * Reads a chosen slice of a volume into one flat sample array and convolves such an array with an
 * operator. A choice is first resolved to file positions, from the line numbers in the trace
 * headers or directly from a range. Those positions are grouped into runs of neighbours, and
 * RunTraceBlocks hands the runs to a worker that fills the matching part of the array. A caller
 * can keep the scanned line numbers and pass them in again, which spares later line choices the
 * header scan. Convolution works on the samples in memory alone and returns a new section.
 */
#include "engine/segy/volume_section.h"

#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/trace_block_runner.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>

namespace nivra {

namespace {

// Traces read between two looks at the cancel flag.
constexpr std::int64_t kTracesPerRead = 256;

VolumeLineNumbers LineNumbersOf(const SegyReader& reader, const std::string& path,
                                const SectionHeaderBytes& bytes, VolumeProgress* progress) {
    const SegyLayout& layout = reader.Layout();
    VolumeLineNumbers lines;
    lines.path = path;
    lines.bytes = bytes;
    lines.inlines.reserve(static_cast<std::size_t>(layout.traceCount));
    lines.crosslines.reserve(static_cast<std::size_t>(layout.traceCount));
    std::vector<SegyTraceHeader> headers;
    // The headers go through one reused buffer, so memory for them stays at one batch. 10000
    // traces are read as batches of 4096, 4096 and 1808, with a look at the cancel flag before
    // each.
    for (std::int64_t first = 0; first < layout.traceCount; first += kHeadersPerCancelLook) {
        ThrowIfCancelled(progress);
        const std::int64_t end = std::min(layout.traceCount, first + kHeadersPerCancelLook);
        headers.resize(static_cast<std::size_t>(end - first));
        reader.ReadTraceHeaders(first, end, headers);
        for (const SegyTraceHeader& header : headers) {
            // One entry is pushed per header in file order, so an index into either vector is also
            // the trace's file position, which SectionTraces relies on.
            lines.inlines.push_back(
                TraceHeaderField(header, bytes.inlineByte, 4, layout.littleEndian));
            lines.crosslines.push_back(
                TraceHeaderField(header, bytes.crosslineByte, 4, layout.littleEndian));
        }
    }
    return lines;
}

void CheckSize(const std::string& path, std::int64_t traces, const std::string& what) {
    if (traces > kMostSectionTraces) {
        throw SegyVolumeError(path, what + " holds " + std::to_string(traces) +
                                        " traces; a section shows at most " +
                                        std::to_string(kMostSectionTraces));
    }
}

// The runs of consecutive file positions in traces, at most kTracesPerRead
// each, as ranges of indices into traces, in order.
std::vector<TraceRange> SectionRuns(const std::vector<std::int64_t>& traces) {
    std::vector<TraceRange> runs;
    std::size_t i = 0;
    while (i < traces.size()) {
        std::size_t j = i + 1;
        // A run ends at a gap or at kTracesPerRead traces. Positions 4, 5, 6, 9 give the index
        // ranges 0 to 3 and 3 to 4, ends excluded. The cap also bounds how much is read between
        // two looks at the cancel flag.
        while (j < traces.size() && traces[j] == traces[j - 1] + 1 &&
               static_cast<std::int64_t>(j - i) < kTracesPerRead) {
            ++j;
        }
        runs.push_back({static_cast<std::int64_t>(i), static_cast<std::int64_t>(j)});
        i = j;
    }
    return runs;
}

// Reads a run of the section's traces into its samples, on the calling thread
// alone.
class SectionReadWorker : public TraceBlockWorker {
public:
    // Keeps references only, so the reader and the section must outlive the worker.
    SectionReadWorker(const SegyReader& reader, VolumeSection& section)
        : reader_(reader), section_(section) {}

    void Run(std::int64_t, TraceRange run, std::int64_t) override {
        const auto perTrace = static_cast<std::size_t>(section_.samplesPerTrace);
        const auto first = static_cast<std::size_t>(run.begin);
        const auto count = static_cast<std::size_t>(run.Size());
        // The run holds indices into section_.traces, not file positions. Because its positions
        // are consecutive, the span from the first to one past the last covers exactly count
        // traces, and they land at the same indices in samples.
        reader_.ReadTraces(
            section_.traces[first], section_.traces[first + count - 1] + 1,
            std::span<double>(section_.samples).subspan(first * perTrace, count * perTrace));
    }

private:
    const SegyReader& reader_;
    VolumeSection& section_;
};

} // namespace

VolumeLineNumbers ReadVolumeLineNumbers(const std::string& path, const SectionHeaderBytes& bytes,
                                        VolumeProgress* progress) {
    CheckLineNumberBytes(path, bytes.inlineByte, bytes.crosslineByte);
    const SegyReader reader(path, bytes.byteOrder);
    return LineNumbersOf(reader, path, bytes, progress);
}

bool VolumeIsLine(const VolumeLineNumbers& lines) {
    const auto zero = [](std::int32_t number) { return number == 0; };
    // The check for emptiness is needed because all_of is true for an empty vector, which would
    // make a volume without traces a line.
    return !lines.inlines.empty() &&
           std::all_of(lines.inlines.begin(), lines.inlines.end(), zero) &&
           std::all_of(lines.crosslines.begin(), lines.crosslines.end(), zero);
}

SectionChoice OpeningTraceRange(std::int64_t traceCount) {
    SectionChoice range;
    range.kind = SectionChoice::Kind::TraceRange;
    range.firstTrace = 1;
    range.lastTrace = std::min(traceCount, kMostSectionTraces);
    return range;
}

SectionChoice ShiftedTraceRange(const SectionChoice& range, int direction,
                                std::int64_t traceCount) {
    // The width is taken from the range given, so a range clamped at the end stays narrow when
    // moved back. With 10000 traces, 1:8192 moves forward to 8193:10000, and from there back to
    // 6385:8192.
    const std::int64_t width = range.lastTrace - range.firstTrace + 1;
    SectionChoice shifted = range;
    if (direction > 0 && range.lastTrace < traceCount) {
        shifted.firstTrace = range.lastTrace + 1;
        shifted.lastTrace = std::min(range.lastTrace + width, traceCount);
    } else if (direction < 0 && range.firstTrace > 1) {
        shifted.lastTrace = range.firstTrace - 1;
        shifted.firstTrace = std::max(range.firstTrace - width, std::int64_t{1});
    }
    return shifted;
}

std::vector<std::int64_t> SectionTraces(const VolumeLineNumbers& lines, std::int64_t traceCount,
                                        const SectionChoice& choice) {
    const std::string& path = lines.path;
    std::vector<std::int64_t> traces;
    if (choice.kind == SectionChoice::Kind::TraceRange) {
        const std::string range = "the trace range " + std::to_string(choice.firstTrace) + ":" +
                                  std::to_string(choice.lastTrace);
        // Tested before the bounds, so a reversed range such as 9:4 is reported as empty even when
        // it also lies outside the volume.
        if (choice.lastTrace < choice.firstTrace) {
            throw SegyVolumeError(path, range + " is empty: its first trace is after its last");
        }
        if (choice.firstTrace < 1 || choice.lastTrace > traceCount) {
            throw SegyVolumeError(
                path, range + " is not within its traces 1:" + std::to_string(traceCount) +
                          " (positions in the file, from 1, first to last)");
        }
        // The size is checked before the loop, so an oversized range is refused without building
        // its list. The bounds check above keeps the subtraction within the trace count.
        CheckSize(path, choice.lastTrace - choice.firstTrace + 1, range);
        for (std::int64_t t = choice.firstTrace; t <= choice.lastTrace; ++t) {
            // The choice counts from 1 and file positions from 0, so range 1:3 gives 0, 1, 2.
            traces.push_back(t - 1);
        }
        return traces;
    }
    const bool isInline = choice.kind == SectionChoice::Kind::Inline;
    const std::vector<std::int32_t>& numbers = isInline ? lines.inlines : lines.crosslines;
    for (std::size_t t = 0; t < numbers.size(); ++t) {
        if (numbers[t] == choice.line) {
            traces.push_back(static_cast<std::int64_t>(t));
        }
    }
    const std::string name = isInline ? "inline" : "crossline";
    const int byte = isInline ? lines.bytes.inlineByte : lines.bytes.crosslineByte;
    if (traces.empty()) {
        throw SegyVolumeError(path, "no trace lies on " + name + " " + std::to_string(choice.line) +
                                        " (trace header bytes " + std::to_string(byte) + "-" +
                                        std::to_string(byte + 3) + ")");
    }
    // The size of a line is known only after the scan, so this check comes after collecting,
    // unlike the one for a range.
    CheckSize(path, static_cast<std::int64_t>(traces.size()),
              name + " " + std::to_string(choice.line));
    return traces;
}

VolumeSection ReadVolumeSection(const std::string& path, const SectionChoice& choice,
                                const SectionHeaderBytes& bytes, const VolumeLineNumbers* lines,
                                VolumeProgress* progress) {
    CheckLineNumberBytes(path, bytes.inlineByte, bytes.crosslineByte);
    const SegyReader reader(path, bytes.byteOrder);
    const SegyLayout& layout = reader.Layout();

    VolumeLineNumbers scanned;
    // Line numbers from the caller count only if path, header bytes and byte order all match and
    // there is one entry per trace of the volume as opened now. Otherwise the indices could point
    // at the wrong traces or past the end.
    const bool cached = lines != nullptr && lines->path == path && lines->bytes == bytes &&
                        static_cast<std::int64_t>(lines->inlines.size()) == layout.traceCount;
    // For a range SectionTraces takes nothing but the path from lines, so an otherwise empty
    // record is enough and no header is scanned.
    if (choice.kind == SectionChoice::Kind::TraceRange) {
        scanned.path = path;
        scanned.bytes = bytes;
        lines = &scanned;
    } else if (!cached) {
        scanned = LineNumbersOf(reader, path, bytes, progress);
        lines = &scanned;
    }

    VolumeSection section;
    section.layout = layout;
    section.traces = SectionTraces(*lines, layout.traceCount, choice);
    section.samplesPerTrace = layout.samplesPerTrace;
    section.sampleInterval = layout.sampleInterval;
    // front() has an element because SectionTraces throws rather than return an empty list.
    const SegyTraceHeader first = reader.TraceHeader(section.traces.front());
    // The field is in milliseconds: 100 becomes 0.1 s.
    section.delayS = TraceHeaderField(first, kTraceDelayByte, 2, layout.littleEndian) * 1e-3;

    // The array gets its full size before any worker runs, since each run writes into a subspan of
    // it and nothing is appended.
    section.samples.resize(section.traces.size() *
                           static_cast<std::size_t>(layout.samplesPerTrace));
    // One thread: the reads share the one reader and are short.
    TraceBlockJob job;
    job.startThread = [&] { return std::make_unique<SectionReadWorker>(reader, section); };
    RunTraceBlocks(TraceBlocks(SectionRuns(section.traces)), 1, progress, job);
    return section;
}

VolumeSection ConvolveSection(const VolumeSection& section, const ConvolutionOperator& op,
                              VolumeProgress* progress) {
    // Comes before the copy, so a mismatched operator is refused before any samples are
    // duplicated.
    CheckOperatorMatchesVolume(op, section.layout);
    // The copy carries over layout, positions, delay and interval. Its samples are then
    // overwritten trace by trace, while the convolver reads from the untouched original, so input
    // and output never overlap.
    VolumeSection after = section;
    const auto perTrace = static_cast<std::size_t>(section.samplesPerTrace);
    // One convolver serves the whole section because every trace has the same length.
    TraceConvolver convolver(op, perTrace);
    for (std::size_t t = 0; t < section.traces.size(); ++t) {
        // Looks at the flag at traces 0, 256, 512 and so on, so a cancel already set stops the
        // work before the first trace.
        if (t % static_cast<std::size_t>(kTracesPerRead) == 0) {
            ThrowIfCancelled(progress);
        }
        convolver.Apply(std::span<const double>(section.samples).subspan(t * perTrace, perTrace),
                        std::span<double>(after.samples).subspan(t * perTrace, perTrace));
    }
    return after;
}

} // namespace nivra

#include "cli/apply_ranks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra::cli {

namespace {

// Every field of a SegyLayout but its path, which travels as text.
struct LayoutScalars {
    int format = 0;
    bool littleEndian = false;
    bool checkTraceLengths = false;
    int samplesPerTrace = 0;
    double exactIntervalUs = 0.0;
    int sampleIntervalUs = 0;
    double sampleInterval = 0.0;
    int extendedTextHeaders = 0;
    int additionalTraceHeaders = 0;
    std::int64_t firstTraceOffset = 0;
    std::int64_t sampleOffset = 0;
    std::int64_t traceBytes = 0;
    std::int64_t trailerBytes = 0;
    std::int64_t traceCount = 0;
    std::int64_t fileBytes = 0;
};

LayoutScalars ScalarsOf(const SegyLayout& l) {
    return {l.format,           l.littleEndian,        l.checkTraceLengths,
            l.samplesPerTrace,  l.exactIntervalUs,     l.sampleIntervalUs,
            l.sampleInterval,   l.extendedTextHeaders, l.additionalTraceHeaders,
            l.firstTraceOffset, l.sampleOffset,        l.traceBytes,
            l.trailerBytes,     l.traceCount,          l.fileBytes};
}

void SetScalars(const LayoutScalars& s, SegyLayout& l) {
    l.format = s.format;
    l.littleEndian = s.littleEndian;
    l.checkTraceLengths = s.checkTraceLengths;
    l.samplesPerTrace = s.samplesPerTrace;
    l.exactIntervalUs = s.exactIntervalUs;
    l.sampleIntervalUs = s.sampleIntervalUs;
    l.sampleInterval = s.sampleInterval;
    l.extendedTextHeaders = s.extendedTextHeaders;
    l.additionalTraceHeaders = s.additionalTraceHeaders;
    l.firstTraceOffset = s.firstTraceOffset;
    l.sampleOffset = s.sampleOffset;
    l.traceBytes = s.traceBytes;
    l.trailerBytes = s.trailerBytes;
    l.traceCount = s.traceCount;
    l.fileBytes = s.fileBytes;
}

void BroadcastText(const ParallelRun& run, std::string& text) {
    std::vector<char> chars(text.begin(), text.end());
    run.Broadcast(chars);
    text.assign(chars.begin(), chars.end());
}

} // namespace

void ShareCheckedInput(const ParallelRun& run, ConvolutionOperator& op, SegyLayout& layout) {
    run.Broadcast(op.samples);
    std::uint64_t zeroIndex = op.zeroIndex;
    run.Broadcast(zeroIndex);
    run.Broadcast(op.sampleInterval);
    BroadcastText(run, op.sampleIntervalText);
    op.zeroIndex = static_cast<std::size_t>(zeroIndex);

    LayoutScalars scalars = ScalarsOf(layout);
    run.Broadcast(scalars);
    BroadcastText(run, layout.path);
    SetScalars(scalars, layout);
}

} // namespace nivra::cli

// SelectVolumeTraces: the traces and window of a volume's average spectrum.

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/volume_spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nivra {

namespace {

// Turns the caller's options into a checked VolumeSelection: which traces are read, which samples
// of each, and the transform length. The options are first checked on their own, before the file
// is opened, then against its layout. Traces come from a header scan when a line range is given,
// and from plain arithmetic otherwise. The order matters: the window is placed relative to the
// delay of the first selected trace, so the traces must be settled before it. Input that fails a
// check ends in a throw, so no partly filled selection is returned.
constexpr int kShortestWindow = 8;
// Transforms longer than this would need gigabytes per thread.
constexpr int kLargestNfft = 1 << 26;

std::string Seconds(double value) {
    return FormatGeneral(value, 6, NumberLocale::Point());
}

template <typename Number> std::string Range(const std::pair<Number, Number>& range) {
    return std::to_string(range.first) + ":" + std::to_string(range.second);
}

// Covers what can be judged without the volume. Whether the trace range ends inside the file is
// left to TraceSpan, and whether NFFT covers the window to PlaceWindow, since both need the
// layout.
void CheckOptions(const std::string& path, const VolumeSpectrumOptions& options) {
    // The step is later a divisor in SelectVolumeTraces and a modulus in TracesInRanges, so zero
    // must not get past here.
    if (options.every < 1) {
        throw SegyVolumeError(path, "the trace step (every K) is " + std::to_string(options.every) +
                                        "; it must be at least 1");
    }
    if (options.threads < 0) {
        throw SegyVolumeError(path, std::to_string(options.threads) +
                                        " threads: give a positive number, or 0 for every core");
    }
    CheckLineNumberBytes(path, options.inlineByte, options.crosslineByte);
    for (const auto& [name, range] :
         {std::pair{"inline", options.inlines}, std::pair{"crossline", options.crosslines}}) {
        if (range && range->first > range->second) {
            throw SegyVolumeError(path, std::string("the ") + name + " range " + Range(*range) +
                                            " is empty: its first number is above its last");
        }
    }
    if (options.traces && options.traces->first < 1) {
        throw SegyVolumeError(path, "the trace range " + Range(*options.traces) +
                                        " starts before the first trace: traces are counted "
                                        "from 1");
    }
    if (options.traces && options.traces->first > options.traces->second) {
        throw SegyVolumeError(path, "the trace range " + Range(*options.traces) +
                                        " is empty: its first number is above its last");
    }
    // The message also names the window's length, but that part of the rule is tested in
    // PlaceWindow, once the length is known.
    if (options.nfft &&
        (*options.nfft < 2 || *options.nfft % 2 != 0 || *options.nfft > kLargestNfft)) {
        throw SegyVolumeError(path, "NFFT " + std::to_string(*options.nfft) +
                                        " must be even, at least the window's length and at most " +
                                        std::to_string(kLargestNfft));
    }
    // A NaN or infinite time gets its own message here; otherwise PlaceWindow would report it as a
    // window outside the traces.
    if (options.windowS &&
        (!std::isfinite(options.windowS->first) || !std::isfinite(options.windowS->second))) {
        throw SegyVolumeError(path, "the window's times must be finite numbers of seconds");
    }
}

// i1 and n of the window, and NFFT, once t0 is known.
void PlaceWindow(VolumeSelection& selection, const VolumeSpectrumOptions& options) {
    const SegyLayout& layout = selection.layout;
    const int samples = layout.samplesPerTrace;
    const double dt = layout.sampleInterval;
    const double t0 = selection.firstDelayS;
    const std::string traceSpan = "the traces hold samples 0 to " + std::to_string(samples - 1) +
                                  " (" + Seconds(t0) + " to " + Seconds(t0 + (samples - 1) * dt) +
                                  " s)";
    // The sample indices stay doubles until the range checks are done, because converting a double
    // that does not fit an int is undefined.
    double first = 0.0;
    double last = samples - 1;
    if (options.windowS) {
        // Round half away from zero, as std::round does.
        first = std::round((options.windowS->first - t0) / dt);
        // Both ends are inclusive samples counted from t0. With t0 = 0.1 s and dt = 0.004 s, the
        // window 0.2:0.3 gives first = 25 and last = 50, so n = 26.
        last = std::round((options.windowS->second - t0) / dt);
        const std::string window = "the window " + Seconds(options.windowS->first) + ":" +
                                   Seconds(options.windowS->second) + " s";
        // Written as a negated "inside" test, so that a NaN index is refused as well.
        if (!(first >= 0.0 && last <= samples - 1.0)) {
            throw SegyVolumeError(layout.path,
                                  window + " reaches outside the traces: " + traceSpan);
        }
        // This also catches a window whose times are reversed, since its length comes out zero or
        // negative: first = 30 and last = 20 give -9. Past this point 0 <= first < last <= samples
        // - 1 holds, which the int conversions below rely on.
        if (last - first + 1.0 < kShortestWindow) {
            throw SegyVolumeError(layout.path,
                                  window + " holds fewer than " + std::to_string(kShortestWindow) +
                                      " samples of " + Seconds(dt) + " s; " + traceSpan);
        }
    } else if (samples < kShortestWindow) {
        throw SegyVolumeError(layout.path, "its traces hold " + std::to_string(samples) +
                                               " samples; the spectrum needs at least " +
                                               std::to_string(kShortestWindow));
    }
    selection.windowFirst = static_cast<int>(first);
    selection.windowLength = static_cast<int>(last - first) + 1;
    const int n = selection.windowLength;
    if (options.nfft) {
        // An NFFT equal to n is accepted and simply leaves no zero padding.
        if (*options.nfft < n) {
            throw SegyVolumeError(layout.path, "NFFT " + std::to_string(*options.nfft) +
                                                   " is shorter than the window's " +
                                                   std::to_string(n) + " samples");
        }
        selection.nfft = *options.nfft;
    } else {
        selection.nfft = 1;
        // Doubling stops at the first power of two that reaches 2n: n = 26 needs 52 and gets 64, n
        // = 1250 needs 2500 and gets 4096.
        while (selection.nfft < 2 * n) {
            selection.nfft *= 2;
        }
    }
}

// A range that was not given accepts every value, so the caller can test inlines and crosslines
// alike.
bool InRange(std::int32_t value, const std::optional<std::pair<std::int32_t, std::int32_t>>& r) {
    return !r || (value >= r->first && value <= r->second);
}

// File indices [first, end) of the traces the trace range (when given) keeps.
std::pair<std::int64_t, std::int64_t> TraceSpan(const SegyLayout& layout,
                                                const VolumeSpectrumOptions& options) {
    if (!options.traces) {
        return {0, layout.traceCount};
    }
    if (options.traces->second > layout.traceCount) {
        throw SegyVolumeError(layout.path, "the trace range " + Range(*options.traces) +
                                               " reaches past the last trace: the file holds " +
                                               std::to_string(layout.traceCount) + " traces");
    }
    // Only the first number shifts: going from 1-based to 0-based takes one off both ends, and
    // going from an inclusive to an exclusive end adds one back to the second. The range 11:20
    // becomes [10, 20), ten traces.
    return {options.traces->first - 1, options.traces->second};
}

// The traces of the span in the line ranges, every K-th of them, in file
// order: every header of the span is read (in chunks, with a look at the
// cancel flag between chunks).
std::vector<std::int64_t> TracesInRanges(const SegyReader& reader,
                                         const VolumeSpectrumOptions& options,
                                         std::pair<std::int64_t, std::int64_t> span,
                                         VolumeProgress* progress) {
    const SegyLayout& layout = reader.Layout();
    std::vector<std::int64_t> traces;
    std::vector<SegyTraceHeader> headers;
    // Counts the traces that match the line ranges, kept or not, so the step runs over matches and
    // not over file positions. With every = 3 and matches at 10, 11, 40 and 41, traces 10 and 41
    // are kept.
    std::int64_t inRanges = 0;
    for (std::int64_t first = span.first; first < span.second; first += kHeadersPerCancelLook) {
        ThrowIfCancelled(progress);
        const std::int64_t end = std::min(span.second, first + kHeadersPerCancelLook);
        // The last chunk may be shorter, so the buffer is fitted to each one; entry 0 belongs to
        // file trace `first`.
        headers.resize(static_cast<std::size_t>(end - first));
        reader.ReadTraceHeaders(first, end, headers);
        for (std::int64_t i = first; i < end; ++i) {
            const SegyTraceHeader& header = headers[static_cast<std::size_t>(i - first)];
            if (InRange(TraceHeaderField(header, options.inlineByte, 4, layout.littleEndian),
                        options.inlines) &&
                InRange(TraceHeaderField(header, options.crosslineByte, 4, layout.littleEndian),
                        options.crosslines)) {
                if (inRanges % options.every == 0) {
                    traces.push_back(i);
                }
                ++inRanges;
            }
        }
    }
    return traces;
}

// Called only when an inline or crossline range was given, so `ranges` never stays empty. The byte
// numbers are shown because a wrong header position is one way to match nothing; a field at 189
// prints as 189-192.
std::string NoTraceMessage(const VolumeSpectrumOptions& options) {
    std::string ranges;
    if (options.inlines) {
        ranges += "the inline range " + Range(*options.inlines) + " (trace header bytes " +
                  std::to_string(options.inlineByte) + "-" +
                  std::to_string(options.inlineByte + 3) + ")";
    }
    if (options.crosslines) {
        ranges += std::string(ranges.empty() ? "" : " and ") + "the crossline range " +
                  Range(*options.crosslines) + " (trace header bytes " +
                  std::to_string(options.crosslineByte) + "-" +
                  std::to_string(options.crosslineByte + 3) + ")";
    }
    if (options.traces) {
        return "no trace of the trace range " + Range(*options.traces) + " lies in " + ranges;
    }
    return "no trace lies in " + ranges;
}

} // namespace

VolumeSelection SelectVolumeTraces(const std::string& path, const VolumeSpectrumOptions& options,
                                   VolumeProgress* progress) {
    CheckOptions(path, options);
    const SegyReader reader(path, options.byteOrder);
    VolumeSelection selection;
    selection.layout = reader.Layout();
    selection.inlineByte = options.inlineByte;
    selection.crosslineByte = options.crosslineByte;
    const SegyLayout& layout = selection.layout;

    const std::pair<std::int64_t, std::int64_t> span = TraceSpan(layout, options);
    if (options.inlines || options.crosslines) {
        selection.traces = TracesInRanges(reader, options, span, progress);
        // The call to front() below needs at least one trace.
        if (selection.traces.empty()) {
            throw SegyVolumeError(path, NoTraceMessage(options));
        }
    } else {
        // Without ranges the selection is every K-th trace of the span from
        // its first: no header needs reading for it.
        const std::int64_t count = (span.second - span.first - 1) / options.every + 1;
        // The count rounds up so that a last, partial step still gives its first trace: the span
        // [10, 20) with every = 3 gives 9 / 3 + 1 = 4 traces, 10, 13, 16 and 19.
        selection.traces.resize(static_cast<std::size_t>(count));
        for (std::int64_t k = 0; k < count; ++k) {
            selection.traces[static_cast<std::size_t>(k)] = span.first + k * options.every;
        }
    }
    // The first selected trace, which need not be the first in the file, sets the time origin for
    // the whole selection.
    const SegyTraceHeader first = reader.TraceHeader(selection.traces.front());
    // The header holds the delay in whole milliseconds; the factor turns it into seconds.
    selection.firstDelayS = TraceHeaderField(first, kTraceDelayByte, 2, layout.littleEndian) * 1e-3;
    PlaceWindow(selection, options);
    return selection;
}

} // namespace nivra

/*
 * Opens a SEG-Y file, settles its byte order, checks its header fields against each other and
 * against the file's size, and hands out headers, raw bytes and samples as doubles. The first
 * constructor turns the binary header into a SegyLayout step by step or throws; the second takes
 * over such a layout and compares just the file's size with it. Trace reads check their range,
 * fetch raw bytes at computed offsets, compare the trace headers with the layout and then copy or
 * convert. Those bytes pass through one buffer per reader, which const methods overwrite too, so
 * trace reads on one reader must not overlap in time.
 */
#include "engine/segy/segy_volume.h"

#include "engine/core/user_error.h"
#include "engine/segy/segy_binary_header.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_sample_conversion.h"
#include "engine/segy/segy_sample_formats.h"

#include <segyio/segy.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace nivra {

namespace {

constexpr std::int64_t kHeadersBytes = kTextHeaderBytes + kBinaryHeaderBytes;

// A read of raw trace bytes is split so that no single read() call asks for
// more than this; large volumes are read block by block anyway.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

// Format 4 counts as known so that byte-order detection accepts such a file and the constructor
// can refuse it with a message about that format.
bool KnownFormat(unsigned format) {
    return ReadableSegyFormat(format) || format == kSegyFixedPointWithGainFormat;
}

// What the binary header says in one byte order.
struct HeaderReading {
    SegyBinaryFields fields;
    unsigned format = 0;
    std::int64_t samples = 0;
    double interval = 0.0; // microseconds
    // A NaN interval fails too, since its comparison with 0 is false.
    bool Plausible() const { return KnownFormat(format) && samples > 0 && interval > 0.0; }
};

// Makes no judgement of its own: the detection calls it once per byte order and compares the
// results, and the constructor calls it again for the order chosen.
HeaderReading ReadInOrder(const unsigned char* binary, bool littleEndian) {
    HeaderReading r;
    r.fields = ReadSegyBinaryFields(binary, littleEndian);
    r.format = r.fields.format;
    r.samples = r.fields.Samples();
    r.interval = r.fields.IntervalUs();
    return r;
}

int BytesPerSample(unsigned format) {
    return SegySampleBytes(format);
}

// True when the bytes after the headers would be a whole, non-zero number of
// traces of this reading (the extended text header count taken as zero: this
// only breaks a tie between two readings).
bool WholeTraces(const HeaderReading& r, std::int64_t fileBytes) {
    // Example: 1000 samples of format 5 make 240 + 4000 = 4240 bytes, so a file of 46000 bytes
    // holds exactly 10 such traces after its 3600 header bytes. The 240 header bytes also keep the
    // divisor of the remainder above zero when the sample size is 0, as for format 4.
    const std::int64_t traceBytes = kTraceHeaderBytes + r.samples * BytesPerSample(r.format);
    const std::int64_t rest = fileBytes - kHeadersBytes;
    return rest >= traceBytes && rest % traceBytes == 0;
}

std::string SamplesField(const HeaderReading& r) {
    return r.fields.Revision2() ? "binary header bytes 3221-3222, and 3269-3272 for revision 2"
                                : "binary header bytes 3221-3222";
}

// Names the field the interval was really taken from, so that the user is sent to the right header
// bytes.
std::string IntervalText(const HeaderReading& r) {
    if (r.fields.UsesExtendedInterval()) {
        return "the sample interval (binary header bytes 3273-3280) is " +
               std::to_string(r.interval) + " microseconds";
    }
    return "the sample interval (binary header bytes 3217-3218) is " +
           std::to_string(r.fields.standardIntervalUs) + " microseconds";
}

// Which field fails in the reading closest to a SEG-Y header, for the message.
std::string WhatIsWrong(const HeaderReading& big, const HeaderReading& little) {
    // Called when neither reading is plausible. The tests follow the order format, sample count,
    // interval, so the last message is reached only when the first two have passed for the reading
    // shown.
    if (!KnownFormat(big.format) && !KnownFormat(little.format)) {
        return "the sample format code (binary header bytes 3225-3226) is " +
               std::to_string(big.format) + " read big-endian and " +
               std::to_string(little.format) + " read little-endian, and neither is " +
               kReadableSegyFormats + ", so this is not a SEG-Y volume";
    }
    // A reading with a known format code is the better guess at what the file is meant to be; when
    // both have one, the big-endian reading is reported.
    const HeaderReading& r = KnownFormat(big.format) ? big : little;
    const char* order = KnownFormat(big.format) ? "big-endian" : "little-endian";
    if (r.samples == 0) {
        return "the sample count (" + SamplesField(r) + ") is 0 (read " + order +
               "), so this is not a SEG-Y volume";
    }
    return IntervalText(r) + " (read " + order + "); it must be positive";
}

// The counterpart of WhatIsWrong for an order that is already fixed, by the caller or by the
// header's constant: the other order is not mentioned, as it was never a candidate.
std::string WhatIsWrongInOrder(const HeaderReading& r, bool littleEndian) {
    const std::string order = littleEndian ? "little-endian" : "big-endian";
    if (!KnownFormat(r.format)) {
        return "the sample format code (binary header bytes 3225-3226) is " +
               std::to_string(r.format) + " read " + order + ", which is none of " +
               kReadableSegyFormats;
    }
    if (r.samples == 0) {
        return "the sample count (" + SamplesField(r) + ") is 0 read " + order;
    }
    return IntervalText(r) + " read " + order + "; it must be positive";
}

// Settles the byte order from the strongest evidence to the weakest: the caller's choice, the
// byte-order constant, which of the two readings is plausible, and last which of them fits the
// file's size.
bool DetectLittleEndian(const std::string& path, const unsigned char* binary,
                        std::int64_t fileBytes, SegyByteOrder order) {
    const HeaderReading big = ReadInOrder(binary, false);
    const HeaderReading little = ReadInOrder(binary, true);
    if (order == SegyByteOrder::Detect) {
        // Revision 2's byte-order constant, when present, decides before any guess.
        const int constant = SegyByteOrderFromConstant(binary);
        if (constant != 0) {
            // From here on the constant acts just like an order asked for by the caller, so an
            // implausible reading in that order is an error and the other order is not tried.
            order = constant > 0 ? SegyByteOrder::LittleEndian : SegyByteOrder::BigEndian;
        }
    }
    if (order != SegyByteOrder::Detect) {
        const bool wantLittle = order == SegyByteOrder::LittleEndian;
        const HeaderReading& r = wantLittle ? little : big;
        if (!r.Plausible()) {
            throw SegyVolumeError(path, WhatIsWrongInOrder(r, wantLittle));
        }
        return wantLittle;
    }
    if (big.Plausible() && little.Plausible()) {
        // Both make sense: the order whose traces fill the file wins; big-endian,
        // the standard's order, when that does not settle it.
        return !WholeTraces(big, fileBytes) && WholeTraces(little, fileBytes);
    }
    if (big.Plausible() || little.Plausible()) {
        // Exactly one reading is plausible here, so whether the little-endian one is gives the
        // answer.
        return little.Plausible();
    }
    throw SegyVolumeError(path, WhatIsWrong(big, little));
}

// The first bytes of the record that ends a variable number of extended text
// headers, in ASCII and in EBCDIC.
constexpr std::string_view kEndTextAscii = "((SEG: EndText))";
constexpr unsigned char kEndTextEbcdic[] = {0x4D, 0x4D, 0xE2, 0xC5, 0xC7, 0x7A, 0x40, 0xC5,
                                            0x95, 0x84, 0xE3, 0x85, 0xA7, 0xA3, 0x5D, 0x5D};
// CountVariableTextHeaders reads one buffer of the ASCII marker's size and compares it with both
// markers, which needs them to be equally long.
static_assert(sizeof kEndTextEbcdic == kEndTextAscii.size());

} // namespace

// Returns the error instead of throwing it, so that the throw stands at the place of the failure
// and the compiler sees that control ends there.
UserError SegyVolumeError(const std::string& path, std::string_view what) {
    return UserError("SEG-Y volume " + QuotedPath(path) + ": " + std::string(what));
}

// The state behind a reader. The descriptor and the layout's path must be set before ReadAt is
// used, because it reads from the one and names the other in its errors.
struct SegyReader::Impl {
    SegyLayout layout;
    int fd = -1;
    // The file's bytes 3201-3600 in the order they are stored, whatever the byte order turns out
    // to be; BinaryHeader returns a copy of them.
    std::vector<unsigned char> binary;
    // Raw bytes of the traces of the last ReadTraces call, kept for reuse.
    std::vector<unsigned char> raw;

    // Runs as well when a SegyReader constructor throws after opening the file, since impl_ is a
    // complete member by then, so a refused file leaves no descriptor open.
    ~Impl() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // Reads exactly bytes.size() bytes at offset, or throws naming the file.
    void ReadAt(std::int64_t offset, unsigned char* into, std::size_t size) const {
        while (size > 0) {
            // pread may return fewer bytes than asked for, so the loop goes on from where it
            // stopped. It leaves the descriptor's file position alone, so no call depends on where
            // an earlier one ended.
            const ssize_t got = ::pread(fd, into, std::min(size, kLargestRead), offset);
            if (got < 0 && errno == EINTR) {
                // A signal interrupted the call before it read anything; the same request is
                // simply made again.
                continue;
            }
            if (got < 0) {
                throw SegyVolumeError(layout.path,
                                      std::string("cannot be read: ") + std::strerror(errno));
            }
            // size is above zero here, so 0 bytes means the end of the file. Without this test the
            // loop would never end on a file that was cut short after its size was taken.
            if (got == 0) {
                throw SegyVolumeError(layout.path, "the file became shorter while being read");
            }
            into += got;
            size -= static_cast<std::size_t>(got);
            offset += got;
        }
    }

    // The extended text headers of a file whose count is -1: every 3200-byte
    // record after the binary header up to and including the one that starts
    // with ((SEG: EndText)), in ASCII or EBCDIC.
    int CountVariableTextHeaders() const {
        // The 16 bytes of the marker are all that is read of each record.
        unsigned char start[kEndTextAscii.size()];
        for (std::int64_t count = 1;; ++count) {
            // Example: count 1 looks at offset 3600, right after the binary header, and count 2 at
            // offset 6800.
            const std::int64_t at = kHeadersBytes + (count - 1) * kTextHeaderBytes;
            // The whole record must fit in the file, not just its marker. The second limit bounds
            // the search, so that the result times 3200 still fits in an int.
            if (at + kTextHeaderBytes > layout.fileBytes || count > INT_MAX / kTextHeaderBytes) {
                throw SegyVolumeError(
                    layout.path,
                    "its binary header (bytes 3505-3506) gives -1 extended text headers, a count "
                    "ended by a record starting ((SEG: EndText)), and no 3200-byte record from "
                    "byte 3601 up to byte " +
                        std::to_string(at) +
                        " starts so; set the count of extended text headers in the binary header");
            }
            ReadAt(at, start, sizeof start);
            if (std::equal(kEndTextAscii.begin(), kEndTextAscii.end(), start) ||
                std::equal(std::begin(kEndTextEbcdic), std::end(kEndTextEbcdic), start)) {
                // The marker's record is counted too: if the first record carries it, the result
                // is 1 and the traces start after that record.
                return static_cast<int>(count);
            }
        }
    }

    // Refuses a trace whose headers disagree with the binary header: with
    // additional trace headers, the count in bytes 157-158 of its first
    // extension must equal their maximum; with the revision 2 fixed-length
    // flag 0, its sample count (bytes 115-116) must equal the binary header's.
    // `trace` holds the trace's first layout.sampleOffset bytes.
    void CheckTrace(std::int64_t index, const unsigned char* trace) const {
        // A zero-based offset. The messages add the one-based field position to it and so give
        // one-based bytes of the file.
        const std::int64_t at = layout.firstTraceOffset + index * layout.traceBytes;
        if (layout.additionalTraceHeaders > 0) {
            // Offset 156 from the start of the first extension is its byte 157. The extension
            // begins 240 bytes into the trace, so this may be read only when the layout has
            // additional headers.
            const auto count = static_cast<int>(
                SegyUnsignedAt(trace + kTraceHeaderBytes + 156, 2, layout.littleEndian));
            if (count != layout.additionalTraceHeaders) {
                throw SegyVolumeError(
                    layout.path,
                    "trace " + std::to_string(index + 1) +
                        " (its first extension's bytes "
                        "157-158, byte " +
                        std::to_string(at + kTraceHeaderBytes + 157) + " of the file) carries " +
                        std::to_string(count) +
                        " additional trace headers where the binary header (bytes 3507-3510) "
                        "gives " +
                        std::to_string(layout.additionalTraceHeaders) +
                        "; traces of different header counts are not read: rewrite the volume "
                        "with the same number of trace headers on every trace");
            }
        }
        if (layout.checkTraceLengths) {
            const auto samples =
                static_cast<int>(SegyUnsignedAt(trace + 114, 2, layout.littleEndian));
            // A count of 0 is taken as not filled in and passes. With 1500 samples in the binary
            // header, 0 and 1500 are accepted and 1501 is refused.
            if (samples != 0 && samples != layout.samplesPerTrace) {
                throw OtherLength(index, at, samples);
            }
        }
    }

    // Shared by CheckTrace and FindTraceOfOtherLength, so a trace of another length gets the same
    // message whether it is met in a read or while opening.
    UserError OtherLength(std::int64_t index, std::int64_t at, int samples) const {
        return SegyVolumeError(
            layout.path,
            "trace " + std::to_string(index + 1) + " (trace header bytes 115-116, byte " +
                std::to_string(at + 115) + " of the file) holds " + std::to_string(samples) +
                " samples where the binary header gives " + std::to_string(layout.samplesPerTrace) +
                " and its fixed-length flag (bytes 3503-3504) is 0; traces of different "
                "lengths are not read: pad or cut the traces to one length");
    }

    // Walks the traces of a file whose fixed-length flag is 0 and whose traces
    // do not fill it, and refuses the first whose sample count differs from the
    // binary header's (those before it all have the binary header's length, so
    // it lies where the walk looks). Returns when none is found.
    void FindTraceOfOtherLength(std::int64_t traceArea) const {
        unsigned char header[kTraceHeaderBytes];
        std::int64_t at = layout.firstTraceOffset;
        // traceArea leaves out the trailer records, so their bytes are never taken for a trace
        // header. The walk stops when fewer than 240 bytes remain, as they cannot hold another
        // one.
        for (std::int64_t index = 0; at + kTraceHeaderBytes <= layout.firstTraceOffset + traceArea;
             ++index) {
            ReadAt(at, header, sizeof header);
            const auto samples =
                static_cast<int>(SegyUnsignedAt(header + 114, 2, layout.littleEndian));
            if (samples != 0 && samples != layout.samplesPerTrace) {
                throw OtherLength(index, at, samples);
            }
            at += layout.traceBytes;
        }
    }

    // The range is half open: end itself is not read, and an empty range passes, even one at
    // traceCount. Callers rely on this test before they turn end - begin into an unsigned size,
    // where a negative difference would become huge.
    void CheckRange(std::int64_t begin, std::int64_t end) const {
        if (begin < 0 || end < begin || end > layout.traceCount) {
            throw SegyVolumeError(layout.path, "traces " + std::to_string(begin) + " to " +
                                                   std::to_string(end) + " are outside its " +
                                                   std::to_string(layout.traceCount) + " traces");
        }
    }
};

// Fills the layout in the order its parts depend on each other: byte order, format and sample
// count, text headers, first trace, trailers, trace size and last the trace count. Any step may
// throw, so a reader that exists has at least one trace, and its traces fill the space between
// headers and trailers exactly.
SegyReader::SegyReader(const std::string& path, SegyByteOrder order)
    : impl_(std::make_unique<Impl>()) {
    SegyLayout& layout = impl_->layout;
    layout.path = path;
    impl_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // A directory can be opened read-only as well, and a pipe has no size or offsets to work with,
    // so just regular files go on.
    if (impl_->fd < 0 || ::fstat(impl_->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw UnableToOpenFile(path);
    }
    layout.fileBytes = info.st_size;
    if (layout.fileBytes < kHeadersBytes) {
        throw SegyVolumeError(path, "the file has " + std::to_string(layout.fileBytes) +
                                        " bytes, fewer than the 3600 of the text and binary "
                                        "headers, so it is not a SEG-Y volume");
    }

    // The binary header as segyio reads it: the file's bytes unchanged, since
    // this handle never has segyio's little-endian option set.
    impl_->binary.resize(kBinaryHeaderBytes);
    {
        // segyio opens the path a second time with a handle of its own, needed for this one
        // header. It is closed before the status is looked at, so the error path does not leak it.
        segy_file* file = segy_open(path.c_str(), "rb");
        if (file == nullptr) {
            throw UnableToOpenFile(path);
        }
        const int status = segy_binheader(file, reinterpret_cast<char*>(impl_->binary.data()));
        segy_close(file);
        if (status != SEGY_OK) {
            throw SegyVolumeError(path, "its binary header cannot be read");
        }
    }
    const unsigned char* binary = impl_->binary.data();
    layout.littleEndian = DetectLittleEndian(path, binary, layout.fileBytes, order);

    // The fields the detection read, in its byte order. segyio 1.8 reads the
    // sample count as signed and knows no revision 2 field, so all are read here.
    const HeaderReading reading = ReadInOrder(binary, layout.littleEndian);
    const SegyBinaryFields& fields = reading.fields;
    // This must come before the trace size is computed: format 4 has a sample size of 0 here, and
    // a trace would seem to consist of headers alone.
    if (reading.format == kSegyFixedPointWithGainFormat) {
        throw SegyVolumeError(path, "its sample format code (binary header bytes 3225-3226) is 4, "
                                    "fixed point with gain, which is not read; convert the "
                                    "volume to IEEE floats (format 5) first");
    }
    // Keeps the bytes of a trace's samples, at up to 8 each, within int. ConvertSegySamples relies
    // on this, as it computes offsets such as 8 * i in int.
    if (reading.samples > INT_MAX / 8) {
        throw SegyVolumeError(path, "its extended sample count (binary header bytes 3269-3272) "
                                    "is " +
                                        std::to_string(reading.samples) +
                                        ", more samples per trace than are read");
    }
    // The bound makes the rounded interval below fit in an int. An infinite interval passes
    // Plausible and is stopped here.
    if (!(reading.interval <= INT_MAX)) {
        throw SegyVolumeError(path, "its extended sample interval (binary header bytes "
                                    "3273-3280) is " +
                                        std::to_string(reading.interval) +
                                        " microseconds, beyond the " + std::to_string(INT_MAX) +
                                        " read; it is a count of microseconds per sample");
    }
    layout.format = static_cast<int>(reading.format);
    layout.samplesPerTrace = static_cast<int>(reading.samples);
    // The interval is kept in three forms: exact microseconds, microseconds rounded to an integer,
    // and seconds. For 2500.4 they are 2500.4, 2500 and 0.0025004, so computations that need the
    // fraction must not start from the rounded one.
    layout.exactIntervalUs = reading.interval;
    layout.sampleIntervalUs = static_cast<int>(std::lround(reading.interval));
    layout.sampleInterval = layout.exactIntervalUs * 1e-6;
    if (fields.extendedTextHeaders < -1) {
        throw SegyVolumeError(path, "the binary header (bytes 3505-3506) gives " +
                                        std::to_string(fields.extendedTextHeaders) +
                                        " extended text headers; the count must be 0 or more, "
                                        "or -1 for a count ended by a ((SEG: EndText)) record");
    }
    layout.extendedTextHeaders = fields.extendedTextHeaders >= 0
                                     ? fields.extendedTextHeaders
                                     : impl_->CountVariableTextHeaders();
    // Multiplied in 64 bits, because a large count would overflow an int. Two extended headers
    // give 3600 + 6400 = 10000.
    layout.firstTraceOffset = kHeadersBytes + std::int64_t{3200} * layout.extendedTextHeaders;
    // Revision 2: additional 240-byte trace headers, the first trace's offset,
    // trailer records after the traces, and traces of varying length.
    std::int64_t trailerBytes = 0;
    // For earlier revisions none of these fields is consulted, trailerBytes stays 0 and the traces
    // start right after the text headers.
    if (fields.Revision2()) {
        if (fields.additionalTraceHeaders < 0 || fields.additionalTraceHeaders > 1000) {
            throw SegyVolumeError(path,
                                  "its binary header (bytes 3507-3510) gives " +
                                      std::to_string(fields.additionalTraceHeaders) +
                                      " additional trace headers; a count of 0 to 1000 is read");
        }
        layout.additionalTraceHeaders = fields.additionalTraceHeaders;
        // Zero means that no offset is given, and the one computed from the text headers stands. A
        // larger offset is allowed and leaves a gap before the first trace.
        if (fields.firstTraceOffset != 0) {
            // Compared as unsigned 64-bit values before the field is narrowed to a signed one, so
            // a huge offset is refused and cannot turn negative.
            if (fields.firstTraceOffset < static_cast<std::uint64_t>(layout.firstTraceOffset) ||
                fields.firstTraceOffset > static_cast<std::uint64_t>(layout.fileBytes)) {
                throw SegyVolumeError(
                    path, "its first trace offset (binary header bytes 3521-3528) is " +
                              std::to_string(fields.firstTraceOffset) +
                              ", which is not between the end of its headers (byte " +
                              std::to_string(layout.firstTraceOffset) + ") and its size (" +
                              std::to_string(layout.fileBytes) +
                              " bytes); set it to 0 to take the traces after the headers");
            }
            layout.firstTraceOffset = static_cast<std::int64_t>(fields.firstTraceOffset);
        }
        if (fields.trailerStanzas < 0) {
            throw SegyVolumeError(path, "its binary header (bytes 3529-3532) gives " +
                                            std::to_string(fields.trailerStanzas) +
                                            " trailer records; only a fixed count of them is read");
        }
        trailerBytes = std::int64_t{kTextHeaderBytes} * fields.trailerStanzas;
        layout.trailerBytes = trailerBytes;
        // The count in a trace header has 2 bytes and cannot hold more than 65535. With a larger
        // binary header count, a trace that fills in its own could never match, so the check is
        // left off.
        layout.checkTraceLengths =
            fields.fixedLengthTraces == 0 && layout.samplesPerTrace <= 0xFFFF;
    }
    // Example: one additional header puts the samples at byte 480 of the trace, and 1000 samples
    // of format 5 then make traces of 4480 bytes.
    layout.sampleOffset = std::int64_t{kTraceHeaderBytes} * (1 + layout.additionalTraceHeaders);
    layout.traceBytes =
        layout.sampleOffset + std::int64_t{layout.samplesPerTrace} * BytesPerSample(reading.format);

    const std::int64_t traceArea = layout.fileBytes - layout.firstTraceOffset - trailerBytes;
    // Tested before the plain case below, so that trailer records are named as a cause whenever
    // there are any.
    if (traceArea < 0 && trailerBytes > 0) {
        throw SegyVolumeError(path, "its " + std::to_string(fields.trailerStanzas) +
                                        " trailer records (binary header bytes 3529-3532) and "
                                        "its headers together are longer than the file");
    }
    if (traceArea < 0) {
        throw SegyVolumeError(path, "its " + std::to_string(layout.extendedTextHeaders) +
                                        " extended text headers (binary header bytes "
                                        "3505-3506) would end past the end of the file");
    }
    const std::int64_t leftOver = traceArea % layout.traceBytes;
    if (leftOver != 0) {
        // A trace of another length is the more exact explanation, so it is looked for first. If
        // the walk finds none it returns, and the general message follows.
        if (layout.checkTraceLengths) {
            impl_->FindTraceOfOtherLength(traceArea);
        }
        throw SegyVolumeError(path, "the " + std::to_string(traceArea) +
                                        " bytes after the headers are not a "
                                        "whole number of " +
                                        std::to_string(layout.traceBytes) + "-byte traces (" +
                                        std::to_string(layout.samplesPerTrace) +
                                        " samples of format " + std::to_string(layout.format) +
                                        "): " + std::to_string(leftOver) + " bytes are left over");
    }
    layout.traceCount = traceArea / layout.traceBytes;
    // A count of 0 means that none is given. Otherwise it must agree with the count from the
    // file's size, which catches a file cut at a trace boundary, where no bytes are left over.
    if (fields.Revision2() && fields.traceCount != 0 &&
        fields.traceCount != static_cast<std::uint64_t>(layout.traceCount)) {
        throw SegyVolumeError(path, "its binary header (bytes 3513-3520) gives " +
                                        std::to_string(fields.traceCount) + " traces, but its " +
                                        std::to_string(traceArea) + " bytes of traces hold " +
                                        std::to_string(layout.traceCount) + " of " +
                                        std::to_string(layout.traceBytes) +
                                        " bytes; the file may be cut short or have bytes added");
    }
    // A file that ends right after its headers leaves no remainder above and would otherwise pass
    // as an empty volume.
    if (layout.traceCount == 0) {
        throw SegyVolumeError(path, "it holds no trace after its headers");
    }
}

// Skips detection and header checks, so checked must be the layout of a reader that has opened the
// same file. Each reader made this way has its own descriptor and buffer and can therefore work
// beside the others.
SegyReader::SegyReader(const SegyLayout& checked) : impl_(std::make_unique<Impl>()) {
    impl_->layout = checked;
    impl_->fd = ::open(checked.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (impl_->fd < 0 || ::fstat(impl_->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw UnableToOpenFile(checked.path);
    }
    // The trace count and the trailer's place follow from the size, so with another size the
    // layout's offsets could not be relied on.
    if (info.st_size != checked.fileBytes) {
        throw SegyVolumeError(checked.path, "the file changed while it was being read (its size "
                                            "is now " +
                                                std::to_string(info.st_size) + " bytes, was " +
                                                std::to_string(checked.fileBytes) + ")");
    }
    impl_->binary.resize(kBinaryHeaderBytes);
    // Reads the same 400 bytes that the first constructor gets through segyio, here with the
    // reader's own descriptor.
    impl_->ReadAt(kTextHeaderBytes, impl_->binary.data(), impl_->binary.size());
}

// Defined here because the unique_ptr can destroy Impl only where that type is complete.
SegyReader::~SegyReader() = default;

const SegyLayout& SegyReader::Layout() const {
    return impl_->layout;
}

// Read from the file at each call and returned as stored, with no conversion between EBCDIC and
// ASCII.
std::string SegyReader::TextHeader() const {
    std::string text(kTextHeaderBytes, '\0');
    impl_->ReadAt(0, reinterpret_cast<unsigned char*>(text.data()), text.size());
    return text;
}

std::string SegyReader::BinaryHeader() const {
    return {impl_->binary.begin(), impl_->binary.end()};
}

// An index outside the volume is refused by the range check of ReadTraceHeaders.
SegyTraceHeader SegyReader::TraceHeader(std::int64_t index) const {
    SegyTraceHeader header{};
    ReadTraceHeaders(index, index + 1, std::span<SegyTraceHeader>(&header, 1));
    return header;
}

// Chooses between two ways by the trace size: blocks of whole traces when a trace has at most 960
// bytes, otherwise one small read per header. Both pass the trace through CheckTrace, so they
// refuse the same volumes.
void SegyReader::ReadTraceHeaders(std::int64_t begin, std::int64_t end,
                                  std::span<SegyTraceHeader> headers) const {
    impl_->CheckRange(begin, end);
    const SegyLayout& layout = impl_->layout;
    if (headers.size() != static_cast<std::size_t>(end - begin)) {
        throw std::invalid_argument("ReadTraceHeaders: one header per trace");
    }
    // Headers of short traces lie close together: reading the traces whole in
    // one call costs less than one call per header.
    if (layout.traceBytes <= 4 * kTraceHeaderBytes) {
        // About 1 MiB per read: traces of 960 bytes are taken 1092 at a time.
        const std::int64_t perRead = std::max<std::int64_t>(1, (1 << 20) / layout.traceBytes);
        for (std::int64_t first = begin; first < end; first += perRead) {
            const std::int64_t last = std::min(end, first + perRead);
            impl_->raw.resize(static_cast<std::size_t>((last - first) * layout.traceBytes));
            impl_->ReadAt(layout.firstTraceOffset + first * layout.traceBytes, impl_->raw.data(),
                          impl_->raw.size());
            for (std::int64_t i = first; i < last; ++i) {
                const unsigned char* at = impl_->raw.data() + (i - first) * layout.traceBytes;
                impl_->CheckTrace(i, at);
                std::copy(at, at + kTraceHeaderBytes, headers[i - begin].begin());
            }
        }
        return;
    }
    // CheckTrace looks into the first extension, so with additional headers two headers are read,
    // though only the first goes to the caller. A trace then has at least 480 header bytes, so the
    // read stays inside it.
    const bool extensions = layout.additionalTraceHeaders > 0;
    unsigned char twoHeaders[2 * kTraceHeaderBytes];
    for (std::int64_t i = begin; i < end; ++i) {
        const std::int64_t at = layout.firstTraceOffset + i * layout.traceBytes;
        if (extensions) {
            impl_->ReadAt(at, twoHeaders, sizeof twoHeaders);
            std::copy(twoHeaders, twoHeaders + kTraceHeaderBytes, headers[i - begin].begin());
        } else {
            // Read straight into the caller's memory and checked afterwards, so on a refusal that
            // entry is already overwritten.
            impl_->ReadAt(at, headers[i - begin].data(), kTraceHeaderBytes);
        }
        impl_->CheckTrace(i, extensions ? twoHeaders : headers[i - begin].data());
    }
}

// samples must have room for exactly samplesPerTrace values; ReadTraces refuses any other size.
void SegyReader::ReadTrace(std::int64_t index, std::span<double> samples) const {
    ReadTraces(index, index + 1, samples);
}

// samples receives the traces one after another, samplesPerTrace values each. headers may be empty
// when they are not wanted; otherwise it needs one entry per trace and gets the first 240 bytes of
// each, without the additional headers.
void SegyReader::ReadTraces(std::int64_t begin, std::int64_t end, std::span<double> samples,
                            std::span<SegyTraceHeader> headers) const {
    impl_->CheckRange(begin, end);
    const SegyLayout& layout = impl_->layout;
    const std::size_t traces = static_cast<std::size_t>(end - begin);
    const std::size_t perTrace = static_cast<std::size_t>(layout.samplesPerTrace);
    if (samples.size() != traces * perTrace || (!headers.empty() && headers.size() != traces)) {
        throw std::invalid_argument("ReadTraces: buffer sizes do not match the traces");
    }
    // The whole range is held in memory at once, so the caller limits memory use by the number of
    // traces it asks for.
    impl_->raw.resize(traces * static_cast<std::size_t>(layout.traceBytes));
    impl_->ReadAt(layout.firstTraceOffset + begin * layout.traceBytes, impl_->raw.data(),
                  impl_->raw.size());
    for (std::size_t t = 0; t < traces; ++t) {
        const unsigned char* trace =
            impl_->raw.data() + t * static_cast<std::size_t>(layout.traceBytes);
        // Checked before its samples are converted. If a later trace is refused, the output
        // already holds the traces before it.
        impl_->CheckTrace(begin + static_cast<std::int64_t>(t), trace);
        if (!headers.empty()) {
            std::copy(trace, trace + kTraceHeaderBytes, headers[t].begin());
        }
        ConvertSegySamples(trace + layout.sampleOffset, layout.format, layout.littleEndian,
                           layout.samplesPerTrace, samples.data() + t * perTrace);
    }
}

void SegyReader::ReadTracesWithAllHeaders(std::int64_t begin, std::int64_t end,
                                          std::span<double> samples,
                                          std::span<unsigned char> headerBytes) const {
    const SegyLayout& layout = impl_->layout;
    const auto perTrace = static_cast<std::size_t>(layout.sampleOffset);
    // For an invalid range the size test is skipped, since a negative count would wrap when cast;
    // ReadTraces then reports the range itself.
    if (begin >= 0 && end >= begin &&
        headerBytes.size() != static_cast<std::size_t>(end - begin) * perTrace) {
        throw std::invalid_argument("ReadTracesWithAllHeaders: buffer sizes do not match");
    }
    // ReadTraces checks the range and leaves the traces' raw bytes in raw.
    ReadTraces(begin, end, samples);
    for (std::size_t t = 0; t < static_cast<std::size_t>(end - begin); ++t) {
        const unsigned char* trace =
            impl_->raw.data() + t * static_cast<std::size_t>(layout.traceBytes);
        // Copies sampleOffset bytes per trace, 240 for each header including the additional ones,
        // packed without gaps.
        std::copy(trace, trace + perTrace, headerBytes.begin() + t * perTrace);
    }
}

void SegyReader::ReadBytes(std::int64_t offset, std::span<unsigned char> into) const {
    const auto size = static_cast<std::int64_t>(into.size());
    // The size is subtracted instead of added to the offset, so a very large offset cannot
    // overflow. A request larger than the file makes the right side negative and is refused; an
    // empty one at the very end passes.
    if (offset < 0 || offset > impl_->layout.fileBytes - size) {
        throw SegyVolumeError(impl_->layout.path,
                              "bytes " + std::to_string(offset) + " to " +
                                  std::to_string(offset + size) + " lie outside its " +
                                  std::to_string(impl_->layout.fileBytes) + " bytes");
    }
    impl_->ReadAt(offset, into.data(), into.size());
}

// Positions count from 1, as in the SEG-Y standard's tables. A 4-byte field can start at byte 237
// at the latest and a 2-byte field at byte 239.
std::int32_t TraceHeaderField(const SegyTraceHeader& header, int bytePosition, int width,
                              bool littleEndian) {
    if ((width != 2 && width != 4) || bytePosition < 1 ||
        bytePosition + width - 1 > kTraceHeaderBytes) {
        throw UserError("A " + std::to_string(width) + "-byte field at byte " +
                        std::to_string(bytePosition) + " does not fit in the " +
                        std::to_string(kTraceHeaderBytes) +
                        "-byte trace header (2- or 4-byte fields at bytes 1 to " +
                        std::to_string(kTraceHeaderBytes) + ")");
    }
    const unsigned char* p = header.data() + (bytePosition - 1);
    std::uint32_t u = 0;
    for (int i = 0; i < width; ++i) {
        // Takes the most significant byte first in either order. The bytes 01 02 give 258
        // big-endian and 513 little-endian.
        const unsigned char b = littleEndian ? p[width - 1 - i] : p[i];
        u = (u << 8) | b;
    }
    // A 2-byte value passes through int16 to get its sign: FF FE read big-endian is -2, not 65534.
    return width == 2 ? static_cast<std::int16_t>(u) : static_cast<std::int32_t>(u);
}

void CheckLineNumberBytes(const std::string& path, int inlineByte, int crosslineByte) {
    for (const auto& [name, position] :
         {std::pair{"inline", inlineByte}, std::pair{"crossline", crosslineByte}}) {
        // The field's last byte is position + 3, so 237 is accepted and 238 refused. The inline
        // position is tested first and is the one reported if both are wrong.
        if (position < 1 || position + 3 > kTraceHeaderBytes) {
            throw SegyVolumeError(path, std::string("the ") + name + " byte " +
                                            std::to_string(position) +
                                            " does not hold a 4-byte field in the 240-byte trace "
                                            "header (bytes 1 to 237 do)");
        }
    }
}

} // namespace nivra

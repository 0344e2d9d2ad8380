#pragma once
// SEG-Y volumes. Every read of a SEG-Y file in the project goes through this
// file. segyio reads the binary header's bytes; segyio 1.8 leaves the byte
// order to its callers and knows no field of revision 2, so the byte order is
// detected here (revision 2's byte-order constant first) and the fields are
// read by engine/segy/segy_binary_header.h. Headers and traces are read with positioned reads
// at the offsets segyio gives, many traces per read.
//
// Conventions:
// - Trace indices are 0-based positions in the file; ranges are half-open
//   [begin, end).
// - Header byte positions are the 1-based positions of the SEG-Y standard
//   (inline 189, crossline 193, delay 109, interval 3217), as segyio takes them.
// - Samples are returned as double whatever the file's format (the formats of
//   engine/segy/segy_sample_formats.h), converted in either byte order by
//   engine/segy_sample_conversion.h (segyio's own conversion goes
//   through float: about four times slower, and it clamps IBM values beyond
//   the float range).
// - Times are in seconds; the sample interval comes from the binary header
//   (bytes 3217-3218, microseconds, or for revision 2 bytes 3273-3280 when
//   non-zero, a double).

#include "engine/core/user_error.h"
#include "engine/segy/segy_byte_order.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace nivra {

inline constexpr int kTextHeaderBytes = 3200;
inline constexpr int kBinaryHeaderBytes = 400;
inline constexpr int kTraceHeaderBytes = 240;

// What a volume's headers say, checked once when it is opened.
struct SegyLayout {
    std::string path;
    int format = 0;                    // binary header bytes 3225-3226, see segy_sample_formats.h
    bool littleEndian = false;         // as detected, or as the caller said
    int samplesPerTrace = 0;           // binary header bytes 3221-3222 (or 3269-3272), > 0
    double exactIntervalUs = 0;        // bytes 3217-3218 (or 3273-3280), microseconds, > 0
    int sampleIntervalUs = 0;          // exactIntervalUs rounded to whole microseconds
    double sampleInterval = 0.0;       // seconds: exactIntervalUs * 1e-6
    int extendedTextHeaders = 0;       // binary header bytes 3505-3506, or the records counted
                                       // to ((SEG: EndText)) when they say -1
    std::int64_t firstTraceOffset = 0; // bytes from the start of the file (3521-3528 if set)
    int additionalTraceHeaders = 0;    // revision 2, bytes 3507-3510: on every trace
    std::int64_t sampleOffset = 240;   // bytes from a trace's start to its samples
    std::int64_t traceBytes = 0;       // sampleOffset + samplesPerTrace * SegySampleBytes(format)
    std::int64_t trailerBytes = 0;     // revision 2 trailer records after the traces, 3529-3532
    bool checkTraceLengths = false;    // revision 2 with fixed-length flag 0: each trace's
                                       // header sample count is checked when read
    std::int64_t traceCount = 0;       // (file size - firstTraceOffset - trailer records)
                                       // / traceBytes, exact
    std::int64_t fileBytes = 0;
};

using SegyTraceHeader = std::array<unsigned char, kTraceHeaderBytes>;

// One open volume, read-only. Not shared between threads: each worker opens
// its own (opening is cheap; the layout check reads 3600 bytes).
class SegyReader {
public:
    // Opens path and checks it: at least 3600 bytes, a readable format code
    // (format 4 refused by name) and a positive sample count and interval in the detected byte
    // order (or the given one), a size that is a whole number of traces, at
    // least one trace. Throws UserError naming the file and what is wrong.
    explicit SegyReader(const std::string& path, SegyByteOrder order = SegyByteOrder::Detect);
    // Opens checked.path with the layout another reader checked, without
    // checking the headers again: how one run hands its check to every worker.
    // Throws SegyVolumeError when the file's size is no longer checked.fileBytes.
    explicit SegyReader(const SegyLayout& checked);
    ~SegyReader();
    SegyReader(const SegyReader&) = delete;
    SegyReader& operator=(const SegyReader&) = delete;

    const SegyLayout& Layout() const;

    // The 3200-byte text header and each 3200-byte extended text header, and
    // the 400-byte binary header, byte for byte as in the file.
    std::string TextHeader() const;
    std::string BinaryHeader() const;

    // Trace header of trace `index`, byte for byte as in the file.
    SegyTraceHeader TraceHeader(std::int64_t index) const;

    // Every read below refuses (SegyVolumeError naming the trace and byte) a
    // trace whose headers disagree with the binary header: an additional
    // trace header count other than additionalTraceHeaders, or, when
    // checkTraceLengths, a sample count other than samplesPerTrace.

    // Samples of trace `index` as doubles; samples.size() must equal
    // samplesPerTrace.
    void ReadTrace(std::int64_t index, std::span<double> samples) const;

    // Traces [begin, end) with one read of the file: their samples one trace
    // after another (samples.size() == (end - begin) * samplesPerTrace) and,
    // when headers is not empty, their headers (headers.size() == end - begin).
    // The raw bytes go through a buffer the reader keeps, so reading blocks of
    // the same size again allocates nothing.
    void ReadTraces(std::int64_t begin, std::int64_t end, std::span<double> samples,
                    std::span<SegyTraceHeader> headers = {}) const;

    // Traces [begin, end) as ReadTraces, with each trace's first sampleOffset
    // bytes (its trace header and any additional trace headers) byte for byte
    // in headerBytes, one trace after another (headerBytes.size() ==
    // (end - begin) * sampleOffset).
    void ReadTracesWithAllHeaders(std::int64_t begin, std::int64_t end, std::span<double> samples,
                                  std::span<unsigned char> headerBytes) const;

    // The file's bytes [offset, offset + into.size()), as they are: for the
    // bytes no other read gives (extended text headers, the bytes before the
    // first trace, trailer records). Refuses (SegyVolumeError) a range
    // outside the file.
    void ReadBytes(std::int64_t offset, std::span<unsigned char> into) const;

    // Trace headers of [begin, end), byte for byte (headers.size() == end - begin).
    void ReadTraceHeaders(std::int64_t begin, std::int64_t end,
                          std::span<SegyTraceHeader> headers) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The error about a volume: "SEG-Y volume "PATH": WHAT", the whole path quoted.
UserError SegyVolumeError(const std::string& path, std::string_view what);

// A signed integer field of a trace header: 2 or 4 bytes at the 1-based byte
// position, in the volume's byte order. Throws UserError for a position or
// width that does not fit in the header.
std::int32_t TraceHeaderField(const SegyTraceHeader& header, int bytePosition, int width,
                              bool littleEndian);

// Checks the 1-based trace header bytes of the 4-byte inline and crossline
// numbers before a volume is read: each field must lie within the trace
// header. Throws SegyVolumeError naming path and the field.
void CheckLineNumberBytes(const std::string& path, int inlineByte, int crosslineByte);

} // namespace nivra

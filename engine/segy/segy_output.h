#pragma once
// Writing a SEG-Y volume in place: the output of the operator application.
// The binary header goes through segyio's writer; every other byte outside
// the samples is copied from the input as it is; traces are written in blocks
// with one positioned write each, their samples encoded here exactly as
// segyio's sample conversion encodes them.
//
// The output has the input's layout, except that samples of formats other
// than 1 (IBM float), 5 (IEEE single) and 6 (IEEE double) become IEEE singles
// (format 5), and it keeps the input's byte order. Revision 2's extras stay:
// the extended text headers and any other bytes before the first trace, the
// additional trace headers of every trace, and the trailer records.
//
// When the sample size changes (format 16, 1 byte, written as format 5, 4
// bytes) only the trace size and so the trailer's position change. No header
// field holds either: the binary header's sample count (3221-3222,
// 3269-3272), trace count (3513-3520), first-trace offset (3521-3528, the
// bytes before it are kept) and trailer count (3529-3532) all stay true, and
// the trace headers count samples, not bytes. So the format code (3225-3226)
// is the one byte pair of the headers that changes.

#include "engine/core/user_error.h"
#include "engine/segy/segy_volume.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct segy_file_handle;

namespace nivra {

// Where things lie in the output volume.
struct SegyOutputLayout {
    int format = 0; // 1, 5 or 6
    bool littleEndian = false;
    int samplesPerTrace = 0;
    std::int64_t firstTraceOffset = 0; // the input's
    std::int64_t sampleOffset = 0;     // the input's: 240 per trace header, additional ones too
    std::int64_t traceBytes = 0;       // sampleOffset + (8 for format 6, else 4) * samplesPerTrace
    std::int64_t traceCount = 0;
    std::int64_t trailerBytes = 0; // the input's trailer records, after the last trace
    std::int64_t fileBytes = 0;
};

SegyOutputLayout OutputLayoutFor(const SegyLayout& input);

// The input's binary header with the format code (bytes 3225-3226) set to the
// output's, in the file's byte order; every other byte unchanged.
std::string OutputBinaryHeader(const std::string& inputBinaryHeader, const SegyLayout& input);

// "Unable to write file "PATH": REASON", the reason from errno; a full disk,
// a file-size limit and a disk quota say so in words the user can act on.
UserError OutputWriteError(const std::string& path, int error);

// The IBM System/360 single-precision word of a float, as segyio's
// segy_from_native makes it, bit for bit: the fraction truncated, -0 written
// as +0, and every exponent given the implicit leading one (a float below the
// normal range taken as 2^-127 times one plus its fraction, infinity and NaN
// as 2^128 times it).
std::uint32_t IbmFromFloat(float value);

// samples as the output's samples in the file's byte order, written to out
// (4 or 8 bytes each). For formats 1 and 5 each double is first rounded to
// float, as the output holds single precision; format 6 keeps the doubles.
void EncodeOutputSamples(const SegyOutputLayout& layout, std::span<const double> samples,
                         unsigned char* out);

// An existing file (already of its full size) opened for positioned writes.
// One per thread: the segyio handle for the headers keeps a file position.
class SegyOutputFile {
public:
    SegyOutputFile(const std::string& path, const SegyOutputLayout& layout);
    ~SegyOutputFile(); // closes without checking; call Close() to learn of errors
    SegyOutputFile(const SegyOutputFile&) = delete;
    SegyOutputFile& operator=(const SegyOutputFile&) = delete;

    const SegyOutputLayout& Layout() const { return layout_; }
    void WriteBinaryHeader(const std::string& bytes);
    // bytes at offset, as they are, with one positioned write: the bytes of
    // the input copied outside its headers and traces.
    void WriteBytes(std::int64_t offset, std::span<const unsigned char> bytes);
    // The traces first .. first + count - 1: each trace's sampleOffset header
    // bytes (taken in turn from headerBytes) byte for byte and its
    // samplesPerTrace samples (taken in turn from samples) in the output's
    // format, built in memory and written with one positioned write, whose
    // write-back to disk is started at once. Returns those bytes as written
    // (valid until the next write through this object).
    std::span<const unsigned char> WriteTraces(std::int64_t first, std::int64_t count,
                                               std::span<const unsigned char> headerBytes,
                                               std::span<const double> samples);
    // As WriteTraces, but only the first `bytes` of those traces' bytes in the
    // file are written: a write cut short, as a crash leaves one (the apply's
    // stop seam). bytes <= count * traceBytes.
    void WriteTracesCutShort(std::int64_t first, std::int64_t count,
                             std::span<const unsigned char> headerBytes,
                             std::span<const double> samples, std::size_t bytes);
    // Flushes and closes; throws UserError naming the file on any failure.
    void Close();

private:
    void SetByteOrder(bool littleEndian);
    [[noreturn]] void Fail(int error) const;
    void WriteAt(std::int64_t offset, const unsigned char* bytes, std::size_t size);
    // Builds the traces' bytes in block_ and returns their offset in the file.
    std::int64_t BuildTraces(std::int64_t first, std::int64_t count,
                             std::span<const unsigned char> headerBytes,
                             std::span<const double> samples);

    std::string path_;
    SegyOutputLayout layout_;
    segy_file_handle* file_ = nullptr;
    int fd_ = -1;               // for the traces
    bool samplesOrder_ = false; // whether segyio is set to the samples' byte order
    std::vector<unsigned char> block_;
};

} // namespace nivra

#pragma once
// Writing a SEG-Y volume in place through segyio: the output of the operator
// application. Nothing here formats SEG-Y bytes itself: headers and samples
// go through segyio's writers and its sample conversion.
//
// The output has the input's layout, except that integer samples (formats 2,
// 3 and 8) become IEEE floats (format 5), and it keeps the input's byte order.

#include "engine/segy_volume.h"
#include "engine/user_error.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct segy_file_handle;

namespace nivra {

// Where things lie in the output volume.
struct SegyOutputLayout {
    int format = 0; // 1 or 5
    bool littleEndian = false;
    int samplesPerTrace = 0;
    int extendedTextHeaders = 0;
    std::int64_t firstTraceOffset = 0;
    std::int64_t traceBytes = 0; // 240 + 4 * samplesPerTrace
    std::int64_t traceCount = 0;
    std::int64_t fileBytes = 0;
};

SegyOutputLayout OutputLayoutFor(const SegyLayout& input);

// The input's binary header with the format code (bytes 3225-3226) set to the
// output's, in the file's byte order; every other byte unchanged.
std::string OutputBinaryHeader(const std::string& inputBinaryHeader, const SegyLayout& input);

// "Unable to write file "PATH": REASON", the reason from errno; a full disk,
// a file-size limit and a disk quota say so in words the user can act on.
UserError OutputWriteError(const std::string& path, int error);

// An existing file (already of its full size) opened for positioned writes.
// One per thread: the handle keeps a file position.
class SegyOutputFile {
public:
    SegyOutputFile(const std::string& path, const SegyOutputLayout& layout);
    ~SegyOutputFile(); // closes without checking; call Close() to learn of errors
    SegyOutputFile(const SegyOutputFile&) = delete;
    SegyOutputFile& operator=(const SegyOutputFile&) = delete;

    // The text header and the first `extended` extended text headers of the
    // SEG-Y file inputPath, byte for byte: read and written by segyio, whose
    // EBCDIC conversion each way undoes the other for all 256 byte values.
    void CopyTextHeaders(const std::string& inputPath, int extended);
    void WriteBinaryHeader(const std::string& bytes);
    // The trace header byte for byte and the samples in the output's format.
    void WriteTrace(std::int64_t index, const SegyTraceHeader& header,
                    std::span<const double> samples);
    // Flushes and closes; throws UserError naming the file on any failure.
    void Close();

private:
    void SetByteOrder(bool littleEndian);
    [[noreturn]] void Fail(int error) const;

    std::string path_;
    SegyOutputLayout layout_;
    segy_file_handle* file_ = nullptr;
    bool samplesOrder_ = false; // whether segyio is set to the samples' byte order
    std::vector<float> buffer_;
};

} // namespace nivra

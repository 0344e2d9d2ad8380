/*
 * Works out the shape of the output volume from the input's layout, then writes headers and traces
 * at their positions in an existing file through segyio. OutputLayoutFor and OutputBinaryHeader
 * share one choice of sample format, so the layout and the header bytes agree. A SegyOutputFile
 * holds one segyio handle, whose byte-order setting WriteTrace switches between a trace's header
 * and its samples, and one float buffer for the conversion. Failed writes end in Fail, which turns
 * an errno value into a UserError. Close must follow the last write if flush and close errors are
 * to be seen.
 */
#include "engine/segy_output.h"

#include <segyio/segy.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace nivra {

namespace {

constexpr int kIeeeFormat = 5;
constexpr int kFormatByte = 3225; // 1-based file position of the format code
constexpr int kOutputSampleBytes = 4;

// IBM floats stay as they are and every other code becomes 5, so an output sample takes 4 bytes in
// either case.
int OutputFormat(int inputFormat) {
    return inputFormat == SEGY_IBM_FLOAT_4_BYTE ? SEGY_IBM_FLOAT_4_BYTE : kIeeeFormat;
}

// errno after a failed segyio call, or EIO when the library left none.
int LastError() {
    return errno != 0 ? errno : EIO;
}

} // namespace

SegyOutputLayout OutputLayoutFor(const SegyLayout& input) {
    SegyOutputLayout out;
    out.format = OutputFormat(input.format);
    out.littleEndian = input.littleEndian;
    out.samplesPerTrace = input.samplesPerTrace;
    out.extendedTextHeaders = input.extendedTextHeaders;
    out.firstTraceOffset = input.firstTraceOffset;
    // The count is widened to 64 bits before the product. 1000 samples give 240 + 4 * 1000 = 4240
    // bytes, even where 2-byte input samples made it 2240.
    out.traceBytes =
        kTraceHeaderBytes + std::int64_t{kOutputSampleBytes} * std::int64_t{input.samplesPerTrace};
    out.traceCount = input.traceCount;
    out.fileBytes = out.firstTraceOffset + out.traceCount * out.traceBytes;
    return out;
}

std::string OutputBinaryHeader(const std::string& inputBinaryHeader, const SegyLayout& input) {
    std::string bytes = inputBinaryHeader;
    const int format = OutputFormat(input.format);
    if (format != input.format) {
        // 3225 - 3200 - 1 = 24, the zero-based place of the code in the binary header, so the
        // string must reach at least index 25.
        const std::size_t at = kFormatByte - kTextHeaderBytes - 1;
        const auto high = static_cast<char>((format >> 8) & 0xFF);
        const auto low = static_cast<char>(format & 0xFF);
        // Code 5 has high 0 and low 5: a little-endian file gets 05 00, a big-endian one 00 05.
        bytes[at] = input.littleEndian ? low : high;
        bytes[at + 1] = input.littleEndian ? high : low;
    }
    return bytes;
}

UserError OutputWriteError(const std::string& path, int error) {
    std::string text = "Unable to write file \"" + path + "\": " + std::strerror(error);
    switch (error) {
    case ENOSPC:
        text += " (the disk is full: free space or write the output elsewhere)";
        break;
    case EFBIG:
        text += " (the output is larger than the file-size limit of this process or file system)";
        break;
    case EDQUOT:
        text += " (the disk quota is used up: free space or write the output elsewhere)";
        break;
    default:
        break;
    }
    return UserError(text);
}

// A negative sample count gives an empty buffer instead of a huge size from the cast. WriteTrace
// later demands exactly this many samples.
SegyOutputFile::SegyOutputFile(const std::string& path, const SegyOutputLayout& layout)
    : path_(path), layout_(layout),
      buffer_(static_cast<std::size_t>(std::max(layout.samplesPerTrace, 0))) {
    errno = 0;
    file_ = segy_open(path.c_str(), "r+b");
    if (file_ == nullptr) {
        Fail(LastError());
    }
    // Headers are written as given: segyio leaves bytes alone while it takes
    // the file as big-endian, and swaps header fields and samples once told
    // the file is little-endian. So the order is switched to the file's only
    // around sample writes.
    if (segy_set_format(file_, layout_.format | SEGY_MSB) != SEGY_OK) {
        Fail(EINVAL);
    }
}

SegyOutputFile::~SegyOutputFile() {
    if (file_ != nullptr) {
        segy_close(file_);
    }
}

void SegyOutputFile::Fail(int error) const {
    throw OutputWriteError(path_, error);
}

void SegyOutputFile::SetByteOrder(bool littleEndian) {
    // The flag starts false, matching the big-endian setting made in the constructor, so for a
    // big-endian file every call returns here.
    if (samplesOrder_ == littleEndian) {
        return;
    }
    if (segy_set_format(file_, layout_.format | (littleEndian ? SEGY_LSB : SEGY_MSB)) != SEGY_OK) {
        Fail(EINVAL);
    }
    samplesOrder_ = littleEndian;
}

void SegyOutputFile::CopyTextHeaders(const std::string& inputPath, int extended) {
    segy_file* input = segy_open(inputPath.c_str(), "rb");
    if (input == nullptr) {
        throw UnableToOpenFile(inputPath);
    }
    // segyio's text buffers hold the 3200 characters and a terminating zero.
    std::vector<char> text(static_cast<std::size_t>(segy_textheader_size()) + 1);
    int error = 0;
    bool readFailed = false;
    // Position 0 is the main text header and 1 to extended are the extended ones, which the reader
    // counts from 0. With extended = 2, positions 0, 1 and 2 are written.
    for (int position = 0; position <= extended && error == 0 && !readFailed; ++position) {
        const int read = position == 0 ? segy_read_textheader(input, text.data())
                                       : segy_read_ext_textheader(input, position - 1, text.data());
        if (read != SEGY_OK) {
            readFailed = true;
            break;
        }
        errno = 0;
        if (segy_write_textheader(file_, position, text.data()) != SEGY_OK) {
            error = LastError();
        }
    }
    // Both kinds of failure are held back until here, because throwing inside the loop would leave
    // the input handle open.
    segy_close(input);
    if (readFailed) {
        throw SegyVolumeError(inputPath, "its text headers cannot be read");
    }
    if (error != 0) {
        Fail(error);
    }
}

void SegyOutputFile::WriteBinaryHeader(const std::string& bytes) {
    SetByteOrder(false);
    errno = 0;
    // A wrong length skips the write, which takes a bare pointer without a size. errno is then
    // still 0, so the error is reported as EIO.
    if (bytes.size() != kBinaryHeaderBytes ||
        segy_write_binheader(file_, bytes.data()) != SEGY_OK) {
        Fail(LastError());
    }
}

void SegyOutputFile::WriteTrace(std::int64_t index, const SegyTraceHeader& header,
                                std::span<const double> samples) {
    // segyio takes the trace number as an int, hence the upper bound. The index is not compared
    // with traceCount, so keeping it inside the volume is the caller's part.
    if (index < 0 || index > INT_MAX || samples.size() != buffer_.size()) {
        throw std::invalid_argument("SegyOutputFile::WriteTrace: no such trace");
    }
    const int trace = static_cast<int>(index);
    const long first = static_cast<long>(layout_.firstTraceOffset);
    const int sampleBytes = static_cast<int>(layout_.traceBytes - kTraceHeaderBytes);

    SetByteOrder(false);
    errno = 0;
    if (segy_write_traceheader(file_, trace, reinterpret_cast<const char*>(header.data()), first,
                               sampleBytes) != SEGY_OK) {
        Fail(LastError());
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        buffer_[i] = static_cast<float>(samples[i]);
    }
    // Native floats to the format's big-endian bytes; segyio's writer swaps
    // them once more for a little-endian file.
    segy_from_native(layout_.format, static_cast<long long>(buffer_.size()), buffer_.data());
    SetByteOrder(layout_.littleEndian);
    errno = 0;
    if (segy_writetrace(file_, trace, buffer_.data(), first, sampleBytes) != SEGY_OK) {
        Fail(LastError());
    }
}

void SegyOutputFile::Close() {
    if (file_ == nullptr) {
        return;
    }
    segy_file* file = file_;
    // Cleared before anything can throw, so neither the destructor nor a second Close touches the
    // handle again.
    file_ = nullptr;
    errno = 0;
    const int flushed = segy_flush(file, false);
    // Saved now because closing may overwrite errno. The handle is closed even after a failed
    // flush, and the flush error is the one reported.
    const int flushError = LastError();
    errno = 0;
    const int closed = segy_close(file);
    if (flushed != SEGY_OK) {
        Fail(flushError);
    }
    if (closed != SEGY_OK) {
        Fail(LastError());
    }
}

} // namespace nivra

#include "engine/segy/segy_output.h"

#include "engine/segy/segy_header_bytes.h"

#include <segyio/segy.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace nivra {

namespace {

constexpr int kIeeeFormat = 5;
constexpr int kIeeeDoubleFormat = 6;

// IBM floats stay IBM floats and doubles stay doubles (no precision lost);
// every other format, integers included, becomes IEEE single precision.
int OutputFormat(int inputFormat) {
    return inputFormat == SEGY_IBM_FLOAT_4_BYTE ? SEGY_IBM_FLOAT_4_BYTE
           : inputFormat == kIeeeDoubleFormat   ? kIeeeDoubleFormat
                                                : kIeeeFormat;
}

int OutputSampleBytes(int outputFormat) {
    return outputFormat == kIeeeDoubleFormat ? 8 : 4;
}

// The format segyio's handle is set to. It writes only headers, whose bytes
// the format does not touch; segyio 1.8 knows no format 6, so the doubles'
// handle says 5.
int HandleFormat(int outputFormat) {
    return outputFormat == kIeeeDoubleFormat ? kIeeeFormat : outputFormat;
}

// errno after a failed segyio call, or EIO when the library left none.
int LastError() {
    return errno != 0 ? errno : EIO;
}

template <typename Word> void StoreWord(Word word, bool littleEndian, unsigned char* out) {
    constexpr int bytes = sizeof(Word);
    for (int i = 0; i < bytes; ++i) {
        const int shift = littleEndian ? 8 * i : 8 * (bytes - 1 - i);
        out[i] = static_cast<unsigned char>((word >> shift) & 0xFFU);
    }
}

} // namespace

std::uint32_t IbmFromFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t sign = bits & 0x80000000U;
    // The 23 fraction bits at the top of the word, the exponent apart.
    int exponent = static_cast<int>((bits >> 23) & 0xFFU);
    std::uint32_t fraction = bits << 9;
    if (exponent == 0 && fraction == 0) {
        return 0; // either zero
    }
    // segyio gives every exponent the implicit one: floats below the normal
    // range become 2^-127 times one plus their fraction, infinities and NaN
    // 2^128 times it. So does this, to match its bytes.
    fraction = (fraction >> 1) | 0x80000000U;
    // From 1.f * 2^(e - 127) to 0.f * 16^(E - 64): the base-2 exponent moved
    // to a multiple of 4 by shifting the fraction right, the rest truncated.
    exponent += 130;
    fraction >>= (-exponent) & 3;
    exponent = (exponent + 3) >> 2;
    return sign | (static_cast<std::uint32_t>(exponent) << 24) | (fraction >> 8);
}

void EncodeOutputSamples(const SegyOutputLayout& layout, std::span<const double> samples,
                         unsigned char* out) {
    if (layout.format == kIeeeDoubleFormat) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            StoreWord(std::bit_cast<std::uint64_t>(samples[i]), layout.littleEndian, out + i * 8);
        }
        return;
    }
    const bool ibm = layout.format == SEGY_IBM_FLOAT_4_BYTE;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<float>(samples[i]);
        std::uint32_t word = 0;
        if (ibm) {
            word = IbmFromFloat(value);
        } else {
            std::memcpy(&word, &value, sizeof word);
        }
        StoreWord(word, layout.littleEndian, out + i * 4);
    }
}

SegyOutputLayout OutputLayoutFor(const SegyLayout& input) {
    SegyOutputLayout out;
    out.format = OutputFormat(input.format);
    out.littleEndian = input.littleEndian;
    out.samplesPerTrace = input.samplesPerTrace;
    out.firstTraceOffset = input.firstTraceOffset;
    out.sampleOffset = input.sampleOffset;
    out.traceBytes = out.sampleOffset + std::int64_t{OutputSampleBytes(out.format)} *
                                            std::int64_t{input.samplesPerTrace};
    out.traceCount = input.traceCount;
    out.trailerBytes = input.trailerBytes;
    out.fileBytes = out.firstTraceOffset + out.traceCount * out.traceBytes + out.trailerBytes;
    return out;
}

std::string OutputBinaryHeader(const std::string& inputBinaryHeader, const SegyLayout& input) {
    std::string bytes = inputBinaryHeader;
    const int format = OutputFormat(input.format);
    if (format != input.format) {
        const std::size_t at = kBinaryFormatByte - kTextHeaderBytes - 1;
        const auto high = static_cast<char>((format >> 8) & 0xFF);
        const auto low = static_cast<char>(format & 0xFF);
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

SegyOutputFile::SegyOutputFile(const std::string& path, const SegyOutputLayout& layout)
    : path_(path), layout_(layout) {
    errno = 0;
    file_ = segy_open(path.c_str(), "r+b");
    if (file_ == nullptr) {
        Fail(LastError());
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        segy_close(file_);
        file_ = nullptr;
        Fail(error);
    }
    // Headers are written as given: segyio leaves bytes alone while it takes
    // the file as big-endian, and swaps header fields and samples once told
    // the file is little-endian. So the order is switched to the file's only
    // around sample writes.
    if (segy_set_format(file_, HandleFormat(layout_.format) | SEGY_MSB) != SEGY_OK) {
        Fail(EINVAL);
    }
}

SegyOutputFile::~SegyOutputFile() {
    if (file_ != nullptr) {
        segy_close(file_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void SegyOutputFile::Fail(int error) const {
    throw OutputWriteError(path_, error);
}

void SegyOutputFile::SetByteOrder(bool littleEndian) {
    if (samplesOrder_ == littleEndian) {
        return;
    }
    if (segy_set_format(file_, HandleFormat(layout_.format) |
                                   (littleEndian ? SEGY_LSB : SEGY_MSB)) != SEGY_OK) {
        Fail(EINVAL);
    }
    samplesOrder_ = littleEndian;
}

void SegyOutputFile::WriteBinaryHeader(const std::string& bytes) {
    SetByteOrder(false);
    errno = 0;
    if (bytes.size() != kBinaryHeaderBytes ||
        segy_write_binheader(file_, bytes.data()) != SEGY_OK) {
        Fail(LastError());
    }
}

void SegyOutputFile::WriteBytes(std::int64_t offset, std::span<const unsigned char> bytes) {
    if (offset < 0 || offset > layout_.fileBytes - static_cast<std::int64_t>(bytes.size())) {
        throw std::invalid_argument("SegyOutputFile::WriteBytes: outside the file");
    }
    if (fd_ < 0) {
        throw std::logic_error("SegyOutputFile::WriteBytes: the file is closed");
    }
    WriteAt(offset, bytes.data(), bytes.size());
}

std::int64_t SegyOutputFile::BuildTraces(std::int64_t first, std::int64_t count,
                                         std::span<const unsigned char> headerBytes,
                                         std::span<const double> samples) {
    const auto perTrace = static_cast<std::size_t>(std::max(layout_.samplesPerTrace, 0));
    const auto headerSize = static_cast<std::size_t>(layout_.sampleOffset);
    if (first < 0 || count < 0 || count > layout_.traceCount - first ||
        samples.size() != perTrace * static_cast<std::size_t>(count) ||
        headerBytes.size() != headerSize * static_cast<std::size_t>(count)) {
        throw std::invalid_argument("SegyOutputFile::WriteTraces: no such traces");
    }
    if (fd_ < 0) {
        throw std::logic_error("SegyOutputFile::WriteTraces: the file is closed");
    }
    const auto traceBytes = static_cast<std::size_t>(layout_.traceBytes);
    const auto traces = static_cast<std::size_t>(count);
    block_.resize(traceBytes * traces);
    for (std::size_t t = 0; t < traces; ++t) {
        unsigned char* trace = block_.data() + t * traceBytes;
        std::memcpy(trace, headerBytes.data() + t * headerSize, headerSize);
        EncodeOutputSamples(layout_, samples.subspan(t * perTrace, perTrace), trace + headerSize);
    }
    return layout_.firstTraceOffset + first * layout_.traceBytes;
}

std::span<const unsigned char>
SegyOutputFile::WriteTraces(std::int64_t first, std::int64_t count,
                            std::span<const unsigned char> headerBytes,
                            std::span<const double> samples) {
    const std::int64_t offset = BuildTraces(first, count, headerBytes, samples);
    WriteAt(offset, block_.data(), block_.size());
#ifdef SYNC_FILE_RANGE_WRITE
    // Starts the write-back now, so that it overlaps the computation rather
    // than all falling to the fsync before the rename. Only a hint: a failure
    // here shows again at that fsync.
    ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(block_.size()),
                      SYNC_FILE_RANGE_WRITE);
#endif
    return block_;
}

void SegyOutputFile::WriteTracesCutShort(std::int64_t first, std::int64_t count,
                                         std::span<const unsigned char> headerBytes,
                                         std::span<const double> samples, std::size_t bytes) {
    const std::int64_t offset = BuildTraces(first, count, headerBytes, samples);
    if (bytes > block_.size()) {
        throw std::invalid_argument("SegyOutputFile::WriteTracesCutShort: more than the traces");
    }
    WriteAt(offset, block_.data(), bytes);
}

void SegyOutputFile::WriteAt(std::int64_t offset, const unsigned char* bytes, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::pwrite(fd_, bytes + written, size - written,
                                   static_cast<off_t>(offset) + static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        if (n == 0) {
            Fail(ENOSPC); // no progress and no reason: taken as a full device
        }
        written += static_cast<std::size_t>(n);
    }
}

void SegyOutputFile::Close() {
    if (file_ == nullptr) {
        return;
    }
    segy_file* file = file_;
    file_ = nullptr;
    const int fd = fd_;
    fd_ = -1;
    errno = 0;
    const int flushed = segy_flush(file, false);
    const int flushError = LastError();
    errno = 0;
    const int closed = segy_close(file);
    const int closeError = LastError();
    const int fdError = ::close(fd) != 0 ? errno : 0;
    if (flushed != SEGY_OK) {
        Fail(flushError);
    }
    if (closed != SEGY_OK) {
        Fail(closeError);
    }
    if (fdError != 0) {
        Fail(fdError);
    }
}

} // namespace nivra

#include "engine/segy/segy_volume.h"

#include "engine/core/user_error.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_sample_conversion.h"

#include <segyio/segy.h>

#include <algorithm>
#include <cerrno>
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

// The two bytes at a 1-based binary header position as an unsigned value.
unsigned BinaryField16(const unsigned char* binary, int filePosition, bool littleEndian) {
    const unsigned char* p = binary + (filePosition - kTextHeaderBytes - 1);
    return littleEndian ? (unsigned{p[1]} << 8) | p[0] : (unsigned{p[0]} << 8) | p[1];
}

bool KnownFormat(unsigned format) {
    return format == 1 || format == 2 || format == 3 || format == 5 || format == 8;
}

// What the binary header says in one byte order.
struct HeaderReading {
    unsigned format = 0;
    unsigned samples = 0;
    int interval = 0; // signed 16-bit field, microseconds
    bool Plausible() const { return KnownFormat(format) && samples > 0 && interval > 0; }
};

HeaderReading ReadInOrder(const unsigned char* binary, bool littleEndian) {
    HeaderReading r;
    r.format = BinaryField16(binary, kBinaryFormatByte, littleEndian);
    r.samples = BinaryField16(binary, kBinarySamplesByte, littleEndian);
    r.interval =
        static_cast<std::int16_t>(BinaryField16(binary, kBinaryIntervalByte, littleEndian));
    return r;
}

int BytesPerSample(unsigned format) {
    return format == 3 ? 2 : format == 8 ? 1 : 4;
}

// True when the bytes after the headers would be a whole, non-zero number of
// traces of this reading (the extended text header count taken as zero: this
// only breaks a tie between two readings).
bool WholeTraces(const HeaderReading& r, std::int64_t fileBytes) {
    const std::int64_t traceBytes =
        kTraceHeaderBytes + static_cast<std::int64_t>(r.samples) * BytesPerSample(r.format);
    const std::int64_t rest = fileBytes - kHeadersBytes;
    return rest >= traceBytes && rest % traceBytes == 0;
}

// Which field fails in the reading closest to a SEG-Y header, for the message.
std::string WhatIsWrong(const HeaderReading& big, const HeaderReading& little) {
    if (!KnownFormat(big.format) && !KnownFormat(little.format)) {
        return "the sample format code (binary header bytes 3225-3226) is " +
               std::to_string(big.format) + " read big-endian and " +
               std::to_string(little.format) +
               " read little-endian, and neither is 1, 2, 3, 5 or 8, so this is not a SEG-Y "
               "volume";
    }
    const HeaderReading& r = KnownFormat(big.format) ? big : little;
    const char* order = KnownFormat(big.format) ? "big-endian" : "little-endian";
    if (r.samples == 0) {
        return std::string("the sample count (binary header bytes 3221-3222) is 0 (read ") + order +
               "), so this is not a SEG-Y volume";
    }
    return "the sample interval (binary header bytes 3217-3218) is " + std::to_string(r.interval) +
           " microseconds (read " + order + "); it must be positive";
}

std::string WhatIsWrongInOrder(const HeaderReading& r, bool littleEndian) {
    const std::string order = littleEndian ? "little-endian" : "big-endian";
    if (!KnownFormat(r.format)) {
        return "the sample format code (binary header bytes 3225-3226) is " +
               std::to_string(r.format) + " read " + order + ", which is none of 1, 2, 3, 5 or 8";
    }
    if (r.samples == 0) {
        return "the sample count (binary header bytes 3221-3222) is 0 read " + order;
    }
    return "the sample interval (binary header bytes 3217-3218) is " + std::to_string(r.interval) +
           " microseconds read " + order + "; it must be positive";
}

bool DetectLittleEndian(const std::string& path, const unsigned char* binary,
                        std::int64_t fileBytes, SegyByteOrder order) {
    const HeaderReading big = ReadInOrder(binary, false);
    const HeaderReading little = ReadInOrder(binary, true);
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
        // the standard's order, when that does not settle it. (No format code
        // of 1 to 8 reads as one in the other order, so this needs codes added
        // to the list before it can happen.)
        return !WholeTraces(big, fileBytes) && WholeTraces(little, fileBytes);
    }
    if (big.Plausible() || little.Plausible()) {
        return little.Plausible();
    }
    throw SegyVolumeError(path, WhatIsWrong(big, little));
}

// The binary header with the fields segyio reads here (format, extended text
// header count) put in big-endian order, so segyio's accessors, which take the
// standard's order, read a little-endian file too.
std::vector<char> BigEndianImage(const unsigned char* binary, bool littleEndian) {
    std::vector<char> image(binary, binary + kBinaryHeaderBytes);
    if (littleEndian) {
        for (const int position : {kBinaryFormatByte, kBinaryExtendedHeadersByte}) {
            const int at = position - kTextHeaderBytes - 1;
            std::swap(image[at], image[at + 1]);
        }
    }
    return image;
}

} // namespace

UserError SegyVolumeError(const std::string& path, std::string_view what) {
    return UserError("SEG-Y volume " + QuotedPath(path) + ": " + std::string(what));
}

struct SegyReader::Impl {
    SegyLayout layout;
    int fd = -1;
    std::vector<unsigned char> binary;
    // Raw bytes of the traces of the last ReadTraces call, kept for reuse.
    std::vector<unsigned char> raw;

    ~Impl() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // Reads exactly bytes.size() bytes at offset, or throws naming the file.
    void ReadAt(std::int64_t offset, unsigned char* into, std::size_t size) const {
        while (size > 0) {
            const ssize_t got = ::pread(fd, into, std::min(size, kLargestRead), offset);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw SegyVolumeError(layout.path,
                                      std::string("cannot be read: ") + std::strerror(errno));
            }
            if (got == 0) {
                throw SegyVolumeError(layout.path, "the file became shorter while being read");
            }
            into += got;
            size -= static_cast<std::size_t>(got);
            offset += got;
        }
    }

    void CheckRange(std::int64_t begin, std::int64_t end) const {
        if (begin < 0 || end < begin || end > layout.traceCount) {
            throw SegyVolumeError(layout.path, "traces " + std::to_string(begin) + " to " +
                                                   std::to_string(end) + " are outside its " +
                                                   std::to_string(layout.traceCount) + " traces");
        }
    }
};

SegyReader::SegyReader(const std::string& path, SegyByteOrder order)
    : impl_(std::make_unique<Impl>()) {
    SegyLayout& layout = impl_->layout;
    layout.path = path;
    impl_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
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

    // The three fields the detection read; segyio 1.8 reads the sample count as
    // a signed field, so counts above 32767 are taken from that reading.
    const HeaderReading reading = ReadInOrder(binary, layout.littleEndian);
    layout.format = static_cast<int>(reading.format);
    layout.samplesPerTrace = static_cast<int>(reading.samples);
    layout.sampleIntervalUs = reading.interval;
    layout.sampleInterval = layout.sampleIntervalUs * 1e-6;
    const std::vector<char> image = BigEndianImage(binary, layout.littleEndian);
    std::int32_t extended = 0;
    segy_get_bfield(image.data(), SEGY_BIN_EXT_HEADERS, &extended);
    if (extended < 0) {
        throw SegyVolumeError(path, "the binary header (bytes 3505-3506) gives " +
                                        std::to_string(extended) +
                                        " extended text headers; a variable number of them is "
                                        "not supported");
    }
    layout.extendedTextHeaders = extended;
    layout.firstTraceOffset = segy_trace0(image.data());
    layout.traceBytes = kTraceHeaderBytes + segy_trsize(layout.format, layout.samplesPerTrace);

    const std::int64_t traceArea = layout.fileBytes - layout.firstTraceOffset;
    if (traceArea < 0) {
        throw SegyVolumeError(path, "its " + std::to_string(layout.extendedTextHeaders) +
                                        " extended text headers (binary header bytes "
                                        "3505-3506) would end past the end of the file");
    }
    const std::int64_t leftOver = traceArea % layout.traceBytes;
    if (leftOver != 0) {
        throw SegyVolumeError(path, "the " + std::to_string(traceArea) +
                                        " bytes after the headers are not a "
                                        "whole number of " +
                                        std::to_string(layout.traceBytes) + "-byte traces (" +
                                        std::to_string(layout.samplesPerTrace) +
                                        " samples of format " + std::to_string(layout.format) +
                                        "): " + std::to_string(leftOver) + " bytes are left over");
    }
    layout.traceCount = traceArea / layout.traceBytes;
    if (layout.traceCount == 0) {
        throw SegyVolumeError(path, "it holds no trace after its headers");
    }
}

SegyReader::~SegyReader() = default;

const SegyLayout& SegyReader::Layout() const {
    return impl_->layout;
}

std::string SegyReader::TextHeader() const {
    std::string text(kTextHeaderBytes, '\0');
    impl_->ReadAt(0, reinterpret_cast<unsigned char*>(text.data()), text.size());
    return text;
}

std::string SegyReader::BinaryHeader() const {
    return {impl_->binary.begin(), impl_->binary.end()};
}

SegyTraceHeader SegyReader::TraceHeader(std::int64_t index) const {
    SegyTraceHeader header{};
    ReadTraceHeaders(index, index + 1, std::span<SegyTraceHeader>(&header, 1));
    return header;
}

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
        const std::int64_t perRead = std::max<std::int64_t>(1, (1 << 20) / layout.traceBytes);
        for (std::int64_t first = begin; first < end; first += perRead) {
            const std::int64_t last = std::min(end, first + perRead);
            impl_->raw.resize(static_cast<std::size_t>((last - first) * layout.traceBytes));
            impl_->ReadAt(layout.firstTraceOffset + first * layout.traceBytes, impl_->raw.data(),
                          impl_->raw.size());
            for (std::int64_t i = first; i < last; ++i) {
                const unsigned char* at = impl_->raw.data() + (i - first) * layout.traceBytes;
                std::copy(at, at + kTraceHeaderBytes, headers[i - begin].begin());
            }
        }
        return;
    }
    for (std::int64_t i = begin; i < end; ++i) {
        impl_->ReadAt(layout.firstTraceOffset + i * layout.traceBytes, headers[i - begin].data(),
                      kTraceHeaderBytes);
    }
}

void SegyReader::ReadTrace(std::int64_t index, std::span<double> samples) const {
    ReadTraces(index, index + 1, samples);
}

void SegyReader::ReadTraces(std::int64_t begin, std::int64_t end, std::span<double> samples,
                            std::span<SegyTraceHeader> headers) const {
    impl_->CheckRange(begin, end);
    const SegyLayout& layout = impl_->layout;
    const std::size_t traces = static_cast<std::size_t>(end - begin);
    const std::size_t perTrace = static_cast<std::size_t>(layout.samplesPerTrace);
    if (samples.size() != traces * perTrace || (!headers.empty() && headers.size() != traces)) {
        throw std::invalid_argument("ReadTraces: buffer sizes do not match the traces");
    }
    impl_->raw.resize(traces * static_cast<std::size_t>(layout.traceBytes));
    impl_->ReadAt(layout.firstTraceOffset + begin * layout.traceBytes, impl_->raw.data(),
                  impl_->raw.size());
    for (std::size_t t = 0; t < traces; ++t) {
        const unsigned char* trace =
            impl_->raw.data() + t * static_cast<std::size_t>(layout.traceBytes);
        if (!headers.empty()) {
            std::copy(trace, trace + kTraceHeaderBytes, headers[t].begin());
        }
        ConvertSegySamples(trace + kTraceHeaderBytes, layout.format, layout.littleEndian,
                           layout.samplesPerTrace, samples.data() + t * perTrace);
    }
}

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
        const unsigned char b = littleEndian ? p[width - 1 - i] : p[i];
        u = (u << 8) | b;
    }
    return width == 2 ? static_cast<std::int16_t>(u) : static_cast<std::int32_t>(u);
}

void CheckLineNumberBytes(const std::string& path, int inlineByte, int crosslineByte) {
    for (const auto& [name, position] :
         {std::pair{"inline", inlineByte}, std::pair{"crossline", crosslineByte}}) {
        if (position < 1 || position + 3 > kTraceHeaderBytes) {
            throw SegyVolumeError(path, std::string("the ") + name + " byte " +
                                            std::to_string(position) +
                                            " does not hold a 4-byte field in the 240-byte trace "
                                            "header (bytes 1 to 237 do)");
        }
    }
}

} // namespace nivra

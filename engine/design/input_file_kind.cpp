// Telling a LAS well log and a SEG-Y volume by their first bytes.

#include "engine/design/input_file_kind.h"

#include "engine/core/text_lines.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_volume.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace nivra {

namespace {

constexpr std::uint64_t kHeadersBytes = kTextHeaderBytes + kBinaryHeaderBytes;

bool LooksLikeLas(std::string_view head) {
    const std::string_view text = WithoutByteOrderMark(head);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '~' || first + 1 >= text.size()) {
        return false;
    }
    return text[first + 1] == 'V' || text[first + 1] == 'v';
}

// The two bytes at a 1-based file position of the binary header.
unsigned Field16(std::string_view head, int filePosition, bool littleEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(head.data()) + (filePosition - 1);
    return littleEndian ? (unsigned{p[1]} << 8) | p[0] : (unsigned{p[0]} << 8) | p[1];
}

bool WholeTracesInOrder(std::string_view head, std::uint64_t fileBytes, bool littleEndian) {
    const unsigned format = Field16(head, kBinaryFormatByte, littleEndian);
    const unsigned samples = Field16(head, kBinarySamplesByte, littleEndian);
    const auto extended =
        static_cast<std::int16_t>(Field16(head, kBinaryExtendedHeadersByte, littleEndian));
    if (format != 1 && format != 2 && format != 3 && format != 5 && format != 8) {
        return false;
    }
    if (samples == 0 || extended < 0) {
        return false;
    }
    const std::uint64_t bytesPerSample = format == 3 ? 2 : format == 8 ? 1 : 4;
    const std::uint64_t traceBytes = kTraceHeaderBytes + samples * bytesPerSample;
    const std::uint64_t firstTrace =
        kHeadersBytes + static_cast<std::uint64_t>(extended) * kTextHeaderBytes;
    if (fileBytes < firstTrace) {
        return false;
    }
    const std::uint64_t rest = fileBytes - firstTrace;
    return rest >= traceBytes && rest % traceBytes == 0;
}

bool LooksLikeSegy(std::string_view head, std::uint64_t fileBytes) {
    if (head.size() < kHeadersBytes || fileBytes < kHeadersBytes) {
        return false;
    }
    return WholeTracesInOrder(head, fileBytes, false) || WholeTracesInOrder(head, fileBytes, true);
}

} // namespace

InputFileKind InputFileKindOf(std::string_view head, std::uint64_t fileBytes) {
    if (LooksLikeLas(head)) {
        return InputFileKind::LasWellLog;
    }
    if (LooksLikeSegy(head, fileBytes)) {
        return InputFileKind::SegyVolume;
    }
    return InputFileKind::Other;
}

InputFileKind InputFileKindAt(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return InputFileKind::Other;
    }
    std::string head(kInputFileHeadBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    if (std::ferror(file.get()) || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return InputFileKind::Other;
    }
    const long size = std::ftell(file.get());
    if (size < 0) {
        return InputFileKind::Other;
    }
    return InputFileKindOf(head, static_cast<std::uint64_t>(size));
}

} // namespace nivra

// Telling a LAS well log and a SEG-Y volume by their first bytes.

#include "engine/design/input_file_kind.h"

#include "engine/core/text_lines.h"
#include "engine/segy/segy_binary_header.h"
#include "engine/segy/segy_sample_formats.h"
#include "engine/segy/segy_volume.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace nivra {

namespace {

// The fixed headers take 3600 bytes, which is also where traces start when there are no extended
// text headers.
constexpr std::uint64_t kHeadersBytes = kTextHeaderBytes + kBinaryHeaderBytes;

// Only the first character that is not blank counts: "\n\n~Version" passes with first = 2, while a
// "#" line ahead of "~V" fails. The length test covers a "~" that ends the text.
bool LooksLikeLas(std::string_view head) {
    const std::string_view text = WithoutByteOrderMark(head);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '~' || first + 1 >= text.size()) {
        return false;
    }
    return text[first + 1] == 'V' || text[first + 1] == 'v';
}

// The caller must make sure that head holds both fixed headers, since the binary header is read
// from it without a length check.
bool WholeTracesInOrder(std::string_view head, std::uint64_t fileBytes, bool littleEndian) {
    const SegyBinaryFields fields = ReadSegyBinaryFields(
        reinterpret_cast<const unsigned char*>(head.data()) + kTextHeaderBytes, littleEndian);
    const std::int64_t samples = fields.Samples();
    // Later arithmetic rests on these tests: a positive sample count keeps the trace size above
    // zero for the remainder, and once -1 is dealt with, the header count can be cast to unsigned.
    if (!ReadableSegyFormat(fields.format) || samples <= 0 || fields.extendedTextHeaders < -1) {
        return false;
    }
    if (fields.extendedTextHeaders == -1) {
        return true; // counted by reading to the ((SEG: EndText)) record: left to the reader
    }
    const std::uint64_t bytesPerSample = static_cast<std::uint64_t>(SegySampleBytes(fields.format));
    std::uint64_t headerBytes = kTraceHeaderBytes;
    // Two extended text headers, for example, give 3600 + 2 * 3200 = 10000.
    std::uint64_t firstTrace =
        kHeadersBytes + static_cast<std::uint64_t>(fields.extendedTextHeaders) * kTextHeaderBytes;
    std::uint64_t trailerBytes = 0;
    if (fields.Revision2()) {
        // Revision 2's layout fields, as the reader takes them.
        if (fields.additionalTraceHeaders < 0 || fields.additionalTraceHeaders > 1000 ||
            fields.trailerStanzas < 0) {
            return false;
        }
        // The count is of headers beyond the standard one, so 2 means 3 * 240 = 720 bytes ahead of
        // the samples.
        headerBytes *= 1 + static_cast<std::uint64_t>(fields.additionalTraceHeaders);
        // Zero keeps the computed start; an offset below it would place traces inside the headers.
        if (fields.firstTraceOffset != 0) {
            if (fields.firstTraceOffset < firstTrace) {
                return false;
            }
            firstTrace = fields.firstTraceOffset;
        }
        trailerBytes = static_cast<std::uint64_t>(fields.trailerStanzas) * kTextHeaderBytes;
    }
    const std::uint64_t traceBytes =
        headerBytes + static_cast<std::uint64_t>(samples) * bytesPerSample;
    // The sizes are unsigned, so both comparisons must come before the subtraction below, which
    // would otherwise wrap to a huge remainder.
    if (fileBytes < firstTrace || fileBytes - firstTrace < trailerBytes) {
        return false;
    }
    const std::uint64_t rest = fileBytes - firstTrace - trailerBytes;
    // With 1000 samples of 4 bytes a trace takes 4240 bytes; a plain file of 46000 bytes leaves
    // 42400, exactly ten traces, and one byte more is refused.
    return rest >= traceBytes && rest % traceBytes == 0;
}

// Big-endian is tried first, and either byte order is enough.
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

// The unique_ptr closes the file on every return and skips fclose when the open failed.
InputFileKind InputFileKindAt(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return InputFileKind::Other;
    }
    std::string head(kInputFileHeadBytes, '\0');
    // Cutting head to the bytes read keeps the zero padding of a short file out of the tests. A
    // short count can also mean a read error, hence ferror next.
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    if (std::ferror(file.get()) || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return InputFileKind::Other;
    }
    const long size = std::ftell(file.get());
    // ftell reports failure as -1, which the cast to unsigned would turn into an enormous size.
    if (size < 0) {
        return InputFileKind::Other;
    }
    return InputFileKindOf(head, static_cast<std::uint64_t>(size));
}

} // namespace nivra

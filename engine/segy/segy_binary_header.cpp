/*
 * Decodes the 400-byte binary header into SegyBinaryFields. Each multi-byte field is assembled by
 * SegyUnsignedAt in the byte order the caller passes, then narrowed or reinterpreted as its own
 * type. The byte-order checks need no such choice and can run first to find it.
 */
#include "engine/segy/segy_binary_header.h"

#include <bit>
#include <cstring>

namespace nivra {

namespace {

// The text header before the binary header, in bytes.
constexpr int kTextBytes = 3200;

// Turns a 1-based file position into an offset in binary: 3225 gives 3225 - 3200 - 1 = 24.
std::uint64_t FieldAt(const unsigned char* binary, int filePosition, int width, bool littleEndian) {
    return SegyUnsignedAt(binary + (filePosition - kTextBytes - 1), width, littleEndian);
}

} // namespace

std::uint64_t SegyUnsignedAt(const unsigned char* p, int width, bool littleEndian) {
    std::uint64_t u = 0;
    for (int i = 0; i < width; ++i) {
        // Takes the most significant byte first in either order: bytes 01 02 give 0x0102
        // big-endian, 0x0201 little-endian.
        const unsigned char b = littleEndian ? p[width - 1 - i] : p[i];
        u = (u << 8) | b;
    }
    return u;
}

std::int64_t SegyBinaryFields::Samples() const {
    return UsesExtendedSamples() ? std::int64_t{extendedSamples} : std::int64_t{standardSamples};
}

double SegyBinaryFields::IntervalUs() const {
    return UsesExtendedInterval() ? extendedIntervalUs : static_cast<double>(standardIntervalUs);
}

SegyBinaryFields ReadSegyBinaryFields(const unsigned char* binary, bool littleEndian) {
    SegyBinaryFields f;
    f.format = static_cast<unsigned>(FieldAt(binary, 3225, 2, littleEndian));
    f.standardSamples = static_cast<unsigned>(FieldAt(binary, 3221, 2, littleEndian));
    // The cast through int16_t restores the sign: 0xFFFF becomes -1, not 65535.
    f.standardIntervalUs = static_cast<std::int16_t>(FieldAt(binary, 3217, 2, littleEndian));
    f.majorRevision = binary[3501 - kTextBytes - 1];
    f.extendedSamples = static_cast<std::uint32_t>(FieldAt(binary, 3269, 4, littleEndian));
    // The bytes are ordered as an integer first, then its bits are taken as the double.
    f.extendedIntervalUs = std::bit_cast<double>(FieldAt(binary, 3273, 8, littleEndian));
    f.fixedLengthTraces = static_cast<std::int16_t>(FieldAt(binary, 3503, 2, littleEndian));
    f.extendedTextHeaders = static_cast<std::int16_t>(FieldAt(binary, 3505, 2, littleEndian));
    f.additionalTraceHeaders = static_cast<std::int32_t>(FieldAt(binary, 3507, 4, littleEndian));
    f.traceCount = FieldAt(binary, 3513, 8, littleEndian);
    f.firstTraceOffset = FieldAt(binary, 3521, 8, littleEndian);
    f.trailerStanzas = static_cast<std::int32_t>(FieldAt(binary, 3529, 4, littleEndian));
    return f;
}

int SegyByteOrderFromConstant(const unsigned char* binary) {
    const std::uint64_t big = FieldAt(binary, 3297, 4, false);
    if (big == kSegyByteOrderConstant) {
        return -1;
    }
    if (FieldAt(binary, 3297, 4, true) == kSegyByteOrderConstant) {
        return 1;
    }
    return 0;
}

bool SegyPairSwappedConstant(const unsigned char* binary) {
    // Bytes 02 01 04 03 match neither order in SegyByteOrderFromConstant, which returns 0 for
    // them.
    return FieldAt(binary, 3297, 4, false) == 0x02010403u;
}

} // namespace nivra

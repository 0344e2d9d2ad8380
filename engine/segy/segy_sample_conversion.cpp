/*
 * Decodes packed SEG-Y sample words into doubles with one loop per format code. ConvertSegySamples
 * picks the loop once per call and steps through the raw bytes by the format's sample size. The
 * Word helpers bring words of 2, 3, 4 or 8 bytes into the host's byte order, after which a cast,
 * or its absence, decides whether they count as signed. IBM floats use a table of scales that is
 * built on first use and afterwards only read.
 */
#include "engine/segy/segy_sample_conversion.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace nivra {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the sample conversion takes the host to be little-endian");

// The word is copied out with memcpy because p points into a byte buffer and need not be aligned
// for a 4-byte load.
std::uint32_t Word32(const unsigned char* p, bool littleEndian) {
    std::uint32_t u;
    std::memcpy(&u, p, 4);
    return littleEndian ? u : __builtin_bswap32(u);
}

std::uint16_t Word16(const unsigned char* p, bool littleEndian) {
    std::uint16_t u;
    std::memcpy(&u, p, 2);
    return littleEndian ? u : __builtin_bswap16(u);
}

std::uint64_t Word64(const unsigned char* p, bool littleEndian) {
    std::uint64_t u;
    std::memcpy(&u, p, 8);
    return littleEndian ? u : __builtin_bswap64(u);
}

// Put together from single bytes, so just three are touched and the last sample of a buffer causes
// no read past its end. The top byte of the result is zero.
std::uint32_t Word24(const unsigned char* p, bool littleEndian) {
    return littleEndian ? (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]
                        : (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// The scale of an IBM float by its first byte (sign and exponent):
// +-2^(4 (exponent - 64) - 24), exact powers of two between 2^-280 and 2^228,
// so fraction * scale is exact.
const std::array<double, 256>& IbmScales() {
    // Example: first byte 0x42 gives 2^(4 * 2 - 24) = 2^-16, so the word 0x42640000 with fraction
    // 6553600 is 100.
    static const std::array<double, 256> scales = [] {
        std::array<double, 256> table{};
        for (int first = 0; first < 256; ++first) {
            table[static_cast<std::size_t>(first)] =
                std::ldexp((first & 0x80) != 0 ? -1.0 : 1.0, 4 * ((first & 0x7F) - 64) - 24);
        }
        return table;
    }();
    return scales;
}

} // namespace

void ConvertSegySamples(const unsigned char* raw, int format, bool littleEndian, int count,
                        double* out) {
    switch (format) {
    case 1: {
        const double* scale = IbmScales().data();
        for (int i = 0; i < count; ++i) {
            const std::uint32_t word = Word32(raw + 4 * i, littleEndian);
            // The sign comes from the scale, so a zero fraction with the sign bit set gives -0.
            out[i] = static_cast<double>(static_cast<std::int32_t>(word & 0x00FFFFFFu)) *
                     scale[word >> 24];
        }
        return;
    }
    case 5:
        for (int i = 0; i < count; ++i) {
            const std::uint32_t u = Word32(raw + 4 * i, littleEndian);
            float v;
            std::memcpy(&v, &u, 4);
            out[i] = v;
        }
        return;
    case 2:
        for (int i = 0; i < count; ++i) {
            out[i] = static_cast<std::int32_t>(Word32(raw + 4 * i, littleEndian));
        }
        return;
    case 3:
        for (int i = 0; i < count; ++i) {
            out[i] = static_cast<std::int16_t>(Word16(raw + 2 * i, littleEndian));
        }
        return;
    case 8:
        for (int i = 0; i < count; ++i) {
            out[i] = static_cast<std::int8_t>(raw[i]);
        }
        return;
    case 6:
        for (int i = 0; i < count; ++i) {
            out[i] = std::bit_cast<double>(Word64(raw + 8 * i, littleEndian));
        }
        return;
    case 7:
        for (int i = 0; i < count; ++i) {
            // The 24-bit word at the top of an int32, shifted back with its sign.
            const auto word = static_cast<std::int32_t>(Word24(raw + 3 * i, littleEndian) << 8);
            // Example: the big-endian bytes FF FF FE make the word 0xFFFFFE00, which is -512, and
            // the shift gives -2.
            out[i] = word >> 8;
        }
        return;
    case 9:
        for (int i = 0; i < count; ++i) {
            out[i] =
                static_cast<double>(static_cast<std::int64_t>(Word64(raw + 8 * i, littleEndian)));
        }
        return;
    case 10:
        for (int i = 0; i < count; ++i) {
            // Without a signed cast 0xFFFFFFFF becomes 4294967295, where format 2 makes it -1.
            out[i] = Word32(raw + 4 * i, littleEndian);
        }
        return;
    case 11:
        for (int i = 0; i < count; ++i) {
            out[i] = Word16(raw + 2 * i, littleEndian);
        }
        return;
    case 12:
        for (int i = 0; i < count; ++i) {
            out[i] = static_cast<double>(Word64(raw + 8 * i, littleEndian));
        }
        return;
    case 15:
        for (int i = 0; i < count; ++i) {
            out[i] = Word24(raw + 3 * i, littleEndian);
        }
        return;
    case 16:
        for (int i = 0; i < count; ++i) {
            out[i] = raw[i];
        }
        return;
    default:
        // Any other code, format 4 included, leaves out untouched, so callers must refuse it
        // beforehand.
        return;
    }
}

} // namespace nivra

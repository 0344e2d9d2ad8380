#pragma once
// The SEG-Y sample format codes the reader takes (binary header bytes
// 3225-3226) and the bytes each sample of them fills:
//   1 IBM float, 2 int32, 3 int16, 5 IEEE single, 6 IEEE double,
//   7 int24, 8 int8, 9 int64, 10 uint32, 11 uint16, 12 uint64,
//   15 uint24, 16 uint8 (integers two's complement when signed).
// Format 4 (fixed point with gain) is known by name but not read.

namespace nivra {

inline constexpr int kSegyFixedPointWithGainFormat = 4;

// True for the codes listed above (4 excluded).
constexpr bool ReadableSegyFormat(unsigned format) {
    switch (format) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

// Bytes per sample of a readable format; 0 for any other code.
constexpr int SegySampleBytes(unsigned format) {
    switch (format) {
    case 8:
    case 16:
        return 1;
    case 3:
    case 11:
        return 2;
    case 7:
    case 15:
        return 3;
    case 1:
    case 2:
    case 5:
    case 10:
        return 4;
    case 6:
    case 9:
    case 12:
        return 8;
    default:
        return 0;
    }
}

// The readable codes in words, for messages.
inline constexpr const char* kReadableSegyFormats = "1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15 or 16";

} // namespace nivra

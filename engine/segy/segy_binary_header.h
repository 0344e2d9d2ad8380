#pragma once
// The fields of a SEG-Y binary header the reader uses, read in one byte order,
// and the values they give under revisions 0 to 2.1: the extended sample count
// and interval of revision 2 (major revision, byte 3501, 2 or more) take the
// place of the standard fields when they are non-zero. segyio 1.8 reads none of
// the revision 2 fields, so all are read here.
//
// `binary` is always the 400-byte binary header (file bytes 3201-3600);
// positions are the 1-based file positions of the SEG-Y standard.

#include <cstdint>

namespace nivra {

// The byte-order constant of revision 2 (bytes 3297-3300), as read in the
// file's own byte order.
inline constexpr std::uint32_t kSegyByteOrderConstant = 16909060; // 0x01020304

struct SegyBinaryFields {
    unsigned format = 0;                     // 3225-3226
    unsigned standardSamples = 0;            // 3221-3222, unsigned
    int standardIntervalUs = 0;              // 3217-3218, signed, microseconds
    unsigned majorRevision = 0;              // 3501, one byte
    std::uint32_t extendedSamples = 0;       // 3269-3272 (revision 2)
    double extendedIntervalUs = 0.0;         // 3273-3280, IEEE double, microseconds (revision 2)
    int fixedLengthTraces = 0;               // 3503-3504 (revision 1 and later)
    int extendedTextHeaders = 0;             // 3505-3506, signed; -1: ended by a stanza
    std::int32_t additionalTraceHeaders = 0; // 3507-3510 (revision 2), maximum per trace
    std::uint64_t traceCount = 0;            // 3513-3520 (revision 2); 0: not given
    std::uint64_t firstTraceOffset = 0;      // 3521-3528 (revision 2); 0: not given
    std::int32_t trailerStanzas = 0;         // 3529-3532 (revision 2)

    bool Revision2() const { return majorRevision >= 2; }
    bool UsesExtendedSamples() const { return Revision2() && extendedSamples != 0; }
    bool UsesExtendedInterval() const { return Revision2() && extendedIntervalUs != 0.0; }
    // Samples per trace: the extended count when used, else the standard one.
    std::int64_t Samples() const;
    // Sample interval in microseconds: the extended one when used, else the
    // standard one.
    double IntervalUs() const;
};

SegyBinaryFields ReadSegyBinaryFields(const unsigned char* binary, bool littleEndian);

// The byte order the constant at bytes 3297-3300 gives: +1 little-endian,
// -1 big-endian, 0 when the bytes hold no byte-order constant.
int SegyByteOrderFromConstant(const unsigned char* binary);

// True when bytes 3297-3300 hold the byte-order constant with the bytes of
// each 2-byte pair swapped (0x02010403 read big-endian): a byte order these
// readers do not read.
bool SegyPairSwappedConstant(const unsigned char* binary);

// An unsigned big- or little-endian integer of `width` bytes (1 to 8) at p.
std::uint64_t SegyUnsignedAt(const unsigned char* p, int width, bool littleEndian);

} // namespace nivra

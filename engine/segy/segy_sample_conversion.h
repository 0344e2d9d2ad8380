#pragma once
// SEG-Y sample words to doubles, for the five formats the reader takes, in
// either byte order. Every value of every format is a double, so each
// conversion is exact:
// - 1, IBM float: sign, base-16 exponent biased by 64, 24-bit fraction; the
//   value fraction * 2^(4 (exponent - 64) - 24) lies between 2^-280 and 2^252,
//   unnormalised fractions included;
// - 2, 3, 8: two's complement integers of 4, 2 and 1 bytes;
// - 5, IEEE single precision, NaN and infinities kept.
// These loops are the reader's hot path: one pass, no per-sample calls or
// branches.

namespace nivra {

// count samples of `format` (1, 2, 3, 5 or 8) from raw into out.
void ConvertSegySamples(const unsigned char* raw, int format, bool littleEndian, int count,
                        double* out);

} // namespace nivra

#pragma once
// SEG-Y sample words to doubles, for the formats the reader takes (see
// engine/segy/segy_sample_formats.h), in either byte order. Every value of
// formats 1, 2, 3, 5, 6, 7, 8, 10, 11, 15 and 16 is a double, so their
// conversion is exact; the 8-byte integers of formats 9 and 12 are exact up to
// 2^53 in magnitude and beyond it rounded to the nearest double, ties to even:
// - 1, IBM float: sign, base-16 exponent biased by 64, 24-bit fraction; the
//   value fraction * 2^(4 (exponent - 64) - 24) lies between 2^-280 and 2^252,
//   unnormalised fractions included;
// - 2, 9, 3, 7, 8: two's complement integers of 4, 8, 2, 3 and 1 bytes;
// - 10, 12, 11, 15, 16: unsigned integers of 4, 8, 2, 3 and 1 bytes;
// - 5 and 6, IEEE single and double precision, NaN and infinities kept (and
//   the sign of zero).
// These loops are the reader's hot path: one pass, no per-sample calls or
// branches.

namespace nivra {

// count samples of a readable `format` from raw into out.
void ConvertSegySamples(const unsigned char* raw, int format, bool littleEndian, int count,
                        double* out);

} // namespace nivra

#pragma once
// The wavelet form of an operator: a text file whose header says everything a
// reader needs, so none has to guess. Lines end with CR LF (a reader also takes
// LF or CR); numbers use one decimal separator throughout, a point or a comma,
// and never a thousands separator:
//
//   NIVRA OPERATOR WAVELET 1
//   Sample interval (s): <seconds>
//   Number of samples: <N>
//   Time-zero sample (0-based): <K>
//   Samples:
//   <sample 0>
//   ...
//   <sample N-1>
//
// The first line names the form and its version (1). The four header lines
// after it come in this order with exactly these keys; sample K lies at 0 s,
// sample i at (i - K) * interval.

#include "engine/core/number_locale.h"
#include "engine/segy/volume_apply.h"

#include <string>
#include <string_view>

namespace nivra {

inline constexpr std::string_view kWaveletFirstLine = "NIVRA OPERATOR WAVELET 1";

// The whole file for op, its numbers with locale's decimal separator.
std::string BuildOperatorWavelet(const ConvolutionOperator& op, const NumberLocale& locale);

// Whether text starts with the wavelet's first line (after a byte order mark).
bool LooksLikeOperatorWavelet(std::string_view text);

// Reads a wavelet file's text; path names the file in messages. Throws
// UserError naming the file and line for anything that does not follow the
// layout above: a missing or reordered key, a count that is not the number of
// sample lines, a time-zero sample outside them, an interval not above 0.
ConvolutionOperator ParseOperatorWavelet(std::string_view text, const std::string& path);

} // namespace nivra

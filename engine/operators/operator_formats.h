#pragma once
// The forms an operator is exported in, for this system and for others:
//
// - Classic: the operator export file (engine/operator_export.h).
// - Columns: one line per exported sample, "TIME<TAB>AMPLITUDE", TIME in
//   seconds as the operator's time list holds it; no header line, so any
//   two-column reader takes it.
// - Segy: a single-trace SEG-Y file (engine/operator_segy.h).
// - Wavelet: a text file whose header states the sample interval, the number
//   of samples and the time-zero sample (engine/operator_wavelet.h).
//
// The text forms write the decimal separator of the numbers argument and end
// every line with CR LF. All write the same samples: those of the operator
// with LengthStart <= t < LengthEnd.

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nivra {

enum class OperatorFileFormat { Classic, Columns, Segy, Wavelet };

// The form named by "classic", "columns", "segy" or "wavelet" (exactly, lower
// case), else nullopt.
std::optional<OperatorFileFormat> OperatorFileFormatFromWord(std::string_view word);
// The words, comma-separated, for help texts and messages.
inline constexpr const char* kOperatorFileFormatWords = "classic, columns, segy, wavelet";

// The whole columns file.
std::string BuildOperatorColumns(const OperatorDesign& design, const NumberLocale& numbers);

// Writes the operator in the given form to path and returns the number of
// samples written. Refused (UserError, nothing written) as ExportOperator
// refuses; the forms that carry time zero (Segy, Wavelet) also refuse an
// operator whose length lines leave out the sample at 0 s. Written atomically.
std::size_t ExportOperator(const OperatorDesign& design, const std::string& path,
                           OperatorFileFormat format, const NumberLocale& numbers);

} // namespace nivra

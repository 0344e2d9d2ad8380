#pragma once
// FormatGeneral: the general number format of the export file and the report.
//
// Round to P significant digits (an exact tie goes to the even digit); with e
// the decimal exponent of the first significant digit, fixed notation when
// -5 <= e < P, else scientific "d.dddE-x" (no "+", no leading exponent
// zeros). Trailing fraction zeros and a bare separator are removed; zero is
// "0". The decimal separator is the locale's; no thousands separators.
// Non-finite values: "NaN", "INF", "-INF".

#include "engine/core/number_locale.h"

#include <string>

namespace nivra {

std::string FormatGeneral(double value, int significantDigits, const NumberLocale& locale);

} // namespace nivra

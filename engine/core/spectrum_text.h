#pragma once
// Computed spectra as text: one line per frequency, "frequency<TAB>column..."
// with 17 significant digits (every double reads back to itself) and the given
// decimal separator, each line ending in LF.

#include <string>
#include <vector>

namespace nivra {

// Every column must hold as many values as frequencyHz.
std::string SpectrumColumnsText(const std::vector<double>& frequencyHz,
                                const std::vector<const std::vector<double>*>& columns,
                                char decimalSeparator);

// "frequency<TAB>level" lines: what the spectrum loads read back.
std::string FrequencyLevelText(const std::vector<double>& frequencyHz,
                               const std::vector<double>& levelDb, char decimalSeparator);

} // namespace nivra

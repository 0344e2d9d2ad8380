/*
 * Writes parallel arrays of doubles as tab-separated rows, with number formatting left to
 * FormatGeneral. The two-column form is the general one called with a single column.
 */
#include "engine/core/spectrum_text.h"

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"

#include <stdexcept>

namespace nivra {

namespace {

// Enough significant digits for every double to read back to itself.
constexpr int kRoundTripDigits = 17;

} // namespace

std::string SpectrumColumnsText(const std::vector<double>& frequencyHz,
                                const std::vector<const std::vector<double>*>& columns,
                                char decimalSeparator) {
    // Lengths are checked before any text is built, because the row loop indexes the columns
    // unchecked. The pointers must not be null.
    for (const std::vector<double>* column : columns) {
        if (column->size() != frequencyHz.size()) {
            throw std::invalid_argument("SpectrumColumnsText: a column's length differs from the "
                                        "frequencies'");
        }
    }
    const NumberLocale locale{decimalSeparator, decimalSeparator == ',' ? '.' : ','};
    std::string text;
    // Room for about 24 characters per value, so 100 frequencies with two columns reserve 7200. It
    // only saves reallocations; the string can still grow past it.
    text.reserve(frequencyHz.size() * 24 * (columns.size() + 1));
    for (std::size_t k = 0; k < frequencyHz.size(); ++k) {
        text += FormatGeneral(frequencyHz[k], kRoundTripDigits, locale);
        for (const std::vector<double>* column : columns) {
            text += '\t';
            text += FormatGeneral((*column)[k], kRoundTripDigits, locale);
        }
        text += '\n';
    }
    return text;
}

std::string FrequencyLevelText(const std::vector<double>& frequencyHz,
                               const std::vector<double>& levelDb, char decimalSeparator) {
    return SpectrumColumnsText(frequencyHz, {&levelDb}, decimalSeparator);
}

} // namespace nivra

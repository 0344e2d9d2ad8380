/*
 * Writes an operator as a wavelet text file and reads one back. The builder emits five header
 * lines and then one number per line, and the parser addresses those header lines by fixed
 * position, so the two must change together. Parsing first checks the header against the number of
 * lines present, then settles one decimal separator for the whole text, and only then converts the
 * interval and samples. A failed check leaves as an error that carries the file and line, so no
 * partly filled operator is returned.
 */
#include "engine/operators/operator_wavelet.h"

#include "engine/core/file_place.h"
#include "engine/core/format_general.h"
#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/operators/operator_text_form.h"

#include <array>
#include <filesystem>

namespace nivra {

namespace {

constexpr std::string_view kIntervalKey = "Sample interval (s):";
constexpr std::string_view kCountKey = "Number of samples:";
constexpr std::string_view kZeroKey = "Time-zero sample (0-based):";
constexpr std::string_view kSamplesKey = "Samples:";
// The first line plus the four keyed ones. The value serves both as the 1-based number of the
// "Samples:" line and as the 0-based index of the first sample line.
constexpr std::size_t kWaveletHeaderLines = 5;

// The value after key on line (1-based) of lines, or a refusal.
std::string_view ValueOf(const std::vector<std::string_view>& lines, std::size_t line,
                         std::string_view key, const FilePlace& place) {
    // A line past the end reads as empty, so a header cut short fails the key comparison below and
    // gets the same refusal as a wrong key.
    const std::string_view s = line <= lines.size() ? TrimSpaceAndControls(lines[line - 1]) : "";
    if (s.substr(0, key.size()) != key) {
        throw place.AfterLine("The wavelet header is not as expected", line,
                              "expected \"" + std::string(key) + "\"");
    }
    return TrimSpaceAndControls(s.substr(key.size()));
}

std::size_t WholeNumber(std::string_view word, std::size_t line, std::string_view key,
                        const FilePlace& place) {
    // -1 stands for a word that does not parse, so "abc" and "-3" end in the same message.
    std::int32_t value = -1;
    try {
        value = ParseInteger(word);
    } catch (const UserError&) {
        value = -1;
    }
    if (value < 0) {
        throw place.AfterLine("The wavelet header's " + QuotedWord(word) +
                                  " is not a whole number of 0 or more",
                              line, "expected \"" + std::string(key) + " <whole number>\"");
    }
    return static_cast<std::size_t>(value);
}

double Number(std::string_view word, std::size_t line, const NumberLocale& locale,
              std::string_view expected, const FilePlace& place) {
    try {
        return ParseFloat(word, locale);
    } catch (const UserError& conversion) {
        // The conversion's own message is kept; the hint adds the separator in force, which was
        // deduced from the whole file and may not be obvious from this line.
        throw place.AfterLine(conversion.what(), line,
                              std::string(expected) + ", decimal separator \"" + locale.decimal +
                                  '"');
    }
}

} // namespace

// The result reads back only if op has at least one sample, a zeroIndex below the sample count and
// a positive interval. Numbers are rounded to kOperatorTextDigits, so a double may come back
// differing in its last bits.
std::string BuildOperatorWavelet(const ConvolutionOperator& op, const NumberLocale& locale) {
    std::string out;
    out += kWaveletFirstLine;
    out += kOperatorLineEnd;
    out += std::string(kIntervalKey) + ' ' +
           FormatGeneral(op.sampleInterval, kOperatorTextDigits, locale);
    out += kOperatorLineEnd;
    out += std::string(kCountKey) + ' ' + std::to_string(op.samples.size());
    out += kOperatorLineEnd;
    out += std::string(kZeroKey) + ' ' + std::to_string(op.zeroIndex);
    out += kOperatorLineEnd;
    out += kSamplesKey;
    out += kOperatorLineEnd;
    for (const double v : op.samples) {
        out += FormatGeneral(v, kOperatorTextDigits, locale);
        out += kOperatorLineEnd;
    }
    return out;
}

// Compares a prefix only, so a first line with more text after it passes here and is then refused
// by ParseOperatorWavelet, which compares the whole trimmed line.
bool LooksLikeOperatorWavelet(std::string_view text) {
    const std::string_view s = WithoutByteOrderMark(text);
    return s.substr(0, kWaveletFirstLine.size()) == kWaveletFirstLine;
}

ConvolutionOperator ParseOperatorWavelet(std::string_view text, const std::string& path) {
    // Messages end with " (wavelet file "NAME", line N: HINT)", NAME without its
    // folders, as the classic operator file's do.
    const FilePlace place("wavelet file", path);
    std::vector<std::string_view> lines = SplitLines(WithoutByteOrderMark(text));
    // Blank lines after the last sample end the file.
    while (!lines.empty() && TrimSpaceAndControls(lines.back()).empty()) {
        lines.pop_back();
    }
    if (lines.empty() || TrimSpaceAndControls(lines[0]) != kWaveletFirstLine) {
        throw place.AfterLine("The file is not an operator wavelet", 1,
                              "expected \"" + std::string(kWaveletFirstLine) + "\"");
    }
    const std::string_view intervalWord = ValueOf(lines, 2, kIntervalKey, place);
    const std::size_t count = WholeNumber(ValueOf(lines, 3, kCountKey, place), 3, kCountKey, place);
    const std::size_t zero = WholeNumber(ValueOf(lines, 4, kZeroKey, place), 4, kZeroKey, place);
    if (!ValueOf(lines, kWaveletHeaderLines, kSamplesKey, place).empty()) {
        throw place.AfterLine("The wavelet header's last line has more after its key",
                              kWaveletHeaderLines,
                              "expected \"" + std::string(kSamplesKey) + "\" alone");
    }
    // Cannot wrap below zero: the "Samples:" check above has already thrown for fewer than five
    // lines. A blank line between samples still counts as a sample line.
    const std::size_t sampleLines = lines.size() - kWaveletHeaderLines;
    // Must come before the time-zero check, whose message computes count - 1.
    if (count == 0) {
        throw place.AfterLine("The wavelet holds no sample", 3, "expected at least 1");
    }
    if (count != sampleLines) {
        throw place.AfterLine("The wavelet says it holds " + std::to_string(count) +
                                  " samples but has " + std::to_string(sampleLines) +
                                  " sample lines",
                              3, "expected the number of lines after \"Samples:\"");
    }
    if (zero >= count) {
        throw place.AfterLine("The wavelet's time-zero sample " + std::to_string(zero) +
                                  " lies outside its " + std::to_string(count) + " samples",
                              4,
                              "expected a 0-based sample from 0 to " + std::to_string(count - 1));
    }
    // One separator throughout: a comma anywhere in a number makes it a comma
    // file, as the export never writes a thousands separator.
    NumberLocale locale = NumberLocale::Point();
    // The separator is settled before any number is converted, because the interval alone may not
    // show it: with interval "1" and a sample "0,25", the interval too is read as part of a comma
    // file.
    if (intervalWord.find(',') != std::string_view::npos) {
        locale = NumberLocale::Comma();
    }
    for (std::size_t i = kWaveletHeaderLines; i < lines.size(); ++i) {
        if (lines[i].find(',') != std::string_view::npos) {
            locale = NumberLocale::Comma();
            break;
        }
    }
    ConvolutionOperator op;
    // The interval is kept as the file spells it, next to its parsed value.
    op.sampleIntervalText = std::string(intervalWord);
    op.sampleInterval = Number(intervalWord, 2, locale, "expected the interval in seconds", place);
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(op.sampleInterval > 0.0)) {
        throw place.AfterLine("The sample interval must be positive", 2, QuotedWord(intervalWord));
    }
    op.samples.reserve(count);
    for (std::size_t i = kWaveletHeaderLines; i < lines.size(); ++i) {
        op.samples.push_back(Number(TrimSpaceAndControls(lines[i]), i + 1, locale,
                                    "expected one sample per line", place));
    }
    op.zeroIndex = zero;
    return op;
}

} // namespace nivra

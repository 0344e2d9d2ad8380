// Where a convolution operator comes from: an exported operator file, read
// back, or the current design, taken as the export would write it.

#include "engine/operators/operator_file.h"

#include "engine/core/file_place.h"
#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/design/operator_design.h"
#include "engine/operators/operator_export.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace nivra {

namespace {

constexpr std::string_view kIntervalLabel = "Sample Interval:";
constexpr std::size_t kOperatorHeaderLines = 3;

bool IsBlank(std::string_view line) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) > 0x20) {
            return false;
        }
    }
    return true;
}

// A rule line of the header: asterisks only (the export writes 31).
bool IsRule(std::string_view line) {
    const std::string_view s = TrimSpaceAndControls(line);
    return !s.empty() && s.find_first_not_of('*') == std::string_view::npos;
}

// The export writes every number with the caller's decimal separator and
// never a thousands separator, so a comma in any number means a comma file.
NumberLocale LocaleOfNumbers(const std::vector<std::string_view>& words) {
    for (const std::string_view w : words) {
        if (w.find(',') != std::string_view::npos) {
            return NumberLocale::Comma();
        }
    }
    return NumberLocale::Point();
}

std::string SeparatorHint(std::string_view expected, const NumberLocale& locale) {
    return std::string(expected) + ", decimal separator \"" + locale.decimal + '"';
}

double ParseNumber(std::string_view word, std::size_t line, std::string_view expected,
                   const NumberLocale& locale, const FilePlace& place) {
    try {
        return ParseFloat(word, locale);
    } catch (const UserError& conversion) {
        throw place.AfterLine(conversion.what(), line, SeparatorHint(expected, locale));
    }
}

constexpr std::string_view kRuleHint = "expected a line of 31 asterisks";
constexpr std::string_view kIntervalHint = "expected \"Sample Interval: <seconds>\"";
constexpr std::string_view kSampleHint = "expected one sample per line";

// The value word of the interval line, or nullopt when the line is not one.
std::optional<std::string_view> IntervalWord(std::string_view line) {
    const std::string_view s = TrimSpaceAndControls(line);
    if (s.substr(0, kIntervalLabel.size()) != kIntervalLabel) {
        return std::nullopt;
    }
    return TrimSpaceAndControls(s.substr(kIntervalLabel.size()));
}

std::size_t ZeroSampleOf(std::size_t count, std::optional<std::size_t> zeroSample,
                         const FilePlace& place) {
    if (zeroSample) {
        if (*zeroSample >= count) {
            throw place.AfterFile("The time-zero sample " + std::to_string(*zeroSample) +
                                      " lies outside the operator's " + std::to_string(count) +
                                      " samples",
                                  "give a 0-based sample from 0 to " + std::to_string(count - 1));
        }
        return *zeroSample;
    }
    if (count % 2 == 0) {
        throw place.AfterFile("The operator has an even number of samples (" +
                                  std::to_string(count) + "), so its time zero is not known",
                              "apply the design JSON written by nivra-design --json instead, or "
                              "give the 0-based time-zero sample with --zero-sample K");
    }
    return (count - 1) / 2;
}

} // namespace

ConvolutionOperator ParseOperatorText(std::string_view text, const std::string& path,
                                      std::optional<std::size_t> zeroSample) {
    // Every message gains " (operator file "NAME", line N: HINT)", NAME without
    // its folders, as the spectrum loads name their files.
    const FilePlace place("operator file", path);
    std::vector<std::string_view> lines = SplitLines(text);
    // Blank lines after the last sample (an editor's final empty line) end
    // the file; a blank line between samples stays a fault of its line.
    while (!lines.empty() && IsBlank(lines.back())) {
        lines.pop_back();
    }
    if (lines.empty()) {
        throw place.After("The operator file is empty");
    }
    if (!IsRule(lines[0])) {
        throw place.AfterLine("The operator file does not start with the export header", 1,
                              kRuleHint);
    }
    const std::optional<std::string_view> intervalWord =
        lines.size() > 1 ? IntervalWord(lines[1]) : std::nullopt;
    if (!intervalWord) {
        throw place.AfterLine("The operator file's header has no sample interval", 2,
                              kIntervalHint);
    }
    if (lines.size() < kOperatorHeaderLines || !IsRule(lines[2])) {
        throw place.AfterLine("The operator file's header does not end after its sample interval",
                              3, kRuleHint);
    }

    std::vector<std::string_view> numbers{*intervalWord};
    numbers.insert(numbers.end(), lines.begin() + kOperatorHeaderLines, lines.end());
    const NumberLocale locale = LocaleOfNumbers(numbers);

    ConvolutionOperator op;
    op.sampleIntervalText = std::string(*intervalWord);
    op.sampleInterval = ParseNumber(*intervalWord, 2, kIntervalHint, locale, place);
    if (!(op.sampleInterval > 0.0)) {
        throw place.AfterLine("The sample interval must be positive", 2,
                              QuotedWord(*intervalWord) + " s");
    }
    op.samples.reserve(lines.size() - kOperatorHeaderLines);
    for (std::size_t i = kOperatorHeaderLines; i < lines.size(); ++i) {
        op.samples.push_back(ParseNumber(lines[i], i + 1, kSampleHint, locale, place));
    }
    if (op.samples.empty()) {
        throw place.AfterFile("The operator file holds no sample",
                              "expected one sample per line after the header");
    }
    op.zeroIndex = ZeroSampleOf(op.samples.size(), zeroSample, place);
    return op;
}

ConvolutionOperator OperatorFromDesign(const OperatorDesign& design, const NumberLocale& numbers) {
    if (const auto refusal = OperatorExportRefusal(design)) {
        throw UserError(*refusal);
    }
    ConvolutionOperator op;
    std::optional<std::size_t> zero;
    // The export's samples: the half-open interval between the length lines,
    // in list order.
    for (const ListPoint& p : design.result.Operator.Points()) {
        if (p.x >= design.settings.LengthStart && p.x < design.settings.LengthEnd) {
            if (p.x == 0.0) {
                zero = op.samples.size();
            }
            op.samples.push_back(p.y);
        }
    }
    if (!zero) {
        throw UserError("The operator is not designed: the length lines leave out time zero");
    }
    op.zeroIndex = *zero;
    op.sampleInterval = design.inputs.SampleInterval;
    op.sampleIntervalText =
        FormatGeneral(design.inputs.SampleInterval, kOperatorIntervalDigits, numbers);
    return op;
}

} // namespace nivra

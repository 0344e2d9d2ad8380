/*
 * Maps a format word to an export form and writes the operator in that form. The classic form is
 * passed on to the three-argument ExportOperator, the columns form is built here from the exported
 * points, and the other two are built from a ConvolutionOperator, which carries the time-zero
 * index they need. In the forms handled here, refusals and building come before the write, so a
 * failure there leaves the target as it was.
 */
#include "engine/operators/operator_formats.h"

#include "engine/core/atomic_file.h"
#include "engine/core/format_general.h"
#include "engine/core/user_error.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_file.h"
#include "engine/operators/operator_segy.h"
#include "engine/operators/operator_text_form.h"
#include "engine/operators/operator_wavelet.h"
#include "engine/segy/volume_apply.h"

#include <array>
#include <utility>

namespace nivra {

namespace {

// Keep in step with the enum and with kOperatorFileFormatWords in the header, which repeats these
// words for help texts.
constexpr std::array<std::pair<OperatorFileFormat, const char*>, 4> kWords{{
    {OperatorFileFormat::Classic, "classic"},
    {OperatorFileFormat::Columns, "columns"},
    {OperatorFileFormat::Segy, "segy"},
    {OperatorFileFormat::Wavelet, "wavelet"},
}};

} // namespace

std::optional<OperatorFileFormat> OperatorFileFormatFromWord(std::string_view word) {
    for (const auto& [f, w] : kWords) {
        // Compares characters, not pointers, since word is a string_view; "Segy" or "segy " does
        // not match.
        if (word == w) {
            return f;
        }
    }
    return std::nullopt;
}

std::string BuildOperatorColumns(const OperatorDesign& design, const NumberLocale& numbers) {
    std::string out;
    for (const ListPoint& p : ExportedOperatorPoints(design)) {
        out += FormatGeneral(p.x, kOperatorTextDigits, numbers);
        out += '\t';
        out += FormatGeneral(p.y, kOperatorTextDigits, numbers);
        out += kOperatorLineEnd;
    }
    return out;
}

std::size_t ExportOperator(const OperatorDesign& design, const std::string& path,
                           OperatorFileFormat format, const NumberLocale& numbers) {
    switch (format) {
    case OperatorFileFormat::Classic:
        // Three arguments select the overload without a format, so this is not a recursive call.
        return ExportOperator(design, path, numbers);
    case OperatorFileFormat::Columns: {
        // BuildOperatorColumns makes no check of its own and would return an empty text for an
        // empty selection.
        if (const auto refusal = OperatorExportRefusal(design)) {
            throw UserError(*refusal);
        }
        const std::string bytes = BuildOperatorColumns(design, numbers);
        WriteFileAtomically(path, bytes);
        return ExportedOperatorPoints(design).size();
    }
    case OperatorFileFormat::Segy:
    case OperatorFileFormat::Wavelet: {
        // OperatorFromDesign refuses as the export does, and where the length
        // lines leave out time zero.
        const ConvolutionOperator op = OperatorFromDesign(design, numbers);
        const std::string bytes = format == OperatorFileFormat::Segy
                                      ? BuildOperatorSegy(design, op, numbers)
                                      : BuildOperatorWavelet(op, numbers);
        WriteFileAtomically(path, bytes);
        return op.samples.size();
    }
    }
    // Reached only if format holds a value outside the enumerators.
    return 0;
}

} // namespace nivra

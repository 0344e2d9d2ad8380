/*
 * Decides whether a design may be exported, picks the samples that belong in the file and writes
 * them as text. One predicate, Exported, selects the samples for the count, the point list and the
 * file text, so the three agree. ExportOperator asks for a refusal first, then builds the text in
 * memory and hands it to the atomic write.
 */
#include "engine/operators/operator_export.h"

#include "engine/core/atomic_file.h"
#include "engine/core/format_general.h"
#include "engine/core/user_error.h"
#include "engine/operators/operator_text_form.h"
#include "engine/segy/volume_apply.h"

namespace nivra {

namespace {
constexpr const char* kRule = "*******************************";

// The samples the file holds: half-open [LengthStart, LengthEnd), in list
// order, at the exact line positions (no snapping to the sample grid).
bool Exported(const OperatorDesign& design, const ListPoint& p) {
    // The half-open test means equal length lines select nothing, and a point exactly on the end
    // line is left out.
    return p.x >= design.settings.LengthStart && p.x < design.settings.LengthEnd;
}

std::size_t ExportedSampleCount(const OperatorDesign& design) {
    std::size_t count = 0;
    for (const ListPoint& p : design.result.Operator.Points()) {
        count += Exported(design, p) ? 1 : 0;
    }
    return count;
}

} // namespace

std::vector<ListPoint> ExportedOperatorPoints(const OperatorDesign& design) {
    std::vector<ListPoint> points;
    points.reserve(ExportedSampleCount(design));
    for (const ListPoint& p : design.result.Operator.Points()) {
        if (Exported(design, p)) {
            points.push_back(p);
        }
    }
    return points;
}

std::string BuildOperatorFile(const OperatorDesign& design, const NumberLocale& numbers) {
    std::string out;
    // Sized from the full point count, before the length filter, so it usually reserves more than
    // a short selection needs.
    out.reserve(64 + design.result.Operator.Count() * 24);
    out += kRule;
    out += kOperatorLineEnd;
    out += "Sample Interval: ";
    out += FormatGeneral(design.inputs.SampleInterval, kOperatorIntervalDigits, numbers);
    out += kOperatorLineEnd;
    out += kRule;
    out += kOperatorLineEnd;
    for (const ListPoint& p : design.result.Operator.Points()) {
        if (Exported(design, p)) {
            out += FormatGeneral(p.y, kOperatorTextDigits, numbers);
            out += kOperatorLineEnd;
        }
    }
    return out;
}

std::optional<std::string> OperatorExportRefusal(const OperatorDesign& design) {
    std::string reason;
    // The order matters: the first failing condition supplies the message, so missing spectra are
    // reported before a design that has not run, and that before the length lines.
    if (!BothSpectraLoaded(design)) {
        reason = "load both spectra first";
    } else if (!design.result.OperatorDesigned) {
        reason = design.result.DesignStopReason.empty()
                     ? "the design has not run on the inputs as they stand"
                     : "the last design run stopped: " + design.result.DesignStopReason;
    } else if (!(design.settings.LengthStart < design.settings.LengthEnd)) {
        reason = "the length lines hold no sample (the start line is at or after the end line)";
    } else if (ExportedSampleCount(design) == 0) {
        // Reached when the lines are in order but fall between two points, such as 0.0005 and
        // 0.0015 on a 0.002 spacing.
        reason = "the length lines hold no sample";
    } else {
        return std::nullopt;
    }
    return "The operator is not designed: " + reason;
}

std::size_t ExportOperator(const OperatorDesign& design, const std::string& path,
                           const NumberLocale& numbers) {
    if (const auto refusal = OperatorExportRefusal(design)) {
        throw UserError(*refusal);
    }
    WriteFileAtomically(path, BuildOperatorFile(design, numbers));
    // Counted by the same filter over the unchanged design, so it equals the sample lines just
    // written.
    return ExportedSampleCount(design);
}

} // namespace nivra

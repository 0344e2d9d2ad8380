#pragma once
// The operator export file: 31 asterisks, "Sample Interval: <dt>", 31
// asterisks, then one sample per line for the points of Operator
// with LengthStart <= t < LengthEnd, numbers written with the decimal
// separator of the numbers argument. Every line ends with CR LF.

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nivra {

// The whole file's bytes.
std::string BuildOperatorFile(const OperatorDesign& design, const NumberLocale& numbers);
// The points of Operator every export form writes: LengthStart <= t <
// LengthEnd, in list order, at the exact list times (no snapping to a grid).
std::vector<ListPoint> ExportedOperatorPoints(const OperatorDesign& design);
// Why the operator may not be exported now, as the message the user sees
// ("The operator is not designed: <reason>"), or nullopt when it may: both
// spectra loaded, the last design run completed on the inputs as they stand,
// and at least one sample between the two length positions.
std::optional<std::string> OperatorExportRefusal(const OperatorDesign& design);

// Writes BuildOperatorFile to path and returns the number of samples written.
// A refusal (OperatorExportRefusal) throws UserError and writes nothing. The
// bytes go to a temporary file beside the target, which replaces the target
// only once everything is written, so a failure never leaves a truncated
// file; it throws UserError naming the path.
std::size_t ExportOperator(const OperatorDesign& design, const std::string& path,
                           const NumberLocale& numbers);

} // namespace nivra

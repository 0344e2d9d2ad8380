#pragma once
// The operator export file: 31 asterisks, "Sample Interval: <dt>", 31
// asterisks, then one sample per line for the points of OperatorInTimeSource
// with LengthStart <= t < LengthEnd. Every line ends with CR LF.

#include "engine/operator_design.h"

#include <string>

namespace nivra {

// The whole file's bytes.
std::string BuildOperatorFile(const OperatorDesign& design);
// Writes BuildOperatorFile to path. The bytes go to a temporary file beside the
// target, which replaces the target only once everything is written, so a
// failure never leaves a truncated file; it throws UserError naming the path.
void ExportOperator(const OperatorDesign& design, const std::string& path);

} // namespace nivra

#pragma once
// Where a convolution operator comes from: an exported operator file read
// back, or the current design taken as the export would write it.

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"
#include "engine/segy/volume_apply.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nivra {

// The exported samples of a designed operator (between the two length
// positions), time zero at the sample at 0 s, the interval's text as the
// export writes it with the decimal separator of numbers. Throws UserError
// with the export's refusal when the operator is not designed.
ConvolutionOperator OperatorFromDesign(const OperatorDesign& design, const NumberLocale& numbers);

// The text of an operator file as the export writes it, path naming the file
// in messages. Odd M samples: time zero at (M - 1) / 2. Even M: refused unless
// zeroSample (0-based) is given, with a message that points to the design
// JSON. Throws UserError naming the file and line.
ConvolutionOperator ParseOperatorText(std::string_view text, const std::string& path,
                                      std::optional<std::size_t> zeroSample = std::nullopt);

} // namespace nivra

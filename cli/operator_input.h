#pragma once
// The OPERATOR argument of nivra-apply: a design dump written by
// `nivra-design --json`, or an operator file as the export writes it. The two
// are told apart by their content: a dump is a JSON object, its first
// non-blank byte is "{".

#include "engine/volume_apply.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nivra::cli {

// Reads path as either kind. zeroSample (0-based) places time zero in an
// operator file of an even number of samples; a dump states its time zero
// itself, so a zeroSample with a dump is refused. Throws UserError naming
// the file.
ConvolutionOperator ReadOperatorInput(const std::string& path,
                                      std::optional<std::size_t> zeroSample = std::nullopt);

// The operator of a design dump of format nivra-design/2: the samples of
// lists.operator whose times t satisfy length_start_s <= t < length_end_s (the
// samples the export writes, read back bit for bit), time zero at the sample
// whose t is exactly 0, the interval sample_interval_s. Throws UserError
// naming path when text is not such a dump or holds no usable operator.
ConvolutionOperator OperatorFromDesignJson(std::string_view text, const std::string& path);

} // namespace nivra::cli

#pragma once
// The OPERATOR argument of nivra-apply: a design dump written by
// `nivra-design --json`, or an operator file in the classic, wavelet or SEG-Y
// form (engine/operator_formats.h). They are told apart by their content, in
// this order: a dump is a JSON object, its first non-blank byte is "{"; a
// wavelet file starts with its first line ("NIVRA OPERATOR WAVELET 1"); a
// file of at least 3600 bytes that does not start with asterisks is SEG-Y;
// anything else is read as a classic operator file. A LAS well log is refused
// before any of them (cli/input_place.h).

#include "engine/core/number_locale.h"
#include "engine/segy/volume_apply.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nivra::cli {

// Reads path as any of those kinds: one operator, or a time-variant design's
// operators and centres (a nivra-design/3 dump). zeroSample (0-based) places time zero in
// a classic operator file of an even number of samples; a dump, a wavelet and
// a SEG-Y operator state their time zero themselves, so a zeroSample with one
// of them is refused. numbers: the separators a dump's interval text and
// messages are written with. Throws UserError naming the file.
VolumeOperator ReadOperatorInput(const std::string& path, const NumberLocale& numbers,
                                 std::optional<std::size_t> zeroSample = std::nullopt);

// The operators of a design dump. Format nivra-design/2: one operator, the
// samples of lists.operator whose times t satisfy length_start_s <= t <
// length_end_s (the samples the export writes, read back bit for bit), time
// zero at the sample whose t is exactly 0, the interval sample_interval_s.
// Format nivra-design/3 (a time-variant design): one operator per entry of
// "windows", by the same rule on that window's lists.operator with the
// top-level length lines and interval, its centre the window's centre_s;
// refused unless there are two or more windows, their centres strictly
// increase and their operators have one length. Throws UserError naming
// path ("Design dump "PATH": ...", the window named where it is at fault)
// when text is not such a dump or holds no usable operator. The interval's
// text and the numbers in messages take the decimal separator of numbers.
VolumeOperator OperatorFromDesignJson(std::string_view text, const std::string& path,
                                      const NumberLocale& numbers);

} // namespace nivra::cli

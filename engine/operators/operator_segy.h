#pragma once
// The SEG-Y form of an operator: one trace of IEEE floats (format 5),
// big-endian, SEG-Y revision 1 layout, written through segyio.
//
// - Text header (3200 bytes, EBCDIC): what the file is, the design mode and
//   polarity, the sample interval and the time-zero sample.
// - Binary header: interval (bytes 3217-3218, us), samples per trace
//   (3221-3222), format 5 (3225-3226), revision 1 (3501-3502, 0x0100), fixed
//   trace length (3503-3504, 1), no extended text headers (3505-3506, 0).
// - Trace header: trace sequence numbers (1-4, 5-8) 1, trace identification
//   code (29-30) 1, sample count (115-116), interval (117-118, us), delay
//   recording time (109-110) and time scalar (215-216). The delay is the time
//   of the first sample, -K * interval for time-zero sample K, in ms times the
//   scalar: a positive scalar multiplies the stored delay, a negative one
//   divides it (0 taken as 1). The scalar written is 1 when the delay is a
//   whole number of ms, else -10, -100 or -1000, the first that makes it whole
//   within the 16-bit field.
//
// The reader takes time zero back from the delay and the scalar.

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"
#include "engine/segy/volume_apply.h"

#include <string>
#include <string_view>

namespace nivra {

// The whole file's bytes for op (from OperatorFromDesign(design)); design
// gives the mode and polarity the text header states. Throws UserError when
// the interval is not a whole number of microseconds from 1 to 32767 or the
// delay fits no scalar (the interval in that message written with the decimal
// separator of numbers; the file itself always writes a point).
std::string BuildOperatorSegy(const OperatorDesign& design, const ConvolutionOperator& op,
                              const NumberLocale& numbers);

// Whether bytes that are neither a wavelet file nor a JSON object are to be
// read as a SEG-Y operator rather than a classic operator file: at least the
// 3600 bytes of the headers, and not starting (after blanks) with the classic
// file's asterisks.
bool LooksLikeOperatorSegy(std::string_view bytes);

// Reads a single-trace SEG-Y file as an operator: samples as the file holds
// them, the interval from the binary header, time zero from the delay and
// scalar. Throws UserError naming the file for a file that is no SEG-Y, more
// than one trace, a scalar other than 0, +-1, +-10, +-100, +-1000, +-10000, or
// a delay that does not fall on a sample, that is positive (time zero before
// the first sample) or that puts time zero after the last sample.
ConvolutionOperator ReadOperatorSegy(const std::string& path);

} // namespace nivra

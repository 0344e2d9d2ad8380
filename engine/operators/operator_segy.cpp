/*
 * Converts a convolution operator to the bytes of a single-trace SEG-Y file and reads such a file
 * back. SEG-Y has no field for a time-zero index, so writing stores the first sample's time as a
 * delay with a scalar, zero or negative, and reading divides that delay by the sample interval to
 * recover the index. Both directions work in whole microseconds and refuse what does not come out
 * exact. Writing settles interval, delay and headers first, then lets segyio fill a scratch file
 * whose bytes are returned; the caller writes the target.
 */
#include "engine/operators/operator_segy.h"

#include "engine/core/format_general.h"
#include "engine/core/user_error.h"
#include "engine/core/whole_file.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_volume.h"

#include <segyio/segy.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace nivra {

namespace {

constexpr int kRevisionOne = 0x0100;
constexpr int kMaxIntervalUs = 32767; // the binary header's signed 16-bit field
constexpr std::int64_t kMicrosecondsPerMs = 1000;
constexpr int kTextLines = 40;
constexpr int kTextColumns = 80;
// Negative scalars divide the stored delay: 1 ms, then 0.1, 0.01, 0.001 ms.
constexpr std::array<int, 4> kScalars{1, -10, -100, -1000};

UserError SegyOperatorError(const std::string& path, const std::string& what) {
    return UserError("SEG-Y operator " + QuotedPath(path) + ": " + what);
}

// Accepts an interval only if it lies within a millionth of its own size from a whole microsecond,
// which absorbs binary rounding: 0.002 s gives 2000, while 0.0000625 s gives 62.5 and is refused.
// The range test is written as a negation so that NaN, for which each comparison is false, is
// refused too.
int IntervalMicroseconds(double interval, const NumberLocale& numbers) {
    const double us = interval * 1e6;
    const double whole = std::round(us);
    if (!(whole >= 1.0 && whole <= kMaxIntervalUs) || std::abs(us - whole) > 1e-6 * whole) {
        throw UserError("The operator cannot be written as SEG-Y: its sample interval (" +
                        FormatGeneral(interval, 6, numbers) +
                        " s) is not a whole number of microseconds from 1 to 32767");
    }
    return static_cast<int>(whole);
}

struct Delay {
    int stored = 0; // bytes 109-110
    int scalar = 1; // bytes 215-216
};

// The first sample's time, -zero * intervalUs microseconds, as a stored delay
// and scalar.
Delay DelayFor(std::size_t zero, int intervalUs) {
    // Widened to 64 bits before the multiplication. The result is zero or negative, which is why
    // only the lower 16-bit limit is tested below.
    const std::int64_t us = -static_cast<std::int64_t>(zero) * intervalUs;
    // The first scalar that gives an exact, fitting value wins, so whole milliseconds keep scalar
    // 1. Time zero at sample 50 with 2000 us gives -100000 us, stored as -100 with scalar 1.
    // Sample 3 with 250 us gives -750 us: scalars 1 and -10 leave a remainder, and -100 stores
    // -75.
    for (const int scalar : kScalars) {
        // stored / |scalar| ms == us / 1000 ms, so stored = us * |scalar| / 1000.
        const std::int64_t scaled = us * std::abs(scalar);
        if (scaled % kMicrosecondsPerMs == 0 && scaled / kMicrosecondsPerMs >= INT16_MIN) {
            return {static_cast<int>(scaled / kMicrosecondsPerMs), scalar};
        }
    }
    // Also the end for a delay below -32768 ms, because the finer scalars only make the stored
    // number larger in size.
    throw UserError("The operator cannot be written as SEG-Y: its first sample's time (" +
                    std::to_string(us) + " us) does not fit the trace header's delay field");
}

// Cuts a longer line as well as filling a shorter one, so that each line takes exactly 80
// characters and the next starts in its proper column.
std::string Padded(std::string line) {
    line.resize(kTextColumns, ' ');
    return line;
}

std::string TextHeader(const OperatorDesign& design, const ConvolutionOperator& op, int intervalUs,
                       const Delay& delay) {
    // The header text uses a decimal point whatever separator the caller chose for messages and
    // text forms.
    const NumberLocale point = NumberLocale::Point();
    const std::vector<std::string> lines{
        "C 1 NIVRA CONVOLUTION OPERATOR, ONE TRACE",
        std::string("C 2 DESIGN MODE: ") + DesignModeName(design.settings.DesignMode) +
            (design.settings.DesignMode == DesignMode::ColourInversion   ? " (COLOUR INVERSION)"
             : design.settings.DesignMode == DesignMode::SpectralBlueing ? " (SPECTRAL BLUEING)"
                                                                         : " (SPECTRAL WHITENING)"),
        std::string("C 3 POLARITY: ") + (design.settings.Polarity == Polarity::USA
                                             ? "USA (PEAK FOR AN IMPEDANCE INCREASE)"
                                             : "EUROPE (TROUGH FOR AN IMPEDANCE INCREASE)"),
        "C 4 SAMPLE INTERVAL: " + std::to_string(intervalUs) + " US (" +
            FormatGeneral(op.sampleInterval, 6, point) + " S)",
        "C 5 SAMPLES: " + std::to_string(op.samples.size()) +
            ", TIME-ZERO SAMPLE (0-BASED): " + std::to_string(op.zeroIndex),
        "C 6 DELAY (BYTES 109-110): " + std::to_string(delay.stored) +
            ", TIME SCALAR (BYTES 215-216): " + std::to_string(delay.scalar),
        "C 7 FIRST SAMPLE AT DELAY MS (SCALAR < 0 DIVIDES, > 0 MULTIPLIES)",
        "C 8 SAMPLES: 4-BYTE IEEE FLOAT (FORMAT 5), BIG-ENDIAN",
    };
    // Ends up as 40 lines of 80 characters, 3200 in total, with no line breaks; that is the fixed
    // size of a SEG-Y textual header.
    std::string text;
    for (int i = 0; i < kTextLines; ++i) {
        // Tested first, so the list above must stay at 38 lines or fewer, or it would displace the
        // two closing lines.
        if (i < static_cast<int>(lines.size())) {
            text += Padded(lines[static_cast<std::size_t>(i)]);
        } else if (i == kTextLines - 2) {
            text += Padded("C39 SEG Y REV1");
        } else if (i == kTextLines - 1) {
            text += Padded("C40 END TEXTUAL HEADER");
        } else {
            // Keeps the line number in two columns: "C 9", then "C10".
            std::string label = i + 1 < 10 ? "C " : "C";
            label += std::to_string(i + 1);
            text += Padded(label);
        }
    }
    return text;
}

// A file segyio writes to, in the temporary folder, removed when done.
class ScratchFile {
public:
    ScratchFile() {
        // The six X characters must stay at the end of the name, because mkstemp replaces them in
        // place to make a unique one.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nivra-operator-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            throw UserError("Unable to write a temporary file in \"" +
                            std::filesystem::temp_directory_path().string() + "\"");
        }
        ::close(fd);
        // Taken after mkstemp, when pattern holds the real name. The descriptor is closed because
        // segyio opens the file again by its path.
        path_ = pattern;
    }
    // Also runs when an exception leaves the scope, so a failed export removes its scratch file.
    ~ScratchFile() { std::remove(path_.c_str()); }
    // A copy would hold the same path, and the first of the two to be destroyed would remove the
    // file under the other.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void Check(int status, const ScratchFile& scratch) {
    if (status != SEGY_OK) {
        throw UserError("Unable to write the temporary file \"" + scratch.Path() + "\"");
    }
}

} // namespace

// The op argument supplies samples, interval and time zero, while design is used only for the
// textual header. The numbers argument affects only the wording of an interval refusal, not the
// bytes returned.
std::string BuildOperatorSegy(const OperatorDesign& design, const ConvolutionOperator& op,
                              const NumberLocale& numbers) {
    const int intervalUs = IntervalMicroseconds(op.sampleInterval, numbers);
    const Delay delay = DelayFor(op.zeroIndex, intervalUs);
    const int count = static_cast<int>(op.samples.size());

    // Both headers start as zeros, so a field not set below is written as 0.
    std::string binary(kBinaryHeaderBytes, '\0');
    std::string trace(kTraceHeaderBytes, '\0');
    // The sample count and interval go into both the binary and the trace header and must agree.
    // The chain stops at the first field that segyio rejects, and set then stays false through the
    // trace fields.
    bool set = segy_set_bfield(binary.data(), SEGY_BIN_INTERVAL, intervalUs) == SEGY_OK &&
               segy_set_bfield(binary.data(), SEGY_BIN_SAMPLES, count) == SEGY_OK &&
               segy_set_bfield(binary.data(), SEGY_BIN_FORMAT, SEGY_IEEE_FLOAT_4_BYTE) == SEGY_OK &&
               segy_set_bfield(binary.data(), SEGY_BIN_SEGY_REVISION, kRevisionOne) == SEGY_OK &&
               segy_set_bfield(binary.data(), SEGY_BIN_TRACE_FLAG, 1) == SEGY_OK &&
               segy_set_bfield(binary.data(), SEGY_BIN_EXT_HEADERS, 0) == SEGY_OK;
    set = set && segy_set_field(trace.data(), SEGY_TR_SEQ_LINE, 1) == SEGY_OK &&
          segy_set_field(trace.data(), SEGY_TR_SEQ_FILE, 1) == SEGY_OK &&
          segy_set_field(trace.data(), SEGY_TR_TRACE_ID, 1) == SEGY_OK &&
          segy_set_field(trace.data(), SEGY_TR_SAMPLE_COUNT, count) == SEGY_OK &&
          segy_set_field(trace.data(), SEGY_TR_SAMPLE_INTER, intervalUs) == SEGY_OK &&
          segy_set_field(trace.data(), SEGY_TR_DELAY_REC_TIME, delay.stored) == SEGY_OK &&
          segy_set_field(trace.data(), SEGY_TR_SCALAR_TRACE_HEADER, delay.scalar) == SEGY_OK;
    if (!set) {
        throw UserError("The operator cannot be written as SEG-Y: " + std::to_string(count) +
                        " samples do not fit its headers");
    }
    // The format stores 4-byte floats, so each double is narrowed here and a file read back can
    // differ from the design in the last digits.
    std::vector<float> samples(op.samples.begin(), op.samples.end());
    // Converts in place to the file's byte order; after this the values are no longer usable as
    // native floats on a little-endian machine.
    segy_from_native(SEGY_IEEE_FLOAT_4_BYTE, count, samples.data());

    // segyio writes files, not memory: a scratch file, read back whole, so the
    // caller writes the target atomically.
    const ScratchFile scratch;
    // Opens for update without truncating, which requires the file to exist already; ScratchFile
    // has created it.
    segy_file* file = segy_open(scratch.Path().c_str(), "r+b");
    if (file == nullptr) {
        throw UnableToOpenFile(scratch.Path());
    }
    const std::string text = TextHeader(design, op, intervalUs, delay);
    // Byte offset of the first trace, directly after the textual and binary headers, as no
    // extended headers are written.
    const long trace0 = kTextHeaderBytes + kBinaryHeaderBytes;
    const int traceBytes = segy_trace_bsize(count);
    // From here status keeps the first failure, and the later writes are skipped once one has
    // failed.
    int status = segy_write_textheader(file, 0, text.c_str());
    status = status == SEGY_OK ? segy_write_binheader(file, binary.data()) : status;
    status = status == SEGY_OK ? segy_write_traceheader(file, 0, trace.data(), trace0, traceBytes)
                               : status;
    status =
        status == SEGY_OK ? segy_writetrace(file, 0, samples.data(), trace0, traceBytes) : status;
    // Closed before either status is checked, because Check throws and would otherwise leave the
    // file open. Closing also has to come before the read below, so that buffered bytes have
    // reached the file.
    const int closed = segy_close(file);
    Check(status, scratch);
    Check(closed, scratch);
    // The bytes are read before scratch is destroyed, which removes the file.
    return ReadWholeFile(scratch.Path());
}

// Tells a SEG-Y operator from a text one without parsing it. An exported text file opens with a
// rule of asterisks, so a long text file is still recognised by its first character after white
// space, and anything shorter than the two SEG-Y headers is ruled out by size.
bool LooksLikeOperatorSegy(std::string_view bytes) {
    if (bytes.size() < static_cast<std::size_t>(kTextHeaderBytes + kBinaryHeaderBytes)) {
        return false;
    }
    const auto first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] != '*';
}

// Checks the layout and the delay before it reads samples, and names the file in each refusal
// raised here. It accepts more scalars than BuildOperatorSegy writes: positive ones and 10000 as
// well.
ConvolutionOperator ReadOperatorSegy(const std::string& path) {
    const SegyReader reader(path);
    const SegyLayout& layout = reader.Layout();
    if (layout.traceCount != 1) {
        throw SegyOperatorError(path, "it holds " + std::to_string(layout.traceCount) +
                                          " traces; an operator is a single trace");
    }
    // Time zero is placed in whole microseconds below: a revision 2 interval
    // (bytes 3273-3280) with a fraction of a microsecond cannot hold it.
    if (layout.exactIntervalUs != static_cast<double>(layout.sampleIntervalUs)) {
        throw SegyOperatorError(path, "its sample interval (binary header bytes 3273-3280) is " +
                                          std::to_string(layout.exactIntervalUs) +
                                          " microseconds; an operator's interval is a whole "
                                          "number of microseconds");
    }
    const SegyTraceHeader header = reader.TraceHeader(0);
    const std::int32_t stored = TraceHeaderField(header, kTraceDelayByte, 2, layout.littleEndian);
    std::int32_t scalar = TraceHeaderField(header, kTraceTimeScalarByte, 2, layout.littleEndian);
    // A scalar of 0 counts as not set and leaves the delay in plain milliseconds.
    scalar = scalar == 0 ? 1 : scalar;
    const std::int32_t size = std::abs(scalar);
    if (size != 1 && size != 10 && size != 100 && size != 1000 && size != 10000) {
        throw SegyOperatorError(path, "the time scalar (trace header bytes 215-216) is " +
                                          std::to_string(scalar) +
                                          "; expected 0, 1, 10, 100, 1000 or 10000, either sign");
    }
    // Time zero lies -delay / interval samples after the first:
    // k = -stored * scalar * 1000 / intervalUs (scalar > 0) or
    // k = -stored * 1000 / (intervalUs * |scalar|) (scalar < 0), in whole numbers.
    const std::int64_t numerator =
        -std::int64_t{stored} * kMicrosecondsPerMs * (scalar > 0 ? scalar : 1);
    // Stored -75 with scalar -100 at 250 us gives 75000 / 25000 = 3, the index that DelayFor
    // started from.
    const std::int64_t denominator =
        std::int64_t{layout.sampleIntervalUs} * (scalar < 0 ? size : 1);
    const std::string delayText = "the delay (trace header bytes 109-110) of " +
                                  std::to_string(stored) + " with time scalar " +
                                  std::to_string(scalar);
    // The denominator is not negative, so the sign of the numerator alone tells on which side of
    // the first sample time zero lies.
    if (numerator < 0) {
        throw SegyOperatorError(path, delayText +
                                          " is positive: time zero would lie before the first "
                                          "sample");
    }
    // A delay of -3 ms at 2000 us gives 3000 / 2000 with remainder 1000: time zero would fall
    // between samples 1 and 2.
    if (numerator % denominator != 0) {
        throw SegyOperatorError(path, delayText + " does not fall on a sample of the " +
                                          std::to_string(layout.sampleIntervalUs) + " us interval");
    }
    const std::int64_t zero = numerator / denominator;
    // The index is 0-based, so a trace of 51 samples accepts 0 to 50 and refuses 51.
    if (zero >= layout.samplesPerTrace) {
        throw SegyOperatorError(path, delayText + " puts time zero after the last of its " +
                                          std::to_string(layout.samplesPerTrace) + " samples");
    }
    ConvolutionOperator op;
    // Sized before the call, so ReadTrace receives a buffer of one trace's length.
    op.samples.resize(static_cast<std::size_t>(layout.samplesPerTrace));
    reader.ReadTrace(0, op.samples);
    // One NaN or infinity would spread into the output samples it is convolved with, so the whole
    // operator is refused.
    for (const double v : op.samples) {
        if (!std::isfinite(v)) {
            throw SegyOperatorError(path, "a sample is not a finite number");
        }
    }
    op.zeroIndex = static_cast<std::size_t>(zero);
    op.sampleInterval = layout.sampleInterval;
    // There is no locale argument here, so the interval text has a decimal point, unlike the text
    // that OperatorFromDesign makes with the caller's separator.
    op.sampleIntervalText =
        FormatGeneral(layout.sampleInterval, kOperatorIntervalDigits, NumberLocale::Point());
    return op;
}

} // namespace nivra

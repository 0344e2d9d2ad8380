// The readers of the operator's wavelet and SEG-Y forms on any bytes. A read
// either gives an operator that can be applied (samples all finite, time zero
// among them, a positive interval) or ends with a UserError that names the
// file; nothing else may leave the reader.
// First byte: bit 0 clear reads the rest as a wavelet file's text, set writes
// it as a file and reads it as a SEG-Y operator.

#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/operators/operator_segy.h"
#include "engine/operators/operator_wavelet.h"
#include "engine/segy/volume_apply.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;

const std::string kWaveletPath = "/fuzz/op.wavelet";
constexpr std::string_view kWaveletPlace = " (wavelet file \"op.wavelet\", line ";
// A quoted word shows at most 60 code points of at most 4 bytes each.
constexpr std::size_t kFormsLongestMessage = 600;
constexpr std::size_t kWaveletHeaderLines = 5;

void CheckOperator(const nivra::ConvolutionOperator& op) {
    Require(!op.samples.empty(), "an operator without samples");
    for (const double v : op.samples) {
        Require(std::isfinite(v), "a sample that is not finite");
    }
    Require(op.zeroIndex < op.samples.size(), "time zero outside the samples");
    Require(std::isfinite(op.sampleInterval) && op.sampleInterval > 0.0, "sample interval");
    Require(!op.sampleIntervalText.empty(), "no interval text");
}

void Wavelet(std::string_view text) {
    try {
        const nivra::ConvolutionOperator op = nivra::ParseOperatorWavelet(text, kWaveletPath);
        CheckOperator(op);
        Require(op.samples.size() + kWaveletHeaderLines <= nivra::SplitLines(text).size(),
                "more samples than lines after the header");
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        Require(message.find(kWaveletPlace) != std::string_view::npos,
                "the message does not name the file and line", message);
        Require(nivra::fuzz::EndsWith(message, ")"), "the message's place is not closed", message);
        Require(message.size() < kFormsLongestMessage, "a message too long to show", message);
    }
}

void Segy(const std::uint8_t* data, std::size_t size) {
    static const std::string path = nivra::fuzz::FuzzFilePath("operator");
    nivra::fuzz::WriteFuzzFile(path, data, size);
    try {
        const nivra::ConvolutionOperator op = nivra::ReadOperatorSegy(path);
        CheckOperator(op);
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        const bool namesFile = message.rfind("SEG-Y operator \"" + path + "\": ", 0) == 0 ||
                               message.rfind("SEG-Y volume \"" + path + "\": ", 0) == 0 ||
                               message == "Unable to open file \"" + path + "\"";
        Require(namesFile, "a refusal that does not name the file first", message);
    }
    std::remove(path.c_str());
}

} // namespace

NIVRA_FUZZ_TARGET(operator_formats)(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        Wavelet(nivra::fuzz::AsText(data + 1, size - 1));
    } else {
        Segy(data + 1, size - 1);
    }
    return 0;
}

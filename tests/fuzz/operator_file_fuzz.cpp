// The operator file reader on any bytes. A read either gives an operator that
// can be applied (samples all finite, time zero among them and where the rule
// puts it, a positive interval) or ends with a UserError that names the file
// and stays short; nothing else may leave the reader.
// First byte: bit 0 set gives a time-zero sample, the second byte's value.

#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/volume_apply.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;

const std::string kOperatorPath = "/fuzz/op.txt";
constexpr std::string_view kPlace = " (operator file \"op.txt\"";
// A quoted word shows at most 60 code points of at most 4 bytes each; the
// longest fixed text is the even-count advice.
constexpr std::size_t kLongestMessage = 600;
constexpr std::size_t kHeaderLines = 3;

void CheckOperator(const nivra::ConvolutionOperator& op, std::string_view text,
                   std::optional<std::size_t> zeroSample) {
    Require(!op.samples.empty(), "an operator without samples");
    Require(op.samples.size() + kHeaderLines <= nivra::SplitLines(text).size(),
            "more samples than lines after the header");
    for (const double v : op.samples) {
        Require(std::isfinite(v), "a sample that is not finite");
    }
    Require(op.zeroIndex < op.samples.size(), "time zero outside the samples");
    if (zeroSample) {
        Require(op.zeroIndex == *zeroSample, "the given time-zero sample was not taken");
    } else {
        Require(op.samples.size() % 2 == 1, "an even operator without a time-zero sample");
        Require(op.zeroIndex == (op.samples.size() - 1) / 2, "time zero is not the middle");
    }
    Require(std::isfinite(op.sampleInterval) && op.sampleInterval > 0.0, "sample interval");
    Require(!op.sampleIntervalText.empty(), "no interval text");
}

} // namespace

NIVRA_FUZZ_TARGET(operator_file)(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::optional<std::size_t> zeroSample;
    std::size_t skip = 1;
    if ((data[0] & 1) != 0) {
        if (size < 2) {
            return 0;
        }
        zeroSample = data[1];
        skip = 2;
    }
    const std::string_view text = nivra::fuzz::AsText(data + skip, size - skip);
    try {
        const nivra::ConvolutionOperator op =
            nivra::ParseOperatorText(text, kOperatorPath, zeroSample);
        CheckOperator(op, text, zeroSample);
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        Require(message.find(kPlace) != std::string_view::npos,
                "the message does not name the file without its folders", message);
        Require(nivra::fuzz::EndsWith(message, ")"), "the message's place is not closed", message);
        Require(message.size() < kLongestMessage, "a message too long to show", message);
    }
    return 0;
}

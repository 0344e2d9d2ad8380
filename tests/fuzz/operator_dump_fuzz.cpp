// nivra-apply's reader of design dumps (nivra-design --json) on any bytes. A
// read either gives an operator that can be applied (samples all finite, time
// zero among them, a positive interval and its header text) or ends with a
// UserError that names the file and stays on one short line; nothing else
// (no exception of the JSON library) may leave the reader.

#include "cli/operator_input.h"
#include "engine/core/user_error.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;

const std::string kDumpPath = "/fuzz/design.json";
const std::string kOpening = "Design dump \"/fuzz/design.json\": ";
// The longest message: a fixed text with a byte offset or a formatted time.
constexpr std::size_t kDumpLongestMessage = 300;

void CheckDumpOperator(const nivra::ConvolutionOperator& op) {
    Require(!op.samples.empty(), "an operator without samples");
    for (const double v : op.samples) {
        Require(std::isfinite(v), "a sample that is not finite");
    }
    Require(op.zeroIndex < op.samples.size(), "time zero outside the samples");
    Require(std::isfinite(op.sampleInterval) && op.sampleInterval > 0.0, "interval");
    Require(!op.sampleIntervalText.empty(), "interval text");
}

} // namespace

NIVRA_FUZZ_TARGET(operator_dump)(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const nivra::VolumeOperator ops =
            nivra::cli::OperatorFromDesignJson(text, kDumpPath, nivra::NumberLocale::Point());
        Require(ops.operators.size() == ops.centres.size() && !ops.operators.empty(),
                "one centre per operator");
        for (const nivra::ConvolutionOperator& op : ops.operators) {
            CheckDumpOperator(op);
        }
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        Require(nivra::fuzz::StartsWith(message, kOpening), "message does not name the file",
                message);
        Require(message.size() <= kDumpLongestMessage, "message too long", message);
        Require(message.find('\n') == std::string_view::npos, "message of several lines", message);
    }
    return 0;
}

/*
 * Turns the environment variable into the engine's stop seam, and turns the engine's ApplyStopped
 * into an immediate end of the process.
 */
#include "cli/apply_stop_environment.h"

#include "engine/core/user_error.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace nivra::cli {

namespace {

// The block number after `prefix`, when value is prefix followed by a whole
// number >= 0 and nothing else.
std::optional<std::int64_t> BlockAfter(std::string_view value, std::string_view prefix) {
    if (value.substr(0, prefix.size()) != prefix || value.size() == prefix.size()) {
        return std::nullopt;
    }
    const std::string_view digits = value.substr(prefix.size());
    std::int64_t block = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), block);
    // A number too large for 64 bits sets error, "3x" leaves end before the x, and "-1" parses but
    // is negative; all three are refused.
    if (error != std::errc() || end != digits.data() + digits.size() || block < 0) {
        return std::nullopt;
    }
    return block;
}

} // namespace

ApplyStopSeam ApplyStopSeamFromEnvironment() {
    const char* raw = std::getenv(kApplyTestStopVariable);
    ApplyStopSeam seam;
    if (raw == nullptr) {
        return seam;
    }
    const std::string_view value(raw);
    seam.stopAfterBlock = BlockAfter(value, "after:");
    seam.stopInsideBlock = BlockAfter(value, "inside:");
    seam.journal.failAppendAt = BlockAfter(value, "journal-full:");
    // The variable is set here, so an empty seam means that none of the three forms matched.
    if (seam.Empty()) {
        throw UserError(std::string(kApplyTestStopVariable) + "=" + raw +
                        ": a test seam takes after:K or inside:K, K a block number, or "
                        "journal-full:K, K a journal record");
    }
    return seam;
}

void ExitIfStopped(const std::function<void()>& work) {
    try {
        work();
    } catch (const ApplyStopped&) {
        // _Exit runs no destructors and no atexit handlers, which is what leaves the files as a
        // crash would.
        std::_Exit(kApplyStoppedExitStatus);
    }
}

} // namespace nivra::cli

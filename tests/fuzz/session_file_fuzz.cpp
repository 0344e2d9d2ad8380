// The session file reader on any bytes. A read either gives a record that
// writes and reads back to itself, or ends with a UserError that names the
// session file. The whole input is the file's text.

#include "engine/core/user_error.h"
#include "engine/session/session_file.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;
using nivra::fuzz::StartsWith;

const std::string kSessionPath = "/fuzz/s.nivra";
constexpr std::string_view kSessionPlace = "Session file \"/fuzz/s.nivra\"";

} // namespace

NIVRA_FUZZ_TARGET(session_file)(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = nivra::fuzz::AsText(data, size);
    nivra::DesignSessionRecord record;
    try {
        record = nivra::ParseSessionText(text, kSessionPath);
    } catch (const nivra::UserError& e) {
        Require(StartsWith(e.what(), kSessionPlace), "a message without the session file",
                e.what());
        return 0;
    }
    const std::string written = nivra::SessionText(record, kSessionPath);
    Require(nivra::ParseSessionText(written, kSessionPath) == record,
            "a record that reads back changed", written);
    return 0;
}

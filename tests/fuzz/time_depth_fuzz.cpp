// The time-depth table reader on any bytes. A read either gives at least two
// pairs, both columns strictly increasing and finite, or ends with a UserError
// that names the file (without its folders) and stays short. The time at a
// depth is the pair's own at each pair, lies between the neighbouring pairs'
// times inside the table and does not exist outside it.
// The whole input is the table's text.

#include "engine/core/user_error.h"
#include "engine/wells/time_depth_table.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;

const std::string kTableFuzzPath = "/fuzz/td.txt";
constexpr std::string_view kTableFuzzPlace = "Time-depth table \"td.txt\"";
// At most one quoted word (60 code points of at most 4 bytes) per message.
constexpr std::size_t kTableLongestMessage = 500;

void CheckTable(const nivra::TimeDepthTable& table) {
    const std::size_t n = table.depthM.size();
    Require(n >= 2 && table.twtS.size() == n, "pair counts");
    for (std::size_t i = 0; i < n; ++i) {
        Require(std::isfinite(table.depthM[i]) && std::isfinite(table.twtS[i]), "not finite");
        Require(table.TwtAt(table.depthM[i]) == table.twtS[i], "not exact at a pair");
        if (i == 0) {
            continue;
        }
        Require(table.depthM[i] > table.depthM[i - 1] && table.twtS[i] > table.twtS[i - 1],
                "a column does not increase");
        const double middle = 0.5 * table.depthM[i - 1] + 0.5 * table.depthM[i];
        const std::optional<double> twt = table.TwtAt(middle);
        Require(twt.has_value(), "no time inside the table");
        Require(*twt >= table.twtS[i - 1] && *twt <= table.twtS[i],
                "a time outside its neighbours' times");
    }
    const double inf = std::numeric_limits<double>::infinity();
    Require(!table.TwtAt(std::nextafter(table.depthM.front(), -inf)), "a time above the table");
    Require(!table.TwtAt(std::nextafter(table.depthM.back(), inf)), "a time below the table");
    Require(!table.TwtAt(std::numeric_limits<double>::quiet_NaN()), "a time at NaN");
}

} // namespace

NIVRA_FUZZ_TARGET(time_depth)(const std::uint8_t* data, std::size_t size) {
    try {
        CheckTable(nivra::ParseTimeDepthText(nivra::fuzz::AsText(data, size), kTableFuzzPath));
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        Require(nivra::fuzz::StartsWith(message, kTableFuzzPlace), "a message without the file", message);
        Require(message.size() < kTableLongestMessage, "a message too long", message);
    }
    return 0;
}

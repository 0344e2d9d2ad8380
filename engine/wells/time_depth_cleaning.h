#pragma once
// What the time-depth reader did to a table it accepted, as counts: the
// caller says it where its user reads (standard error of the tools, the
// report's well line), in the words of TimeDepthCleaningText.

#include <cstddef>
#include <string>

namespace nivra {

struct TimeDepthCleaning {
    std::size_t headerLines = 0;   // leading lines whose first word is not a number, skipped
    std::size_t repeatedRows = 0;  // rows equal to an earlier row (depth and time), dropped
    std::size_t reorderedRows = 0; // kept rows shallower than a row of an earlier line

    bool Any() const { return headerLines != 0 || repeatedRows != 0 || reorderedRows != 0; }
    bool operator==(const TimeDepthCleaning&) const = default;
};

// "1 header line skipped, 2 repeated rows kept once, 1 row out of depth order
// placed by depth": the clauses whose count is not zero, in that order, joined
// by ", "; empty when nothing was done.
std::string TimeDepthCleaningText(const TimeDepthCleaning& cleaning);

} // namespace nivra

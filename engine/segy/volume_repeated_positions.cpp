/*
 * Finds positions shared by several selected traces and words them as warnings. One sort of a copy
 * of the packed keys yields the repeated ones. A second walk over the unsorted positions then
 * looks each one up by binary search, so the warnings follow the order of the selection rather
 * than the order of the keys.
 */
#include "engine/segy/volume_repeated_positions.h"

#include "engine/core/user_error.h"

#include <algorithm>
#include <stdexcept>

namespace nivra {

namespace {

std::int32_t InlineOf(std::uint64_t position) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(position >> 32));
}

std::int32_t CrosslineOf(std::uint64_t position) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(position & 0xffffffffu));
}

// The positions that occur more than once, sorted, each once.
std::vector<std::uint64_t> RepeatedKeys(const std::vector<std::uint64_t>& positions) {
    std::vector<std::uint64_t> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint64_t> repeated;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Equal keys are neighbours after the sort. A run 7 7 7 matches twice, and the check
        // against back() keeps the second match from adding 7 again.
        if (sorted[i] == sorted[i - 1] && (repeated.empty() || repeated.back() != sorted[i])) {
            repeated.push_back(sorted[i]);
        }
    }
    return repeated;
}

} // namespace

std::uint64_t PackTracePosition(std::int32_t inlineNumber, std::int32_t crosslineNumber) {
    // Each number passes through uint32_t because a negative crossline widened directly would
    // sign-extend over the inline half. Inline 10, crossline -1 packs to 0x0000000affffffff, and
    // CrosslineOf turns the low half back into -1.
    return (std::uint64_t{static_cast<std::uint32_t>(inlineNumber)} << 32) |
           std::uint64_t{static_cast<std::uint32_t>(crosslineNumber)};
}

std::vector<std::string> RepeatedPositionWarnings(const VolumeSelection& selection,
                                                  const std::vector<std::uint64_t>& positions) {
    if (positions.size() != selection.traces.size()) {
        throw std::invalid_argument("RepeatedPositionWarnings: one position per selected trace");
    }
    std::vector<std::string> warnings;
    // Every selected trace at inline 0, crossline 0: a 2-D line (or traces
    // with no numbers at those bytes), whose traces have no position to repeat.
    if (std::all_of(positions.begin(), positions.end(), [](std::uint64_t p) { return p == 0; })) {
        // An empty selection leaves here too, since all_of holds for no elements.
        return warnings;
    }
    const std::vector<std::uint64_t> repeated = RepeatedKeys(positions);
    if (repeated.empty()) {
        return warnings;
    }
    // The first selected trace of each repeated position, found in file order.
    std::vector<std::int64_t> firstHolder(repeated.size(), -1);
    const std::string prefix = "SEG-Y volume " + QuotedPath(selection.layout.path) + ": ";
    std::int64_t unnamed = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto found = std::lower_bound(repeated.begin(), repeated.end(), positions[i]);
        if (found == repeated.end() || *found != positions[i]) {
            continue;
        }
        // firstHolder runs parallel to repeated, and -1 marks a key not met yet, which no file
        // position counted from 0 can equal.
        std::int64_t& first = firstHolder[static_cast<std::size_t>(found - repeated.begin())];
        const std::int64_t trace = selection.traces[i];
        if (first < 0) {
            first = trace;
        } else if (warnings.size() < kRepeatedPositionsNamed) {
            // The partner stays the first holder: traces 3, 9 and 12 on one position give the
            // pairs 3 and 9, then 3 and 12.
            warnings.push_back(prefix + "trace " + std::to_string(first + 1) + " and trace " +
                               std::to_string(trace + 1) + " both hold inline " +
                               std::to_string(InlineOf(positions[i])) + ", crossline " +
                               std::to_string(CrosslineOf(positions[i])) + "; both are used");
        } else {
            ++unnamed;
        }
    }
    if (unnamed > 0) {
        warnings.push_back(prefix + "and " + std::to_string(unnamed) + " more selected trace" +
                           (unnamed == 1 ? " repeats" : "s repeat") +
                           " the inline and crossline of an earlier one");
    }
    return warnings;
}

} // namespace nivra

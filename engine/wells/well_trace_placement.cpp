/*
 * Converts between a well's placement and its text. The parser builds its results through the same
 * four functions that other code can call, so what it returns is marked as given. Text it cannot
 * read ends in one error that quotes the whole input, whichever part was wrong.
 */
#include "engine/wells/well_trace_placement.h"

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"

#include <algorithm>
#include <cctype>

namespace nivra {

namespace {

// Returns a view into the caller's characters, not a copy, so it must not outlive them; text of
// blanks alone becomes empty. The cast matters because isspace is undefined for negative char
// values.
std::string_view TrimmedPlacementWord(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Only text is lowered, so word must be given in lower case. The sizes are compared first because
// std::equal reads as many characters from word as text has.
bool SameWordWithoutCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// Being noreturn, it lets the parser end in a call to it without a return statement.
[[noreturn]] void ThrowBadPlacement(std::string_view text) {
    throw UserError("\"" + std::string(text) +
                    "\" places no well on a trace: give IL:XL (inline and crossline, two whole "
                    "numbers), trace:T (the T-th trace of the file, from 1), xy (the trace nearest "
                    "the well's X/Y) or none (no trace, no tie)");
}

} // namespace

WellTracePlacement LinesPlacement(std::int32_t inlineNumber, std::int32_t crosslineNumber) {
    WellTracePlacement placement;
    placement.kind = WellTracePlacement::Kind::Lines;
    placement.given = true;
    placement.inlineNumber = inlineNumber;
    placement.crosslineNumber = crosslineNumber;
    return placement;
}

// Takes the position as it is; the lower limit of 1 is checked in ParseWellTracePlacement.
WellTracePlacement PositionPlacement(std::int64_t position) {
    WellTracePlacement placement;
    placement.kind = WellTracePlacement::Kind::Position;
    placement.given = true;
    placement.position = position;
    return placement;
}

WellTracePlacement XyPlacement() {
    WellTracePlacement placement;
    // The kind is already Xy by default, so this flag alone tells a written "xy" from nothing
    // given.
    placement.given = true;
    return placement;
}

WellTracePlacement NonePlacement() {
    WellTracePlacement placement;
    placement.kind = WellTracePlacement::Kind::None;
    placement.given = true;
    return placement;
}

std::string WellTracePlacementText(const WellTracePlacement& placement) {
    if (!placement.given) {
        return {};
    }
    switch (placement.kind) {
    case WellTracePlacement::Kind::Lines:
        return std::to_string(placement.inlineNumber) + ":" +
               std::to_string(placement.crosslineNumber);
    case WellTracePlacement::Kind::Position:
        return "trace:" + std::to_string(placement.position);
    case WellTracePlacement::Kind::None:
        return "none";
    case WellTracePlacement::Kind::Xy:
        break;
    }
    return "xy";
}

WellTracePlacement ParseWellTracePlacement(std::string_view text) {
    const std::string_view word = TrimmedPlacementWord(text);
    if (SameWordWithoutCase(word, "xy")) {
        return XyPlacement();
    }
    if (SameWordWithoutCase(word, "none")) {
        return NonePlacement();
    }
    const auto colon = word.find(':');
    // Exactly one colon is accepted: "1200" and "1:2:3" are both refused, as is empty text.
    if (colon == std::string_view::npos || word.find(':', colon + 1) != std::string_view::npos) {
        ThrowBadPlacement(text);
    }
    // Each side is trimmed by itself, so "1200 : 3400" reads like "1200:3400".
    const std::string_view left = TrimmedPlacementWord(word.substr(0, colon));
    const std::string_view right = TrimmedPlacementWord(word.substr(colon + 1));
    try {
        if (SameWordWithoutCase(left, "trace")) {
            const std::int32_t position = ParseInteger(right);
            if (position < 1) {
                // Thrown inside the try, so the handler below catches it and throws the same
                // message again.
                ThrowBadPlacement(text);
            }
            return PositionPlacement(position);
        }
        return LinesPlacement(ParseInteger(left), ParseInteger(right));
    } catch (const UserError&) {
        // Replaces an error about one number with the one that quotes the full text and lists the
        // forms.
        ThrowBadPlacement(text);
    }
}

} // namespace nivra

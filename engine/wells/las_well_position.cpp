// The well's position from its LAS ~W section.

#include "engine/core/ascii_text.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/wells/las_file.h"

namespace nivra {

namespace {

std::optional<double> PositionNumber(std::string_view word) {
    try {
        return ParseFloat(word, NumberLocale::Point());
    } catch (const UserError&) {
        return std::nullopt;
    }
}

std::optional<WellPosition> FromItems(const LasFile& las, std::string_view xName,
                                      std::string_view yName) {
    const LasHeaderItem* x = las.WellItem(xName);
    const LasHeaderItem* y = las.WellItem(yName);
    if (x == nullptr || y == nullptr) {
        return std::nullopt;
    }
    const std::optional<double> xValue = PositionNumber(x->value);
    const std::optional<double> yValue = PositionNumber(y->value);
    if (!xValue || !yValue) {
        return std::nullopt;
    }
    return WellPosition{*xValue, *yValue};
}

// Reads "NAME = NUMBER" at the start of text (blanks free around each part),
// followed by blanks and at most one ',' or ';'; advances text past it.
std::optional<std::pair<char, double>> NamedNumber(std::string_view& text) {
    std::string_view s = TrimBlanks(text);
    if (s.empty()) {
        return std::nullopt;
    }
    const char name = AsciiLower(s.front());
    s = TrimBlanks(s.substr(1));
    if (s.empty() || s.front() != '=') {
        return std::nullopt;
    }
    s = TrimBlanks(s.substr(1));
    std::size_t end = 0;
    while (end < s.size() &&
           (std::string_view("0123456789.+-eE").find(s[end]) != std::string_view::npos)) {
        ++end;
    }
    const std::optional<double> value = PositionNumber(s.substr(0, end));
    if (!value) {
        return std::nullopt;
    }
    s = TrimBlanks(s.substr(end));
    if (!s.empty() && (s.front() == ',' || s.front() == ';')) {
        s.remove_prefix(1);
    }
    text = s;
    return std::pair{name, *value};
}

// "X = 123.4 Y = 567.8" (either order, without case, blanks free, a comma or
// semicolon allowed after each number), and nothing else.
std::optional<WellPosition> FromLocation(std::string_view text) {
    const auto first = NamedNumber(text);
    if (!first) {
        return std::nullopt;
    }
    const auto second = NamedNumber(text);
    if (!second || !TrimBlanks(text).empty()) {
        return std::nullopt;
    }
    if (first->first == 'x' && second->first == 'y') {
        return WellPosition{first->second, second->second};
    }
    if (first->first == 'y' && second->first == 'x') {
        return WellPosition{second->second, first->second};
    }
    return std::nullopt;
}

} // namespace

std::optional<WellPosition> LasWellPosition(const LasFile& las) {
    if (auto position = FromItems(las, "XCOORD", "YCOORD")) {
        return position;
    }
    if (auto position = FromItems(las, "X", "Y")) {
        return position;
    }
    const LasHeaderItem* loc = las.WellItem("LOC");
    if (loc == nullptr) {
        return std::nullopt;
    }
    // "LOC.X = 1 Y = 2 : ..." puts the "X" into the unit field; the location
    // is the unit and the value together.
    return FromLocation(loc->unit.empty() ? loc->value : loc->unit + " " + loc->value);
}

} // namespace nivra

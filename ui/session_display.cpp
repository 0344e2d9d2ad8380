/*
 * Turns the chart switches into their saved form and back. The switches are copied unchanged,
 * while the legend corner passes through one table of names. Both directions search that same
 * table, so a corner saved here is found again under the name it was given.
 */
#include "ui/session_display.h"

#include <array>
#include <utility>

namespace nivra::ui {

namespace {

const std::array<std::pair<const char*, Qt::Alignment>, 4>& CornerNames() {
    static const std::array<std::pair<const char*, Qt::Alignment>, 4> names = {{
        {"top-right", Qt::AlignTop | Qt::AlignRight},
        {"top-left", Qt::AlignTop | Qt::AlignLeft},
        {"bottom-right", Qt::AlignBottom | Qt::AlignRight},
        {"bottom-left", Qt::AlignBottom | Qt::AlignLeft},
    }};
    return names;
}

} // namespace

SessionDisplay ToSessionDisplay(const ChartDisplay& display) {
    SessionDisplay saved;
    saved.grid = display.grid;
    saved.legend = display.legend;
    saved.kaiserCurve = display.kaiserCurve;
    // A corner that matches no row leaves the name a new SessionDisplay starts with.
    for (const auto& [name, corner] : CornerNames()) {
        if (corner == display.legendCorner) {
            saved.legendCorner = name;
        }
    }
    return saved;
}

ChartDisplay FromSessionDisplay(const SessionDisplay& saved) {
    ChartDisplay display;
    display.grid = saved.grid;
    display.legend = saved.legend;
    display.kaiserCurve = saved.kaiserCurve;
    for (const auto& [name, corner] : CornerNames()) {
        if (saved.legendCorner == name) {
            display.legendCorner = corner;
        }
    }
    return display;
}

} // namespace nivra::ui

#pragma once
// The workbench's chart switches as a saved session records them: the same
// switches, the legend's corner by its name in the file.

#include "engine/session/session_file.h"
#include "ui/chart_display.h"

namespace nivra::ui {

nivra::SessionDisplay ToSessionDisplay(const ChartDisplay& display);
// A corner name the file cannot hold (the reader refuses those) reads as the
// top right, where the legends start.
ChartDisplay FromSessionDisplay(const nivra::SessionDisplay& display);

} // namespace nivra::ui

#pragma once
// Placement shared by the secondary windows: centred on the screen the first
// time they are shown.

class QWidget;

namespace nivra::ui {

// Puts the window's client area in the middle of its screen's available area.
void CentreOnScreen(QWidget* window);

} // namespace nivra::ui

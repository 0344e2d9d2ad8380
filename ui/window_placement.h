#pragma once
// Placement shared by the secondary windows: centred on the screen the first
// time they are shown, and controls placed inside group boxes by the
// coordinates of the group's client area.

class QGroupBox;
class QPoint;
class QRect;
class QWidget;

namespace nivra::ui {

// Puts the window's client area in the middle of its screen's available area.
void CentreOnScreen(QWidget* window);

// The top-left corner of a group box's client area (below its caption), in
// the group box's own coordinates. Positions of controls inside a group box
// are measured from here.
QPoint GroupClientOrigin(const QGroupBox* box);

// child->setGeometry with rect measured from the group box's client origin.
void PlaceInGroup(QGroupBox* box, QWidget* child, const QRect& rect);

} // namespace nivra::ui

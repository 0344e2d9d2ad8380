#pragma once
// The main window's part of a saved session: its title, which names the
// session file, and its place on the screen.

#include "engine/session/session_file.h"

#include <QString>

class QWidget;

namespace nivra::ui {

// "NIVRA — name.nivra" (the file name only), or "NIVRA" before any save or
// open; a "*" follows while modified. Written out in full rather than through
// Qt's "[*]" placeholder, so windowTitle() is the text the user sees.
QString SessionWindowTitle(const QString& sessionPath, bool modified);

// The window's place in device-independent pixels: its client area, and
// for a maximized window the place it returns to.
nivra::SessionWindowGeometry WindowGeometry(const QWidget& window);
// Puts the window there. A place on no screen (a screen gone since the save)
// keeps the window where it is, at the saved size.
void RestoreWindowGeometry(QWidget& window, const nivra::SessionWindowGeometry& geometry);

} // namespace nivra::ui

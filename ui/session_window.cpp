/*
 * Composes the main window's title and carries its place and maximized state into a saved session
 * and back.
 */
#include "ui/session_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace nivra::ui {

QString SessionWindowTitle(const QString& sessionPath, bool modified) {
    QString title = QStringLiteral("NIVRA");
    if (!sessionPath.isEmpty()) {
        title += QStringLiteral(" \u2014 ") + QFileInfo(sessionPath).fileName();
    }
    return modified ? title + QLatin1Char('*') : title;
}

SessionWindowGeometry WindowGeometry(const QWidget& window) {
    const bool maximized = window.isMaximized();
    const QRect place = maximized ? window.normalGeometry() : window.geometry();
    return {place.x(), place.y(), place.width(), place.height(), maximized};
}

void RestoreWindowGeometry(QWidget& window, const SessionWindowGeometry& geometry) {
    const QRect place(geometry.x, geometry.y, geometry.width, geometry.height);
    // Overlapping one screen's available area is enough, so a place partly off the screen is
    // restored as saved.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        onScreen = onScreen || screen->availableGeometry().intersects(place);
    }
    // Leaves the maximized state before the place is set, so that the place becomes the normal
    // geometry, the one WindowGeometry reads from a maximized window; maximizing comes last.
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    if (onScreen) {
        window.setGeometry(place);
    } else {
        window.resize(place.size());
    }
    if (geometry.maximized) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
}

} // namespace nivra::ui

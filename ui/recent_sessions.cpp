/*
 * Keeps a list of file paths in one settings entry: reading it drops the paths that no longer name
 * a file, and remembering a path moves it to the front and trims the tail.
 */
#include "ui/recent_sessions.h"

#include <QFileInfo>
#include <QSettings>

namespace nivra::ui {

namespace {

const QString kRecentSessionsKey = QStringLiteral("sessions/recent");

} // namespace

QStringList RecentSessions() {
    QSettings settings;
    const QStringList kept = settings.value(kRecentSessionsKey).toStringList();
    QStringList existing;
    for (const QString& path : kept) {
        if (QFileInfo(path).isFile()) {
            existing << path;
        }
    }
    // Written back only when a path was dropped, so a plain read leaves the settings untouched.
    if (existing != kept) {
        settings.setValue(kRecentSessionsKey, existing);
    }
    return existing;
}

void RememberRecentSession(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSettings settings;
    QStringList recent = settings.value(kRecentSessionsKey).toStringList();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentSessionsLimit) {
        recent.removeLast();
    }
    settings.setValue(kRecentSessionsKey, recent);
}

} // namespace nivra::ui

#pragma once
// The session files opened or saved last, most recent first, kept in the
// application's settings (QSettings) across runs.

#include <QString>
#include <QStringList>

namespace nivra::ui {

inline constexpr int kRecentSessionsLimit = 8;

// The recent sessions that still exist, most recent first; the ones gone
// since are dropped from the kept list.
QStringList RecentSessions();
// Puts path (made absolute) first, once, keeping at most kRecentSessionsLimit.
void RememberRecentSession(const QString& path);

} // namespace nivra::ui

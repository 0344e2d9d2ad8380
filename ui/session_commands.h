#pragma once
// The workbench's commands on saved sessions (docs/session.md): Open
// Session (Ctrl+O), Save Session (Ctrl+S) and Save Session As
// (Ctrl+Shift+S) as actions of the main window, the same in a context menu
// of the command bar with the recent sessions, the window title that names
// the session and marks unsaved changes, and the question before unsaved
// changes are set aside. An open reads and checks the file first, then
// replays it in a BackgroundTask (a SEG-Y input recomputes its spectrum) and
// hands the result to the session on the GUI thread, so a failed or
// cancelled open leaves the design as it was. Failures go to the error report.

#include "engine/session/session_file.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QStatusBar;
class QWidget;

namespace nivra::ui {

class DesignSession;
class BackgroundTask;

class SessionCommands : public QObject {
    Q_OBJECT
public:
    // The Wells window's rows as they stand, which a save records.
    using WellRows = std::function<std::vector<nivra::SessionWellRow>()>;
    // window: the main window (its actions, title and geometry; it holds this);
    // commandBar: where the right-click menu opens; wellRows: the Wells
    // window's rows.
    SessionCommands(QWidget* window, DesignSession& session, QStatusBar* statusBar,
                    QWidget* commandBar, WellRows wellRows);
    // Cancels an open in progress and waits for it.
    ~SessionCommands() override;

    // Open Session…: the unsaved-changes question, the open dialog, then OpenSession.
    void OpenClicked();
    // Opens the session file at path (the command line, a drop, a recent
    // session): the unsaved-changes question, the file read (a damaged file
    // is refused), the changed-inputs question, then the replay in the
    // background. Errors propagate; the design changes only when the replay
    // completes.
    void OpenSession(const QString& path);
    // Save Session: to the session's file, or as Save Session As before any.
    // Returns whether it saved. Errors propagate.
    bool Save();
    // Save Session As…: asks for a file (".nivra" added when missing).
    bool SaveAs();
    // Before the window closes: true when nothing unsaved would be lost (no
    // changes, saved now, or discarded), false to keep the window open.
    bool MayClose();

    // The open's replay while it runs.
    BackgroundTask* Task() const;

    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    // The command bar's right-click menu: the three actions and the recent sessions.
    QMenu* commandBarMenu = nullptr;
    // Filled each time it opens: most recent first, missing files left out.
    QMenu* recentMenu = nullptr;

Q_SIGNALS:
    // An open's replay ended and its outcome was shown (the session adopted
    // it, or the status bar or the error report told why not).
    void OpenEnded();

private:
    // The Save / Discard / Cancel question before unsaved changes are set
    // aside by what (an open, the quit); true to go on.
    bool MaySetAside(const QString& what);
    bool SaveTo(const QString& path);
    void Replay(const QString& path);
    void FillRecentMenu();
    void ShowTitle();

    QWidget* window_;
    DesignSession& session_;
    QStatusBar* statusBar_;
    WellRows wellRows_;
    QPointer<BackgroundTask> task_;
};

// The open dialog's name filters: sessions first, then every file.
QStringList SessionOpenFilters();
// path with ".nivra" appended unless it ends so (in any case).
QString WithSessionSuffix(const QString& path);

} // namespace nivra::ui

/*
 * Saves the design to session files and opens them again, through three window actions, a context
 * menu and a list of recent sessions. Both ways of opening first ask MaySetAside about unsaved
 * changes, then go through Replay, which reads the record on the GUI thread, recomputes the design
 * in a BackgroundTask and hands the result to the session only when that task has completed. Both
 * ways of saving end in SaveTo. One replay runs at a time, tracked by task_, and failures travel
 * as exceptions up to the RunHandler call around each handler.
 */
#include "ui/session_commands.h"

#include "engine/core/file_fingerprint.h"
#include "engine/core/user_error.h"
#include "engine/session/session_file.h"
#include "ui/background_task.h"
#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/nivra_application.h"
#include "ui/recent_sessions.h"
#include "ui/session_window.h"
#include "ui/volume_spectrum_warnings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nivra::ui {

namespace {

const QString kSessionSuffix = QStringLiteral(".nivra");

QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// The fingerprints of the record's inputs as they are now, by path: what the
// replay reads (the user may have chosen to go on with changed inputs).
std::map<std::string, FileFingerprint> InputFingerprints(const DesignSessionRecord& record) {
    std::vector<std::string> paths;
    if (record.seismic) {
        paths.push_back(record.seismic->file.path);
    }
    if (record.well) {
        if (record.well->text) {
            paths.push_back(record.well->text->path);
        }
        for (const SessionWell& well : record.well->wells) {
            paths.push_back(well.las.path);
            paths.push_back(well.timeDepth.path);
        }
    }
    // Keyed by path, so inputs shared by several wells end up as one entry.
    std::map<std::string, FileFingerprint> fingerprints;
    for (const std::string& path : paths) {
        fingerprints[path] = FingerprintFile(path);
    }
    return fingerprints;
}

QString ChangedInputsQuestion(const QString& sessionPath, const std::vector<std::string>& changed) {
    QStringList names;
    for (const std::string& path : changed) {
        names << QDir::toNativeSeparators(QString::fromStdString(path));
    }
    // Both values go into one arg call, which substitutes them in a single pass: a "%2" inside the
    // session's file name stays as text. Chained calls would replace it.
    return QStringLiteral("These inputs of %1 changed or are missing since the session was "
                          "saved:\n\n%2\n\nOpen the session with their content as it is now? "
                          "No leaves the design as it is.")
        .arg(FileName(sessionPath), names.join(QLatin1Char('\n')));
}

// What the replay hands to the GUI thread.
struct ReplayResult {
    ReplayedSession replayed;
    std::map<std::string, FileFingerprint> fingerprints;
};

} // namespace

QStringList SessionOpenFilters() {
    return {QStringLiteral("NIVRA session (*.nivra)"), QStringLiteral("All files (*)")};
}

QString WithSessionSuffix(const QString& path) {
    // The suffix is matched whatever its case and added after any other: "line.NIVRA" stays as it
    // is, "line" becomes "line.nivra" and "line.old" becomes "line.old.nivra".
    return path.endsWith(kSessionSuffix, Qt::CaseInsensitive) ? path : path + kSessionSuffix;
}

SessionCommands::SessionCommands(QWidget* window, DesignSession& session, QStatusBar* statusBar,
                                 QWidget* commandBar, WellRows wellRows)
    : window_(window), session_(session), statusBar_(statusBar), wellRows_(std::move(wellRows)) {
    // The handler is a member function pointer of any return type, so Save and SaveAs, which
    // return bool, fit beside OpenClicked; their result is dropped here.
    auto addAction = [this](const QString& name, const QString& text, const QKeySequence& keys,
                            const QString& hint, auto handler) {
        auto* action = new QAction(text, window_);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this,
                [this, handler] { NivraApplication::RunHandler([&] { (this->*handler)(); }); });
        // A shortcut works only for an action that belongs to a widget; adding it to the window
        // makes the keys work without the context menu being open.
        window_->addAction(action);
        return action;
    };
    openAction =
        addAction(QStringLiteral("openSessionAction"), QStringLiteral("Open Session…"),
                  QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Open a saved design session"),
                  &SessionCommands::OpenClicked);
    saveAction =
        addAction(QStringLiteral("saveSessionAction"), QStringLiteral("Save Session"),
                  QKeySequence(Qt::CTRL | Qt::Key_S),
                  QStringLiteral("Save the design session to its file"), &SessionCommands::Save);
    saveAsAction = addAction(
        QStringLiteral("saveSessionAsAction"), QStringLiteral("Save Session As…"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        QStringLiteral("Save the design session to a new file"), &SessionCommands::SaveAs);

    commandBarMenu = new QMenu(commandBar);
    commandBarMenu->setObjectName(QStringLiteral("sessionMenu"));
    commandBarMenu->addAction(openAction);
    commandBarMenu->addAction(saveAction);
    commandBarMenu->addAction(saveAsAction);
    commandBarMenu->addSeparator();
    recentMenu = commandBarMenu->addMenu(QStringLiteral("Recent sessions"));
    recentMenu->setObjectName(QStringLiteral("recentSessionsMenu"));
    // Refilled each time it is about to show, so sessions remembered since the last time appear.
    connect(recentMenu, &QMenu::aboutToShow, this, &SessionCommands::FillRecentMenu);
    FillRecentMenu();
    // Qt emits customContextMenuRequested only under this policy. The position arrives in the
    // command bar's coordinates, while popup needs screen coordinates.
    commandBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(commandBar, &QWidget::customContextMenuRequested, commandBarMenu,
            [this, commandBar](const QPoint& position) {
                commandBarMenu->popup(commandBar->mapToGlobal(position));
            });

    connect(&session_, &DesignSession::SaveStateChanged, this, &SessionCommands::ShowTitle);
    // The signal reports later changes only, so the first title is set by hand.
    ShowTitle();
}

SessionCommands::~SessionCommands() {
    // Ends a replay still under way while the members its Ended handler uses exist; QObject's own
    // cleanup of children would come after they are gone. Without a task the pointer is null and
    // delete does nothing.
    delete task_.data();
}

BackgroundTask* SessionCommands::Task() const {
    return task_;
}

void SessionCommands::ShowTitle() {
    window_->setWindowTitle(SessionWindowTitle(session_.SessionPath(), session_.Modified()));
}

void SessionCommands::FillRecentMenu() {
    recentMenu->clear();
    const QStringList recent = RecentSessions();
    for (const QString& path : recent) {
        QAction* action = recentMenu->addAction(QDir::toNativeSeparators(path));
        // The path is captured by value because the action outlives the loop and its list.
        connect(action, &QAction::triggered, this,
                [this, path] { NivraApplication::RunHandler([&] { OpenSession(path); }); });
    }
    if (recent.isEmpty()) {
        recentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
    }
}

// Returns true when the caller may replace or close the design: nothing is unsaved, the user
// discards the changes, or saving them succeeded.
bool SessionCommands::MaySetAside(const QString& what) {
    if (!session_.Modified()) {
        return true;
    }
    const QString question =
        QStringLiteral("The design has changes that are not saved in a session. Save them "
                       "before %1?")
            .arg(what);
    switch (Dialogs().Ask(window_, question,
                          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save: {
        // Starts as false so that a Save that throws inside RunHandler, or whose file dialog is
        // cancelled, counts as not saved and the design stays.
        bool saved = false;
        NivraApplication::RunHandler([&] { saved = Save(); });
        return saved;
    }
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool SessionCommands::MayClose() {
    return MaySetAside(QStringLiteral("closing"));
}

void SessionCommands::OpenClicked() {
    if (!MaySetAside(QStringLiteral("opening another session"))) {
        return;
    }
    if (const std::optional<QString> path =
            Dialogs().OpenFile(window_, QStringLiteral("Choose a session to open"),
                               LastUsedFolder(), SessionOpenFilters())) {
        Replay(*path);
    }
}

void SessionCommands::OpenSession(const QString& path) {
    if (!MaySetAside(QStringLiteral("opening %1").arg(FileName(path)))) {
        return;
    }
    Replay(path);
}

bool SessionCommands::Save() {
    // A design without a session file yet has an empty path, so Save turns into Save As.
    if (session_.SessionPath().isEmpty()) {
        return SaveAs();
    }
    return SaveTo(session_.SessionPath());
}

bool SessionCommands::SaveAs() {
    const std::optional<QString> path =
        Dialogs().SaveFileAs(window_, QStringLiteral("Choose the file to save the session in"),
                             {QStringLiteral("NIVRA session (*.nivra)")}, QStringLiteral("nivra"));
    if (!path) {
        return false;
    }
    return SaveTo(WithSessionSuffix(*path));
}

// Returns true or throws, never false: when SaveSession throws, the path is not remembered and no
// success message shows. wellRows_ is called at each save, so the rows are those of that moment.
bool SessionCommands::SaveTo(const QString& path) {
    session_.SaveSession(path, WindowGeometry(*window_), wellRows_());
    RememberRecentSession(path);
    statusBar_->showMessage(QStringLiteral("Session saved to %1").arg(path));
    return true;
}

void SessionCommands::Replay(const QString& path) {
    // A second replay is refused rather than queued, since task_ can follow only one.
    if (task_ != nullptr) {
        statusBar_->showMessage(QStringLiteral("Wait for the session being opened"));
        return;
    }
    // Read and checked before anything else: a damaged file changes nothing.
    const DesignSessionRecord record = ReadSessionFile(path.toStdString());
    const std::vector<std::string> changed = ChangedSessionInputs(record);
    // Asked only when the list is not empty; any answer but Yes leaves before a task exists.
    if (!changed.empty() && Dialogs().Ask(window_, ChangedInputsQuestion(path, changed),
                                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        statusBar_->showMessage(
            QStringLiteral("Session %1 not opened: its inputs changed").arg(FileName(path)));
        return;
    }
    // Shared by the worker, which fills it, and the Ended handler, which reads it only after
    // completion; whichever lambda lives longer keeps it alive.
    auto result = std::make_shared<ReplayResult>();
    task_ = new BackgroundTask(
        this,
        [record, result](VolumeProgress& progress) {
            // Taken before the replay reads the inputs, so a file altered during the replay no
            // longer matches the fingerprint kept for it.
            result->fingerprints = InputFingerprints(record);
            result->replayed = ReplaySession(record, &progress);
        },
        window_, QStringLiteral("Opening the session %1").arg(FileName(path)));
    task_->Window()->setWindowTitle(QStringLiteral("Open Session"));
    connect(task_, &BackgroundTask::Ended, this,
            [this, result, record, path](BackgroundTask::Outcome outcome, const QString& error) {
                // Cleared before anything that can throw, so a failed open does not block the next
                // one.
                task_ = nullptr;
                NivraApplication::RunHandler([&] {
                    switch (outcome) {
                    case BackgroundTask::Outcome::Completed: {
                        // Copied out first, because the next statement moves the replayed session
                        // away.
                        const std::vector<std::string> warnings =
                            result->replayed.volumeSpectrum
                                ? result->replayed.volumeSpectrum->warnings
                                : std::vector<std::string>{};
                        session_.AdoptSession(std::move(result->replayed), record,
                                              std::move(result->fingerprints), path);
                        if (!warnings.empty()) {
                            statusBar_->showMessage(VolumeSpectrumWarningsMessage(
                                QString::fromStdString(record.seismic->file.path), warnings));
                        }
                        if (record.window) {
                            RestoreWindowGeometry(*window_, *record.window);
                        }
                        RememberRecentSession(path);
                        return;
                    }
                    // Only the Completed branch touches session_, so the partly filled result is
                    // simply dropped here.
                    case BackgroundTask::Outcome::Cancelled:
                        statusBar_->showMessage(
                            QStringLiteral("Opening %1 cancelled: the design stays as it was")
                                .arg(FileName(path)));
                        return;
                    case BackgroundTask::Outcome::Failed:
                        statusBar_->showMessage(
                            QStringLiteral("Session %1 not opened: %2").arg(FileName(path), error));
                        // Thrown within RunHandler because Qt does not support exceptions passing
                        // through its signal dispatch. The status message is set before, as the
                        // throw ends this handler.
                        throw UserError(error.toStdString());
                    }
                });
                // Outside the switch, so it follows each of the three outcomes, with task_ already
                // null for its receivers.
                Q_EMIT OpenEnded();
            });
    // Started only once Ended is connected, so the end of even a very short replay is not missed.
    task_->Start();
}

} // namespace nivra::ui

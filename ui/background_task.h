#pragma once
// The workbench's long work (a volume spectrum, an operator application, a
// session replay, a trace count, a section) runs in a BackgroundTask: a
// worker thread that reports its progress in traces and stops at the engine's
// cancel flag. The work never touches the design session or a window: it
// takes copies in and hands results out through what it captured, and the
// task reports its end once, on the GUI thread.
//
// The rule every user relies on: a cancel wins over a late result. Once
// Cancel has been pressed, work that still completes ends as Cancelled, so
// whoever reads the result leaves the design as it was. A failure is reported
// once, as Failed with its message, even after Cancel; errors are shown by
// whoever handles Ended, at the window's edge.

#include "engine/segy/volume_progress.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace nivra::ui {

// Called in the worker thread at each progress report of work shown in a
// progress window, once the report is taken. Empty in the application; a
// test installs one to hold the work at a known point.
using TaskProgressHook = std::function<void(std::int64_t done, std::int64_t total)>;
void SetTaskProgressHook(TaskProgressHook hook);

class BackgroundTask;

// The small window-modal window of a task the user waits for: what runs, a
// bar and the traces done, and Cancel. Escape and the window's close button
// cancel too; the window stays until the work has stopped.
class TaskProgressWindow : public QDialog {
    Q_OBJECT
public:
    TaskProgressWindow(QWidget* parent, const QString& text, BackgroundTask& task);

    QLabel* textLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* tracesLabel = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void reject() override;

private:
    void ShowProgress(std::int64_t done, std::int64_t total);
    void ShowCancelling();

    BackgroundTask& task_;
};

class BackgroundTask : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Completed, Cancelled, Failed };
    Q_ENUM(Outcome)
    using Work = std::function<void(nivra::VolumeProgress& progress)>;

    // A task that works out of sight (its owner shows what it is doing).
    // Nothing runs before Start.
    BackgroundTask(QObject* owner, Work work);
    // A task whose progress window stands on window with the given text
    // ("Computing the seismic spectrum of x.sgy"); owned by owner.
    BackgroundTask(QObject* owner, Work work, QWidget* window, const QString& text);
    // Cancels the work and waits for it to stop (at its next block of
    // traces); Ended is not emitted.
    ~BackgroundTask() override;

    // Shows the progress window, if any, and starts the work.
    void Start();
    bool Running() const;
    // As the Cancel button: the work stops at its next block of traces, and
    // a result it still hands in is dropped.
    void Cancel();
    bool CancelRequested() const { return cancel_.load(); }
    // For work replaced by newer work: cancels it, drops whatever it ends
    // with (Ended is never emitted) and deletes the task once it has stopped.
    void Abandon();

    // The progress window, or null for a task that works out of sight.
    TaskProgressWindow* Window() const { return window_; }

Q_SIGNALS:
    // While the work runs, on the GUI thread: the traces done of those to
    // do, as last reported. Not after Cancel.
    void Progressed(std::int64_t done, std::int64_t total);
    // As Cancel is requested.
    void Cancelling();
    // Once, on the GUI thread, when the work has ended (the progress window
    // is hidden by then); error holds the message of a failure. Completed
    // only when no cancel was requested. The task deletes itself afterwards.
    void Ended(nivra::ui::BackgroundTask::Outcome outcome, const QString& error);

private:
    void ReportProgress();
    void Finish();

    Work work_;
    QPointer<TaskProgressWindow> window_;
    QThread* thread_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    bool abandoned_ = false;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    // Written by the worker before it ends, read on the GUI thread after.
    Outcome outcome_ = Outcome::Failed;
    QString error_;
};

} // namespace nivra::ui

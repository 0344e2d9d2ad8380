#pragma once
// Long work on a SEG-Y volume (a spectrum computation, an operator
// application) in a worker thread, shown in a small window-modal progress
// window whose Cancel sets the engine's cancel flag. The windows stay
// responsive; the task reports its end on the GUI thread. The work never
// touches the design session: it takes copies in and hands results out.

#include "engine/segy/volume_progress.h"

#include <QDialog>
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

// Called in the worker thread at each progress report of the work, once the
// report is taken. Empty in the application; a test installs one to hold
// the work at a known point.
using VolumeProgressHook = std::function<void(std::int64_t done, std::int64_t total)>;
void SetVolumeProgressHook(VolumeProgressHook hook);

class VolumeTask : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Completed, Cancelled, Failed };
    Q_ENUM(Outcome)
    using Work = std::function<void(nivra::VolumeProgress& progress)>;

    // A task whose progress window stands on parent with the given text
    // ("Computing the spectrum of x.sgy"). Nothing runs before Start.
    VolumeTask(QWidget* parent, const QString& text, Work work);
    // Cancels the work and waits for it to stop (at its next block of traces).
    ~VolumeTask() override;

    // Shows the progress window and starts the work in a worker thread.
    void Start();
    bool Running() const;
    // As the Cancel button: the work stops at its next block of traces.
    void Cancel();
    // Whether Cancel was pressed (the work may still have completed first).
    bool CancelRequested() const { return cancel_.load(); }

    QLabel* textLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* tracesLabel = nullptr;
    QPushButton* cancelButton = nullptr;

Q_SIGNALS:
    // Once, on the GUI thread, when the work has ended; the window is closed.
    // error holds the message of a failure.
    void Ended(nivra::ui::VolumeTask::Outcome outcome, const QString& error);

protected:
    void reject() override; // Escape and the window's close button cancel

private:
    void ShowProgress();
    void Finish();

    Work work_;
    QThread* thread_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    // Written by the worker before it ends, read on the GUI thread after.
    Outcome outcome_ = Outcome::Failed;
    QString error_;
};

} // namespace nivra::ui

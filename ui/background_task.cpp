/*
 * Runs one piece of work on its own thread and lets the GUI thread follow it. The worker only
 * stores trace counts in atomics, and a GUI timer polls them and emits Progressed, so the report
 * rate of the work does not flood the event loop. Cancelling sets a shared flag that the work sees
 * through its VolumeProgress. When the thread finishes, the GUI thread settles the outcome, hides
 * the window, schedules the task's deletion and emits Ended unless the task was abandoned.
 */
#include "ui/background_task.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace nivra::ui {

namespace {

TaskProgressHook& InstalledHook() {
    static TaskProgressHook hook;
    return hook;
}

// The bar counts in thousandths, so any trace count fits its int range.
constexpr int kBarSteps = 1000;
constexpr int kProgressMilliseconds = 100;

} // namespace

void SetTaskProgressHook(TaskProgressHook hook) {
    InstalledHook() = std::move(hook);
}

TaskProgressWindow::TaskProgressWindow(QWidget* parent, const QString& text, BackgroundTask& task)
    : QDialog(parent), task_(task) {
    setObjectName(QStringLiteral("volumeTask"));
    setWindowTitle(QStringLiteral("SEG-Y Volume"));
    setWindowModality(Qt::WindowModal);
    textLabel = new QLabel(text, this);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 0); // busy until the first report
    progressBar->setTextVisible(false);
    tracesLabel = new QLabel(QStringLiteral("Starting…"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(cancelButton, &QPushButton::clicked, &task_, &BackgroundTask::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textLabel);
    layout->addWidget(progressBar);
    layout->addWidget(tracesLabel);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    connect(&task_, &BackgroundTask::Progressed, this, &TaskProgressWindow::ShowProgress);
    connect(&task_, &BackgroundTask::Cancelling, this, &TaskProgressWindow::ShowCancelling);
}

// The base reject is not called, since it would hide the window at once. After the thread has
// finished this does nothing, and Finish hides the window.
void TaskProgressWindow::reject() {
    // The window stays until the work has stopped; the task hides it.
    if (task_.Running()) {
        task_.Cancel();
    }
}

void TaskProgressWindow::ShowProgress(std::int64_t done, std::int64_t total) {
    progressBar->setRange(0, kBarSteps);
    // Multiplies in 64 bits before dividing: 250 of 2000 traces gives 250 * 1000 / 2000 = 125
    // steps. ReportProgress lets only a positive total through, so the division is defined.
    progressBar->setValue(static_cast<int>(done * kBarSteps / total));
    tracesLabel->setText(QStringLiteral("%1 of %2 traces").arg(done).arg(total));
}

void TaskProgressWindow::ShowCancelling() {
    cancelButton->setEnabled(false);
    tracesLabel->setText(QStringLiteral("Cancelling…"));
}

BackgroundTask::BackgroundTask(QObject* owner, Work work) : QObject(owner), work_(std::move(work)) {
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMilliseconds);
    connect(progressTimer_, &QTimer::timeout, this, &BackgroundTask::ReportProgress);
}

BackgroundTask::BackgroundTask(QObject* owner, Work work, QWidget* window, const QString& text)
    : BackgroundTask(owner, std::move(work)) {
    window_ = new TaskProgressWindow(window, text, *this);
}

BackgroundTask::~BackgroundTask() {
    // The worker uses this object's members, so it must have stopped before they go. A queued call
    // to Finish is dropped with the object.
    if (thread_ != nullptr) {
        cancel_ = true;
        thread_->wait();
        delete thread_;
    }
    // Null if the window's parent has already deleted it.
    delete window_.data();
}

void BackgroundTask::Start() {
    // Only work the user watches in a progress window is offered to the hook.
    const TaskProgressHook hook = window_ != nullptr ? InstalledHook() : TaskProgressHook();
    thread_ = QThread::create([this, hook] {
        nivra::VolumeProgress progress;
        progress.cancel = &cancel_;
        progress.tracesDone = [this, &hook](std::int64_t done, std::int64_t total) {
            total_ = total;
            done_ = done;
            if (hook) {
                hook(done, total);
            }
        };
        try {
            work_(progress);
            outcome_ = Outcome::Completed;
        } catch (const nivra::VolumeWorkCancelled&) {
            outcome_ = Outcome::Cancelled;
        } catch (const std::exception& failure) {
            outcome_ = Outcome::Failed;
            error_ = QString::fromStdString(failure.what());
        }
    });
    connect(thread_, &QThread::finished, this, &BackgroundTask::Finish);
    progressTimer_->start();
    if (window_ != nullptr) {
        window_->show();
    }
    thread_->start();
}

bool BackgroundTask::Running() const {
    return thread_ != nullptr && !thread_->isFinished();
}

void BackgroundTask::Cancel() {
    cancel_ = true;
    Q_EMIT Cancelling();
}

void BackgroundTask::Abandon() {
    abandoned_ = true;
    cancel_ = true;
    if (thread_ == nullptr || thread_->isFinished()) {
        deleteLater();
    }
}

void BackgroundTask::ReportProgress() {
    // Keeps a late count from overwriting the "Cancelling…" label.
    if (cancel_) {
        return;
    }
    const std::int64_t total = total_;
    const std::int64_t done = done_;
    // Nothing has been reported yet, so the bar stays busy.
    if (total <= 0) {
        return;
    }
    Q_EMIT Progressed(done, total);
}

void BackgroundTask::Finish() {
    progressTimer_->stop();
    // Shows counts stored since the last timer tick.
    ReportProgress();
    if (window_ != nullptr) {
        window_->hide();
    }
    // Deletion waits for the event loop, so the task is still alive while Ended is handled below.
    deleteLater();
    if (abandoned_) {
        return;
    }
    // Cancel wins over a result that came in before the work saw it.
    const Outcome outcome =
        outcome_ == Outcome::Completed && cancel_ ? Outcome::Cancelled : outcome_;
    Q_EMIT Ended(outcome, error_);
}

} // namespace nivra::ui

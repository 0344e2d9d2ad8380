/*
 * Runs one piece of work in a worker thread while a small window shows how far it is. The worker
 * stores its counts in atomics and a timer on the GUI thread polls them, so the worker touches no
 * widget. Cancelling raises a flag that the work reads through its progress object; when the
 * thread ends, Finish hides the window and emits the outcome.
 */
#include "ui/volume_task.h"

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

VolumeProgressHook& InstalledHook() {
    static VolumeProgressHook hook;
    return hook;
}

// The bar counts in thousandths, so any trace count fits its int range.
constexpr int kBarSteps = 1000;
constexpr int kRefreshMilliseconds = 100;

} // namespace

void SetVolumeProgressHook(VolumeProgressHook hook) {
    InstalledHook() = std::move(hook);
}

VolumeTask::VolumeTask(QWidget* parent, const QString& text, Work work)
    : QDialog(parent), work_(std::move(work)) {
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
    connect(cancelButton, &QPushButton::clicked, this, &VolumeTask::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textLabel);
    layout->addWidget(progressBar);
    layout->addWidget(tracesLabel);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kRefreshMilliseconds);
    connect(progressTimer_, &QTimer::timeout, this, &VolumeTask::ShowProgress);
}

VolumeTask::~VolumeTask() {
    if (thread_ != nullptr) {
        // The flag goes up before the wait, which would otherwise last for all the remaining work.
        // A QThread must not be deleted while it runs.
        cancel_ = true;
        thread_->wait();
        delete thread_;
    }
}

void VolumeTask::Start() {
    // Copied on the GUI thread, so a hook installed later neither reaches this run nor races with
    // it.
    const VolumeProgressHook hook = InstalledHook();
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
    // The task lives on the GUI thread, so the signal is queued to it and Finish runs there.
    connect(thread_, &QThread::finished, this, &VolumeTask::Finish);
    progressTimer_->start();
    show();
    thread_->start();
}

bool VolumeTask::Running() const {
    return thread_ != nullptr && !thread_->isFinished();
}

void VolumeTask::Cancel() {
    cancel_ = true;
    cancelButton->setEnabled(false);
    tracesLabel->setText(QStringLiteral("Cancelling…"));
}

void VolumeTask::reject() {
    // The window stays until the work has stopped; Finish closes it.
    if (Running()) {
        Cancel();
    }
}

void VolumeTask::ShowProgress() {
    if (cancel_) {
        return;
    }
    const std::int64_t total = total_;
    const std::int64_t done = done_;
    if (total <= 0) {
        return;
    }
    progressBar->setRange(0, kBarSteps);
    // Multiplied before the integer division: 500 of 2000 traces gives 500000 / 2000 = 250 steps,
    // where dividing first would give 0.
    progressBar->setValue(static_cast<int>(done * kBarSteps / total));
    tracesLabel->setText(QStringLiteral("%1 of %2 traces").arg(done).arg(total));
}

void VolumeTask::Finish() {
    progressTimer_->stop();
    // One last poll, since the work may have reported after the timer's last tick.
    ShowProgress();
    hide();
    Q_EMIT Ended(outcome_, error_);
}

} // namespace nivra::ui

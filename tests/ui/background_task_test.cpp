// The workbench's one background-task class, on work a test controls: a
// cancel wins over a result that comes in late, abandoned work never reports,
// the traces done reach the progress window, and a failure is reported once
// with its message.

#include "support/workbench_fixture.h"

#include "engine/core/user_error.h"
#include "ui/background_task.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

using namespace nivra;
using namespace nivra::ui;

namespace {

// Long enough for any work here to end on a loaded machine.
constexpr int kTaskTimeoutMs = 10000;
// How long a test watches for a second report that must not come.
constexpr int kQuietMs = 300;

// Work the test drives: it reports traces done, then waits at a gate until
// released (or, when told, until cancelled), may report more traces; then it
// fails, heeds the cancel flag, or completes regardless of it (a result that
// comes in after Cancel), as told.
struct GatedWork {
    enum class End { Complete, HeedCancel, Fail };

    std::atomic<bool> waiting{false};
    std::atomic<bool> released{false};
    std::atomic<bool> resultHandedIn{false};
    std::int64_t done = 256;
    std::int64_t total = 3200;
    std::int64_t laterDone = 0; // reported after the gate when above 0
    bool gateOpensOnCancel = false;
    End end = End::Complete;

    BackgroundTask::Work Work() {
        return [this](VolumeProgress& progress) {
            progress.tracesDone(done, total);
            waiting = true;
            while (!released && !(gateOpensOnCancel && progress.cancel->load())) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (laterDone > 0) {
                progress.tracesDone(laterDone, total);
            }
            switch (end) {
            case End::HeedCancel:
                if (progress.cancel->load()) {
                    throw VolumeWorkCancelled();
                }
                break;
            case End::Fail:
                throw UserError("vol.sgy: trace 7 is cut short");
            case End::Complete:
                break;
            }
            resultHandedIn = true;
        };
    }
};

BackgroundTask::Outcome OutcomeOf(const QSignalSpy& ended) {
    return ended.at(0).at(0).value<BackgroundTask::Outcome>();
}

} // namespace

Q_DECLARE_METATYPE(GatedWork::End)

class BackgroundTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The outcome Ended reports, once, by how the work ends and whether
    // Cancel was pressed while it ran. Work that completes after Cancel ends
    // as Cancelled: its result is dropped by whoever handles Ended.
    void cancelWinsOverALateResult_data() {
        QTest::addColumn<GatedWork::End>("end");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<BackgroundTask::Outcome>("outcome");
        QTest::addColumn<bool>("handedIn"); // whether the work got to its result
        QTest::newRow("completed, no cancel")
            << GatedWork::End::Complete << false << BackgroundTask::Outcome::Completed << true;
        QTest::newRow("completed after Cancel")
            << GatedWork::End::Complete << true << BackgroundTask::Outcome::Cancelled << true;
        QTest::newRow("stopped by Cancel")
            << GatedWork::End::HeedCancel << true << BackgroundTask::Outcome::Cancelled << false;
        QTest::newRow("failed after Cancel")
            << GatedWork::End::Fail << true << BackgroundTask::Outcome::Failed << false;
    }

    void cancelWinsOverALateResult() {
        QFETCH(GatedWork::End, end);
        QFETCH(bool, cancel);
        QFETCH(BackgroundTask::Outcome, outcome);
        QFETCH(bool, handedIn);
        GatedWork work;
        work.end = end;
        QObject owner;
        const QPointer<BackgroundTask> task = new BackgroundTask(&owner, work.Work());
        QSignalSpy ended(task.data(), &BackgroundTask::Ended);
        task->Start();
        QVERIFY(task->Running());
        QVERIFY(QTest::qWaitFor([&] { return work.waiting.load(); }, kTaskTimeoutMs));
        if (cancel) {
            task->Cancel();
            QVERIFY(task->CancelRequested());
        }
        work.released = true;
        QVERIFY(ended.wait(kTaskTimeoutMs));
        QCOMPARE(OutcomeOf(ended), outcome);
        QCOMPARE(work.resultHandedIn.load(), handedIn);
        // The task goes once it has reported, and reports nothing more.
        QTRY_VERIFY(task.isNull());
        QTest::qWait(kQuietMs);
        QCOMPARE(ended.count(), 1);
    }

    // Work replaced by newer work: abandoned, it stops, never reports, and
    // its task goes.
    void abandonedWorkNeverReports_data() {
        QTest::addColumn<GatedWork::End>("end");
        QTest::newRow("work that completes anyway") << GatedWork::End::Complete;
        QTest::newRow("work that heeds the cancel") << GatedWork::End::HeedCancel;
        QTest::newRow("work that fails") << GatedWork::End::Fail;
    }

    void abandonedWorkNeverReports() {
        QFETCH(GatedWork::End, end);
        GatedWork work;
        work.end = end;
        QObject owner;
        const QPointer<BackgroundTask> task = new BackgroundTask(&owner, work.Work());
        QSignalSpy ended(task.data(), &BackgroundTask::Ended);
        task->Start();
        QVERIFY(QTest::qWaitFor([&] { return work.waiting.load(); }, kTaskTimeoutMs));
        task->Abandon();
        QVERIFY(task->CancelRequested());
        work.released = true;
        QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), kTaskTimeoutMs);
        QTest::qWait(kQuietMs);
        QCOMPARE(ended.count(), 0);
    }

    // A task whose owner goes while it runs stops the work, waits for it and
    // reports nothing.
    void goingWithItsOwnerStopsTheWork() {
        GatedWork work;
        work.end = GatedWork::End::HeedCancel;
        work.gateOpensOnCancel = true;
        auto owner = std::make_unique<QObject>();
        const QPointer<BackgroundTask> task = new BackgroundTask(owner.get(), work.Work());
        QSignalSpy ended(task.data(), &BackgroundTask::Ended);
        task->Start();
        QVERIFY(QTest::qWaitFor([&] { return work.waiting.load(); }, kTaskTimeoutMs));
        owner.reset(); // cancels, and returns only once the work has stopped
        QVERIFY(task.isNull());
        QVERIFY(!work.resultHandedIn);
        QCOMPARE(ended.count(), 0);
    }

    // The progress window shows what runs and the traces done, on the bar in
    // thousandths; Cancel, Escape or the window's close button asks the work
    // to stop, after which the count no longer moves; the window goes before
    // the end is reported.
    void progressReachesTheWindow_data() {
        QTest::addColumn<QString>("how"); // how the user cancels
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }

    void progressReachesTheWindow() {
        QFETCH(QString, how);
        QWidget window;
        window.show();
        GatedWork work;
        work.end = GatedWork::End::HeedCancel;
        work.laterDone = 512; // reported after Cancel: shown by no one
        auto* task =
            new BackgroundTask(&window, work.Work(), &window,
                               QStringLiteral("Computing the seismic spectrum of vol.sgy"));
        const QPointer<TaskProgressWindow> progress = task->Window();
        QVERIFY(progress != nullptr);
        QVERIFY(!progress->isVisible());
        QSignalSpy ended(task, &BackgroundTask::Ended);
        bool hiddenAtEnd = false;
        QString tracesAtEnd;
        connect(task, &BackgroundTask::Ended, this, [&] {
            hiddenAtEnd = progress != nullptr && !progress->isVisible();
            tracesAtEnd = progress != nullptr ? progress->tracesLabel->text() : QString();
        });
        task->Start();
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->windowModality(), Qt::WindowModal);
        QCOMPARE(progress->windowTitle(), QStringLiteral("SEG-Y Volume"));
        QCOMPARE(progress->textLabel->text(),
                 QStringLiteral("Computing the seismic spectrum of vol.sgy"));
        QTRY_COMPARE(progress->tracesLabel->text(), QStringLiteral("256 of 3200 traces"));
        QCOMPARE(progress->progressBar->maximum(), 1000);
        QCOMPARE(progress->progressBar->value(), 1000 * 256 / 3200);
        QVERIFY(progress->cancelButton->isEnabled());

        if (how == QLatin1String("button")) {
            QTest::mouseClick(progress->cancelButton, Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(progress.data(), Qt::Key_Escape);
        } else {
            progress->close();
        }
        QVERIFY(task->CancelRequested());
        QVERIFY(!progress->cancelButton->isEnabled());
        QCOMPARE(progress->tracesLabel->text(), QStringLiteral("Cancelling…"));
        QTest::qWait(kQuietMs);
        QVERIFY(progress->isVisible()); // until the work has stopped
        work.released = true;
        QVERIFY(ended.wait(kTaskTimeoutMs));
        QCOMPARE(OutcomeOf(ended), BackgroundTask::Outcome::Cancelled);
        QVERIFY(hiddenAtEnd);
        QCOMPARE(tracesAtEnd, QStringLiteral("Cancelling…"));
        QTRY_VERIFY(progress.isNull());
    }

    // A failure is reported once, with the work's message, and the progress
    // window goes.
    void reportsAFailureOnce() {
        QWidget window;
        window.show();
        GatedWork work;
        work.end = GatedWork::End::Fail;
        auto* task = new BackgroundTask(&window, work.Work(), &window,
                                        QStringLiteral("Opening the session s.nivra"));
        const QPointer<TaskProgressWindow> progress = task->Window();
        QSignalSpy ended(task, &BackgroundTask::Ended);
        task->Start();
        QVERIFY(QTest::qWaitFor([&] { return work.waiting.load(); }, kTaskTimeoutMs));
        work.released = true;
        QVERIFY(ended.wait(kTaskTimeoutMs));
        QCOMPARE(OutcomeOf(ended), BackgroundTask::Outcome::Failed);
        QCOMPARE(ended.at(0).at(1).toString(), QStringLiteral("vol.sgy: trace 7 is cut short"));
        QTRY_VERIFY(progress.isNull());
        QTest::qWait(kQuietMs);
        QCOMPARE(ended.count(), 1);
    }
};

NIVRA_UI_TEST_MAIN(BackgroundTaskTest)
#include "background_task_test.moc"

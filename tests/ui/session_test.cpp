// Saved design sessions through the real windows: a design made with the
// load buttons, line moves and the Options dialog, saved through Save Session
// As and opened in a fresh workbench, comes back whole (design, sample-count
// text, chart switches, window place); the title names the session and marks
// unsaved changes; closing and opening ask before unsaved changes are lost;
// changed inputs are named and the user decides; damaged, later-version and
// unloadable sessions leave the design untouched; the recent sessions are
// kept; and the batch tool designs the same operator from the saved file.

#include "support/held_work.h"
#include "support/spectrum_dialog.h"
#include "support/workbench_fixture.h"

#include "engine/session/session_file.h"
#include "ui/background_task.h"
#include "ui/options_dialog.h"
#include "ui/qc_window.h"
#include "ui/recent_sessions.h"
#include "ui/session_commands.h"
#include "ui/session_window.h"
#include "ui/volume_commands.h"
#include "ui/volume_spectrum_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Long enough for a debug build to compute the example volume's spectrum.
constexpr int kSessionTaskTimeoutMs = 60000;

// What a round trip does to the design before it is saved.
enum Changes : int {
    kLoadsOnly = 0,
    kLinesMoved = 1, // the amplitude threshold, both regression limits and the length lines
    kOptions = 2,   // mode SB; Beta 7, Europe, 101 samples, grid and Kaiser off, legend bottom left
    kTypedOnly = 4, // Beta and sample count typed, Options cancelled (TypeWithoutApplying)
    kMaximized = 8, // the window maximized when saved
    kVolumeInput = 16 // the seismic spectrum from the example SEG-Y volume
};

// A command that may change what a session records.
using SessionCommand = std::function<void(WorkbenchFixture&)>;

QByteArray SessionContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteContents(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The title as the platform shows it, checked against the widget's own.
QString ShownTitle(const QWidget& window) {
    const QString shown =
        window.windowHandle() != nullptr ? window.windowHandle()->title() : QString();
    return shown == window.windowTitle() ? shown : QStringLiteral("differs: ") + shown;
}

QString EmDashTitle(const QString& name) {
    return QStringLiteral("NIVRA \u2014 ") + name;
}

// Save Session As through its action, the save dialog answering path.
void SaveAs(WorkbenchFixture& fixture, const QString& path) {
    fixture.dialogs.saveAnswers.push_back(path);
    fixture.Main().Sessions().saveAsAction->trigger();
}

// Waits for the open the command started, if it started one.
bool WaitForOpen(WorkbenchFixture& fixture, QSignalSpy& ended) {
    return fixture.Main().Sessions().Task() == nullptr || ended.wait(kSessionTaskTimeoutMs);
}

// Open Session through its action, the open dialog answering path; waits
// for the replay when one started.
bool Open(WorkbenchFixture& fixture, const QString& path) {
    QSignalSpy ended(&fixture.Main().Sessions(), &SessionCommands::OpenEnded);
    fixture.dialogs.openAnswers.push_back(path);
    fixture.Main().Sessions().openAction->trigger();
    return WaitForOpen(fixture, ended);
}

// The example volume's spectrum through the seismic load button and its
// options dialog, every trace, then the background work to its end.
bool LoadExampleVolume(WorkbenchFixture& fixture) {
    fixture.dialogs.openAnswers.push_back(ExampleFile("example_volume.sgy"));
    QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
    VolumeSpectrumDialog* dialog = ShownSpectrumDialog(fixture.Main());
    if (dialog == nullptr ||
        !QTest::qWaitFor([&] { return ShowsACount(*dialog); }, kSessionTaskTimeoutMs)) {
        return false;
    }
    QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    return ended.wait(kSessionTaskTimeoutMs);
}

// Each line moved inside its chart and released, as the drags do it.
void MoveLines(WorkbenchFixture& fixture) {
    DesignSession& session = fixture.Session();
    const OperatorDesign& design = fixture.Design();
    session.MoveAmplitudeThreshold(design.settings.AmplitudeThreshold * 0.5);
    session.AmplitudeThresholdReleased();
    const double span = design.settings.RegressionHighLog10 - design.settings.RegressionLowLog10;
    session.MoveRegressionLimit(RegressionLimit::Low,
                                design.settings.RegressionLowLog10 + 0.2 * span);
    session.MoveRegressionLimit(RegressionLimit::High,
                                design.settings.RegressionHighLog10 - 0.1 * span);
    session.RegressionLimitsReleased();
    session.MoveLengthLine(LengthLine::End, design.settings.LengthEnd * 0.6);
    session.OperatorLengthReleased();
}

void ChangeOptions(WorkbenchFixture& fixture) {
    QTest::mouseClick(fixture.Main().modeButton, Qt::LeftButton);
    fixture.Main().OptionsClicked();
    OptionsDialog& options = *fixture.bench->optionsDialog;
    options.betaEdit->setText(QStringLiteral("7"));
    options.europePolarityButton->setChecked(true);
    options.sampleCountEdit->setText(QStringLiteral("101"));
    options.gridBox->setChecked(false);
    options.kaiserCurveBox->setChecked(false);
    options.legendCornerBox->setCurrentIndex(3);
    QTest::mouseClick(options.okButton, Qt::LeftButton);
}

// With Options open: Beta typed, a Refresh (every run reads the typed
// Beta), then a sample count typed, which no run took; then Cancel.
void TypeWithoutApplying(WorkbenchFixture& fixture) {
    OptionsDialog& options = *fixture.bench->optionsDialog;
    fixture.Main().OptionsClicked();
    options.betaEdit->setText(QStringLiteral("12"));
    QTest::mouseClick(fixture.Main().refreshButton, Qt::LeftButton);
    options.sampleCountEdit->setText(QStringLiteral("77"));
    QTest::mouseClick(options.cancelButton, Qt::LeftButton);
}

// The example pair copied into folder as seismic.txt and well.txt, so a
// test may change or move them.
bool CopyExamplePair(const QString& folder) {
    const QDir into(folder);
    return QFile::copy(ExampleFile("seismic_spectrum.txt"),
                       into.filePath(QStringLiteral("seismic.txt"))) &&
           QFile::copy(ExampleFile("well_spectrum.txt"), into.filePath(QStringLiteral("well.txt")));
}

// The well spectrum with a rising term added: its trend, so the operator,
// differs from the original's.
bool TiltWellSpectrum(const QString& path) {
    QString tilted;
    QTextStream out(&tilted);
    const QStringList lines = QString::fromUtf8(SessionContents(path)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 2) {
            continue;
        }
        const double frequency = fields[0].toDouble();
        out << fields[0] << '\t' << QString::number(fields[1].toDouble() + 0.05 * frequency, 'f', 4)
            << '\n';
    }
    out.flush();
    return WriteContents(path, tilted.toUtf8());
}

} // namespace

Q_DECLARE_METATYPE(SessionCommand)

class SessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings().remove(QStringLiteral("sessions/recent")); }

    // A design saved through Save Session As and opened through Open Session
    // in a fresh workbench is the same design, bit for bit, with the same
    // sample-count text, chart switches and window place; the charts, the
    // Options dialog and Save spectrum… follow it; nothing is unsaved.
    void roundTripsThroughTheWindows_data() {
        QTest::addColumn<int>("changes");
        QTest::newRow("loads only") << int(kLoadsOnly);
        QTest::newRow("lines moved") << int(kLinesMoved);
        QTest::newRow("options and mode") << int(kOptions);
        QTest::newRow("lines, options and typed text") << int(kLinesMoved | kOptions | kTypedOnly);
        QTest::newRow("maximized window") << int(kOptions | kMaximized);
        QTest::newRow("seismic from a SEG-Y volume") << int(kVolumeInput | kLinesMoved | kOptions);
    }

    void roundTripsThroughTheWindows() {
        QFETCH(int, changes);
        QTemporaryDir folder;
        // Typed without the suffix: the save adds it.
        const QString path = folder.filePath(QStringLiteral("design.nivra"));
        const QRect place(24, 32, 880, 610);
        OperatorDesign saved;
        QString samplesText;
        ChartDisplay display;
        {
            WorkbenchFixture first;
            first.LoadWell(ExampleFile("well_spectrum.txt"));
            if (changes & kVolumeInput) {
                QVERIFY(LoadExampleVolume(first));
            } else {
                first.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
            }
            QVERIFY(first.Design().result.OperatorDesigned);
            if (changes & kLinesMoved) {
                MoveLines(first);
            }
            if (changes & kOptions) {
                ChangeOptions(first);
            }
            if (changes & kTypedOnly) {
                TypeWithoutApplying(first);
            }
            QVERIFY(first.Design().result.OperatorDesigned);
            first.Main().setGeometry(place);
            if (changes & kMaximized) {
                first.Main().setWindowState(Qt::WindowMaximized);
            }
            SaveAs(first, folder.filePath(QStringLiteral("design")));
            QCOMPARE(first.dialogs.errors, QStringList());
            QCOMPARE(first.dialogs.saveAsSuffixes, QStringList{QStringLiteral("nivra")});
            QCOMPARE(first.dialogs.saveAsFilters,
                     QList<QStringList>{{QStringLiteral("NIVRA session (*.nivra)")}});
            saved = first.Design();
            samplesText = first.Session().OperatorSamplesText();
            display = first.Session().Display();
        }
        QVERIFY(QFileInfo::exists(path));
        const std::optional<SessionWindowGeometry> recorded =
            ReadSessionFile(path.toStdString()).window;
        QVERIFY(recorded.has_value());
        const SessionWindowGeometry expected{place.x(), place.y(), place.width(), place.height(),
                                             (changes & kMaximized) != 0};
        QVERIFY(*recorded == expected);

        WorkbenchFixture second;
        QVERIFY(Open(second, path));
        QCOMPARE(second.dialogs.errors, QStringList());
        QCOMPARE(second.dialogs.openFilters.value(0).value(0),
                 QStringLiteral("NIVRA session (*.nivra)"));
        QVERIFY(second.Design() == saved);
        QCOMPARE(second.Session().OperatorSamplesText(), samplesText);
        const ChartDisplay& opened = second.Session().Display();
        QCOMPARE(opened.grid, display.grid);
        QCOMPARE(opened.legend, display.legend);
        QCOMPARE(opened.kaiserCurve, display.kaiserCurve);
        QCOMPARE(opened.legendCorner, display.legendCorner);
        QCOMPARE(ChartsDifferFromDesign(second.Charts(), second.Design()), QString());
        QCOMPARE(second.Charts().kaiserCurve->visible(), display.kaiserCurve);
        QCOMPARE(second.Charts().seismicChart->xAxis->grid()->visible(), display.grid);
        QCOMPARE(second.bench->qcWindow->qcSpectrumChart->xAxis->grid()->visible(), display.grid);

        MainWindow& main = second.Main();
        QCOMPARE(main.isMaximized(), expected.maximized);
        const QRect shown = expected.maximized ? main.normalGeometry() : main.geometry();
        QCOMPARE(shown, place);
        QCOMPARE(main.saveSpectrumAction->isEnabled(), (changes & kVolumeInput) != 0);
        QVERIFY(ShowsModeGlyph(main, saved.settings.DesignMode));

        // OK in the Options dialog keeps what was opened.
        OptionsDialog& options = *second.bench->optionsDialog;
        QCOMPARE(options.europePolarityButton->isChecked(),
                 saved.settings.Polarity == Polarity::Europe);
        QCOMPARE(options.gridBox->isChecked(), display.grid);
        QCOMPARE(options.kaiserCurveBox->isChecked(), display.kaiserCurve);
        QCOMPARE(Qt::Alignment(options.legendCornerBox->currentData().toInt()),
                 display.legendCorner);

        QVERIFY(!second.Session().Modified());
        QCOMPARE(second.Session().SessionPath(), path);
        QCOMPARE(ShownTitle(main), EmDashTitle(QStringLiteral("design.nivra")));
        QCOMPARE(main.statusBar->currentMessage(), QStringLiteral("Session design.nivra opened"));
    }

    // Every command that changes what a session records marks it unsaved
    // (the title gains its "*"); a Refresh does not.
    void marksChangesUnsaved_data() {
        QTest::addColumn<SessionCommand>("command");
        QTest::addColumn<bool>("modified");
        QTest::newRow("mode") << SessionCommand([](WorkbenchFixture& f) { f.Main().ModeClicked(); })
                              << true;
        QTest::newRow("line position") << SessionCommand([](WorkbenchFixture& f) {
            f.Session().MoveAmplitudeThreshold(f.Design().settings.AmplitudeThreshold * 0.5);
        }) << true;
        QTest::newRow("polarity") << SessionCommand([](WorkbenchFixture& f) {
            f.Session().SetPolarity(Polarity::Europe);
        }) << true;
        QTest::newRow("sample-count text") << SessionCommand([](WorkbenchFixture& f) {
            f.Session().SetOperatorSamplesText(QStringLiteral("33"));
        }) << true;
        QTest::newRow("display switch") << SessionCommand([](WorkbenchFixture& f) {
            f.Session().SetGridAndLegend(false, true);
        }) << true;
        QTest::newRow("refresh") << SessionCommand([](WorkbenchFixture& f) {
            f.Main().RefreshClicked();
        }) << false;
    }

    void marksChangesUnsaved() {
        QFETCH(SessionCommand, command);
        QFETCH(bool, modified);
        QTemporaryDir folder;
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        SaveAs(fixture, folder.filePath(QStringLiteral("s.nivra")));
        QVERIFY(!fixture.Session().Modified());
        command(fixture);
        QCOMPARE(fixture.Session().Modified(), modified);
        QCOMPARE(ShownTitle(fixture.Main()),
                 EmDashTitle(QStringLiteral("s.nivra")) + (modified ? QStringLiteral("*") : ""));
    }

    // "NIVRA" before any save, "*" once something changed, the file's name
    // after Save As; Ctrl+S saves to it again without asking.
    void titleNamesTheSessionFile() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("first.nivra"));
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        QCOMPARE(ShownTitle(main), QStringLiteral("NIVRA"));
        fixture.LoadExamplePair();
        QCOMPARE(ShownTitle(main), QStringLiteral("NIVRA*"));
        SaveAs(fixture, path);
        QCOMPARE(ShownTitle(main), EmDashTitle(QStringLiteral("first.nivra")));
        QCOMPARE(main.statusBar->currentMessage(), QStringLiteral("Session saved to %1").arg(path));

        main.ModeClicked();
        QCOMPARE(ShownTitle(main), EmDashTitle(QStringLiteral("first.nivra*")));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(fixture.dialogs.saveAsSuffixes.size(), 1); // only the first save asked
        QCOMPARE(ShownTitle(main), EmDashTitle(QStringLiteral("first.nivra")));
        QCOMPARE(ReadSessionFile(path.toStdString()).mode, DesignMode::SpectralBlueing);
    }

    // Closing with unsaved changes asks first: Cancel keeps the window,
    // Discard closes and writes nothing, Save writes, then closes.
    void asksBeforeClosingWithUnsavedChanges_data() {
        // answer: a QMessageBox::StandardButton; savedMode: a DesignMode.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("savedMode");
        QTest::newRow("nothing unsaved")
            << false << int(QMessageBox::NoButton) << true << int(DesignMode::ColourInversion);
        QTest::newRow("cancel") << true << int(QMessageBox::Cancel) << false
                                << int(DesignMode::ColourInversion);
        QTest::newRow("discard") << true << int(QMessageBox::Discard) << true
                                 << int(DesignMode::ColourInversion);
        QTest::newRow("save") << true << int(QMessageBox::Save) << true
                              << int(DesignMode::SpectralBlueing);
    }

    void asksBeforeClosingWithUnsavedChanges() {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, savedMode);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("s.nivra"));
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        SaveAs(fixture, path);
        if (changed) {
            fixture.Main().ModeClicked();
            fixture.dialogs.questionAnswers.push_back(QMessageBox::StandardButton(answer));
        }
        QSignalSpy closed(&fixture.Main(), &MainWindow::Closed);
        QCOMPARE(fixture.Main().close(), closes);
        QCOMPARE(fixture.dialogs.questions.size(), changed ? 1 : 0);
        QCOMPARE(closed.count(), closes ? 1 : 0);
        QCOMPARE(fixture.Main().isVisible(), !closes);
        QCOMPARE(ReadSessionFile(path.toStdString()).mode, DesignMode(savedMode));
        QCOMPARE(fixture.Session().Modified(), changed && answer != QMessageBox::Save);
    }

    // An input changed since the save is named in a question: Yes opens the
    // session with the content as it is now, No leaves the workbench as it was.
    void asksWhenAnInputChanged_data() {
        QTest::addColumn<bool>("continues"); // the answer Yes, else No
        QTest::newRow("continue with the new content") << true;
        QTest::newRow("stop") << false;
    }

    void asksWhenAnInputChanged() {
        QFETCH(bool, continues);
        QTemporaryDir folder;
        QVERIFY(CopyExamplePair(folder.path()));
        const QString seismic = folder.filePath(QStringLiteral("seismic.txt"));
        const QString well = folder.filePath(QStringLiteral("well.txt"));
        const QString path = folder.filePath(QStringLiteral("s.nivra"));
        OperatorDesign original;
        {
            WorkbenchFixture first;
            first.LoadWell(well);
            first.LoadSeismic(seismic);
            SaveAs(first, path);
            original = first.Design();
        }
        QVERIFY(TiltWellSpectrum(well));
        OperatorDesign changedContent;
        {
            WorkbenchFixture reference;
            reference.LoadWell(well);
            reference.LoadSeismic(seismic);
            changedContent = reference.Design();
        }
        QVERIFY(changedContent.result.OperatorDesigned);
        QVERIFY(!(changedContent == original));

        WorkbenchFixture second;
        const OperatorDesign before = second.Design();
        second.dialogs.questionAnswers.push_back(continues ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(Open(second, path));
        QCOMPARE(second.dialogs.questions.size(), 1);
        QVERIFY(second.dialogs.questions[0].contains(QDir::toNativeSeparators(well)));
        QVERIFY(!second.dialogs.questions[0].contains(QDir::toNativeSeparators(seismic)));
        QCOMPARE(second.dialogs.errors, QStringList());
        if (continues) {
            QVERIFY(second.Design() == changedContent);
            QCOMPARE(second.Session().SessionPath(), path);
            // Saved again, the session records the content it was made from.
            second.Main().Sessions().saveAction->trigger();
            QCOMPARE(ChangedSessionInputs(ReadSessionFile(path.toStdString())),
                     std::vector<std::string>());
        } else {
            QVERIFY(second.Design() == before);
            QCOMPARE(second.Session().SessionPath(), QString());
            QCOMPARE(ShownTitle(second.Main()), QStringLiteral("NIVRA"));
            QCOMPARE(second.Main().statusBar->currentMessage(),
                     QStringLiteral("Session s.nivra not opened: its inputs changed"));
        }
    }

    // A session that cannot be opened goes to the error report, naming the
    // file at fault, and the design, its session file and the title stay.
    void refusesWhatCannotBeOpened_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("damaged file") << "damaged";
        QTest::newRow("later format version") << "later";
        QTest::newRow("input gone, opened anyway") << "gone";
    }

    void refusesWhatCannotBeOpened() {
        QFETCH(QString, fault);
        QTemporaryDir folder;
        QVERIFY(CopyExamplePair(folder.path()));
        const QString good = folder.filePath(QStringLiteral("good.nivra"));
        const QString bad = folder.filePath(QStringLiteral("bad.nivra"));
        QString named = QStringLiteral("bad.nivra");
        {
            WorkbenchFixture maker;
            maker.LoadWell(folder.filePath(QStringLiteral("well.txt")));
            maker.LoadSeismic(folder.filePath(QStringLiteral("seismic.txt")));
            SaveAs(maker, bad);
        }
        const QByteArray text = SessionContents(bad);
        if (fault == QStringLiteral("damaged")) {
            QVERIFY(WriteContents(bad, text.left(text.size() / 2)));
        } else if (fault == QStringLiteral("later")) {
            QByteArray later = text;
            const QByteArray version = "\"version\": 1";
            QVERIFY(later.contains(version));
            later.replace(version, "\"version\": 2");
            QVERIFY(WriteContents(bad, later));
        } else {
            QVERIFY(QFile::rename(folder.filePath(QStringLiteral("seismic.txt")),
                                  folder.filePath(QStringLiteral("moved.txt"))));
            named = QStringLiteral("seismic.txt");
        }

        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        fixture.Main().ModeClicked();
        SaveAs(fixture, good);
        const OperatorDesign before = fixture.Design();
        if (fault == QStringLiteral("gone")) {
            fixture.dialogs.questionAnswers.push_back(QMessageBox::Yes);
        }
        QVERIFY(Open(fixture, bad));
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QVERIFY2(fixture.dialogs.errors[0].contains(named), qPrintable(fixture.dialogs.errors[0]));
        QVERIFY(fixture.Design() == before);
        QCOMPARE(fixture.Session().SessionPath(), good);
        QVERIFY(!fixture.Session().Modified());
        QCOMPARE(ShownTitle(fixture.Main()), EmDashTitle(QStringLiteral("good.nivra")));
    }

    // Cancel while a session whose seismic input is a SEG-Y volume replays:
    // the design stays as it was, unsaved changes included.
    void cancelledOpenChangesNothing() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("volume.nivra"));
        {
            WorkbenchFixture maker;
            maker.LoadWell(ExampleFile("well_spectrum.txt"));
            QVERIFY(LoadExampleVolume(maker));
            SaveAs(maker, path);
        }
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const OperatorDesign before = fixture.Design();
        fixture.dialogs.questionAnswers.push_back(QMessageBox::Discard);
        HeldWork held;
        SessionCommands& sessions = fixture.Main().Sessions();
        QSignalSpy ended(&sessions, &SessionCommands::OpenEnded);
        fixture.dialogs.openAnswers.push_back(path);
        sessions.openAction->trigger();
        QVERIFY(sessions.Task() != nullptr);
        TaskProgressWindow* task = sessions.Task()->Window();
        QVERIFY(task->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return held.Held(); }, kSessionTaskTimeoutMs));
        QTest::mouseClick(task->cancelButton, Qt::LeftButton);
        held.Release();
        QVERIFY(ended.wait(kSessionTaskTimeoutMs));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(fixture.Design() == before);
        QCOMPARE(fixture.Session().SessionPath(), QString());
        QVERIFY(fixture.Session().Modified());
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Opening volume.nivra cancelled: the design stays as it was"));
    }

    // Inputs beneath the session's folder are recorded relative to it: the
    // folder moved whole opens from its new place, with no question.
    void opensAMovedFolder() {
        QTemporaryDir root;
        QDir top(root.path());
        QVERIFY(top.mkdir(QStringLiteral("before")));
        QVERIFY(CopyExamplePair(top.filePath(QStringLiteral("before"))));
        OperatorDesign saved;
        {
            WorkbenchFixture maker;
            maker.LoadWell(top.filePath(QStringLiteral("before/well.txt")));
            maker.LoadSeismic(top.filePath(QStringLiteral("before/seismic.txt")));
            maker.Main().ModeClicked();
            SaveAs(maker, top.filePath(QStringLiteral("before/s.nivra")));
            saved = maker.Design();
        }
        QVERIFY(top.rename(QStringLiteral("before"), QStringLiteral("after")));

        WorkbenchFixture fixture;
        QVERIFY(Open(fixture, top.filePath(QStringLiteral("after/s.nivra"))));
        QCOMPARE(fixture.dialogs.questions, QStringList());
        QCOMPARE(fixture.dialogs.errors, QStringList());
        const OperatorDesign& opened = fixture.Design();
        QCOMPARE(QFileInfo(QString::fromStdString(opened.inputs.SeismicFileName)),
                 QFileInfo(top.filePath(QStringLiteral("after/seismic.txt"))));
        QCOMPARE(QFileInfo(QString::fromStdString(opened.inputs.WellFileName)),
                 QFileInfo(top.filePath(QStringLiteral("after/well.txt"))));
        QVERIFY(opened.result.Operator == saved.result.Operator);
        QCOMPARE(opened.settings.DesignMode, DesignMode::SpectralBlueing);
    }

    // The command bar's right-click menu holds the session commands and the
    // recent sessions, most recent first, without files gone since; a recent
    // session opens from there; the shortcuts are the main window's.
    void offersRecentSessionsOnTheCommandBar() {
        QTemporaryDir folder;
        const QString a = folder.filePath(QStringLiteral("a.nivra"));
        const QString b = folder.filePath(QStringLiteral("b.nivra"));
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        SaveAs(fixture, a);
        fixture.Main().ModeClicked();
        SaveAs(fixture, b);

        SessionCommands& sessions = fixture.Main().Sessions();
        QWidget* bar = fixture.Main().commandBar;
        const QPoint at(bar->width() / 2, bar->height() - 2);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &request);
        QVERIFY(sessions.commandBarMenu->isVisible());
        QStringList texts;
        for (const QAction* action : sessions.commandBarMenu->actions()) {
            texts << action->text();
        }
        QCOMPARE(texts, QStringList({"Open Session…", "Save Session", "Save Session As…", "",
                                     "Recent sessions"}));
        sessions.commandBarMenu->hide();
        const QList<std::pair<QAction*, QKeySequence>> shortcuts = {
            {sessions.openAction, QKeySequence(Qt::CTRL | Qt::Key_O)},
            {sessions.saveAction, QKeySequence(Qt::CTRL | Qt::Key_S)},
            {sessions.saveAsAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}};
        for (const auto& [action, keys] : shortcuts) {
            QCOMPARE(action->shortcut(), keys);
            QVERIFY(fixture.Main().actions().contains(action));
        }

        auto listed = [&] {
            Q_EMIT sessions.recentMenu->aboutToShow();
            QStringList paths;
            for (const QAction* action : sessions.recentMenu->actions()) {
                paths << (action->isEnabled() ? action->text() : QStringLiteral("disabled"));
            }
            return paths;
        };
        QCOMPARE(listed(), QStringList({QDir::toNativeSeparators(b), QDir::toNativeSeparators(a)}));
        QVERIFY(QFile::remove(b));
        QCOMPARE(listed(), QStringList{QDir::toNativeSeparators(a)});

        QSignalSpy ended(&sessions, &SessionCommands::OpenEnded);
        sessions.recentMenu->actions().front()->trigger();
        QVERIFY(WaitForOpen(fixture, ended));
        QCOMPARE(fixture.Session().SessionPath(), a);
        QCOMPARE(fixture.Design().settings.DesignMode, DesignMode::ColourInversion);
    }

    // At most eight recent sessions, the latest first, each once.
    void keepsEightRecentSessions() {
        QTemporaryDir folder;
        QStringList files;
        for (int i = 0; i < 10; ++i) {
            files << folder.filePath(QStringLiteral("s%1.nivra").arg(i));
            QVERIFY(WriteContents(files.back(), "{}"));
            RememberRecentSession(files.back());
        }
        RememberRecentSession(files[5]);
        QStringList expected = {files[5], files[9], files[8], files[7],
                                files[6], files[4], files[3], files[2]};
        QCOMPARE(RecentSessions(), expected);
    }

    // A session file dropped on a chart opens as a session.
    void opensADroppedSession() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("dropped.nivra"));
        OperatorDesign saved;
        {
            WorkbenchFixture first;
            first.LoadExamplePair();
            first.Main().ModeClicked();
            SaveAs(first, path);
            saved = first.Design();
        }
        WorkbenchFixture second;
        QSignalSpy ended(&second.Main().Sessions(), &SessionCommands::OpenEnded);
        DropOn(second.Charts().wellChart, path);
        QVERIFY(WaitForOpen(second, ended));
        QCOMPARE(second.dialogs.errors, QStringList());
        QVERIFY(second.Design() == saved);
    }

    // The batch tool designs, from the session the workbench saved, the very
    // operator file the workbench exports.
    void batchToolDesignsTheSameOperator() {
        QTemporaryDir folder;
        const QString session = folder.filePath(QStringLiteral("s.nivra"));
        const QString fromWorkbench = folder.filePath(QStringLiteral("workbench.txt"));
        const QString fromTool = folder.filePath(QStringLiteral("tool.txt"));
        {
            WorkbenchFixture fixture;
            fixture.LoadExamplePair();
            MoveLines(fixture);
            ChangeOptions(fixture);
            SaveAs(fixture, session);
            QCOMPARE(fixture.dialogs.errors, QStringList());
            fixture.Session().ExportOperator(fromWorkbench);
        }
        QProcess tool;
        tool.start(QStringLiteral(NIVRA_DESIGN_TOOL),
                   {QStringLiteral("--session"), session, QStringLiteral("--operator"), fromTool});
        QVERIFY(tool.waitForFinished(kSessionTaskTimeoutMs));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QVERIFY(!SessionContents(fromWorkbench).isEmpty());
        QCOMPARE(SessionContents(fromTool), SessionContents(fromWorkbench));
    }

    // --help and --version answer before any window system is needed; a
    // session given with other files is a usage error.
    void answersHelpAndVersionWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: nivra ";
        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << QStringLiteral("nivra " NIVRA_VERSION "\n");
        QTest::newRow("session with another file")
            << QStringList{"a.nivra", "b.txt"} << 2 << QString();
    }

    void answersHelpAndVersionWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QProcess workbench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The usage error is found after the application object exists.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           status == 0 ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        workbench.setProcessEnvironment(environment);
        workbench.start(QStringLiteral(NIVRA_WORKBENCH), arguments);
        QVERIFY(workbench.waitForFinished(kSessionTaskTimeoutMs));
        QCOMPARE(workbench.exitStatus(), QProcess::NormalExit);
        QCOMPARE(workbench.exitCode(), status);
        const QString out = QString::fromUtf8(workbench.readAllStandardOutput());
        if (status == 0) {
            QVERIFY2(out.startsWith(output), qPrintable(out));
        } else {
            QCOMPARE(out, QString());
            QVERIFY(QString::fromUtf8(workbench.readAllStandardError())
                        .contains(QStringLiteral("Usage: nivra ")));
        }
        if (arguments == QStringList{"--help"}) {
            QVERIFY(out.contains(QStringLiteral("--version")));
            QVERIFY(out.contains(QStringLiteral("nivra SESSION.nivra")));
        }
    }
};

NIVRA_UI_TEST_MAIN(SessionTest)
#include "session_test.moc"

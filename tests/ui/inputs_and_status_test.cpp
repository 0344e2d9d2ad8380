// How input files reach the workbench and what it says about them: the roles
// of the start-up arguments, files dropped on the spectrum charts, the folder
// the open dialog starts in, and the status bar below the charts (the inputs,
// mode, polarity and operator length, and the last command's outcome).

#include "support/workbench_fixture.h"

#include "ui/dialog_seam.h"
#include "ui/eliding_status_bar.h"
#include "ui/input_files.h"
#include "ui/options_dialog.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

const QString kSeismicName = QStringLiteral("seismic_spectrum.txt");
const QString kWellName = QStringLiteral("well_spectrum.txt");
// Where the open dialogs' start folder is kept between sessions.
const QString kLastFolderKey = QStringLiteral("dialogs/lastFolder");

// Commands whose outcome the status bar reports.
enum class StatusCommand {
    RefreshClick,
    // Here the Beta field holds text that is no number when the refresh comes, so the command
    // stops instead of designing.
    BadBetaRefreshClick,
    SeismicLoad,
    WellLoad,
    ModeClick,
    // A move without a release, as in the middle of a drag; AmplitudeRelease makes the same move
    // and then ends it.
    AmplitudeMove,
    AmplitudeRelease,
    OptionsOk,
};

// Carries out one command on the fixture. Most go through a real button click, so the button's
// wiring is tested too; the two amplitude commands call the session directly and skip the chart's
// mouse handling. A new StatusCommand needs its own case here, since the switch has no default and
// would do nothing for it.
void Give(WorkbenchFixture& fixture, StatusCommand command) {
    MainWindow& main = fixture.Main();
    switch (command) {
    case StatusCommand::RefreshClick:
        QTest::mouseClick(main.refreshButton, Qt::LeftButton);
        return;
    case StatusCommand::BadBetaRefreshClick:
        // The text goes straight into the field, with no click on OK, so it is the refresh itself
        // that has to come upon it.
        fixture.bench->optionsDialog->betaEdit->setText(QStringLiteral("abc"));
        QTest::mouseClick(main.refreshButton, Qt::LeftButton);
        return;
    case StatusCommand::SeismicLoad:
        // The answer has to be queued before the click, because the click is handled at once and
        // the file dialog asks for its answer then.
        fixture.dialogs.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(main.loadSeismicButton, Qt::LeftButton);
        return;
    case StatusCommand::WellLoad:
        fixture.dialogs.openAnswers.push_back(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(main.loadWellButton, Qt::LeftButton);
        return;
    case StatusCommand::ModeClick:
        QTest::mouseClick(main.modeButton, Qt::LeftButton);
        return;
    case StatusCommand::AmplitudeMove:
        // The new position is relative to the present one: a threshold of 0.5 would go to 0.55.
        // This keeps the command a real move whatever threshold the loaded example gave, as long
        // as it is not zero.
        fixture.Session().MoveAmplitudeThreshold(fixture.Design().settings.AmplitudeThreshold *
                                                 1.1);
        return;
    case StatusCommand::AmplitudeRelease:
        fixture.Session().MoveAmplitudeThreshold(fixture.Design().settings.AmplitudeThreshold *
                                                 1.1);
        // The release is what ends the drag. With it the status bar is expected to report
        // "Amplitude threshold moved"; after the move alone the older message stays.
        fixture.Session().AmplitudeThresholdReleased();
        return;
    case StatusCommand::OptionsOk:
        QTest::mouseClick(main.optionsButton, Qt::LeftButton);
        // Nothing is edited between opening the dialog and OK, and the outcome is still expected
        // to read "Options applied".
        QTest::mouseClick(fixture.bench->optionsDialog->okButton, Qt::LeftButton);
        return;
    }
}

// One local file, two local files or a web address, as a drag carries them.
QList<QUrl> Urls(const QString& kind) {
    const QUrl seismic = QUrl::fromLocalFile(ExampleFile("seismic_spectrum.txt"));
    const QUrl well = QUrl::fromLocalFile(ExampleFile("well_spectrum.txt"));
    if (kind == QLatin1String("seismic file")) {
        return {seismic};
    }
    if (kind == QLatin1String("well file")) {
        return {well};
    }
    if (kind == QLatin1String("two files")) {
        return {seismic, well};
    }
    // Any other kind ends up here, so a misspelt kind in a data row would silently test the web
    // address. The address ends in the same file name as the seismic example, so a refusal cannot
    // come from the name, only from the address not being a local file.
    return {QUrl(QStringLiteral("https://example.org/seismic_spectrum.txt"))};
}

} // namespace

// Qt Test runs each private slot as a test and repeats it for each row that the slot of the same
// name plus _data provides. Each run builds its own WorkbenchFixture, so loaded spectra, queued
// dialog answers and reported errors do not carry over from row to row. QSettings outlives the
// fixture, which is why the folder test cleans up after itself.
class InputsAndStatusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // nivra [SEISMIC [WELL]]: each argument loads as its role; a third is refused.
    void loadsTheStartUpArgumentsByTheirRoles_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<int>>("roles");
        // The roles travel as plain numbers, which QFETCH and QCOMPARE handle and print without
        // any support for InputRole.
        const int seismic = static_cast<int>(InputRole::SeismicSpectrum);
        const int well = static_cast<int>(InputRole::WellSpectrum);
        const QString seismicFile = ExampleFile("seismic_spectrum.txt");
        const QString wellFile = ExampleFile("well_spectrum.txt");
        QTest::newRow("none") << QStringList() << QList<int>();
        QTest::newRow("the seismic spectrum") << QStringList{seismicFile} << QList<int>{seismic};
        QTest::newRow("both spectra")
            << QStringList{seismicFile, wellFile} << QList<int>{seismic, well};
        // The expected list is empty, not the first two roles: one argument too many means that
        // none of the files is loaded.
        QTest::newRow("three files are refused")
            << QStringList{seismicFile, wellFile, wellFile} << QList<int>();
    }

    // Checks the roles first and then the load itself, so a row fails early if the arguments were
    // understood wrongly. The checks after the load follow from the number of roles given, not
    // from the number of arguments.
    void loadsTheStartUpArgumentsByTheirRoles() {
        QFETCH(QStringList, arguments);
        QFETCH(QList<int>, roles);
        const QList<InputRole> given = StartupRoles(arguments);
        QList<int> asNumbers;
        for (InputRole role : given) {
            asNumbers << static_cast<int>(role);
        }
        QCOMPARE(asNumbers, roles);

        WorkbenchFixture fixture(false);
        // The spy is set up before the load, so that it sees the load's own announcements.
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        // The arguments are cut to the number of roles, so both lists have the same length. For
        // three files there are no roles, mid(0, 0) is empty and nothing is loaded.
        fixture.Main().LoadStartupFiles(arguments.mid(0, given.size()), given);
        // What the start-up loads is no unsaved change: the title stays plain.
        QVERIFY(!fixture.Session().Modified());
        QCOMPARE(fixture.Main().windowTitle(), QStringLiteral("NIVRA"));
        const OperatorDesign& design = fixture.Design();
        QCOMPARE(design.inputs.SeismicLoaded, !given.isEmpty());
        QCOMPARE(design.inputs.WellLoaded, given.size() == 2);
        if (!given.isEmpty()) {
            QCOMPARE(QString::fromStdString(design.inputs.SeismicFileName), arguments.at(0));
        }
        if (given.size() == 2) {
            QCOMPARE(QString::fromStdString(design.inputs.WellFileName), arguments.at(1));
            // Only the second spectrum completes the pair, so the run is expected in the last
            // announcement.
            QCOMPARE(Announced(changed).last(), QStringLiteral("Design, run completed"));
        }
        // One announcement for each file loaded: 0, 1 or 2, and 0 again for the three refused
        // files.
        QCOMPARE(changed.count(), given.size());
        // The user's first command is a change.
        fixture.Main().ModeClicked();
        QCOMPARE(fixture.Main().windowTitle(), QStringLiteral("NIVRA*"));
    }

    // A drop loads by the chart it lands on, whatever the file holds.
    void loadsAFileDroppedOnASpectrumChart_data() {
        // The chart column is the name handed to ChartNamed, and the carried column is one of the
        // kinds that Urls knows.
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("carried");
        QTest::addColumn<QString>("loadedAs"); // "seismic", "well" or empty: not taken
        QTest::newRow("seismic file on the seismic chart") << "seismicChart"
                                                           << "seismic file"
                                                           << "seismic";
        QTest::newRow("well file on the well chart") << "wellChart"
                                                     << "well file"
                                                     << "well";
        QTest::newRow("seismic file on the well chart") << "wellChart"
                                                        << "seismic file"
                                                        << "well";
        QTest::newRow("two files") << "seismicChart"
                                   << "two files"
                                   << "";
        QTest::newRow("a web address") << "wellChart"
                                       << "web address"
                                       << "";
        QTest::newRow("a file on the design chart") << "designChart"
                                                    << "seismic file"
                                                    << "";
    }

    // Sends a drag enter and a drop to the chart and checks that both are accepted or both
    // refused, then that the design changed only in the spectrum belonging to the chart.
    void loadsAFileDroppedOnASpectrumChart() {
        QFETCH(QString, chart);
        QFETCH(QString, carried);
        QFETCH(QString, loadedAs);
        WorkbenchFixture fixture;
        QCustomPlot* target = ChartNamed(fixture.Charts(), chart);
        QVERIFY(target != nullptr);
        const bool taken = !loadedAs.isEmpty();
        // The events keep only a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls(Urls(carried));
        const QPoint at = PlotCentre(target);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even where the drag enter was refused, which a real drag would not do.
        // The drop handler therefore has to refuse unsuitable data by itself.
        QApplication::sendEvent(target, &drop);
        QCOMPARE(drop.isAccepted(), taken);

        const OperatorDesign& design = fixture.Design();
        // A refused drop is silent: it is not accepted, but nothing goes to the error report
        // either.
        QCOMPARE(fixture.dialogs.errors, QStringList());
        // The fixture starts without spectra, so a taken file is the first of the pair and brings
        // a single announcement, with no run to follow.
        QCOMPARE(changed.count(), taken ? 1 : 0);
        QCOMPARE(design.inputs.SeismicLoaded, loadedAs == QLatin1String("seismic"));
        QCOMPARE(design.inputs.WellLoaded, loadedAs == QLatin1String("well"));
        // For the refused rows this picks the well's name, which does no harm because the name is
        // compared only when the file was taken.
        const std::string& fileName = loadedAs == QLatin1String("seismic")
                                          ? design.inputs.SeismicFileName
                                          : design.inputs.WellFileName;
        if (taken) {
            QCOMPARE(QString::fromStdString(fileName), data.urls().front().toLocalFile());
        }
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
    }

    // Whether a drop is accepted depends on what is carried and where it lands, not on whether the
    // file can be read. A read failure shows up afterwards, in the error report.
    void aDroppedFileThatCannotBeReadIsReported() {
        WorkbenchFixture fixture;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The folder is new and empty, so a file of this name cannot exist in it.
        const QString missing = folder.filePath(QStringLiteral("absent.txt"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(missing)});
        QCustomPlot* chart = fixture.Charts().seismicChart;
        const QPoint at = PlotCentre(chart);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        // The report has to name the file, so the user can tell which one failed.
        QVERIFY(fixture.dialogs.errors.front().contains(missing));
        QVERIFY(!fixture.Design().inputs.SeismicLoaded);
    }

    // The open dialogs start in the folder last used, kept in the settings;
    // the working folder before any, or when that folder is gone.
    void theOpenDialogStartsInTheFolderLastUsed() {
        QSettings().remove(kLastFolderKey);
        // A failing QCOMPARE or QVERIFY returns from the method at once, so the key is cleared by
        // a guard rather than by a last line. The guard is declared before the fixture and thus
        // runs after the fixture is gone, leaving no remembered folder for other tests.
        const auto restore = qScopeGuard([] { QSettings().remove(kLastFolderKey); });
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        // One empty answer for each of the three clicks below. No file is chosen, so the clicks
        // load nothing and only the start folders matter.
        fixture.dialogs.openAnswers = {std::nullopt, std::nullopt, std::nullopt};

        QCOMPARE(LastUsedFolder(), QDir::currentPath());
        QTest::mouseClick(main.loadSeismicButton, Qt::LeftButton);

        // Held by pointer so that the folder can be deleted in the middle of the test.
        auto folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // No spectrum.txt is ever created; only the folder part of the path counts.
        RememberFolderOf(folder->filePath(QStringLiteral("spectrum.txt")));
        const QString remembered = QFileInfo(folder->path()).absoluteFilePath();
        QCOMPARE(LastUsedFolder(), remembered);
        QTest::mouseClick(main.loadWellButton, Qt::LeftButton);

        // Destroying the QTemporaryDir deletes the folder on disk, while the settings still name
        // it. The next dialog has to fall back to the working folder.
        folder.reset();
        QTest::mouseClick(main.loadSeismicButton, Qt::LeftButton);

        // The start folders in the order of the clicks: nothing remembered yet, the remembered
        // folder, and the remembered folder deleted.
        QCOMPARE(fixture.dialogs.openStartFolders,
                 (QStringList{QDir::currentPath(), remembered, QDir::currentPath()}));
        // An empty queue shows that each click really asked for a file.
        QVERIFY(fixture.dialogs.openAnswers.empty());
    }

    // The last command's outcome, in words; line moves and cancelled
    // dialogs leave the message standing.
    void theStatusBarSaysWhatTheLastCommandDid_data() {
        QTest::addColumn<Loaded>("loaded");
        QTest::addColumn<StatusCommand>("command");
        QTest::addColumn<QString>("message");
        // The part before the colon says what the command did, the part after it what became of
        // the operator: arg("Refresh") gives "Refresh: operator designed".
        const QString designed = QStringLiteral("%1: operator designed");
        const QString oneSpectrum = QStringLiteral("%1: load both spectra to design the operator");
        const QString seismicLoaded =
            QStringLiteral("Seismic spectrum seismic_spectrum.txt loaded");
        QTest::newRow("refresh, nothing loaded")
            << Loaded::Nothing << StatusCommand::RefreshClick << oneSpectrum.arg("Refresh");
        QTest::newRow("refresh") << Loaded::Pair << StatusCommand::RefreshClick
                                 << designed.arg("Refresh");
        // A stopped command has a message of its own form, without the part about the operator.
        QTest::newRow("refresh stopped by the Beta text")
            << Loaded::Pair << StatusCommand::BadBetaRefreshClick
            << "Refresh stopped: \"abc\" is an invalid float";
        QTest::newRow("seismic load alone")
            << Loaded::Nothing << StatusCommand::SeismicLoad << oneSpectrum.arg(seismicLoaded);
        QTest::newRow("well load completing the pair")
            << Loaded::Seismic << StatusCommand::WellLoad
            << designed.arg("Well spectrum well_spectrum.txt loaded");
        // A new workbench starts in CI mode, so one click leads to SB, and the message names the
        // mode just reached.
        QTest::newRow("mode click")
            << Loaded::Pair << StatusCommand::ModeClick << designed.arg("Mode SB");
        // The message left standing is that of the seismic load with a designed operator. The row
        // therefore relies on LoadExamples reading the seismic spectrum last when it loads the
        // pair.
        QTest::newRow("a line move keeps the load's message")
            << Loaded::Pair << StatusCommand::AmplitudeMove << designed.arg(seismicLoaded);
        QTest::newRow("a line released") << Loaded::Pair << StatusCommand::AmplitudeRelease
                                         << designed.arg("Amplitude threshold moved");
        QTest::newRow("Options OK")
            << Loaded::Pair << StatusCommand::OptionsOk << designed.arg("Options applied");
    }

    void theStatusBarSaysWhatTheLastCommandDid() {
        QFETCH(Loaded, loaded);
        QFETCH(StatusCommand, command);
        QFETCH(QString, message);
        WorkbenchFixture fixture;
        LoadExamples(fixture, loaded);
        NivraApplication::RunHandler([&] { Give(fixture, command); });
        QCOMPARE(fixture.Main().statusBar->currentMessage(), message);
        fixture.bench->optionsDialog->hide();
    }

    // A message wider than the room left of the summary is drawn cut short
    // with "…" before it; the status bar still holds the whole message, and
    // its tool tip shows it. A message that fits is drawn whole.
    void theStatusBarElidesALongMessageBeforeTheSummary() {
        WorkbenchFixture fixture;
        LoadExamples(fixture, Loaded::Pair);
        // The cast gives nullptr if the window holds an ordinary status bar, so the check below
        // has to come before bar is used.
        auto* bar = qobject_cast<ElidingStatusBar*>(fixture.Main().statusBar);
        QVERIFY(bar != nullptr);
        const QLabel* summary = fixture.Main().designSummary;
        QVERIFY(summary->isVisible());
        // The room for the message has to end before the summary begins; otherwise a text that
        // fits its room could still run into the summary.
        QVERIFY(bar->MessageRect().right() < summary->geometry().left());

        // 15 characters repeated 60 times, less the space trimmed from the end, make 899
        // characters, meant to be far more than the room left.
        const QString longMessage = QStringLiteral("a long outcome ").repeated(60).trimmed();
        bar->showMessage(longMessage);
        QCOMPARE(bar->currentMessage(), longMessage);
        const QString shown = bar->ShownMessage();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // The "…" is a single character, so chopping one leaves the part of the message that is
        // drawn, which has to be its unchanged beginning.
        QVERIFY(longMessage.startsWith(shown.chopped(1)));
        // The width is measured with the bar's own font and includes the "…".
        QVERIFY(bar->fontMetrics().horizontalAdvance(shown) <= bar->MessageRect().width());
        QCOMPARE(bar->toolTip(), longMessage);

        bar->showMessage(QStringLiteral("short"));
        QCOMPARE(bar->ShownMessage(), QStringLiteral("short"));
        // The tool tip of the long message must not outlive it: once a message fits, the tip is
        // empty again.
        QCOMPARE(bar->toolTip(), QString());
    }

    // The inputs, mode, polarity and the operator's length in samples and ms.
    void theStatusBarSummarisesTheDesign_data() {
        QTest::addColumn<Loaded>("loaded");
        QTest::addColumn<bool>("changeSettings"); // SB mode, Europe polarity, 64 samples
        QTest::addColumn<QString>("summary");
        QTest::newRow("nothing loaded")
            << Loaded::Nothing << false << QStringLiteral("Seismic: — | Well: — | CI | USA | —");
        // One spectrum is not enough to design an operator, so the length stays a dash although
        // the file name is shown.
        QTest::newRow("the well alone")
            << Loaded::Well << false
            << QStringLiteral("Seismic: — | Well: well_spectrum.txt | CI | USA | —");
        // 1026 samples of 4 ms.
        QTest::newRow("the pair")
            << Loaded::Pair << false
            << QStringLiteral(
                   "Seismic: seismic_spectrum.txt | Well: well_spectrum.txt | CI | USA | "
                   "1026 samples (4104 ms)");
        // The sample interval is still 4 ms, so 64 samples give 64 * 4 = 256 ms.
        QTest::newRow("settings changed")
            << Loaded::Pair << true
            << QStringLiteral("Seismic: seismic_spectrum.txt | Well: well_spectrum.txt | SB | "
                              "Europe | 64 samples (256 ms)");
    }

    // The optional changes are made the way a user would make them, so the summary is also checked
    // for following later commands and not just the load.
    void theStatusBarSummarisesTheDesign() {
        QFETCH(Loaded, loaded);
        QFETCH(bool, changeSettings);
        QFETCH(QString, summary);
        WorkbenchFixture fixture;
        LoadExamples(fixture, loaded);
        if (changeSettings) {
            OptionsDialog& options = *fixture.bench->optionsDialog;
            // The mode has its own button in the main window, while polarity and sample count are
            // edited in the options dialog and confirmed with its OK.
            QTest::mouseClick(fixture.Main().modeButton, Qt::LeftButton);
            QTest::mouseClick(fixture.Main().optionsButton, Qt::LeftButton);
            options.europePolarityButton->click();
            options.sampleCountEdit->setText(QStringLiteral("64"));
            QTest::mouseClick(options.okButton, Qt::LeftButton);
        }
        // Checked before the summary, so that a rejected load or option shows up as its error text
        // rather than as a puzzling difference in the label.
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QLabel* label = fixture.Main().designSummary;
        QCOMPARE(label->text(), summary);
        QVERIFY(label->isVisible());
        QVERIFY(fixture.Main().statusBar->isVisible());
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so the moc file has to be included here,
// after the class.
NIVRA_UI_TEST_MAIN(InputsAndStatusTest)
#include "inputs_and_status_test.moc"

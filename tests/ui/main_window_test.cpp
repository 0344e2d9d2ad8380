// The main window: start-up state, window creation, layout (with the status
// bar and the minimum size), the command bar, the mode cycle, the loads (a
// reload keeps the other spectrum; the design runs once both are in), the
// export through the dialog seam and its refusal of an operator that is not
// designed, the legends' corner, and the one announcement of the design
// session each command ends with.

#include "support/workbench_fixture.h"

#include "engine/design/design_display.h"
#include "engine/design/design_run.h"
#include "engine/qc/qc_scorecard.h"
#include "ui/about_dialog.h"
#include "ui/dialog_seam.h"
#include "ui/options_dialog.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Lines in each example spectrum file.
constexpr int kMainWindowExampleLines = 513;
// The window frame may shift a centred client area by its border width.
constexpr int kFrameTolerance = 4;
// Lines of the shorter spectra a reload brings in.
constexpr int kHalfLines = 257;

// The first lines of an example spectrum as a file of its own.
QString WriteFirstLines(const QTemporaryDir& folder, const char* example, int lines) {
    // Opened without the text flag, so any CR in the file survives the copy and each line written
    // below keeps the ending it had in the example.
    QFile source(ExampleFile(example));
    if (!source.open(QIODevice::ReadOnly)) {
        // qFatal ends the whole test program, so a missing example stops the run here instead of
        // surfacing as failures in whichever test asked for it.
        qFatal("cannot read the example %s", example);
    }
    // Splitting at LF strips it from each piece, and the loop below puts it back. A file that ends
    // in LF also yields one empty piece at the end.
    const QList<QByteArray> all = source.readAll().split('\n');
    // The example's own name is part of the new one, so cuts of both examples can lie in the same
    // folder.
    const QString path = folder.filePath(QStringLiteral("first_lines_") + QLatin1String(example));
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    // The list is read by index without a length check of its own, so lines must not exceed the
    // number of pieces. The callers ask for 257 of 513.
    for (int i = 0; i < lines; ++i) {
        target.write(all.at(i) + '\n');
    }
    // The target file is closed when it goes out of scope on return, so its content is written out
    // before the caller hands the path to a load.
    return path;
}

// The commands of the main window that reach the design session.
enum class MainWindowCommand { ModeClick, RefreshClick, SeismicLoad, WellLoad, QcClick };

// Gives one command through the button the user would press. A load queues its answer before the
// click, because the click's handler asks the dialog seam and uses the answer before mouseClick
// returns. The QC click may open the QC window, which the caller has to hide again.
void Give(WorkbenchFixture& fixture, MainWindowCommand command) {
    MainWindow& main = fixture.Main();
    switch (command) {
    case MainWindowCommand::ModeClick:
        QTest::mouseClick(main.modeButton, Qt::LeftButton);
        return;
    case MainWindowCommand::RefreshClick:
        QTest::mouseClick(main.refreshButton, Qt::LeftButton);
        return;
    case MainWindowCommand::SeismicLoad:
        fixture.dialogs.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(main.loadSeismicButton, Qt::LeftButton);
        return;
    case MainWindowCommand::WellLoad:
        fixture.dialogs.openAnswers.push_back(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(main.loadWellButton, Qt::LeftButton);
        return;
    case MainWindowCommand::QcClick:
        QTest::mouseClick(main.qcButton, Qt::LeftButton);
        return;
    }
}

// Ways to leave the design with no operator to export.
enum class Refusal {
    // The first two cases differ from the rest only in what the test loads. Spoil leaves them as
    // they are.
    NothingLoaded,
    WellAlone,
    BadBetaRefresh,
    ThresholdAboveEveryAmplitude,
    StartOnTheEnd,
    StartAfterTheEnd,
    NoSampleBetween,
};

// Brings the loaded design into the state refusal names, as the user would:
// through the Options dialog, a Ctrl-drag or the length lines' moves.
void Spoil(WorkbenchFixture& fixture, Refusal refusal) {
    // The caller has loaded the spectra already. Each case ends with the last design run stopped,
    // or with length lines that enclose no sample, so the export has a distinct reason to refuse.
    DesignSession& session = fixture.Session();
    // A reference to the session's live design, so the settings read after a move or a drag are
    // the new ones.
    const OperatorDesign& design = fixture.Design();
    switch (refusal) {
    case Refusal::NothingLoaded:
    case Refusal::WellAlone:
        return;
    case Refusal::BadBetaRefresh:
        // The load of the pair has already completed a run with a valid Beta. The refresh starts
        // another one, which stops at this text and leaves the last run a failed one.
        fixture.bench->optionsDialog->betaEdit->setText(QStringLiteral("abc"));
        QTest::mouseClick(fixture.Main().refreshButton, Qt::LeftButton);
        return;
    case Refusal::ThresholdAboveEveryAmplitude: {
        // To the top of the plot, above the highest amplitude.
        QCustomPlot* chart = fixture.Charts().seismicChart;
        // Press and release share the column at the middle of the plot, so the drag is purely
        // vertical. Of the line's pixel position only y is used, which is why the 0.0 passed as
        // its x does not matter.
        const int column = PlotCentre(chart).x();
        const QPoint line = PixelOf(chart, 0.0, design.settings.AmplitudeThreshold);
        // The drag ends one pixel below the top edge of the axis rectangle, so the pointer stays
        // inside the plot.
        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, line.y()),
             {QPoint(column, chart->axisRect()->top() + 1)});
        // Confirms that the drag really took hold of the threshold line. A failed QVERIFY returns
        // from this helper only; the calling test is marked as failed but carries on.
        QVERIFY(design.settings.AmplitudeThreshold > design.inputs.SeismicSpectrum.MaxY());
        // Leaves the function here, because the release at the end belongs to the cases that move
        // the length lines.
        return;
    }
    // The lines hold the samples with start <= x < end. With both on the same position that range
    // is empty, even if a sample lies exactly there.
    case Refusal::StartOnTheEnd:
        session.MoveLengthLine(LengthLine::Start, design.settings.LengthEnd);
        break;
    case Refusal::StartAfterTheEnd:
        // The two lines end up crossed, the end at -0.1 s and the start at 0.1 s, so no x can
        // satisfy start <= x < end.
        session.MoveLengthLine(LengthLine::End, -0.1);
        session.MoveLengthLine(LengthLine::Start, 0.1);
        break;
    // The lines end at 0.001 s and 0.003 s, in the right order but between the neighbouring
    // samples at 0 and 0.004 s. This separates the refusal for an empty range from the one for
    // lines in the wrong order.
    case Refusal::NoSampleBetween:
        // The operator's samples lie on multiples of 4 ms.
        session.MoveLengthLine(LengthLine::End, 0.003);
        session.MoveLengthLine(LengthLine::Start, 0.001);
        break;
    }
    // Shared by the three cases that break out of the switch. The moves only place the lines; the
    // release is the step that ends such a drag, and it runs here inside the application's handler
    // wrapper as a mouse release would.
    NivraApplication::RunHandler([&] { session.OperatorLengthReleased(); });
}

// Whether the mode button shows the glyph of the design's mode.
bool ShowsTheModeGlyph(WorkbenchFixture& fixture) {
    return ShowsModeGlyph(fixture.Main(), fixture.Design().settings.DesignMode);
}

} // namespace

// Qt Test calls each private slot as a test, and a slot whose name ends in _data fills the table
// of rows for the slot of the same name without that ending. Every test builds its own fixture, so
// no test depends on the spectra or settings another one left behind. Signal spies are attached
// after the preparation, so that they record the commands under test and not the set-up.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithAnEmptyDesign() {
        WorkbenchFixture fixture(false);
        const OperatorDesign& design = fixture.Design();
        QVERIFY(!design.inputs.SeismicLoaded);
        QVERIFY(!design.inputs.WellLoaded);
        QCOMPARE(design.settings.DesignMode, DesignMode::ColourInversion);
        // Beta is held twice: the confirmed number, and the text a run reads. Both have to start
        // at the same value, or the first run would use another Beta than the one confirmed.
        QCOMPARE(design.settings.ConfirmedKaiserBeta, 50);
        QCOMPARE(design.settings.RunBetaText, std::string("50"));
        QCOMPARE(design.settings.AmplitudeThreshold, 0.0);
        QCOMPARE(design.settings.LengthStart, 0.0);
        QCOMPARE(design.settings.LengthEnd, 0.0);
        // The text is "0" rather than empty while no run has worked out a sample count.
        QCOMPARE(fixture.Session().OperatorSamplesText(), QStringLiteral("0"));
        QVERIFY(fixture.Session().Display().grid);
        QVERIFY(fixture.Session().Display().legend);
        QVERIFY(fixture.Session().Display().kaiserCurve);
        QVERIFY(ShowsModeGlyph(fixture.Main(), DesignMode::ColourInversion));
        QCOMPARE(fixture.Charts().seismicArea->dataCount(), 0);
        // ChartsDifferFromDesign returns a description of what differs, so an empty string means
        // that the charts agree with the design. A mismatch shows up in the failure message by its
        // text.
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
    }

    void createsTheOtherWindowsHidden() {
        WorkbenchFixture fixture(false);
        Workbench& bench = *fixture.bench;
        QCOMPARE(bench.mainWindow->windowTitle(), QStringLiteral("NIVRA"));
        QCOMPARE(bench.optionsDialog->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(bench.reportWindow->windowTitle(), QStringLiteral("Processing Report"));
        QCOMPARE(bench.qcWindow->windowTitle(), QStringLiteral("QC"));
        QCOMPARE(bench.aboutDialog->windowTitle(), QStringLiteral("About/Help"));
        QVERIFY(bench.mainWindow->isWindow());
        // The casts give the list a single element type. Four pointers to different classes would
        // not let the compiler deduce one for the braces.
        for (QWidget* window : {static_cast<QWidget*>(bench.optionsDialog.get()),
                                static_cast<QWidget*>(bench.reportWindow.get()),
                                static_cast<QWidget*>(bench.qcWindow.get()),
                                static_cast<QWidget*>(bench.aboutDialog.get())}) {
            // isWindow holds for a widget with a frame of its own, even if it has a parent.
            // Together with isHidden this says the windows exist from the start but wait for their
            // commands.
            QVERIFY(window->isWindow());
            QVERIFY(window->isHidden());
        }
    }

    // The command bar and the charts at their start size, the status bar
    // below both across the window's width.
    void showsCentredAtItsStartSize() {
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        // The height of a status bar depends on the style and font, so it is measured and added to
        // the fixed sizes instead of being written as a number.
        const int bar = main.statusBar->height();
        QVERIFY(bar > 0);
        // The width is the 38 pixels of the command bar plus the 823 of the chart area. The status
        // bar adds to the height and takes nothing from the charts.
        QCOMPARE(main.size(), QSize(861, 555 + bar));
        QCOMPARE(main.commandBar->geometry(), QRect(0, 0, 38, 555));
        QCOMPARE(main.chartArea->geometry(), QRect(38, 0, 823, 555));
        // geometry() is relative to the direct parent. Mapping the bar's origin to the main window
        // gives window coordinates whatever widget holds the bar.
        QCOMPARE(QRect(main.statusBar->mapTo(&main, QPoint(0, 0)), main.statusBar->size()),
                 QRect(0, 555, 861, bar));
        // The platform may place the frame where the client area was asked
        // for, which shifts the client area by the border width: the frame's
        // centre is compared.
        const QRect screen = main.screen()->availableGeometry();
        // Measured against the available area of the screen the window is on, which leaves out
        // task bars and docks.
        const QPoint offset = main.frameGeometry().center() - screen.center();
        QVERIFY2(
            std::abs(offset.x()) <= kFrameTolerance && std::abs(offset.y()) <= kFrameTolerance,
            qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    // Each chart is half the area wide and high, rounded down, and the second column and row start
    // one pixel after the half. For 823 the half is 411, so the right column starts at 412 and
    // ends at pixel 822, the last one of the area.
    void laysOutTheChartGrid_data() {
        QTest::addColumn<QSize>("area"); // the chart area; the window adds the bars
        QTest::addColumn<QRect>("seismicPlace");
        QTest::addColumn<QRect>("wellPlace");
        QTest::addColumn<QRect>("designPlace");
        QTest::addColumn<QRect>("operatorPlace");
        // Chart area 823 x 555: halves 411 and 277.
        QTest::newRow("start size")
            << QSize(823, 555) << QRect(0, 0, 411, 277) << QRect(412, 0, 411, 277)
            << QRect(0, 278, 411, 277) << QRect(412, 278, 411, 277);
        // Chart area 822 x 556: the right column runs 412..822 and the bottom
        // row 279..556, one pixel past the area's edge.
        QTest::newRow("even size")
            << QSize(822, 556) << QRect(0, 0, 411, 278) << QRect(412, 0, 411, 278)
            << QRect(0, 279, 411, 278) << QRect(412, 279, 411, 278);
        // Chart area 1201 x 801: halves 600 and 400, the grid fills it exactly.
        QTest::newRow("large odd size")
            << QSize(1201, 801) << QRect(0, 0, 600, 400) << QRect(601, 0, 600, 400)
            << QRect(0, 401, 600, 400) << QRect(601, 401, 600, 400);
    }

    void laysOutTheChartGrid() {
        QFETCH(QSize, area);
        QFETCH(QRect, seismicPlace);
        QFETCH(QRect, wellPlace);
        QFETCH(QRect, designPlace);
        QFETCH(QRect, operatorPlace);
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        // The rows give the size of the chart area alone. The window has to be larger by the 38
        // pixels of the command bar and by the measured height of the status bar.
        const QSize client = area + QSize(38, main.statusBar->height());
        main.resize(client);
        // A window system may apply a resize later, so the size is polled until it arrives. The
        // chart positions below would otherwise be read from the old layout.
        QTRY_COMPARE(main.size(), client);
        QCOMPARE(main.chartArea->geometry(), QRect(QPoint(38, 0), area));
        QCOMPARE(fixture.Charts().seismicChart->geometry(), seismicPlace);
        QCOMPARE(fixture.Charts().wellChart->geometry(), wellPlace);
        QCOMPARE(fixture.Charts().designChart->geometry(), designPlace);
        QCOMPARE(fixture.Charts().operatorChart->geometry(), operatorPlace);
    }

    // The window cannot shrink below a size where the command bar holds
    // every button and each chart still has room for its title, axes and a
    // plot to drag in.
    void keepsEveryButtonAndAUsableChartAtItsMinimumSize() {
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        // Qt clamps a resize to the minimum size, so asking for one pixel yields the smallest
        // window a user can drag to.
        main.resize(1, 1);
        QTRY_COMPARE(main.size(), main.minimumSize());
        const QList<QToolButton*> buttons = main.commandBar->findChildren<QToolButton*>();
        // The same twelve buttons as the rows of placesTheCommandBar_data. A new button needs a
        // row there and a new count here, and the bar's minimum height has to leave room for it.
        QCOMPARE(buttons.size(), 12);
        for (const QToolButton* button : buttons) {
            // The whole rectangle of the button must lie in the bar, not just a corner. The
            // comparison relies on the buttons being direct children of the bar, since geometry()
            // is relative to the parent.
            QVERIFY2(main.commandBar->rect().contains(button->geometry()),
                     qPrintable(button->objectName()));
        }
        const DesignCharts& charts = fixture.Charts();
        for (const QCustomPlot* chart :
             {charts.seismicChart, charts.wellChart, charts.designChart, charts.operatorChart}) {
            // Both limits are for the complete chart widget, including title, axis labels and
            // ticks, so the plot inside is smaller than 240 x 200.
            QVERIFY2(chart->width() >= 240 && chart->height() >= 200,
                     qPrintable(QStringLiteral("%1 is %2 x %3")
                                    .arg(chart->objectName())
                                    .arg(chart->width())
                                    .arg(chart->height())));
        }
        // The chart area starts at the top of the window, so its height is also the y at which the
        // status bar must begin. Equality excludes both a gap and an overlap at the smallest size.
        QCOMPARE(main.statusBar->mapTo(&main, QPoint(0, 0)).y(), main.chartArea->height());
    }

    // The command bar as it shows: every button's place, glyph and hint.
    void placesTheCommandBar_data() {
        // The buttons are looked up by object name. They stand 46 pixels apart, except for 48
        // between the QC and the image button: 376 + 48 = 424. The last one ends at 516 + 32 =
        // 548, within the 555 pixels of the bar at its start size.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("hint");
        QTest::newRow("seismic") << "loadSeismicButton" << 8
                                 << "Load seismic amplitude spectrum\n(Export from Opendtect)";
        QTest::newRow("well") << "loadWellButton" << 54
                              << "Load Well Impedance Spectrum\n(Export from OpendTect)";
        QTest::newRow("mode") << "modeButton" << 100
                              << "Switch between colour inversion / spectral blueing / spectral "
                                 "whitening modes";
        QTest::newRow("options") << "optionsButton" << 146 << "Options";
        QTest::newRow("refresh") << "refreshButton" << 192 << "Refresh";
        QTest::newRow("export") << "exportOperatorButton" << 238 << "Export Operator";
        QTest::newRow("report") << "reportButton" << 284 << "Processing Report";
        QTest::newRow("help") << "aboutButton" << 330 << "Help/About";
        QTest::newRow("qc") << "qcButton" << 376 << "QC Plot";
        QTest::newRow("image") << "saveImageButton" << 424 << "Save Image";
        QTest::newRow("apply") << "applyOperatorButton" << 470 << "Apply Operator to SEG-Y Volume";
        QTest::newRow("section") << "sectionButton" << 516 << "Section Before/After";
    }

    void placesTheCommandBar() {
        QFETCH(QString, button);
        QFETCH(int, top);
        QFETCH(QString, hint);
        WorkbenchFixture fixture(false);
        // Renaming a button's object name makes this lookup return null, so the name is part of
        // what the test fixes.
        auto* tool = fixture.Main().commandBar->findChild<QToolButton*>(button);
        QVERIFY(tool != nullptr);
        QCOMPARE(tool->geometry(), QRect(3, top, 32, 32));
        // Hints are compared character by character, including capitals and line breaks, so the
        // rows must follow every change of wording.
        QCOMPARE(tool->toolTip(), hint);
        QVERIFY(tool->autoRaise());
        QVERIFY(!tool->icon().isNull());
        // An icon object can exist and still yield no picture. Rendering it at the size of the
        // button shows that there is something to draw.
        QVERIFY(!tool->icon().pixmap(32, 32).isNull());
    }

    void keepsTheModeCaptionHidden() {
        WorkbenchFixture fixture(false);
        QToolButton* mode = fixture.Main().modeButton;
        // The caption is set on the button but not drawn, because the button style is icon only.
        QCOMPARE(mode->text(), QStringLiteral("CI"));
        QVERIFY(mode->font().bold());
        QCOMPARE(mode->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Three modes, three different glyphs; the fourth click comes back to
        // the first.
        QList<QImage> glyphs;
        for (int click = 0; click < 4; ++click) {
            // The picture is taken before the click, so entry 0 shows the starting mode and entry
            // 3 the mode after three clicks.
            glyphs << GlyphPicture(mode->icon());
            mode->click();
        }
        // Three comparisons cover every pair of the three glyphs. Comparing only neighbours would
        // miss a third mode that looks like the first.
        QVERIFY(glyphs.at(0) != glyphs.at(1));
        QVERIFY(glyphs.at(1) != glyphs.at(2));
        QVERIFY(glyphs.at(2) != glyphs.at(0));
        QCOMPARE(glyphs.at(3), glyphs.at(0));
    }

    void cyclesTheModes_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("mode");
        // The cycle starts from colour inversion, so one click gives blueing, two whitening and
        // three the start again. The fourth row proves that the cycle goes on after wrapping
        // round.
        QTest::newRow("one") << 1 << static_cast<int>(DesignMode::SpectralBlueing);
        QTest::newRow("two") << 2 << static_cast<int>(DesignMode::SpectralWhitening);
        QTest::newRow("three") << 3 << static_cast<int>(DesignMode::ColourInversion);
        QTest::newRow("four") << 4 << static_cast<int>(DesignMode::SpectralBlueing);
    }

    void cyclesTheModes() {
        QFETCH(int, clicks);
        QFETCH(int, mode);
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        // Attached after the fixture is built, so that nothing announced during start-up is
        // counted.
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        for (int i = 0; i < clicks; ++i) {
            QTest::mouseClick(main.modeButton, Qt::LeftButton);
        }
        QCOMPARE(static_cast<int>(fixture.Design().settings.DesignMode), mode);
        QVERIFY(ShowsModeGlyph(main, static_cast<DesignMode>(mode)));
        // Nothing loaded: every click announced a design change, none ran a design.
        QCOMPARE(Announced(changed), QStringList(clicks, QStringLiteral("Design")));
        // The caption stays "CI" in every mode, so it says nothing about the mode; only the glyph
        // does.
        QCOMPARE(main.modeButton->text(), QStringLiteral("CI"));
    }

    void eachCommandAnnouncesOneChange_data() {
        QTest::addColumn<Loaded>("loaded");
        QTest::addColumn<MainWindowCommand>("command");
        QTest::addColumn<QStringList>("announced");
        // The two texts tell an announcement that followed a completed run from one for a change
        // without a run. A row therefore also states whether its command designs the operator.
        const QStringList run{QStringLiteral("Design, run completed")};
        const QStringList noRun{QStringLiteral("Design")};
        QTest::newRow("mode click") << Loaded::Pair << MainWindowCommand::ModeClick << run;
        QTest::newRow("refresh") << Loaded::Pair << MainWindowCommand::RefreshClick << run;
        QTest::newRow("refresh, nothing loaded")
            << Loaded::Nothing << MainWindowCommand::RefreshClick << noRun;
        // Whenever a load leaves both spectra in, the design runs.
        QTest::newRow("seismic load completing the pair")
            << Loaded::Well << MainWindowCommand::SeismicLoad << run;
        QTest::newRow("well load completing the pair")
            << Loaded::Seismic << MainWindowCommand::WellLoad << run;
        QTest::newRow("seismic load alone")
            << Loaded::Nothing << MainWindowCommand::SeismicLoad << noRun;
        QTest::newRow("well load alone") << Loaded::Nothing << MainWindowCommand::WellLoad << noRun;
        QTest::newRow("seismic reload") << Loaded::Pair << MainWindowCommand::SeismicLoad << run;
        QTest::newRow("well reload") << Loaded::Pair << MainWindowCommand::WellLoad << run;
        QTest::newRow("QC click") << Loaded::Pair << MainWindowCommand::QcClick << run;
        // With one spectrum missing the QC click is ignored altogether: an empty list means not
        // even a plain design change is announced.
        QTest::newRow("QC click, one spectrum")
            << Loaded::Well << MainWindowCommand::QcClick << QStringList();
    }

    void eachCommandAnnouncesOneChange() {
        QFETCH(Loaded, loaded);
        QFETCH(MainWindowCommand, command);
        QFETCH(QStringList, announced);
        WorkbenchFixture fixture;
        // The spectra go in before the spy is attached, so the announcements of this preparation
        // do not mix with the one of the command.
        LoadExamples(fixture, loaded);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        Give(fixture, command);

        // Compared as a list rather than by count, so a failure prints the text of the error.
        QCOMPARE(fixture.dialogs.errors, QStringList());
        // One entry is expected even for a command that changes several things, such as a load
        // that also runs the design. Two announcements would make the windows redraw a state
        // halfway through the command.
        QCOMPARE(Announced(changed), announced);
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), fixture.Design()), QString());
        QVERIFY(ShowsTheModeGlyph(fixture));
        // Only the QC click with both spectra opens this window. Hiding it is harmless for the
        // other rows and saves a case distinction.
        fixture.bench->qcWindow->hide();
    }

    void aModeClickChangesTheOperator() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        // A copy, not a reference: the click designs a new operator into the same result, and a
        // reference would compare the new operator with itself.
        const PointList before = fixture.Design().result.Operator;
        QTest::mouseClick(fixture.Main().modeButton, Qt::LeftButton);
        QVERIFY(!(fixture.Design().result.Operator == before));
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), fixture.Design()), QString());
    }

    void loadsThroughTheOpenDialog() {
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        DesignCharts& charts = fixture.Charts();
        const QString well = ExampleFile("well_spectrum.txt");
        const QString seismic = ExampleFile("seismic_spectrum.txt");

        // The well goes in first, so the checks between the two loads can show that one spectrum
        // alone leaves the operator empty.
        fixture.dialogs.openAnswers.push_back(well);
        QTest::mouseClick(main.loadWellButton, Qt::LeftButton);
        QVERIFY(fixture.Design().inputs.WellLoaded);
        QCOMPARE(charts.wellPoints->dataCount(),
                 static_cast<int>(fixture.Design().inputs.WellSpectrumLog10.Count()));
        QCOMPARE(fixture.Design().result.Operator.Count(), 0u);

        fixture.dialogs.openAnswers.push_back(seismic);
        QTest::mouseClick(main.loadSeismicButton, Qt::LeftButton);
        // Taken after the second load, but it is a reference to the live design all the same. No
        // check below needs it to be renewed.
        const OperatorDesign& design = fixture.Design();
        QVERIFY(design.inputs.SeismicLoaded);
        QCOMPARE(QString::fromStdString(design.inputs.SeismicFileName), seismic);
        QCOMPARE(QString::fromStdString(design.inputs.WellFileName), well);
        // Both dialogs started in the folder last used.
        QCOMPARE(fixture.dialogs.openStartFolders,
                 QStringList({LastUsedFolder(), LastUsedFolder()}));
        // The seismic load ended with a design run; its sample count, twice
        // the lines of the seismic file, is in the session and the Options window.
        QCOMPARE(design.result.OperatorSamples, 2 * kMainWindowExampleLines);
        QCOMPARE(fixture.Session().OperatorSamplesText(),
                 QString::number(2 * kMainWindowExampleLines));
        QCOMPARE(fixture.bench->optionsDialog->sampleCountEdit->text(),
                 QString::number(2 * kMainWindowExampleLines));

        QCOMPARE(charts.seismicArea->dataCount(), kMainWindowExampleLines);
        QCOMPARE(charts.normalisedSeismicArea->dataCount(), kMainWindowExampleLines);
        QCOMPARE(charts.wellTrendCurve->dataCount(),
                 static_cast<int>(design.result.WellTrend.Count()));
        QCOMPARE(charts.operatorCurve->dataCount(), 2 * kMainWindowExampleLines);
        QCOMPARE(charts.kaiserCurve->dataCount(), 2 * kMainWindowExampleLines);
        // The limits of the time chart are optional values and are dereferenced without a check,
        // so they may only be read once a run has completed.
        QCOMPARE(charts.operatorChart->yAxis->range().lower,
                 *DisplayOf(design.result).TimeChartBottom);
        QCOMPARE(charts.operatorChart->yAxis->range().upper,
                 *DisplayOf(design.result).TimeChartTop);
        QCOMPARE(charts.designChart->yAxis->range(), QCPRange(0.0, 1.0));
        // The fit belongs to the well spectrum alone, but it must still be drawn after the seismic
        // load and the run that followed.
        QVERIFY(charts.wellFitLine->visible());
        QCOMPARE(charts.wellFitLine->point1->value(), design.result.FitIntercept);
    }

    void cancelledLoadChangesNothing() {
        WorkbenchFixture fixture;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        // An empty optional stands for a dialog the user cancelled. Two are queued, one for each
        // load button.
        fixture.dialogs.openAnswers.push_back(std::nullopt);
        fixture.dialogs.openAnswers.push_back(std::nullopt);
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);
        QVERIFY(!fixture.Design().inputs.SeismicLoaded);
        QVERIFY(!fixture.Design().inputs.WellLoaded);
        // Not even an announcement is made, so no window redraws on a cancelled dialog.
        QCOMPARE(changed.count(), 0);
        QVERIFY(fixture.dialogs.errors.isEmpty());
        // Both answers are used up, so both dialogs were really asked. Without this check the test
        // would also pass if the buttons did nothing.
        QVERIFY(fixture.dialogs.openAnswers.empty());
    }

    // A load replaces the spectrum of its kind and what derives from it
    // (seismic: the amplitude threshold, sample interval and length
    // positions; well: the regression limits, fit points and fit); the other
    // spectrum keeps its settings as the user left them.
    void aReloadReplacesOnlyItsOwnSpectrum_data() {
        // The rows cross the kind reloaded with the order of the first loads, since a load could
        // wrongly reset the other spectrum's settings only when it comes second.
        QTest::addColumn<bool>("wellFirst");
        QTest::addColumn<bool>("reloadSeismic");
        QTest::newRow("seismic reload, well loaded first") << true << true;
        QTest::newRow("seismic reload, seismic loaded first") << false << true;
        QTest::newRow("well reload, well loaded first") << true << false;
        QTest::newRow("well reload, seismic loaded first") << false << false;
    }

    void aReloadReplacesOnlyItsOwnSpectrum() {
        QFETCH(bool, wellFirst);
        QFETCH(bool, reloadSeismic);
        WorkbenchFixture fixture;
        if (wellFirst) {
            fixture.LoadWell(ExampleFile("well_spectrum.txt"));
            fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        } else {
            fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
            fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        }
        DesignSession& session = fixture.Session();
        const OperatorDesign& design = fixture.Design();
        // Every setting of both spectra moved away from what its load set.
        session.MoveAmplitudeThreshold(design.settings.AmplitudeThreshold * 1.5);
        session.AmplitudeThresholdReleased();
        // The new position is (3 * low + high) / 4, a quarter of the way from the low limit to the
        // high one. With limits 0 and 2 it would be 0.5. It stays between the limits, so the fit
        // keeps points to work on.
        session.MoveRegressionLimit(
            RegressionLimit::Low,
            (3 * design.settings.RegressionLowLog10 + design.settings.RegressionHighLog10) / 4);
        session.RegressionLimitsReleased();
        // Pulling the end line in to a quarter of its distance from zero gives a position the next
        // seismic load has to replace and a well load has to keep.
        session.MoveLengthLine(LengthLine::End, design.settings.LengthEnd / 4);
        session.OperatorLengthReleased();
        // A copy of the whole design. The reference follows the reload, so only this copy still
        // holds the settings the user had made.
        const OperatorDesign before = design;
        // Shows that the moved limit excludes some points of the well. If all points were still in
        // the fit, a reset of the limits could go unnoticed in the comparison of the fit points
        // below.
        QVERIFY(before.result.WellFitPointsLog10.Count() < before.inputs.WellSpectrumLog10.Count());

        // A shorter spectrum of the reloaded kind, and what its load alone sets.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = WriteFirstLines(
            folder, reloadSeismic ? "seismic_spectrum.txt" : "well_spectrum.txt", kHalfLines);
        // A separate session with the same numbers and nothing loaded. It is given only the
        // shorter file, so its settings are exactly what a load sets without any earlier choices
        // of a user.
        DesignSession alone(session.Numbers());
        reloadSeismic ? alone.LoadSeismicSpectrum(path) : alone.LoadWellSpectrum(path);
        const OperatorDesign& fresh = alone.Design();
        // The earlier loads, moves and releases also announce changes, so the spy starts only now
        // and sees the reload alone.
        QSignalSpy changed(&session, &DesignSession::Changed);

        reloadSeismic ? fixture.LoadSeismic(path) : fixture.LoadWell(path);

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Design, run completed")});
        // The expected values for the seismic side come from the lone session when the seismic was
        // reloaded, and from the copy made before when the well was. Further down the well side is
        // chosen the opposite way.
        const OperatorDesign& seismicSource = reloadSeismic ? fresh : before;
        QVERIFY(design.inputs.SeismicSpectrum == seismicSource.inputs.SeismicSpectrum);
        QCOMPARE(design.inputs.SeismicFileName, seismicSource.inputs.SeismicFileName);
        QCOMPARE(design.settings.AmplitudeThreshold, seismicSource.settings.AmplitudeThreshold);
        QCOMPARE(design.inputs.SampleInterval, seismicSource.inputs.SampleInterval);
        QCOMPARE(design.settings.LengthStart, seismicSource.settings.LengthStart);
        QCOMPARE(design.settings.LengthEnd, seismicSource.settings.LengthEnd);
        const OperatorDesign& wellSource = reloadSeismic ? before : fresh;
        QVERIFY(design.inputs.WellSpectrumLog10 == wellSource.inputs.WellSpectrumLog10);
        QCOMPARE(design.inputs.WellFileName, wellSource.inputs.WellFileName);
        QCOMPARE(design.settings.RegressionLowLog10, wellSource.settings.RegressionLowLog10);
        QCOMPARE(design.settings.RegressionHighLog10, wellSource.settings.RegressionHighLog10);
        // The fit points and the line belong to the well load itself. The lone session has them
        // although it holds no seismic spectrum.
        QVERIFY(design.result.WellFitPointsLog10 == wellSource.result.WellFitPointsLog10);
        QCOMPARE(design.result.FitSlope, wellSource.result.FitSlope);
        QCOMPARE(design.result.FitIntercept, wellSource.result.FitIntercept);

        // The operator is designed anew from the inputs as they now stand.
        QVERIFY(design.result.OperatorDesigned);
        // Guards against a run that is announced as completed but leaves the old operator in
        // place.
        QVERIFY(!(design.result.Operator == before.result.Operator));
        // Computing a copy once more must change nothing. Any value left over from the spectrum
        // before the reload would come out different, and the comparison of the whole design would
        // find it.
        OperatorDesign rerun = design;
        RecomputeAndScoreDesign(rerun, fixture.Session().Numbers());
        QVERIFY(rerun == design);
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
    }

    // The design runs on the load that brings the second spectrum, in either
    // order, and at no announcement do the charts show anything but the
    // design as it then stands (no operator before both are in).
    void theDesignRunsOnceBothSpectraAreIn_data() {
        QTest::addColumn<bool>("wellFirst");
        QTest::newRow("well, then seismic") << true;
        QTest::newRow("seismic, then well") << false;
    }

    void theDesignRunsOnceBothSpectraAreIn() {
        QFETCH(bool, wellFirst);
        WorkbenchFixture fixture;
        const DesignCharts& charts = fixture.Charts();
        // At each announcement: the operator points drawn, and what differs
        // between the charts and the design.
        QList<int> operatorPoints;
        QStringList faults;
        // Direct connections are called in the order they were made. Whatever the workbench
        // connected while the fixture was built has therefore run before this slot looks at the
        // charts.
        connect(&fixture.Session(), &DesignSession::Changed, this, [&] {
            operatorPoints << charts.operatorCurve->dataCount();
            faults << ChartsDifferFromDesign(charts, fixture.Design());
        });
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        auto loadSeismic = [&] { fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt")); };
        auto loadWell = [&] { fixture.LoadWell(ExampleFile("well_spectrum.txt")); };

        // The first load may only announce a change of the design. The spy keeps its entries, so
        // after the second load the list is compared with both announcements in it.
        wellFirst ? loadWell() : loadSeismic();
        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Design")});
        wellFirst ? loadSeismic() : loadWell();
        QCOMPARE(Announced(changed),
                 (QStringList{QStringLiteral("Design"), QStringLiteral("Design, run completed")}));

        QCOMPARE(fixture.dialogs.errors, QStringList());
        // Zero points at the first announcement and 2 * 513 = 1026 at the second. The curve is
        // neither filled too early nor still empty when the run is announced.
        QCOMPARE(operatorPoints, (QList<int>{0, 2 * kMainWindowExampleLines}));
        // Two empty texts: at both moments the charts matched the design. Checking only at the end
        // would miss a wrong picture that a later redraw put right.
        QCOMPARE(faults, (QStringList{QString(), QString()}));
        QVERIFY(fixture.Design().result.OperatorDesigned);
    }

    void exportsThroughTheSaveDialog() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("operator"));

        // The first click is answered with a cancel and must leave no file. The second click on
        // the same fixture shows that a cancel does not block a later export.
        fixture.dialogs.saveAnswers.push_back(std::nullopt);
        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);
        QVERIFY(!QFile::exists(path));

        fixture.dialogs.saveAnswers.push_back(path);
        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);
        QFile file(path); // exactly the chosen name, no extension added
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The file ends its lines with CR LF. Splitting at LF leaves the CR on each piece, so the
        // row of 31 stars is compared with it.
        QCOMPARE(lines.at(0), QByteArray(31, '*') + "\r");
        QVERIFY(lines.at(1).startsWith("Sample Interval: "));
        const OperatorDesign& design = fixture.Design();
        qsizetype inside = 0;
        for (const ListPoint& point : design.result.Operator.Points()) {
            // The start line is inclusive and the end line exclusive: a sample exactly on the
            // start counts, one exactly on the end does not.
            inside += point.x >= design.settings.LengthStart && point.x < design.settings.LengthEnd
                          ? 1
                          : 0;
        }
        // Three header lines, the samples, and the empty rest after the last CR LF.
        QCOMPARE(lines.size(), 3 + inside + 1);
        // A successful export is reported in the status bar only and asks the user to close
        // nothing.
        QVERIFY(fixture.dialogs.messages.isEmpty());
        QVERIFY(fixture.dialogs.warnings.isEmpty());
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("%1 samples written to %2").arg(inside).arg(path));
    }

    // The save dialog offers one file type per form, the operator file first;
    // the type chosen picks the form written.
    void exportsTheFormOfTheChosenFileType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("headerLines"); // lines before the samples; -1: SEG-Y
        // The number of each row is the position of the form in the list of file types the dialog
        // offers. Reordering that list changes which form a number picks.
        QTest::newRow("operator file") << 0 << QByteArray(31, '*') + "\r\nSample Interval: " << 3;
        // This form has no header, so the file opens directly with the first sample's time. The
        // minus sign shows that the samples start before time zero.
        QTest::newRow("columns") << 1 << QByteArray("-") << 0;
        QTest::newRow("SEG-Y trace") << 2 << QByteArray("\xC3\x40\xF1") << -1;
        QTest::newRow("wavelet") << 3 << QByteArray("NIVRA OPERATOR WAVELET 1\r\n") << 5;
    }

    void exportsTheFormOfTheChosenFileType() {
        QFETCH(int, type);
        QFETCH(QByteArray, start);
        QFETCH(int, headerLines);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("operator"));
        fixture.dialogs.saveAnswers.push_back(path);
        // The chosen type is queued separately from the path. The path is the same in every row,
        // so the form written can only come from the type.
        fixture.dialogs.saveTypeAnswers.push_back(type);

        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);

        // A list with one entry, so the dialog is asked once, with these four types in this order.
        QCOMPARE(
            fixture.dialogs.saveTypeFilters,
            QList<QStringList>{(QStringList{QStringLiteral("Operator file (*.txt)"),
                                            QStringLiteral("Time and amplitude columns (*.txt)"),
                                            QStringLiteral("SEG-Y trace (*.sgy *.segy)"),
                                            QStringLiteral("Wavelet with header (*.wavelet)")})});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // On a failure only the first 40 bytes are printed, enough to recognise the form without
        // dumping the file.
        QVERIFY2(bytes.startsWith(start), bytes.left(40).constData());
        const OperatorDesign& design = fixture.Design();
        qsizetype inside = 0;
        for (const ListPoint& point : design.result.Operator.Points()) {
            inside += point.x >= design.settings.LengthStart && point.x < design.settings.LengthEnd
                          ? 1
                          : 0;
        }
        // The trace form is binary and has no lines to count, so its size is checked instead. For
        // 100 samples that is 3600 + 240 + 400 = 4240 bytes.
        if (headerLines < 0) {
            // Text, binary and trace header, then 4-byte floats.
            QCOMPARE(bytes.size(), 3600 + 240 + 4 * inside);
        } else {
            // Every line ends in CR LF, the last one too, so the number of line ends equals the
            // number of lines. The wavelet form with 100 samples has 5 + 100 = 105.
            QCOMPARE(bytes.count("\r\n"), headerLines + inside);
        }
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("%1 samples written to %2").arg(inside).arg(path));
    }

    // No operator leaves the program unless the last design run completed on
    // the inputs as they stand and the length lines hold a sample: the user
    // is told why with a warning, no save dialog is asked and no file is
    // touched. A refusal is no error of the program.
    void refusesToExportAnOperatorThatIsNotDesigned_data() {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing loaded") << Refusal::NothingLoaded << "load both spectra first";
        // Each reason is only a part of the warning, which the test looks for after the common
        // opening. Both rows with a spectrum missing expect the same text, since the remedy is the
        // same.
        QTest::newRow("the well alone") << Refusal::WellAlone << "load both spectra first";
        QTest::newRow("run stopped at a bad Beta")
            << Refusal::BadBetaRefresh
            << "the last design run stopped: \"abc\" is an invalid float";
        // For this row only the opening of the reason is fixed. The text of the error that stopped
        // the run may change without touching this test.
        QTest::newRow("threshold above every amplitude")
            << Refusal::ThresholdAboveEveryAmplitude << "the last design run stopped: ";
        QTest::newRow("start line on the end line")
            << Refusal::StartOnTheEnd << "the start line is at or after the end line";
        QTest::newRow("start line after the end line")
            << Refusal::StartAfterTheEnd << "the start line is at or after the end line";
        QTest::newRow("no sample between the lines")
            << Refusal::NoSampleBetween << "the length lines hold no sample";
    }

    void refusesToExportAnOperatorThatIsNotDesigned() {
        QFETCH(Refusal, refusal);
        QFETCH(QString, reason);
        WorkbenchFixture fixture;
        // With nothing loaded LoadExamples is not called at all. The other cases start from the
        // pair, apart from the well alone.
        if (refusal != Refusal::NothingLoaded) {
            LoadExamples(fixture, refusal == Refusal::WellAlone ? Loaded::Well : Loaded::Pair);
        }
        Spoil(fixture, refusal);
        // Bringing the design into this state may itself report an error, such as the run stopped
        // at a bad Beta. Clearing the list leaves only what the export adds.
        fixture.dialogs.errors.clear();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("operator.txt"));
        // The file exists beforehand with known content, so a refusal that opens or truncates the
        // target would be noticed.
        const QByteArray kept("an operator exported before\r\n");
        {
            // The inner block closes this file before the click, so its content is on disk and the
            // handle cannot get in the way of an export.
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            QCOMPARE(existing.write(kept), kept.size());
        }
        // An answer is queued although none should be needed. If the export did ask for a path it
        // would take this one and overwrite the file, and the checks below would show both.
        fixture.dialogs.saveAnswers.push_back(path);

        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);

        QCOMPARE(fixture.dialogs.warnings.size(), 1);
        const QString warning = fixture.dialogs.warnings.front();
        QVERIFY2(warning.startsWith(QStringLiteral("The operator is not designed: ")) &&
                     warning.contains(reason),
                 qPrintable(warning));
        // The same text appears in the warning and in the status bar, so the reason can still be
        // read once the warning is closed.
        QCOMPARE(fixture.Main().statusBar->currentMessage(), warning);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        // The queued path is still there, so the refusal came before the save dialog and not after
        // it.
        QCOMPARE(fixture.dialogs.saveAnswers.size(), std::size_t{1});
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), kept);
        // The existing file is the only entry, hidden files included, so no temporary file from a
        // write that was begun stays behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("operator.txt")});
    }

    void opensTheOptionsWithTheConfirmedBeta() {
        WorkbenchFixture fixture;
        OptionsDialog& options = *fixture.bench->optionsDialog;
        // Beta takes effect in two steps, the text and its confirmation. After both, 12 is the
        // confirmed value.
        fixture.Session().SetKaiserBetaText(QStringLiteral("12"));
        fixture.Session().ConfirmKaiserBeta();
        // Leaves a 7 in the field that was not confirmed. Opening the dialog has to replace it
        // with 12, so an abandoned entry does not come back.
        options.betaEdit->setText(QStringLiteral("7"));
        QTest::mouseClick(fixture.Main().optionsButton, Qt::LeftButton);
        QCOMPARE(options.betaEdit->text(), QStringLiteral("12"));
        QVERIFY(options.isVisible());
        // Not modal, so the main window can still be used while the options are open.
        QVERIFY(!options.isModal());
        options.hide();
    }

    void opensTheQcWindowOnlyWithBothSpectra() {
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        QcWindow& qc = *fixture.bench->qcWindow;
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        // With the well alone the click does nothing. The same button is pressed again once the
        // seismic is in, so the refusal follows the state at the time of the click.
        QTest::mouseClick(main.qcButton, Qt::LeftButton);
        QVERIFY(qc.isHidden());

        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(main.qcButton, Qt::LeftButton);
        QVERIFY(qc.isVisible());
        // The window opens as wide as one chart and as high as the main window with its status
        // bar. At the start size that is 411 pixels by 555 plus the bar.
        QCOMPARE(qc.size(), QSize(fixture.Charts().seismicChart->width(), main.height()));
        qc.hide();
    }

    void reportsMissingSpectraAndShowsTheReport() {
        WorkbenchFixture fixture;
        ReportWindow& report = *fixture.bench->reportWindow;
        QTest::mouseClick(fixture.Main().reportButton, Qt::LeftButton);
        // The missing spectra are reported by a message, not by a warning or an error, and the
        // report window stays closed.
        QCOMPARE(fixture.dialogs.messages, QStringList({"Load Input Spectrums First!"}));
        QVERIFY(report.isHidden());

        fixture.LoadExamplePair();
        QTest::mouseClick(fixture.Main().reportButton, Qt::LeftButton);
        QVERIFY(report.isVisible());
        report.hide();
    }

    void showsTheAboutWindow() {
        WorkbenchFixture fixture;
        QTest::mouseClick(fixture.Main().aboutButton, Qt::LeftButton);
        QVERIFY(fixture.bench->aboutDialog->isVisible());
        fixture.bench->aboutDialog->hide();
    }

    void closingTheMainWindowSaysSo() {
        WorkbenchFixture fixture;
        // The signal is expected exactly once for one close.
        QSignalSpy closed(&fixture.Main(), &MainWindow::Closed);
        fixture.Main().close();
        QCOMPARE(closed.count(), 1);
    }

    // Title, axis titles and legend entries, in order, of each chart.
    void labelsEachChart_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<QStringList>("legend");
        // The legend entries are listed in the order they are drawn, so changing the order in
        // which a chart's curves are added to its legend changes these rows.
        QTest::newRow("seismic") << "seismicChart"
                                 << "Seismic Amplitude Spectrum"
                                 << "Amplitude"
                                 << "Frequency (Hz)"
                                 << QStringList{"Amplitude Threshold",
                                                "Seismic Amplitude Spectrum"};
        QTest::newRow("well") << "wellChart"
                              << "Well Impedance Spectrum"
                              << "log(Amplitude)"
                              << "log(Frequency)"
                              << QStringList{"Linear Fit on Well Spectrum", "Regression Thresholds",
                                             "Well Impedance Spectrum"};
        QTest::newRow("design") << "designChart"
                                << "Operator Design in Frequency"
                                << "Normalized amplitude"
                                << "Frequency (Hz)"
                                << QStringList{"Well Trend Spectrum", "Final Operator",
                                               "Norm. Seismic Amplitude Spectrum", "Raw Operator"};
        QTest::newRow("operator") << "operatorChart"
                                  << "Time Operator"
                                  << "Amplitude"
                                  << "TWT (s)"
                                  << QStringList{"Final Operator", "Length Thresholds"};
    }

    void labelsEachChart() {
        QFETCH(QString, chart);
        QFETCH(QString, title);
        QFETCH(QString, left);
        QFETCH(QString, bottom);
        QFETCH(QStringList, legend);
        WorkbenchFixture fixture(false);
        QCustomPlot* plot = ChartNamed(fixture.Charts(), chart);
        QVERIFY(plot != nullptr);
        // The title is an element of the plot's layout in its first row and column, above the
        // axes. The cast gives null if anything else occupies that cell.
        auto* heading = qobject_cast<QCPTextElement*>(plot->plotLayout()->element(0, 0));
        QVERIFY(heading != nullptr);
        QCOMPARE(heading->text(), title);
        QCOMPARE(plot->yAxis->label(), left);
        QCOMPARE(plot->xAxis->label(), bottom);
        QVERIFY(!plot->xAxis->subTicks());
        QVERIFY(plot->xAxis->grid()->visible());
        QVERIFY(plot->yAxis->grid()->visible());

        QStringList names;
        for (int i = 0; i < plot->legend->itemCount(); ++i) {
            // Only items that stand for a plottable have a name to read this way. The cast fails
            // on any other kind of legend item.
            auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i));
            QVERIFY(item != nullptr);
            names << item->plottable()->name();
        }
        QCOMPARE(names, legend);
        QVERIFY(plot->legend->visible());
        // The legend is the first inset of the axis rectangle, so index 0 addresses it. The top
        // right is the corner it starts in.
        QCOMPARE(plot->axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignRight);
    }

    // The legends of all six charts move to the corner the session holds.
    void movesEveryLegendToTheChosenCorner_data() {
        QTest::addColumn<int>("corner");
        // Neither row uses the starting corner, top right, so the test cannot pass unless the
        // legends move.
        QTest::newRow("bottom left") << static_cast<int>(Qt::AlignBottom | Qt::AlignLeft);
        QTest::newRow("top left") << static_cast<int>(Qt::AlignTop | Qt::AlignLeft);
    }

    void movesEveryLegendToTheChosenCorner() {
        QFETCH(int, corner);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const Qt::Alignment alignment(corner);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        fixture.Session().SetLegendCorner(alignment);
        // Moving the legends is announced as a change of the display and not of the design, so it
        // does not run the design again.
        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Display")});
        const DesignCharts& charts = fixture.Charts();
        const QcWindow& qc = *fixture.bench->qcWindow;
        // The two charts of the QC window are included although that window has not been opened.
        // They follow the session while hidden.
        for (QCustomPlot* chart : {charts.seismicChart, charts.wellChart, charts.designChart,
                                   charts.operatorChart, qc.qcSpectrumChart, qc.qcResidualChart}) {
            QCOMPARE(chart->axisRect()->insetLayout()->insetAlignment(0), alignment);
            QVERIFY(chart->legend->visible());
        }
    }

    void drawsTheFitOnlyWhileValid() {
        WorkbenchFixture fixture;
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        // The same item is held throughout the test: the line is shown and hidden, not removed and
        // created again.
        QCPItemStraightLine* fit = fixture.Charts().wellFitLine;
        QVERIFY(fixture.Design().result.FitValid);
        QVERIFY(fit->visible());
        // Limits past each other select no point: no fit, no line.
        fixture.Session().MoveRegressionLimit(RegressionLimit::Low,
                                              fixture.Design().settings.RegressionHighLog10 + 1.0);
        // Low now lies 1.0 above high on the logarithmic axis. The release is what makes the fit
        // follow the moved limits, so the state is read only after it.
        fixture.Session().RegressionLimitsReleased();
        QVERIFY(!fixture.Design().result.FitValid);
        // The spectrum itself is still loaded. The line goes because the fit is no longer valid,
        // and a line left from the earlier fit would mislead.
        QVERIFY(!fit->visible());
    }
};

// The class with Q_OBJECT is defined in a source file rather than a header, so the generated
// meta-object code has to be included after it. Without that the slots would not be found and the
// program would not link.
NIVRA_UI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

// The main window: start-up state, window creation, layout, the command bar,
// the mode cycle, the loads and the export through the dialog seam, and the
// one announcement of the design session each command ends with.

#include "support/workbench_fixture.h"

#include "ui/about_dialog.h"
#include "ui/options_dialog.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Lines in each example spectrum file.
constexpr int kExampleLines = 513;
// The window frame may shift a centred client area by its border width.
constexpr int kFrameTolerance = 4;

// What is loaded before a command is tried.
enum class Loaded { Nothing, Well, Pair };

// The commands of the main window that reach the design session.
enum class Command { ModeClick, RefreshClick, SeismicLoad, WellLoad, QcClick };

void Prepare(WorkbenchFixture& fixture, Loaded loaded) {
    switch (loaded) {
    case Loaded::Nothing:
        return;
    case Loaded::Well:
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        return;
    case Loaded::Pair:
        fixture.LoadExamplePair();
        return;
    }
}

void Give(WorkbenchFixture& fixture, Command command) {
    MainWindow& main = fixture.Main();
    switch (command) {
    case Command::ModeClick:
        QTest::mouseClick(main.modeButton, Qt::LeftButton);
        return;
    case Command::RefreshClick:
        QTest::mouseClick(main.refreshButton, Qt::LeftButton);
        return;
    case Command::SeismicLoad:
        fixture.dialogs.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(main.loadSeismicButton, Qt::LeftButton);
        return;
    case Command::WellLoad:
        fixture.dialogs.openAnswers.push_back(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(main.loadWellButton, Qt::LeftButton);
        return;
    case Command::QcClick:
        QTest::mouseClick(main.qcButton, Qt::LeftButton);
        return;
    }
}

// Whether the mode button shows the glyph of the design's mode.
bool ShowsTheModeGlyph(WorkbenchFixture& fixture) {
    const int mode = static_cast<int>(fixture.Design().DesignMode);
    return fixture.Main().modeButton->icon().cacheKey() ==
           fixture.Main().ModeGlyphs().at(mode).cacheKey();
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithAnEmptyDesign() {
        WorkbenchFixture fixture(false);
        const OperatorDesign& design = fixture.Design();
        QVERIFY(!design.SeismicLoaded);
        QVERIFY(!design.WellLoaded);
        QCOMPARE(design.DesignMode, DesignMode::ColourInversion);
        QCOMPARE(design.ConfirmedKaiserBeta, 50);
        QCOMPARE(design.RunBetaText, std::string("50"));
        QCOMPARE(design.AmplitudeThreshold, 0.0);
        QCOMPARE(design.LengthStart, 0.0);
        QCOMPARE(design.LengthEnd, 0.0);
        QCOMPARE(fixture.Session().OperatorSamplesText(), QStringLiteral("0"));
        QVERIFY(fixture.Session().Display().grid);
        QVERIFY(fixture.Session().Display().legend);
        QVERIFY(fixture.Session().Display().kaiserCurve);
        QCOMPARE(fixture.Main().modeButton->icon().cacheKey(),
                 fixture.Main().ModeGlyphs().at(0).cacheKey());
        QCOMPARE(fixture.Charts().seismicArea->dataCount(), 0);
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
        for (QWidget* window : {static_cast<QWidget*>(bench.optionsDialog.get()),
                                static_cast<QWidget*>(bench.reportWindow.get()),
                                static_cast<QWidget*>(bench.qcWindow.get()),
                                static_cast<QWidget*>(bench.aboutDialog.get())}) {
            QVERIFY(window->isWindow());
            QVERIFY(window->isHidden());
        }
    }

    void showsCentredAtItsStartSize() {
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        QCOMPARE(main.size(), QSize(861, 555));
        QCOMPARE(main.commandBar->geometry(), QRect(0, 0, 38, 555));
        QCOMPARE(main.chartArea->geometry(), QRect(38, 0, 823, 555));
        // The platform may place the frame where the client area was asked
        // for, which shifts the client area by the border width: the frame's
        // centre is compared.
        const QRect screen = main.screen()->availableGeometry();
        const QPoint offset = main.frameGeometry().center() - screen.center();
        QVERIFY2(
            std::abs(offset.x()) <= kFrameTolerance && std::abs(offset.y()) <= kFrameTolerance,
            qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void laysOutTheChartGrid_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("seismicPlace");
        QTest::addColumn<QRect>("wellPlace");
        QTest::addColumn<QRect>("designPlace");
        QTest::addColumn<QRect>("operatorPlace");
        // Chart area 823 x 555: halves 411 and 277.
        QTest::newRow("start size")
            << QSize(861, 555) << QRect(0, 0, 411, 277) << QRect(412, 0, 411, 277)
            << QRect(0, 278, 411, 277) << QRect(412, 278, 411, 277);
        // Chart area 822 x 556: the right column runs 412..822 and the bottom
        // row 279..556, one pixel past the area's edge.
        QTest::newRow("even size")
            << QSize(860, 556) << QRect(0, 0, 411, 278) << QRect(412, 0, 411, 278)
            << QRect(0, 279, 411, 278) << QRect(412, 279, 411, 278);
        // Chart area 1201 x 801: halves 600 and 400, the grid fills it exactly.
        QTest::newRow("large odd size")
            << QSize(1239, 801) << QRect(0, 0, 600, 400) << QRect(601, 0, 600, 400)
            << QRect(0, 401, 600, 400) << QRect(601, 401, 600, 400);
    }

    void laysOutTheChartGrid() {
        QFETCH(QSize, client);
        QFETCH(QRect, seismicPlace);
        QFETCH(QRect, wellPlace);
        QFETCH(QRect, designPlace);
        QFETCH(QRect, operatorPlace);
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        main.setMinimumSize(0, 0);
        main.resize(client);
        QTRY_COMPARE(main.size(), client);
        QCOMPARE(main.chartArea->size(), QSize(client.width() - 38, client.height()));
        QCOMPARE(fixture.Charts().seismicChart->geometry(), seismicPlace);
        QCOMPARE(fixture.Charts().wellChart->geometry(), wellPlace);
        QCOMPARE(fixture.Charts().designChart->geometry(), designPlace);
        QCOMPARE(fixture.Charts().operatorChart->geometry(), operatorPlace);
    }

    // The command bar as it shows: every button's place, glyph and hint.
    void placesTheCommandBar_data() {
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
    }

    void placesTheCommandBar() {
        QFETCH(QString, button);
        QFETCH(int, top);
        QFETCH(QString, hint);
        WorkbenchFixture fixture(false);
        auto* tool = fixture.Main().commandBar->findChild<QToolButton*>(button);
        QVERIFY(tool != nullptr);
        QCOMPARE(tool->geometry(), QRect(3, top, 32, 32));
        QCOMPARE(tool->toolTip(), hint);
        QVERIFY(tool->autoRaise());
        QVERIFY(!tool->icon().isNull());
        QVERIFY(!tool->icon().pixmap(32, 32).isNull());
    }

    void keepsTheModeCaptionHidden() {
        WorkbenchFixture fixture(false);
        QToolButton* mode = fixture.Main().modeButton;
        QCOMPARE(mode->text(), QStringLiteral("CI"));
        QVERIFY(mode->font().bold());
        QCOMPARE(mode->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(fixture.Main().ModeGlyphs().size(), 3);
    }

    void cyclesTheModes_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("mode");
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
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        for (int i = 0; i < clicks; ++i) {
            QTest::mouseClick(main.modeButton, Qt::LeftButton);
        }
        QCOMPARE(static_cast<int>(fixture.Design().DesignMode), mode);
        QCOMPARE(main.modeButton->icon().cacheKey(), main.ModeGlyphs().at(mode).cacheKey());
        // Nothing loaded: every click announced a design change, none ran a design.
        QCOMPARE(Announced(changed), QStringList(clicks, QStringLiteral("Design")));
        QCOMPARE(main.modeButton->text(), QStringLiteral("CI"));
    }

    void eachCommandAnnouncesOneChange_data() {
        QTest::addColumn<Loaded>("loaded");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QStringList>("announced");
        const QStringList run{QStringLiteral("Design, run completed")};
        const QStringList noRun{QStringLiteral("Design")};
        QTest::newRow("mode click") << Loaded::Pair << Command::ModeClick << run;
        QTest::newRow("refresh") << Loaded::Pair << Command::RefreshClick << run;
        QTest::newRow("refresh, nothing loaded")
            << Loaded::Nothing << Command::RefreshClick << noRun;
        QTest::newRow("seismic load completing the pair")
            << Loaded::Well << Command::SeismicLoad << run;
        QTest::newRow("well load alone") << Loaded::Nothing << Command::WellLoad << noRun;
        // A third load starts a new pair: the well alone, no run.
        QTest::newRow("well load after the pair") << Loaded::Pair << Command::WellLoad << noRun;
        QTest::newRow("QC click") << Loaded::Pair << Command::QcClick << run;
        QTest::newRow("QC click, one spectrum")
            << Loaded::Well << Command::QcClick << QStringList();
    }

    void eachCommandAnnouncesOneChange() {
        QFETCH(Loaded, loaded);
        QFETCH(Command, command);
        QFETCH(QStringList, announced);
        WorkbenchFixture fixture;
        Prepare(fixture, loaded);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        Give(fixture, command);

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(Announced(changed), announced);
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), fixture.Design()), QString());
        QVERIFY(ShowsTheModeGlyph(fixture));
        fixture.bench->qcWindow->hide();
    }

    void aModeClickChangesTheOperator() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const PointList before = fixture.Design().Operator;
        QTest::mouseClick(fixture.Main().modeButton, Qt::LeftButton);
        QVERIFY(!(fixture.Design().Operator == before));
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), fixture.Design()), QString());
    }

    void loadsThroughTheOpenDialog() {
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        DesignCharts& charts = fixture.Charts();
        const QString well = ExampleFile("well_spectrum.txt");
        const QString seismic = ExampleFile("seismic_spectrum.txt");

        fixture.dialogs.openAnswers.push_back(well);
        QTest::mouseClick(main.loadWellButton, Qt::LeftButton);
        QVERIFY(fixture.Design().WellLoaded);
        QCOMPARE(charts.wellPoints->dataCount(),
                 static_cast<int>(fixture.Design().WellSpectrumLog10.Count()));
        QCOMPARE(fixture.Design().Operator.Count(), 0u);

        fixture.dialogs.openAnswers.push_back(seismic);
        QTest::mouseClick(main.loadSeismicButton, Qt::LeftButton);
        const OperatorDesign& design = fixture.Design();
        QVERIFY(design.SeismicLoaded);
        QCOMPARE(QString::fromStdString(design.SeismicFileName), seismic);
        QCOMPARE(QString::fromStdString(design.WellFileName), well);
        // Both dialogs started in the working folder.
        QCOMPARE(fixture.dialogs.openStartFolders,
                 QStringList({QDir::currentPath(), QDir::currentPath()}));
        // The seismic load ended with a design run; its sample count, twice
        // the lines of the seismic file, is in the session and the Options window.
        QCOMPARE(design.OperatorSamples, 2 * kExampleLines);
        QCOMPARE(fixture.Session().OperatorSamplesText(), QString::number(2 * kExampleLines));
        QCOMPARE(fixture.bench->optionsDialog->sampleCountEdit->text(),
                 QString::number(2 * kExampleLines));

        QCOMPARE(charts.seismicArea->dataCount(), kExampleLines);
        QCOMPARE(charts.normalisedSeismicArea->dataCount(), kExampleLines);
        QCOMPARE(charts.wellTrendCurve->dataCount(), static_cast<int>(design.WellTrend.Count()));
        QCOMPARE(charts.operatorCurve->dataCount(), 2 * kExampleLines);
        QCOMPARE(charts.kaiserCurve->dataCount(), 2 * kExampleLines);
        QCOMPARE(charts.operatorChart->yAxis->range().lower, *design.TimeChartBottom);
        QCOMPARE(charts.operatorChart->yAxis->range().upper, *design.TimeChartTop);
        QCOMPARE(charts.designChart->yAxis->range(), QCPRange(0.0, 1.0));
        QVERIFY(charts.wellFitLine->visible());
        QCOMPARE(charts.wellFitLine->point1->value(), design.FitIntercept);
    }

    void cancelledLoadChangesNothing() {
        WorkbenchFixture fixture;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        fixture.dialogs.openAnswers.push_back(std::nullopt);
        fixture.dialogs.openAnswers.push_back(std::nullopt);
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);
        QVERIFY(!fixture.Design().SeismicLoaded);
        QVERIFY(!fixture.Design().WellLoaded);
        QCOMPARE(changed.count(), 0);
        QVERIFY(fixture.dialogs.errors.isEmpty());
        QVERIFY(fixture.dialogs.openAnswers.empty());
    }

    void aThirdLoadEmptiesTheCharts() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        DesignCharts& charts = fixture.Charts();
        QVERIFY(!fixture.Design().SeismicLoaded);
        QCOMPARE(charts.seismicArea->dataCount(), 0);
        QCOMPARE(charts.rawOperatorArea->dataCount(), 0);
        QCOMPARE(charts.operatorCurve->dataCount(), 0);
        QCOMPARE(charts.wellPoints->dataCount(),
                 static_cast<int>(fixture.Design().WellSpectrumLog10.Count()));
    }

    void exportsThroughTheSaveDialog() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("operator"));

        fixture.dialogs.saveAnswers.push_back(std::nullopt);
        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);
        QVERIFY(!QFile::exists(path));

        fixture.dialogs.saveAnswers.push_back(path);
        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);
        QFile file(path); // exactly the chosen name, no extension added
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.at(0), QByteArray(31, '*') + "\r");
        QVERIFY(lines.at(1).startsWith("Sample Interval: "));
        const OperatorDesign& design = fixture.Design();
        qsizetype inside = 0;
        for (const ListPoint& point : design.Operator.Points()) {
            inside += point.x >= design.LengthStart && point.x < design.LengthEnd ? 1 : 0;
        }
        // Three header lines, the samples, and the empty rest after the last CR LF.
        QCOMPARE(lines.size(), 3 + inside + 1);
        QVERIFY(fixture.dialogs.messages.isEmpty());
    }

    void opensTheOptionsWithTheConfirmedBeta() {
        WorkbenchFixture fixture;
        OptionsDialog& options = *fixture.bench->optionsDialog;
        fixture.Session().SetKaiserBetaText(QStringLiteral("12"));
        fixture.Session().ConfirmKaiserBeta();
        options.betaEdit->setText(QStringLiteral("7"));
        QTest::mouseClick(fixture.Main().optionsButton, Qt::LeftButton);
        QCOMPARE(options.betaEdit->text(), QStringLiteral("12"));
        QVERIFY(options.isVisible());
        QVERIFY(!options.isModal());
        options.hide();
    }

    void opensTheQcWindowOnlyWithBothSpectra() {
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        QcWindow& qc = *fixture.bench->qcWindow;
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(main.qcButton, Qt::LeftButton);
        QVERIFY(qc.isHidden());

        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(main.qcButton, Qt::LeftButton);
        QVERIFY(qc.isVisible());
        QCOMPARE(qc.size(), QSize(fixture.Charts().seismicChart->width(), main.height()));
        qc.hide();
    }

    void reportsMissingSpectraAndShowsTheReport() {
        WorkbenchFixture fixture;
        ReportWindow& report = *fixture.bench->reportWindow;
        QTest::mouseClick(fixture.Main().reportButton, Qt::LeftButton);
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
            auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i));
            QVERIFY(item != nullptr);
            names << item->plottable()->name();
        }
        QCOMPARE(names, legend);
        QVERIFY(plot->legend->visible());
        QCOMPARE(plot->axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignRight);
    }

    void drawsTheFitOnlyWhileValid() {
        WorkbenchFixture fixture;
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        QCPItemStraightLine* fit = fixture.Charts().wellFitLine;
        QVERIFY(fixture.Design().FitValid);
        QVERIFY(fit->visible());
        // Limits past each other select no point: no fit, no line.
        fixture.Session().MoveRegressionLimit(RegressionLimit::Low,
                                              fixture.Design().RegressionHighLog10 + 1.0);
        fixture.Session().RegressionLimitsReleased();
        QVERIFY(!fixture.Design().FitValid);
        QVERIFY(!fit->visible());
    }
};

NIVRA_UI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

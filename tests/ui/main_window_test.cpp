// The main window: start-up state, window creation, layout, the command bar,
// the mode cycle and the loads and the export through the dialog seam.

#include "support/main_window_harness.h"

#include "ui/about_window.h"
#include "ui/options_window.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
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

QRect Rect(int left, int top, int width, int height) {
    return QRect(left, top, width, height);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithAnEmptyDesign() {
        MainWindowFixture fixture(false);
        const OperatorDesign& design = fixture.Design();
        QVERIFY(!design.SeismicLoaded);
        QVERIFY(!design.WellLoaded);
        QCOMPARE(design.DesignMode, DesignMode::ColourInversion);
        QCOMPARE(design.KaiserBeta, 50);
        QCOMPARE(design.AmplitudeThreshold, 0.0);
        QCOMPARE(design.LengthStart, 0.0);
        QCOMPARE(design.LengthEnd, 0.0);
        QCOMPARE(fixture.Form1().ModeGlyphIndex(), 0);
        QCOMPARE(fixture.Form1().DesignRunCount(), 0u);
        QCOMPARE(fixture.Form1().Chart1AreaSeries1->dataCount(), 0);
    }

    void createsTheWindowsInOrder() {
        MainWindowFixture fixture(false);
        Workbench& bench = *fixture.bench;
        // Onformcreate ran while Form1 was the only window.
        QCOMPARE(bench.Form1->SecondaryWindowsAtCreate(), 0);
        QCOMPARE(bench.Form1->windowTitle(), QStringLiteral("NIVRA"));
        QCOMPARE(bench.Form2->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(bench.Form3->windowTitle(), QStringLiteral("Processing Report"));
        QCOMPARE(bench.Form4->windowTitle(), QStringLiteral("QC"));
        QCOMPARE(bench.Form5->windowTitle(), QStringLiteral("About/Help"));
        QVERIFY(bench.Form1->isWindow());
        for (QWidget* window :
             {static_cast<QWidget*>(bench.Form2.get()), static_cast<QWidget*>(bench.Form3.get()),
              static_cast<QWidget*>(bench.Form4.get()), static_cast<QWidget*>(bench.Form5.get())}) {
            QVERIFY(window->isWindow());
            QVERIFY(window->isHidden());
        }
    }

    void showsCentredAtItsStartSize() {
        MainWindowFixture fixture;
        TForm1& form = fixture.Form1();
        QCOMPARE(form.size(), QSize(861, 555));
        QCOMPARE(form.Panel1->geometry(), Rect(0, 0, 38, 555));
        QCOMPARE(form.Panel2->geometry(), Rect(38, 0, 823, 555));
        const QRect screen = form.screen()->availableGeometry();
        const QPoint offset = form.frameGeometry().center() - screen.center();
        QVERIFY2(
            std::abs(offset.x()) <= kFrameTolerance && std::abs(offset.y()) <= kFrameTolerance,
            qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void laysOutTheChartGrid_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("chart1");
        QTest::addColumn<QRect>("chart2");
        QTest::addColumn<QRect>("chart3");
        QTest::addColumn<QRect>("chart4");
        // Chart area 823 x 555: halves 411 and 277.
        QTest::newRow("start size")
            << QSize(861, 555) << Rect(0, 0, 411, 277) << Rect(412, 0, 411, 277)
            << Rect(0, 278, 411, 277) << Rect(412, 278, 411, 277);
        // Chart area 822 x 556: the right column runs 412..822 and the bottom
        // row 279..556, one pixel past the area's edge.
        QTest::newRow("even size")
            << QSize(860, 556) << Rect(0, 0, 411, 278) << Rect(412, 0, 411, 278)
            << Rect(0, 279, 411, 278) << Rect(412, 279, 411, 278);
        // Chart area 1201 x 801: halves 600 and 400, the grid fills it exactly.
        QTest::newRow("large odd size")
            << QSize(1239, 801) << Rect(0, 0, 600, 400) << Rect(601, 0, 600, 400)
            << Rect(0, 401, 600, 400) << Rect(601, 401, 600, 400);
    }

    void laysOutTheChartGrid() {
        QFETCH(QSize, client);
        QFETCH(QRect, chart1);
        QFETCH(QRect, chart2);
        QFETCH(QRect, chart3);
        QFETCH(QRect, chart4);
        MainWindowFixture fixture;
        TForm1& form = fixture.Form1();
        form.setMinimumSize(0, 0);
        form.resize(client);
        QTRY_COMPARE(form.size(), client);
        QCOMPARE(form.Panel2->size(), QSize(client.width() - 38, client.height()));
        QCOMPARE(form.Chart1->geometry(), chart1);
        QCOMPARE(form.Chart2->geometry(), chart2);
        QCOMPARE(form.Chart3->geometry(), chart3);
        QCOMPARE(form.Chart4->geometry(), chart4);
    }

    void placesTheCommandBar_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("hint");
        QTest::newRow("seismic") << "SpeedButton1" << 8
                                 << "Load seismic amplitude spectrum\n(Export from Opendtect)";
        QTest::newRow("well") << "SpeedButton2" << 54
                              << "Load Well Impedance Spectrum\n(Export from OpendTect)";
        QTest::newRow("mode") << "SpeedButton3" << 100
                              << "Switch between colour inversion / spectral blueing / spectral "
                                 "whitening modes";
        QTest::newRow("options") << "SpeedButton4" << 146 << "Options";
        QTest::newRow("refresh") << "SpeedButton5" << 192 << "Refresh";
        QTest::newRow("export") << "SpeedButton6" << 238 << "Export Operator";
        QTest::newRow("report") << "SpeedButton9" << 284 << "Processing Report";
        QTest::newRow("help") << "SpeedButton8" << 330 << "Help/About";
        QTest::newRow("qc") << "SpeedButton10" << 376 << "QC Plot";
        QTest::newRow("image") << "SpeedButton7" << 424 << "Save Image";
    }

    void placesTheCommandBar() {
        QFETCH(QString, button);
        QFETCH(int, top);
        QFETCH(QString, hint);
        MainWindowFixture fixture(false);
        auto* tool = fixture.Form1().Panel1->findChild<QToolButton*>(button);
        QVERIFY(tool != nullptr);
        QCOMPARE(tool->geometry(), Rect(3, top, 32, 32));
        QCOMPARE(tool->toolTip(), hint);
        QVERIFY(tool->autoRaise());
        QVERIFY(!tool->icon().isNull());
        QVERIFY(!tool->icon().pixmap(32, 32).isNull());
    }

    void keepsTheModeCaptionHidden() {
        MainWindowFixture fixture(false);
        QToolButton* mode = fixture.Form1().SpeedButton3;
        QCOMPARE(mode->text(), QStringLiteral("CI"));
        QVERIFY(mode->font().bold());
        QCOMPARE(mode->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(fixture.Form1().ImageList1.size(), 3);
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
        MainWindowFixture fixture;
        TForm1& form = fixture.Form1();
        for (int i = 0; i < clicks; ++i) {
            QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
        }
        QCOMPARE(static_cast<int>(fixture.Design().DesignMode), mode);
        QCOMPARE(form.ModeGlyphIndex(), mode);
        QCOMPARE(form.SpeedButton3->icon().cacheKey(), form.ImageList1.at(mode).cacheKey());
        // Nothing loaded: no design ran.
        QCOMPARE(form.DesignRunCount(), 0u);
        QCOMPARE(form.SpeedButton3->text(), QStringLiteral("CI"));
    }

    void runsTheDesignOncePerModeClick() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        const std::uint64_t runs = form.DesignRunCount();
        const std::uint64_t timeRevision = fixture.Design().OperatorInTimeSource.Revision();
        for (int click = 1; click <= 3; ++click) {
            QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
            QCOMPARE(form.DesignRunCount(), runs + static_cast<std::uint64_t>(click));
        }
        QVERIFY(fixture.Design().OperatorInTimeSource.Revision() != timeRevision);
        QCOMPARE(fixture.Design().DesignMode, DesignMode::ColourInversion);
    }

    void refreshRunsTheDesign() {
        MainWindowFixture fixture;
        TForm1& form = fixture.Form1();
        QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);
        QCOMPARE(form.DesignRunCount(), 0u);
        fixture.LoadExamplePair();
        const std::uint64_t runs = form.DesignRunCount();
        QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);
        QCOMPARE(form.DesignRunCount(), runs + 1);
    }

    void loadsThroughTheOpenDialog() {
        MainWindowFixture fixture;
        TForm1& form = fixture.Form1();
        const QString well = ExampleFile("well_spectrum.txt");
        const QString seismic = ExampleFile("seismic_spectrum.txt");

        fixture.seam.openAnswers.push_back(well);
        QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
        QVERIFY(fixture.Design().WellLoaded);
        QCOMPARE(form.Chart2LineSeries1->dataCount(),
                 static_cast<int>(fixture.Design().ListChartSource2.Count()));
        QCOMPARE(form.DesignRunCount(), 0u);

        fixture.seam.openAnswers.push_back(seismic);
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        const OperatorDesign& design = fixture.Design();
        QVERIFY(design.SeismicLoaded);
        QCOMPARE(QString::fromStdString(design.SeismicFileName), seismic);
        QCOMPARE(QString::fromStdString(design.WellFileName), well);
        // Both dialogs started in the working folder.
        QCOMPARE(fixture.seam.openStartFolders,
                 QStringList({QDir::currentPath(), QDir::currentPath()}));
        // The seismic load ended with a design run; its sample count, twice
        // the lines of the seismic file, is in the Options window.
        QCOMPARE(form.DesignRunCount(), 1u);
        QCOMPARE(design.OperatorSamples, 2 * kExampleLines);
        QCOMPARE(fixture.bench->Form2->Edit1->text(), QString::number(2 * kExampleLines));

        QCOMPARE(form.Chart1AreaSeries1->dataCount(), kExampleLines);
        QCOMPARE(form.Chart3AreaSeries1->dataCount(), kExampleLines);
        QCOMPARE(form.Chart3LineSeries2->dataCount(),
                 static_cast<int>(design.WellTrendSpectrumSource.Count()));
        QCOMPARE(form.Chart4LineSeries1->dataCount(), 2 * kExampleLines);
        QCOMPARE(form.Chart4LineSeries2->dataCount(), 2 * kExampleLines);
        QCOMPARE(form.Chart4->yAxis->range().lower, *design.TimeChartBottom);
        QCOMPARE(form.Chart4->yAxis->range().upper, *design.TimeChartTop);
        QCOMPARE(form.Chart3->yAxis->range(), QCPRange(0.0, 1.0));
        QVERIFY(form.Chart2FitSeries1->visible());
        QCOMPARE(form.Chart2FitSeries1->point1->value(), design.FitIntercept);
    }

    void cancelledLoadChangesNothing() {
        MainWindowFixture fixture;
        fixture.seam.openAnswers.push_back(std::nullopt);
        fixture.seam.openAnswers.push_back(std::nullopt);
        QTest::mouseClick(fixture.Form1().SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(fixture.Form1().SpeedButton2, Qt::LeftButton);
        QVERIFY(!fixture.Design().SeismicLoaded);
        QVERIFY(!fixture.Design().WellLoaded);
        QVERIFY(fixture.seam.errors.isEmpty());
        QVERIFY(fixture.seam.openAnswers.empty());
    }

    void aThirdLoadEmptiesTheCharts() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        TForm1& form = fixture.Form1();
        QVERIFY(!fixture.Design().SeismicLoaded);
        QCOMPARE(form.Chart1AreaSeries1->dataCount(), 0);
        QCOMPARE(form.Chart3AreaSeries2->dataCount(), 0);
        QCOMPARE(form.Chart4LineSeries1->dataCount(), 0);
        QCOMPARE(form.Chart2LineSeries1->dataCount(),
                 static_cast<int>(fixture.Design().ListChartSource2.Count()));
    }

    void exportsThroughTheSaveDialog() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("operator"));

        fixture.seam.saveAnswers.push_back(std::nullopt);
        QTest::mouseClick(fixture.Form1().SpeedButton6, Qt::LeftButton);
        QVERIFY(!QFile::exists(path));

        fixture.seam.saveAnswers.push_back(path);
        QTest::mouseClick(fixture.Form1().SpeedButton6, Qt::LeftButton);
        QFile file(path); // exactly the chosen name, no extension added
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.at(0), QByteArray(31, '*') + "\r");
        QVERIFY(lines.at(1).startsWith("Sample Interval: "));
        const OperatorDesign& design = fixture.Design();
        qsizetype inside = 0;
        for (const ListPoint& point : design.OperatorInTimeSource.Points()) {
            inside += point.x >= design.LengthStart && point.x < design.LengthEnd ? 1 : 0;
        }
        // Three header lines, the samples, and the empty rest after the last CR LF.
        QCOMPARE(lines.size(), 3 + inside + 1);
        QVERIFY(fixture.seam.messages.isEmpty());
    }

    void opensTheOptionsWithTheBetaValue() {
        MainWindowFixture fixture;
        TForm2& options = *fixture.bench->Form2;
        options.Edit2->setText(QStringLiteral("7"));
        fixture.Design().KaiserBeta = 12;
        QTest::mouseClick(fixture.Form1().SpeedButton4, Qt::LeftButton);
        QCOMPARE(options.Edit2->text(), QStringLiteral("12"));
        QVERIFY(options.isVisible());
        QVERIFY(!options.isModal());
        options.hide();
    }

    void opensTheQcWindowOnlyWithBothSpectra() {
        MainWindowFixture fixture;
        TForm1& form = fixture.Form1();
        TForm4& qc = *fixture.bench->Form4;
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(form.SpeedButton10, Qt::LeftButton);
        QVERIFY(qc.isHidden());
        QCOMPARE(form.DesignRunCount(), 0u);

        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        const std::uint64_t runs = form.DesignRunCount();
        QTest::mouseClick(form.SpeedButton10, Qt::LeftButton);
        QVERIFY(qc.isVisible());
        QCOMPARE(form.DesignRunCount(), runs + 1);
        QCOMPARE(qc.size(), QSize(form.Chart1->width(), form.height()));
        qc.hide();
    }

    void reportsMissingSpectraAndShowsTheReport() {
        MainWindowFixture fixture;
        TForm3& report = *fixture.bench->Form3;
        QTest::mouseClick(fixture.Form1().SpeedButton9, Qt::LeftButton);
        QCOMPARE(fixture.seam.messages, QStringList({"Load Input Spectrums First!"}));
        QVERIFY(report.isHidden());

        fixture.LoadExamplePair();
        QTest::mouseClick(fixture.Form1().SpeedButton9, Qt::LeftButton);
        QVERIFY(report.isVisible());
        report.hide();
    }

    void showsTheAboutWindow() {
        MainWindowFixture fixture;
        QTest::mouseClick(fixture.Form1().SpeedButton8, Qt::LeftButton);
        QVERIFY(fixture.bench->Form5->isVisible());
        fixture.bench->Form5->hide();
    }

    void closingTheMainWindowSaysSo() {
        MainWindowFixture fixture;
        QSignalSpy closed(&fixture.Form1(), &TForm1::Closed);
        fixture.Form1().close();
        QCOMPARE(closed.count(), 1);
    }

    void legendsListTheSeriesInOrder_data() {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("Chart1") << 1
                                << QStringList{"Amplitude Treshold", "Seismic Amplitude Spectrum"};
        QTest::newRow("Chart2") << 2
                                << QStringList{"Linear Fit on Well Spectrum",
                                               "Regression Tresholds", "Well Impedance Spectrum"};
        QTest::newRow("Chart3") << 3
                                << QStringList{"Well Trend Spectrum", "Final Operator",
                                               "Norm. Seismic Amplitude Spectrum", "Raw Operator"};
        QTest::newRow("Chart4") << 4 << QStringList{"Final Operator", "Length Tresholds"};
    }

    void legendsListTheSeriesInOrder() {
        QFETCH(int, chart);
        QFETCH(QStringList, entries);
        MainWindowFixture fixture(false);
        TForm1& form = fixture.Form1();
        QCustomPlot* plot = std::array{form.Chart1, form.Chart2, form.Chart3, form.Chart4}.at(
            static_cast<std::size_t>(chart - 1));
        QStringList names;
        for (int i = 0; i < plot->legend->itemCount(); ++i) {
            auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i));
            QVERIFY(item != nullptr);
            names << item->plottable()->name();
        }
        QCOMPARE(names, entries);
        QVERIFY(plot->legend->visible());
        QCOMPARE(plot->axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignRight);
    }

    void titlesTheCharts_data() {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("bottom");
        QTest::newRow("Chart1") << 1 << "Seismic Amlitude Spectrum"
                                << "Amplitude"
                                << "Frequency (Hz)";
        QTest::newRow("Chart2") << 2 << "Well Impedance Spectrum"
                                << "log(Amplitude)"
                                << "log(Frequency)";
        QTest::newRow("Chart3") << 3 << "Operator Design in Frequency"
                                << "Normalized amplitude"
                                << "Frequency (Hz)";
        QTest::newRow("Chart4") << 4 << "Time Operator"
                                << "Amplitude"
                                << "TWT (s)";
    }

    void titlesTheCharts() {
        QFETCH(int, chart);
        QFETCH(QString, title);
        QFETCH(QString, left);
        QFETCH(QString, bottom);
        MainWindowFixture fixture(false);
        TForm1& form = fixture.Form1();
        QCustomPlot* plot = std::array{form.Chart1, form.Chart2, form.Chart3, form.Chart4}.at(
            static_cast<std::size_t>(chart - 1));
        auto* heading = qobject_cast<QCPTextElement*>(plot->plotLayout()->element(0, 0));
        QVERIFY(heading != nullptr);
        QCOMPARE(heading->text(), title);
        QCOMPARE(plot->yAxis->label(), left);
        QCOMPARE(plot->xAxis->label(), bottom);
        QVERIFY(!plot->xAxis->subTicks());
        QVERIFY(plot->xAxis->grid()->visible());
        QVERIFY(plot->yAxis->grid()->visible());
    }

    void drawsTheFitOnlyWhileValid() {
        MainWindowFixture fixture;
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        TForm1& form = fixture.Form1();
        QVERIFY(fixture.Design().FitValid);
        QVERIFY(form.Chart2FitSeries1->visible());
        // Limits past each other select no point: no fit, no line.
        fixture.Design().RegressionLow = fixture.Design().RegressionHigh + 1.0;
        form.OnAfterMouseUpChart2();
        QVERIFY(!fixture.Design().FitValid);
        QVERIFY(!form.Chart2FitSeries1->visible());
    }
};

NIVRA_UI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

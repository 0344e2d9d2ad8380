// The workbench's wells from LAS logs, through the real windows: the wells
// dialog (wells added through the scripted open dialogs, ticked and
// unticked, Load), the routes by which a LAS file reaches it, and the well
// chart's spread band. The engine's own functions, called directly on the
// same files, are the reference: the windows must give what they give.

#include "support/workbench_fixture.h"

#include "engine/core/user_error.h"
#include "engine/design/regression.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/wells/well_impedance.h"
#include "engine/wells/well_spectrum.h"
#include "ui/input_files.h"
#include "ui/wells_dialog.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(nivra::WellTracePlacement)

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// The fixtures' time-depth law: two-way time = 2 z / 3000 m/s, so the logs
// from 1000 m to 1299.5 m cover 0.6667 s to 0.86633 s.
constexpr double kTwoWayVelocity = 3000.0;
constexpr double kWellsFirstDepth = 1000.0;
constexpr double kWellsDepthStep = 0.5;
constexpr int kWellsDepths = 600;
// A window inside that cover, at the example seismic spectrum's sample
// interval (1 / (2 x 125 Hz)), which the dialog offers once that spectrum is in.
const QString kWellsWindowStart = QStringLiteral("0.7");
const QString kWellsWindowEnd = QStringLiteral("0.828");
constexpr double kSeismicInterval = 0.004;

// Sonic (us/m) and density (g/cc) that vary with depth, shifted by phase, so
// that each well has a spectrum of its own.
std::string LasText(double phase, const std::string& wrap = "NO") {
    std::string text = "~VERSION INFORMATION\n"
                       " VERS.   2.0 : version\n"
                       " WRAP.   " +
                       wrap +
                       " : one line per depth\n"
                       "~WELL INFORMATION\n"
                       " NULL.   -999.25 : null value\n"
                       " XCOORD.M  500100.0 : x\n"
                       " YCOORD.M  6700200.0 : y\n"
                       "~CURVE INFORMATION\n"
                       " DEPT.M     : measured depth\n"
                       " DT  .US/M  : sonic\n"
                       " RHOB.G/CC  : density\n"
                       "~A\n";
    const double turn = 2.0 * std::numbers::pi;
    for (int i = 0; i < kWellsDepths; ++i) {
        const double z = kWellsFirstDepth + kWellsDepthStep * i;
        const double sonic =
            330.0 + 20.0 * std::sin(turn * z / 7.3 + phase) + 8.0 * std::sin(turn * z / 2.1);
        const double density = 2.3 + 0.05 * std::sin(turn * z / 5.7 + 2.0 * phase) + 0.0002 * i;
        char line[80];
        std::snprintf(line, sizeof line, "%.1f %.4f %.4f\n", z, sonic, density);
        text += line;
    }
    return text;
}

std::string WellsTimeDepthText() {
    std::string text = "# measured depth (m), two-way time (s)\n";
    for (const double z : {0.0, 1500.0, 3000.0}) {
        text += std::to_string(z) + " " + std::to_string(2.0 * z / kTwoWayVelocity) + "\n";
    }
    return text;
}

// A temporary folder of LAS and time-depth files.
struct WellFolder {
    QTemporaryDir dir;

    QString Write(const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size())) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
        return path;
    }
    // A good well: its LAS file and its time-depth table.
    WellLogInput Well(const QString& name, double phase) {
        WellLogInput input;
        input.lasPath = Write(name + QStringLiteral(".las"), LasText(phase)).toStdString();
        input.timeDepthPath =
            Write(name + QStringLiteral("_td.txt"), WellsTimeDepthText()).toStdString();
        return input;
    }
};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

WellLogOptions TypedOptions() {
    WellLogOptions options;
    options.windowS = {0.7, 0.828};
    options.sampleInterval = kSeismicInterval;
    return options;
}

// The well side of a fresh design after the engine's load of these wells.
OperatorDesign EngineDesign(const std::vector<WellLogInput>& inputs, const WellLogOptions& options,
                            const NumberLocale& numbers) {
    std::vector<WellLog> wells;
    for (const WellLogInput& input : inputs) {
        wells.push_back(LoadWellLog(input, options.curves));
    }
    OperatorDesign design;
    LoadWellLogsSpectrum(design, ComputeWellLogsSpectrum(wells, options), numbers);
    return design;
}

// What differs between the well sides of two designs; empty when none.
QString WellSideDiffers(const OperatorDesign& shown, const OperatorDesign& expected) {
    QStringList faults;
    if (!(shown.inputs.WellSpectrumLog10 == expected.inputs.WellSpectrumLog10)) {
        faults << QStringLiteral("well spectrum");
    }
    if (!(shown.result.WellFitPointsLog10 == expected.result.WellFitPointsLog10)) {
        faults << QStringLiteral("fit points");
    }
    if (shown.result.FitSlope != expected.result.FitSlope ||
        shown.result.FitIntercept != expected.result.FitIntercept) {
        faults << QStringLiteral("fit");
    }
    if (shown.settings.RegressionLowLog10 != expected.settings.RegressionLowLog10 ||
        shown.settings.RegressionHighLog10 != expected.settings.RegressionHighLog10) {
        faults << QStringLiteral("regression limits");
    }
    if (shown.inputs.WellLogs != expected.inputs.WellLogs) {
        faults << QStringLiteral("wells record");
    }
    return faults.join(QStringLiteral(", "));
}

QStringList LegendNames(const QCustomPlot* chart) {
    QStringList names;
    for (int i = 0; i < chart->legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->legend->item(i))) {
            names << item->plottable()->name();
        }
    }
    return names;
}

std::vector<std::pair<double, double>> WellsGraphPoints(const QCPGraph* graph) {
    std::vector<std::pair<double, double>> points;
    for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd(); ++point) {
        points.emplace_back(point->key, point->value);
    }
    return points;
}

// The band's edge as the well chart draws it: log10 f against level / 20,
// 0 Hz left out.
std::vector<std::pair<double, double>> BandEdge(const WellSpread& spread,
                                                const std::vector<double>& levelsDb) {
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k < spread.frequencyHz.size(); ++k) {
        if (spread.frequencyHz[k] != 0.0) {
            points.emplace_back(std::log10(spread.frequencyHz[k]), levelsDb[k] / 20.0);
        }
    }
    return points;
}

} // namespace

class WellsTest : public QObject {
    Q_OBJECT

    // Add Well…, answering its two open dialogs.
    static void AddWell(WorkbenchFixture& fixture, const WellLogInput& input) {
        fixture.dialogs.openAnswers.push_back(Q(input.lasPath));
        fixture.dialogs.openAnswers.push_back(Q(input.timeDepthPath));
        QTest::mouseClick(fixture.Main().Wells().addButton, Qt::LeftButton);
    }

    // The example seismic spectrum, then two wells: the first through the
    // Load Well button (a LAS file opens the dialog), the second through Add
    // Well…; the window typed and Load pressed.
    static void LoadTwoWells(WorkbenchFixture& fixture, const WellLogInput& a,
                             const WellLogInput& b) {
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        fixture.dialogs.openAnswers.push_back(Q(a.lasPath));
        fixture.dialogs.openAnswers.push_back(Q(a.timeDepthPath));
        QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);
        AddWell(fixture, b);
        WellsDialog& wells = fixture.Main().Wells();
        wells.windowStartEdit->setText(kWellsWindowStart);
        wells.windowEndEdit->setText(kWellsWindowEnd);
        QTest::mouseClick(wells.loadButton, Qt::LeftButton);
    }

private Q_SLOTS:
    // Two wells added and Load pressed: the design's well side is what the
    // engine's load of the same wells gives, the table shows each well with
    // the times its log covers, and the status bar counts the wells.
    void loadsTheTickedWellsAsTheEngineDoes() {
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        const WellLogInput b = folder.Well(QStringLiteral("b"), 1.3);
        WorkbenchFixture fixture;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        LoadTwoWells(fixture, a, b);

        WellsDialog& wells = fixture.Main().Wells();
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(fixture.dialogs.warnings, QStringList());
        QVERIFY(wells.isVisible());
        QVERIFY(!wells.isModal());
        QCOMPARE(wells.windowTitle(), QStringLiteral("Wells"));
        // The dialog offered the seismic sample interval.
        QCOMPARE(ParseFloat(wells.sampleIntervalEdit->text().toStdString(), NumberLocale::Point()),
                 kSeismicInterval);
        QCOMPARE(wells.wellTable->rowCount(), 2);
        // 2 x 1000 / 3000 and 2 x 1299.5 / 3000 s, to the millisecond.
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(wells.wellTable->item(row, WellsDialog::LasColumn)->text(),
                     row == 0 ? QStringLiteral("a.las") : QStringLiteral("b.las"));
            QCOMPARE(wells.wellTable->item(row, WellsDialog::TimeDepthColumn)->text(),
                     row == 0 ? QStringLiteral("a_td.txt") : QStringLiteral("b_td.txt"));
            QCOMPARE(wells.wellTable->item(row, WellsDialog::UseColumn)->checkState(), Qt::Checked);
            QCOMPARE(wells.wellTable->item(row, WellsDialog::CoveredColumn)->text(),
                     QStringLiteral("0.667–0.866 s"));
        }

        const OperatorDesign& design = fixture.Design();
        QCOMPARE(WellSideDiffers(design,
                                 EngineDesign({a, b}, TypedOptions(), fixture.Session().Numbers())),
                 QString());
        QVERIFY(design.result.OperatorDesigned);
        QCOMPARE(wells.messageLabel->text(), QString());
        // Seismic load, well load: one announcement each.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Well spectrum of 2 wells loaded: operator designed"));
        QVERIFY(fixture.Main().designSummary->text().contains(QStringLiteral("Well: 2 wells |")));
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
    }

    // After a load, a tick changes the wells used and the spectrum loads again
    // at once, the regression limits where the user left them; with no well
    // ticked nothing loads and the dialog says why.
    void aTickReloadsWithTheLimitsKept() {
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        const WellLogInput b = folder.Well(QStringLiteral("b"), 1.3);
        WorkbenchFixture fixture;
        LoadTwoWells(fixture, a, b);
        const OperatorDesign& design = fixture.Design();
        const double low = design.settings.RegressionLowLog10 + 0.3;
        const double high = design.settings.RegressionHighLog10 - 0.2;
        fixture.Session().MoveRegressionLimit(RegressionLimit::Low, low);
        fixture.Session().MoveRegressionLimit(RegressionLimit::High, high);
        fixture.Session().RegressionLimitsReleased();

        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        QTableWidget* table = fixture.Main().Wells().wellTable;
        table->item(1, WellsDialog::UseColumn)->setCheckState(Qt::Unchecked);

        QCOMPARE(changed.count(), 1);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        // The engine's spectrum of well a alone, fitted between the same limits.
        OperatorDesign expected = EngineDesign({a}, TypedOptions(), fixture.Session().Numbers());
        expected.settings.RegressionLowLog10 = low;
        expected.settings.RegressionHighLog10 = high;
        SelectRegressionPoints(expected);
        QCOMPARE(WellSideDiffers(design, expected), QString());
        QVERIFY(fixture.Main().designSummary->text().contains(QStringLiteral("Well: a.las |")));

        table->item(0, WellsDialog::UseColumn)->setCheckState(Qt::Unchecked);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(WellSideDiffers(design, expected), QString());
        QVERIFY(fixture.Main().Wells().messageLabel->text().startsWith(
            QStringLiteral("No well is ticked")));
    }

    // Remove takes the selected well out; after a load the rest loads again
    // at once.
    void removingAUsedWellReloadsTheRest() {
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        const WellLogInput b = folder.Well(QStringLiteral("b"), 1.3);
        WorkbenchFixture fixture;
        LoadTwoWells(fixture, a, b);
        WellsDialog& wells = fixture.Main().Wells();
        wells.wellTable->selectRow(0);
        QTest::mouseClick(wells.removeButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(wells.wellTable->rowCount(), 1);
        QCOMPARE(wells.wellTable->item(0, WellsDialog::LasColumn)->text(), QStringLiteral("b.las"));
        QCOMPARE(wells.Wells().front().input, b);
        QCOMPARE(WellSideDiffers(fixture.Design(),
                                 EngineDesign({b}, TypedOptions(), fixture.Session().Numbers())),
                 QString());
    }

    // A LAS file already listed is not added twice, and nothing more is asked.
    void aWellIsListedOnce() {
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        WorkbenchFixture fixture;
        fixture.Main().Wells().show();
        AddWell(fixture, a);
        fixture.dialogs.openAnswers.push_back(Q(a.lasPath));
        QTest::mouseClick(fixture.Main().Wells().addButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.warnings,
                 QStringList{QStringLiteral("The well a.las is in the list already")});
        QCOMPARE(fixture.Main().Wells().wellTable->rowCount(), 1);
        QVERIFY(fixture.dialogs.openAnswers.empty());
    }

    // The curve names typed apply to every well, also to wells read before
    // they were typed.
    void theCurveNamesApplyToEveryWell() {
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        const WellLogInput b = folder.Well(QStringLiteral("b"), 1.3);
        WorkbenchFixture fixture;
        WellsDialog& wells = fixture.Main().Wells();
        wells.show();
        AddWell(fixture, a);
        AddWell(fixture, b);
        // The density column taken as the impedance, in its own unit.
        wells.impedanceCurveEdit->setText(QStringLiteral("rhob"));
        wells.windowStartEdit->setText(kWellsWindowStart);
        wells.windowEndEdit->setText(kWellsWindowEnd);
        wells.sampleIntervalEdit->setText(QStringLiteral("0.004"));
        QTest::mouseClick(wells.loadButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        WellLogOptions options = TypedOptions();
        options.curves.impedanceCurve = "rhob";
        QCOMPARE(WellSideDiffers(fixture.Design(),
                                 EngineDesign({a, b}, options, fixture.Session().Numbers())),
                 QString());
    }

    // A well whose LAS file cannot be read is not added: a warning names its
    // file and gives the engine's reason, its table is never asked for, and
    // the design does not change. (A refused table is asked for again:
    // wells_session_test.cpp.)
    void aWellThatCannotBeReadIsNotAdded_data() {
        QTest::addColumn<QString>("las");
        QTest::addColumn<QString>("timeDepth");
        QTest::newRow("a wrapped LAS file") << Q(LasText(0.0, "YES")) << Q(WellsTimeDepthText());
        QTest::newRow("no data section")
            << Q(LasText(0.0).substr(0, LasText(0.0).find("~A"))) << Q(WellsTimeDepthText());
        QTest::newRow("no density curve")
            << Q(LasText(0.0)).replace(QStringLiteral("RHOB"), QStringLiteral("RHOZ"))
            << Q(WellsTimeDepthText());
    }

    void aWellThatCannotBeReadIsNotAdded() {
        QFETCH(QString, las);
        QFETCH(QString, timeDepth);
        WellFolder folder;
        WellLogInput bad;
        bad.lasPath = folder.Write(QStringLiteral("bad.las"), las.toStdString()).toStdString();
        bad.timeDepthPath =
            folder.Write(QStringLiteral("bad_td.txt"), timeDepth.toStdString()).toStdString();
        QString reason;
        try {
            LoadWellLog(bad, WellCurveChoice{});
        } catch (const UserError& error) {
            reason = QString::fromUtf8(error.what());
        }
        QVERIFY(!reason.isEmpty());

        WorkbenchFixture fixture;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        fixture.Main().Wells().show();
        AddWell(fixture, bad);
        QCOMPARE(fixture.dialogs.warnings,
                 QStringList{QStringLiteral("The well bad.las was not added: ") + reason});
        QCOMPARE(fixture.dialogs.openTitles, QStringList{QStringLiteral("Choose a LAS well log")});
        QCOMPARE(fixture.Main().Wells().wellTable->rowCount(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(fixture.dialogs.errors, QStringList());
    }

    // What is typed wrong is said in the dialog, and nothing loads.
    void namesWhatIsTypedWrong_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("nfft");
        QTest::addColumn<QString>("traceText");
        QTest::addColumn<QString>("message");
        QTest::newRow("no window start") << ""
                                         << "0.004"
                                         << ""
                                         << ""
                                         << "Window start: give a value";
        QTest::newRow("an interval that is no number")
            << "0.7"
            << "4ms"
            << ""
            << ""
            << "Sample interval: \"4ms\" is an invalid float";
        QTest::newRow("an NFFT that is no whole number") << "0.7"
                                                         << "0.004"
                                                         << "64.5"
                                                         << ""
                                                         << "NFFT: \"64.5\" is an invalid integer";
        const QString forms = QStringLiteral(
            "places no well on a trace: give IL:XL (inline and crossline, two whole numbers), "
            "trace:T (the T-th trace of the file, from 1), xy (the trace nearest the well's X/Y) "
            "or none (no trace, no tie)");
        for (const char* trace : {"120", "120:", "trace:0", "12:3:4", "nearest"}) {
            QTest::newRow(trace) << "0.7"
                                 << "0.004"
                                 << "" << trace
                                 << QStringLiteral("Trace of a.las: \"%1\" %2").arg(trace, forms);
        }
        QTest::newRow("an X byte beyond the header")
            << "0.7"
            << "0.004"
            << ""
            << "xbyte:238"
            << "X byte: a 4-byte field of the 240-byte trace header starts at byte 1 to 237";
        QTest::newRow("a Y byte that is no whole number")
            << "0.7"
            << "0.004"
            << ""
            << "ybyte:18x"
            << "Y byte: \"18x\" is an invalid integer";
    }

    void namesWhatIsTypedWrong() {
        QFETCH(QString, start);
        QFETCH(QString, interval);
        QFETCH(QString, nfft);
        QFETCH(QString, traceText);
        QFETCH(QString, message);
        WellFolder folder;
        WorkbenchFixture fixture;
        WellsDialog& wells = fixture.Main().Wells();
        wells.show();
        AddWell(fixture, folder.Well(QStringLiteral("a"), 0.0));
        // "xbyte:N" and "ybyte:N" type N in the X or Y byte field instead.
        if (traceText.startsWith(QStringLiteral("xbyte:"))) {
            wells.xByteEdit->setText(traceText.mid(6));
        } else if (traceText.startsWith(QStringLiteral("ybyte:"))) {
            wells.yByteEdit->setText(traceText.mid(6));
        } else {
            wells.wellTable->item(0, WellsDialog::TraceColumn)->setText(traceText);
        }
        wells.windowStartEdit->setText(start);
        wells.windowEndEdit->setText(kWellsWindowEnd);
        wells.sampleIntervalEdit->setText(interval);
        wells.nfftEdit->setText(nfft);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        QTest::mouseClick(wells.loadButton, Qt::LeftButton);
        QCOMPARE(wells.messageLabel->text(), message);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!fixture.Design().inputs.WellLoaded);
    }

    // The well's trace as typed is recorded with the well, in each of its
    // forms; a blank one is the nearest trace by omission.
    void recordsTheTracesTyped_data() {
        QTest::addColumn<QString>("traceText");
        QTest::addColumn<WellTracePlacement>("placement");
        QTest::newRow("lines") << "120:-7" << LinesPlacement(120, -7);
        QTest::newRow("lines with blanks") << " 120 : -7 " << LinesPlacement(120, -7);
        QTest::newRow("position") << "trace:17" << PositionPlacement(17);
        QTest::newRow("position in capitals") << "TRACE: 3" << PositionPlacement(3);
        QTest::newRow("nearest as given") << "Xy" << XyPlacement();
        QTest::newRow("no trace") << "none" << NonePlacement();
        QTest::newRow("blank") << "  " << WellTracePlacement{};
    }

    void recordsTheTracesTyped() {
        QFETCH(QString, traceText);
        QFETCH(WellTracePlacement, placement);
        WellFolder folder;
        WorkbenchFixture fixture;
        WellsDialog& wells = fixture.Main().Wells();
        wells.show();
        AddWell(fixture, folder.Well(QStringLiteral("a"), 0.0));
        AddWell(fixture, folder.Well(QStringLiteral("b"), 1.3));
        wells.wellTable->item(1, WellsDialog::TraceColumn)->setText(traceText);
        wells.xByteEdit->setText(QStringLiteral("73"));
        wells.windowStartEdit->setText(kWellsWindowStart);
        wells.windowEndEdit->setText(kWellsWindowEnd);
        wells.sampleIntervalEdit->setText(QStringLiteral("0.004"));
        QTest::mouseClick(wells.loadButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        const std::optional<WellLogsSource>& logs = fixture.Design().inputs.WellLogs;
        QVERIFY(logs.has_value());
        QCOMPARE(logs->wells.size(), std::size_t{2});
        QVERIFY(logs->wells[0].input.placement == WellTracePlacement{});
        QVERIFY(logs->wells[1].input.placement == placement);
        QCOMPARE(logs->options.xByte, 73);
        QCOMPARE(logs->options.yByte, kCdpYByte);
        // The row keeps the text as typed for a session.
        QCOMPARE(QString::fromStdString(SessionRowTraceText(wells.Rows()[1])), traceText);
    }

    // An error of the computation goes to the error report, word for word
    // the engine's, and leaves the design as it was.
    void anErrorOfTheComputationGoesToTheErrorReport() {
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        WellLogOptions options = TypedOptions();
        options.windowS = {0.5, 0.8}; // starts before the log's first time
        QString reason;
        try {
            ComputeWellLogsSpectrum({LoadWellLog(a, options.curves)}, options);
        } catch (const UserError& error) {
            reason = QString::fromUtf8(error.what());
        }
        QVERIFY(!reason.isEmpty());

        WorkbenchFixture fixture;
        WellsDialog& wells = fixture.Main().Wells();
        wells.show();
        AddWell(fixture, a);
        wells.windowStartEdit->setText(QStringLiteral("0.5"));
        wells.windowEndEdit->setText(QStringLiteral("0.8"));
        wells.sampleIntervalEdit->setText(QStringLiteral("0.004"));
        QTest::mouseClick(wells.loadButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors, QStringList{reason});
        QCOMPARE(wells.messageLabel->text(),
                 QStringLiteral("No well spectrum was loaded: ") + reason);
        QVERIFY(!fixture.Design().inputs.WellLoaded);
        QVERIFY(!fixture.Design().inputs.WellLogs.has_value());
    }

    // The band spans the wells' minimum to maximum in the points' log-log
    // form, under the points, with its legend entry; a text well spectrum
    // takes both away.
    void theSpreadBandShowsWhileTheSpectrumComesFromLogs() {
        WellFolder folder;
        WorkbenchFixture fixture;
        LoadTwoWells(fixture, folder.Well(QStringLiteral("a"), 0.0),
                     folder.Well(QStringLiteral("b"), 1.3));
        DesignCharts& charts = fixture.Charts();
        const WellSpread& spread = fixture.Design().inputs.WellLogs->spread;
        QVERIFY(WellsGraphPoints(charts.wellSpreadLow) == BandEdge(spread, spread.minDb));
        QVERIFY(WellsGraphPoints(charts.wellSpreadHigh) == BandEdge(spread, spread.maxDb));
        QVERIFY(!WellsGraphPoints(charts.wellSpreadLow).empty());
        QCOMPARE(charts.wellSpreadHigh->channelFillGraph(), charts.wellSpreadLow);
        const QList<QCPLayerable*> drawn =
            charts.wellChart->layer(QStringLiteral("main"))->children();
        QVERIFY(drawn.indexOf(charts.wellSpreadHigh) < drawn.indexOf(charts.wellPoints));
        QCOMPARE(LegendNames(charts.wellChart),
                 (QStringList{"Linear Fit on Well Spectrum", "Regression Thresholds",
                              "Well Impedance Spectrum", "Well spread (2 wells)"}));

        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        QVERIFY(!fixture.Design().inputs.WellLogs.has_value());
        QVERIFY(charts.wellSpreadLow->data()->isEmpty());
        QVERIFY(charts.wellSpreadHigh->data()->isEmpty());
        QCOMPARE(LegendNames(charts.wellChart),
                 (QStringList{"Linear Fit on Well Spectrum", "Regression Thresholds",
                              "Well Impedance Spectrum"}));
    }

    // A LAS file chosen in the well load, dropped on the well chart or named
    // on the command line opens the wells dialog with that well added, its
    // time-depth table asked for; in the seismic role it is refused.
    void aLasFileOpensTheWellsDialog_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("the well load's open dialog") << "button";
        QTest::newRow("dropped on the well chart") << "drop";
        QTest::newRow("the command line's well") << "argument";
    }

    void aLasFileOpensTheWellsDialog() {
        QFETCH(QString, route);
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        WorkbenchFixture fixture;
        if (route == QLatin1String("button")) {
            fixture.dialogs.openAnswers.push_back(Q(a.lasPath));
            fixture.dialogs.openAnswers.push_back(Q(a.timeDepthPath));
            QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);
            QCOMPARE(fixture.dialogs.openFilters.value(0), WellInputFilters());
            QCOMPARE(WellInputFilters().value(0), QStringLiteral("All files (*)"));
            QVERIFY(WellInputFilters().contains(QStringLiteral("LAS well logs (*.las *.LAS)")));
        } else if (route == QLatin1String("drop")) {
            fixture.dialogs.openAnswers.push_back(Q(a.timeDepthPath));
            DropOn(fixture.Charts().wellChart, Q(a.lasPath));
        } else {
            fixture.dialogs.openAnswers.push_back(Q(a.timeDepthPath));
            fixture.Main().LoadInput(StartupRoles({QStringLiteral("s"), QStringLiteral("w")}).at(1),
                                     Q(a.lasPath));
        }
        WellsDialog& wells = fixture.Main().Wells();
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(fixture.dialogs.openAnswers.empty());
        QVERIFY(wells.isVisible());
        QCOMPARE(wells.wellTable->rowCount(), 1);
        QCOMPARE(wells.Wells().front().input, a);
        QVERIFY(!fixture.Design().inputs.WellLoaded);
    }

    void aLasFileIsNoSeismicSpectrum() {
        WellFolder folder;
        const WellLogInput a = folder.Well(QStringLiteral("a"), 0.0);
        WorkbenchFixture fixture;
        fixture.dialogs.openAnswers.push_back(Q(a.lasPath));
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors,
                 QStringList{QStringLiteral("\"a.las\" is a LAS well log: it loads as the well "
                                            "spectrum, not as the seismic spectrum")});
        QVERIFY(!fixture.Main().Wells().isVisible());
        QVERIFY(!fixture.Design().inputs.SeismicLoaded);
    }
};

NIVRA_UI_TEST_MAIN(WellsTest)
#include "wells_test.moc"

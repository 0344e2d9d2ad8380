// The application-wide error report: an error escaping a handler of the main
// window is shown through the report, the work done before it stays done, the
// session still announces the command, so the charts and the "No. of
// Samples" text show the design as the error left it, and the user may go on
// or end.

#include "support/workbench_fixture.h"

#include "engine/core/user_error.h"
#include "engine/design/design_display.h"
#include "ui/options_dialog.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Lines of the example seismic file; the operator has twice as many samples.
constexpr int kExampleLines = 513;

QString WriteFile(const QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture %s", qPrintable(path));
    }
    return path;
}

// The failing command.
enum class Command { RefreshClick, ModeClick, SeismicLoad };

} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBadSpectrumFileIsReportedAndWorkGoesOn() {
        WorkbenchFixture fixture;
        QTemporaryDir folder;
        const QString bad = WriteFile(folder, "bad.txt", "10\t-3\nabc\t-4\n");

        fixture.dialogs.openAnswers.push_back(bad);
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);

        // The report starts with the conversion's message; where in the file
        // it happened may follow.
        // One report, through the application's error report (the seam's
        // ReportError).
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QVERIFY2(fixture.dialogs.errors.front().startsWith(
                     QStringLiteral("\"abc\" is an invalid float")),
                 qPrintable(fixture.dialogs.errors.front()));
        QVERIFY(!fixture.Design().inputs.SeismicLoaded);
        QVERIFY(!NivraApplication::Instance()->EndRequested());
        QVERIFY(!fixture.Main().loadSeismicButton->isDown());

        // The application goes on: the same buttons load a good pair.
        fixture.dialogs.openAnswers.push_back(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);
        fixture.dialogs.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        QVERIFY(BothSpectraLoaded(fixture.Design()));
        QCOMPARE(fixture.dialogs.errors.size(), 1);
    }

    void aMissingFileIsReported() {
        WorkbenchFixture fixture;
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("absent.txt"));
        fixture.dialogs.openAnswers.push_back(missing);
        QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);
        QCOMPARE(
            fixture.dialogs.errors,
            QStringList({QString::fromStdString(UnableToOpenFile(missing.toStdString()).what())}));
        QVERIFY(!fixture.Design().inputs.WellLoaded);
    }

    // A command that stops at an error still ends with its one announcement:
    // the charts show the design as the failed stage left it, and a run that
    // got as far as the sample count has put it in the "No. of Samples" text
    // (the user's "7" stays when the run stopped before).
    void aCommandStoppedByAnErrorLeavesItsWorkShown_data() {
        QTest::addColumn<Loaded>("loaded");
        QTest::addColumn<QString>("beta");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QByteArray>("seismicFile"); // for a load; empty: the example
        QTest::addColumn<QString>("error");          // how the report's message starts
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("samplesText");
        QTest::addColumn<int>("seismicPoints");
        QTest::addColumn<int>("operatorPoints");
        QTest::addColumn<int>("kaiserPoints");

        const QString badBeta = QStringLiteral("\"x\" is an invalid float");
        const QString afterCount = QStringLiteral("Design, run stopped after the sample count");
        const QString count = QString::number(2 * kExampleLines);
        // The run stopped at the window: the operator unwindowed, no Kaiser curve.
        QTest::newRow("refresh stopped at the Beta text")
            << Loaded::Pair << "x" << Command::RefreshClick << QByteArray() << badBeta << afterCount
            << count << kExampleLines << 2 * kExampleLines << 0;
        QTest::newRow("mode click stopped at the Beta text")
            << Loaded::Pair << "x" << Command::ModeClick << QByteArray() << badBeta << afterCount
            << count << kExampleLines << 2 * kExampleLines << 0;
        QTest::newRow("load completing the pair stopped at the Beta text")
            << Loaded::Well << "x" << Command::SeismicLoad << QByteArray() << badBeta << afterCount
            << count << kExampleLines << 2 * kExampleLines << 0;
        // The spectrum is in, the run stopped before anything was derived.
        QTest::newRow("load of a spectrum too short for a design")
            << Loaded::Well << "50" << Command::SeismicLoad << QByteArray("10\t-3\n20\t-4\n")
            << "The seismic spectrum needs at least 3 points to design an operator"
            << "Design, run stopped before the sample count"
            << "7" << 2 << 0 << 0;
        // A reload keeps the well but empties what the run makes, so no
        // operator of the previous spectrum is left drawn.
        QTest::newRow("reload of a spectrum too short for a design")
            << Loaded::Pair << "50" << Command::SeismicLoad << QByteArray("10\t-3\n20\t-4\n")
            << "The seismic spectrum needs at least 3 points to design an operator"
            << "Design, run stopped before the sample count"
            << "7" << 2 << 0 << 0;
        // The file is refused whole: the pair's design stays as it was.
        QTest::newRow("load of an unreadable spectrum")
            << Loaded::Pair << "50" << Command::SeismicLoad << QByteArray("10\t-3\nabc\t-4\n")
            << "\"abc\" is an invalid float"
            << "Design"
            << "7" << kExampleLines << 2 * kExampleLines << 2 * kExampleLines;
    }

    void aCommandStoppedByAnErrorLeavesItsWorkShown() {
        QFETCH(Loaded, loaded);
        QFETCH(QString, beta);
        QFETCH(Command, command);
        QFETCH(QByteArray, seismicFile);
        QFETCH(QString, error);
        QFETCH(QString, announced);
        QFETCH(QString, samplesText);
        QFETCH(int, seismicPoints);
        QFETCH(int, operatorPoints);
        QFETCH(int, kaiserPoints);
        WorkbenchFixture fixture;
        QTemporaryDir folder;
        LoadExamples(fixture, loaded);
        OptionsDialog& options = *fixture.bench->optionsDialog;
        options.sampleCountEdit->setText(QStringLiteral("7"));
        options.betaEdit->setText(beta);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        switch (command) {
        case Command::RefreshClick:
            QTest::mouseClick(fixture.Main().refreshButton, Qt::LeftButton);
            break;
        case Command::ModeClick:
            QTest::mouseClick(fixture.Main().modeButton, Qt::LeftButton);
            break;
        case Command::SeismicLoad:
            fixture.dialogs.openAnswers.push_back(
                seismicFile.isEmpty() ? ExampleFile("seismic_spectrum.txt")
                                      : WriteFile(folder, "seismic.txt", seismicFile));
            QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
            break;
        }

        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QVERIFY2(fixture.dialogs.errors.front().startsWith(error),
                 qPrintable(fixture.dialogs.errors.front()));
        QCOMPARE(Announced(changed), QStringList{announced});
        const DesignCharts& charts = fixture.Charts();
        QCOMPARE(ChartsDifferFromDesign(charts, fixture.Design()), QString());
        QCOMPARE(charts.seismicArea->dataCount(), seismicPoints);
        QCOMPARE(charts.operatorCurve->dataCount(), operatorPoints);
        QCOMPARE(charts.kaiserCurve->dataCount(), kaiserPoints);
        QCOMPARE(fixture.Session().OperatorSamplesText(), samplesText);
        QCOMPARE(options.sampleCountEdit->text(), samplesText);
        QVERIFY(ShowsModeGlyph(fixture.Main(), fixture.Design().settings.DesignMode));
    }

    void aRunFailingAtADragReleaseIsReported() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        DesignCharts& charts = fixture.Charts();
        QCustomPlot* chart = charts.seismicChart;
        QLineEdit* beta = fixture.bench->optionsDialog->betaEdit;
        beta->setText(QStringLiteral("1e999"));
        const int row = static_cast<int>(
            std::lround(chart->yAxis->coordToPixel(fixture.Design().settings.AmplitudeThreshold)));
        const int column = PlotCentre(chart).x();
        const double target = chart->yAxis->pixelToCoord(row - 20);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row),
             {QPoint(column, row - 20)});

        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QCOMPARE(Announced(changed),
                 (QStringList{QStringLiteral("LinePositions"),
                              QStringLiteral("Design, run stopped after the sample count")}));
        QCOMPARE(fixture.Design().settings.AmplitudeThreshold, target);
        QVERIFY(!chart->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(charts.kaiserCurve->dataCount(), 0);
        QCOMPARE(ChartsDifferFromDesign(charts, fixture.Design()), QString());

        // A good Beta and the next release repair everything.
        beta->setText(QStringLiteral("50"));
        const int again = static_cast<int>(
            std::lround(chart->yAxis->coordToPixel(fixture.Design().settings.AmplitudeThreshold)));
        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, again),
             {QPoint(column, again + 10)});
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QVERIFY(DisplayOf(fixture.Design().result).KaiserCurve.Count() > 0);
        QCOMPARE(ChartsDifferFromDesign(charts, fixture.Design()), QString());
    }

    void aFailedExportIsReportedAndChangesNothing() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const OperatorDesign before = fixture.Design();
        QTemporaryDir folder;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        // A folder where the export wants a file: it cannot be written.
        fixture.dialogs.saveAnswers.push_back(folder.path());

        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);

        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QCOMPARE(changed.count(), 0);
        QVERIFY(fixture.Design() == before);
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), fixture.Design()), QString());
    }

    // Last: ending the application leaves it ending.
    void theUserMayEndTheApplication() {
        WorkbenchFixture fixture;
        fixture.dialogs.continueAfterError = false;
        QTemporaryDir folder;
        fixture.dialogs.openAnswers.push_back(folder.filePath(QStringLiteral("absent.txt")));
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QVERIFY(NivraApplication::Instance()->EndRequested());
        QVERIFY(!fixture.Main().isVisible());
    }
};

NIVRA_UI_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"

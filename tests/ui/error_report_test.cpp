// The application-wide error report: an error escaping a handler of the main
// window is shown through the report, the work done before it stays done, the
// charts show the lists as the error left them, and the user may go on or end.

#include "support/main_window_harness.h"

#include "engine/user_error.h"
#include "ui/options_window.h"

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

// Twice the 513 lines of the example seismic file.
constexpr int kExampleOperatorSamples = 1026;

QString WriteFile(const QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture %s", qPrintable(path));
    }
    return path;
}

} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBadSpectrumFileIsReportedAndWorkGoesOn() {
        MainWindowFixture fixture;
        QTemporaryDir folder;
        const QString bad = WriteFile(folder, "bad.txt", "10\t-3\nabc\t-4\n");
        QSignalSpy reported(NivraApplication::Instance(), &NivraApplication::ErrorReported);

        fixture.seam.openAnswers.push_back(bad);
        QTest::mouseClick(fixture.Form1().SpeedButton1, Qt::LeftButton);

        QCOMPARE(fixture.seam.errors, QStringList({"\"abc\" is an invalid float"}));
        QCOMPARE(reported.count(), 1);
        QVERIFY(!fixture.Design().SeismicLoaded);
        QVERIFY(!NivraApplication::Instance()->EndRequested());
        QVERIFY(!fixture.Form1().SpeedButton1->isDown());

        // The application goes on: the same button loads a good pair.
        fixture.seam.openAnswers.push_back(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(fixture.Form1().SpeedButton2, Qt::LeftButton);
        fixture.seam.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(fixture.Form1().SpeedButton1, Qt::LeftButton);
        QVERIFY(BothSpectraLoaded(fixture.Design()));
        QCOMPARE(fixture.seam.errors.size(), 1);
    }

    void aMissingFileIsReported() {
        MainWindowFixture fixture;
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("absent.txt"));
        fixture.seam.openAnswers.push_back(missing);
        QTest::mouseClick(fixture.Form1().SpeedButton2, Qt::LeftButton);
        QCOMPARE(
            fixture.seam.errors,
            QStringList({QString::fromStdString(UnableToOpenFile(missing.toStdString()).what())}));
        QVERIFY(!fixture.Design().WellLoaded);
    }

    void aFailedRunLeavesTheChartsShowingItsLists() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        fixture.bench->Form2->Edit1->clear();
        fixture.bench->Form2->Edit2->setText(QStringLiteral("x"));

        QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);

        QCOMPARE(fixture.seam.errors, QStringList({"\"x\" is an invalid float"}));
        const OperatorDesign& design = fixture.Design();
        // The run stopped at the window: the operator unwindowed, no curve, no back transform.
        QCOMPARE(design.TaperSource.Count(), 0u);
        QCOMPARE(form.Chart4LineSeries2->dataCount(), 0);
        QCOMPARE(form.Chart4LineSeries1->dataCount(),
                 static_cast<int>(design.OperatorInTimeSource.Count()));
        QCOMPARE(form.Chart3AreaSeries3->dataCount(), 0);
        QCOMPARE(form.Chart3LineSeries4->dataCount(), 0);
        // It had got past the sample count, which the Options window shows.
        QCOMPARE(fixture.bench->Form2->Edit1->text(), QString::number(kExampleOperatorSamples));
    }

    void aRunFailingAtADragReleaseIsReported() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart1;
        fixture.bench->Form2->Edit2->setText(QStringLiteral("1e999"));
        const int row = static_cast<int>(
            std::lround(chart->yAxis->coordToPixel(fixture.Design().AmplitudeThreshold)));
        const int column = PlotCentre(chart).x();
        const double target = chart->yAxis->pixelToCoord(row - 20);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row),
             {QPoint(column, row - 20)});

        QCOMPARE(fixture.seam.errors.size(), 1);
        QCOMPARE(fixture.Design().AmplitudeThreshold, target);
        QVERIFY(!chart->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(form.Chart4LineSeries2->dataCount(), 0);

        // A good Beta and the next release repair everything.
        fixture.bench->Form2->Edit2->setText(QStringLiteral("50"));
        const int again = static_cast<int>(
            std::lround(chart->yAxis->coordToPixel(fixture.Design().AmplitudeThreshold)));
        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, again),
             {QPoint(column, again + 10)});
        QCOMPARE(fixture.seam.errors.size(), 1);
        QCOMPARE(form.Chart4LineSeries2->dataCount(),
                 static_cast<int>(fixture.Design().TaperSource.Count()));
        QVERIFY(fixture.Design().TaperSource.Count() > 0);
    }

    void aSeismicLoadWhoseRunFailsStillShowsTheSampleCount() {
        MainWindowFixture fixture;
        fixture.bench->Form2->Edit2->setText(QStringLiteral("x"));
        fixture.bench->Form2->Edit1->clear();
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        fixture.seam.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(fixture.Form1().SpeedButton1, Qt::LeftButton);

        QCOMPARE(fixture.seam.errors, QStringList({"\"x\" is an invalid float"}));
        QVERIFY(BothSpectraLoaded(fixture.Design()));
        QCOMPARE(fixture.bench->Form2->Edit1->text(), QString::number(kExampleOperatorSamples));
        QCOMPARE(fixture.Form1().DesignRunCount(), 1u);
        QCOMPARE(fixture.Form1().Chart1AreaSeries1->dataCount(),
                 static_cast<int>(fixture.Design().ListChartSource1.Count()));
    }

    void afterAnErrorTheChartsRedrawFromTheLists() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QTemporaryDir folder;
        // A folder where the export wants a file: it cannot be written.
        fixture.seam.saveAnswers.push_back(folder.path());
        // The lists change behind the charts' back before the failing command.
        fixture.Design().OpSource.Clear();

        QTest::mouseClick(form.SpeedButton6, Qt::LeftButton);

        QCOMPARE(fixture.seam.errors.size(), 1);
        QCOMPARE(form.Chart3AreaSeries2->dataCount(), 0);
    }

    // Last: ending the application leaves it ending.
    void theUserMayEndTheApplication() {
        MainWindowFixture fixture;
        fixture.seam.continueAfterError = false;
        QTemporaryDir folder;
        fixture.seam.openAnswers.push_back(folder.filePath(QStringLiteral("absent.txt")));
        QTest::mouseClick(fixture.Form1().SpeedButton1, Qt::LeftButton);
        QCOMPARE(fixture.seam.errors.size(), 1);
        QVERIFY(NivraApplication::Instance()->EndRequested());
        QVERIFY(!fixture.Form1().isVisible());
    }
};

NIVRA_UI_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"

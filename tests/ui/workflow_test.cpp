// A whole session through the real windows, as a user works: both example
// spectra loaded through the buttons, the mode changed, the amplitude
// threshold Ctrl-dragged on the seismic chart, the operator length set in the
// Options window, the Processing Report read and copied, the QC window opened,
// the operator exported and the charts saved as a picture. After each step the
// design must be what the engine makes of the same inputs, and the windows and
// files must show it.

#include "support/main_window_harness.h"

#include "engine/design_run.h"
#include "engine/number_locale.h"
#include "engine/processing_report.h"
#include "ui/chart_series.h"
#include "ui/options_window.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <string>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// The examples' spectrum ends at 125 Hz, so the time step is 1 / 250 s.
constexpr double kExampleSampleInterval = 0.004;
// The operator length asked for in the Options window, in samples.
constexpr int kChosenSamples = 64;
// Length positions are products of exact binary fractions and 0.004.
constexpr double kTimeTolerance = 1e-12;
// Samples are written with 15 significant digits: half a unit in the 15th
// digit, plus the last bit of reading them back.
constexpr double kSampleRelativeTolerance = 1e-14;
// Pixels: the threshold line is moved this far up by the drag.
constexpr int kDragRows = 20;

const QByteArray kRule(31, '*');
const QByteArray kPngMagic("\x89PNG\r\n\x1a\n", 8);

// What the engine alone makes of the design's inputs as they stand.
OperatorDesign EngineRunOf(const OperatorDesign& design) {
    OperatorDesign run = design;
    RecomputeDesign(run);
    return run;
}

// The operator samples the export writes: LengthStart <= t < LengthEnd.
QList<double> SamplesInsideTheLength(const OperatorDesign& design) {
    QList<double> samples;
    for (const ListPoint& point : design.OperatorInTimeSource.Points()) {
        if (point.x >= design.LengthStart && point.x < design.LengthEnd) {
            samples << point.y;
        }
    }
    return samples;
}

QString ReportText(const OperatorDesign& design, const QString& sampleCountText) {
    const auto lines = BuildProcessingReport(design, sampleCountText.toStdString());
    QStringList text;
    for (const std::string& line : lines.value()) {
        text << QString::fromStdString(line);
    }
    return text.join(QLatin1Char('\n'));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace

class WorkflowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx_;
    QTemporaryDir folder_;

    TForm1& Main() { return fx_->Form1(); }
    OperatorDesign& Design() { return fx_->Design(); }
    Workbench& Bench() { return *fx_->bench; }

    // Nothing went to the error report, and the design is what the engine
    // makes of its inputs: every list, value and position.
    void VerifyDesignIsTheEnginesRun() {
        QCOMPARE(fx_->seam.errors, QStringList());
        QVERIFY(Design() == EngineRunOf(Design()));
    }

    // The charts draw the design's lists and lines; the Options window shows
    // the run's sample count.
    void VerifyWindowsShowTheDesign() {
        const OperatorDesign& design = Design();
        TForm1& form = Main();
        QCOMPARE(form.Chart1AreaSeries1->dataCount(),
                 static_cast<int>(design.ListChartSource1.Count()));
        QCOMPARE(form.Chart2LineSeries1->dataCount(),
                 static_cast<int>(design.ListChartSource2.Count()));
        QCOMPARE(form.Chart4LineSeries1->dataCount(),
                 static_cast<int>(design.OperatorInTimeSource.Count()));
        QCOMPARE(form.Chart4LineSeries2->dataCount(), static_cast<int>(design.TaperSource.Count()));
        QCOMPARE(ConstantLinePosition(form.Chart1ConstantLine1, Qt::Horizontal),
                 design.AmplitudeThreshold);
        QCOMPARE(ConstantLinePosition(form.Chart4ConstantLine1, Qt::Vertical), design.LengthStart);
        QCOMPARE(ConstantLinePosition(form.Chart4ConstantLine2, Qt::Vertical), design.LengthEnd);
        QCOMPARE(Bench().Form2->Edit1->text(), QString::number(design.OperatorSamples));
    }

    void LoadBothExamplesThroughTheButtons() {
        fx_->seam.openAnswers.push_back(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(Main().SpeedButton2, Qt::LeftButton);
        QVERIFY(Design().WellLoaded);
        QVERIFY(!Design().SeismicLoaded);
        QCOMPARE(Design().OperatorInTimeSource.Count(), std::size_t{0});

        fx_->seam.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(Main().SpeedButton1, Qt::LeftButton);
        QVERIFY(Design().SeismicLoaded);
        QCOMPARE(QString::fromStdString(Design().SeismicFileName),
                 ExampleFile("seismic_spectrum.txt"));
        QCOMPARE(QString::fromStdString(Design().WellFileName), ExampleFile("well_spectrum.txt"));
        QCOMPARE(Design().SampleInterval, kExampleSampleInterval);
        QVERIFY(Design().OperatorInTimeSource.Count() > 0);
        QVERIFY(fx_->seam.openAnswers.empty());
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void ChangeTheMode() {
        const PointList before = Design().OperatorInTimeSource;
        QCOMPARE(Design().DesignMode, DesignMode::ColourInversion);
        QTest::mouseClick(Main().SpeedButton3, Qt::LeftButton);
        QCOMPARE(Design().DesignMode, DesignMode::SpectralBlueing);
        QCOMPARE(Main().ModeGlyphIndex(), static_cast<int>(DesignMode::SpectralBlueing));
        QVERIFY(!(Design().OperatorInTimeSource == before));
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void DragTheAmplitudeThresholdUp() {
        QCustomPlot* chart = Main().Chart1;
        const double threshold = Design().AmplitudeThreshold;
        const int row = static_cast<int>(std::lround(chart->yAxis->coordToPixel(threshold)));
        const int column = PlotCentre(chart).x();
        QVERIFY(chart->axisRect()->rect().contains(column, row - kDragRows));
        const double target = chart->yAxis->pixelToCoord(row - kDragRows);
        const PointList operatorBefore = Design().OperatorInTimeSource;
        const std::uint64_t runs = Main().DesignRunCount();

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row),
             {QPoint(column, row - kDragRows / 2), QPoint(column, row - kDragRows)});

        QCOMPARE(Design().AmplitudeThreshold, target);
        QVERIFY(target > threshold);
        QCOMPARE(Main().DesignRunCount(), runs + 1);
        QVERIFY(!(Design().OperatorInTimeSource == operatorBefore));
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void SetTheLengthInTheOptionsWindow() {
        TForm2& options = *Bench().Form2;
        QTest::mouseClick(Main().SpeedButton4, Qt::LeftButton);
        QVERIFY(options.isVisible());
        QCOMPARE(options.Edit2->text(), QString::number(Design().KaiserBeta));

        options.Edit1->selectAll();
        QTest::keyClicks(options.Edit1, QString::number(kChosenSamples));
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);

        QVERIFY(!options.isVisible());
        const double half = kChosenSamples * kExampleSampleInterval / 2;
        QVERIFY(std::abs(Design().LengthStart + half) <= kTimeTolerance);
        QVERIFY(std::abs(Design().LengthEnd - half) <= kTimeTolerance);
        QCOMPARE(Design().OperatorSamples, std::int64_t{kChosenSamples});
        QCOMPARE(options.Edit1->text(), QString::number(kChosenSamples));
        QVERIFY(Main().Chart4LineSeries2->visible());
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void ReadAndCopyTheReport() {
        TForm3& report = *Bench().Form3;
        QTest::mouseClick(Main().SpeedButton9, Qt::LeftButton);
        QVERIFY(report.isVisible());
        const QString text = report.Memo1->toPlainText();
        QCOMPARE(text, ReportText(Design(), QString::number(kChosenSamples)));
        const QStringList lines = text.split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QLatin1Char('\t') + ExampleFile("seismic_spectrum.txt")));
        QVERIFY(lines.contains(QLatin1Char('\t') + ExampleFile("well_spectrum.txt")));
        QVERIFY(lines.contains(QStringLiteral("\tNumber of Samples: \t%1").arg(kChosenSamples)));

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(report.BitBtn2, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(report.Memo1->textCursor().hasSelection());

        QTest::mouseClick(report.BitBtn1, Qt::LeftButton);
        QVERIFY(!report.isVisible());
        VerifyDesignIsTheEnginesRun();
    }

    void OpenTheQcWindow() {
        TForm4& qc = *Bench().Form4;
        const std::uint64_t runs = Main().DesignRunCount();
        QTest::mouseClick(Main().SpeedButton10, Qt::LeftButton);
        QVERIFY(qc.isVisible());
        QCOMPARE(Main().DesignRunCount(), runs + 1);
        QCOMPARE(qc.size(), QSize(Main().Chart1->width(), Main().height()));
        const OperatorDesign& design = Design();
        QVERIFY(design.QcRangeTop.has_value());
        const double top = *design.QcRangeTop;
        QCOMPARE(qc.Chart1->yAxis->range().lower, 0.0);
        QCOMPARE(qc.Chart1->yAxis->range().upper, top);
        QCOMPARE(qc.Chart2->yAxis->range().lower, -top);
        QCOMPARE(qc.Chart2->yAxis->range().upper, top);
        QCOMPARE(qc.Chart1LineSeries1->dataCount(),
                 static_cast<int>(design.WellTrendSpectrumSource.Count()));
        QCOMPARE(qc.Chart1AreaSeries1->dataCount(),
                 static_cast<int>(design.ResultSpectrumSource.Count()));
        QCOMPARE(qc.Chart2LineSeries1->dataCount(),
                 static_cast<int>(design.ResidualSpectrumSource.Count()));
        VerifyDesignIsTheEnginesRun();
    }

    void ExportTheOperator() {
        const QString path = folder_.filePath(QStringLiteral("operator.txt"));
        fx_->seam.saveAnswers.push_back(path);
        QTest::mouseClick(Main().SpeedButton6, Qt::LeftButton);
        QCOMPARE(fx_->seam.errors, QStringList());

        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.endsWith("\r\n"));
        // Every line ends with CR LF: no bare LF, no bare CR.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast(); // after the last CR LF
        for (QByteArray& line : lines) {
            line.chop(1); // the CR
        }
        const char decimal = Design().Numbers.decimal;
        QCOMPARE(lines.value(0), kRule);
        QCOMPARE(lines.value(1), QByteArray("Sample Interval: 0") + decimal + "004");
        QCOMPARE(lines.value(2), kRule);

        const QList<double> expected = SamplesInsideTheLength(Design());
        QCOMPARE(expected.size(), kChosenSamples);
        QCOMPARE(lines.size(), 3 + kChosenSamples);
        for (int i = 0; i < kChosenSamples; ++i) {
            const QByteArray& word = lines.at(3 + i);
            const double value = ParseFloat(word.toStdString(), Design().Numbers);
            QVERIFY2(std::abs(value - expected.at(i)) <=
                         kSampleRelativeTolerance * std::abs(expected.at(i)),
                     word.constData());
        }
        VerifyDesignIsTheEnginesRun();
    }

    void SaveThePictureOfTheCharts() {
        const QString path = folder_.filePath(QStringLiteral("charts.png"));
        fx_->seam.pictureAnswers.push_back(path);
        QTest::mouseClick(Main().SpeedButton7, Qt::LeftButton);
        QCOMPARE(fx_->seam.errors, QStringList());
        QCOMPARE(fx_->seam.messages, QStringList{QStringLiteral("Image saved!")});

        QVERIFY(ReadAll(path).startsWith(kPngMagic));
        const QImage saved(path);
        QCOMPARE(saved.size(), Main().Panel2->size());
        const QImage shown = Main().Panel2->grab().toImage();
        QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32),
                 shown.convertToFormat(QImage::Format_ARGB32));
        VerifyDesignIsTheEnginesRun();
    }

private Q_SLOTS:
    void init() {
        QVERIFY(folder_.isValid());
        fx_ = std::make_unique<MainWindowFixture>();
    }
    void cleanup() { fx_.reset(); }

    void aSessionFromTheExamplesToAnExportAndAPicture() {
        using Step = void (WorkflowTest::*)();
        // Each step builds on the ones before it, so the first failure ends the session.
        for (Step step :
             {&WorkflowTest::LoadBothExamplesThroughTheButtons, &WorkflowTest::ChangeTheMode,
              &WorkflowTest::DragTheAmplitudeThresholdUp,
              &WorkflowTest::SetTheLengthInTheOptionsWindow, &WorkflowTest::ReadAndCopyTheReport,
              &WorkflowTest::OpenTheQcWindow, &WorkflowTest::ExportTheOperator,
              &WorkflowTest::SaveThePictureOfTheCharts}) {
            (this->*step)();
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QVERIFY(fx_->seam.openAnswers.empty());
        QVERIFY(fx_->seam.saveAnswers.empty());
        QVERIFY(fx_->seam.pictureAnswers.empty());
    }
};

NIVRA_UI_TEST_MAIN(WorkflowTest)
#include "workflow_test.moc"

// A whole session through the real windows, as a user works: both example
// spectra loaded through the buttons, the mode changed, the amplitude
// threshold Ctrl-dragged on the seismic chart, the operator length set in the
// Options window, the Processing Report read and copied, the QC window opened,
// the operator exported and the charts saved as a picture. After each step the
// design must be what the engine makes of the same inputs, and the windows and
// files must show it.

#include "support/workbench_fixture.h"

#include "engine/core/number_locale.h"
#include "engine/design/design_display.h"
#include "engine/design/design_run.h"
#include "engine/design/processing_report.h"
#include "engine/qc/qc_scorecard.h"
#include "ui/options_dialog.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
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
constexpr double kWorkflowTimeTolerance = 1e-12;
// Samples are written with 15 significant digits: half a unit in the 15th
// digit, plus the last bit of reading them back.
constexpr double kSampleRelativeTolerance = 1e-14;
// Pixels: the threshold line is moved this far up by the drag.
constexpr int kDragRows = 20;

const QByteArray kRule(31, '*');
const QByteArray kPngMagic("\x89PNG\r\n\x1a\n", 8);

// What the engine alone makes of the design's inputs as they stand.
OperatorDesign EngineRunOf(const OperatorDesign& design, const NumberLocale& numbers) {
    OperatorDesign run = design;
    RecomputeAndScoreDesign(run, numbers);
    return run;
}

// The operator samples the export writes: LengthStart <= t < LengthEnd.
QList<double> SamplesInsideTheLength(const OperatorDesign& design) {
    QList<double> samples;
    for (const ListPoint& point : design.result.Operator.Points()) {
        if (point.x >= design.settings.LengthStart && point.x < design.settings.LengthEnd) {
            samples << point.y;
        }
    }
    return samples;
}

QString ReportText(const OperatorDesign& design, const QString& sampleCountText,
                   const NumberLocale& numbers) {
    const auto lines = BuildProcessingReport(design, sampleCountText.toStdString(), numbers);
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

    std::unique_ptr<WorkbenchFixture> fx_;
    QTemporaryDir folder_;

    MainWindow& Main() { return fx_->Main(); }
    const OperatorDesign& Design() { return fx_->Design(); }
    Workbench& Bench() { return *fx_->bench; }

    // Nothing went to the error report, and the design is what the engine
    // makes of its inputs: every list, value and position.
    void VerifyDesignIsTheEnginesRun() {
        QCOMPARE(fx_->dialogs.errors, QStringList());
        QVERIFY(Design() == EngineRunOf(Design(), fx_->Session().Numbers()));
    }

    // The charts draw the design's lists and lines, the mode button its
    // mode; the session and the Options window hold the run's sample count.
    void VerifyWindowsShowTheDesign() {
        const OperatorDesign& design = Design();
        QCOMPARE(ChartsDifferFromDesign(Main().Charts(), design), QString());
        QVERIFY(ShowsModeGlyph(Main(), design.settings.DesignMode));
        QCOMPARE(fx_->Session().OperatorSamplesText(),
                 QString::number(design.result.OperatorSamples));
        QCOMPARE(Bench().optionsDialog->sampleCountEdit->text(),
                 QString::number(design.result.OperatorSamples));
    }

    void LoadBothExamplesThroughTheButtons() {
        QSignalSpy changed(&fx_->Session(), &DesignSession::Changed);
        fx_->dialogs.openAnswers.push_back(ExampleFile("well_spectrum.txt"));
        QTest::mouseClick(Main().loadWellButton, Qt::LeftButton);
        QVERIFY(Design().inputs.WellLoaded);
        QVERIFY(!Design().inputs.SeismicLoaded);
        QCOMPARE(Design().result.Operator.Count(), std::size_t{0});

        fx_->dialogs.openAnswers.push_back(ExampleFile("seismic_spectrum.txt"));
        QTest::mouseClick(Main().loadSeismicButton, Qt::LeftButton);
        QVERIFY(Design().inputs.SeismicLoaded);
        QCOMPARE(QString::fromStdString(Design().inputs.SeismicFileName),
                 ExampleFile("seismic_spectrum.txt"));
        QCOMPARE(QString::fromStdString(Design().inputs.WellFileName),
                 ExampleFile("well_spectrum.txt"));
        QCOMPARE(Design().inputs.SampleInterval, kExampleSampleInterval);
        QVERIFY(Design().result.Operator.Count() > 0);
        QVERIFY(fx_->dialogs.openAnswers.empty());
        QCOMPARE(Announced(changed),
                 (QStringList{QStringLiteral("Design"), QStringLiteral("Design, run completed")}));
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void ChangeTheMode() {
        const PointList before = Design().result.Operator;
        QCOMPARE(Design().settings.DesignMode, DesignMode::ColourInversion);
        QTest::mouseClick(Main().modeButton, Qt::LeftButton);
        QCOMPARE(Design().settings.DesignMode, DesignMode::SpectralBlueing);
        QVERIFY(!(Design().result.Operator == before));
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void DragTheAmplitudeThresholdUp() {
        QCustomPlot* chart = Main().Charts().seismicChart;
        const double threshold = Design().settings.AmplitudeThreshold;
        const int row = static_cast<int>(std::lround(chart->yAxis->coordToPixel(threshold)));
        const int column = PlotCentre(chart).x();
        QVERIFY(chart->axisRect()->rect().contains(column, row - kDragRows));
        const double target = chart->yAxis->pixelToCoord(row - kDragRows);
        const PointList operatorBefore = Design().result.Operator;
        QSignalSpy changed(&fx_->Session(), &DesignSession::Changed);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row),
             {QPoint(column, row - kDragRows / 2), QPoint(column, row - kDragRows)});

        QCOMPARE(Design().settings.AmplitudeThreshold, target);
        QVERIFY(target > threshold);
        QCOMPARE(Announced(changed),
                 (QStringList{QStringLiteral("LinePositions"), QStringLiteral("LinePositions"),
                              QStringLiteral("Design, run completed")}));
        QVERIFY(!(Design().result.Operator == operatorBefore));
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void SetTheLengthInTheOptionsWindow() {
        OptionsDialog& options = *Bench().optionsDialog;
        QTest::mouseClick(Main().optionsButton, Qt::LeftButton);
        QVERIFY(options.isVisible());
        QCOMPARE(options.betaEdit->text(), QString::number(Design().settings.ConfirmedKaiserBeta));

        options.sampleCountEdit->selectAll();
        QTest::keyClicks(options.sampleCountEdit, QString::number(kChosenSamples));
        QCOMPARE(fx_->Session().OperatorSamplesText(), QString::number(kChosenSamples));
        QTest::mouseClick(options.okButton, Qt::LeftButton);

        QVERIFY(!options.isVisible());
        const double half = kChosenSamples * kExampleSampleInterval / 2;
        QVERIFY(std::abs(Design().settings.LengthStart + half) <= kWorkflowTimeTolerance);
        QVERIFY(std::abs(Design().settings.LengthEnd - half) <= kWorkflowTimeTolerance);
        QCOMPARE(Design().result.OperatorSamples, std::int64_t{kChosenSamples});
        QCOMPARE(options.sampleCountEdit->text(), QString::number(kChosenSamples));
        QVERIFY(Main().Charts().kaiserCurve->visible());
        VerifyDesignIsTheEnginesRun();
        VerifyWindowsShowTheDesign();
    }

    void ReadAndCopyTheReport() {
        ReportWindow& report = *Bench().reportWindow;
        QTest::mouseClick(Main().reportButton, Qt::LeftButton);
        QVERIFY(report.isVisible());
        const QString text = report.reportText->toPlainText();
        QCOMPARE(text,
                 ReportText(Design(), QString::number(kChosenSamples), fx_->Session().Numbers()));
        const QStringList lines = text.split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QLatin1Char('\t') + ExampleFile("seismic_spectrum.txt")));
        QVERIFY(lines.contains(QLatin1Char('\t') + ExampleFile("well_spectrum.txt")));
        QVERIFY(lines.contains(QStringLiteral("\tNumber of Samples: \t%1").arg(kChosenSamples)));

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(report.copyTextButton, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(report.reportText->textCursor().hasSelection());

        QTest::mouseClick(report.okButton, Qt::LeftButton);
        QVERIFY(!report.isVisible());
        VerifyDesignIsTheEnginesRun();
    }

    void OpenTheQcWindow() {
        QcWindow& qc = *Bench().qcWindow;
        QSignalSpy changed(&fx_->Session(), &DesignSession::Changed);
        QTest::mouseClick(Main().qcButton, Qt::LeftButton);
        QVERIFY(qc.isVisible());
        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Design, run completed")});
        QCOMPARE(qc.size(), QSize(Main().Charts().seismicChart->width(), Main().height()));
        const OperatorDesign& design = Design();
        QVERIFY(DisplayOf(design.result).QcRangeTop.has_value());
        const double top = *DisplayOf(design.result).QcRangeTop;
        QCOMPARE(qc.qcSpectrumChart->yAxis->range().lower, 0.0);
        QCOMPARE(qc.qcSpectrumChart->yAxis->range().upper, top);
        QCOMPARE(qc.qcResidualChart->yAxis->range().lower, -top);
        QCOMPARE(qc.qcResidualChart->yAxis->range().upper, top);
        QCOMPARE(qc.wellTrendCurve->dataCount(), static_cast<int>(design.result.WellTrend.Count()));
        QCOMPARE(qc.correctedSpectrumArea->dataCount(),
                 static_cast<int>(design.result.QcCorrectedSpectrum.Count()));
        QCOMPARE(qc.residualCurve->dataCount(), static_cast<int>(design.result.QcResidual.Count()));
        VerifyDesignIsTheEnginesRun();
    }

    void ExportTheOperator() {
        const QString path = folder_.filePath(QStringLiteral("operator.txt"));
        fx_->dialogs.saveAnswers.push_back(path);
        QTest::mouseClick(Main().exportOperatorButton, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors, QStringList());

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
        const char decimal = fx_->Session().Numbers().decimal;
        QCOMPARE(lines.value(0), kRule);
        QCOMPARE(lines.value(1), QByteArray("Sample Interval: 0") + decimal + "004");
        QCOMPARE(lines.value(2), kRule);

        QCOMPARE(fx_->dialogs.warnings, QStringList());
        QCOMPARE(Main().statusBar->currentMessage(),
                 QStringLiteral("%1 samples written to %2").arg(kChosenSamples).arg(path));
        const QList<double> expected = SamplesInsideTheLength(Design());
        QCOMPARE(expected.size(), kChosenSamples);
        QCOMPARE(lines.size(), 3 + kChosenSamples);
        for (int i = 0; i < kChosenSamples; ++i) {
            const QByteArray& word = lines.at(3 + i);
            const double value = ParseFloat(word.toStdString(), fx_->Session().Numbers());
            QVERIFY2(std::abs(value - expected.at(i)) <=
                         kSampleRelativeTolerance * std::abs(expected.at(i)),
                     word.constData());
        }
        VerifyDesignIsTheEnginesRun();
    }

    void SaveThePictureOfTheCharts() {
        const QString path = folder_.filePath(QStringLiteral("charts.png"));
        fx_->dialogs.pictureAnswers.push_back(path);
        QTest::mouseClick(Main().saveImageButton, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors, QStringList());
        // Reported in the status bar like every other command: no box.
        QCOMPARE(fx_->dialogs.messages, QStringList());
        QCOMPARE(Main().statusBar->currentMessage(), QStringLiteral("Image saved to %1").arg(path));

        QVERIFY(ReadAll(path).startsWith(kPngMagic));
        // The charts alone: neither the command bar nor the status bar.
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(823, 555));
        QCOMPARE(saved.size(), Main().chartArea->size());
        const QImage shown = Main().chartArea->grab().toImage();
        QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32),
                 shown.convertToFormat(QImage::Format_ARGB32));
        VerifyDesignIsTheEnginesRun();
    }

private Q_SLOTS:
    void init() {
        QVERIFY(folder_.isValid());
        fx_ = std::make_unique<WorkbenchFixture>();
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
        QVERIFY(fx_->dialogs.openAnswers.empty());
        QVERIFY(fx_->dialogs.saveAnswers.empty());
        QVERIFY(fx_->dialogs.pictureAnswers.empty());
    }
};

NIVRA_UI_TEST_MAIN(WorkflowTest)
#include "workflow_test.moc"

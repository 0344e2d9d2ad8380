// The QC window: its charts and looks, the QC Plot command of the main window,
// the resize rule, the horizontal link and the vertical ranges after a run.

#include "support/windows_harness.h"

#include "ui/main_window.h"
#include "ui/plot_widgets.h"
#include "ui/qc_window.h"

#include <QtTest>

using namespace nivra;
using namespace nivra::ui;
using nivra::ui::test::ExampleFile;
using nivra::ui::test::WorkbenchFixture;

namespace QTest {
template <> inline char* toString(const QCPRange& range) {
    return qstrdup(QByteArray("[" + QByteArray::number(range.lower, 'g', 17) + ", " +
                              QByteArray::number(range.upper, 'g', 17) + "]")
                       .constData());
}
} // namespace QTest

namespace {

QString TitleOf(QCustomPlot* chart) {
    for (int i = 0; i < chart->plotLayout()->elementCount(); ++i) {
        if (auto* text = qobject_cast<QCPTextElement*>(chart->plotLayout()->elementAt(i))) {
            return text->text();
        }
    }
    return {};
}

QList<double> Keys(QCPGraph* graph) {
    QList<double> keys;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
        keys << it->key;
    }
    return keys;
}

} // namespace

class QcWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    TForm4& Qc() { return *fx_->bench->Form4; }

private Q_SLOTS:
    void init() { fx_ = std::make_unique<WorkbenchFixture>(); }
    void cleanup() { fx_.reset(); }

    void startsHiddenWithTwoChartsAndTheirLooks() {
        TForm4& w = Qc();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("QC"));
        QCOMPARE(w.size(), QSize(356, 562));
        QVERIFY(w.minimumSize() != w.maximumSize()); // sizeable

        QCOMPARE(TitleOf(w.Chart1), QStringLiteral("QC Plots"));
        QCOMPARE(TitleOf(w.Chart2), QStringLiteral("Amplitude residual"));
        for (QCustomPlot* chart : {w.Chart1, w.Chart2}) {
            QCOMPARE(chart->yAxis->label(), QStringLiteral("Normalized Amplitude"));
            QCOMPARE(chart->xAxis->label(), QStringLiteral("Frequency (Hz)"));
            QVERIFY(chart->legend->visible());
            QCOMPARE(chart->yAxis->scaleType(), QCPAxis::stLinear);
            QCOMPARE(chart->xAxis->scaleType(), QCPAxis::stLinear);
        }
        QCOMPARE(w.Chart1->yAxis->range(), QCPRange(0.0, 2.0));
        QCOMPARE(w.Chart2->yAxis->range(), QCPRange(0.0, 1.0));

        // Series in drawing order, and the legend in the same order.
        const auto drawIndex = [](QCustomPlot* chart, QCPGraph* graph) {
            for (int i = 0; i < chart->graphCount(); ++i) {
                if (chart->graph(i) == graph) {
                    return i;
                }
            }
            return -1;
        };
        QVERIFY(drawIndex(w.Chart1, w.Chart1LineSeries1) >= 0);
        QVERIFY(drawIndex(w.Chart1, w.Chart1LineSeries1) <
                drawIndex(w.Chart1, w.Chart1AreaSeries1));
        QVERIFY(drawIndex(w.Chart2, w.Chart2LineSeries1) >= 0);
        const auto legendPlottables = [](QCustomPlot* chart) {
            QList<QCPAbstractPlottable*> entries;
            for (int i = 0; i < chart->legend->itemCount(); ++i) {
                if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->legend->item(i))) {
                    entries << item->plottable();
                }
            }
            return entries;
        };
        QCOMPARE(legendPlottables(w.Chart1),
                 (QList<QCPAbstractPlottable*>{w.Chart1LineSeries1, w.Chart1AreaSeries1}));
        QCOMPARE(legendPlottables(w.Chart2), (QList<QCPAbstractPlottable*>{w.Chart2LineSeries1}));
        QCOMPARE(w.Chart1LineSeries1->name(), QStringLiteral("Trend Spectrum from well"));
        QCOMPARE(w.Chart1AreaSeries1->name(),
                 QStringLiteral("Seismic spectrum multiplied by the operator"));
        QCOMPARE(w.Chart2LineSeries1->name(), QStringLiteral("Residual Amplitude Spectrum"));

        QCOMPARE(w.Chart1LineSeries1->pen().color(), QColor(255, 0, 0));
        QCOMPARE(w.Chart1LineSeries1->pen().width(), 3);
        QCOMPARE(w.Chart1LineSeries1->brush().style(), Qt::NoBrush);
        QCOMPARE(w.Chart1AreaSeries1->pen().color(), QColor(0, 0, 255));
        QCOMPARE(w.Chart1AreaSeries1->pen().width(), 3);
        // Transparency 128 of 255 leaves alpha 127.
        QCOMPARE(w.Chart1AreaSeries1->brush().color(), QColor(255, 128, 64, 127));
        QCOMPARE(w.Chart2LineSeries1->pen().color(), QColor(0, 0, 255));
        QCOMPARE(w.Chart2LineSeries1->pen().width(), 3);

        // Legend margins: 10 vertically on the upper chart, 10 both ways below.
        const QMargins upper = w.Chart1->axisRect()->insetLayout()->margins();
        QCOMPARE(upper.top(), 10);
        QCOMPARE(upper.bottom(), 10);
        QCOMPARE(w.Chart2->axisRect()->insetLayout()->margins(), QMargins(10, 10, 10, 10));
    }

    void qcPlotDoesNothingWithoutBothSpectra_data() {
        QTest::addColumn<bool>("seismic");
        QTest::addColumn<bool>("well");
        QTest::newRow("nothing") << false << false;
        QTest::newRow("seismic only") << true << false;
        QTest::newRow("well only") << false << true;
    }
    void qcPlotDoesNothingWithoutBothSpectra() {
        QFETCH(bool, seismic);
        QFETCH(bool, well);
        if (seismic) {
            fx_->LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        }
        if (well) {
            fx_->LoadWell(ExampleFile("well_spectrum.txt"));
        }
        fx_->bench->Form1->SpeedButton10Click();
        QVERIFY(!Qc().isVisible());
        QCOMPARE(Qc().size(), QSize(356, 562));
        QVERIFY(fx_->dialogs.messages.isEmpty());
        QCOMPARE(fx_->Design().ResultSpectrumSource.Count(), std::size_t{0});
        QCOMPARE(Qc().Chart1->yAxis->range(), QCPRange(0.0, 2.0));
    }

    void qcPlotShowsTheRunSizedLikeTheSeismicChart() {
        fx_->LoadExamplePair();
        TForm1& main = *fx_->bench->Form1;
        main.show();
        fx_->bench->Form1->SpeedButton10Click();
        QVERIFY(Qc().isVisible());
        QCOMPARE(Qc().size(), QSize(main.Chart1->width(), main.height()));

        const OperatorDesign& design = fx_->Design();
        QVERIFY(design.QcRangeTop.has_value());
        const double top = *design.QcRangeTop;
        QCOMPARE(top, design.ResultSpectrumSource.MaxY());
        QCOMPARE(Qc().Chart1->yAxis->range(), QCPRange(0.0, top));
        QCOMPARE(Qc().Chart2->yAxis->range(), QCPRange(-top, top));

        QCOMPARE(static_cast<std::size_t>(Qc().Chart1LineSeries1->dataCount()),
                 design.WellTrendSpectrumSource.Count());
        QCOMPARE(static_cast<std::size_t>(Qc().Chart1AreaSeries1->dataCount()),
                 design.ResultSpectrumSource.Count());
        QCOMPARE(static_cast<std::size_t>(Qc().Chart2LineSeries1->dataCount()),
                 design.ResidualSpectrumSource.Count());
        // Both charts follow the data horizontally: 0 to 125 Hz.
        QCOMPARE(Qc().Chart1->xAxis->range(), QCPRange(0.0, 125.0));
        QCOMPARE(Qc().Chart2->xAxis->range(), QCPRange(0.0, 125.0));
    }

    // Runs while the window is hidden draw nothing; showing it again must show
    // the latest run, not the picture of the run it was closed on.
    void hiddenWindowShowsTheLatestRunWhenShownAgain() {
        fx_->LoadExamplePair();
        TForm1& main = *fx_->bench->Form1;
        main.show();
        main.SpeedButton10Click();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        Qc().hide();
        main.OnModeChange(); // a spectral-blueing run while the window is hidden
        Qc().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        for (QCustomPlot* chart : {Qc().Chart1, Qc().Chart2}) {
            const QImage onScreen = chart->grab().toImage();
            chart->replot();
            QCOMPARE(onScreen, chart->grab().toImage());
        }
    }

    void residualRangeIsSymmetricWhateverTheResiduals() {
        OperatorDesign design;
        for (int i = 0; i < 5; ++i) {
            design.WellTrendSpectrumSource.Add(i * 10.0, 1.0);
            design.ResultSpectrumSource.Add(i * 10.0, 0.2 * i);
            // Residuals far above and below the top.
            design.ResidualSpectrumSource.Add(i * 10.0, i % 2 == 0 ? 7.0 : -9.0);
        }
        design.QcRangeTop = 0.8;
        Qc().RefreshFromDesign(design);
        QCOMPARE(Qc().Chart1->yAxis->range(), QCPRange(0.0, 0.8));
        QCOMPARE(Qc().Chart2->yAxis->range(), QCPRange(-0.8, 0.8));
        QCOMPARE(Keys(Qc().Chart2LineSeries1), (QList<double>{0.0, 10.0, 20.0, 30.0, 40.0}));
    }

    void rangesStayAtTheirStartUntilARunSetsThem() {
        OperatorDesign design; // no run yet: no range top
        design.ResultSpectrumSource.Add(0.0, 5.0);
        Qc().RefreshFromDesign(design);
        QCOMPARE(Qc().Chart1->yAxis->range(), QCPRange(0.0, 2.0));
        QCOMPARE(Qc().Chart2->yAxis->range(), QCPRange(0.0, 1.0));
    }

    void upperChartTakesHalfTheHeightRoundedDown_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("upper");
        QTest::newRow("odd") << 561 << 280;
        QTest::newRow("even") << 562 << 281;
        QTest::newRow("small odd") << 101 << 50;
    }
    void upperChartTakesHalfTheHeightRoundedDown() {
        QFETCH(int, height);
        QFETCH(int, upper);
        Qc().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        Qc().resize(400, height);
        QTRY_COMPARE(Qc().height(), height);
        QCOMPARE(Qc().Chart1->geometry(), QRect(0, 0, 400, upper));
        QCOMPARE(Qc().Chart2->geometry(), QRect(0, upper, 400, height - upper));
    }

    void horizontalRangesAreLinkedVerticalOnesAreNot() {
        TForm4& w = Qc();
        w.Chart1->xAxis->setRange(10.0, 60.0);
        QCOMPARE(w.Chart2->xAxis->range(), QCPRange(10.0, 60.0));
        w.Chart2->xAxis->setRange(5.0, 15.0);
        QCOMPARE(w.Chart1->xAxis->range(), QCPRange(5.0, 15.0));

        w.Chart1->yAxis->setRange(0.5, 1.5);
        QCOMPARE(w.Chart2->yAxis->range(), QCPRange(0.0, 1.0));
        w.Chart2->yAxis->setRange(-3.0, 3.0);
        QCOMPARE(w.Chart1->yAxis->range(), QCPRange(0.5, 1.5));
    }

    void firstShowingIsCentredAtTheSizeTheCommandGave() {
        fx_->LoadExamplePair();
        fx_->bench->Form1->SpeedButton10Click();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        QCOMPARE(Qc().size(),
                 QSize(fx_->bench->Form1->Chart1->width(), fx_->bench->Form1->height()));
        QVERIFY(nivra::ui::test::CentredOnScreen(Qc()));
    }

    void aZoomByMouseMovesBothChartsHorizontallyAndAClickRestores() {
        fx_->LoadExamplePair();
        fx_->bench->Form1->SpeedButton10Click();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        QCustomPlot* upper = Qc().Chart1;
        const QRect plot = upper->axisRect()->rect();
        const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, 10);
        const QPoint to = plot.topLeft() + QPoint(plot.width() / 2, plot.height() - 10);
        const QCPRange expected(upper->xAxis->pixelToCoord(from.x()),
                                upper->xAxis->pixelToCoord(to.x()));
        QTest::mousePress(upper, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(upper, to);
        QTest::mouseRelease(upper, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(upper->xAxis->range(), expected);
        QCOMPARE(Qc().Chart2->xAxis->range(), expected);
        // The residual chart keeps its own vertical range.
        const double top = *fx_->Design().QcRangeTop;
        QCOMPARE(Qc().Chart2->yAxis->range(), QCPRange(-top, top));

        QTest::mouseClick(upper, Qt::LeftButton, Qt::NoModifier, plot.center());
        QCOMPARE(upper->xAxis->range(), QCPRange(0.0, 125.0));
        QCOMPARE(Qc().Chart2->xAxis->range(), QCPRange(0.0, 125.0));
        QCOMPARE(upper->yAxis->range(), QCPRange(0.0, top));
    }

    void everyRunSetsTheVerticalRangesAgainEvenAfterAZoom() {
        fx_->LoadExamplePair();
        fx_->bench->Form1->SpeedButton10Click();
        const double top = *fx_->Design().QcRangeTop;
        Qc().Chart1->yAxis->setRange(0.2, 0.3);
        Qc().Chart2->yAxis->setRange(0.2, 0.3);
        fx_->bench->Form1->SpeedButton5Click(); // Refresh
        QCOMPARE(Qc().Chart1->yAxis->range(), QCPRange(0.0, top));
        QCOMPARE(Qc().Chart2->yAxis->range(), QCPRange(-top, top));
    }

    void areaIsFilledDownToTheBottomOfTheChart() {
        TForm4& w = Qc();
        w.Chart1LineSeries1->setVisible(false);
        w.Chart1->legend->setVisible(false);
        w.Chart1->xAxis->grid()->setVisible(false);
        w.Chart1->yAxis->grid()->setVisible(false);
        w.Chart1AreaSeries1->setData({0.0, 100.0}, {1.5, 1.5});
        w.Chart1->xAxis->setRange(0.0, 100.0);
        // The bottom of the chart lies below zero: the fill still reaches it.
        w.Chart1->yAxis->setRange(-1.0, 2.0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Chart1->replot();
        const QImage image = w.Chart1->toPixmap().toImage();

        const int x = qRound(w.Chart1->xAxis->coordToPixel(50.0));
        // Orange at 127 of 255 over white.
        const QColor expected(255, 128 + (255 - 128) * 128 / 255, 64 + (255 - 64) * 128 / 255);
        constexpr int kChannelTolerance = 3;
        for (double value : {-0.9, -0.5, 0.5, 1.2}) {
            const int y = qRound(w.Chart1->yAxis->coordToPixel(value));
            const QColor seen = image.pixelColor(x, y);
            QVERIFY2(qAbs(seen.red() - expected.red()) <= kChannelTolerance &&
                         qAbs(seen.green() - expected.green()) <= kChannelTolerance &&
                         qAbs(seen.blue() - expected.blue()) <= kChannelTolerance,
                     qPrintable(QStringLiteral("at value %1: %2").arg(value).arg(seen.name())));
        }
        // Above the curve: the white plot background.
        const int yAbove = qRound(w.Chart1->yAxis->coordToPixel(1.8));
        QCOMPARE(image.pixelColor(x, yAbove), QColor(Qt::white));
    }

    void closingOnlyHides() {
        fx_->LoadExamplePair();
        fx_->bench->Form1->SpeedButton10Click();
        QVERIFY(Qc().isVisible());
        QCPGraph* series = Qc().Chart1AreaSeries1;
        const int count = series->dataCount();
        QVERIFY(Qc().close());
        QVERIFY(!Qc().isVisible());
        QCOMPARE(Qc().Chart1AreaSeries1, series);
        QCOMPARE(Qc().Chart1AreaSeries1->dataCount(), count);
    }
};

NIVRA_WINDOWS_TEST_MAIN(QcWindowTest)
#include "qc_window_test.moc"

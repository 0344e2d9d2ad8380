// The QC window: its charts and looks, the QC Plot command of the main window,
// following the session while hidden, the resize rule, the horizontal link,
// the vertical ranges after a run and the scorecard under the charts.

#include "support/workbench_fixture.h"

#include "engine/design/design_display.h"
#include "engine/qc/qc_scorecard.h"
#include "ui/plot_widgets.h"
#include "ui/qc_scorecard_panel.h"
#include "ui/qc_window.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QtTest>

#include <map>

using namespace nivra;
using namespace nivra::ui;
using nivra::ui::test::ExampleFile;
using nivra::ui::test::WorkbenchFixture;

namespace QTest {
// QCOMPARE calls this to print a range when two of them differ. QCPRange compares its bounds
// exactly, so they are written with 17 significant digits: two doubles that differ only in the
// last bit still read differently. Qt Test frees the returned string with delete[], hence qstrdup
// rather than a pointer into the temporary byte array.
template <> inline char* toString(const QCPRange& range) {
    return qstrdup(QByteArray("[" + QByteArray::number(range.lower, 'g', 17) + ", " +
                              QByteArray::number(range.upper, 'g', 17) + "]")
                       .constData());
}
} // namespace QTest

namespace {

// Finds the title by walking the chart's layout and taking the first text element, so a second
// text element placed before the title would be returned instead. The cast yields null for empty
// cells and for axis rects, which are skipped; a chart without text gives an empty string.
QString TitleOf(QCustomPlot* chart) {
    for (int i = 0; i < chart->plotLayout()->elementCount(); ++i) {
        if (auto* text = qobject_cast<QCPTextElement*>(chart->plotLayout()->elementAt(i))) {
            return text->text();
        }
    }
    return {};
}

// The graph's points, and the list's, as (key, value) pairs.
QList<QPointF> Points(const QCPGraph* graph) {
    // A QCPGraph keeps its data sorted by key, so the pairs come out in ascending x whatever order
    // they were added in. Comparing them with a PointList therefore works only while that list
    // ascends in x too. QPointF compares with a small tolerance, not bit by bit.
    QList<QPointF> points;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
        points << QPointF(it->key, it->value);
    }
    return points;
}
QList<QPointF> Points(const PointList& list) {
    QList<QPointF> points;
    for (const ListPoint& point : list.Points()) {
        points << QPointF(point.x, point.y);
    }
    return points;
}

// Stands in for a number the scorecard does not have, without any unit after it.
const QString kAbsent = QStringLiteral("—");

// The scorecard's labels, top to bottom.
QStringList ScorecardTexts(const QcScorecardPanel& panel) {
    // The order here must stay that of ExpectedTexts, because the two lists are compared entry by
    // entry. The tests of an empty panel also count on exactly six entries.
    return {panel.misfitValue->text(), panel.bandValue->text(),  panel.energyValue->text(),
            panel.lengthValue->text(), panel.phaseValue->text(), panel.tiesValue->text()};
}

// What the labels must read for the engine's scorecard of a design: the
// engine's numbers written out here, a point as the decimal separator.
QStringList ExpectedTexts(const QcScorecard& card) {
    // An empty value becomes the bare dash, so the unit is added only to a real number. The unit
    // goes through fromUtf8 because the degree sign takes more than one byte.
    const auto fixed = [](const std::optional<double>& value, int decimals, const char* unit) {
        return value ? QString::number(*value, 'f', decimals) + QString::fromUtf8(unit) : kAbsent;
    };
    QStringList ties;
    for (const WellTie& tie : card.wellTies) {
        // Only the file name of the well's path is written, so "/data/w0.las" reads "w0.las". The
        // correlation is fixed to two decimals, while inline, crossline and lag are whole numbers.
        ties << QStringLiteral("%1  IL %2 XL %3: r = %4, lag %5 samples")
                    .arg(QFileInfo(QString::fromStdString(tie.well)).fileName())
                    .arg(tie.inlineNumber)
                    .arg(tie.crosslineNumber)
                    .arg(QString::number(tie.r, 'f', 2))
                    .arg(tie.lagSamples);
    }
    // The length in seconds is read whenever the length in samples is set, so the two must be set
    // together. Format 'g' with 6 digits drops trailing zeros: 0.128 reads "0.128", not
    // "0.128000". Ties are joined one to a line, and no ties at all give the dash.
    return {fixed(card.shapeMisfitDb, 2, " dB RMS"),
            card.matchedBandHz ? QStringLiteral("%1–%2 Hz")
                                     .arg(QString::number(card.matchedBandHz->first, 'f', 1),
                                          QString::number(card.matchedBandHz->second, 'f', 1))
                               : kAbsent,
            fixed(card.energyKeptPercent, 2, " %"),
            card.suggestedLengthSamples ? QStringLiteral("%1 samples, %2 s")
                                              .arg(*card.suggestedLengthSamples)
                                              .arg(QString::number(*card.suggestedLengthS, 'g', 6))
                                        : kAbsent,
            fixed(card.phaseDeg, 1, "°"),
            ties.isEmpty() ? kAbsent : ties.join(QLatin1Char('\n'))};
}

// Whether what the chart shows now is what a fresh drawing shows.
bool ShowsItsLatestDrawing(QCustomPlot* chart) {
    // grab() paints the picture left by the last replot, which may be older than the data now in
    // the graphs. Forcing a replot and grabbing again shows whether the first picture was stale.
    // The call itself refreshes the chart, so only the first call after a change can tell
    // anything.
    const QImage onScreen = chart->grab().toImage();
    chart->replot();
    return onScreen == chart->grab().toImage();
}

} // namespace

// Each test works on its own fixture, reached through fx_, so sizes, ranges and loaded spectra
// never carry over from one test or data row to the next. The usual path is to load spectra
// through the fixture, act through the main window or the session, and then read the QC window's
// public charts and labels.
class QcWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    // Valid only between init() and cleanup(), as it goes through the current fixture. The window
    // can be used here before it was ever shown, which the tests on hidden charts depend on.
    QcWindow& Qc() { return *fx_->bench->qcWindow; }
    // The main window's QC Plot button.
    void PressQcPlot() { fx_->Main().QcClicked(); }

private Q_SLOTS:
    // Qt Test calls init() before every test function and every data row, and cleanup() after it.
    // Resetting in cleanup() destroys the old fixture before the next is built; assigning over a
    // live one would build the new one first and have two side by side for a moment.
    void init() { fx_ = std::make_unique<WorkbenchFixture>(); }
    void cleanup() { fx_.reset(); }

    void startsHiddenWithTwoChartsAndTheirLooks() {
        QcWindow& w = Qc();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("QC"));
        QCOMPARE(w.size(), QSize(356, 562));
        QVERIFY(w.minimumSize() != w.maximumSize()); // sizeable

        QCOMPARE(TitleOf(w.qcSpectrumChart), QStringLiteral("QC Plots"));
        QCOMPARE(TitleOf(w.qcResidualChart), QStringLiteral("Amplitude residual"));
        for (QCustomPlot* chart : {w.qcSpectrumChart, w.qcResidualChart}) {
            QCOMPARE(chart->yAxis->label(), QStringLiteral("Normalized Amplitude"));
            QCOMPARE(chart->xAxis->label(), QStringLiteral("Frequency (Hz)"));
            QVERIFY(chart->legend->visible());
            QCOMPARE(chart->yAxis->scaleType(), QCPAxis::stLinear);
            QCOMPARE(chart->xAxis->scaleType(), QCPAxis::stLinear);
        }
        QCOMPARE(w.qcSpectrumChart->yAxis->range(), QCPRange(0.0, 2.0));
        QCOMPARE(w.qcResidualChart->yAxis->range(), QCPRange(0.0, 1.0));

        // Series in drawing order, and the legend in the same order.
        const auto drawIndex = [](QCustomPlot* chart, QCPGraph* graph) {
            // QCustomPlot draws the graphs of one layer in index order, so a higher index lies on
            // top. A graph that does not belong to the chart gives -1.
            for (int i = 0; i < chart->graphCount(); ++i) {
                if (chart->graph(i) == graph) {
                    return i;
                }
            }
            return -1;
        };
        // Membership comes first because -1 is less than any index: a trend curve that was not in
        // this chart at all would otherwise pass the order check that follows. The corrected area
        // has the higher index and is painted over the trend curve.
        QVERIFY(drawIndex(w.qcSpectrumChart, w.wellTrendCurve) >= 0);
        QVERIFY(drawIndex(w.qcSpectrumChart, w.wellTrendCurve) <
                drawIndex(w.qcSpectrumChart, w.correctedSpectrumArea));
        QVERIFY(drawIndex(w.qcResidualChart, w.residualCurve) >= 0);
        // Collects the plottables behind the legend entries, top entry first, and passes over
        // items of other kinds. Comparing pointers ties each entry to the very series, not just to
        // one with the same name.
        const auto legendPlottables = [](QCustomPlot* chart) {
            QList<QCPAbstractPlottable*> entries;
            for (int i = 0; i < chart->legend->itemCount(); ++i) {
                if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->legend->item(i))) {
                    entries << item->plottable();
                }
            }
            return entries;
        };
        QCOMPARE(legendPlottables(w.qcSpectrumChart),
                 (QList<QCPAbstractPlottable*>{w.wellTrendCurve, w.correctedSpectrumArea}));
        QCOMPARE(legendPlottables(w.qcResidualChart),
                 (QList<QCPAbstractPlottable*>{w.residualCurve}));
        QCOMPARE(w.wellTrendCurve->name(), QStringLiteral("Trend Spectrum from well"));
        QCOMPARE(w.correctedSpectrumArea->name(),
                 QStringLiteral("Seismic spectrum multiplied by the operator"));
        QCOMPARE(w.residualCurve->name(), QStringLiteral("Residual Amplitude Spectrum"));

        QCOMPARE(w.wellTrendCurve->pen().color(), QColor(255, 0, 0));
        QCOMPARE(w.wellTrendCurve->pen().width(), 3);
        QCOMPARE(w.wellTrendCurve->brush().style(), Qt::NoBrush);
        QCOMPARE(w.correctedSpectrumArea->pen().color(), QColor(0, 0, 255));
        QCOMPARE(w.correctedSpectrumArea->pen().width(), 3);
        // Transparency 128 of 255 leaves alpha 127.
        QCOMPARE(w.correctedSpectrumArea->brush().color(), QColor(255, 128, 64, 127));
        QCOMPARE(w.residualCurve->pen().color(), QColor(0, 0, 255));
        QCOMPARE(w.residualCurve->pen().width(), 3);

        // Legend margins: 10 vertically on the upper chart, 10 both ways below.
        const QMargins upper = w.qcSpectrumChart->axisRect()->insetLayout()->margins();
        QCOMPARE(upper.top(), 10);
        QCOMPARE(upper.bottom(), 10);
        QCOMPARE(w.qcResidualChart->axisRect()->insetLayout()->margins(), QMargins(10, 10, 10, 10));
    }

    // Without both spectra there is no run: the window stays hidden, at its
    // size, and its vertical ranges stay at their start.
    void qcPlotDoesNothingWithoutBothSpectra_data() {
        QTest::addColumn<bool>("seismic");
        QTest::addColumn<bool>("well");
        QTest::newRow("nothing") << false << false;
        QTest::newRow("seismic only") << true << false;
        QTest::newRow("well only") << false << true;
    }
    // Every row ends in the same state, including the one where neither file is loaded. The button
    // gives no message either: the list of messages must stay empty.
    void qcPlotDoesNothingWithoutBothSpectra() {
        QFETCH(bool, seismic);
        QFETCH(bool, well);
        if (seismic) {
            fx_->LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        }
        if (well) {
            fx_->LoadWell(ExampleFile("well_spectrum.txt"));
        }
        PressQcPlot();
        QVERIFY(!Qc().isVisible());
        QCOMPARE(Qc().size(), QSize(356, 562));
        QVERIFY(fx_->dialogs.messages.isEmpty());
        // The count is compared as std::size_t because QCOMPARE wants both sides to have the same
        // type.
        QCOMPARE(fx_->Design().result.QcCorrectedSpectrum.Count(), std::size_t{0});
        QVERIFY(!DisplayOf(fx_->Design().result).QcRangeTop.has_value());
        QCOMPARE(Qc().qcSpectrumChart->yAxis->range(), QCPRange(0.0, 2.0));
        QCOMPARE(Qc().qcResidualChart->yAxis->range(), QCPRange(0.0, 1.0));
    }

    void qcPlotShowsTheRunCentredAtTheSeismicChartsSize() {
        fx_->LoadExamplePair();
        PressQcPlot();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        // The width comes from the seismic chart but the height from the whole main window, so the
        // two must not be taken from the same widget. They are read after the window is exposed,
        // when its size has settled.
        QCOMPARE(Qc().size(), QSize(fx_->Charts().seismicChart->width(), fx_->Main().height()));
        QVERIFY(nivra::ui::test::CentredOnScreen(Qc()));

        const OperatorDesign& design = fx_->Design();
        QCOMPARE(Points(Qc().wellTrendCurve), Points(design.result.WellTrend));
        QCOMPARE(Points(Qc().correctedSpectrumArea), Points(design.result.QcCorrectedSpectrum));
        QCOMPARE(Points(Qc().residualCurve), Points(design.result.QcResidual));
        QVERIFY(design.result.QcCorrectedSpectrum.Count() > 0);

        // The ranges follow the largest corrected amplitude; the residual's
        // is symmetric about zero, whatever the residuals span.
        QVERIFY(DisplayOf(design.result).QcRangeTop.has_value());
        // Reading the optional is sound only because the QVERIFY above leaves the function when it
        // is empty. This one number then sets both charts: 0 to top above, -top to top below.
        const double top = *DisplayOf(design.result).QcRangeTop;
        QCOMPARE(top, design.result.QcCorrectedSpectrum.MaxY());
        // The residuals themselves span something else, so a range taken
        // from them would show.
        QVERIFY(design.result.QcResidual.MinY() != -top || design.result.QcResidual.MaxY() != top);
        QCOMPARE(Qc().qcSpectrumChart->yAxis->range(), QCPRange(0.0, top));
        QCOMPARE(Qc().qcResidualChart->yAxis->range(), QCPRange(-top, top));
        // Both charts follow the data horizontally: 0 to 125 Hz.
        QCOMPARE(Qc().qcSpectrumChart->xAxis->range(), QCPRange(0.0, 125.0));
        QCOMPARE(Qc().qcResidualChart->xAxis->range(), QCPRange(0.0, 125.0));
    }

    // Hidden, the window takes every change of the session into its charts;
    // shown again, it shows the latest of them, not the picture it had.
    void followsTheSessionWhileHiddenAndDrawsWhenShown_data() {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("never shown") << false;
        QTest::newRow("shown, then hidden") << true;
    }
    void followsTheSessionWhileHiddenAndDrawsWhenShown() {
        QFETCH(bool, shownBefore);
        fx_->LoadExamplePair();
        if (shownBefore) {
            PressQcPlot();
            QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
            Qc().hide();
        }
        QVERIFY(!Qc().isVisible());
        const OperatorDesign& design = fx_->Design();
        // A copy on purpose: design refers to the session's live design, so its result changes
        // with the next run while this list keeps the points of the first one.
        const PointList corrected = design.result.QcCorrectedSpectrum;

        fx_->Main().ModeClicked(); // a spectral-blueing run
        fx_->Session().SetGridAndLegend(false, false);

        QVERIFY(!Qc().isVisible());
        // Shows that the second run really gave other points. Without this, charts still holding
        // the first run's data would pass the comparisons below.
        QVERIFY(!(design.result.QcCorrectedSpectrum == corrected));
        QCOMPARE(Points(Qc().wellTrendCurve), Points(design.result.WellTrend));
        QCOMPARE(Points(Qc().correctedSpectrumArea), Points(design.result.QcCorrectedSpectrum));
        QCOMPARE(Points(Qc().residualCurve), Points(design.result.QcResidual));
        const double top = *DisplayOf(design.result).QcRangeTop;
        QCOMPARE(Qc().qcSpectrumChart->yAxis->range(), QCPRange(0.0, top));
        QCOMPARE(Qc().qcResidualChart->yAxis->range(), QCPRange(-top, top));
        for (QCustomPlot* chart : {Qc().qcSpectrumChart, Qc().qcResidualChart}) {
            QVERIFY(!chart->xAxis->grid()->visible());
            QVERIFY(!chart->yAxis->grid()->visible());
            QVERIFY(!chart->legend->visible());
        }

        // Shown directly and not with the QC Plot button, so that the redrawing has to come from
        // the window being shown. The charts are compared only once the window is exposed.
        Qc().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        for (QCustomPlot* chart : {Qc().qcSpectrumChart, Qc().qcResidualChart}) {
            QVERIFY(ShowsItsLatestDrawing(chart));
        }
    }

    // The scorecard keeps the height it asks for at the bottom; the upper
    // chart takes half the rest, rounded down, the lower chart what remains.
    void upperChartTakesHalfTheChartsHeightRoundedDown_data() {
        // Three heights in a row make the rest after the scorecard both odd and even, whether the
        // panel's own height is odd or even, as long as that height is the same for all rows.
        QTest::addColumn<int>("height");
        QTest::newRow("odd") << 561;
        QTest::newRow("even") << 562;
        QTest::newRow("odd rest") << 563;
    }
    void upperChartTakesHalfTheChartsHeightRoundedDown() {
        QFETCH(int, height);
        Qc().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        // The window system may apply a resize later, so the height is awaited before any geometry
        // is read.
        Qc().resize(400, height);
        QTRY_COMPARE(Qc().height(), height);
        QcScorecardPanel* panel = Qc().scorecardPanel;
        const int panelHeight = panel->height();
        QVERIFY(panelHeight > 0);
        QVERIFY(panelHeight >= panel->minimumSizeHint().height());
        // With a panel 100 high, a window of 561 leaves 461 for the charts: 230 for the upper and
        // 231 for the lower. The lower height is written as the remainder, not as a second half,
        // so that the odd pixel leaves no gap above the panel.
        const int charts = height - panelHeight;
        QCOMPARE(Qc().qcSpectrumChart->geometry(), QRect(0, 0, 400, charts / 2));
        QCOMPARE(Qc().qcResidualChart->geometry(), QRect(0, charts / 2, 400, charts - charts / 2));
        QCOMPARE(panel->geometry(), QRect(0, charts, 400, panelHeight));
    }

    // The link is tried from both sides, since a connection in one direction only would pass half
    // of this. The window is never shown here, so the ranges must follow each other without a
    // redraw. Vertically, the residual chart must keep its starting 0 to 1, and later the upper
    // chart its 0.5 to 1.5.
    void horizontalRangesAreLinkedVerticalOnesAreNot() {
        QcWindow& w = Qc();
        w.qcSpectrumChart->xAxis->setRange(10.0, 60.0);
        QCOMPARE(w.qcResidualChart->xAxis->range(), QCPRange(10.0, 60.0));
        w.qcResidualChart->xAxis->setRange(5.0, 15.0);
        QCOMPARE(w.qcSpectrumChart->xAxis->range(), QCPRange(5.0, 15.0));

        w.qcSpectrumChart->yAxis->setRange(0.5, 1.5);
        QCOMPARE(w.qcResidualChart->yAxis->range(), QCPRange(0.0, 1.0));
        w.qcResidualChart->yAxis->setRange(-3.0, 3.0);
        QCOMPARE(w.qcSpectrumChart->yAxis->range(), QCPRange(0.5, 1.5));
    }

    void aZoomByMouseMovesBothChartsHorizontallyAndAClickRestores() {
        fx_->LoadExamplePair();
        PressQcPlot();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        QCustomPlot* upper = Qc().qcSpectrumChart;
        const QRect plot = upper->axisRect()->rect();
        // The drag runs from a quarter to half of the plot's width, which on 0 to 125 Hz is about
        // 31 to 62.5 Hz. It stays 10 pixels inside the top and bottom edges.
        const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, 10);
        const QPoint to = plot.topLeft() + QPoint(plot.width() / 2, plot.height() - 10);
        // Worked out before the mouse is pressed, because the zoom changes the axis and the same
        // pixels would then stand for other frequencies. Converting the whole pixels, rather than
        // writing the frequencies down, lets the ranges be compared exactly.
        const QCPRange expected(upper->xAxis->pixelToCoord(from.x()),
                                upper->xAxis->pixelToCoord(to.x()));
        QTest::mousePress(upper, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(upper, to);
        QTest::mouseRelease(upper, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(upper->xAxis->range(), expected);
        QCOMPARE(Qc().qcResidualChart->xAxis->range(), expected);
        // The residual chart keeps its own vertical range.
        const double top = *DisplayOf(fx_->Design().result).QcRangeTop;
        QCOMPARE(Qc().qcResidualChart->yAxis->range(), QCPRange(-top, top));

        // Press and release at one spot, with no drag between them, count as a click and not as a
        // zoom. It brings back the full horizontal range on both charts and the run's vertical
        // range on the upper one.
        QTest::mouseClick(upper, Qt::LeftButton, Qt::NoModifier, plot.center());
        QCOMPARE(upper->xAxis->range(), QCPRange(0.0, 125.0));
        QCOMPARE(Qc().qcResidualChart->xAxis->range(), QCPRange(0.0, 125.0));
        QCOMPARE(upper->yAxis->range(), QCPRange(0.0, top));
    }

    void everyRunSetsTheVerticalRangesAgainEvenAfterAZoom() {
        fx_->LoadExamplePair();
        PressQcPlot();
        const double top = *DisplayOf(fx_->Design().result).QcRangeTop;
        // A range that no run would set, so a chart left alone by the refresh is noticed. The top
        // read above remains the right expectation because the refresh runs on unchanged input.
        Qc().qcSpectrumChart->yAxis->setRange(0.2, 0.3);
        Qc().qcResidualChart->yAxis->setRange(0.2, 0.3);
        fx_->Main().RefreshClicked();
        QCOMPARE(Qc().qcSpectrumChart->yAxis->range(), QCPRange(0.0, top));
        QCOMPARE(Qc().qcResidualChart->yAxis->range(), QCPRange(-top, top));
    }

    void areaIsFilledDownToTheBottomOfTheChart() {
        QcWindow& w = Qc();
        // Everything else that could colour the sampled pixels is hidden, so that the column read
        // below holds only the fill over the white background.
        w.wellTrendCurve->setVisible(false);
        w.qcSpectrumChart->legend->setVisible(false);
        w.qcSpectrumChart->xAxis->grid()->setVisible(false);
        w.qcSpectrumChart->yAxis->grid()->setVisible(false);
        w.correctedSpectrumArea->setData({0.0, 100.0}, {1.5, 1.5});
        w.qcSpectrumChart->xAxis->setRange(0.0, 100.0);
        // The bottom of the chart lies below zero: the fill still reaches it.
        w.qcSpectrumChart->yAxis->setRange(-1.0, 2.0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The replot settles the layout for the new ranges before coordToPixel is used. The
        // picture is then taken with toPixmap(), which draws one image pixel per widget pixel, so
        // the chart's coordinates can index the image directly.
        w.qcSpectrumChart->replot();
        const QImage image = w.qcSpectrumChart->toPixmap().toImage();

        const int x = qRound(w.qcSpectrumChart->xAxis->coordToPixel(50.0));
        // Orange at 127 of 255 over white.
        const QColor expected(255, 128 + (255 - 128) * 128 / 255, 64 + (255 - 64) * 128 / 255);
        constexpr int kChannelTolerance = 3;
        // The two negative values matter most: a graph's ordinary fill stops at the zero line and
        // would leave them white. The positive ones lie under the curve at 1.5, clear of its 3
        // pixel line.
        for (double value : {-0.9, -0.5, 0.5, 1.2}) {
            const int y = qRound(w.qcSpectrumChart->yAxis->coordToPixel(value));
            const QColor seen = image.pixelColor(x, y);
            QVERIFY2(qAbs(seen.red() - expected.red()) <= kChannelTolerance &&
                         qAbs(seen.green() - expected.green()) <= kChannelTolerance &&
                         qAbs(seen.blue() - expected.blue()) <= kChannelTolerance,
                     qPrintable(QStringLiteral("at value %1: %2").arg(value).arg(seen.name())));
        }
        // Above the curve: the white plot background.
        const int yAbove = qRound(w.qcSpectrumChart->yAxis->coordToPixel(1.8));
        QCOMPARE(image.pixelColor(x, yAbove), QColor(Qt::white));
    }

    // Each number says in its tool tip (on its name and its value alike)
    // what it means, in which units, and for the ties which way the lag runs.
    void scorecardNumbersExplainThemselves_data() {
        QTest::addColumn<QString>("value"); // the panel's label, by its field
        QTest::addColumn<QStringList>("words");
        QTest::newRow("misfit") << "misfit" << QStringList{"dB", "RMS", "0 is a perfect match"};
        QTest::newRow("band") << "band" << QStringList{"Hz", "3 dB"};
        QTest::newRow("energy") << "energy" << QStringList{"%", "exported"};
        QTest::newRow("length") << "length" << QStringList{"samples", "seconds", "99.9 %"};
        QTest::newRow("phase") << "phase" << QStringList{"degrees", "-180 to 180"};
        QTest::newRow("ties") << "ties"
                              << QStringList{"correlation", "-1 to 1", "in samples",
                                             "positive = the result is late"};
    }
    void scorecardNumbersExplainThemselves() {
        QFETCH(QString, value);
        QFETCH(QStringList, words);
        QcScorecardPanel& panel = *Qc().scorecardPanel;
        // Test data is built without a window, so a row can only name its label; the name is
        // looked up here. A row with a name not in this map makes at() throw.
        const std::map<QString, QLabel*> labels = {
            {"misfit", panel.misfitValue}, {"band", panel.bandValue},
            {"energy", panel.energyValue}, {"length", panel.lengthValue},
            {"phase", panel.phaseValue},   {"ties", panel.tiesValue}};
        QLabel* label = labels.at(value);
        const QString tip = label->toolTip();
        for (const QString& word : words) {
            QVERIFY2(tip.contains(word), qPrintable(tip));
        }
        // The name beside the value explains the same.
        const auto* form =
            qobject_cast<QFormLayout*>(label->parentWidget()->layout()->itemAt(0)->layout());
        QVERIFY(form != nullptr);
        QCOMPARE(form->labelForField(label)->toolTip(), tip);
    }

    // Every number absent before the first run; after each run, hidden or
    // shown, the engine's scorecard of the design as it stands.
    void scorecardFollowsEveryRun_data() {
        QTest::addColumn<int>("modeClicks"); // CI, then SB, then SW
        QTest::addColumn<bool>("shown");
        QTest::newRow("colour inversion, hidden") << 0 << false;
        QTest::newRow("colour inversion, shown") << 0 << true;
        QTest::newRow("spectral blueing") << 1 << false;
        QTest::newRow("spectral whitening") << 2 << true;
    }
    void scorecardFollowsEveryRun() {
        QFETCH(int, modeClicks);
        QFETCH(bool, shown);
        QcScorecardPanel& panel = *Qc().scorecardPanel;
        QCOMPARE(ScorecardTexts(panel), QStringList(6, kAbsent));
        QVERIFY(panel.warningLabel->isHidden());

        fx_->LoadExamplePair();
        if (shown) {
            PressQcPlot();
        }
        // Each click moves to the next mode and runs the design again, so two clicks pass through
        // spectral blueing before reaching whitening. The panel must show the last run only.
        for (int i = 0; i < modeClicks; ++i) {
            fx_->Main().ModeClicked();
        }
        QCOMPARE(Qc().isVisible(), shown);
        const OperatorDesign& design = fx_->Design();
        QVERIFY(design.result.Qc.has_value());
        const QcScorecard engine = ComputeQcScorecard(design);
        // The scorecard is computed afresh from the design and must equal the one stored with the
        // result, which proves that the stored one belongs to the design as it now stands.
        QVERIFY(engine == *design.result.Qc);
        // At least these two numbers must be there, or a panel full of dashes would match an
        // engine that computed nothing.
        QVERIFY(engine.shapeMisfitDb.has_value());
        QVERIFY(engine.suggestedLengthSamples.has_value());
        QCOMPARE(ScorecardTexts(panel), ExpectedTexts(engine));
        QVERIFY(panel.warningLabel->isHidden());

        // A run that stops clears the scorecard, and the panel with it.
        fx_->Session().SetKaiserBetaText(QStringLiteral("abc"));
        QTest::mouseClick(fx_->Main().refreshButton, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors.size(), 1);
        QVERIFY(!design.result.Qc.has_value());
        QCOMPARE(ScorecardTexts(panel), QStringList(6, kAbsent));
    }

    // The ties in words, one line each, and the warning in red while any r
    // is negative; the session's decimal separator in every number.
    void tiesAndTheReversedPolarityWarning_data() {
        QTest::addColumn<QList<double>>("correlations"); // one tie each
        QTest::addColumn<char>("decimal");
        QTest::addColumn<QString>("ties");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no tie") << QList<double>{} << '.' << kAbsent << false << QString();
        QTest::newRow("positive") << QList<double>{0.834} << '.'
                                  << QStringLiteral("w0.las  IL 100 XL -7: r = 0.83, lag 0 samples")
                                  << false << QString();
        QTest::newRow("negative, comma")
            << QList<double>{-0.5} << ','
            << QStringLiteral("w0.las  IL 100 XL -7: r = -0,50, lag 0 samples") << true
            << QString();
        // The second tie has index 1, which gives inline 101, crossline -6 and lag -1; its -0.126
        // is rounded to -0.13. One negative correlation is enough for the warning, even beside a
        // strong positive one.
        QTest::newRow("one of two negative")
            << QList<double>{0.9, -0.126} << '.'
            << QStringLiteral("w0.las  IL 100 XL -7: r = 0.90, lag 0 samples\n"
                              "w1.las  IL 101 XL -6: r = -0.13, lag -1 samples")
            << true << QString();
        // With no ties but a problem, the problem's text takes the place of the dash and is shown
        // word for word, without a warning.
        QTest::newRow("a tie that could not be made")
            << QList<double>{} << '.' << QStringLiteral("Unable to open file \"/data/v.sgy\"")
            << false << QStringLiteral("Unable to open file \"/data/v.sgy\"");
    }
    void tiesAndTheReversedPolarityWarning() {
        QFETCH(QList<double>, correlations);
        QFETCH(char, decimal);
        QFETCH(QString, ties);
        QFETCH(bool, warned);
        QFETCH(QString, problem);
        QcScorecard card;
        // Rounds up to 90.0 at one decimal, so the label must keep the zero and use the chosen
        // separator: "90,0°" with a comma. The numbers left unset must show the dash.
        card.phaseDeg = 89.96;
        card.wellTieProblem = problem.toStdString();
        for (int i = 0; i < correlations.size(); ++i) {
            card.wellTies.push_back(
                {"/data/w" + std::to_string(i) + ".las", 100 + i, -7 + i, correlations[i], -i});
        }
        QcScorecardPanel& panel = *Qc().scorecardPanel;
        // The second character is whichever of point and comma the first is not, so the two never
        // coincide.
        panel.Show(card, NumberLocale{decimal, decimal == ',' ? '.' : ','});
        QCOMPARE(panel.tiesValue->text(), ties);
        QCOMPARE(panel.phaseValue->text(),
                 QStringLiteral("90") + QLatin1Char(decimal) + QStringLiteral("0°"));
        QCOMPARE(panel.misfitValue->text(), kAbsent);
        // isHidden() tells whether the label itself was hidden, even while its window is not on
        // screen. isVisible() would be false for every row at this point, so it is asked only
        // after the window is exposed.
        QCOMPARE(!panel.warningLabel->isHidden(), warned);
        QCOMPARE(panel.warningLabel->text(), QString::fromUtf8(kReversedPolarityWarning));
        Qc().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Qc()));
        QCOMPARE(panel.warningLabel->isVisible(), warned);
        // The panel grows to show every line: the charts give it the room.
        QTRY_VERIFY(panel.height() >= panel.heightForWidth(panel.width()));
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. Two bottoms can
        // be compared as they are, but the row where the panel starts is one below the chart's
        // bottom, hence the + 1 in the next check.
        QCOMPARE(panel.geometry().bottom(), Qc().rect().bottom());
        QCOMPARE(Qc().qcResidualChart->geometry().bottom() + 1, panel.y());
        QCOMPARE(panel.warningLabel->palette().color(panel.warningLabel->foregroundRole()),
                 QColor(Qt::red));
    }

    // A well that could not be placed shows its problem in place of numbers;
    // its r, which means nothing, warns of no reversed polarity.
    void anUnplacedWellShowsItsProblem() {
        QcScorecard card;
        card.wellTies.push_back({"/data/w0.las", 100, -7, 0.9, 0, {}});
        // The -1.0 is there as bait: judged by r alone, this tie would raise the warning. Its
        // problem text, the last member, must both replace the line and keep r out of the
        // decision, while the first tie still shows its numbers.
        card.wellTies.push_back(
            {"/data/w1.las", 0, 0, -1.0, 0, "Well \"w1.las\": no trace lies at it"});
        QcScorecardPanel& panel = *Qc().scorecardPanel;
        panel.Show(card, NumberLocale{'.', ','});
        QCOMPARE(panel.tiesValue->text(),
                 QStringLiteral("w0.las  IL 100 XL -7: r = 0.90, lag 0 samples\n"
                                "Well \"w1.las\": no trace lies at it"));
        QVERIFY(panel.warningLabel->isHidden());
    }

    void closingOnlyHides() {
        fx_->LoadExamplePair();
        PressQcPlot();
        QVERIFY(Qc().isVisible());
        // The pointer and the number of points are kept from before closing. Finding both
        // unchanged shows that close() neither rebuilt the series nor emptied it, so the window
        // can be shown again with its data.
        QCPGraph* series = Qc().correctedSpectrumArea;
        const int count = series->dataCount();
        QVERIFY(Qc().close());
        QVERIFY(!Qc().isVisible());
        QCOMPARE(Qc().correctedSpectrumArea, series);
        QCOMPARE(Qc().correctedSpectrumArea->dataCount(), count);
    }
};

NIVRA_UI_TEST_MAIN(QcWindowTest)
#include "qc_window_test.moc"

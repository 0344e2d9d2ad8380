// The mouse tools of the main window's charts, driven by simulated mouse
// events: Ctrl-drags of the threshold lines, the mirror rule of the length
// lines, zoom and pan with the horizontal link, and the context menus that
// copy a chart to the clipboard.

#include "support/main_window_harness.h"

#include "ui/chart_series.h"
#include "ui/chart_style.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <vector>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Ranges compared after arithmetic on pixel coordinates agree to this share
// of their size.
constexpr double kRangeTolerance = 1e-9;

bool SameRange(const QCPRange& actual, const QCPRange& expected) {
    const double tolerance = kRangeTolerance * std::max(expected.size(), 1e-300);
    return std::abs(actual.lower - expected.lower) <= tolerance &&
           std::abs(actual.upper - expected.upper) <= tolerance;
}

QString Describe(const QCPRange& range) {
    return QStringLiteral("[%1, %2]").arg(range.lower, 0, 'g', 17).arg(range.upper, 0, 'g', 17);
}

#define VERIFY_RANGE(actual, expected)                                                             \
    QVERIFY2(SameRange((actual), (expected)),                                                      \
             qPrintable(Describe(actual) + QStringLiteral(" != ") + Describe(expected)))

// The pixel column of a key, and the key drawn exactly on that column.
int KeyPixel(const QCustomPlot* chart, double key) {
    return static_cast<int>(std::lround(chart->xAxis->coordToPixel(key)));
}
double KeyAt(const QCustomPlot* chart, int pixel) {
    return chart->xAxis->pixelToCoord(pixel);
}
int ValuePixel(const QCustomPlot* chart, double value) {
    return static_cast<int>(std::lround(chart->yAxis->coordToPixel(value)));
}
double ValueAt(const QCustomPlot* chart, int pixel) {
    return chart->yAxis->pixelToCoord(pixel);
}

} // namespace

class ChartToolsTest : public QObject {
    Q_OBJECT

private:
    // Puts the amplitude line exactly on the pixel row of the plot's centre.
    static int PlaceAmplitudeLineOnAPixel(MainWindowFixture& fixture) {
        QCustomPlot* chart = fixture.Form1().Chart1;
        const int row = PlotCentre(chart).y();
        fixture.Design().AmplitudeThreshold = ValueAt(chart, row);
        fixture.Form1().RefreshCharts();
        return row;
    }

    // Zooms Chart4 to a window around time zero and puts the length lines
    // on whole pixels at about -0.15 s and +0.15 s.
    static std::pair<int, int> PrepareTimeChart(MainWindowFixture& fixture) {
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart4;
        const int top = chart->axisRect()->top() + 5;
        const int bottom = chart->axisRect()->bottom() - 5;
        Drag(chart, Qt::LeftButton, Qt::NoModifier, QPoint(KeyPixel(chart, -0.25), top),
             {QPoint(KeyPixel(chart, 0.25), bottom)});
        const int left = KeyPixel(chart, -0.15);
        const int right = KeyPixel(chart, 0.15);
        fixture.Design().LengthStart = KeyAt(chart, left);
        fixture.Design().LengthEnd = KeyAt(chart, right);
        form.RefreshCharts();
        return {left, right};
    }

private Q_SLOTS:
    void draggingTheAmplitudeLineRunsTheDesignOnceAtTheRelease() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart1;
        const int row = PlaceAmplitudeLineOnAPixel(fixture);
        const int column = PlotCentre(chart).x();
        const std::uint64_t runs = form.DesignRunCount();
        const int firstRow = row - 30;
        const int lastRow = row - 50;
        const double expected = ValueAt(chart, lastRow);

        QTest::mousePress(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row));
        QCOMPARE(chart->cursor().shape(), Qt::SizeVerCursor);
        QTest::mouseMove(chart, QPoint(column, firstRow));
        QCOMPARE(fixture.Design().AmplitudeThreshold, ValueAt(chart, firstRow));
        QCOMPARE(ConstantLinePosition(form.Chart1ConstantLine1, Qt::Horizontal),
                 ValueAt(chart, firstRow));
        QTest::mouseMove(chart, QPoint(column + 40, lastRow));
        QCOMPARE(form.DesignRunCount(), runs);
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, lastRow));

        QCOMPARE(fixture.Design().AmplitudeThreshold, expected);
        QCOMPARE(form.DesignRunCount(), runs + 1);
        QVERIFY(!chart->testAttribute(Qt::WA_SetCursor));
    }

    void takesALineWithinFourPixels_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("taken");
        QTest::newRow("on the line") << 0 << true;
        QTest::newRow("2 above") << -2 << true;
        QTest::newRow("4 above") << -4 << true;
        QTest::newRow("4 below") << 4 << true;
        QTest::newRow("5 above") << -5 << false;
        QTest::newRow("5 below") << 5 << false;
        QTest::newRow("12 below") << 12 << false;
    }

    void takesALineWithinFourPixels() {
        QFETCH(int, offset);
        QFETCH(bool, taken);
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart1;
        const int row = PlaceAmplitudeLineOnAPixel(fixture);
        const int column = PlotCentre(chart).x();
        const double before = fixture.Design().AmplitudeThreshold;
        const double target = ValueAt(chart, row - 40);
        const std::uint64_t runs = form.DesignRunCount();

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row + offset),
             {QPoint(column, row - 40)});

        QCOMPARE(fixture.Design().AmplitudeThreshold, taken ? target : before);
        QCOMPARE(form.DesignRunCount(), runs + (taken ? 1 : 0));
    }

    void withoutCtrlTheLineStays() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Form1().Chart1;
        const int row = PlaceAmplitudeLineOnAPixel(fixture);
        const double before = fixture.Design().AmplitudeThreshold;
        const std::uint64_t runs = fixture.Form1().DesignRunCount();
        Drag(chart, Qt::LeftButton, Qt::ShiftModifier, QPoint(PlotCentre(chart).x(), row),
             {QPoint(PlotCentre(chart).x(), row - 30)});
        QCOMPARE(fixture.Design().AmplitudeThreshold, before);
        QCOMPARE(fixture.Form1().DesignRunCount(), runs);
    }

    void takesTheNearerRegressionLimit_data() {
        QTest::addColumn<int>("pressOffset"); // from the low limit's column; high is 6 to the right
        QTest::addColumn<int>("taken");       // 0 low, 1 high, -1 none
        QTest::newRow("nearer the low") << 2 << 0;
        QTest::newRow("nearer the high") << 4 << 1;
        QTest::newRow("halfway takes the first") << 3 << 0;
        QTest::newRow("left of both") << -4 << 0;
        QTest::newRow("right of both") << 10 << 1;
        QTest::newRow("out of reach") << 11 << -1;
    }

    void takesTheNearerRegressionLimit() {
        QFETCH(int, pressOffset);
        QFETCH(int, taken);
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart2;
        OperatorDesign& design = fixture.Design();
        const int low = PlotCentre(chart).x() - 3;
        design.RegressionLow = KeyAt(chart, low);
        design.RegressionHigh = KeyAt(chart, low + 6);
        form.RefreshCharts();
        const double lowBefore = design.RegressionLow;
        const double highBefore = design.RegressionHigh;
        const int target = low - 60;
        const double expected = KeyAt(chart, target);
        const std::uint64_t runs = form.DesignRunCount();
        const int row = PlotCentre(chart).y();

        QTest::mousePress(chart, Qt::LeftButton, Qt::ControlModifier,
                          QPoint(low + pressOffset, row));
        if (taken >= 0) {
            QCOMPARE(chart->cursor().shape(), Qt::SizeHorCursor);
        }
        QTest::mouseMove(chart, QPoint(target, row + 20));
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(target, row + 20));

        QCOMPARE(design.RegressionLow, taken == 0 ? expected : lowBefore);
        QCOMPARE(design.RegressionHigh, taken == 1 ? expected : highBefore);
        QCOMPARE(form.DesignRunCount(), runs + (taken >= 0 ? 1 : 0));
    }

    void releasingARegressionLimitSelectsTheWellPoints() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart2;
        OperatorDesign& design = fixture.Design();
        const int row = PlotCentre(chart).y();
        const int high = KeyPixel(chart, design.RegressionHigh);
        design.RegressionHigh = KeyAt(chart, high);
        form.RefreshCharts();
        const int target = PlotCentre(chart).x();
        const double limit = KeyAt(chart, target);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(high, row), {QPoint(target, row)});

        // The points strictly between the limits, counted here from the well list.
        std::size_t inside = 0;
        for (const ListPoint& point : design.ListChartSource2.Points()) {
            inside += point.x > design.RegressionLow && point.x < limit ? 1 : 0;
        }
        QCOMPARE(design.RegressionHigh, limit);
        QCOMPARE(design.FilterWellChartSource.Count(), inside);
        QVERIFY(design.FitValid);
        QCOMPARE(form.Chart2FitSeries1->point1->value(), design.FitIntercept);
        QCOMPARE(form.Chart2FitSeries1->point2->value(), design.FitIntercept + design.FitSlope);
    }

    void draggingTheLowLimitPastTheHighRemovesTheFit() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart2;
        OperatorDesign& design = fixture.Design();
        const int low = KeyPixel(chart, design.RegressionLow);
        design.RegressionLow = KeyAt(chart, low);
        form.RefreshCharts();
        const int beyond = KeyPixel(chart, design.RegressionHigh) + 10;
        const int row = PlotCentre(chart).y();

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(low, row), {QPoint(beyond, row)});

        QCOMPARE(design.FilterWellChartSource.Count(), 0u);
        QVERIFY(!design.FitValid);
        QVERIFY(!form.Chart2FitSeries1->visible());
    }

    void mirrorsTheLengthLines_data() {
        QTest::addColumn<int>("line"); // 0 the start (left) line, 1 the end (right) line
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<double>("mirroredFrom"); // the pointer time the partner mirrors
        QTest::newRow("left to -0.1") << 0 << QList<double>{-0.1} << -0.1;
        QTest::newRow("right to +0.05") << 1 << QList<double>{0.05} << 0.05;
        QTest::newRow("left across zero") << 0 << QList<double>{-0.03, 0.02} << -0.03;
        QTest::newRow("right across zero") << 1 << QList<double>{0.04, -0.03} << 0.04;
    }

    void mirrorsTheLengthLines() {
        QFETCH(int, line);
        QFETCH(QList<double>, moves);
        QFETCH(double, mirroredFrom);
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart4;
        const auto [left, right] = PrepareTimeChart(fixture);
        const int row = PlotCentre(chart).y();
        const std::uint64_t runs = form.DesignRunCount();

        QTest::mousePress(chart, Qt::LeftButton, Qt::ControlModifier,
                          QPoint(line == 0 ? left : right, row));
        QCOMPARE(chart->cursor().shape(), Qt::SizeHorCursor);
        int last = 0;
        for (double time : moves) {
            last = KeyPixel(chart, time);
            QTest::mouseMove(chart, QPoint(last, row));
        }
        const double held = KeyAt(chart, last);
        const double partner = -KeyAt(chart, KeyPixel(chart, mirroredFrom));
        const OperatorDesign& design = fixture.Design();
        QCOMPARE(line == 0 ? design.LengthStart : design.LengthEnd, held);
        QCOMPARE(line == 0 ? design.LengthEnd : design.LengthStart, partner);
        QCOMPARE(ConstantLinePosition(form.Chart4ConstantLine1, Qt::Vertical), design.LengthStart);
        QCOMPARE(ConstantLinePosition(form.Chart4ConstantLine2, Qt::Vertical), design.LengthEnd);
        QCOMPARE(form.DesignRunCount(), runs);

        QTest::mouseRelease(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(last, row));
        QCOMPARE(form.DesignRunCount(), runs + 1);
        QCOMPARE(line == 0 ? design.LengthStart : design.LengthEnd, held);
        QCOMPARE(line == 0 ? design.LengthEnd : design.LengthStart, partner);
        // The run counted the samples from the end line.
        QCOMPARE(design.OperatorSamples, static_cast<std::int64_t>(std::nearbyint(
                                             2 * design.LengthEnd / design.SampleInterval)));
    }

    void mirrorRuleFollowsThePointersSide_data() {
        QTest::addColumn<double>("pointer");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        // Start from -0.3 / +0.2.
        QTest::newRow("negative") << -0.1 << -0.3 << 0.1;
        QTest::newRow("positive") << 0.05 << -0.05 << 0.2;
        QTest::newRow("zero") << 0.0 << -0.3 << 0.2;
    }

    void mirrorRuleFollowsThePointersSide() {
        QFETCH(double, pointer);
        QFETCH(double, start);
        QFETCH(double, end);
        MainWindowFixture fixture(false);
        fixture.Design().LengthStart = -0.3;
        fixture.Design().LengthEnd = 0.2;
        fixture.Form1().ondrag(pointer);
        QCOMPARE(fixture.Design().LengthStart, start);
        QCOMPARE(fixture.Design().LengthEnd, end);
    }

    void withOneSpectrumAReleaseRunsNoDesign() {
        MainWindowFixture fixture;
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart1;
        const int row = PlaceAmplitudeLineOnAPixel(fixture);
        const std::uint64_t timeRevision = fixture.Design().OperatorInTimeSource.Revision();
        const int column = PlotCentre(chart).x();
        const double target = ValueAt(chart, row + 25);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row),
             {QPoint(column, row + 25)});

        QCOMPARE(fixture.Design().AmplitudeThreshold, target);
        QCOMPARE(fixture.Design().OperatorInTimeSource.Revision(), timeRevision);
        QCOMPARE(form.DesignRunCount(), 0u);
    }

    void zoomingTheSeismicChartZoomsTheDesignChart() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        const QCPRange fullKeys = form.Chart1->xAxis->range();
        const QCPRange fullValues = form.Chart1->yAxis->range();
        VERIFY_RANGE(form.Chart3->xAxis->range(), fullKeys);

        const QPoint from = PlotCentre(form.Chart1) - QPoint(60, 40);
        const QPoint to = PlotCentre(form.Chart1) + QPoint(50, 30);
        const QCPRange keys(KeyAt(form.Chart1, from.x()), KeyAt(form.Chart1, to.x()));
        const QCPRange values(ValueAt(form.Chart1, to.y()), ValueAt(form.Chart1, from.y()));
        Drag(form.Chart1, Qt::LeftButton, Qt::NoModifier, from, {from + QPoint(20, 20), to});

        VERIFY_RANGE(form.Chart1->xAxis->range(), keys);
        VERIFY_RANGE(form.Chart1->yAxis->range(), values);
        VERIFY_RANGE(form.Chart3->xAxis->range(), keys);
        VERIFY_RANGE(form.Chart3->yAxis->range(), QCPRange(0.0, 1.0));

        // A design run keeps the zoom.
        QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);
        VERIFY_RANGE(form.Chart1->xAxis->range(), keys);
        VERIFY_RANGE(form.Chart3->xAxis->range(), keys);

        // Zooming the design chart moves the seismic chart along.
        const QPoint from3 = PlotCentre(form.Chart3) - QPoint(30, 30);
        const QPoint to3 = PlotCentre(form.Chart3) + QPoint(30, 30);
        const QCPRange keys3(KeyAt(form.Chart3, from3.x()), KeyAt(form.Chart3, to3.x()));
        const QCPRange values3(ValueAt(form.Chart3, to3.y()), ValueAt(form.Chart3, from3.y()));
        Drag(form.Chart3, Qt::LeftButton, Qt::NoModifier, from3, {to3});
        VERIFY_RANGE(form.Chart3->xAxis->range(), keys3);
        VERIFY_RANGE(form.Chart3->yAxis->range(), values3);
        VERIFY_RANGE(form.Chart1->xAxis->range(), keys3);
        VERIFY_RANGE(form.Chart1->yAxis->range(), values);

        // A click restores the seismic chart; the design chart follows it
        // horizontally and keeps its own vertical range.
        QTest::mouseClick(form.Chart1, Qt::LeftButton, Qt::NoModifier, PlotCentre(form.Chart1));
        VERIFY_RANGE(form.Chart1->xAxis->range(), fullKeys);
        VERIFY_RANGE(form.Chart1->yAxis->range(), fullValues);
        VERIFY_RANGE(form.Chart3->xAxis->range(), fullKeys);
        VERIFY_RANGE(form.Chart3->yAxis->range(), values3);

        // Its own full view stands upright from 0 to 1.
        QTest::mouseClick(form.Chart3, Qt::LeftButton, Qt::NoModifier, PlotCentre(form.Chart3));
        VERIFY_RANGE(form.Chart3->xAxis->range(), fullKeys);
        VERIFY_RANGE(form.Chart3->yAxis->range(), QCPRange(0.0, 1.0));
        VERIFY_RANGE(form.Chart1->yAxis->range(), fullValues);
    }

    void dragsOtherThanDownRightRestore_data() {
        QTest::addColumn<QPoint>("movement");
        QTest::newRow("up right") << QPoint(40, -30);
        QTest::newRow("down left") << QPoint(-40, 30);
        QTest::newRow("up left") << QPoint(-40, -30);
        QTest::newRow("straight right") << QPoint(40, 0);
        QTest::newRow("click") << QPoint(0, 0);
    }

    void dragsOtherThanDownRightRestore() {
        QFETCH(QPoint, movement);
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Form1().Chart2;
        const QCPRange fullKeys = chart->xAxis->range();
        const QCPRange fullValues = chart->yAxis->range();
        const QPoint centre = PlotCentre(chart);
        Drag(chart, Qt::LeftButton, Qt::NoModifier, centre - QPoint(30, 30), {centre});
        QVERIFY(!SameRange(chart->xAxis->range(), fullKeys));

        Drag(chart, Qt::LeftButton, Qt::NoModifier, centre, {centre + movement});

        VERIFY_RANGE(chart->xAxis->range(), fullKeys);
        VERIFY_RANGE(chart->yAxis->range(), fullValues);
    }

    void zoomingTheTimeChartKeepsItsVerticalRange() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Form1().Chart4;
        const QCPRange values = chart->yAxis->range();
        VERIFY_RANGE(values,
                     QCPRange(*fixture.Design().TimeChartBottom, *fixture.Design().TimeChartTop));
        const QPoint from = PlotCentre(chart) - QPoint(40, 40);
        const QPoint to = PlotCentre(chart) + QPoint(40, 40);
        const QCPRange keys(KeyAt(chart, from.x()), KeyAt(chart, to.x()));
        Drag(chart, Qt::LeftButton, Qt::NoModifier, from, {to});
        VERIFY_RANGE(chart->xAxis->range(), keys);
        VERIFY_RANGE(chart->yAxis->range(), values);
    }

    void altDragPansTheSeismicChart() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart1;
        const QCPRange keys = chart->xAxis->range();
        const QCPRange values = chart->yAxis->range();
        const QPoint from = PlotCentre(chart);
        const QPoint to = from + QPoint(30, -20);
        const double keyShift = KeyAt(chart, from.x()) - KeyAt(chart, to.x());
        const double valueShift = ValueAt(chart, from.y()) - ValueAt(chart, to.y());

        Drag(chart, Qt::LeftButton, Qt::AltModifier, from, {to});

        VERIFY_RANGE(chart->xAxis->range(),
                     (QCPRange(keys.lower + keyShift, keys.upper + keyShift)));
        VERIFY_RANGE(chart->yAxis->range(),
                     (QCPRange(values.lower + valueShift, values.upper + valueShift)));
        VERIFY_RANGE(form.Chart3->xAxis->range(), chart->xAxis->range());
        QCOMPARE(form.DesignRunCount(), 1u);
    }

    void rightDragPansTheDesignChart() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QCustomPlot* chart = form.Chart3;
        const QCPRange keys = chart->xAxis->range();
        const QPoint from = PlotCentre(chart);
        const QPoint to = from + QPoint(-25, 15);
        const double keyShift = KeyAt(chart, from.x()) - KeyAt(chart, to.x());
        const double valueShift = ValueAt(chart, from.y()) - ValueAt(chart, to.y());

        Drag(chart, Qt::RightButton, Qt::NoModifier, from, {to});

        VERIFY_RANGE(chart->xAxis->range(),
                     (QCPRange(keys.lower + keyShift, keys.upper + keyShift)));
        VERIFY_RANGE(chart->yAxis->range(), (QCPRange(valueShift, 1.0 + valueShift)));
        VERIFY_RANGE(form.Chart1->xAxis->range(), chart->xAxis->range());
        QVERIFY(!form.PopupMenu1->isVisible());
    }

    void areasFillDownToTheBottomOfTheVisibleRange_data() {
        QTest::addColumn<int>("panRows"); // how far the view is panned down before drawing
        QTest::newRow("full view") << 0;
        // Panned so far that amplitude 0 lies well above the plot's bottom edge.
        QTest::newRow("zero above the bottom") << 120;
    }

    void areasFillDownToTheBottomOfTheVisibleRange() {
        QFETCH(int, panRows);
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Form1().Chart1;
        fixture.Form1().RestoreFullView(chart);
        if (panRows != 0) {
            const QPoint from = PlotCentre(chart);
            Drag(chart, Qt::LeftButton, Qt::AltModifier, from, {from - QPoint(0, panRows)});
            chart->replot();
            QVERIFY(chart->yAxis->coordToPixel(0.0) < chart->axisRect()->bottom() - 20);
        }
        const QImage picture = chart->toPixmap(chart->width(), chart->height()).toImage();
        const QRect plot = chart->axisRect()->rect();
        const QColor sky = ChartColour(nivra::kSkyBlue, 64);
        // Sky blue at 191/255 over white.
        const QColor expected(qRound(sky.red() * sky.alphaF() + 255 * (1 - sky.alphaF())),
                              qRound(sky.green() * sky.alphaF() + 255 * (1 - sky.alphaF())),
                              qRound(sky.blue() * sky.alphaF() + 255 * (1 - sky.alphaF())));
        constexpr int kColourTolerance = 3;
        auto isFill = [&expected](const QColor& colour) {
            return std::abs(colour.red() - expected.red()) <= kColourTolerance &&
                   std::abs(colour.green() - expected.green()) <= kColourTolerance &&
                   std::abs(colour.blue() - expected.blue()) <= kColourTolerance;
        };
        // A grid line may cross one of the rows looked at, not all of them.
        auto filledNear = [&](int column, int row) {
            for (int offset = 0; offset < 5; ++offset) {
                if (isFill(picture.pixelColor(column, row + offset))) {
                    return true;
                }
            }
            return false;
        };
        int filledColumns = 0;
        for (int column = plot.left() + 10; column < plot.right() - 10; column += 17) {
            filledColumns += filledNear(column, plot.bottom() - 5) ? 1 : 0;
            if (panRows == 0) {
                // Above the curve's highest point nothing is filled.
                QVERIFY(!filledNear(column, plot.top()));
            }
        }
        const int sampled = (plot.width() - 20 + 16) / 17;
        // Grid lines may cross a sampled pixel; nearly every column is filled.
        QVERIFY2(
            filledColumns >= sampled - 2,
            qPrintable(QStringLiteral("%1 of %2 columns filled").arg(filledColumns).arg(sampled)));
    }

    void copiesTheDesignChartAsAVectorPicture() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QApplication::clipboard()->setText(QStringLiteral("before"));

        // A right click without a pan opens the chart's menu.
        QTest::mouseClick(form.Chart3, Qt::RightButton, Qt::NoModifier, PlotCentre(form.Chart3));
        QVERIFY(form.PopupMenu1->isVisible());
        QCOMPARE(form.MenuItem1->text(), QStringLiteral("Copy to clipboard (vector)"));
        form.MenuItem1->trigger();
        form.PopupMenu1->hide();

        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QVERIFY(data->hasFormat(QStringLiteral("image/svg+xml")));
        QVERIFY(!data->hasText());
        const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                                 .arg(form.Chart3->width())
                                 .arg(form.Chart3->height())
                                 .toLatin1()));
        QVERIFY(svg.contains("Operator Design in Frequency"));
        QVERIFY(!svg.contains("Time Operator"));
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(image.size(), form.Chart3->size());
    }

    void copiesTheTimeChartFromItsMenu() {
        MainWindowFixture fixture;
        fixture.LoadExamplePair();
        TForm1& form = fixture.Form1();
        QContextMenuEvent request(QContextMenuEvent::Mouse, PlotCentre(form.Chart4),
                                  form.Chart4->mapToGlobal(PlotCentre(form.Chart4)));
        QApplication::sendEvent(form.Chart4, &request);
        QVERIFY(form.PopupMenu2->isVisible());
        QCOMPARE(form.MenuItem2->text(), QStringLiteral("Copy to clipboard (vector)"));
        form.MenuItem2->trigger();
        form.PopupMenu2->hide();

        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
        QVERIFY(svg.contains("Time Operator"));
        QVERIFY(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                                 .arg(form.Chart4->width())
                                 .arg(form.Chart4->height())
                                 .toLatin1()));
    }
};

NIVRA_UI_TEST_MAIN(ChartToolsTest)
#include "chart_tools_test.moc"

// The mouse tools of the main window's charts, driven by simulated mouse
// events: Ctrl-drags of the threshold lines with their value beside the
// pointer, lines at the data's edges taken from outside, the mirror rule of
// the length lines, zoom and pan with the horizontal link, and the context
// menus that copy a chart to the clipboard.

#include "support/workbench_fixture.h"

#include "ui/chart_series.h"
#include "ui/chart_style.h"
#include "ui/threshold_drag.h"
#include "ui/zoom_rule.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Ranges compared after arithmetic on pixel coordinates agree to this share
// of their size.
constexpr double kRangeTolerance = 1e-9;

// Both ends are compared separately against a tolerance that grows with the width of the expected
// range, not with its position. A range from 0 to 1 may be off by 1e-9 at either end, one from 0
// to 100 by 1e-7.
bool SameRange(const QCPRange& actual, const QCPRange& expected) {
    // The lower bound of 1e-300 keeps the tolerance above zero when the expected range has no
    // width, in which case the ends must practically be equal.
    const double tolerance = kRangeTolerance * std::max(expected.size(), 1e-300);
    return std::abs(actual.lower - expected.lower) <= tolerance &&
           std::abs(actual.upper - expected.upper) <= tolerance;
}

// Seventeen significant digits tell any two different doubles apart, so a failure message never
// shows two ranges that look the same.
QString Describe(const QCPRange& range) {
    return QStringLiteral("[%1, %2]").arg(range.lower, 0, 'g', 17).arg(range.upper, 0, 'g', 17);
}

// This is a macro because QVERIFY2 ends a failing test by returning from the function it stands
// in. From a helper function it would leave only the helper, and the test would run on. Both
// arguments are written out twice, so they must be free of side effects.
#define VERIFY_RANGE(actual, expected)                                                             \
    QVERIFY2(SameRange((actual), (expected)),                                                      \
             qPrintable(Describe(actual) + QStringLiteral(" != ") + Describe(expected)))

// The pixel column of a key, and the key or value drawn exactly on a pixel.
int KeyPixel(const QCustomPlot* chart, double key) {
    // Mouse events carry whole pixels, so the column is rounded to the nearest one. Converting it
    // back with KeyAt gives the key under that pixel, which can lie up to half a pixel from the
    // key passed in. Tests that need exact values therefore work from KeyAt and not from the key
    // they started with.
    return static_cast<int>(std::lround(chart->xAxis->coordToPixel(key)));
}
// The result depends on the axis range at the moment of the call. A value expected from a drag
// that changes the view has to be worked out before the view changes.
double KeyAt(const QCustomPlot* chart, int pixel) {
    return chart->xAxis->pixelToCoord(pixel);
}
// Pixel rows grow downwards while values grow upwards, so a smaller row gives a larger value.
double ValueAt(const QCustomPlot* chart, int pixel) {
    return chart->yAxis->pixelToCoord(pixel);
}

// Pixels between the pointer and the readout beside it.
constexpr int kReadoutReach = 24;
// Pixels a line at the edge of the data stays inside the plot frame, less
// what the arithmetic of the pixel transform may lose.
constexpr double kEdgeLineMargin = 8.0 - 1e-6;

// What the session announces for a drag of one move.
const QStringList kOneMoveAndRelease{QStringLiteral("LinePositions"),
                                     QStringLiteral("Design, run completed")};

// A value as the charts show it to the user: six significant digits, the
// session's decimal separator.
QString Shown(double value, const NumberLocale& numbers) {
    // QString::number writes a point whatever the system's locale, so replacing the point is
    // enough to get the session's form. With a decimal comma, 0.123456789 becomes "0,123457".
    return QString::number(value, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(numbers.decimal));
}

// A Ctrl-drag of one threshold line: where it is taken, where the pointer
// goes, and the design value the line shows.
struct LineDrag {
    QCustomPlot* chart = nullptr;
    QPoint press;
    // Must hold at least one point, since the release takes place at the last one.
    QList<QPoint> moves;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The held line's position in the design, and the one a move to a pixel gives.
    std::function<double(const OperatorDesign&)> held;
    // Converts with the chart's range at the time of the call, so it matches a move only while the
    // view is the same as during that move.
    std::function<double(const QPoint&)> positionAt;
    // The readout beside the pointer while the line is held.
    std::function<QString(const OperatorDesign&)> readout;
};

// The label beside the pointer that shows a held line's value.
QLabel* ReadoutOf(const QCustomPlot* chart) {
    // Looks at the chart's direct children only and gives null when there is no such label, so the
    // caller has to check the result before using it.
    return chart->findChild<QLabel*>(QStringLiteral("dragReadout"), Qt::FindDirectChildrenOnly);
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The tests that need the window build their own fixture, so no state passes
// from one to the next. Most follow one order: load data, put the line on a whole pixel, start the
// signal spy, drag, then compare the design with the value under the pointer's pixel. The spy
// comes after the set-up so that set-up moves are not counted.
class ChartToolsTest : public QObject {
    Q_OBJECT

private:
    // Puts the amplitude line exactly on the pixel row of the plot's centre.
    static int PlaceAmplitudeLineOnAPixel(WorkbenchFixture& fixture) {
        // A press can hit whole pixels only. With the line exactly on a row, an offset from that
        // row is the true distance to the line, without a hidden fraction that could tip a test at
        // the edge of the reach.
        QCustomPlot* chart = fixture.Charts().seismicChart;
        const int row = PlotCentre(chart).y();
        fixture.Session().MoveAmplitudeThreshold(ValueAt(chart, row));
        return row;
    }

    // Zooms the time chart to a window around time zero and puts the end
    // line on a whole pixel at about +0.15 s, the start line at its mirror
    // image. Returns the pixel columns of the start and the end line.
    static std::pair<int, int> PrepareTimeChart(WorkbenchFixture& fixture) {
        QCustomPlot* chart = fixture.Charts().operatorChart;
        const int top = chart->axisRect()->top() + 5;
        const int bottom = chart->axisRect()->bottom() - 5;
        // A drag down and to the right zooms. It starts and ends 5 pixels inside the frame's top
        // and bottom, and both columns are taken from the full view before the drag begins.
        Drag(chart, Qt::LeftButton, Qt::NoModifier, QPoint(KeyPixel(chart, -0.25), top),
             {QPoint(KeyPixel(chart, 0.25), bottom)});
        // This has to follow the zoom, because the same time lies on another column once the range
        // has changed.
        const int right = KeyPixel(chart, 0.15);
        // Moving the end line to a positive time also sets the start line to the negative of that
        // time, so one call places both lines.
        fixture.Session().MoveLengthLine(LengthLine::End, KeyAt(chart, right));
        // The mirror image need not fall on a whole pixel. Its column is rounded, and a press
        // there is at most half a pixel off the start line, well within reach.
        return {KeyPixel(chart, fixture.Design().settings.LengthStart), right};
    }

    // A drag of the amplitude threshold, the high regression limit or the
    // end line, with the example pair loaded.
    static LineDrag PrepareLineDrag(WorkbenchFixture& fixture, const QString& chartName) {
        // The chart's name picks the branch, and any name other than the first two ends in the
        // operator chart's branch. In each branch the line is put on its pixel before the press
        // point and the moves are built, as both depend on where the line and the view then stand.
        DesignCharts& charts = fixture.Charts();
        const NumberLocale numbers = fixture.Session().Numbers();
        LineDrag drag;
        if (chartName == QLatin1String("seismicChart")) {
            QCustomPlot* chart = charts.seismicChart;
            const int row = PlaceAmplitudeLineOnAPixel(fixture);
            const int column = PlotCentre(chart).x();
            // The second move also goes 40 pixels sideways. The expected value reads the row
            // alone, so the sideways part must leave the threshold unaffected.
            drag = {chart,
                    QPoint(column, row),
                    {QPoint(column, row - 30), QPoint(column + 40, row - 50)},
                    Qt::SizeVerCursor,
                    [](const OperatorDesign& design) { return design.settings.AmplitudeThreshold; },
                    [chart](const QPoint& pixel) { return ValueAt(chart, pixel.y()); },
                    [numbers](const OperatorDesign& design) {
                        return QStringLiteral("Amplitude ") +
                               Shown(design.settings.AmplitudeThreshold, numbers);
                    }};
        } else if (chartName == QLatin1String("wellChart")) {
            QCustomPlot* chart = charts.wellChart;
            // After a load this limit stands at the spectrum's highest frequency, usually between
            // two pixels. It is shifted by half a pixel at most, onto the nearest column, so that
            // the press lands exactly on it.
            const int high = KeyPixel(chart, fixture.Design().settings.RegressionHighLog10);
            fixture.Session().MoveRegressionLimit(RegressionLimit::High, KeyAt(chart, high));
            const int row = PlotCentre(chart).y();
            drag = {
                chart,
                QPoint(high, row),
                {QPoint(high - 20, row), QPoint(PlotCentre(chart).x(), row + 10)},
                Qt::SizeHorCursor,
                [](const OperatorDesign& design) { return design.settings.RegressionHighLog10; },
                [chart](const QPoint& pixel) { return KeyAt(chart, pixel.x()); },
                // The axis is log10 Hz; the readout says Hz.
                [numbers](const OperatorDesign& design) {
                    // The exponent is undone before rounding to six digits, so a limit at 1.5 on
                    // the axis reads "31.6228 Hz" with a decimal point.
                    return Shown(std::pow(10.0, design.settings.RegressionHighLog10), numbers) +
                           QStringLiteral(" Hz");
                }};
        } else {
            QCustomPlot* chart = charts.operatorChart;
            const int right = PrepareTimeChart(fixture).second;
            const int row = PlotCentre(chart).y();
            drag = {chart,
                    QPoint(right, row),
                    {QPoint(KeyPixel(chart, 0.1), row), QPoint(KeyPixel(chart, 0.12), row - 10)},
                    Qt::SizeHorCursor,
                    [](const OperatorDesign& design) { return design.settings.LengthEnd; },
                    [chart](const QPoint& pixel) { return KeyAt(chart, pixel.x()); },
                    // The operator between the line and its mirror image.
                    [numbers](const OperatorDesign& design) {
                        // The operator reaches equally far to both sides of time zero, so its
                        // length is twice the end line's time. An end line at 0.1 s with a sample
                        // interval of 0.004 s gives 0.2 / 0.004 = 50 samples.
                        return QStringLiteral("%1 s (%2 samples)")
                            .arg(Shown(design.settings.LengthEnd, numbers))
                            .arg(std::llround(2.0 * design.settings.LengthEnd /
                                              design.inputs.SampleInterval));
                    }};
        }
        return drag;
    }

private Q_SLOTS:
    // One row for each kind of line, so that the same sequence of checks covers a horizontal line,
    // a vertical one on a logarithmic scale and one with a mirrored partner.
    void aDragAnnouncesLinePositionsThenOneRun_data() {
        QTest::addColumn<QString>("chart");
        QTest::newRow("amplitude threshold") << "seismicChart";
        QTest::newRow("regression limit") << "wellChart";
        QTest::newRow("length line") << "operatorChart";
    }

    // Follows one drag event by event: a press changes only the cursor, each move shifts the line
    // and its readout without a run, and the release hides the readout and causes the single run.
    void aDragAnnouncesLinePositionsThenOneRun() {
        QFETCH(QString, chart);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const LineDrag drag = PrepareLineDrag(fixture, chart);
        // This is a reference to the session's live design, so later reads through it see the
        // effect of each mouse event.
        const OperatorDesign& design = fixture.Design();
        // The point lists are copied before the drag. The live result could not serve as its own
        // reference, since a run during a move would change both sides of the comparison.
        const std::vector<ListPoint> operatorPoints = design.result.Operator.Points();
        const std::vector<ListPoint> kaiserPoints = design.result.KaiserWeights.Points();
        QLabel* readout = ReadoutOf(drag.chart);
        QVERIFY(readout != nullptr);
        QVERIFY(!readout->isVisible());
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QTest::mousePress(drag.chart, Qt::LeftButton, Qt::ControlModifier, drag.press);
        QCOMPARE(drag.chart->cursor().shape(), drag.cursor);
        // The press on its own must not announce anything, even though the line is already held.
        QCOMPARE(changed.count(), 0);
        // The spy is not cleared between moves, so its list grows: one "LinePositions" after the
        // first move, two after the second. A move that announced twice, or not at all, would show
        // at once.
        for (qsizetype i = 0; i < drag.moves.size(); ++i) {
            const QPoint pointer = drag.moves.at(i);
            QTest::mouseMove(drag.chart, pointer);
            // Each move announces the line's new place, runs nothing, and
            // the line is drawn there.
            QCOMPARE(Announced(changed), QStringList(i + 1, QStringLiteral("LinePositions")));
            // The line goes to the pointer's own pixel. QCOMPARE allows doubles a tiny relative
            // difference, which absorbs the rounding of the pixel transform.
            QCOMPARE(drag.held(design), drag.positionAt(pointer));
            QVERIFY(design.result.Operator.Points() == operatorPoints);
            QVERIFY(design.result.KaiserWeights.Points() == kaiserPoints);
            // An empty string means that the charts agree with the design; otherwise the text
            // names the difference in the test's output.
            QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
            // The value shows beside the pointer, in the chart's units.
            QVERIFY(readout->isVisible());
            QCOMPARE(readout->text(), drag.readout(design));
            // The label's rectangle is widened by the reach on all four sides and must then
            // contain the pointer. This holds on whichever side of the pointer the label stands,
            // so it may change sides near the frame.
            QVERIFY2(readout->geometry()
                         .adjusted(-kReadoutReach, -kReadoutReach, kReadoutReach, kReadoutReach)
                         .contains(pointer),
                     qPrintable(QStringLiteral("readout at %1, %2, pointer at %3, %4")
                                    .arg(readout->x())
                                    .arg(readout->y())
                                    .arg(pointer.x())
                                    .arg(pointer.y())));
        }
        // Clearing here leaves only what the release announces in the list checked below.
        changed.clear();
        QTest::mouseRelease(drag.chart, Qt::LeftButton, Qt::ControlModifier, drag.moves.last());

        QVERIFY(!readout->isVisible());
        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Design, run completed")});
        // The release must not shift the line again: it stays where the last move put it, also
        // after the run.
        QCOMPARE(drag.held(design), drag.positionAt(drag.moves.last()));
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
        // Qt sets this attribute in setCursor and clears it in unsetCursor. Checking it shows that
        // the chart gave up its own cursor, which a comparison with the arrow shape could not tell
        // from an arrow set explicitly.
        QVERIFY(!drag.chart->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(fixture.dialogs.errors, QStringList());
    }

    // Offsets are pixel rows from the line, negative ones above it. Four pixels still take the
    // line on either side, five do not.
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
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().seismicChart;
        const int row = PlaceAmplitudeLineOnAPixel(fixture);
        const int column = PlotCentre(chart).x();
        const double before = fixture.Design().settings.AmplitudeThreshold;
        // The target is the same for every offset: a line taken 4 pixels off goes to the pointer
        // itself and does not keep the 4 pixels. It is read before the drag, from the view in
        // which the drag takes place.
        const double target = ValueAt(chart, row - 40);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row + offset),
             {QPoint(column, row - 40)});

        // A press out of reach must leave both the threshold and the session's announcements
        // untouched, although Ctrl is held and the pointer moves just as far.
        QCOMPARE(fixture.Design().settings.AmplitudeThreshold, taken ? target : before);
        QCOMPARE(Announced(changed), taken ? kOneMoveAndRelease : QStringList());
    }

    // After a load the regression limits stand at the well spectrum's lowest
    // and highest frequency and the length lines at the operator's extent,
    // where the full view ends: the axes leave room around them.
    void linesAtTheDataEdgesAreTakenFromOutside_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<int>("line"); // 0 the low or start line (left), 1 the high or end line
        QTest::newRow("low regression limit") << "wellChart" << 0;
        QTest::newRow("high regression limit") << "wellChart" << 1;
        QTest::newRow("length start") << "operatorChart" << 0;
        QTest::newRow("length end") << "operatorChart" << 1;
    }

    void linesAtTheDataEdgesAreTakenFromOutside() {
        QFETCH(QString, chart);
        QFETCH(int, line);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const OperatorDesign& design = fixture.Design();
        QCustomPlot* plot = ChartNamed(fixture.Charts(), chart);
        QVERIFY(plot != nullptr);
        const bool well = plot == fixture.Charts().wellChart;
        // Reads the live design on each call, so the same lambda gives the line's place before the
        // drag and after it.
        auto position = [&] {
            if (well) {
                return line == 0 ? design.settings.RegressionLowLog10
                                 : design.settings.RegressionHighLog10;
            }
            return line == 0 ? design.settings.LengthStart : design.settings.LengthEnd;
        };
        // Makes sure of the starting point for the well chart: the limits really stand on the
        // spectrum's outermost points. Without that, the margin measured below would not be the
        // margin at the data's edge.
        if (well) {
            QCOMPARE(position(), line == 0 ? design.inputs.WellSpectrumLog10.MinX()
                                           : design.inputs.WellSpectrumLog10.MaxX());
        }
        // Kept as a fraction of a pixel here, because both the margin and the outermost press
        // column depend on the line's exact place.
        const double pixel = plot->xAxis->coordToPixel(position());
        const QCPAxisRect* frame = plot->axisRect();
        // The distance to the nearer side of the frame. The right side is left plus width, since
        // right() of an integer rectangle is one less: with left 50 and width 400 the edge is at
        // 450 while right() gives 449.
        const double inside =
            std::min(pixel - frame->left(), frame->left() + frame->width() - pixel);
        QVERIFY2(inside >= kEdgeLineMargin,
                 qPrintable(QStringLiteral("%1 px inside the frame").arg(inside)));

        // A press within reach on the side away from the plot takes the line.
        const int press = line == 0 ? static_cast<int>(std::ceil(pixel - kThresholdReachPixels))
                                    : static_cast<int>(std::floor(pixel + kThresholdReachPixels));
        // The drag leads 40 pixels into the plot, away from the edge on which the line stands.
        const int target = line == 0 ? press + 40 : press - 40;
        const int row = PlotCentre(plot).y();
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        QTest::mousePress(plot, Qt::LeftButton, Qt::ControlModifier, QPoint(press, row));
        QCOMPARE(plot->cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(plot, QPoint(target, row));
        // The key under the pointer as the chart stood during the drag: the
        // release may change the view (a length line can set its extent).
        const double moved = KeyAt(plot, target);
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::ControlModifier, QPoint(target, row));
        QCOMPARE(position(), moved);
        QCOMPARE(Announced(changed), kOneMoveAndRelease);
        QCOMPARE(fixture.dialogs.errors, QStringList());
    }

    // The press is exactly on the line, so distance cannot be the reason that it stays; Shift is
    // held in place of Ctrl.
    void withoutCtrlTheLineStays() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().seismicChart;
        const int row = PlaceAmplitudeLineOnAPixel(fixture);
        const double before = fixture.Design().settings.AmplitudeThreshold;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        Drag(chart, Qt::LeftButton, Qt::ShiftModifier, QPoint(PlotCentre(chart).x(), row),
             {QPoint(PlotCentre(chart).x(), row - 30)});
        QCOMPARE(fixture.Design().settings.AmplitudeThreshold, before);
        QCOMPARE(changed.count(), 0);
    }

    // The distances to the low and the high limit decide. Offset 2 is 2 and 4 pixels away and
    // takes the low one; offset 4 is 4 and 2 away and takes the high one. Offset 3 is a tie, which
    // goes to the low limit. Offset 10 is still 4 from the high limit, offset 11 is 5 from it and
    // takes neither.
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
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().wellChart;
        const OperatorDesign& design = fixture.Design();
        // The two limits end up 3 pixels to either side of the centre, near enough for both to be
        // within reach of one press.
        const int low = PlotCentre(chart).x() - 3;
        fixture.Session().MoveRegressionLimit(RegressionLimit::Low, KeyAt(chart, low));
        fixture.Session().MoveRegressionLimit(RegressionLimit::High, KeyAt(chart, low + 6));
        const double lowBefore = design.settings.RegressionLowLog10;
        const double highBefore = design.settings.RegressionHighLog10;
        // The target lies left of both limits. When the high limit is the one taken, it passes the
        // low one on the way, and the low one must stay where it was.
        const int target = low - 60;
        const double expected = KeyAt(chart, target);
        const int row = PlotCentre(chart).y();
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QTest::mousePress(chart, Qt::LeftButton, Qt::ControlModifier,
                          QPoint(low + pressOffset, row));
        // The cursor is checked only when a limit is expected to be taken; the row out of reach is
        // judged by the positions and announcements below.
        if (taken >= 0) {
            QCOMPARE(chart->cursor().shape(), Qt::SizeHorCursor);
        }
        // The row changes by 20 pixels as well, which must not matter for a vertical line.
        QTest::mouseMove(chart, QPoint(target, row + 20));
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(target, row + 20));

        QCOMPARE(design.settings.RegressionLowLog10, taken == 0 ? expected : lowBefore);
        QCOMPARE(design.settings.RegressionHighLog10, taken == 1 ? expected : highBefore);
        QCOMPARE(Announced(changed), taken >= 0 ? kOneMoveAndRelease : QStringList());
    }

    void releasingARegressionLimitSelectsTheWellPoints() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().wellChart;
        const OperatorDesign& design = fixture.Design();
        const int row = PlotCentre(chart).y();
        const int high = KeyPixel(chart, design.settings.RegressionHighLog10);
        // Moves the limit onto its nearest column so that the press below meets it exactly; this
        // changes the position by half a pixel at most.
        fixture.Session().MoveRegressionLimit(RegressionLimit::High, KeyAt(chart, high));
        const int target = PlotCentre(chart).x();
        // Read before the drag and used both as the expected limit and for counting the points, so
        // the count does not depend on what the session stored.
        const double limit = KeyAt(chart, target);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(high, row), {QPoint(target, row)});

        // The points strictly between the limits, counted here from the well list.
        std::size_t inside = 0;
        // Both comparisons are strict, so a point exactly on a limit does not count. That matters
        // for the low limit, which after the load stands on the spectrum's lowest point.
        for (const ListPoint& point : design.inputs.WellSpectrumLog10.Points()) {
            inside += point.x > design.settings.RegressionLowLog10 && point.x < limit ? 1 : 0;
        }
        QCOMPARE(design.settings.RegressionHighLog10, limit);
        QCOMPARE(design.result.WellFitPointsLog10.Count(), inside);
        QVERIFY(design.result.FitValid);
        // The chart's line is given by two points. Their values are those of the fitted line at
        // keys 0 and 1: with intercept 2 and slope -0.5 they are 2 and 1.5.
        QCPItemStraightLine* fit = fixture.Charts().wellFitLine;
        QCOMPARE(fit->point1->value(), design.result.FitIntercept);
        QCOMPARE(fit->point2->value(), design.result.FitIntercept + design.result.FitSlope);
    }

    void draggingTheLowLimitPastTheHighRemovesTheFit() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().wellChart;
        const OperatorDesign& design = fixture.Design();
        const int low = KeyPixel(chart, design.settings.RegressionLowLog10);
        fixture.Session().MoveRegressionLimit(RegressionLimit::Low, KeyAt(chart, low));
        // Ten pixels past the high limit is clearly beyond it. No frequency can then be greater
        // than the low limit and less than the high one, so the selection is empty, the fit is
        // invalid and its line is hidden.
        const int beyond = KeyPixel(chart, design.settings.RegressionHighLog10) + 10;
        const int row = PlotCentre(chart).y();

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(low, row), {QPoint(beyond, row)});

        QCOMPARE(design.result.WellFitPointsLog10.Count(), 0u);
        QVERIFY(!design.result.FitValid);
        QVERIFY(!fixture.Charts().wellFitLine->visible());
    }

    // The last two rows cross zero. In "left across zero" the start line goes to -0.03, which puts
    // the end line at +0.03; at the next move to 0.02 the start line follows the pointer, but the
    // end line stays at +0.03. The partner thus keeps the mirror of the last time on the held
    // line's own side.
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
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().operatorChart;
        // The columns refer to the zoomed view, in which all later conversions of this test take
        // place.
        const auto [left, right] = PrepareTimeChart(fixture);
        const int row = PlotCentre(chart).y();
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QTest::mousePress(chart, Qt::LeftButton, Qt::ControlModifier,
                          QPoint(line == 0 ? left : right, row));
        QCOMPARE(chart->cursor().shape(), Qt::SizeHorCursor);
        // Keeps the column of the latest move, where the button is released later.
        int last = 0;
        for (double time : moves) {
            last = KeyPixel(chart, time);
            QTest::mouseMove(chart, QPoint(last, row));
        }
        const double held = KeyAt(chart, last);
        // The requested time is passed through its pixel column first. The pointer can only be on
        // whole pixels, so the partner mirrors the time of that column and not exactly the time in
        // the row.
        const double partner = -KeyAt(chart, KeyPixel(chart, mirroredFrom));
        const OperatorDesign& design = fixture.Design();
        QCOMPARE(line == 0 ? design.settings.LengthStart : design.settings.LengthEnd, held);
        QCOMPARE(line == 0 ? design.settings.LengthEnd : design.settings.LengthStart, partner);
        // The drawn lines are compared as well, because the design could be right while the
        // partner's line on the chart still stood at its old place.
        QCOMPARE(ConstantLinePosition(fixture.Charts().lengthStartLine, Qt::Vertical),
                 design.settings.LengthStart);
        QCOMPARE(ConstantLinePosition(fixture.Charts().lengthEndLine, Qt::Vertical),
                 design.settings.LengthEnd);
        QCOMPARE(Announced(changed), QStringList(moves.size(), QStringLiteral("LinePositions")));

        changed.clear();
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(last, row));
        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Design, run completed")});
        // The same two values are expected after the release: the run must not mirror the partner
        // again. In the rows that cross zero this would otherwise move it, for instance from 0.03
        // to the held line's 0.02.
        QCOMPARE(line == 0 ? design.settings.LengthStart : design.settings.LengthEnd, held);
        QCOMPARE(line == 0 ? design.settings.LengthEnd : design.settings.LengthStart, partner);
        // The run counted the samples from the end line.
        QCOMPARE(design.result.OperatorSamples,
                 static_cast<std::int64_t>(
                     std::nearbyint(2 * design.settings.LengthEnd / design.inputs.SampleInterval)));
        QCOMPARE(fixture.Session().OperatorSamplesText(),
                 QString::number(design.result.OperatorSamples));
    }

    // The rule changes only the line opposite the pointer. A pointer at -0.1 sets the end to 0.1
    // and leaves the start at -0.3; one at 0.05 sets the start to -0.05 and leaves the end at 0.2.
    // At zero neither line moves. Placing the held line itself is not part of the rule.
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
        // The rule works on a bare design, so it can be tested without a window, a session or
        // loaded data.
        OperatorDesign design;
        design.settings.LengthStart = -0.3;
        design.settings.LengthEnd = 0.2;
        MirrorLengthLines(design, pointer);
        QCOMPARE(design.settings.LengthStart, start);
        QCOMPARE(design.settings.LengthEnd, end);
    }

    // With the seismic spectrum alone the line can still be dragged, but the release announces
    // "Design" without a completed run, and the operator's points stay as they were.
    void withOneSpectrumAReleaseRunsNoDesign() {
        WorkbenchFixture fixture;
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        QCustomPlot* chart = fixture.Charts().seismicChart;
        const int row = PlaceAmplitudeLineOnAPixel(fixture);
        const std::vector<ListPoint> operatorPoints = fixture.Design().result.Operator.Points();
        const int column = PlotCentre(chart).x();
        const double target = ValueAt(chart, row + 25);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        Drag(chart, Qt::LeftButton, Qt::ControlModifier, QPoint(column, row),
             {QPoint(column, row + 25)});

        QCOMPARE(fixture.Design().settings.AmplitudeThreshold, target);
        QVERIFY(fixture.Design().result.Operator.Points() == operatorPoints);
        QCOMPARE(Announced(changed),
                 (QStringList{QStringLiteral("LinePositions"), QStringLiteral("Design")}));
    }

    // The steps build on each other: each one starts from the view the previous one left, and the
    // ranges saved early are compared again near the end. A step added or moved in between changes
    // what the later ones have to expect.
    void zoomingTheSeismicChartZoomsTheDesignChart() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        DesignCharts& charts = fixture.Charts();
        const QCPRange fullKeys = charts.seismicChart->xAxis->range();
        const QCPRange fullValues = charts.seismicChart->yAxis->range();
        VERIFY_RANGE(charts.designChart->xAxis->range(), fullKeys);

        const QPoint from = PlotCentre(charts.seismicChart) - QPoint(60, 40);
        const QPoint to = PlotCentre(charts.seismicChart) + QPoint(50, 30);
        // The expected ranges are computed before the drag, while the axes still convert the
        // pixels as the user saw them. For the values the lower end comes from the lower corner,
        // which has the larger row.
        const QCPRange keys(KeyAt(charts.seismicChart, from.x()),
                            KeyAt(charts.seismicChart, to.x()));
        const QCPRange values(ValueAt(charts.seismicChart, to.y()),
                              ValueAt(charts.seismicChart, from.y()));
        // The move in between is a down-right movement too, but the view must follow from the
        // press and the last point alone.
        Drag(charts.seismicChart, Qt::LeftButton, Qt::NoModifier, from,
             {from + QPoint(20, 20), to});

        VERIFY_RANGE(charts.seismicChart->xAxis->range(), keys);
        VERIFY_RANGE(charts.seismicChart->yAxis->range(), values);
        VERIFY_RANGE(charts.designChart->xAxis->range(), keys);
        // The link between the two charts is horizontal only, so the design chart keeps its full
        // height.
        VERIFY_RANGE(charts.designChart->yAxis->range(), QCPRange(0.0, 1.0));

        // A design run keeps the zoom.
        QTest::mouseClick(fixture.Main().refreshButton, Qt::LeftButton);
        VERIFY_RANGE(charts.seismicChart->xAxis->range(), keys);
        VERIFY_RANGE(charts.designChart->xAxis->range(), keys);

        // Zooming the design chart moves the seismic chart along.
        const QPoint from3 = PlotCentre(charts.designChart) - QPoint(30, 30);
        const QPoint to3 = PlotCentre(charts.designChart) + QPoint(30, 30);
        const QCPRange keys3(KeyAt(charts.designChart, from3.x()),
                             KeyAt(charts.designChart, to3.x()));
        const QCPRange values3(ValueAt(charts.designChart, to3.y()),
                               ValueAt(charts.designChart, from3.y()));
        Drag(charts.designChart, Qt::LeftButton, Qt::NoModifier, from3, {to3});
        VERIFY_RANGE(charts.designChart->xAxis->range(), keys3);
        VERIFY_RANGE(charts.designChart->yAxis->range(), values3);
        VERIFY_RANGE(charts.seismicChart->xAxis->range(), keys3);
        // The seismic chart still has the vertical range of its own first zoom; the second chart's
        // zoom changed only its keys.
        VERIFY_RANGE(charts.seismicChart->yAxis->range(), values);

        // A click restores the seismic chart; the design chart follows it
        // horizontally and keeps its own vertical range.
        QTest::mouseClick(charts.seismicChart, Qt::LeftButton, Qt::NoModifier,
                          PlotCentre(charts.seismicChart));
        VERIFY_RANGE(charts.seismicChart->xAxis->range(), fullKeys);
        VERIFY_RANGE(charts.seismicChart->yAxis->range(), fullValues);
        VERIFY_RANGE(charts.designChart->xAxis->range(), fullKeys);
        VERIFY_RANGE(charts.designChart->yAxis->range(), values3);

        // Its own full view stands upright from 0 to 1.
        QTest::mouseClick(charts.designChart, Qt::LeftButton, Qt::NoModifier,
                          PlotCentre(charts.designChart));
        VERIFY_RANGE(charts.designChart->xAxis->range(), fullKeys);
        VERIFY_RANGE(charts.designChart->yAxis->range(), QCPRange(0.0, 1.0));
        // The second click belongs to the design chart and must leave the other chart's vertical
        // range alone.
        VERIFY_RANGE(charts.seismicChart->yAxis->range(), fullValues);
    }

    // Movements are in pixels, so a positive second number means down. Each row lacks movement to
    // the right, movement down or both; "straight right" shows that a rectangle without height
    // does not zoom either.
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
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().wellChart;
        const QCPRange fullKeys = chart->xAxis->range();
        const QCPRange fullValues = chart->yAxis->range();
        const QPoint centre = PlotCentre(chart);
        Drag(chart, Qt::LeftButton, Qt::NoModifier, centre - QPoint(30, 30), {centre});
        // Proves that the first drag really zoomed. If it had not, the view would already be full
        // and the restore below would pass without doing anything.
        QVERIFY(!SameRange(chart->xAxis->range(), fullKeys));

        Drag(chart, Qt::LeftButton, Qt::NoModifier, centre, {centre + movement});

        VERIFY_RANGE(chart->xAxis->range(), fullKeys);
        VERIFY_RANGE(chart->yAxis->range(), fullValues);
    }

    void zoomingTheTimeChartKeepsItsVerticalRange() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().operatorChart;
        const QCPRange values = chart->yAxis->range();
        // The two limits are dereferenced, so the result has to hold them; the example pair loaded
        // above provides it.
        VERIFY_RANGE(values, QCPRange(*DisplayOf(fixture.Design().result).TimeChartBottom,
                                      *DisplayOf(fixture.Design().result).TimeChartTop));
        // The drag spans 80 pixels in both directions. Only the columns may count, and the
        // vertical range must be the one read before the drag.
        const QPoint from = PlotCentre(chart) - QPoint(40, 40);
        const QPoint to = PlotCentre(chart) + QPoint(40, 40);
        const QCPRange keys(KeyAt(chart, from.x()), KeyAt(chart, to.x()));
        Drag(chart, Qt::LeftButton, Qt::NoModifier, from, {to});
        VERIFY_RANGE(chart->xAxis->range(), keys);
        VERIFY_RANGE(chart->yAxis->range(), values);
    }

    void altDragPansTheSeismicChart() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        DesignCharts& charts = fixture.Charts();
        QCustomPlot* chart = charts.seismicChart;
        const QCPRange keys = chart->xAxis->range();
        const QCPRange values = chart->yAxis->range();
        const QPoint from = PlotCentre(chart);
        const QPoint to = from + QPoint(30, -20);
        // The range shifts against the pointer's movement so that the picture follows it. If 10
        // pixels are one unit, a drag of 30 pixels to the right lowers both ends by 3. The shift
        // has to be measured before the drag, since afterwards the same pixels stand for other
        // keys.
        const double keyShift = KeyAt(chart, from.x()) - KeyAt(chart, to.x());
        const double valueShift = ValueAt(chart, from.y()) - ValueAt(chart, to.y());
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        Drag(chart, Qt::LeftButton, Qt::AltModifier, from, {to});

        VERIFY_RANGE(chart->xAxis->range(),
                     (QCPRange(keys.lower + keyShift, keys.upper + keyShift)));
        VERIFY_RANGE(chart->yAxis->range(),
                     (QCPRange(values.lower + valueShift, values.upper + valueShift)));
        VERIFY_RANGE(charts.designChart->xAxis->range(), chart->xAxis->range());
        // Panning changes the view only.
        QCOMPARE(changed.count(), 0);
    }

    void rightDragPansTheDesignChart() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        DesignCharts& charts = fixture.Charts();
        QCustomPlot* chart = charts.designChart;
        const QCPRange keys = chart->xAxis->range();
        const QPoint from = PlotCentre(chart);
        const QPoint to = from + QPoint(-25, 15);
        const double keyShift = KeyAt(chart, from.x()) - KeyAt(chart, to.x());
        const double valueShift = ValueAt(chart, from.y()) - ValueAt(chart, to.y());

        Drag(chart, Qt::RightButton, Qt::NoModifier, from, {to});

        VERIFY_RANGE(chart->xAxis->range(),
                     (QCPRange(keys.lower + keyShift, keys.upper + keyShift)));
        // The design chart's vertical range is 0 to 1 after the load, so the shift itself is the
        // new lower end.
        VERIFY_RANGE(chart->yAxis->range(), (QCPRange(valueShift, 1.0 + valueShift)));
        VERIFY_RANGE(charts.seismicChart->xAxis->range(), chart->xAxis->range());
        // The right button both pans and opens the menu on this chart. A release after a movement
        // must count as a pan and leave the menu closed.
        QVERIFY(!charts.designChartMenu->isVisible());
    }

    void areasFillDownToTheBottomOfTheVisibleRange_data() {
        QTest::addColumn<int>("panRows"); // how far the view is panned down before drawing
        QTest::newRow("full view") << 0;
        // Panned so far that amplitude 0 lies well above the plot's bottom edge.
        QTest::newRow("zero above the bottom") << 120;
    }

    void areasFillDownToTheBottomOfTheVisibleRange() {
        QFETCH(int, panRows);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().seismicChart;
        // A plain left click restores the full view.
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, PlotCentre(chart));
        if (panRows != 0) {
            const QPoint from = PlotCentre(chart);
            // The pointer goes up by the given number of rows and takes the picture with it, so
            // the view moves down to values below zero.
            Drag(chart, Qt::LeftButton, Qt::AltModifier, from, {from - QPoint(0, panRows)});
            chart->replot();
            // Confirms that the zero line is more than 20 pixels above the bottom. Only then do
            // the rows sampled near the bottom show whether the fill goes on below zero.
            QVERIFY(chart->yAxis->coordToPixel(0.0) < chart->axisRect()->bottom() - 20);
        }
        // The picture has the widget's own size, so the pixel coordinates of the axis rectangle
        // apply to it unchanged.
        const QImage picture = chart->toPixmap(chart->width(), chart->height()).toImage();
        const QRect plot = chart->axisRect()->rect();
        const QColor sky = ChartColour(nivra::kSkyBlue, 64);
        // Sky blue at 191/255 over white.
        const QColor expected(qRound(sky.red() * sky.alphaF() + 255 * (1 - sky.alphaF())),
                              qRound(sky.green() * sky.alphaF() + 255 * (1 - sky.alphaF())),
                              qRound(sky.blue() * sky.alphaF() + 255 * (1 - sky.alphaF())));
        constexpr int kColourTolerance = 3;
        // All three channels must be close. The small tolerance allows for the rounding of the
        // painter's own blending.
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
            // This holds for the full view alone; after panning, the curve has moved up and may
            // reach the top rows.
            if (panRows == 0) {
                // Above the curve's highest point nothing is filled.
                QVERIFY(!filledNear(column, plot.top()));
            }
        }
        // The fill is drawn in slices of rows: they meet without a gap (a
        // white pixel below the column's first filled one) or an overlap (the
        // colour blended twice).
        const QColor twice(
            qRound(sky.red() * sky.alphaF() + expected.red() * (1 - sky.alphaF())),
            qRound(sky.green() * sky.alphaF() + expected.green() * (1 - sky.alphaF())),
            qRound(sky.blue() * sky.alphaF() + expected.blue() * (1 - sky.alphaF())));
        for (int column = plot.left() + 10; column < plot.right() - 10; column += 7) {
            // Searches down from the top for the first filled pixel. In a column without any, the
            // row ends up below the plot and the loop that follows does nothing; such columns are
            // caught by the count of filled columns instead.
            int row = plot.top();
            while (row <= plot.bottom() && !isFill(picture.pixelColor(column, row))) {
                ++row;
            }
            for (; row <= plot.bottom(); ++row) {
                const QColor c = picture.pixelColor(column, row);
                // Only pure white counts as a gap, so lines drawn across the fill in another
                // colour do not fail the test.
                QVERIFY2(c != QColor(Qt::white),
                         qPrintable(QStringLiteral("a gap at %1, %2").arg(column).arg(row)));
                // One channel that is clearly different is enough to pass; the pixel fails only
                // when all three match the doubly blended colour.
                QVERIFY2(std::abs(c.red() - twice.red()) > kColourTolerance ||
                             std::abs(c.green() - twice.green()) > kColourTolerance ||
                             std::abs(c.blue() - twice.blue()) > kColourTolerance,
                         qPrintable(QStringLiteral("filled twice at %1, %2").arg(column).arg(row)));
            }
        }
        // Adding 16 before dividing by 17 rounds up, because a last partial step still samples a
        // column. A plot 400 pixels wide gives 396 / 17 = 23. The result can be one more than the
        // loop visits, which the allowance of two below covers.
        const int sampled = (plot.width() - 20 + 16) / 17;
        // Grid lines may cross a sampled pixel; nearly every column is filled.
        QVERIFY2(
            filledColumns >= sampled - 2,
            qPrintable(QStringLiteral("%1 of %2 columns filled").arg(filledColumns).arg(sampled)));
    }

    // The design chart opens its menu on a right click that does not pan
    // (its right button pans); the operator chart on the ordinary request.
    void copiesAChartAsAVectorPicture_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<bool>("byRightClick");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("otherTitle");
        QTest::newRow("design chart")
            << "designChart" << true << QByteArray("Operator Design in Frequency")
            << QByteArray("Time Operator");
        QTest::newRow("operator chart") << "operatorChart" << false << QByteArray("Time Operator")
                                        << QByteArray("Operator Design in Frequency");
    }

    void copiesAChartAsAVectorPicture() {
        QFETCH(QString, chart);
        QFETCH(bool, byRightClick);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, otherTitle);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        DesignCharts& charts = fixture.Charts();
        QCustomPlot* plot = ChartNamed(charts, chart);
        QVERIFY(plot != nullptr);
        QMenu* menu =
            plot == charts.designChart ? charts.designChartMenu : charts.operatorChartMenu;
        // Puts known text on the clipboard first. Its absence afterwards shows that the copy
        // replaced the contents and did not merely add formats or do nothing.
        QApplication::clipboard()->setText(QStringLiteral("before"));

        if (byRightClick) {
            QTest::mouseClick(plot, Qt::RightButton, Qt::NoModifier, PlotCentre(plot));
        } else {
            // QTest's mouse click sends only press and release, not the context menu request that
            // the platform would normally add. For the operator chart that request is therefore
            // sent by hand, with the position in both widget and screen coordinates.
            QContextMenuEvent request(QContextMenuEvent::Mouse, PlotCentre(plot),
                                      plot->mapToGlobal(PlotCentre(plot)));
            QApplication::sendEvent(plot, &request);
        }
        // Checked directly after the event returns, so the menu has to open without blocking. A
        // menu run with its own event loop would hold up the test at the line before.
        QVERIFY(menu->isVisible());
        // value(0) gives null for an empty menu where at(0) would stop the program, so the next
        // check can report it as an ordinary failure.
        QAction* copy = menu->actions().value(0);
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->text(), QStringLiteral("Copy to clipboard (vector)"));
        copy->trigger();
        menu->hide();

        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QVERIFY(data->hasFormat(QStringLiteral("image/svg+xml")));
        QVERIFY(!data->hasText());
        const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
        QVERIFY(svg.contains("<svg"));
        // The viewBox must repeat the widget's size in pixels, for example "0 0 640 480", so that
        // the vector picture keeps the chart's proportions.
        QVERIFY(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                                 .arg(plot->width())
                                 .arg(plot->height())
                                 .toLatin1()));
        QVERIFY(svg.contains(title));
        // The other chart's title must be absent, which rules out that the wrong chart was copied
        // or both were put into one picture.
        QVERIFY(!svg.contains(otherTitle));
        // The clipboard also carries a pixel image for programs that cannot read the vector
        // format, and it must have the chart's size.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(image.size(), plot->size());
    }

    // A graph is given its list in order of key whatever order the list holds;
    // with distinct keys that order is the only one.
    void graphDataIsInOrderOfKey_data() {
        QTest::addColumn<QVector<double>>("keys");
        QTest::newRow("in order") << QVector<double>{0.0, 1.0, 2.0, 3.0};
        // A spectrum whose 0 Hz was moved to 0.01 Hz past finer frequencies.
        QTest::newRow("first point moved") << QVector<double>{0.01, 0.004, 0.008, 0.012, 0.016};
        QTest::newRow("reversed") << QVector<double>{5.0, 4.0, 3.0, 2.0, 1.0, 0.0};
        QTest::newRow("ties") << QVector<double>{2.0, 1.0, 1.0, 0.5, 2.0};
    }

    void graphDataIsInOrderOfKey() {
        QFETCH(QVector<double>, keys);
        QCustomPlot chart;
        QCPGraph* graph = chart.addGraph();
        PointList list;
        std::vector<std::pair<double, double>> expected;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // The value is the point's index in the list, so points with the same key can still be
            // told apart and each can be traced. In "first point moved" the values must come out
            // in the order 1, 2, 0, 3, 4.
            list.Add(keys[i], static_cast<double>(i));
            expected.emplace_back(keys[i], static_cast<double>(i));
        }
        SetGraphData(graph, list);

        std::vector<std::pair<double, double>> shown;
        for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd();
             ++point) {
            shown.emplace_back(point->key, point->value);
        }
        // The order is checked by key alone, which accepts ties in either order. It has to be
        // checked before the sort below, after which it would always hold.
        QVERIFY(std::is_sorted(shown.begin(), shown.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
        // Tied keys may come in either order; every point is there once.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, expected);
    }

    // A run that gives the same lists redraws nothing; a moved amplitude
    // threshold redraws the charts whose lists or lines changed, not the well's.
    void replotsOnlyChartsThatChanged() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        DesignCharts& charts = fixture.Charts();
        // A chart gets an entry only when it replots, so an empty map means that none did.
        std::map<QString, int> replots;
        // Connected after the load, so the replots that belong to loading are not counted.
        for (QCustomPlot* chart :
             {charts.seismicChart, charts.wellChart, charts.designChart, charts.operatorChart}) {
            QObject::connect(chart, &QCustomPlot::afterReplot, chart,
                             [&replots, chart] { ++replots[chart->objectName()]; });
        }

        fixture.Session().Refresh();
        QVERIFY2(replots.empty(), "a run with unchanged inputs replotted a chart");

        const OperatorDesign& design = fixture.Design();
        // A quarter of the way from the present threshold to the spectrum's highest value: from
        // 0.2 with a maximum of 1 it goes to 0.4. The threshold thus really changes but stays
        // within the data.
        const double threshold =
            design.settings.AmplitudeThreshold +
            0.25 * (design.inputs.SeismicSpectrum.MaxY() - design.settings.AmplitudeThreshold);
        // The move and the release are made directly on the session, in the order a mouse drag
        // causes them: the first shifts the line, the second triggers the run.
        fixture.Session().MoveAmplitudeThreshold(threshold);
        fixture.Session().AmplitudeThresholdReleased();
        // count() on a map is 0 or 1, so these checks ask whether a chart was replotted at all,
        // not how often.
        QVERIFY(replots.count(QStringLiteral("seismicChart")) == 1);
        QVERIFY(replots.count(QStringLiteral("designChart")) == 1);
        QVERIFY(replots.count(QStringLiteral("operatorChart")) == 1);
        QCOMPARE(replots.count(QStringLiteral("wellChart")), std::size_t{0});
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated moc
// file has to be included after it for its slots to be known to Qt.
NIVRA_UI_TEST_MAIN(ChartToolsTest)
#include "chart_tools_test.moc"
#include "engine/design/design_display.h"

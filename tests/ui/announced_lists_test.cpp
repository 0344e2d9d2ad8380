// The session announces which parts of the design a command changed, and the
// charts redraw exactly those: a graph takes new data only when its list's
// points changed, and a chart replots once per gesture, and only when
// something it draws changed. Seen through QCustomPlot itself: a graph's
// data is re-set into a fresh buffer, and every replot emits afterReplot.

#include "support/workbench_fixture.h"

#include "ui/design_lists.h"
#include "ui/qc_window.h"

#include <QSignalSpy>
#include <QtTest>

#include <array>
#include <memory>
#include <vector>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// The design's point lists by the part of the announcement that names them.
std::vector<std::pair<DesignList, const PointList*>> ListsOf(const OperatorDesign& design) {
    return {
        {DesignList::SeismicSpectrum, &design.inputs.SeismicSpectrum},
        {DesignList::SeismicNormalised, &design.inputs.SeismicSpectrumNormalised},
        {DesignList::WellSpectrum, &design.inputs.WellSpectrumLog10},
        {DesignList::FitPoints, &design.result.WellFitPointsLog10},
        {DesignList::WellTrend, &design.result.WellTrend},
        {DesignList::RawOperator, &design.result.RawOperatorNormalised},
        {DesignList::Operator, &design.result.Operator},
        {DesignList::OperatorSpectrum, &design.result.OperatorSpectrum},
        {DesignList::Kaiser, &design.result.KaiserWeights},
        {DesignList::QcCorrected, &design.result.QcCorrectedSpectrum},
        {DesignList::QcResidual, &design.result.QcResidual},
    };
}

// Every graph of the main window and the QC window that draws a list, with
// the points it must show (the Kaiser curve is drawn from DisplayOf).
struct DrawnGraph {
    const QCPGraph* graph;
    std::vector<ListPoint> points;
    const char* name;
};

std::vector<DrawnGraph> DrawnGraphs(const Workbench& bench) {
    const OperatorDesign& design = bench.session->Design();
    const DesignCharts& charts = bench.mainWindow->Charts();
    const QcWindow& qc = *bench.qcWindow;
    return {
        {charts.seismicArea, design.inputs.SeismicSpectrum.Points(), "seismic spectrum"},
        {charts.wellPoints, design.inputs.WellSpectrumLog10.Points(), "well spectrum"},
        {charts.wellTrendCurve, design.result.WellTrend.Points(), "well trend"},
        {charts.operatorSpectrumCurve, design.result.OperatorSpectrum.Points(),
         "operator spectrum curve"},
        {charts.normalisedSeismicArea, design.inputs.SeismicSpectrumNormalised.Points(),
         "normalised seismic spectrum"},
        {charts.rawOperatorArea, design.result.RawOperatorNormalised.Points(), "raw operator"},
        {charts.operatorSpectrumArea, design.result.OperatorSpectrum.Points(),
         "operator spectrum area"},
        {charts.operatorCurve, design.result.Operator.Points(), "operator"},
        {charts.kaiserCurve, DisplayOf(design.result).KaiserCurve.Points(), "Kaiser curve"},
        {qc.wellTrendCurve, design.result.WellTrend.Points(), "QC well trend"},
        {qc.correctedSpectrumArea, design.result.QcCorrectedSpectrum.Points(), "QC corrected"},
        {qc.residualCurve, design.result.QcResidual.Points(), "QC residual"},
    };
}

// The buffer holding a graph's points. Setting a graph's data moves it into
// a buffer allocated while the old one still lived, so the address changes
// exactly when the data was set.
const void* DataBuffer(const QCPGraph* graph) {
    return graph->data()->isEmpty() ? nullptr : &*graph->data()->constBegin();
}

// The state of every drawn graph and the replots of every main chart from
// the moment it is taken.
class ChartWatch {
public:
    explicit ChartWatch(const Workbench& bench) : bench_(bench), before_(DrawnGraphs(bench)) {
        for (const DrawnGraph& drawn : before_) {
            buffers_.push_back(DataBuffer(drawn.graph));
        }
        const DesignCharts& charts = bench.mainWindow->Charts();
        std::size_t i = 0;
        for (QCustomPlot* chart :
             {charts.seismicChart, charts.wellChart, charts.designChart, charts.operatorChart}) {
            charts_[i] = chart;
            replots_[i] = std::make_unique<QSignalSpy>(chart, &QCustomPlot::afterReplot);
            ranges_[i] = {chart->xAxis->range(), chart->yAxis->range()};
            ++i;
        }
    }

    // The graphs whose data was set differently from whether their points
    // changed, in words; empty when exactly the changed ones were set.
    QStringList WronglyRedrawn() const {
        QStringList faults;
        const std::vector<DrawnGraph> after = DrawnGraphs(bench_);
        for (std::size_t i = 0; i < after.size(); ++i) {
            const bool changed = after[i].points != before_[i].points;
            const bool set = DataBuffer(after[i].graph) != buffers_[i];
            if (changed != set) {
                faults << QStringLiteral("%1: points %2, data %3")
                              .arg(QLatin1String(after[i].name),
                                   changed ? QStringLiteral("changed") : QStringLiteral("kept"),
                                   set ? QStringLiteral("set") : QStringLiteral("kept"));
            }
        }
        return faults;
    }
    // The graphs whose data was set, by name.
    QStringList Redrawn() const {
        QStringList names;
        const std::vector<DrawnGraph> after = DrawnGraphs(bench_);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (DataBuffer(after[i].graph) != buffers_[i]) {
                names << QLatin1String(after[i].name);
            }
        }
        return names;
    }
    // Replots of each main chart, and whether a graph of it took new data or
    // its ranges moved.
    int Replots(std::size_t chart) const { return static_cast<int>(replots_[chart]->count()); }
    bool Changed(std::size_t chart) const {
        const std::vector<DrawnGraph> after = DrawnGraphs(bench_);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i].graph->parentPlot() == charts_[chart] &&
                DataBuffer(after[i].graph) != buffers_[i]) {
                return true;
            }
        }
        return ranges_[chart] !=
               std::pair{charts_[chart]->xAxis->range(), charts_[chart]->yAxis->range()};
    }

private:
    const Workbench& bench_;
    std::vector<DrawnGraph> before_;
    std::vector<const void*> buffers_;
    std::array<QCustomPlot*, 4> charts_{};
    std::array<std::unique_ptr<QSignalSpy>, 4> replots_;
    std::array<std::pair<QCPRange, QCPRange>, 4> ranges_;
};

constexpr std::size_t kSeismicChart = 0;
constexpr std::size_t kWellChart = 1;

// The lists whose points differ between two copies of a design's lists.
DesignLists DifferingLists(const std::vector<std::vector<ListPoint>>& before,
                           const OperatorDesign& design) {
    DesignLists differing;
    const auto lists = ListsOf(design);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (lists[i].second->Points() != before[i]) {
            differing.Add(lists[i].first);
        }
    }
    return differing;
}

std::vector<std::vector<ListPoint>> CopyLists(const OperatorDesign& design) {
    std::vector<std::vector<ListPoint>> copies;
    for (const auto& [part, list] : ListsOf(design)) {
        copies.push_back(list->Points());
    }
    return copies;
}

// The point lists among an announced set (the parts that are not lists left out).
DesignLists ListParts(const DesignLists& announced, const OperatorDesign& design) {
    DesignLists lists;
    for (const auto& [part, list] : ListsOf(design)) {
        if (announced.Has(part)) {
            lists.Add(part);
        }
    }
    return lists;
}

DesignLists AnnouncedLists(const QSignalSpy& spy) {
    DesignLists lists;
    for (const QList<QVariant>& arguments : spy) {
        lists |= qvariant_cast<SessionChange>(arguments.at(0)).lists;
    }
    return lists;
}

// Pixels a drag moves a line by: well inside every chart's plot.
constexpr int kDragPixels = 20;

} // namespace

Q_DECLARE_METATYPE(nivra::ui::DesignLists)

class AnnouncedListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One line dragged and released: the release runs the design; the
    // session announces the lists that came out different, and only their
    // graphs take new data. The amplitude threshold and the operator length
    // leave the seismic and the well spectrum (and their charts) alone.
    void aReleaseRedrawsTheChangedListsOnly_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<DesignLists>("kept");
        // Whether the run's lists come out different at all: the operator
        // length only sets the sample count.
        QTest::addColumn<bool>("listsChange");
        QTest::newRow("amplitude threshold")
            << "seismicChart"
            << DesignLists{DesignList::SeismicSpectrum, DesignList::SeismicNormalised,
                           DesignList::WellSpectrum,    DesignList::FitPoints,
                           DesignList::WellTrend,       DesignList::Kaiser}
            << true;
        QTest::newRow("operator length")
            << "operatorChart"
            << DesignLists{DesignList::SeismicSpectrum, DesignList::SeismicNormalised,
                           DesignList::WellSpectrum,    DesignList::FitPoints,
                           DesignList::WellTrend,       DesignList::RawOperator}
            << false;
        QTest::newRow("regression limit")
            << "wellChart"
            << DesignLists{DesignList::SeismicSpectrum, DesignList::SeismicNormalised,
                           DesignList::WellSpectrum}
            << true;
    }
    void aReleaseRedrawsTheChangedListsOnly() {
        QFETCH(QString, chart);
        QFETCH(DesignLists, kept);
        QFETCH(bool, listsChange);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const OperatorDesign& design = fixture.Design();
        QCustomPlot* plot = ChartNamed(fixture.Charts(), chart);
        QVERIFY(plot != nullptr);
        const QPoint centre = PlotCentre(plot);
        QPoint press;
        QPoint release;
        if (plot == fixture.Charts().seismicChart) {
            press = QPoint(centre.x(), PixelOf(plot, 0.0, design.settings.AmplitudeThreshold).y());
            release = press + QPoint(0, -kDragPixels);
        } else if (plot == fixture.Charts().wellChart) {
            press = QPoint(PixelOf(plot, design.settings.RegressionHighLog10, 0.0).x(), centre.y());
            release = press + QPoint(-kDragPixels, 0);
        } else {
            press = QPoint(PixelOf(plot, design.settings.LengthEnd, 0.0).x(), centre.y());
            release = press + QPoint(-kDragPixels, 0);
        }
        QTest::mousePress(plot, Qt::LeftButton, Qt::ControlModifier, press);
        QTest::mouseMove(plot, release);
        QCoreApplication::processEvents();
        const std::vector<std::vector<ListPoint>> before = CopyLists(design);
        ChartWatch watch(*fixture.bench);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QTest::mouseRelease(plot, Qt::LeftButton, Qt::ControlModifier, release);
        QCoreApplication::processEvents();

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Design, run completed")});
        // Exactly the lists that differ are announced, the kept ones among them not.
        const DesignLists differing = DifferingLists(before, design);
        QCOMPARE(ListParts(AnnouncedLists(changed), design), differing);
        QCOMPARE(!differing.Empty(), listsChange);
        QVERIFY(!differing.HasAny(kept));
        QCOMPARE(watch.WronglyRedrawn(), QStringList());
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
        // One replot per chart at most, and one of every chart that shows
        // new data or ranges.
        for (std::size_t i = 0; i < 4; ++i) {
            QVERIFY2(
                watch.Replots(i) <= 1 && (!watch.Changed(i) || watch.Replots(i) == 1),
                qPrintable(QStringLiteral("chart %1: %2 replots").arg(i).arg(watch.Replots(i))));
        }
        QCOMPARE(watch.Replots(kSeismicChart), 0);
        QCOMPARE(watch.Replots(kWellChart), plot == fixture.Charts().wellChart ? 1 : 0);
    }

    // A run that gives every list as it was announces no list, sets no
    // graph's data and replots nothing.
    void aRunThatChangesNothingRedrawsNothing() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        ChartWatch watch(*fixture.bench);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        fixture.Main().RefreshClicked();
        QCoreApplication::processEvents();

        QCOMPARE(Announced(changed), QStringList{QStringLiteral("Design, run completed")});
        QVERIFY(AnnouncedLists(changed).Empty());
        QCOMPARE(watch.Redrawn(), QStringList());
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(watch.Replots(i), 0);
        }
    }

    // While a line is dragged only its position is announced: no graph takes
    // data, and only the chart of the line replots, once per move.
    void aLineMoveRedrawsOnlyItsChart() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* plot = fixture.Charts().seismicChart;
        const QPoint press(PlotCentre(plot).x(),
                           PixelOf(plot, 0.0, fixture.Design().settings.AmplitudeThreshold).y());
        QTest::mousePress(plot, Qt::LeftButton, Qt::ControlModifier, press);
        ChartWatch watch(*fixture.bench);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QTest::mouseMove(plot, press + QPoint(0, -kDragPixels));
        QCoreApplication::processEvents();

        QCOMPARE(Announced(changed), QStringList{QStringLiteral("LinePositions")});
        QCOMPARE(AnnouncedLists(changed), DesignLists{DesignList::AmplitudeThreshold});
        QCOMPARE(watch.Redrawn(), QStringList());
        QCOMPARE(watch.Replots(kSeismicChart), 1);
        for (std::size_t i = 1; i < 4; ++i) {
            QCOMPARE(watch.Replots(i), 0);
        }
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::ControlModifier,
                            press + QPoint(0, -kDragPixels));
    }
};

NIVRA_UI_TEST_MAIN(AnnouncedListsTest)
#include "announced_lists_test.moc"

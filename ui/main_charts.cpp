/*
 * Builds the four charts of the main window and keeps them in step with the operator design. Each
 * data series is tied to one of the design's point lists by a feed that remembers the revision
 * last shown; Refresh copies lists whose revision has changed, places the threshold and fit lines,
 * lets the zoom rules follow the data and replots the charts that changed. Threshold drags write
 * straight into the design and redraw only their own chart, while the form's mouse-up handlers do
 * the rest. The charts must be built before the zoom and drag tools, and both before the first
 * Refresh.
 */
#include "ui/main_charts.h"

#include "ui/chart_clipboard.h"
#include "ui/chart_series.h"
#include "ui/chart_style.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/threshold_drag.h"
#include "ui/zoom_rule.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace nivra::ui {

namespace {

constexpr int kThresholdWidth = 3;
constexpr int kCurveWidth = 3;
constexpr int kOperatorWidth = 2;
constexpr nivra::Colour kYellow = 0xFFFF00u;
constexpr nivra::Colour kSilver = 0xC0C0C0u;
constexpr double kWellMarkerSize = 5.0;
// Axes that follow the data leave this share of the data's span free at
// either end, so lines at the extremes stay visible and can be taken.
constexpr double kDataMargin = 0.01;

// The smallest interval holding the finite values added.
class Extent {
public:
    void Add(double value) {
        // Infinities and NaN are passed over, since a single one would spoil the axis range for
        // all other points.
        if (std::isfinite(value)) {
            low_ = std::min(low_, value);
            high_ = std::max(high_, value);
        }
    }
    void AddKeys(const nivra::PointList& list) {
        for (const auto& point : list.Points()) {
            Add(point.x);
        }
    }
    void AddValues(const nivra::PointList& list) {
        for (const auto& point : list.Points()) {
            Add(point.y);
        }
    }
    // The interval widened by the data margin; a fallback when empty, a
    // unit around a single value.
    QCPRange Range(double margin = kDataMargin) const {
        // The limits start crossed, low at plus infinity and high at minus infinity, so low above
        // high means that no finite value was added.
        if (low_ > high_) {
            return QCPRange(0.0, 1.0);
        }
        if (low_ == high_) {
            // An axis needs a width above zero. Half the width is 5 % of the value but at least
            // 0.5: 100 gives 95 to 105, 2 gives 1.5 to 2.5.
            const double half = std::max(std::abs(low_) * 0.05, 0.5);
            return QCPRange(low_ - half, high_ + half);
        }
        // The margin is a share of the span, added at both ends: 0 to 200 with 0.01 becomes -2 to
        // 202.
        const double free = (high_ - low_) * margin;
        return QCPRange(low_ - free, high_ + free);
    }

private:
    double low_ = std::numeric_limits<double>::infinity();
    double high_ = -std::numeric_limits<double>::infinity();
};

// Gives a usable axis range for limits in either order. Bottom below top is taken as it stands;
// otherwise Extent sorts them without a margin, so 3 and 1 become 1 to 3, and widens equal ones,
// so 0 and 0 become -0.5 to 0.5.
QCPRange Fixed(double bottom, double top) {
    if (bottom < top) {
        return QCPRange(bottom, top);
    }
    Extent extent;
    extent.Add(bottom);
    extent.Add(top);
    return extent.Range(0.0);
}

QPen LinePen(nivra::Colour colour, int width, int transparency = 0) {
    return QPen(ChartColour(colour, transparency), width);
}

} // namespace

// BuildTools attaches to the charts made by the four calls before it, and Refresh uses the feeds,
// lines and zoom rules of all five, so the order matters. Until Refresh runs, the series hold no
// points from the design.
MainCharts::MainCharts(TForm1& form, nivra::OperatorDesign& design) : form_(form), design_(design) {
    BuildChart1();
    BuildChart2();
    BuildChart3();
    BuildChart4();
    BuildTools();
    Refresh();
}

MainCharts::~MainCharts() = default;

void MainCharts::BuildChart1() {
    QCustomPlot* chart = CreateChart(form_.Panel2, QStringLiteral("Seismic Amlitude Spectrum"),
                                     QStringLiteral("Amplitude"), QStringLiteral("Frequency (Hz)"));
    chart->setObjectName(QStringLiteral("Chart1"));
    form_.Chart1 = chart;
    const QPen threshold = LinePen(nivra::kRed, kThresholdWidth);
    // The threshold is a chart item, and QCustomPlot lists only plottables in the legend by
    // itself, so the entry is added separately with the same pen.
    AddLegendKey(chart, threshold, QStringLiteral("Amplitude Treshold"));
    form_.Chart1ConstantLine1 = AddConstantLine(chart, Qt::Horizontal, threshold);
    form_.Chart1AreaSeries1 = AddAreaSeries(chart, ChartColour(nivra::kSkyBlue, 64), Qt::NoPen,
                                            QStringLiteral("Seismic Amplitude Spectrum"));
    AddFeed(form_.Chart1AreaSeries1, design_.ListChartSource1);
}

void MainCharts::BuildChart2() {
    QCustomPlot* chart =
        CreateChart(form_.Panel2, QStringLiteral("Well Impedance Spectrum"),
                    QStringLiteral("log(Amplitude)"), QStringLiteral("log(Frequency)"));
    chart->setObjectName(QStringLiteral("Chart2"));
    form_.Chart2 = chart;
    const QPen fit = LinePen(nivra::kBlue, kCurveWidth);
    AddLegendKey(chart, fit, QStringLiteral("Linear Fit on Well Spectrum"));
    // This line has no feed: Refresh sets it from the intercept and slope of the design and hides
    // it while the fit is not valid.
    form_.Chart2FitSeries1 = AddStraightLine(chart, fit);
    const QPen threshold = LinePen(nivra::kRed, kThresholdWidth);
    // One legend entry stands for both lines, which share the pen.
    AddLegendKey(chart, threshold, QStringLiteral("Regression Tresholds"));
    form_.Chart2ConstantLine1 = AddConstantLine(chart, Qt::Vertical, threshold);
    form_.Chart2ConstantLine2 = AddConstantLine(chart, Qt::Vertical, threshold);

    QCPGraph* well = AddLineSeries(chart, Qt::NoPen, QStringLiteral("Well Impedance Spectrum"));
    // No connecting line is drawn and the squares have no outline, so the brush alone makes the
    // points visible.
    well->setLineStyle(QCPGraph::lsNone);
    well->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, Qt::NoPen,
                                          QBrush(ChartColour(nivra::kSkyBlue, 50)),
                                          kWellMarkerSize));
    form_.Chart2LineSeries1 = well;
    AddFeed(well, design_.ListChartSource2);
}

void MainCharts::BuildChart3() {
    QCustomPlot* chart =
        CreateChart(form_.Panel2, QStringLiteral("Operator Design in Frequency"),
                    QStringLiteral("Normalized amplitude"), QStringLiteral("Frequency (Hz)"));
    chart->setObjectName(QStringLiteral("Chart3"));
    form_.Chart3 = chart;
    form_.Chart3LineSeries2 = AddLineSeries(chart, LinePen(nivra::kRed, kCurveWidth),
                                            QStringLiteral("Well Trend Spectrum"));
    form_.Chart3LineSeries4 = AddLineSeries(chart, LinePen(nivra::kBlue, kCurveWidth, 128),
                                            QStringLiteral("Final Operator"));
    form_.Chart3AreaSeries1 = AddAreaSeries(chart, ChartColour(nivra::kSkyBlue, 128), Qt::NoPen,
                                            QStringLiteral("Norm. Seismic Amplitude Spectrum"));
    form_.Chart3AreaSeries2 = AddAreaSeries(chart, ChartColour(nivra::kRed, 120), Qt::NoPen,
                                            QStringLiteral("Raw Operator"));
    form_.Chart3AreaSeries3 = AddAreaSeries(chart, ChartColour(kYellow, 126), Qt::NoPen, {});
    AddFeed(form_.Chart3LineSeries2, design_.WellTrendSpectrumSource);
    AddFeed(form_.Chart3LineSeries4, design_.BackTransformSource);
    AddFeed(form_.Chart3AreaSeries1, design_.NormSeisAmpSpectrumSource);
    AddFeed(form_.Chart3AreaSeries2, design_.OpSource);
    // The same list also feeds Chart3LineSeries4, which draws the outline of this area. That feed
    // was added earlier, so Refresh can let this one share its points.
    AddFeed(form_.Chart3AreaSeries3, design_.BackTransformSource);

    form_.PopupMenu1 = new QMenu(chart);
    form_.MenuItem1 = form_.PopupMenu1->addAction(QStringLiteral("Copy to clipboard (vector)"));
    // Naming the form as context makes Qt drop the connection when the form is destroyed.
    QObject::connect(form_.MenuItem1, &QAction::triggered, &form_,
                     [this] { NivraApplication::RunHandler([this] { form_.MenuItem1Click(); }); });
    // The right button pans this chart; a right click without a pan opens the menu.
    chart->setContextMenuPolicy(Qt::PreventContextMenu);
}

void MainCharts::BuildChart4() {
    QCustomPlot* chart = CreateChart(form_.Panel2, QStringLiteral("Time Operator"),
                                     QStringLiteral("Amplitude"), QStringLiteral("TWT (s)"));
    chart->setObjectName(QStringLiteral("Chart4"));
    form_.Chart4 = chart;
    form_.Chart4LineSeries1 = AddLineSeries(chart, LinePen(nivra::kBlue, kOperatorWidth, 50),
                                            QStringLiteral("Final Operator"));
    const QPen threshold = LinePen(nivra::kRed, kThresholdWidth);
    AddLegendKey(chart, threshold, QStringLiteral("Length Tresholds"));
    form_.Chart4ConstantLine1 = AddConstantLine(chart, Qt::Vertical, threshold);
    form_.Chart4ConstantLine2 = AddConstantLine(chart, Qt::Vertical, threshold);
    QPen taper(ChartColour(kSilver), 1, Qt::DotLine);
    form_.Chart4LineSeries2 = AddLineSeries(chart, taper, {});
    AddFeed(form_.Chart4LineSeries1, design_.OperatorInTimeSource);
    AddFeed(form_.Chart4LineSeries2, design_.TaperSource);

    form_.PopupMenu2 = new QMenu(chart);
    form_.MenuItem2 = form_.PopupMenu2->addAction(QStringLiteral("Copy to clipboard (vector)"));
    QObject::connect(form_.MenuItem2, &QAction::triggered, &form_,
                     [this] { NivraApplication::RunHandler([this] { form_.MenuItem2Click(); }); });
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt sends this signal only under the CustomContextMenu policy. The position is in the chart's
    // own coordinates, while popup needs screen coordinates.
    QObject::connect(chart, &QWidget::customContextMenuRequested, &form_,
                     [this](const QPoint& position) {
                         form_.PopupMenu2->popup(form_.Chart4->mapToGlobal(position));
                     });
}

void MainCharts::BuildTools() {
    // The drag callbacks capture this reference by reference and so refer to the design itself,
    // not to this local name; they stay valid after the method returns, for as long as the design
    // lives.
    nivra::OperatorDesign& design = design_;

    // The seismic and the design chart share one horizontal full view, the
    // union of their frequencies, so that following the data never pulls
    // the linked pair apart.
    auto linkedKeys = [this] {
        // With a spectrum from 0 to 125 and an operator from 0 to 250, both charts get -2.5 to
        // 252.5: the union plus the margin of 1 % at either end.
        Extent keys;
        keys.AddKeys(design_.ListChartSource1);
        keys.AddKeys(design_.NormSeisAmpSpectrumSource);
        keys.AddKeys(design_.WellTrendSpectrumSource);
        keys.AddKeys(design_.OpSource);
        keys.AddKeys(design_.BackTransformSource);
        return keys.Range();
    };

    ZoomRuleOptions chart1Options;
    chart1Options.selectionPen = Qt::NoPen;
    chart1Options.selectionBrush = QApplication::palette().color(QPalette::Mid);
    // The view function is kept by the zoom rule beyond this method, so linkedKeys is copied into
    // it rather than referred to.
    auto* zoom1 = new ZoomRule(form_.Chart1, chart1Options, [this, linkedKeys] {
        Extent values;
        values.AddValues(design_.ListChartSource1);
        // Counting the threshold keeps its line inside the full view even when it lies above the
        // whole spectrum.
        values.Add(design_.AmplitudeThreshold);
        return ChartView{linkedKeys(), values.Range()};
    });

    auto* zoom2 = new ZoomRule(form_.Chart2, ZoomRuleOptions{}, [this] {
        Extent keys;
        keys.AddKeys(design_.ListChartSource2);
        // Both limits widen the horizontal view, so they can still be reached when they lie
        // outside the well data.
        keys.Add(design_.RegressionLow);
        keys.Add(design_.RegressionHigh);
        Extent values;
        values.AddValues(design_.ListChartSource2);
        return ChartView{keys.Range(), values.Range()};
    });

    ZoomRuleOptions chart3Options;
    chart3Options.panButton = Qt::RightButton;
    chart3Options.panModifiers = Qt::NoModifier;
    auto* zoom3 = new ZoomRule(form_.Chart3, chart3Options, [linkedKeys] {
        // The vertical view is fixed at 0 to 1, without a margin and whatever the data hold; only
        // the frequencies follow the lists.
        return ChartView{linkedKeys(), QCPRange(0.0, 1.0)};
    });
    // The chart's own context menu is switched off in BuildChart3, so this callback is the way the
    // menu opens.
    zoom3->OnPlainRightClick = [this](const QPoint& position) {
        form_.PopupMenu1->popup(form_.Chart3->mapToGlobal(position));
    };

    ZoomRuleOptions chart4Options;
    chart4Options.horizontalZoomOnly = true;
    auto* zoom4 = new ZoomRule(form_.Chart4, chart4Options, [this] {
        Extent keys;
        keys.AddKeys(design_.OperatorInTimeSource);
        keys.AddKeys(design_.TaperSource);
        keys.Add(design_.LengthStart);
        keys.Add(design_.LengthEnd);
        QCPRange values;
        // Both limits must be set for the fixed range to apply; with one missing, the range comes
        // from the operator and taper values. Refresh makes the same test and has to stay in
        // agreement with this one.
        if (design_.TimeChartTop && design_.TimeChartBottom) {
            values = Fixed(*design_.TimeChartBottom, *design_.TimeChartTop);
        } else {
            Extent data;
            data.AddValues(design_.OperatorInTimeSource);
            data.AddValues(design_.TaperSource);
            values = data.Range();
        }
        return ChartView{keys.Range(), values};
    });
    zoomRules_ = {zoom1, zoom2, zoom3, zoom4};
    // The two linked rules both take their horizontal view from linkedKeys. If one used other
    // keys, following the data would give the pair two competing ranges.
    LinkHorizontalRanges(*zoom1, *zoom3);

    // Each draggable line is a getter and a setter on a field of the design, so the design holds
    // the position and the drawn line is only brought after it by PlaceThresholds.
    auto* drag1 = new ThresholdDrag(
        form_.Chart1,
        {DraggableLine{Qt::Horizontal, [&design] { return design.AmplitudeThreshold; },
                       [&design](double y) { design.AmplitudeThreshold = y; }}},
        Qt::SizeVerCursor);
    drag1->AfterMouseUp = [this] {
        NivraApplication::RunHandler(
            [this] { form_.ChartToolset1DataPointDragTool1AfterMouseUp(); });
    };

    auto* drag2 =
        new ThresholdDrag(form_.Chart2,
                          {DraggableLine{Qt::Vertical, [&design] { return design.RegressionLow; },
                                         [&design](double x) { design.RegressionLow = x; }},
                           DraggableLine{Qt::Vertical, [&design] { return design.RegressionHigh; },
                                         [&design](double x) { design.RegressionHigh = x; }}},
                          Qt::SizeHorCursor);
    drag2->AfterMouseUp = [this] {
        NivraApplication::RunHandler([this] { form_.OnAfterMouseUpChart2(); });
    };

    auto* drag4 =
        new ThresholdDrag(form_.Chart4,
                          {DraggableLine{Qt::Vertical, [&design] { return design.LengthStart; },
                                         [&design](double x) { design.LengthStart = x; }},
                           DraggableLine{Qt::Vertical, [&design] { return design.LengthEnd; },
                                         [&design](double x) { design.LengthEnd = x; }}},
                          Qt::SizeHorCursor);
    // Of the three drags, this one alone also hands a position to the form through OnDrag; the
    // others call it only through AfterMouseUp.
    drag4->OnDrag = [this](double time) { form_.ondrag(time); };
    drag4->AfterMouseUp = [this] {
        NivraApplication::RunHandler([this] { form_.Chart4MouseUp(); });
    };

    // Chart3 has no threshold lines and so no entry here, which is why DragOf throws for it.
    drags_ = {drag1, drag2, drag4};
    for (ThresholdDrag* drag : drags_) {
        // The chart is found as the parent of the drag, a link DragOf relies on as well.
        auto* chart = qobject_cast<QCustomPlot*>(drag->parent());
        drag->OnMoved = [this, chart] { RedrawThresholds(chart); };
    }
}

void MainCharts::AddFeed(QCPGraph* graph, const nivra::PointList& list) {
    // The feed keeps the address of the list, not a copy, so the list must stay in place while the
    // charts are in use. The false flag forces a first copy even if the list's revision is still
    // 0.
    feeds_.push_back(Feed{graph, &list, 0, false});
}

// Brings the threshold lines of one chart to the positions in the design and tells whether one of
// them moved. It does not replot; that is left to the caller. Chart3 matches no branch and gives
// false.
bool MainCharts::PlaceThresholds(QCustomPlot* chart) {
    auto place = [](QCPItemStraightLine* line, Qt::Orientation orientation, double position) {
        // An unchanged line reports no move, which spares the chart a replot.
        if (ConstantLinePosition(line, orientation) == position) {
            return false;
        }
        SetConstantLine(line, orientation, position);
        return true;
    };
    bool moved = false;
    if (chart == form_.Chart1) {
        moved |= place(form_.Chart1ConstantLine1, Qt::Horizontal, design_.AmplitudeThreshold);
    } else if (chart == form_.Chart2) {
        moved |= place(form_.Chart2ConstantLine1, Qt::Vertical, design_.RegressionLow);
        // The |= operator evaluates its right side in every case, so the second line is placed
        // even when the first has already moved; a short-circuiting || would skip it.
        moved |= place(form_.Chart2ConstantLine2, Qt::Vertical, design_.RegressionHigh);
    } else if (chart == form_.Chart4) {
        moved |= place(form_.Chart4ConstantLine1, Qt::Vertical, design_.LengthStart);
        moved |= place(form_.Chart4ConstantLine2, Qt::Vertical, design_.LengthEnd);
    }
    return moved;
}

// The light path during a drag: no point lists are copied and no axis ranges are touched, and
// other charts are left alone.
void MainCharts::RedrawThresholds(QCustomPlot* chart) {
    if (PlaceThresholds(chart)) {
        chart->replot();
    }
}

// Collects the reasons to redraw in one flag per chart and replots at the very end, so a chart
// with new points, a moved line and a new range is still drawn once. The steps before that only
// change data, items and ranges.
void MainCharts::Refresh() {
    // The order fixes the indices used below: dirty[1] is Chart2.
    const std::array<QCustomPlot*, 4> charts = {form_.Chart1, form_.Chart2, form_.Chart3,
                                                form_.Chart4};
    std::array<bool, 4> dirty{};
    auto indexOf = [&charts](const QCustomPlot* chart) {
        return static_cast<std::size_t>(std::find(charts.begin(), charts.end(), chart) -
                                        charts.begin());
    };

    for (std::size_t i = 0; i < feeds_.size(); ++i) {
        Feed& feed = feeds_[i];
        // The shown flag is needed beside the revision, because a new feed's 0 could match a list
        // that has never changed.
        if (feed.shown && feed.revision == feed.list->Revision()) {
            continue;
        }
        // Two series of one list share one copy of its points.
        const auto twin = std::find_if(
            feeds_.begin(), feeds_.begin() + static_cast<std::ptrdiff_t>(i),
            [&feed](const Feed& other) {
                return other.list == feed.list && other.revision == feed.list->Revision();
            });
        // Only feeds before this one are searched, as they have already been brought up to date in
        // this pass. On the first Refresh, Chart3AreaSeries3 finds Chart3LineSeries4 this way and
        // takes over its data container; a later feed might still hold old points.
        if (twin != feeds_.begin() + static_cast<std::ptrdiff_t>(i)) {
            feed.graph->setData(twin->graph->data());
        } else {
            SetGraphData(feed.graph, *feed.list);
        }
        feed.revision = feed.list->Revision();
        feed.shown = true;
        dirty[indexOf(feed.graph->parentPlot())] = true;
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // PlaceThresholds stands on the left of || so that it runs even for a chart already
        // marked; the other way round its lines would stay behind.
        dirty[i] = PlaceThresholds(charts[i]) || dirty[i];
    }

    QCPItemStraightLine* fit = form_.Chart2FitSeries1;
    const double fitStart = design_.FitIntercept;
    const double fitNext = design_.FitIntercept + design_.FitSlope;
    // The line is compared by the values at its two points, the intercept and the intercept plus
    // one slope: 4 and -0.5 give 4 and 3.5. A change in validity counts too, since it shows or
    // hides the line.
    if (fit->visible() != design_.FitValid || fit->point1->value() != fitStart ||
        fit->point2->value() != fitNext) {
        fit->setVisible(design_.FitValid);
        SetStraightLine(fit, design_.FitIntercept, design_.FitSlope);
        dirty[1] = true;
    }

    // The ranges are noted before any zoom rule runs and compared after all have run, so a change
    // that reaches a chart through its linked partner is noticed as well.
    std::array<std::pair<QCPRange, QCPRange>, 4> before;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        before[i] = {charts[i]->xAxis->range(), charts[i]->yAxis->range()};
    }
    for (ZoomRule* zoom : zoomRules_) {
        zoom->FollowData();
    }
    // A design run fixes the time chart's vertical range, zoomed or not.
    if (design_.TimeChartTop && design_.TimeChartBottom) {
        // Placed after FollowData, so that this range is the one that stands, and before the
        // comparison, so that a change marks Chart4 for replotting.
        form_.Chart4->yAxis->setRange(Fixed(*design_.TimeChartBottom, *design_.TimeChartTop));
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (before[i].first != charts[i]->xAxis->range() ||
            before[i].second != charts[i]->yAxis->range()) {
            dirty[i] = true;
        }
    }

    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (dirty[i]) {
            charts[i]->replot();
        }
    }
}

// Looks the rule up by its chart, so the order of zoomRules_ does not matter. A null pointer or a
// foreign chart ends in the exception, and the reference returned is to a rule that MainCharts
// goes on using.
ZoomRule& MainCharts::ZoomOf(const QCustomPlot* chart) {
    for (ZoomRule* zoom : zoomRules_) {
        if (zoom->Chart() == chart) {
            return *zoom;
        }
    }
    throw std::invalid_argument("not a chart of the main window");
}

ThresholdDrag& MainCharts::DragOf(const QCustomPlot* chart) {
    for (ThresholdDrag* drag : drags_) {
        if (drag->parent() == chart) {
            return *drag;
        }
    }
    throw std::invalid_argument("no threshold lines on this chart");
}

} // namespace nivra::ui

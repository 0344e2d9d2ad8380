/*
 * Builds four QCustomPlot charts over one design and keeps them in step with it. The Build methods
 * create the charts and register feeds, which tie a graph to a point list and to the design parts
 * that make it stale; BuildTools then adds zoom rules and draggable lines that read the same
 * design. Drags and dropped files leave through the gesture callbacks, and changes come back
 * through ShowDesign or, during a drag, RedrawThresholdLines. ShowDesign refreshes extents and
 * graphs first, then the views computed from them, and replots last. Several arrays share the
 * index order of Charts().
 */
#include "ui/design_charts.h"

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/design/design_display.h"
#include "ui/chart_clipboard.h"
#include "ui/chart_extent.h"
#include "ui/chart_series.h"
#include "ui/chart_style.h"
#include "ui/design_session.h"
#include "ui/file_drop.h"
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
#include <optional>

namespace nivra::ui {

namespace {

constexpr int kThresholdWidth = 3;
constexpr int kCurveWidth = 3;
constexpr int kOperatorWidth = 2;
constexpr nivra::Colour kYellow = 0xFFFF00u;
constexpr nivra::Colour kSilver = 0xC0C0C0u;
constexpr double kWellMarkerSize = 5.0;
// The wells' spread: a light band of the well points' colour, edged a little
// darker.
constexpr int kSpreadFillTransparency = 195;
// Alpha is 255 - 120 = 135 here against 255 - 195 = 60 for the fill, so the same sky blue reads
// stronger along the edge.
constexpr int kSpreadEdgeTransparency = 120;
// Significant digits of a line's value in its readout and its edit field.
constexpr int kShownDigits = 6;
// Takes the limits exactly, without a margin, when they ascend: -0.2 and 1.0 give -0.2 .. 1.0.
// Equal, reversed or NaN limits fail the test and go through Extent instead.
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

// The order matters: BuildTools needs the finished charts and graphs, and ShowDesign needs the
// feeds from the Build methods and the zoom rules from BuildTools.
DesignCharts::DesignCharts(QWidget* chartArea, const nivra::OperatorDesign& design,
                           const nivra::NumberLocale& numbers, ChartGestures gestures)
    : design_(design), numbers_(numbers), gestures_(std::move(gestures)) {
    BuildSeismicChart(chartArea);
    BuildWellChart(chartArea);
    BuildDesignChart(chartArea);
    BuildOperatorChart(chartArea);
    BuildTools();
    // Each chart is paired with a pointer to its callback member, so one loop body serves both.
    // The callback is looked up in gestures_ when a file is dropped, and an unset one is ignored.
    for (auto [chart, dropped] : {std::pair{seismicChart, &ChartGestures::seismicFileDropped},
                                  std::pair{wellChart, &ChartGestures::wellFileDropped}}) {
        new FileDropTarget(chart, [this, dropped](const QString& path) {
            if (gestures_.*dropped) {
                (gestures_.*dropped)(path);
            }
        });
    }
    // With all parts marked as changed, the extents, graphs, lines and views are filled in one
    // pass.
    ShowDesign(DesignLists::All());
}

DesignCharts::~DesignCharts() = default;

// The pointers lead into the design itself, so a changed list is measured where it lies. The
// Kaiser curve is absent because its extent is kept apart in kaiserExtent_.
std::vector<std::pair<DesignList, const nivra::PointList*>> DesignCharts::ExtentLists() const {
    return {{DesignList::SeismicSpectrum, &design_.inputs.SeismicSpectrum},
            {DesignList::SeismicNormalised, &design_.inputs.SeismicSpectrumNormalised},
            {DesignList::WellSpectrum, &design_.inputs.WellSpectrumLog10},
            {DesignList::WellTrend, &design_.result.WellTrend},
            {DesignList::RawOperator, &design_.result.RawOperatorNormalised},
            {DesignList::Operator, &design_.result.Operator},
            {DesignList::OperatorSpectrum, &design_.result.OperatorSpectrum}};
}

// This order is the index of zoomRules_, followedPlotSizes_ and the arrays in ShowDesign, which
// also addresses the well chart directly as 1. Change them together.
std::vector<QCustomPlot*> DesignCharts::Charts() const {
    return {seismicChart, wellChart, designChart, operatorChart};
}

void DesignCharts::BuildSeismicChart(QWidget* area) {
    seismicChart = CreateChart(area, QStringLiteral("Seismic Amplitude Spectrum"),
                               QStringLiteral("Amplitude"), QStringLiteral("Frequency (Hz)"));
    seismicChart->setObjectName(QStringLiteral("seismicChart"));
    const QPen threshold = LinePen(nivra::kRed, kThresholdWidth);
    // QCustomPlot's legend lists plottables, not items such as straight lines, so the threshold
    // needs a legend key of its own drawn with the same pen.
    AddLegendKey(seismicChart, threshold, QStringLiteral("Amplitude Threshold"));
    amplitudeThresholdLine = AddConstantLine(seismicChart, Qt::Horizontal, threshold);
    seismicArea = AddAreaSeries(seismicChart, ChartColour(nivra::kSkyBlue, 64), Qt::NoPen,
                                QStringLiteral("Seismic Amplitude Spectrum"));
    // The graph stays empty until ShowDesign runs the feeds; registering it here only records what
    // it draws and when it goes stale.
    AddFeed(seismicArea, design_.inputs.SeismicSpectrum, {DesignList::SeismicSpectrum});
}

void DesignCharts::BuildWellChart(QWidget* area) {
    wellChart = CreateChart(area, QStringLiteral("Well Impedance Spectrum"),
                            QStringLiteral("log(Amplitude)"), QStringLiteral("log(Frequency)"));
    wellChart->setObjectName(QStringLiteral("wellChart"));
    // First, so the band lies under the lines and the points.
    const QPen spreadEdge = LinePen(nivra::kSkyBlue, 1, kSpreadEdgeTransparency);
    wellSpreadLow = AddLineSeries(wellChart, spreadEdge, {});
    wellSpreadHigh = AddLineSeries(wellChart, spreadEdge, {});
    wellSpreadHigh->setBrush(QBrush(ChartColour(nivra::kSkyBlue, kSpreadFillTransparency)));
    // Fills between the two graphs instead of down to the zero line. The brush sits on the high
    // graph, so the low one must already exist here.
    wellSpreadHigh->setChannelFillGraph(wellSpreadLow);
    const QPen fit = LinePen(nivra::kBlue, kCurveWidth);
    AddLegendKey(wellChart, fit, QStringLiteral("Linear Fit on Well Spectrum"));
    wellFitLine = AddStraightLine(wellChart, fit);
    const QPen threshold = LinePen(nivra::kRed, kThresholdWidth);
    // One key stands for both limits, since the two lines share a pen.
    AddLegendKey(wellChart, threshold, QStringLiteral("Regression Thresholds"));
    regressionLowLine = AddConstantLine(wellChart, Qt::Vertical, threshold);
    regressionHighLine = AddConstantLine(wellChart, Qt::Vertical, threshold);

    wellPoints = AddLineSeries(wellChart, Qt::NoPen, QStringLiteral("Well Impedance Spectrum"));
    // With no line style and no pen, only the square markers show; the points are measured samples
    // to be compared with the fit line.
    wellPoints->setLineStyle(QCPGraph::lsNone);
    wellPoints->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, Qt::NoPen,
                                                QBrush(ChartColour(nivra::kSkyBlue, 50)),
                                                kWellMarkerSize));
    AddFeed(wellPoints, design_.inputs.WellSpectrumLog10, {DesignList::WellSpectrum});
}

void DesignCharts::BuildDesignChart(QWidget* area) {
    designChart =
        CreateChart(area, QStringLiteral("Operator Design in Frequency"),
                    QStringLiteral("Normalized amplitude"), QStringLiteral("Frequency (Hz)"));
    designChart->setObjectName(QStringLiteral("designChart"));
    wellTrendCurve = AddLineSeries(designChart, LinePen(nivra::kRed, kCurveWidth),
                                   QStringLiteral("Well Trend Spectrum"));
    // The operator spectrum is drawn twice, as this curve and as the yellow area below. Both feeds
    // name the same list and the same part, which lets ShowDesign share the points between them.
    operatorSpectrumCurve = AddLineSeries(designChart, LinePen(nivra::kBlue, kCurveWidth, 128),
                                          QStringLiteral("Final Operator"));
    normalisedSeismicArea = AddAreaSeries(designChart, ChartColour(nivra::kSkyBlue, 128), Qt::NoPen,
                                          QStringLiteral("Norm. Seismic Amplitude Spectrum"));
    rawOperatorArea = AddAreaSeries(designChart, ChartColour(nivra::kRed, 120), Qt::NoPen,
                                    QStringLiteral("Raw Operator"));
    operatorSpectrumArea = AddAreaSeries(designChart, ChartColour(kYellow, 126), Qt::NoPen, {});
    AddFeed(wellTrendCurve, design_.result.WellTrend, {DesignList::WellTrend});
    AddFeed(operatorSpectrumCurve, design_.result.OperatorSpectrum, {DesignList::OperatorSpectrum});
    AddFeed(normalisedSeismicArea, design_.inputs.SeismicSpectrumNormalised,
            {DesignList::SeismicNormalised});
    AddFeed(rawOperatorArea, design_.result.RawOperatorNormalised, {DesignList::RawOperator});
    AddFeed(operatorSpectrumArea, design_.result.OperatorSpectrum, {DesignList::OperatorSpectrum});

    designChartMenu = AddCopyMenu(designChart);
    // The right button pans this chart; a right click without a pan opens the
    // menu (see BuildTools).
    designChart->setContextMenuPolicy(Qt::PreventContextMenu);
}

void DesignCharts::BuildOperatorChart(QWidget* area) {
    operatorChart = CreateChart(area, QStringLiteral("Time Operator"), QStringLiteral("Amplitude"),
                                QStringLiteral("TWT (s)"));
    operatorChart->setObjectName(QStringLiteral("operatorChart"));
    operatorCurve = AddLineSeries(operatorChart, LinePen(nivra::kBlue, kOperatorWidth, 50),
                                  QStringLiteral("Final Operator"));
    const QPen threshold = LinePen(nivra::kRed, kThresholdWidth);
    AddLegendKey(operatorChart, threshold, QStringLiteral("Length Thresholds"));
    lengthStartLine = AddConstantLine(operatorChart, Qt::Vertical, threshold);
    lengthEndLine = AddConstantLine(operatorChart, Qt::Vertical, threshold);
    QPen dotted(ChartColour(kSilver), 1, Qt::DotLine);
    kaiserCurve = AddLineSeries(operatorChart, dotted, {});
    AddFeed(operatorCurve, design_.result.Operator, {DesignList::Operator});
    // The curve is the weights scaled to the top of the time chart.
    AddFeed(kaiserCurve, kaiserCurve_, {DesignList::Kaiser, DesignList::OperatorExtremes});

    operatorChartMenu = AddCopyMenu(operatorChart);
    operatorChart->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(operatorChart, &QWidget::customContextMenuRequested, operatorChart,
                     [this](const QPoint& position) {
                         // The signal gives the position in the chart's coordinates, while popup
                         // expects screen coordinates.
                         operatorChartMenu->popup(operatorChart->mapToGlobal(position));
                     });
}

// The menu is a child of the chart and is deleted with it. The caller decides how it opens,
// because the right button pans one chart and not the other.
QMenu* DesignCharts::AddCopyMenu(QCustomPlot* chart) {
    auto* menu = new QMenu(chart);
    QAction* copy = menu->addAction(QStringLiteral("Copy to clipboard (vector)"));
    QObject::connect(copy, &QAction::triggered, chart, [chart] {
        NivraApplication::RunHandler([chart] { CopyChartToClipboard(chart); });
    });
    return menu;
}

void DesignCharts::BuildTools() {
    // The seismic and the design chart share one horizontal full view, the
    // union of their frequencies, so that following the data never pulls
    // the linked pair apart.
    auto linkedKeys = [this] {
        // Reads the extents stored by the last ShowDesign, not the lists, so ShowDesign must
        // refresh listExtents_ before any zoom rule follows the data.
        Extent keys;
        for (const DesignList list :
             {DesignList::SeismicSpectrum, DesignList::SeismicNormalised, DesignList::WellTrend,
              DesignList::RawOperator, DesignList::OperatorSpectrum}) {
            keys.Add(ExtentOf(list).keys);
        }
        return keys.Range();
    };

    ZoomRuleOptions seismicOptions;
    seismicOptions.selectionPen = Qt::NoPen;
    seismicOptions.selectionBrush = QApplication::palette().color(QPalette::Mid);
    seismicOptions.fullViewInPixels = true;
    auto* seismicZoom = new ZoomRule(seismicChart, seismicOptions, [this, linkedKeys] {
        Extent values = ExtentOf(DesignList::SeismicSpectrum).values;
        // Counting the threshold in keeps its line inside the full view even when it lies above
        // the whole spectrum.
        values.Add(design_.settings.AmplitudeThreshold);
        return ChartView{linkedKeys(), values.Range(seismicChart->axisRect()->height())};
    });

    ZoomRuleOptions wellOptions;
    wellOptions.fullViewInPixels = true;
    auto* wellZoom = new ZoomRule(wellChart, wellOptions, [this] {
        // Both regression limits widen the horizontal view, so neither line can fall outside it
        // and out of the pointer's reach.
        Extent keys = ExtentOf(DesignList::WellSpectrum).keys;
        keys.Add(design_.settings.RegressionLowLog10);
        keys.Add(design_.settings.RegressionHighLog10);
        Extent values = ExtentOf(DesignList::WellSpectrum).values;
        // The spread has no entry in listExtents_, so its heights are read from the graphs;
        // ShowWellSpread must therefore run before this rule follows the data. Only the vertical
        // range is widened: spread frequencies beyond the well points do not stretch the
        // horizontal one.
        for (QCPGraph* edge : {wellSpreadLow, wellSpreadHigh}) {
            for (auto point = edge->data()->constBegin(); point != edge->data()->constEnd();
                 ++point) {
                values.Add(point->value);
            }
        }
        return ChartView{keys.Range(wellChart->axisRect()->width()), values.Range()};
    });

    ZoomRuleOptions designOptions;
    designOptions.panButton = Qt::RightButton;
    designOptions.panModifiers = Qt::NoModifier;
    auto* designZoom = new ZoomRule(designChart, designOptions, [linkedKeys] {
        // The vertical view is a fixed 0 .. 1 because the chart shows normalised amplitudes; only
        // the horizontal range depends on the data.
        return ChartView{linkedKeys(), QCPRange(0.0, 1.0)};
    });
    // Qt's own context menu event is switched off for this chart, so the zoom rule, which can tell
    // a click from a pan, opens the menu.
    designZoom->OnPlainRightClick = [this](const QPoint& position) {
        designChartMenu->popup(designChart->mapToGlobal(position));
    };

    ZoomRuleOptions operatorOptions;
    operatorOptions.horizontalZoomOnly = true;
    operatorOptions.fullViewInPixels = true;
    auto* operatorZoom = new ZoomRule(operatorChart, operatorOptions, [this] {
        // The Kaiser curve as drawn: DisplayOf's, kept in kaiserCurve_.
        const nivra::DesignResult& result = design_.result;
        Extent keys = ExtentOf(DesignList::Operator).keys;
        // The curve's extent counts whether or not ApplyDisplay has hidden it, so toggling its
        // display leaves the full view as it is.
        keys.Add(kaiserExtent_.keys);
        keys.Add(design_.settings.LengthStart);
        keys.Add(design_.settings.LengthEnd);
        QCPRange values;
        // With both extremes known the range is the design's own, the same one ShowDesign sets
        // after following. If either is missing, the range comes from the operator and the Kaiser
        // curve.
        if (result.UnwindowedOperatorMax && result.UnwindowedOperatorMin) {
            values = Fixed(*result.UnwindowedOperatorMin, *result.UnwindowedOperatorMax);
        } else {
            Extent data = ExtentOf(DesignList::Operator).values;
            data.Add(kaiserExtent_.values);
            values = data.Range();
        }
        return ChartView{keys.Range(operatorChart->axisRect()->width()), values};
    });
    // Must match the order of Charts(), because ShowDesign pairs rule i with chart i.
    zoomRules_ = {seismicZoom, wellZoom, designZoom, operatorZoom};
    // From here on a horizontal change in one of the two charts reaches the other, which
    // ShowDesign allows for when it looks for changed ranges.
    LinkHorizontalRanges(*seismicZoom, *designZoom);

    // Each gesture runs through the error report where it happens.
    auto report = [](const std::function<void()>& gesture) {
        // The callback is copied into the returned function, so that function does not depend on
        // the reference passed in. An unset callback makes the release do nothing.
        return [gesture] {
            if (gesture) {
                NivraApplication::RunHandler(gesture);
            }
        };
    };
    // Adapts a callback to a function of the position alone by binding the leading arguments:
    // moved(lengthLineDragged, 1) called with 0.05 runs lengthLineDragged(1, 0.05). The amplitude
    // callback has no line number and binds nothing.
    auto moved = [](auto gesture, auto... leading) {
        return [gesture, leading...](double position) {
            if (gesture) {
                NivraApplication::RunHandler([&] { gesture(leading..., position); });
            }
        };
    };
    // The functions below capture the objects behind these references, so each call sees the
    // current settings and separators. This is why both must outlive the charts.
    const nivra::OperatorDesign& design = design_;
    const nivra::NumberLocale& numbers = numbers_;
    // Values as the user reads and types them: the session's decimal separator,
    // the regression limits in Hz (the chart's axis is log10 Hz).
    auto text = [&numbers](double value) {
        return QString::fromStdString(nivra::FormatGeneral(value, kShownDigits, numbers));
    };
    auto number = [&numbers](const QString& typed) {
        return nivra::ParseFloat(typed.toStdString(), numbers);
    };
    // The axis value 1.5, for example, reads as 10^1.5, shown with six digits as 31.6228.
    // log10OfHertz is the way back for typed text.
    auto hertz = [text](double log10Hz) { return text(std::pow(10.0, log10Hz)); };
    auto log10OfHertz = [number](const QString& typed) {
        const double hz = number(typed);
        // Zero and negative input have no usable logarithm; written as a negation, the test
        // rejects NaN as well.
        if (!(hz > 0.0)) {
            throw nivra::UserError("A regression limit must lie above 0 Hz");
        }
        return std::log10(hz);
    };
    auto lengthText = [text, &design](double time) {
        QString line = text(time) + QStringLiteral(" s");
        // Without a positive interval the count is left out, which also avoids dividing by zero. A
        // line at -0.064 s with a 0.002 s interval gives 2 * 0.064 / 0.002 = 64 samples.
        if (design.inputs.SampleInterval > 0.0) {
            // The operator between this line and its mirror image.
            line += QStringLiteral(" (%1 samples)")
                        .arg(std::llround(2.0 * std::abs(time) / design.inputs.SampleInterval));
        }
        return line;
    };

    // A line's position is read from the design, not from the drawn item. The readout carries a
    // label or a unit, but the edit text is the bare number, since the parser given beside it has
    // to read it back.
    auto* amplitudeDrag = new ThresholdDrag(
        seismicChart,
        {DraggableLine{Qt::Horizontal, [&design] { return design.settings.AmplitudeThreshold; },
                       moved(gestures_.amplitudeThresholdDragged),
                       [text](double a) { return QStringLiteral("Amplitude ") + text(a); }, text,
                       number}},
        Qt::SizeVerCursor);
    amplitudeDrag->Released = report(gestures_.amplitudeThresholdReleased);

    // The index passed on is the line number the callback documents, 0 for low and 1 for high, so
    // it must agree with the settings member given beside it. The member pointer is copied into
    // the position function, which outlives this call.
    auto regressionLine = [&](int index, double nivra::DesignSettings::*limit) {
        return DraggableLine{Qt::Vertical,
                             [&design, limit] { return design.settings.*limit; },
                             moved(gestures_.regressionLimitDragged, index),
                             [hertz](double x) { return hertz(x) + QStringLiteral(" Hz"); },
                             hertz,
                             log10OfHertz};
    };
    auto* regressionDrag =
        new ThresholdDrag(wellChart,
                          {regressionLine(0, &nivra::DesignSettings::RegressionLowLog10),
                           regressionLine(1, &nivra::DesignSettings::RegressionHighLog10)},
                          Qt::SizeHorCursor);
    regressionDrag->Released = report(gestures_.regressionLimitsReleased);

    auto lengthLine = [&](int index, double nivra::DesignSettings::*position) {
        return DraggableLine{Qt::Vertical,
                             [&design, position] { return design.settings.*position; },
                             moved(gestures_.lengthLineDragged, index),
                             lengthText,
                             text,
                             number};
    };
    // Start and end are dragged as separate lines; any coupling between them is left to the
    // receiver of lengthLineDragged, and the lines then show whatever the settings hold.
    auto* lengthDrag = new ThresholdDrag(operatorChart,
                                         {lengthLine(0, &nivra::DesignSettings::LengthStart),
                                          lengthLine(1, &nivra::DesignSettings::LengthEnd)},
                                         Qt::SizeHorCursor);
    lengthDrag->Released = report(gestures_.operatorLengthReleased);
}

// Keeps the list's address, so the list must stay in place as long as the charts; its contents may
// change freely. Of two feeds on one list, the earlier supplies the points for the later.
void DesignCharts::AddFeed(QCPGraph* graph, const nivra::PointList& list, DesignLists parts) {
    feeds_.push_back(Feed{graph, &list, parts});
}

bool DesignCharts::PlaceThresholdLines(QCustomPlot* chart, const DesignLists& moved) {
    auto place = [](QCPItemStraightLine* line, Qt::Orientation orientation, double position) {
        // An exact comparison suffices, because the line was last set from the same setting; an
        // unmoved line then costs no replot.
        if (ConstantLinePosition(line, orientation) == position) {
            return false;
        }
        SetConstantLine(line, orientation, position);
        return true;
    };
    const nivra::DesignSettings& settings = design_.settings;
    bool placed = false;
    if (chart == seismicChart && moved.Has(DesignList::AmplitudeThreshold)) {
        placed |= place(amplitudeThresholdLine, Qt::Horizontal, settings.AmplitudeThreshold);
    } else if (chart == wellChart && moved.Has(DesignList::RegressionLimits)) {
        // The compound assignment always evaluates its right side, so the second line is placed
        // even when the first has already moved. A short-circuiting || would skip it.
        placed |= place(regressionLowLine, Qt::Vertical, settings.RegressionLowLog10);
        placed |= place(regressionHighLine, Qt::Vertical, settings.RegressionHighLog10);
    } else if (chart == operatorChart && moved.Has(DesignList::LengthLines)) {
        placed |= place(lengthStartLine, Qt::Vertical, settings.LengthStart);
        placed |= place(lengthEndLine, Qt::Vertical, settings.LengthEnd);
    }
    return placed;
}

void DesignCharts::RedrawThresholdLines(const DesignLists& moved) {
    // Gathers the moved lines over all the steps of a drag. The views stay still meanwhile, so the
    // axis does not shift under the pointer, and ShowDesign later treats these parts as changed
    // too.
    unfollowedLines_ |= moved;
    for (QCustomPlot* chart : Charts()) {
        if (PlaceThresholdLines(chart, moved)) {
            chart->replot();
        }
    }
}

void DesignCharts::ApplyDisplay(const ChartDisplay& display) {
    for (QCustomPlot* chart : Charts()) {
        SetGridVisible(chart, display.grid);
        SetLegendVisible(chart, display.legend);
        SetLegendCorner(chart, display.legendCorner);
    }
    kaiserCurve->setVisible(display.kaiserCurve);
    // Replots once per chart after all the settings are in place, including the Kaiser curve's
    // visibility.
    for (QCustomPlot* chart : Charts()) {
        chart->replot();
    }
}

void DesignCharts::LayOut(int areaWidth, int areaHeight) {
    // Integer halves: a width of 801 gives 400, so the left column covers pixels 0 to 399 and the
    // right one 401 to 800, with pixel 400 left free between them.
    const int halfWidth = areaWidth / 2;
    const int halfHeight = areaHeight / 2;
    seismicChart->setGeometry(0, 0, halfWidth, halfHeight);
    wellChart->setGeometry(halfWidth + 1, 0, halfWidth, halfHeight);
    designChart->setGeometry(0, halfHeight + 1, halfWidth, halfHeight);
    operatorChart->setGeometry(halfWidth + 1, halfHeight + 1, halfWidth, halfHeight);
}

// Meaningful for the lists named in ExtentLists; ShowDesign writes no other entries, so a new list
// used in a full view has to be added there.
const PointsExtent& DesignCharts::ExtentOf(DesignList list) const {
    return listExtents_[static_cast<std::size_t>(list)];
}

// Works in stages that depend on each other: extents, graphs, lines, fit and spread, then the
// views computed from them, then the replots. Moving a view ahead of its data would fit it to the
// previous design.
void DesignCharts::ShowDesign(const DesignLists& changed) {
    if (changed.HasAny({DesignList::Kaiser, DesignList::OperatorExtremes})) {
        // The curve is derived from the result, so it is rebuilt and measured before the feeds
        // copy it into the graph.
        kaiserCurve_ = std::move(nivra::DisplayOf(design_.result).KaiserCurve);
        kaiserExtent_ = nivra::ui::ExtentOf(kaiserCurve_);
    }
    for (const auto& [list, points] : ExtentLists()) {
        if (changed.Has(list)) {
            listExtents_[static_cast<std::size_t>(list)] = nivra::ui::ExtentOf(*points);
        }
    }
    const std::vector<QCustomPlot*> charts = Charts();
    // A chart is replotted when a series, a line, the fit or a range changed.
    std::array<bool, 4> dirty{};
    auto indexOf = [&charts](const QCustomPlot* chart) {
        return static_cast<std::size_t>(std::find(charts.begin(), charts.end(), chart) -
                                        charts.begin());
    };

    for (std::size_t i = 0; i < feeds_.size(); ++i) {
        Feed& feed = feeds_[i];
        if (!changed.HasAny(feed.parts)) {
            continue;
        }
        // Two series of one list share one copy of its points.
        const auto twin =
            std::find_if(feeds_.begin(), feeds_.begin() + static_cast<std::ptrdiff_t>(i),
                         [&feed](const Feed& other) { return other.list == feed.list; });
        // The search covers earlier feeds only, so the twin has already been refreshed in this
        // pass. That holds as long as feeds on one list name the same parts; otherwise the later
        // graph could take over old points.
        if (twin != feeds_.begin() + static_cast<std::ptrdiff_t>(i)) {
            feed.graph->setData(twin->graph->data());
        } else {
            SetGraphData(feed.graph, *feed.list);
        }
        dirty[indexOf(feed.graph->parentPlot())] = true;
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // The call stands before the || on purpose: with the operands swapped, a chart already
        // marked would never get its lines moved.
        dirty[i] = PlaceThresholdLines(charts[i], changed) || dirty[i];
    }
    if (changed.Has(DesignList::WellFit)) {
        // An invalid fit is hidden, though its coefficients are still passed on; the line
        // reappears with the next valid one.
        wellFitLine->setVisible(design_.result.FitValid);
        SetStraightLine(wellFitLine, design_.result.FitIntercept, design_.result.FitSlope);
        dirty[1] = true;
    }
    if (changed.Has(DesignList::WellSpread)) {
        // Has to come before the views are followed, because the well chart's full view reads the
        // heights from these graphs.
        ShowWellSpread();
        dirty[1] = true;
    }

    // What each chart's full view (BuildTools) rests on; a chart follows the
    // data when one of those changed or its plot changed size.
    const DesignLists linkedKeys{DesignList::SeismicSpectrum, DesignList::SeismicNormalised,
                                 DesignList::WellTrend, DesignList::RawOperator,
                                 DesignList::OperatorSpectrum};
    // One entry per chart in the order of Charts(), mirroring what the full view functions in
    // BuildTools read. A part missing here would leave a view stale after that part changed.
    const std::array<DesignLists, 4> viewParts = {
        linkedKeys | DesignLists{DesignList::AmplitudeThreshold},
        {DesignList::WellSpectrum, DesignList::WellSpread, DesignList::RegressionLimits},
        linkedKeys,
        {DesignList::Operator, DesignList::Kaiser, DesignList::OperatorExtremes,
         DesignList::LengthLines}};
    // Adds the lines moved during drags since the last call; clearing the set afterwards keeps
    // them from triggering another follow.
    const DesignLists moved = changed | unfollowedLines_;
    unfollowedLines_ = {};
    std::array<std::pair<QCPRange, QCPRange>, 4> before;
    // All ranges are recorded before any rule runs, because following one linked chart can move
    // the other. A single combined loop could record a range that had already changed.
    for (std::size_t i = 0; i < charts.size(); ++i) {
        before[i] = {charts[i]->xAxis->range(), charts[i]->yAxis->range()};
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        const QSize plotSize = charts[i]->axisRect()->size();
        // A changed plot size alone is enough to follow, even when no part of the design has
        // changed.
        if (moved.HasAny(viewParts[i]) || plotSize != followedPlotSizes_[i]) {
            zoomRules_[i]->FollowData();
            followedPlotSizes_[i] = plotSize;
        }
    }
    // A design run fixes the time chart's vertical range, zoomed or not
    // (DisplayOf: TimeChartTop and TimeChartBottom).
    const std::optional<double>& top = design_.result.UnwindowedOperatorMax;
    const std::optional<double>& bottom = design_.result.UnwindowedOperatorMin;
    if (top && bottom) {
        // Comes after FollowData so that the design's range wins, and before the comparison below
        // so that the change still leads to a replot.
        operatorChart->yAxis->setRange(Fixed(*bottom, *top));
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // Catches charts that were only moved, such as the partner of a linked chart, whose own
        // graphs and lines are unchanged.
        dirty[i] = dirty[i] || before[i].first != charts[i]->xAxis->range() ||
                   before[i].second != charts[i]->yAxis->range();
    }

    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (dirty[i]) {
            charts[i]->replot();
        }
    }
}

// The band in the well points' log-log form: x = log10 f, y = level / 20
// (log10 of the amplitude); 0 Hz has no logarithm and is left out.
void DesignCharts::ShowWellSpread() {
    // Without logs the three vectors stay empty, so the same setData calls below clear a band left
    // from an earlier design.
    const nivra::WellLogsSource* logs =
        design_.inputs.WellLogs ? &*design_.inputs.WellLogs : nullptr;
    QVector<double> keys;
    QVector<double> lows;
    QVector<double> highs;
    if (logs != nullptr) {
        const nivra::WellSpread& spread = logs->spread;
        for (std::size_t k = 0; k < spread.frequencyHz.size(); ++k) {
            // For 100 Hz with a minimum of -40 dB, the low edge gets the point x = 2, y = -40 / 20
            // = -2. The three arrays are read with one index and must be equally long.
            if (spread.frequencyHz[k] > 0.0) {
                keys << std::log10(spread.frequencyHz[k]);
                lows << spread.minDb[k] / 20.0;
                highs << spread.maxDb[k] / 20.0;
            }
        }
    }
    // The last argument tells QCustomPlot that the keys are already sorted, so frequencyHz must
    // ascend. Both edges take the same keys, so the band has a low and a high value at each
    // frequency.
    wellSpreadLow->setData(keys, lows, true);
    wellSpreadHigh->setData(keys, highs, true);
    if (logs != nullptr) {
        const std::size_t wells = logs->wells.size();
        wellSpreadHigh->setName(wells == 1 ? QStringLiteral("Well spread (1 well)")
                                           : QStringLiteral("Well spread (%1 wells)").arg(wells));
        // Adding a graph that is already in the legend changes nothing, so this can run on every
        // update.
        wellSpreadHigh->addToLegend();
    } else {
        wellSpreadHigh->setName({});
        wellSpreadHigh->removeFromLegend();
    }
}

} // namespace nivra::ui

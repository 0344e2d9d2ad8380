#pragma once
// The four linked charts of the main window: the seismic spectrum, the well
// spectrum with its fit, the operator design in frequency and the operator in
// time. They draw the design's lists and positions and compute nothing of the
// design; the line drags and the copy menu are reported upward through the
// gesture callbacks.

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"
#include "ui/chart_extent.h"
#include "ui/design_lists.h"

#include <QSize>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPGraph;
class QCPItemStraightLine;
class QMenu;
class QString;
class QWidget;

namespace nivra::ui {

struct ChartDisplay;
class ZoomRule;

// What the user does to the charts' lines. Positions are in the charts'
// units: amplitude (linear), log10 Hz, seconds.
struct ChartGestures {
    std::function<void(double amplitude)> amplitudeThresholdDragged;
    std::function<void()> amplitudeThresholdReleased;
    // line 0 is the low limit, 1 the high one.
    std::function<void(int line, double log10Hz)> regressionLimitDragged;
    std::function<void()> regressionLimitsReleased;
    // line 0 is the start line, 1 the end line; time is the pointer's.
    std::function<void(int line, double time)> lengthLineDragged;
    std::function<void()> operatorLengthReleased;
    // A file dropped on the seismic chart or on the well chart.
    std::function<void(const QString& path)> seismicFileDropped;
    std::function<void(const QString& path)> wellFileDropped;
};

class DesignCharts {
public:
    // Creates the charts inside chartArea, drawing design; the values the
    // lines show and take are written and read with numbers. Both must
    // outlive the charts (the session's, whose separators may change).
    DesignCharts(QWidget* chartArea, const nivra::OperatorDesign& design,
                 const nivra::NumberLocale& numbers, ChartGestures gestures);
    ~DesignCharts();
    DesignCharts(const DesignCharts&) = delete;
    DesignCharts& operator=(const DesignCharts&) = delete;

    // Shows the parts of the design in changed (as the session announced
    // them): the graphs of those lists, the lines, the fit line and the
    // spread; a chart whose full view rests on a changed part (or whose plot
    // changed size) follows it, and the time chart takes the design's
    // vertical range. Replots the charts whose picture changed, each once.
    void ShowDesign(const DesignLists& changed);
    // Moves the threshold lines in moved to the design's positions and
    // replots the charts whose lines moved (while a line is dragged); the
    // charts follow the new positions at the next ShowDesign.
    void RedrawThresholdLines(const DesignLists& moved);
    // Grid, legend and the Kaiser curve as display says.
    void ApplyDisplay(const ChartDisplay& display);
    // The 2 x 2 grid in an area of the given size: the right column and the
    // bottom row start one pixel past the halves, so an even size leaves them
    // one pixel past the area's edge, where the area clips them.
    void LayOut(int areaWidth, int areaHeight);

    QCustomPlot* seismicChart = nullptr;  // top left
    QCustomPlot* wellChart = nullptr;     // top right, log-log
    QCustomPlot* designChart = nullptr;   // bottom left
    QCustomPlot* operatorChart = nullptr; // bottom right

    QCPGraph* seismicArea = nullptr;
    QCPItemStraightLine* amplitudeThresholdLine = nullptr;
    // The spread of the wells about their average, when the well spectrum
    // came from LAS logs: a band filled from wellSpreadLow (the wells'
    // minimum) up to wellSpreadHigh (their maximum), under the well points;
    // wellSpreadHigh carries the legend entry "Well spread (N wells)", shown
    // only then. Both empty otherwise.
    QCPGraph* wellSpreadLow = nullptr;
    QCPGraph* wellSpreadHigh = nullptr;
    QCPGraph* wellPoints = nullptr;
    QCPItemStraightLine* wellFitLine = nullptr;
    QCPItemStraightLine* regressionLowLine = nullptr;
    QCPItemStraightLine* regressionHighLine = nullptr;
    QCPGraph* wellTrendCurve = nullptr;
    QCPGraph* operatorSpectrumCurve = nullptr;
    QCPGraph* normalisedSeismicArea = nullptr;
    QCPGraph* rawOperatorArea = nullptr;
    QCPGraph* operatorSpectrumArea = nullptr;
    QCPGraph* operatorCurve = nullptr;
    QCPItemStraightLine* lengthStartLine = nullptr;
    QCPItemStraightLine* lengthEndLine = nullptr;
    QCPGraph* kaiserCurve = nullptr; // dotted

    // "Copy to clipboard (vector)" on the design and the operator chart.
    QMenu* designChartMenu = nullptr;
    QMenu* operatorChartMenu = nullptr;

private:
    // A graph drawing list, redrawn when one of parts changed.
    struct Feed {
        QCPGraph* graph;
        const nivra::PointList* list;
        DesignLists parts;
    };

    void BuildSeismicChart(QWidget* area);
    void BuildWellChart(QWidget* area);
    void BuildDesignChart(QWidget* area);
    void BuildOperatorChart(QWidget* area);
    void BuildTools();
    QMenu* AddCopyMenu(QCustomPlot* chart);
    void AddFeed(QCPGraph* graph, const nivra::PointList& list, DesignLists parts);
    // Moves chart's lines among moved to the design's positions; whether any moved.
    bool PlaceThresholdLines(QCustomPlot* chart, const DesignLists& moved);
    // Draws the design's well spread, band and legend.
    void ShowWellSpread();
    std::vector<QCustomPlot*> Charts() const;
    // The lists whose extents the full views use, and those extents as last shown.
    std::vector<std::pair<DesignList, const nivra::PointList*>> ExtentLists() const;
    const PointsExtent& ExtentOf(DesignList list) const;

    const nivra::OperatorDesign& design_;
    const nivra::NumberLocale& numbers_;
    // The Kaiser curve the time chart draws (DisplayOf), kept here for its feed.
    nivra::PointList kaiserCurve_;
    PointsExtent kaiserExtent_;
    std::array<PointsExtent, static_cast<std::size_t>(DesignList::Count)> listExtents_;
    ChartGestures gestures_;
    std::vector<Feed> feeds_;
    std::vector<ZoomRule*> zoomRules_; // of Charts(), in their order
    // Lines moved since the charts last followed the data.
    DesignLists unfollowedLines_;
    // The size of each chart's plot when it last followed the data: the full
    // views of the charts keep margins in pixels.
    std::array<QSize, 4> followedPlotSizes_;
};

} // namespace nivra::ui

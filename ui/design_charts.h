#pragma once
// The four linked charts of the main window: the seismic spectrum, the well
// spectrum with its fit, the operator design in frequency and the operator in
// time. They draw the design's lists and positions and compute nothing of the
// design; the line drags and the copy menu are reported upward through the
// gesture callbacks.

#include "engine/design/operator_design.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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
    // Creates the charts inside chartArea, drawing design (which must outlive them).
    DesignCharts(QWidget* chartArea, const nivra::OperatorDesign& design, ChartGestures gestures);
    ~DesignCharts();
    DesignCharts(const DesignCharts&) = delete;
    DesignCharts& operator=(const DesignCharts&) = delete;

    // Shows the design as it stands: lists that changed since the last
    // redraw, threshold lines, the fit line and the ranges; replots the
    // charts whose picture changed.
    void ShowDesign();
    // Moves the threshold lines to the design's positions and replots the
    // charts whose lines moved (while a line is dragged).
    void RedrawThresholdLines();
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
    struct Feed {
        QCPGraph* graph;
        const nivra::PointList* list;
        std::uint64_t revision;
        bool shown;
        // The points the graph shows: a new revision with the same points
        // (a run that gives the same list) redraws nothing.
        std::vector<nivra::ListPoint> shownPoints;
    };

    void BuildSeismicChart(QWidget* area);
    void BuildWellChart(QWidget* area);
    void BuildDesignChart(QWidget* area);
    void BuildOperatorChart(QWidget* area);
    void BuildTools();
    QMenu* AddCopyMenu(QCustomPlot* chart);
    void AddFeed(QCPGraph* graph, const nivra::PointList& list);
    bool PlaceThresholdLines(QCustomPlot* chart);
    // Draws the design's well spread; whether the band or its legend changed.
    bool ShowWellSpread();
    std::vector<QCustomPlot*> Charts() const;

    const nivra::OperatorDesign& design_;
    // The Kaiser curve the time chart draws (DisplayOf), kept here for its feed.
    nivra::PointList kaiserCurve_;
    ChartGestures gestures_;
    std::vector<Feed> feeds_;
    std::vector<ZoomRule*> zoomRules_;
    // The spread the band shows, and the wells its legend counts.
    std::optional<nivra::WellSpread> shownSpread_;
    std::size_t shownWells_ = 0;
};

} // namespace nivra::ui

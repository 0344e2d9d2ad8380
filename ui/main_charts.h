#pragma once
// The four charts of the main window: their series, their mouse tools, the
// horizontal link of the seismic and the frequency-design chart, and the
// redraw from the design. The charts compute nothing of the design; they show
// its lists and positions and write the positions the user drags.

#include "engine/operator_design.h"

#include <QBrush>

#include <cstdint>
#include <memory>
#include <vector>

class QCustomPlot;
class QCPGraph;

namespace nivra::ui {

class TForm1;
class ThresholdDrag;
class ZoomRule;

class MainCharts {
public:
    // Creates the charts inside form.Panel2 and sets the form's chart and series members.
    MainCharts(TForm1& form, nivra::OperatorDesign& design);
    ~MainCharts();
    MainCharts(const MainCharts&) = delete;
    MainCharts& operator=(const MainCharts&) = delete;

    // Shows the design as it stands: lists that changed since the last
    // redraw, threshold lines, the fit line and the ranges; replots the charts
    // whose picture changed.
    void Refresh();
    // Moves the threshold lines of one chart to the design's positions and
    // redraws that chart (while a line is dragged).
    void RedrawThresholds(QCustomPlot* chart);

    ZoomRule& ZoomOf(const QCustomPlot* chart);
    ThresholdDrag& DragOf(const QCustomPlot* chart);

private:
    struct Feed {
        QCPGraph* graph;
        const nivra::PointList* list;
        std::uint64_t revision;
        bool shown;
    };

    void BuildChart1();
    void BuildChart2();
    void BuildChart3();
    void BuildChart4();
    void BuildTools();
    void AddFeed(QCPGraph* graph, const nivra::PointList& list);
    bool PlaceThresholds(QCustomPlot* chart);

    TForm1& form_;
    nivra::OperatorDesign& design_;
    std::vector<Feed> feeds_;
    std::vector<ZoomRule*> zoomRules_;
    std::vector<ThresholdDrag*> drags_;
};

} // namespace nivra::ui

#pragma once
// Form4, "QC": the well trend against the seismic spectrum multiplied by the
// operator, and the residual, in two stacked charts linked horizontally.

#include <QWidget>

class QCustomPlot;
class QCPGraph;

namespace nivra {
struct OperatorDesign;
}

namespace nivra::ui {

struct Workbench;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(Workbench& workbench, QWidget* parent = nullptr);

    QCustomPlot* Chart1 = nullptr; // "QC Plots"
    QCustomPlot* Chart2 = nullptr; // "Amplitude residual"
    QCPGraph* Chart1LineSeries1 = nullptr;
    QCPGraph* Chart1AreaSeries1 = nullptr;
    QCPGraph* Chart2LineSeries1 = nullptr;

    // Redraws both charts from the design's lists and, once a run has set it,
    // fixes the vertical ranges from QcRangeTop. Called after every design run.
    void RefreshFromDesign(const nivra::OperatorDesign& design);

protected:
    void resizeEvent(QResizeEvent* event) override; // OnResize: Chart1 height = height div 2
    void showEvent(QShowEvent* event) override;     // centred on the screen the first time

private:
    // ChartExtentLink1: a horizontal range change of one chart goes to the other.
    void LinkHorizontalRanges();
    // The resize rule: Chart1 takes height div 2 at the top, Chart2 the rest.
    void LayOutCharts();

    Workbench& workbench_;
    bool placed_ = false;
};

} // namespace nivra::ui

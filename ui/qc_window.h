#pragma once
// Form4, "QC": the well trend against the seismic spectrum multiplied by the
// operator, and the residual, in two stacked charts linked horizontally.

#include <QWidget>

#include <cstdint>
#include <optional>

class QCustomPlot;
class QCPGraph;

namespace nivra {
struct OperatorDesign;
}

namespace nivra::ui {

struct Workbench;
class ZoomRule;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(Workbench& workbench, QWidget* parent = nullptr);

    QCustomPlot* Chart1 = nullptr; // "QC Plots"
    QCustomPlot* Chart2 = nullptr; // "Amplitude residual"
    QCPGraph* Chart1LineSeries1 = nullptr;
    QCPGraph* Chart1AreaSeries1 = nullptr;
    QCPGraph* Chart2LineSeries1 = nullptr;

    // Redraws both charts from the design's lists and, after each design run
    // (its QC lists refilled), fixes the vertical ranges from QcRangeTop:
    // 0..top above, -top..top below. Called whenever the main window redraws.
    void RefreshFromDesign(const nivra::OperatorDesign& design);

    // Zoom and pan of the two charts (the chart component's default gestures).
    ZoomRule* Chart1Zoom = nullptr;
    ZoomRule* Chart2Zoom = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override; // OnResize: Chart1 height = height div 2
    void showEvent(QShowEvent* event) override;     // centred on the screen the first time

private:
    // The resize rule: Chart1 takes height div 2 at the top, Chart2 the rest.
    void LayOutCharts();

    Workbench& workbench_;
    bool placed_ = false;
    // A hidden window draws nothing; its charts catch up when it is shown.
    bool replotPending_ = false;
    // The QC range top of the last run, unset before the first one.
    std::optional<double> rangeTop_;
    // The revision of the result list whose run last set the ranges.
    std::optional<std::uint64_t> rangedRevision_;
};

} // namespace nivra::ui

#pragma once
// "QC": the well trend against the seismic spectrum multiplied by the
// operator, and the residual, in two stacked charts linked horizontally, with
// the QC scorecard of the last completed run under them. It follows every
// change of the design session; hidden, it keeps its data current and draws
// only when shown.

#include <QSize>
#include <QWidget>

#include <optional>

class QCustomPlot;
class QCPGraph;

namespace nivra::ui {

class DesignSession;
class QcScorecardPanel;
struct SessionChange;
class ZoomRule;

class QcWindow : public QWidget {
    Q_OBJECT
public:
    explicit QcWindow(const DesignSession& session, QWidget* parent = nullptr);

    // Resizes the window to size, shows it and brings it to the front.
    void ShowAtSize(QSize size);

    QCustomPlot* qcSpectrumChart = nullptr; // "QC Plots"
    QCustomPlot* qcResidualChart = nullptr; // "Amplitude residual"
    QCPGraph* wellTrendCurve = nullptr;
    QCPGraph* correctedSpectrumArea = nullptr;
    QCPGraph* residualCurve = nullptr;
    QcScorecardPanel* scorecardPanel = nullptr; // under the charts

    // Zoom and pan of the two charts: zoom with the left button, pan with the right.
    ZoomRule* qcSpectrumZoom = nullptr;
    ZoomRule* qcResidualZoom = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override; // centred on the screen the first time
    bool event(QEvent* event) override;         // the scorecard's new height: lay out again

private:
    // The scorecard takes the height it needs at the bottom; of the rest the
    // spectrum chart takes half (rounded down) at the top, the residual chart
    // what remains.
    void LayOutCharts();
    // Redraws the graphs of the design's lists that change announces as
    // changed; after a design run that refilled the QC lists (also with the
    // same points), the vertical ranges follow QcRangeTop: 0..top above,
    // -top..top below.
    void ShowDesign(const SessionChange& change);
    void ShowChange(const SessionChange& change);
    void Replot();

    const DesignSession& session_;
    bool placed_ = false;
    // A hidden window draws nothing; its charts catch up when it is shown.
    bool replotPending_ = false;
    // The QC range top of the last run, unset before the first one.
    std::optional<double> rangeTop_;
};

} // namespace nivra::ui

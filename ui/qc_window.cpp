#include "ui/qc_window.h"

#include "engine/design/operator_design.h"
#include "ui/chart_series.h"
#include "ui/chart_style.h"
#include "ui/design_session.h"
#include "ui/plot_widgets.h"
#include "ui/qc_scorecard_panel.h"
#include "ui/window_placement.h"
#include "ui/zoom_rule.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <tuple>

namespace nivra::ui {

namespace {

constexpr int kLegendMargin = 10;
constexpr int kAreaTransparency = 128;
constexpr int kLineWidth = 3;
constexpr nivra::Colour kOrange = 0xFF8040u;

// The vertical ranges until the first design run sets them.
const QCPRange kStartSpectrumValues(0.0, 2.0);
const QCPRange kStartResidualValues(0.0, 1.0);

// The key range covered by the graphs' data; fallback when they hold none.
QCPRange DataKeys(std::initializer_list<const QCPGraph*> graphs, const QCPRange& fallback) {
    std::optional<QCPRange> keys;
    for (const QCPGraph* graph : graphs) {
        bool found = false;
        const QCPRange range = graph->getKeyRange(found);
        if (!found) {
            continue;
        }
        if (keys) {
            keys->expand(range);
        } else {
            keys = range;
        }
    }
    return keys.value_or(fallback);
}

} // namespace

QcWindow::QcWindow(const DesignSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setWindowTitle(QStringLiteral("QC"));
    resize(356, 562);

    const QString amplitude = QStringLiteral("Normalized Amplitude");
    const QString frequency = QStringLiteral("Frequency (Hz)");

    qcSpectrumChart = CreateChart(this, QStringLiteral("QC Plots"), amplitude, frequency);
    wellTrendCurve = AddLineSeries(qcSpectrumChart, QPen(ChartColour(nivra::kRed), kLineWidth),
                                   QStringLiteral("Trend Spectrum from well"));
    correctedSpectrumArea =
        AddAreaSeries(qcSpectrumChart, ChartColour(kOrange, kAreaTransparency),
                      QPen(ChartColour(nivra::kBlue), kLineWidth),
                      QStringLiteral("Seismic spectrum multiplied by the operator"));
    qcSpectrumChart->yAxis->setRange(kStartSpectrumValues);

    qcResidualChart = CreateChart(this, QStringLiteral("Amplitude residual"), amplitude, frequency);
    residualCurve = AddLineSeries(qcResidualChart, QPen(ChartColour(nivra::kBlue), kLineWidth),
                                  QStringLiteral("Residual Amplitude Spectrum"));
    qcResidualChart->axisRect()->insetLayout()->setMargins(
        QMargins(kLegendMargin, kLegendMargin, kLegendMargin, kLegendMargin));
    qcResidualChart->yAxis->setRange(kStartResidualValues);

    // The chart component's default gestures: zoom with the left button, pan
    // with the right one. The full view: the data horizontally, the fixed
    // range vertically.
    ZoomRuleOptions options;
    options.panButton = Qt::RightButton;
    options.panModifiers = Qt::NoModifier;
    auto upperValues = [this] {
        return rangeTop_ ? QCPRange(0.0, *rangeTop_) : kStartSpectrumValues;
    };
    auto lowerValues = [this] {
        return rangeTop_ ? QCPRange(-*rangeTop_, *rangeTop_) : kStartResidualValues;
    };
    // Both charts show one frequency range, so each full view covers both.
    auto keys = [this] {
        return DataKeys({wellTrendCurve, correctedSpectrumArea, residualCurve},
                        qcSpectrumChart->xAxis->range());
    };
    qcSpectrumZoom = new ZoomRule(qcSpectrumChart, options, [keys, upperValues] {
        return ChartView{keys(), upperValues()};
    });
    qcResidualZoom = new ZoomRule(qcResidualChart, options, [keys, lowerValues] {
        return ChartView{keys(), lowerValues()};
    });
    LinkHorizontalRanges(*qcSpectrumZoom, *qcResidualZoom);

    scorecardPanel = new QcScorecardPanel(this);
    scorecardPanel->Show(session_.Design().result.Qc, session_.Numbers());

    LayOutCharts();
    connect(&session_, &DesignSession::Changed, this,
            [this](const SessionChange& change) { ShowChange(change); });
    // An opened session brings its chart switches with its design.
    connect(&session_, &DesignSession::SessionOpened, this, [this] {
        ShowChange(SessionChange{SessionChange::Kind::Display, {}, {}, {}, {}});
    });
}

void QcWindow::ShowDesign(const SessionChange& change) {
    const OperatorDesign& design = session_.Design();
    const std::tuple<QCPGraph*, const PointList*, DesignList> feeds[] = {
        {wellTrendCurve, &design.result.WellTrend, DesignList::WellTrend},
        {correctedSpectrumArea, &design.result.QcCorrectedSpectrum, DesignList::QcCorrected},
        {residualCurve, &design.result.QcResidual, DesignList::QcResidual},
    };
    bool redrawn = false;
    for (const auto& [graph, list, part] : feeds) {
        if (change.lists.Has(part)) {
            SetGraphData(graph, *list);
            redrawn = true;
        }
    }

    // Every run that refills the QC lists sets the ranges to its top, zoomed
    // or not: a completed run, also when it gave the same lists, and one that
    // stopped inside the QC stage, having changed them. A top of 0 (no
    // signal at all) or one that is not finite spans nothing, so the charts
    // keep the ranges they have. (DisplayOf: QcRangeTop is QcCorrectedMax.)
    const bool refilled = change.lists.Has(DesignList::QcCorrected) ||
                          (change.run.has_value() && change.run->completed);
    const std::optional<double>& top = design.result.QcCorrectedMax;
    const bool newRun = refilled && top.has_value() && std::isfinite(*top) && *top > 0.0;
    if (!redrawn && !newRun) {
        return;
    }
    if (newRun) {
        rangeTop_ = *top;
    }
    qcSpectrumZoom->FollowData();
    qcResidualZoom->FollowData();
    if (newRun) {
        qcSpectrumChart->yAxis->setRange(0.0, *rangeTop_);
        qcResidualChart->yAxis->setRange(-*rangeTop_, *rangeTop_);
    }
    Replot();
}

void QcWindow::Replot() {
    if (isVisible()) {
        qcSpectrumChart->replot();
        qcResidualChart->replot();
    } else {
        replotPending_ = true;
    }
}

void QcWindow::ShowChange(const SessionChange& change) {
    // The scorecard is the design's; every announcement may have changed it.
    scorecardPanel->Show(session_.Design().result.Qc, session_.Numbers());
    LayOutCharts();
    switch (change.kind) {
    case SessionChange::Kind::Design:
        ShowDesign(change);
        return;
    case SessionChange::Kind::Display:
        for (QCustomPlot* chart : {qcSpectrumChart, qcResidualChart}) {
            SetGridVisible(chart, session_.Display().grid);
            SetLegendVisible(chart, session_.Display().legend);
            SetLegendCorner(chart, session_.Display().legendCorner);
        }
        Replot();
        return;
    case SessionChange::Kind::LinePositions:
    case SessionChange::Kind::Settings:
        return;
    }
}

void QcWindow::ShowAtSize(QSize size) {
    resize(size);
    show();
    raise();
    activateWindow();
}

void QcWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutCharts();
}

void QcWindow::LayOutCharts() {
    const int w = width();
    const int h = height();
    const int panelHeight =
        std::min(h, scorecardPanel->hasHeightForWidth() ? scorecardPanel->heightForWidth(w)
                                                        : scorecardPanel->sizeHint().height());
    const int chartsHeight = h - panelHeight;
    qcSpectrumChart->setGeometry(0, 0, w, chartsHeight / 2);
    qcResidualChart->setGeometry(0, qcSpectrumChart->height(), w,
                                 chartsHeight - qcSpectrumChart->height());
    scorecardPanel->setGeometry(0, chartsHeight, w, panelHeight);
}

bool QcWindow::event(QEvent* event) {
    // A shown panel whose text changed asks its parent, which has no layout,
    // to lay it out again.
    if (event->type() == QEvent::LayoutRequest) {
        LayOutCharts();
    }
    return QWidget::event(event);
}

void QcWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    if (replotPending_) {
        replotPending_ = false;
        qcSpectrumChart->replot();
        qcResidualChart->replot();
    }
    QWidget::showEvent(event);
}

} // namespace nivra::ui

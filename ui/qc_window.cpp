#include "ui/qc_window.h"

#include "engine/operator_design.h"
#include "ui/chart_series.h"
#include "ui/chart_style.h"
#include "ui/plot_widgets.h"
#include "ui/window_placement.h"
#include "ui/zoom_rule.h"

#include <QResizeEvent>

#include <cmath>
#include <initializer_list>
#include <optional>

namespace nivra::ui {

namespace {

constexpr int kLegendMargin = 10;
constexpr int kAreaTransparency = 128;
constexpr int kLineWidth = 3;
constexpr nivra::Colour kOrange = 0xFF8040u;

// The vertical ranges until the first design run sets them.
const QCPRange kStartValues1(0.0, 2.0);
const QCPRange kStartValues2(0.0, 1.0);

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

TForm4::TForm4(Workbench& workbench, QWidget* parent) : QWidget(parent), workbench_(workbench) {
    setWindowTitle(QStringLiteral("QC"));
    resize(356, 562);

    const QString amplitude = QStringLiteral("Normalized Amplitude");
    const QString frequency = QStringLiteral("Frequency (Hz)");

    Chart1 = CreateChart(this, QStringLiteral("QC Plots"), amplitude, frequency);
    Chart1LineSeries1 = AddLineSeries(Chart1, QPen(ChartColour(nivra::kRed), kLineWidth),
                                      QStringLiteral("Trend Spectrum from well"));
    Chart1AreaSeries1 =
        AddAreaSeries(Chart1, ChartColour(kOrange, kAreaTransparency),
                      QPen(ChartColour(nivra::kBlue), kLineWidth),
                      QStringLiteral("Seismic spectrum multiplied by the operator"));
    Chart1->yAxis->setRange(kStartValues1);

    Chart2 = CreateChart(this, QStringLiteral("Amplitude residual"), amplitude, frequency);
    Chart2LineSeries1 = AddLineSeries(Chart2, QPen(ChartColour(nivra::kBlue), kLineWidth),
                                      QStringLiteral("Residual Amplitude Spectrum"));
    Chart2->axisRect()->insetLayout()->setMargins(
        QMargins(kLegendMargin, kLegendMargin, kLegendMargin, kLegendMargin));
    Chart2->yAxis->setRange(kStartValues2);

    // The chart component's default gestures: zoom with the left button, pan
    // with the right one. The full view: the data horizontally, the fixed
    // range vertically.
    ZoomRuleOptions options;
    options.panButton = Qt::RightButton;
    options.panModifiers = Qt::NoModifier;
    auto upperValues = [this] { return rangeTop_ ? QCPRange(0.0, *rangeTop_) : kStartValues1; };
    auto lowerValues = [this] {
        return rangeTop_ ? QCPRange(-*rangeTop_, *rangeTop_) : kStartValues2;
    };
    // Both charts show one frequency range, so each full view covers both.
    auto keys = [this] {
        return DataKeys({Chart1LineSeries1, Chart1AreaSeries1, Chart2LineSeries1},
                        Chart1->xAxis->range());
    };
    Chart1Zoom = new ZoomRule(Chart1, options, [keys, upperValues] {
        return ChartView{keys(), upperValues()};
    });
    Chart2Zoom = new ZoomRule(Chart2, options, [keys, lowerValues] {
        return ChartView{keys(), lowerValues()};
    });
    LinkHorizontalRanges(*Chart1Zoom, *Chart2Zoom);

    LayOutCharts();
}

void TForm4::RefreshFromDesign(const OperatorDesign& design) {
    SetGraphData(Chart1LineSeries1, design.WellTrendSpectrumSource);
    SetGraphData(Chart1AreaSeries1, design.ResultSpectrumSource);
    SetGraphData(Chart2LineSeries1, design.ResidualSpectrumSource);

    // A run refills the QC lists; the ranges follow its top. A top of 0 (no
    // signal at all) or one that is not finite spans nothing, so the charts
    // keep the ranges they have.
    const std::uint64_t revision = design.ResultSpectrumSource.Revision();
    const bool newRun = design.QcRangeTop.has_value() && rangedRevision_ != revision &&
                        std::isfinite(*design.QcRangeTop) && *design.QcRangeTop > 0.0;
    if (newRun) {
        rangedRevision_ = revision;
        rangeTop_ = *design.QcRangeTop;
    }
    Chart1Zoom->FollowData();
    Chart2Zoom->FollowData();
    if (newRun) {
        // Every run sets the vertical ranges, zoomed or not.
        Chart1->yAxis->setRange(0.0, *rangeTop_);
        Chart2->yAxis->setRange(-*rangeTop_, *rangeTop_);
    }
    if (isVisible()) {
        Chart1->replot();
        Chart2->replot();
    } else {
        replotPending_ = true;
    }
}

void TForm4::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutCharts();
}

void TForm4::LayOutCharts() {
    const int w = width();
    const int h = height();
    Chart1->setGeometry(0, 0, w, h / 2);
    Chart2->setGeometry(0, Chart1->height(), w, h - Chart1->height());
}

void TForm4::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    if (replotPending_) {
        replotPending_ = false;
        Chart1->replot();
        Chart2->replot();
    }
    QWidget::showEvent(event);
}

} // namespace nivra::ui

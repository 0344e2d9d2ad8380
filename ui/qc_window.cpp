#include "ui/qc_window.h"

#include "engine/operator_design.h"
#include "ui/chart_style.h"
#include "ui/plot_widgets.h"
#include "ui/window_placement.h"

#include <QResizeEvent>

#include <algorithm>

namespace nivra::ui {

namespace {

// An area series: the curve's outline with the region between the curve and
// the bottom edge of the visible vertical range filled, wherever that edge is.
class AreaToBottomGraph : public QCPGraph {
public:
    AreaToBottomGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

protected:
    void drawFill(QCPPainter* painter, QVector<QPointF>* lines) const override {
        if (lines->size() < 2 || brush().style() == Qt::NoBrush || brush().color().alpha() == 0) {
            return;
        }
        const double bottom = valueAxis()->coordToPixel(valueAxis()->range().lower);
        QPolygonF polygon;
        polygon.reserve(lines->size() + 2);
        for (const QPointF& p : *lines) {
            if (!qIsNaN(p.x()) && !qIsNaN(p.y())) {
                polygon << p;
            }
        }
        if (polygon.size() < 2) {
            return;
        }
        const QPointF first = polygon.first();
        const QPointF last = polygon.last();
        polygon << QPointF(last.x(), bottom) << QPointF(first.x(), bottom);
        applyFillAntialiasingHint(painter);
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush());
        painter->drawPolygon(polygon);
    }
};

QCPGraph* AddLine(QCustomPlot* chart, const QString& legendTitle, QColor colour, int width) {
    QCPGraph* graph = chart->addGraph();
    graph->setName(legendTitle);
    graph->setPen(QPen(colour, width));
    return graph;
}

// The key range covered by the data of every graph of the chart.
bool DataKeyRange(const QCustomPlot* chart, QCPRange& range) {
    bool any = false;
    for (int i = 0; i < chart->graphCount(); ++i) {
        bool found = false;
        const QCPRange r = chart->graph(i)->getKeyRange(found);
        if (!found) {
            continue;
        }
        if (!any) {
            range = r;
            any = true;
        } else {
            range.expand(r);
        }
    }
    return any;
}

constexpr int kLegendMargin = 10;
constexpr int kAreaTransparency = 128;
constexpr int kLineWidth = 3;

} // namespace

TForm4::TForm4(Workbench& workbench, QWidget* parent) : QWidget(parent), workbench_(workbench) {
    setWindowTitle(QStringLiteral("QC"));
    resize(356, 562);

    const QString amplitude = QStringLiteral("Normalized Amplitude");
    const QString frequency = QStringLiteral("Frequency (Hz)");

    Chart1 = CreateChart(this, QStringLiteral("QC Plots"), amplitude, frequency);
    Chart1LineSeries1 =
        AddLine(Chart1, QStringLiteral("Trend Spectrum from well"), ChartColour(kRed), kLineWidth);
    Chart1AreaSeries1 = new AreaToBottomGraph(Chart1->xAxis, Chart1->yAxis);
    Chart1AreaSeries1->setName(QStringLiteral("Seismic spectrum multiplied by the operator"));
    Chart1AreaSeries1->setPen(QPen(ChartColour(kBlue), kLineWidth));
    Chart1AreaSeries1->setBrush(ChartColour(0xFF8040u, kAreaTransparency));
    Chart1->yAxis->setRange(0.0, 2.0);

    Chart2 = CreateChart(this, QStringLiteral("Amplitude residual"), amplitude, frequency);
    Chart2LineSeries1 = AddLine(Chart2, QStringLiteral("Residual Amplitude Spectrum"),
                                ChartColour(kBlue), kLineWidth);
    Chart2->axisRect()->insetLayout()->setMargins(
        QMargins(kLegendMargin, kLegendMargin, kLegendMargin, kLegendMargin));
    Chart2->yAxis->setRange(0.0, 1.0);

    LinkHorizontalRanges();
    LayOutCharts();
}

void TForm4::LinkHorizontalRanges() {
    auto follow = [](QCustomPlot* to) {
        return [to](const QCPRange& range) {
            if (to->xAxis->range() != range) {
                to->xAxis->setRange(range);
                to->replot(QCustomPlot::rpQueuedReplot);
            }
        };
    };
    connect(Chart1->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), Chart2,
            follow(Chart2));
    connect(Chart2->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), Chart1,
            follow(Chart1));
}

void TForm4::RefreshFromDesign(const OperatorDesign& design) {
    SetGraphData(Chart1LineSeries1, design.WellTrendSpectrumSource);
    SetGraphData(Chart1AreaSeries1, design.ResultSpectrumSource);
    SetGraphData(Chart2LineSeries1, design.ResidualSpectrumSource);

    // Both charts follow their data horizontally, and the link keeps them on
    // one frequency range.
    QCPRange keys;
    QCPRange residualKeys;
    const bool upper = DataKeyRange(Chart1, keys);
    if (DataKeyRange(Chart2, residualKeys)) {
        if (upper) {
            keys.expand(residualKeys);
        } else {
            keys = residualKeys;
        }
    }
    if (upper || Chart2LineSeries1->dataCount() > 0) {
        Chart1->xAxis->setRange(keys);
        Chart2->xAxis->setRange(keys);
    }

    if (design.QcRangeTop) {
        const double top = *design.QcRangeTop;
        Chart1->yAxis->setRange(0.0, top);
        Chart2->yAxis->setRange(-top, top);
    }
    Chart1->replot();
    Chart2->replot();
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
    QWidget::showEvent(event);
}

} // namespace nivra::ui

#include "ui/chart_series.h"

#include "ui/plot_widgets.h"

#include <QObject>

namespace nivra::ui {

namespace {

// The invisible two-point graph along the bottom edge of the visible range
// that the chart's area series fill down to. One per chart, kept in step with
// both axes.
QCPGraph* AreaBaseline(QCustomPlot* chart) {
    static const char* const kBaselineProperty = "nivraAreaBaseline";
    if (auto* existing = chart->property(kBaselineProperty).value<QCPGraph*>()) {
        return existing;
    }
    auto* baseline = chart->addGraph();
    baseline->setPen(Qt::NoPen);
    baseline->setBrush(Qt::NoBrush);
    baseline->removeFromLegend();
    baseline->setSelectable(QCP::stNone);
    baseline->setName(QStringLiteral("area baseline"));
    chart->setProperty(kBaselineProperty, QVariant::fromValue(baseline));

    auto follow = [chart, baseline] {
        const QCPRange keys = chart->xAxis->range();
        const double bottom = chart->yAxis->range().lower;
        baseline->data()->set({QCPGraphData(keys.lower, bottom), QCPGraphData(keys.upper, bottom)},
                              true);
    };
    QObject::connect(chart->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), baseline,
                     follow);
    QObject::connect(chart->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), baseline,
                     follow);
    follow();
    return baseline;
}

void NameOrHide(QCPGraph* graph, const QString& name) {
    graph->setName(name);
    if (name.isEmpty()) {
        graph->removeFromLegend();
    }
}

} // namespace

QCPItemStraightLine* AddConstantLine(QCustomPlot* chart, Qt::Orientation orientation,
                                     const QPen& pen) {
    auto* line = new QCPItemStraightLine(chart);
    line->setPen(pen);
    line->setSelectable(false);
    SetConstantLine(line, orientation, 0.0);
    return line;
}

void SetConstantLine(QCPItemStraightLine* line, Qt::Orientation orientation, double position) {
    if (orientation == Qt::Horizontal) {
        line->point1->setCoords(0.0, position);
        line->point2->setCoords(1.0, position);
    } else {
        line->point1->setCoords(position, 0.0);
        line->point2->setCoords(position, 1.0);
    }
}

double ConstantLinePosition(const QCPItemStraightLine* line, Qt::Orientation orientation) {
    return orientation == Qt::Horizontal ? line->point1->value() : line->point1->key();
}

QCPItemStraightLine* AddStraightLine(QCustomPlot* chart, const QPen& pen) {
    auto* line = new QCPItemStraightLine(chart);
    line->setPen(pen);
    line->setSelectable(false);
    SetStraightLine(line, 0.0, 0.0);
    return line;
}

void SetStraightLine(QCPItemStraightLine* line, double intercept, double slope) {
    line->point1->setCoords(0.0, intercept);
    line->point2->setCoords(1.0, intercept + slope);
}

QCPGraph* AddLegendKey(QCustomPlot* chart, const QPen& pen, const QString& name) {
    auto* key = chart->addGraph();
    key->setPen(pen);
    key->setName(name);
    key->setSelectable(QCP::stNone);
    return key;
}

QCPGraph* AddLineSeries(QCustomPlot* chart, const QPen& pen, const QString& name) {
    auto* graph = chart->addGraph();
    graph->setPen(pen);
    graph->setAdaptiveSampling(true);
    graph->setSelectable(QCP::stNone);
    NameOrHide(graph, name);
    return graph;
}

QCPGraph* AddAreaSeries(QCustomPlot* chart, const QBrush& brush, const QPen& outline,
                        const QString& name) {
    QCPGraph* baseline = AreaBaseline(chart);
    auto* area = chart->addGraph();
    area->setPen(outline);
    area->setBrush(brush);
    area->setChannelFillGraph(baseline);
    area->setAdaptiveSampling(true);
    area->setSelectable(QCP::stNone);
    NameOrHide(area, name);
    return area;
}

} // namespace nivra::ui

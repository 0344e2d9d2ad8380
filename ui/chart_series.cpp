#include "ui/chart_series.h"

#include "ui/plot_widgets.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nivra::ui {

namespace {

// A graph whose fill runs from its curve down to the bottom edge of the plot,
// whatever the visible range. The region is filled column by column of
// pixels: a polygon under a noisy curve of many thousand points makes the
// rasteriser crawl, while one rectangle per pixel column draws at once and
// covers exactly the same pixels.
// Rows per filled rectangle of an area graph (see drawFill).
constexpr double kRowsPerFill = 64.0;

class AreaGraph : public QCPGraph {
public:
    AreaGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

protected:
    void drawFill(QCPPainter* painter, QVector<QPointF>* lines) const override {
        if (brush().style() == Qt::NoBrush || lines->size() < 2 ||
            keyAxis()->orientation() != Qt::Horizontal) {
            return;
        }
        const QRect plot = keyAxis()->axisRect()->rect();
        const int first = plot.left();
        const int last = plot.right();
        const double bottom = plot.bottom() + 1;
        // The highest point (smallest pixel row) of the curve in each column.
        std::vector<double> top(static_cast<std::size_t>(last - first + 1), bottom);
        auto raise = [&](int column, double row) {
            if (column >= first && column <= last) {
                double& current = top[static_cast<std::size_t>(column - first)];
                current = std::min(current, row);
            }
        };
        for (qsizetype i = 1; i < lines->size(); ++i) {
            QPointF from = lines->at(i - 1);
            QPointF to = lines->at(i);
            if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) ||
                !std::isfinite(to.y())) {
                continue;
            }
            if (from.x() > to.x()) {
                std::swap(from, to);
            }
            if (to.x() < first || from.x() >= last + 1) {
                continue;
            }
            const double slope =
                to.x() > from.x() ? (to.y() - from.y()) / (to.x() - from.x()) : 0.0;
            auto rowAt = [&](double x) { return from.y() + slope * (x - from.x()); };
            const int begin = std::max(static_cast<int>(std::floor(from.x())), first);
            const int end = std::min(static_cast<int>(std::floor(to.x())), last);
            for (int column = begin; column <= end; ++column) {
                // The segment's part inside this column; a line is highest at an end.
                const double left = std::max(from.x(), static_cast<double>(column));
                const double right = std::min(to.x(), static_cast<double>(column + 1));
                raise(column, std::min(rowAt(left), rowAt(right)));
            }
        }

        QVector<QRectF> columns;
        columns.reserve(static_cast<qsizetype>(top.size()));
        for (std::size_t i = 0; i < top.size();) {
            const double row = std::max(std::round(top[i]), static_cast<double>(plot.top()));
            std::size_t next = i + 1;
            while (next < top.size() &&
                   std::max(std::round(top[next]), static_cast<double>(plot.top())) == row) {
                ++next;
            }
            // Qt's raster engine hands a fill of 96 or more scan lines to its
            // thread pool; on two cores the hand-over costs more than the
            // blend, so each run of columns is filled in slices of fewer rows.
            // The slices meet on whole pixel rows, so the pixels are the same.
            for (double sliceTop = row; sliceTop < bottom; sliceTop += kRowsPerFill) {
                columns.append(QRectF(first + static_cast<double>(i), sliceTop,
                                      static_cast<double>(next - i),
                                      std::min(kRowsPerFill, bottom - sliceTop)));
            }
            i = next;
        }
        painter->save();
        painter->setAntialiasing(false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush());
        painter->drawRects(columns.constData(), static_cast<int>(columns.size()));
        painter->restore();
    }
};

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
    auto* area = new AreaGraph(chart->xAxis, chart->yAxis);
    area->setPen(outline);
    area->setBrush(brush);
    area->setAdaptiveSampling(true);
    area->setSelectable(QCP::stNone);
    NameOrHide(area, name);
    return area;
}

} // namespace nivra::ui

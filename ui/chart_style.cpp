#include "ui/chart_style.h"

#include "ui/plot_widgets.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace nivra::ui {

namespace {

// Transparency of the legend box, on the 0 (opaque) .. 255 scale.
constexpr int kLegendTransparency = 64;
constexpr int kLegendMarginX = 4;
constexpr int kLegendMarginY = 10;
constexpr double kSmallestLegendPoints = 6.0;
constexpr QSize kLegendIconSize(22, 10);

void StyleAxis(QCPAxis* axis) {
    axis->setSubTicks(false);
    axis->grid()->setVisible(true);
    axis->grid()->setSubGridVisible(false);
}

// Puts data in order of key by insertion, in time linear in its length plus
// the moves: the design's lists are in order but for the odd point (the first
// frequency of a spectrum is moved past its neighbours). Returns false and
// leaves data as it was when a key is NaN, two keys tie or the moves pass one
// per point; the container's own sort then orders it. With distinct keys the
// order is the only one, so the graph draws exactly what that sort would give.
bool OrderByInsertion(QVector<QCPGraphData>& data) {
    const qsizetype count = data.size();
    if (std::any_of(data.cbegin(), data.cend(),
                    [](const QCPGraphData& point) { return std::isnan(point.key); })) {
        return false;
    }
    QVector<QCPGraphData> ordered = data;
    qsizetype moves = 0;
    for (qsizetype i = 1; i < count; ++i) {
        const QCPGraphData item = ordered[i];
        qsizetype j = i;
        while (j > 0 && item.key < ordered[j - 1].key) {
            if (++moves > count) {
                return false;
            }
            ordered[j] = ordered[j - 1];
            --j;
        }
        ordered[j] = item;
    }
    for (qsizetype i = 1; i < count; ++i) {
        if (ordered[i].key == ordered[i - 1].key) {
            return false;
        }
    }
    data = std::move(ordered);
    return true;
}

} // namespace

QColor ChartColour(nivra::Colour rgb, int transparency) {
    const int alpha = 255 - std::clamp(transparency, 0, 255);
    return QColor(static_cast<int>((rgb >> 16) & 0xFFu), static_cast<int>((rgb >> 8) & 0xFFu),
                  static_cast<int>(rgb & 0xFFu), alpha);
}

QCustomPlot* CreateChart(QWidget* parent, const QString& title, const QString& leftAxisTitle,
                         const QString& bottomAxisTitle) {
    auto* chart = new QCustomPlot(parent);
    const QPalette palette = QApplication::palette();

    // The frame around the plot takes the button face, the plot itself stays white.
    chart->setBackground(palette.color(QPalette::Button));
    chart->axisRect()->setBackground(Qt::white);

    chart->plotLayout()->insertRow(0);
    auto* titleElement = new QCPTextElement(chart, title);
    QFont titleFont = titleElement->font();
    titleFont.setBold(true);
    titleElement->setFont(titleFont);
    titleElement->setTextColor(Qt::black);
    chart->plotLayout()->addElement(0, 0, titleElement);

    chart->yAxis->setLabel(leftAxisTitle); // drawn turned by 90 degrees
    chart->xAxis->setLabel(bottomAxisTitle);
    StyleAxis(chart->xAxis);
    StyleAxis(chart->yAxis);

    QColor legendColour = palette.color(QPalette::ToolTipBase);
    legendColour.setAlpha(255 - kLegendTransparency);
    chart->legend->setVisible(true);
    chart->legend->setBrush(QBrush(legendColour));
    chart->legend->setTextColor(palette.color(QPalette::ToolTipText));
    // A compact legend: the charts are small and it sits inside the plot.
    QFont legendFont = chart->font();
    legendFont.setPointSizeF(std::max(legendFont.pointSizeF() - 1.0, kSmallestLegendPoints));
    chart->legend->setFont(legendFont);
    chart->legend->setIconSize(kLegendIconSize);
    chart->legend->setRowSpacing(0);
    chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    chart->axisRect()->insetLayout()->setMargins(
        QMargins(kLegendMarginX, kLegendMarginY, kLegendMarginX, kLegendMarginY));
    return chart;
}

void SetGridVisible(QCustomPlot* chart, bool visible) {
    chart->yAxis->grid()->setVisible(visible);
    chart->xAxis->grid()->setVisible(visible);
}

void SetLegendVisible(QCustomPlot* chart, bool visible) {
    chart->legend->setVisible(visible);
}

void SetLegendCorner(QCustomPlot* chart, Qt::Alignment corner) {
    // The legend is the first element of the plot's inset layout.
    chart->axisRect()->insetLayout()->setInsetAlignment(0, corner);
}

void SetGraphData(QCPGraph* graph, const nivra::PointList& list) {
    const auto& points = list.Points();
    // Filled through a pointer: the point type's constructors are out of line,
    // a call per point.
    QVector<QCPGraphData> data(static_cast<qsizetype>(points.size()), QCPGraphData(0.0, 0.0));
    QCPGraphData* out = data.data();
    for (const auto& point : points) {
        out->key = point.x;
        out->value = point.y;
        ++out;
    }
    // The design's lists come in order of X; telling the graph so spares it a sort.
    bool sorted = std::is_sorted(
        points.begin(), points.end(),
        [](const nivra::ListPoint& a, const nivra::ListPoint& b) { return a.x < b.x; });
    if (!sorted) {
        sorted = OrderByInsertion(data);
    }
    graph->data()->set(data, sorted);
}

} // namespace nivra::ui

#pragma once
// The kinds of series the main window's charts draw beyond plain lines:
// constant lines across the whole visible range, the straight line of a fit,
// and areas filled from their curve down to the bottom of the visible range.

#include <QBrush>
#include <QPen>
#include <QString>

class QCustomPlot;
class QCPGraph;
class QCPItemStraightLine;

namespace nivra::ui {

// A line of the chart's full visible length: horizontal at a value, or
// vertical at a key. It has no legend entry of its own (see AddLegendKey).
QCPItemStraightLine* AddConstantLine(QCustomPlot* chart, Qt::Orientation orientation,
                                     const QPen& pen);
void SetConstantLine(QCPItemStraightLine* line, Qt::Orientation orientation, double position);
// The position a constant line shows.
double ConstantLinePosition(const QCPItemStraightLine* line, Qt::Orientation orientation);

// The infinite straight line y = intercept + slope * x.
QCPItemStraightLine* AddStraightLine(QCustomPlot* chart, const QPen& pen);
void SetStraightLine(QCPItemStraightLine* line, double intercept, double slope);

// A legend entry drawn with pen for a series that is not a graph (a line
// item): an empty graph that only stands in the legend, at the place in the
// legend's order where it is created.
QCPGraph* AddLegendKey(QCustomPlot* chart, const QPen& pen, const QString& name);

// A line graph; an empty name keeps it out of the legend.
QCPGraph* AddLineSeries(QCustomPlot* chart, const QPen& pen, const QString& name);

// A graph whose area down to the bottom edge of the visible range is filled
// with brush (and outlined with pen, Qt::NoPen for none). Follows every change
// of the visible range. An empty name keeps it out of the legend.
QCPGraph* AddAreaSeries(QCustomPlot* chart, const QBrush& brush, const QPen& outline,
                        const QString& name);

} // namespace nivra::ui

#pragma once
// The look shared by the six charts of the application and the small helpers
// that feed them from the design's point lists.
//
// Transparency t of the design's looks runs 0 (opaque) .. 255 (invisible);
// Qt's alpha is 255 - t.
//
// Reach QCustomPlot's classes through ui/plot_widgets.h, never <qcustomplot.h>
// directly: the project builds without Qt's lower-case signal keywords.

#include "engine/core/point_list.h"

#include <QColor>
#include <QString>

#include <cstdint>

class QCustomPlot;
class QCPGraph;
class QWidget;

namespace nivra {

// The charts' palette: 24-bit colours in red-green-blue order (0xFF0000 is red).
using Colour = std::uint32_t;
inline constexpr Colour kRed = 0xFF0000u;
inline constexpr Colour kBlue = 0x0000FFu;
inline constexpr Colour kSkyBlue = 0xA6CAF0u;

} // namespace nivra

namespace nivra::ui {

// 0xRRGGBB with transparency t -> QColor with alpha 255 - t.
QColor ChartColour(nivra::Colour rgb, int transparency = 0);

// A chart: white plot background, the title above the plot in black on the
// button-face colour, the legend inside the plot at the top right on the
// tooltip-base colour with transparency 64 and 10 px vertical margin, left
// axis title turned 90 degrees, no minor ticks, grids on both axes.
QCustomPlot* CreateChart(QWidget* parent, const QString& title, const QString& leftAxisTitle,
                         const QString& bottomAxisTitle);

// Grid lines of the left then the bottom axis.
void SetGridVisible(QCustomPlot* chart, bool visible);
void SetLegendVisible(QCustomPlot* chart, bool visible);
// The corner of the plot the legend sits in (top right at first), so it can
// be moved off the data.
void SetLegendCorner(QCustomPlot* chart, Qt::Alignment corner);

// Replaces the graph's data by the list's points (keys = X, values = Y).
void SetGraphData(QCPGraph* graph, const nivra::PointList& list);

} // namespace nivra::ui

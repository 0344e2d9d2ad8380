#pragma once
// "Copy to clipboard (vector)": one chart, at its on-screen size and with its
// visible ranges, as an SVG picture, with a PNG of the same picture beside it
// for programs that take no vector data.

#include <QByteArray>

class QCustomPlot;
class QMimeData;

namespace nivra::ui {

inline constexpr const char* kSvgMimeType = "image/svg+xml";

// The chart drawn as an SVG document.
QByteArray ChartAsSvg(QCustomPlot* chart);
// SVG and PNG of the chart, ready for the clipboard.
QMimeData* ChartPictureData(QCustomPlot* chart);
// Replaces the clipboard's contents by the chart's picture.
void CopyChartToClipboard(QCustomPlot* chart);

} // namespace nivra::ui

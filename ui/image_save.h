#pragma once
// "Save Image": the chart area written in the format its extension names (any
// letter case): a raster picture grabbed 1:1, or an SVG or a PDF page that
// draws the charts as vectors at their on-screen size and ranges. No
// extension writes a Windows bitmap under exactly the chosen name.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace nivra::ui {

// The file-type filters of the save-picture dialog: every picture format the
// raster writer knows, then SVG and PDF, all of them together first.
QStringList PictureFilters();

// The format for path: its extension in lower case when it is "svg", "pdf"
// or a format the raster writer knows, "bmp" when the name has no
// extension, empty when unknown.
QByteArray PictureFormatFor(const QString& path);

// The widget as it is on screen as an SVG document, its view box the
// widget's rectangle in pixels: charts in vector form at their size and
// ranges, clipped to their plot areas as on screen, other widgets as they
// render themselves.
QByteArray WidgetAsSvg(QWidget* widget, const QString& title);

// Asks for a path through the save-picture dialog of the seam, draws region
// (the chart area) at its current size and writes it; returns the path
// written (the caller reports it, no box is shown), nullopt at Cancel, which
// does nothing. The file is written beside the target and renamed over it,
// so a failed write leaves an older file as it was. An unknown extension or a
// failed write throws nivra::UserError naming the path (the error report
// shows it).
std::optional<QString> SaveChartImage(QWidget* dialogParent, QWidget* region);

} // namespace nivra::ui

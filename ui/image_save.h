#pragma once
// "Save Image": the chart area grabbed 1:1 and written in the format its
// extension names (any letter case); no extension writes a Windows bitmap
// under exactly the chosen name.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace nivra::ui {

// The file-type filters of the save-picture dialog: every picture format the
// writer knows, all of them together first.
QStringList PictureFilters();

// The writer's format for path: its extension in lower case when the writer
// knows it, "bmp" when the name has no extension, empty when unknown.
QByteArray PictureFormatFor(const QString& path);

// Asks for a path through the save-picture dialog of the seam, grabs region
// (the chart area) at its current size, writes it and says "Image saved!".
// Cancel does nothing; an unknown extension or a failed write throws
// nivra::UserError (the error report shows it) and says nothing else.
void SaveChartImage(QWidget* dialogParent, QWidget* region);

} // namespace nivra::ui

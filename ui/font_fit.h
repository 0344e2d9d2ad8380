#pragma once
// Fixed-size dialogs keep the geometry they were designed with; where a text
// in the platform's font is wider than its box, the text's font shrinks until
// it shows whole, rather than the box growing or the text being cut off.

#include <QList>

class QWidget;

namespace nivra::ui {

// Gives every widget of the list one font: the largest, no larger than the
// first widget's, in which each widget's size hint is at most its width
// (in 0.5 pt steps, down to 6 pt at the smallest).
// widths[i] is the width widgets[i] may use.
void FitFontToWidths(const QList<QWidget*>& widgets, const QList<int>& widths);

} // namespace nivra::ui

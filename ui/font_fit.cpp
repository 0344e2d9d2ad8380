/*
 * Shrinks a shared font size until each widget's size hint fits its width. FitFontToWidths first
 * gives the whole list the first widget's size, then alternates between measuring with AllFit and
 * setting a smaller size with ApplySize. At the floor it stops, even if a text is still too wide.
 */
#include "ui/font_fit.h"

#include <QFont>
#include <QFontInfo>
#include <QWidget>

#include <algorithm>

namespace nivra::ui {

namespace {
constexpr qreal kSmallestPointSize = 6.0;
constexpr qreal kPointStep = 0.5;

bool AllFit(const QList<QWidget*>& widgets, const QList<int>& widths) {
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (widgets[i]->sizeHint().width() > widths[i]) {
            return false;
        }
    }
    return true;
}

// Gives every widget the size of font, keeping its own family and weight.
void ApplySize(const QList<QWidget*>& widgets, const QFont& font) {
    for (QWidget* widget : widgets) {
        QFont own = widget->font();
        // A font set in pixels reports a point size of -1, so the sign tells which unit to copy.
        if (font.pointSizeF() > 0) {
            own.setPointSizeF(font.pointSizeF());
        } else {
            own.setPixelSize(font.pixelSize());
        }
        widget->setFont(own);
    }
}
} // namespace

void FitFontToWidths(const QList<QWidget*>& widgets, const QList<int>& widths) {
    if (widgets.isEmpty() || widgets.size() != widths.size()) {
        return;
    }
    QFont font = widgets.front()->font();
    ApplySize(widgets, font);
    if (font.pointSizeF() > 0) {
        while (!AllFit(widgets, widths) && font.pointSizeF() > kSmallestPointSize) {
            // The max keeps the last step from passing the floor: 6.3 pt goes to 6.0, not 5.8.
            font.setPointSizeF(std::max(kSmallestPointSize, font.pointSizeF() - kPointStep));
            ApplySize(widgets, font);
        }
        return;
    }
    // A font given in pixels shrinks pixel by pixel, down to the same height.
    const int smallest = std::max(
        1, QFontInfo(QFont(font.family(), static_cast<int>(kSmallestPointSize))).pixelSize());
    while (!AllFit(widgets, widths) && font.pixelSize() > smallest) {
        font.setPixelSize(font.pixelSize() - 1);
        ApplySize(widgets, font);
    }
}

} // namespace nivra::ui

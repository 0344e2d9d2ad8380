#include "ui/font_fit.h"

#include <QFont>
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
} // namespace

void FitFontToWidths(const QList<QWidget*>& widgets, const QList<int>& widths) {
    if (widgets.isEmpty() || widgets.size() != widths.size()) {
        return;
    }
    QFont font = widgets.front()->font();
    const auto apply = [&widgets](const QFont& f) {
        for (QWidget* widget : widgets) {
            // Keep each widget's own weight (a bold title stays bold).
            QFont own = widget->font();
            own.setPointSizeF(f.pointSizeF());
            widget->setFont(own);
        }
    };
    if (font.pointSizeF() <= 0) {
        return; // a font given in pixels is left as it is
    }
    apply(font);
    for (qreal size = font.pointSizeF(); !AllFit(widgets, widths) && size > kSmallestPointSize;) {
        size = std::max(kSmallestPointSize, size - kPointStep);
        font.setPointSizeF(size);
        apply(font);
    }
}

} // namespace nivra::ui

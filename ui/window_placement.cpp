#include "ui/window_placement.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace nivra::ui {

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            screen->availableGeometry()));
}

QPoint GroupClientOrigin(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty()) {
        option.subControls |= QStyle::SC_GroupBoxLabel;
    }
    if (box->isFlat()) {
        option.features |= QStyleOptionFrame::Flat;
    }
    const QRect contents = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxContents, box);
    return contents.topLeft();
}

void PlaceInGroup(QGroupBox* box, QWidget* child, const QRect& rect) {
    child->setGeometry(rect.translated(GroupClientOrigin(box)));
}

} // namespace nivra::ui

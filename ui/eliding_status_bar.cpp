#include "ui/eliding_status_bar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

#include <algorithm>

namespace nivra::ui {

namespace {

// The message's margins, pixels, as the toolkit's own status bar leaves them.
constexpr int kLeftMargin = 6;
constexpr int kRightMargin = 12;
constexpr int kGapBeforeWidget = 2;

} // namespace

ElidingStatusBar::ElidingStatusBar(QWidget* parent) : QStatusBar(parent) {
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) {
        // The whole message stays readable when it had to be cut.
        setToolTip(ShownMessage() == message ? QString() : message);
    });
}

QRect ElidingStatusBar::MessageRect() const {
    int right = width() - kRightMargin;
    // While a message shows, only the permanent widgets are visible.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(this) && qobject_cast<const QSizeGrip*>(child) == nullptr) {
            right = std::min(right, child->x() - kGapBeforeWidget);
        }
    }
    return QRect(kLeftMargin, 0, std::max(right - kLeftMargin, 0), height());
}

QString ElidingStatusBar::ShownMessage() const {
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, MessageRect().width());
}

void ElidingStatusBar::paintEvent(QPaintEvent* event) {
    const QString message = currentMessage();
    if (message.isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // As the toolkit draws a bar with a message, the text elided.
    QPainter painter(this);
    QStyleOption panel;
    panel.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &panel, &painter, this);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(this) && qobject_cast<QSizeGrip*>(child) == nullptr) {
            QStyleOption frame;
            frame.rect = child->geometry().adjusted(-2, -1, 2, 1);
            frame.palette = palette();
            frame.state = QStyle::State_None;
            style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, child);
        }
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     ShownMessage());
}

} // namespace nivra::ui

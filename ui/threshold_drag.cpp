/*
 * Watches the chart's events from a filter and turns them into moves of its lines. A Ctrl press
 * stores the index of the nearest line in held_, each move then passes the pointer's coordinate to
 * that line's moveTo, and the release clears held_ and calls Released. A double click goes another
 * way: OpenEditor stores the index in edited_, and ApplyEditor ends in the same moveTo and
 * Released. Both indexes point into lines_, which is filled once in the constructor, and -1 means
 * none.
 */
#include "ui/threshold_drag.h"

#include "ui/nivra_application.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace nivra::ui {

ThresholdDrag::ThresholdDrag(QCustomPlot* chart, std::vector<DraggableLine> lines,
                             Qt::CursorShape cursorWhileDragging)
    : QObject(chart), chart_(chart), lines_(std::move(lines)), cursor_(cursorWhileDragging) {
    // The filter sees each event before the chart does; returning true from it keeps the event
    // from the chart's own handling.
    chart_->installEventFilter(this);
    readout_ = new QLabel(chart_);
    readout_->setObjectName(QStringLiteral("dragReadout"));
    readout_->setAutoFillBackground(true);
    readout_->setFrameShape(QFrame::Box);
    // The readout can come to lie under the pointer at the chart's edge, and must not take the
    // mouse events the drag needs.
    readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    readout_->hide();
}

void ThresholdDrag::ShowReadout(const DraggableLine& line, const QPointF& pointer) {
    if (!line.describe) {
        return;
    }
    // Reads the position back after moveTo, so the text tells where the line went, not where the
    // pointer is.
    readout_->setText(line.describe(line.position()));
    readout_->adjustSize();
    // Beside the pointer, kept inside the chart.
    constexpr int kOffset = 12;
    QPoint place = pointer.toPoint() + QPoint(kOffset, kOffset);
    // With a chart 300 wide and a readout 80 wide, a pointer at 290 gives 302, held to 220. The
    // inner max keeps the upper bound at 0 or more when the readout is wider than the chart, as
    // std::clamp needs.
    place.setX(std::clamp(place.x(), 0, std::max(0, chart_->width() - readout_->width())));
    place.setY(std::clamp(place.y(), 0, std::max(0, chart_->height() - readout_->height())));
    readout_->move(place);
    readout_->show();
    readout_->raise();
}

void ThresholdDrag::OpenEditor(int line, const QPointF& pointer) {
    const DraggableLine& target = lines_[static_cast<std::size_t>(line)];
    if (!target.editText || !target.parseEdit) {
        return;
    }
    CloseEditor();
    // Set after CloseEditor, which resets it to -1.
    edited_ = line;
    editor_ = new QLineEdit(chart_);
    editor_->setObjectName(QStringLiteral("lineValueEditor"));
    editor_->setText(target.editText(target.position()));
    editor_->selectAll();
    editor_->adjustSize();
    const int width =
        std::max(editor_->width(),
                 editor_->fontMetrics().horizontalAdvance(editor_->text() + QStringLiteral("MMM")));
    editor_->resize(width, editor_->height());
    QPoint place = pointer.toPoint();
    place.setX(std::clamp(place.x(), 0, std::max(0, chart_->width() - editor_->width())));
    place.setY(std::clamp(place.y(), 0, std::max(0, chart_->height() - editor_->height())));
    editor_->move(place);
    editor_->installEventFilter(this);
    // parseEdit may throw on bad text, so the handler runs inside RunHandler.
    connect(editor_, &QLineEdit::returnPressed, this,
            [this] { NivraApplication::RunHandler([this] { ApplyEditor(); }); });
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
}

void ThresholdDrag::ApplyEditor() {
    if (editor_ == nullptr || edited_ < 0) {
        return;
    }
    const DraggableLine& line = lines_[static_cast<std::size_t>(edited_)];
    const QString text = editor_->text();
    // A bad value keeps the field open for a correction; the error says why.
    const double coordinate = line.parseEdit(text);
    CloseEditor();
    line.moveTo(coordinate);
    if (Released) {
        Released();
    }
}

void ThresholdDrag::CloseEditor() {
    if (editor_ != nullptr) {
        // The filter goes first, since hiding a focused field sends FocusOut, which would enter
        // CloseEditor again. The deletion is deferred because the call may come from the field's
        // own event or signal.
        editor_->removeEventFilter(this);
        editor_->hide();
        editor_->deleteLater();
        editor_ = nullptr;
    }
    edited_ = -1;
}

int ThresholdDrag::NearestLineInReach(const QPointF& pointer) const {
    int nearest = -1;
    // The reach is the first bound, so a line exactly 4 pixels away still counts. With lines at 3
    // and 1 pixels, the first is taken and then gives way to the second.
    double nearestDistance = kThresholdReachPixels;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const DraggableLine& line = lines_[i];
        const double distance =
            line.orientation == Qt::Horizontal
                ? std::abs(chart_->yAxis->coordToPixel(line.position()) - pointer.y())
                : std::abs(chart_->xAxis->coordToPixel(line.position()) - pointer.x());
        // Strictly nearer: of two lines at the same distance the first is taken.
        if (distance <= nearestDistance && (nearest < 0 || distance < nearestDistance)) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

double ThresholdDrag::PointerCoordinate(const DraggableLine& line, const QPointF& pointer) const {
    return line.orientation == Qt::Horizontal ? chart_->yAxis->pixelToCoord(pointer.y())
                                              : chart_->xAxis->pixelToCoord(pointer.x());
}

bool ThresholdDrag::eventFilter(QObject* watched, QEvent* event) {
    if (editor_ != nullptr && watched == editor_) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<const QKeyEvent&>(*event).key() == Qt::Key_Escape) {
            CloseEditor();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            CloseEditor();
        }
        return false;
    }
    if (watched != chart_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (held_ >= 0) {
            return true;
        }
        const Qt::KeyboardModifiers modifiers = mouse.modifiers() & ~Qt::KeypadModifier;
        // With Ctrl held, a double click goes on to the drag branch below and takes a line like a
        // press.
        if (event->type() == QEvent::MouseButtonDblClick && mouse.button() == Qt::LeftButton &&
            modifiers == Qt::NoModifier) {
            const int line = NearestLineInReach(mouse.position());
            if (line >= 0) {
                OpenEditor(line, mouse.position());
                return true;
            }
            return false;
        }
        if (mouse.button() != Qt::LeftButton || modifiers != Qt::ControlModifier) {
            return false;
        }
        held_ = NearestLineInReach(mouse.position());
        if (held_ >= 0) {
            chart_->setCursor(cursor_);
        }
        // Ctrl + left belongs to this tool even when it takes nothing.
        return true;
    }
    case QEvent::MouseMove: {
        if (held_ < 0) {
            return false;
        }
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        const DraggableLine& line = lines_[static_cast<std::size_t>(held_)];
        const double coordinate = PointerCoordinate(line, mouse.position());
        line.moveTo(coordinate);
        ShowReadout(line, mouse.position());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // Another button's release is swallowed during a drag and does not end it.
        if (mouse.button() != Qt::LeftButton) {
            return held_ >= 0;
        }
        if (held_ < 0) {
            return false;
        }
        // Cleared before Released runs, so a handler finds the drag over. Released is called even
        // if the pointer never moved.
        held_ = -1;
        readout_->hide();
        chart_->unsetCursor();
        if (Released) {
            Released();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace nivra::ui

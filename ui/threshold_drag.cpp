#include "ui/threshold_drag.h"

#include <QMouseEvent>

#include <cmath>

namespace nivra::ui {

ThresholdDrag::ThresholdDrag(QCustomPlot* chart, std::vector<DraggableLine> lines,
                             Qt::CursorShape cursorWhileDragging)
    : QObject(chart), chart_(chart), lines_(std::move(lines)), cursor_(cursorWhileDragging) {
    chart_->installEventFilter(this);
}

int ThresholdDrag::NearestLineInReach(const QPointF& pointer) const {
    int nearest = -1;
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
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() != Qt::LeftButton) {
            return held_ >= 0;
        }
        if (held_ < 0) {
            return false;
        }
        held_ = -1;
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

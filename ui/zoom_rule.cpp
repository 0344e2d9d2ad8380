/*
 * Turns mouse gestures on a chart into changes of its axis ranges. The event filter passes
 * presses, moves and releases to a small state machine: a press picks zoom or pan, moves draw the
 * rectangle or shift the ranges, and the release applies the result and ends the gesture. Two
 * flags, one per axis, record what the user changed, and FollowData leaves flagged axes alone. Two
 * charts can be linked, so that horizontal ranges travel through the axis signal and the zoom
 * state through KeysChangedByUser.
 */
#include "ui/zoom_rule.h"

#include <QSignalBlocker>

#include <QMouseEvent>

namespace nivra::ui {

namespace {

QPointF PositionOf(const QMouseEvent& event) {
    return event.position();
}

} // namespace

// The chart is the QObject parent and also owns the selection item, so neither is deleted here.
// The item's corners are in absolute pixels because the pointer positions are.
ZoomRule::ZoomRule(QCustomPlot* chart, ZoomRuleOptions options, std::function<ChartView()> fullView)
    : QObject(chart), chart_(chart), options_(std::move(options)), fullView_(std::move(fullView)) {
    selection_ = new QCPItemRect(chart_);
    selection_->setLayer(QStringLiteral("overlay"));
    selection_->topLeft->setType(QCPItemPosition::ptAbsolute);
    selection_->bottomRight->setType(QCPItemPosition::ptAbsolute);
    selection_->setPen(options_.selectionPen);
    selection_->setBrush(options_.selectionBrush);
    selection_->setClipToAxisRect(false);
    selection_->setSelectable(false);
    selection_->setVisible(false);
    chart_->installEventFilter(this);
}

ChartView ZoomRule::SettledFullView() {
    // The view's tick labels may change the plot frame's size, and the view's
    // margins (kept in pixels) depend on that size: the view is laid out and
    // computed again for the frame it gives, until the two agree.
    const QCPRange keys = chart_->xAxis->range();
    const QCPRange values = chart_->yAxis->range();
    // The trial ranges below must not reach listeners such as a linked chart, so both axes stay
    // silent until this function returns.
    const QSignalBlocker quietKeys(chart_->xAxis);
    const QSignalBlocker quietValues(chart_->yAxis);
    ChartView view = fullView_();
    if (!options_.fullViewInPixels || (view.keys == keys && view.values == values)) {
        // No pixels in the view, or shown already, so the frame is laid out for it.
        return view;
    }
    // The labels of a new view rarely change the frame again; a few rounds
    // settle it.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        chart_->xAxis->setRange(view.keys);
        chart_->yAxis->setRange(view.values);
        for (const auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins,
                                 QCPLayoutElement::upLayout}) {
            chart_->plotLayout()->update(phase);
        }
        const ChartView next = fullView_();
        // Agreement is tested exactly. If the fourth round still differs, the view computed last
        // is returned.
        const bool settled = next.keys == view.keys && next.values == view.values;
        view = next;
        if (settled) {
            break;
        }
    }
    // The old ranges go back while signals are still blocked. If the new view were left in place,
    // the caller's setRange would find nothing to change and emit no rangeChanged, and a linked
    // chart would miss it.
    chart_->xAxis->setRange(keys);
    chart_->yAxis->setRange(values);
    return view;
}

void ZoomRule::RestoreFullView() {
    keysZoomed_ = false;
    valuesZoomed_ = false;
    const ChartView view = SettledFullView();
    chart_->xAxis->setRange(view.keys);
    chart_->yAxis->setRange(view.values);
    Q_EMIT KeysChangedByUser(chart_->xAxis->range(), false);
    chart_->replot();
}

// Does not replot; that is left to the caller.
void ZoomRule::FollowData() {
    if (keysZoomed_ && valuesZoomed_) {
        return;
    }
    const ChartView view = SettledFullView();
    if (!keysZoomed_) {
        chart_->xAxis->setRange(view.keys);
    }
    if (!valuesZoomed_) {
        chart_->yAxis->setRange(view.values);
    }
}

// Does not emit KeysChangedByUser, otherwise two linked charts would answer each other without
// end.
void ZoomRule::TakeKeys(const QCPRange& keys, bool zoomed) {
    keysZoomed_ = zoomed;
    chart_->xAxis->setRange(keys);
}

bool ZoomRule::eventFilter(QObject* watched, QEvent* event) {
    if (watched != chart_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click, so it has to start a gesture
    // too.
    case QEvent::MouseButtonDblClick:
        return Press(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return Move(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return Release(static_cast<const QMouseEvent&>(*event));
    default:
        return false;
    }
}

bool ZoomRule::Press(const QMouseEvent& event) {
    // A second button pressed during a gesture is swallowed and does not change it.
    if (gesture_ != Gesture::None) {
        return true;
    }
    // The modifiers are compared exactly, so the keypad flag is removed first.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.button() == Qt::LeftButton && modifiers == Qt::NoModifier) {
        gesture_ = Gesture::Zoom;
    } else if (event.button() == options_.panButton && modifiers == options_.panModifiers) {
        gesture_ = Gesture::Pan;
    } else {
        return false;
    }
    pressPosition_ = PositionOf(event);
    lastPosition_ = pressPosition_;
    moved_ = false;
    return true;
}

bool ZoomRule::Move(const QMouseEvent& event) {
    const QPointF position = PositionOf(event);
    switch (gesture_) {
    case Gesture::None:
        return false;
    case Gesture::Zoom:
        moved_ = moved_ || position != pressPosition_;
        ShowSelection(pressPosition_, position);
        return true;
    case Gesture::Pan: {
        if (position == lastPosition_) {
            return true;
        }
        moved_ = true;
        keysZoomed_ = true;
        valuesZoomed_ = true;
        QCPAxis* keys = chart_->xAxis;
        QCPAxis* values = chart_->yAxis;
        // On a linear axis showing 0 to 100 over 200 pixels, a move of 20 pixels to the right
        // gives a shift of -10, so the range becomes -10 to 90 and the data stay under the
        // pointer.
        keys->moveRange(keys->pixelToCoord(lastPosition_.x()) - keys->pixelToCoord(position.x()));
        values->moveRange(values->pixelToCoord(lastPosition_.y()) -
                          values->pixelToCoord(position.y()));
        lastPosition_ = position;
        Q_EMIT KeysChangedByUser(keys->range(), true);
        chart_->replot(QCustomPlot::rpQueuedReplot);
        return true;
    }
    }
    return false;
}

bool ZoomRule::Release(const QMouseEvent& event) {
    const QPointF position = PositionOf(event);
    switch (gesture_) {
    case Gesture::None:
        return false;
    case Gesture::Zoom:
        if (event.button() != Qt::LeftButton) {
            return true;
        }
        gesture_ = Gesture::None;
        HideSelection();
        // Pixel y grows downwards. From a press at (40, 30), a release at (120, 90) zooms, while
        // (120, 30) restores the full view, so a rectangle without height or width is never zoomed
        // to.
        if (position.x() > pressPosition_.x() && position.y() > pressPosition_.y()) {
            ZoomTo(pressPosition_, position);
        } else {
            RestoreFullView();
        }
        return true;
    case Gesture::Pan:
        if (event.button() != options_.panButton) {
            return true;
        }
        // Cleared before the callback, so that code run from there, such as a menu, finds no
        // gesture in progress.
        gesture_ = Gesture::None;
        if (!moved_ && event.button() == Qt::RightButton && OnPlainRightClick) {
            OnPlainRightClick(position.toPoint());
        }
        return true;
    }
    return false;
}

void ZoomRule::ZoomTo(const QPointF& from, const QPointF& to) {
    QCPAxis* keys = chart_->xAxis;
    QCPAxis* values = chart_->yAxis;
    const QCPRange keyRange(keys->pixelToCoord(from.x()), keys->pixelToCoord(to.x()));
    // The lower screen edge holds the smaller value, so to.y() comes first. Both ranges are
    // computed before either axis changes.
    const QCPRange valueRange(values->pixelToCoord(to.y()), values->pixelToCoord(from.y()));
    keysZoomed_ = true;
    keys->setRange(keyRange);
    if (!options_.horizontalZoomOnly) {
        valuesZoomed_ = true;
        values->setRange(valueRange);
    }
    Q_EMIT KeysChangedByUser(keys->range(), true);
    chart_->replot();
}

void ZoomRule::ShowSelection(const QPointF& from, const QPointF& to) {
    selection_->topLeft->setCoords(from);
    selection_->bottomRight->setCoords(to);
    selection_->setVisible(true);
    // Redraws the overlay layer alone, which spares a full replot on each mouse move.
    selection_->layer()->replot();
}

void ZoomRule::HideSelection() {
    if (selection_->visible()) {
        selection_->setVisible(false);
        selection_->layer()->replot();
    }
}

// One call links both directions. The echo ends because setRange emits nothing when the range is
// already equal.
void LinkHorizontalRanges(ZoomRule& first, ZoomRule& second) {
    auto follow = [](ZoomRule& source, ZoomRule& target) {
        QObject::connect(source.Chart()->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
                         &target, [&target](const QCPRange& keys) {
                             // Whoever changed the range replots what it changed.
                             target.Chart()->xAxis->setRange(keys);
                         });
        QObject::connect(&source, &ZoomRule::KeysChangedByUser, &target,
                         [&target](const QCPRange& keys, bool zoomed) {
                             target.TakeKeys(keys, zoomed);
                             target.Chart()->replot(QCustomPlot::rpQueuedReplot);
                         });
    };
    follow(first, second);
    follow(second, first);
}

} // namespace nivra::ui

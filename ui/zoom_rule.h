#pragma once
// Zoom and pan of one chart by mouse. A rectangle dragged with the left button
// from its top-left towards its bottom-right corner is zoomed to; a drag
// towards any other corner, or a plain left click, restores the full view.
// Panning moves the visible ranges with the pointer, without limits.
//
// The chart remembers, per axis, whether the user zoomed or panned it: an axis
// that was not touched follows the full view whenever the data change.

#include "ui/plot_widgets.h"

#include <QBrush>
#include <QObject>
#include <QPen>
#include <QPointF>

#include <functional>

namespace nivra::ui {

struct ChartView {
    QCPRange keys;
    QCPRange values;
};

struct ZoomRuleOptions {
    // The button and exact modifiers that pan.
    Qt::MouseButton panButton = Qt::LeftButton;
    Qt::KeyboardModifiers panModifiers = Qt::AltModifier;
    // A zoom rectangle changes the horizontal range only.
    bool horizontalZoomOnly = false;
    // The full view depends on the plot frame's size in pixels (margins kept
    // in pixels): it is laid out and computed again until the two agree.
    bool fullViewInPixels = false;
    // The look of the rectangle while it is dragged.
    QPen selectionPen = QPen(Qt::black, 1, Qt::DotLine);
    QBrush selectionBrush = Qt::NoBrush;
};

class ZoomRule : public QObject {
    Q_OBJECT
public:
    // fullView gives the full view as the data stand now.
    ZoomRule(QCustomPlot* chart, ZoomRuleOptions options, std::function<ChartView()> fullView);

    QCustomPlot* Chart() const { return chart_; }

    // Back to the full view on both axes.
    void RestoreFullView();
    // Applies the full view to each axis the user has not zoomed or panned.
    void FollowData();
    // The horizontal range and its zoom state taken over from a linked chart.
    void TakeKeys(const QCPRange& keys, bool zoomed);

    // Called on a right click that did not pan (when the right button pans,
    // the context menu is shown from here instead of by the widget).
    std::function<void(const QPoint& position)> OnPlainRightClick;

Q_SIGNALS:
    // The user zoomed, panned or restored the horizontal range.
    void KeysChangedByUser(const QCPRange& keys, bool zoomed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Gesture { None, Zoom, Pan };

    bool Press(const QMouseEvent& event);
    bool Move(const QMouseEvent& event);
    bool Release(const QMouseEvent& event);
    ChartView SettledFullView();
    void ZoomTo(const QPointF& from, const QPointF& to);
    void ShowSelection(const QPointF& from, const QPointF& to);
    void HideSelection();

    QCustomPlot* chart_;
    ZoomRuleOptions options_;
    std::function<ChartView()> fullView_;
    QCPItemRect* selection_ = nullptr;
    Gesture gesture_ = Gesture::None;
    QPointF pressPosition_;
    QPointF lastPosition_;
    bool moved_ = false;
    bool keysZoomed_ = false;
    bool valuesZoomed_ = false;
};

// Keeps the horizontal ranges of two charts equal (zoom, pan and restore of
// either one, and the data following of both).
void LinkHorizontalRanges(ZoomRule& first, ZoomRule& second);

} // namespace nivra::ui

#pragma once
// Dragging threshold lines with Ctrl + left button. A line is taken when the
// press is within reach of it, measured across the line; of several lines in
// reach the nearest is taken. While held, the line jumps to the pointer at
// every move (the offset at the press is not kept, nothing limits it), and
// its value shows beside the pointer. The release ends the drag and reports
// it once. A double click on a line (without Ctrl) opens a small field with
// the line's value; Enter applies the typed value as a drag ending there
// would, Esc or leaving the field closes it unchanged.

#include "ui/plot_widgets.h"

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;

#include <functional>
#include <vector>

namespace nivra::ui {

// Pixels across a line within which a press takes it.
inline constexpr double kThresholdReachPixels = 4.0;

struct DraggableLine {
    Qt::Orientation orientation;        // Horizontal: the line shows a value; Vertical: a key
    std::function<double()> position;   // where the line is drawn now
    std::function<void(double)> moveTo; // the pointer's coordinate while the line is held
    // The line at a coordinate in the user's units ("12.5 Hz"), for the
    // readout beside the pointer.
    std::function<QString(double)> describe;
    // The value a field shows for the line at a coordinate, and the
    // coordinate of a typed value (throws the user's error for bad text).
    std::function<QString(double)> editText;
    std::function<double(const QString&)> parseEdit;
};

class ThresholdDrag : public QObject {
    Q_OBJECT
public:
    // The pointer shape while a line is held is cursorWhileDragging.
    ThresholdDrag(QCustomPlot* chart, std::vector<DraggableLine> lines,
                  Qt::CursorShape cursorWhileDragging);

    // At the release of the button that ends a drag, and after a typed value.
    std::function<void()> Released;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int NearestLineInReach(const QPointF& pointer) const;
    double PointerCoordinate(const DraggableLine& line, const QPointF& pointer) const;
    void ShowReadout(const DraggableLine& line, const QPointF& pointer);
    void OpenEditor(int line, const QPointF& pointer);
    void ApplyEditor();
    void CloseEditor();

    QCustomPlot* chart_;
    std::vector<DraggableLine> lines_;
    Qt::CursorShape cursor_;
    int held_ = -1;
    QLabel* readout_ = nullptr;
    QLineEdit* editor_ = nullptr;
    int edited_ = -1;
};

} // namespace nivra::ui

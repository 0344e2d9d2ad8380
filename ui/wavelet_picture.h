#pragma once
// The About window's picture: a red seismic wavelet (a zero-phase Ricker
// pulse with its two side lobes) on a transparent background, stretched to
// whatever box the widget has.

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

namespace nivra::ui {

// The wavelet curve fitted into box: the pulse's peak touches the top edge,
// the deepest point of its side lobes the bottom edge, and the curve runs
// from the left edge to the right edge.
QPainterPath WaveletPath(const QRectF& box);

class WaveletPicture : public QWidget {
public:
    explicit WaveletPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivra::ui

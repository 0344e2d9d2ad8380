#include "ui/wavelet_picture.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace nivra::ui {

namespace {

// Ricker pulse in the dimensionless time u = pi * f * t: (1 - 2u^2) e^{-u^2}.
double Ricker(double u) {
    return (1.0 - 2.0 * u * u) * std::exp(-u * u);
}

// Half the width of the drawn stretch, in u; the tails have settled by then.
constexpr double kHalfSpan = 3.2;
// The side lobes' minimum, at u^2 = 3/2.
const double kLobeMinimum = -2.0 * std::exp(-1.5);
constexpr int kSamples = 240;
constexpr double kPenWidth = 2.0;

} // namespace

QPainterPath WaveletPath(const QRectF& box) {
    QPainterPath path;
    const double top = 1.0;
    const double bottom = kLobeMinimum;
    for (int i = 0; i <= kSamples; ++i) {
        const double fraction = static_cast<double>(i) / kSamples;
        const double u = -kHalfSpan + 2.0 * kHalfSpan * fraction;
        const double x = box.left() + fraction * box.width();
        const double y = box.top() + (top - Ricker(u)) / (top - bottom) * box.height();
        if (i == 0) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
    }
    return path;
}

WaveletPicture::WaveletPicture(QWidget* parent) : QWidget(parent) {
    // Only the curve is painted; the window shows through everywhere else.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void WaveletPicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 0, 0), kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double inset = kPenWidth / 2.0;
    painter.drawPath(WaveletPath(QRectF(rect()).adjusted(inset, inset, -inset, -inset)));
}

} // namespace nivra::ui

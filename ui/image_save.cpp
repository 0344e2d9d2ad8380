#include "ui/image_save.h"

#include "engine/core/user_error.h"
#include "ui/dialog_seam.h"
#include "ui/plot_widgets.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

namespace nivra::ui {

namespace {

const QByteArray kSvg = QByteArrayLiteral("svg");
const QByteArray kPdf = QByteArrayLiteral("pdf");

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

[[noreturn]] void Fail(const QString& message) {
    throw UserError(message.toStdString());
}

[[noreturn]] void FailToWrite(const QString& path, const QString& reason) {
    Fail(QStringLiteral("Unable to write file ") + Quoted(path) + QStringLiteral(": ") + reason);
}

// The raster formats the writer knows, in lower case, without the vector ones.
QList<QByteArray> RasterFormats() {
    QList<QByteArray> formats;
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        const QByteArray lower = format.toLower();
        if (lower != kSvg && lower != kPdf && !formats.contains(lower)) {
            formats << lower;
        }
    }
    return formats;
}

// Writes through write into a file beside path, which then takes path's
// place; write returns what went wrong, empty when nothing did. On any
// failure the file at path stays as it was.
void WriteAtomically(const QString& path, const std::function<QString(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        FailToWrite(path, file.errorString());
    }
    const QString reason = write(file);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        FailToWrite(path, reason);
    }
    if (!file.commit()) {
        FailToWrite(path, file.errorString());
    }
}

// The part of the segment a-b inside rect; false when none of it is.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect) {
    const QPointF from = a;
    const QPointF step = b - a;
    const double p[4] = {-step.x(), step.x(), -step.y(), step.y()};
    const double q[4] = {from.x() - rect.left(), rect.right() - from.x(), from.y() - rect.top(),
                         rect.bottom() - from.y()};
    double enter = 0.0;
    double leave = 1.0;
    for (int side = 0; side < 4; ++side) {
        if (p[side] == 0.0) {
            if (q[side] < 0.0) {
                return false; // parallel to the side and outside it
            }
            continue;
        }
        const double t = q[side] / p[side];
        if (p[side] < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) {
            return false;
        }
    }
    a = from + enter * step;
    b = from + leave * step;
    return true;
}

// The pieces of the polyline inside rect, each a polyline of its own.
QList<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& rect) {
    QList<QPolygonF> pieces;
    QPolygonF piece;
    const auto endPiece = [&pieces, &piece] {
        if (piece.size() > 1) {
            pieces << piece;
        }
        piece.clear();
    };
    for (qsizetype i = 1; i < line.size(); ++i) {
        QPointF a = line[i - 1];
        QPointF b = line[i];
        if (!ClipSegment(a, b, rect)) {
            endPiece();
            continue;
        }
        if (piece.isEmpty() || piece.last() != a) {
            endPiece();
            piece << a;
        }
        piece << b;
    }
    endPiece();
    return pieces;
}

// Passes all drawing on to a painter on another device, doing the clipping
// itself: the SVG generator keeps no clip, so a chart's curves would run out
// of its plot area. A clip counts as its bounding rectangle, which is what
// the charts and the widgets clip to.
class RectClippingEngine final : public QPaintEngine {
public:
    explicit RectClippingEngine(QPainter& target)
        : QPaintEngine(QPaintEngine::AllFeatures), target_(target) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) {
            target_.setPen(state.pen());
        }
        if (dirty & DirtyBrush) {
            target_.setBrush(state.brush());
        }
        if (dirty & DirtyBrushOrigin) {
            target_.setBrushOrigin(state.brushOrigin());
        }
        if (dirty & DirtyFont) {
            target_.setFont(state.font());
        }
        if (dirty & DirtyBackground) {
            target_.setBackground(state.backgroundBrush());
        }
        if (dirty & DirtyBackgroundMode) {
            target_.setBackgroundMode(state.backgroundMode());
        }
        if (dirty & DirtyTransform) {
            target_.setTransform(state.transform());
        }
        if (dirty & DirtyHints) {
            target_.setRenderHints(target_.renderHints(), false);
            target_.setRenderHints(state.renderHints(), true);
        }
        if (dirty & DirtyCompositionMode) {
            target_.setCompositionMode(state.compositionMode());
        }
        if (dirty & DirtyOpacity) {
            target_.setOpacity(state.opacity());
        }
    }

    void drawPath(const QPainterPath& path) override { Draw(path, true); }

    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + pointCount)));
        if (mode == PolylineMode) {
            Draw(path, false);
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        Draw(path, true);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
        QRectF shown = r;
        QRectF from = source;
        if (painter()->hasClipping()) {
            shown = r & painter()->clipBoundingRect();
            if (shown.isEmpty()) {
                return;
            }
            // The same part of the source, in proportion.
            const double sx = source.width() / r.width();
            const double sy = source.height() / r.height();
            from =
                QRectF(source.x() + (shown.x() - r.x()) * sx, source.y() + (shown.y() - r.y()) * sy,
                       shown.width() * sx, shown.height() * sy);
        }
        target_.drawPixmap(shown, pixmap, from);
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // A text is drawn whole or not at all.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
        if (painter()->hasClipping() && !painter()->clipBoundingRect().intersects(box)) {
            return;
        }
        target_.save();
        target_.setFont(item.font());
        target_.drawText(p, item.text());
        target_.restore();
    }

private:
    // Draws path with the current pen, and filled with the current brush
    // when filled, clipped to the current clip.
    void Draw(const QPainterPath& path, bool filled) {
        const QBrush brush = filled ? painter()->brush() : QBrush();
        const QPen pen = painter()->pen();
        if (!painter()->hasClipping()) {
            DrawWhole(path, brush);
            return;
        }
        const QRectF clip = painter()->clipBoundingRect();
        const double halfPen = pen.style() == Qt::NoPen ? 0.0 : std::max(pen.widthF(), 1.0) / 2.0;
        const QRectF reach = path.controlPointRect().adjusted(-halfPen, -halfPen, halfPen, halfPen);
        if (clip.contains(reach)) {
            DrawWhole(path, brush);
            return;
        }
        if (!clip.intersects(reach)) {
            return;
        }
        target_.save();
        if (brush.style() != Qt::NoBrush) {
            QPainterPath area;
            area.addRect(clip);
            target_.setPen(Qt::NoPen);
            target_.setBrush(brush);
            target_.drawPath(path.intersected(area));
        }
        if (pen.style() != Qt::NoPen) {
            target_.setPen(pen);
            target_.setBrush(Qt::NoBrush);
            for (const QPolygonF& line : path.toSubpathPolygons()) {
                for (const QPolygonF& piece : ClipPolyline(line, clip)) {
                    target_.drawPolyline(piece);
                }
            }
        }
        target_.restore();
    }

    void DrawWhole(const QPainterPath& path, const QBrush& brush) {
        if (brush == target_.brush()) {
            target_.drawPath(path);
            return;
        }
        target_.save();
        target_.setBrush(brush);
        target_.drawPath(path);
        target_.restore();
    }

    QPainter& target_;
};

// A device of the given size and resolution whose drawing goes to target,
// clipped by RectClippingEngine.
class RectClippingDevice final : public QPaintDevice {
public:
    RectClippingDevice(QPainter& target, QSize size, int dpi)
        : engine_(std::make_unique<RectClippingEngine>(target)), size_(size), dpi_(dpi) {}

    QPaintEngine* paintEngine() const override { return engine_.get(); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return qRound(size_.width() * 25.4 / dpi_);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / dpi_);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    std::unique_ptr<RectClippingEngine> engine_;
    QSize size_;
    int dpi_;
};

// Draws widget as it is on screen, its top-left corner at the painter's
// origin: a chart in vector form at its size and ranges, any other widget
// through its own rendering without its children, which follow on it the
// same way. What lies past the widget's edge falls outside the picture.
void PaintWidget(QCPPainter& painter, QWidget* widget) {
    if (auto* chart = qobject_cast<QCustomPlot*>(widget)) {
        chart->toPainter(&painter, chart->width(), chart->height());
        return;
    }
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (QObject* object : widget->children()) { // in stacking order, lowest first
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow() || !child->isVisibleTo(widget)) {
            continue;
        }
        painter.save();
        painter.translate(child->pos());
        PaintWidget(painter, child);
        painter.restore();
    }
}

// A PDF document of one page as large as the region, in the screen's
// resolution, so that one pixel of the region is one unit of the page.
QString WritePdf(QIODevice& device, QWidget* region) {
    QPdfWriter writer(&device);
    const int dpi = region->logicalDpiX();
    writer.setResolution(dpi);
    writer.setTitle(region->window()->windowTitle());
    const QPageSize page(QSizeF(region->width(), region->height()) / dpi, QPageSize::Inch,
                         QString(), QPageSize::ExactMatch);
    if (!writer.setPageLayout(
            QPageLayout(page, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point))) {
        return QStringLiteral("cannot lay out the PDF page");
    }
    QCPPainter painter;
    if (!painter.begin(&writer)) {
        return QStringLiteral("cannot draw the PDF page");
    }
    PaintWidget(painter, region);
    painter.end();
    return {};
}

QString WriteRaster(QIODevice& device, const QImage& image, const QByteArray& format) {
    QImageWriter writer(&device, format);
    if (!writer.write(image)) {
        return writer.errorString();
    }
    return {};
}

} // namespace

QByteArray WidgetAsSvg(QWidget* widget, const QString& title) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(widget->size());
    generator.setViewBox(QRect(QPoint(), widget->size()));
    // Texts as large against the charts as on screen.
    generator.setResolution(widget->logicalDpiX());
    generator.setTitle(title);

    QPainter target(&generator);
    RectClippingDevice clipping(target, widget->size(), widget->logicalDpiX());
    QCPPainter painter(&clipping);
    PaintWidget(painter, widget);
    painter.end();
    target.end();
    return svg;
}

QStringList PictureFilters() {
    QStringList suffixes;
    for (const QByteArray& format : RasterFormats()) {
        suffixes << QString::fromLatin1(format);
    }
    suffixes << QString::fromLatin1(kSvg) << QString::fromLatin1(kPdf);
    QStringList patterns;
    QStringList single;
    for (const QString& suffix : suffixes) {
        const QString pattern = QStringLiteral("*.") + suffix;
        patterns << pattern;
        single << suffix.toUpper() + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    QStringList filters;
    filters << QStringLiteral("Graphic (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    filters << single;
    return filters;
}

QByteArray PictureFormatFor(const QString& path) {
    const QFileInfo info(path);
    if (!info.fileName().contains(QLatin1Char('.'))) {
        return QByteArrayLiteral("bmp");
    }
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    if (suffix == kSvg || suffix == kPdf || RasterFormats().contains(suffix)) {
        return suffix;
    }
    return {};
}

std::optional<QString> SaveChartImage(QWidget* dialogParent, QWidget* region) {
    const auto path = Dialogs().SavePicture(
        dialogParent, QStringLiteral("Choose the image file to save the charts in"),
        PictureFilters());
    if (!path) {
        return std::nullopt;
    }

    const QByteArray format = PictureFormatFor(*path);
    if (format.isEmpty()) {
        Fail(QStringLiteral("Cannot save the image to ") + Quoted(*path) +
             QStringLiteral(": unknown picture format ") +
             Quoted(QLatin1Char('.') + QFileInfo(*path).suffix()));
    }

    if (format == kSvg) {
        const QByteArray svg = WidgetAsSvg(region, region->window()->windowTitle());
        WriteAtomically(*path, [&svg](QIODevice& file) {
            return file.write(svg) == svg.size() ? QString() : file.errorString();
        });
    } else if (format == kPdf) {
        WriteAtomically(*path, [region](QIODevice& file) { return WritePdf(file, region); });
    } else {
        // The region as it is on screen, pixel for pixel.
        const QImage image = region->grab().toImage();
        WriteAtomically(
            *path, [&image, &format](QIODevice& file) { return WriteRaster(file, image, format); });
    }
    return path;
}

} // namespace nivra::ui

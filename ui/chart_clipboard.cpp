/*
 * Renders a chart twice at its current widget size, once as SVG text and once as a raster image,
 * and puts both into one clipboard entry, so the receiving program picks the format it can use.
 */
#include "ui/chart_clipboard.h"

#include "ui/plot_widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QSvgGenerator>

namespace nivra::ui {

QByteArray ChartAsSvg(QCustomPlot* chart) {
    const int width = chart->width();
    const int height = chart->height();
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);

    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(width, height));
    // Matches the size in pixels, so one SVG unit is one chart pixel.
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setTitle(chart->objectName());

    QCPPainter painter;
    painter.begin(&generator);
    chart->toPainter(&painter, width, height);
    // Ending the painter completes the SVG document, so it must come before svg is returned.
    painter.end();
    return svg;
}

QMimeData* ChartPictureData(QCustomPlot* chart) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kSvgMimeType), ChartAsSvg(chart));
    data->setImageData(chart->toPixmap(chart->width(), chart->height()).toImage());
    return data;
}

void CopyChartToClipboard(QCustomPlot* chart) {
    // The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(ChartPictureData(chart));
}

} // namespace nivra::ui

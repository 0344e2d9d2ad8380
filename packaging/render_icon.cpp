// Renders the application icon's SVG to a square PNG of the given size, for the
// desktop's fixed-size icon folders: render_icon ICON.svg SIZE OUT.png
// The picture fills the square, on a transparent background. No application
// object: painting an SVG without text into an image needs neither a display
// nor fonts. Rendering is deterministic for one Qt version, so a build remakes
// the same files.

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: render_icon ICON.svg SIZE OUT.png\n", stderr);
        return 2;
    }
    QSvgRenderer renderer{QString::fromLocal8Bit(argv[1])};
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: \"%s\" is not a readable SVG picture\n", argv[1]);
        return 1;
    }
    bool sizeIsNumber = false;
    const int size = QByteArray(argv[2]).toInt(&sizeIsNumber);
    if (!sizeIsNumber || size < 1 || size > 4096) {
        std::fprintf(stderr, "render_icon: the size \"%s\" is not a number of pixels\n", argv[2]);
        return 1;
    }

    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    // Written whole or not at all: a failed build leaves no half picture behind.
    QSaveFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "render_icon: could not write \"%s\"\n", argv[3]);
        return 1;
    }
    return 0;
}

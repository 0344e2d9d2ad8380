#include "ui/image_save.h"

#include "engine/user_error.h"
#include "ui/dialog_seam.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace nivra::ui {

namespace {

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

[[noreturn]] void Fail(const QString& message) {
    throw UserError(message.toStdString());
}

} // namespace

QStringList PictureFilters() {
    QStringList patterns;
    QStringList single;
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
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
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        if (format.toLower() == suffix) {
            return suffix;
        }
    }
    return {};
}

void SaveChartImage(QWidget* dialogParent, QWidget* region) {
    const auto path = Dialogs().SavePicture(dialogParent, PictureFilters());
    if (!path) {
        return;
    }

    // The region as it is on screen, pixel for pixel.
    const QImage image = region->grab().toImage();

    const QByteArray format = PictureFormatFor(*path);
    if (format.isEmpty()) {
        Fail(QStringLiteral("Cannot save the image to ") + Quoted(*path) +
             QStringLiteral(": unknown picture format ") +
             Quoted(QLatin1Char('.') + QFileInfo(*path).suffix()));
    }

    // Written beside the target and renamed over it, so a failed write never
    // leaves a damaged picture behind.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("Unable to write file ") + Quoted(*path) + QStringLiteral(": ") +
             file.errorString());
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        const QString reason = writer.errorString();
        file.cancelWriting();
        Fail(QStringLiteral("Unable to write file ") + Quoted(*path) + QStringLiteral(": ") +
             reason);
    }
    if (!file.commit()) {
        Fail(QStringLiteral("Unable to write file ") + Quoted(*path) + QStringLiteral(": ") +
             file.errorString());
    }

    Dialogs().ShowMessage(dialogParent, QStringLiteral("Image saved!"));
}

} // namespace nivra::ui

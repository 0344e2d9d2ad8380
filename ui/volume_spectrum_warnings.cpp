/*
 * Joins a load's warnings into one line of text, each after a single space and in the order given,
 * and names the volume by its file name without the folder.
 */
#include "ui/volume_spectrum_warnings.h"

#include <QFileInfo>

namespace nivra::ui {

QString VolumeSpectrumWarningsMessage(const QString& volumePath,
                                      const std::vector<std::string>& warnings) {
    if (warnings.empty()) {
        return {};
    }
    QString text = QStringLiteral("Seismic spectrum of %1 loaded with a warning:")
                       .arg(QFileInfo(volumePath).fileName());
    for (const std::string& warning : warnings) {
        text += QLatin1Char(' ') + QString::fromStdString(warning);
    }
    return text;
}

} // namespace nivra::ui

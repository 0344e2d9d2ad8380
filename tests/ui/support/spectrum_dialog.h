#pragma once
// The volume spectrum dialog as the user sees it: the one showing on the main
// window, and whether its count label shows a finished count.

#include "ui/volume_spectrum_dialog.h"

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace nivra::ui::test {

// The spectrum dialog showing on window; null when none shows.
inline VolumeSpectrumDialog* ShownSpectrumDialog(const QWidget& window) {
    const QList<VolumeSpectrumDialog*> dialogs = window.findChildren<VolumeSpectrumDialog*>();
    for (VolumeSpectrumDialog* dialog : dialogs) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Whether the dialog shows a finished count ("12 of 48 traces"), not
// "Counting traces…" or why the options or the volume were refused.
inline bool ShowsACount(const VolumeSpectrumDialog& dialog) {
    static const QRegularExpression count(QStringLiteral("^\\d+ of \\d+ traces$"));
    return count.match(dialog.traceCountLabel->text()).hasMatch();
}

} // namespace nivra::ui::test

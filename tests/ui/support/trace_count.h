#pragma once
// What the volume spectrum dialog shows of its trace count, as the user reads it.

#include "ui/volume_spectrum_dialog.h"

#include <QLabel>
#include <QRegularExpression>

namespace nivra::ui::test {

// Whether the dialog shows a finished count ("12 of 48 traces"), not
// "Counting traces…" or why the options or the volume were refused.
inline bool ShowsACount(const VolumeSpectrumDialog& dialog) {
    static const QRegularExpression count(QStringLiteral("^\\d+ of \\d+ traces$"));
    return count.match(dialog.traceCountLabel->text()).hasMatch();
}

} // namespace nivra::ui::test

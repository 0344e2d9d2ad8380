#pragma once
// The text of the dialogs' number fields: what the user typed, blanks trimmed,
// and values written back in the form the fields read.

#include "engine/core/number_locale.h"

#include <QLineEdit>
#include <QLocale>
#include <QString>

namespace nivra::ui {

inline QString Trimmed(const QLineEdit* edit) {
    return edit->text().trimmed();
}

// The shortest text that reads back to value, with the given decimal separator.
inline QString Typed(double value, const nivra::NumberLocale& numbers) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), QLatin1Char(numbers.decimal));
    return text;
}

} // namespace nivra::ui

#pragma once
// The QC scorecard in words, under the QC window's charts: one labelled value
// per number of the scorecard, one line per well tie, and the reversed-polarity
// warning in red. A number that does not exist for the design shows as "—".

#include "engine/core/number_locale.h"
#include "engine/design/qc_scorecard_record.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace nivra::ui {

class QcScorecardPanel : public QWidget {
    Q_OBJECT
public:
    explicit QcScorecardPanel(QWidget* parent = nullptr);

    // Shows scorecard, with numbers written with the decimal separator of
    // numbers; nullopt (no run has completed) shows every value as absent.
    void Show(const std::optional<nivra::QcScorecard>& scorecard,
              const nivra::NumberLocale& numbers);

    QLabel* misfitValue = nullptr;  // "1.23 dB RMS"
    QLabel* bandValue = nullptr;    // "8.3–61.5 Hz"
    QLabel* energyValue = nullptr;  // "99.96 %"
    QLabel* lengthValue = nullptr;  // "41 samples, 0.164 s"
    QLabel* phaseValue = nullptr;   // "-89.7°"
    QLabel* tiesValue = nullptr;    // one line per tie; "—" without a placed well
    QLabel* warningLabel = nullptr; // hidden unless the polarity looks reversed
};

// The text shown for an absent number.
inline constexpr char16_t kAbsentNumber[] = u"—";

// value with decimals fixed digits after numbers' decimal separator; "—"
// for nullopt.
QString ScorecardNumber(const std::optional<double>& value, int decimals,
                        const nivra::NumberLocale& numbers);

// One well tie in words: "<LAS file name>  IL <inline> XL <crossline>:
// r = <r, 2 decimals>, lag <lag> samples"; for a well that could not be
// placed, its problem instead of the numbers.
QString WellTieLine(const nivra::WellTie& tie, const nivra::NumberLocale& numbers);

} // namespace nivra::ui

/*
 * Turns a QC scorecard into a column of named text values with a polarity warning below. The
 * constructor builds the rows with the absent mark in place of values, and Show then rewrites the
 * whole panel from the card it is given, so nothing of an earlier card remains. Numbers pass
 * through the formatting helpers with the caller's number locale, and a missing value becomes the
 * absent mark instead of a zero. The panel keeps no copy of the card; its state is what its labels
 * show.
 */
#include "ui/qc_scorecard_panel.h"

#include "engine/core/format_general.h"
#include "engine/qc/qc_scorecard.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QVBoxLayout>

namespace nivra::ui {

namespace {

// Decimals shown for each quantity; with one decimal, a band edge of 12.34 Hz reads 12.3.
constexpr int kMisfitDecimals = 2;
constexpr int kBandDecimals = 1;
constexpr int kEnergyDecimals = 2;
constexpr int kPhaseDecimals = 1;
constexpr int kCorrelationDecimals = 2;
// Seconds of the suggested length: enough digits for any sample interval.
constexpr int kLengthSignificantDigits = 6;
constexpr int kPanelMargin = 6;

QString Absent() {
    return QString::fromUtf16(kAbsentNumber);
}

// Starts with the absent mark, so the panel reads correctly before the first Show. The text can be
// selected with the mouse for copying.
QLabel* ValueLabel(QWidget* parent) {
    auto* label = new QLabel(Absent(), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// A missing value gives the absent mark without a unit, so callers add the unit themselves when
// there is a value.
QString ScorecardNumber(const std::optional<double>& value, int decimals,
                        const nivra::NumberLocale& numbers) {
    if (!value) {
        return Absent();
    }
    QString text = QString::number(*value, 'f', decimals);
    // QString::number writes in the C locale, with a point and no digit grouping, so this replaces
    // the decimal separator and nothing else: 12.34 at one decimal gives "12.3", then "12,3" where
    // the locale uses a comma.
    text.replace(QLatin1Char('.'), QLatin1Char(numbers.decimal));
    return text;
}

QString WellTieLine(const nivra::WellTie& tie, const nivra::NumberLocale& numbers) {
    // A problem text takes the place of the whole line, so the well's numbers are not shown beside
    // it.
    if (!tie.problem.empty()) {
        return QString::fromStdString(tie.problem);
    }
    // The well is shown by its file name without the folder, for example "a.las  IL 10 XL 20: r =
    // -0.42, lag 3 samples".
    return QStringLiteral("%1  IL %2 XL %3: r = %4, lag %5 samples")
        .arg(QFileInfo(QString::fromStdString(tie.well)).fileName())
        .arg(tie.inlineNumber)
        .arg(tie.crosslineNumber)
        .arg(ScorecardNumber(tie.r, kCorrelationDecimals, numbers))
        .arg(tie.lagSamples);
}

QcScorecardPanel::QcScorecardPanel(QWidget* parent) : QWidget(parent) {
    misfitValue = ValueLabel(this);
    bandValue = ValueLabel(this);
    energyValue = ValueLabel(this);
    lengthValue = ValueLabel(this);
    phaseValue = ValueLabel(this);
    tiesValue = ValueLabel(this);
    tiesValue->setWordWrap(true);
    warningLabel = new QLabel(QString::fromUtf8(nivra::kReversedPolarityWarning), this);
    warningLabel->setWordWrap(true);
    // Starts from the label's own palette so that its other colours stay; WindowText is the role a
    // label draws its text in.
    QPalette red = warningLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warningLabel->setPalette(red);
    warningLabel->setVisible(false);

    // What each number means, its units and its sign, on the value and on
    // its name alike.
    const auto explain = [](QLabel* value, const QString& text) { value->setToolTip(text); };
    explain(misfitValue,
            QStringLiteral("How far the corrected seismic spectrum's shape departs from the well "
                           "trend between the regression limits: the RMS, in dB, of their level "
                           "difference about its mean. 0 is a perfect match; larger is worse."));
    // The tolerance is filled in from the engine's constant, so the tool tip follows a change
    // there.
    explain(bandValue,
            QStringLiteral("The frequencies, Hz, over which the corrected seismic spectrum follows "
                           "the well trend within %1 dB: the run of frequencies around the "
                           "best-matched one.")
                .arg(nivra::kMatchedBandToleranceDb));
    explain(energyValue,
            QStringLiteral("The share, in %, of the whole operator's energy (sum of squared "
                           "samples) held by the samples exported with the chosen length. Near "
                           "100 % means the length cuts little off."));
    // The share is a fraction and is shown as a percentage: 0.5 would read 50 %.
    explain(lengthValue,
            QStringLiteral("The shortest operator, in samples and seconds, that holds %1 % of its "
                           "energy about 0 s, extended to the next sign change on each side.")
                .arg(100.0 * nivra::kSuggestedEnergyShare));
    explain(
        phaseValue,
        QStringLiteral("The mean phase, in degrees (-180 to 180), of the exported operator over "
                       "the matched band. 0° is zero phase; ±180° is a reversed polarity."));
    explain(tiesValue,
            QStringLiteral("For each placed well: r, the correlation (-1 to 1) of the shaped trace "
                           "at the well with the well's impedance in time, at the lag where it is "
                           "strongest; lag, in samples: positive = the result is late, negative = "
                           "early. A negative r suggests a reversed polarity."));

    auto* form = new QFormLayout;
    // Lets the value labels take the spare width in every style, which gives the wrapped well ties
    // room.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Shape misfit:"), misfitValue);
    form->addRow(QStringLiteral("Matched band:"), bandValue);
    form->addRow(QStringLiteral("Energy kept:"), energyValue);
    form->addRow(QStringLiteral("Suggested length:"), lengthValue);
    form->addRow(QStringLiteral("Phase:"), phaseValue);
    form->addRow(QStringLiteral("Well ties:"), tiesValue);

    // Has to follow the addRow calls, because these create the name labels that are looked up
    // here.
    for (QLabel* value :
         {misfitValue, bandValue, energyValue, lengthValue, phaseValue, tiesValue}) {
        if (QWidget* name = form->labelForField(value)) {
            name->setToolTip(value->toolTip());
        }
    }

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    rows->addLayout(form);
    rows->addWidget(warningLabel);
}

void QcScorecardPanel::Show(const std::optional<nivra::QcScorecard>& scorecard,
                            const nivra::NumberLocale& numbers) {
    // A blank card stands in for a missing one, so the code below has one path for both. It is a
    // local that outlives the reference to it, and a card that is present is not copied.
    const nivra::QcScorecard none;
    const nivra::QcScorecard& card = scorecard ? *scorecard : none;

    const QString misfit = ScorecardNumber(card.shapeMisfitDb, kMisfitDecimals, numbers);
    // The unit goes on only when there is a number: 1.5 reads "1.50 dB RMS", while a missing
    // misfit shows the bare mark. Energy and phase below follow the same rule.
    misfitValue->setText(card.shapeMisfitDb ? misfit + QStringLiteral(" dB RMS") : misfit);

    // Both ends come as a pair, so the band is shown whole or not at all: 8 and 62.5 read
    // "8.0–62.5 Hz".
    if (card.matchedBandHz) {
        bandValue->setText(
            QStringLiteral("%1–%2 Hz")
                .arg(ScorecardNumber(card.matchedBandHz->first, kBandDecimals, numbers),
                     ScorecardNumber(card.matchedBandHz->second, kBandDecimals, numbers)));
    } else {
        bandValue->setText(Absent());
    }

    const QString energy = ScorecardNumber(card.energyKeptPercent, kEnergyDecimals, numbers);
    energyValue->setText(card.energyKeptPercent ? energy + QStringLiteral(" %") : energy);

    // The sample count decides whether there is a suggestion. Seconds can be missing on their own,
    // and then the mark stands beside the count.
    if (card.suggestedLengthSamples) {
        const QString seconds =
            card.suggestedLengthS ? QString::fromStdString(nivra::FormatGeneral(
                                        *card.suggestedLengthS, kLengthSignificantDigits, numbers))
                                  : Absent();
        lengthValue->setText(
            QStringLiteral("%1 samples, %2 s").arg(*card.suggestedLengthSamples).arg(seconds));
    } else {
        lengthValue->setText(Absent());
    }

    const QString phase = ScorecardNumber(card.phaseDeg, kPhaseDecimals, numbers);
    phaseValue->setText(card.phaseDeg ? phase + QStringLiteral("°") : phase);

    // One line for each well in the card's order, then the general problem if there is one, so
    // both can appear together. The absent mark is left for a card with neither.
    QStringList ties;
    for (const nivra::WellTie& tie : card.wellTies) {
        ties << WellTieLine(tie, numbers);
    }
    // A tie that could not be made says why in its place.
    if (!card.wellTieProblem.empty()) {
        ties << QString::fromStdString(card.wellTieProblem);
    }
    tiesValue->setText(ties.isEmpty() ? Absent() : ties.join(QLatin1Char('\n')));

    // Set on every call, with the blank card too, so the warning follows the current card and not
    // an earlier one.
    warningLabel->setVisible(nivra::PolarityLooksReversed(card));
    // The window lays its charts out around the panel's height.
    updateGeometry();
}

} // namespace nivra::ui

#include "ui/options_dialog.h"

#include "engine/design/operator_design.h"
#include "ui/design_session.h"
#include "ui/nivra_application.h"
#include "ui/window_placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace nivra::ui {

namespace {

// The corners a legend can sit in, as the dialog names them; the first is
// where the legends start.
const QList<std::pair<QString, Qt::Alignment>>& LegendCorners() {
    static const QList<std::pair<QString, Qt::Alignment>> corners = {
        {QStringLiteral("Top right"), Qt::AlignTop | Qt::AlignRight},
        {QStringLiteral("Top left"), Qt::AlignTop | Qt::AlignLeft},
        {QStringLiteral("Bottom right"), Qt::AlignBottom | Qt::AlignRight},
        {QStringLiteral("Bottom left"), Qt::AlignBottom | Qt::AlignLeft},
    };
    return corners;
}

// Outer margin of the dialog and the gap between its rows, in pixels.
constexpr int kDialogMargin = 8;

// The widest text a number field is laid out for: a 32-bit integer with its sign.
const QString kWidestNumber = QStringLiteral("-2147483648");

// A right-aligned field as wide as the widest number it takes, in its font.
QLineEdit* NumberEdit(QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field's own size hint is laid out for 17 'x'; the same frame and
    // margins around the widest number instead.
    const QFontMetrics metrics(edit->font());
    const int frameAndMargins = edit->sizeHint().width() - 17 * metrics.horizontalAdvance(u'x');
    edit->setFixedWidth(frameAndMargins + metrics.horizontalAdvance(kWidestNumber));
    return edit;
}

} // namespace

OptionsDialog::OptionsDialog(DesignSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Every control in the dialog's font; the layouts size the groups and the
    // dialog so that each text shows whole.
    operatorGroup = new QGroupBox(QStringLiteral("Operator"), this);
    sampleCountLabel = new QLabel(QStringLiteral("No. of Samples"), operatorGroup);
    sampleCountEdit = NumberEdit(operatorGroup, QStringLiteral("0"));
    betaLabel = new QLabel(QStringLiteral("Beta"), operatorGroup);
    betaEdit = NumberEdit(operatorGroup, QStringLiteral("50"));
    suggestedLengthButton = new QPushButton(QStringLiteral("Use suggested length"), operatorGroup);
    suggestedLengthButton->setAutoDefault(false);

    polarityGroup = new QGroupBox(QStringLiteral("Polarity"), this);
    usaPolarityButton = new QRadioButton(QStringLiteral("USA (Peak=AI increase)"), polarityGroup);
    europePolarityButton =
        new QRadioButton(QStringLiteral("Europe (Trough=AI increase)"), polarityGroup);
    usaPolarityButton->setChecked(true);

    graphGroup = new QGroupBox(QStringLiteral("Graph"), this);
    gridBox = new QCheckBox(QStringLiteral("Grid On/Off"), graphGroup);
    legendBox = new QCheckBox(QStringLiteral("Legend On/Off"), graphGroup);
    kaiserCurveBox = new QCheckBox(QStringLiteral("Kaiser On/Off"), graphGroup);
    legendCornerLabel = new QLabel(QStringLiteral("Legend corner"), graphGroup);
    legendCornerBox = new QComboBox(graphGroup);
    for (const auto& [name, corner] : LegendCorners()) {
        legendCornerBox->addItem(name, static_cast<int>(corner));
    }
    legendCornerLabel->setBuddy(legendCornerBox);
    for (QCheckBox* box : {gridBox, legendBox, kaiserCurveBox}) {
        box->setChecked(true);
    }

    okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   QStringLiteral("Cancel"), this);
    // The two buttons alike, as wide as the wider needs.
    const int buttonWidth =
        std::max(okButton->sizeHint().width(), cancelButton->sizeHint().width());
    okButton->setMinimumWidth(buttonWidth);
    cancelButton->setMinimumWidth(buttonWidth);

    // Operator: the two labelled fields in one row, then the suggestion
    // button at the row's end, at least as large as OK and Cancel.
    suggestedLengthButton->setMinimumSize(buttonWidth, okButton->sizeHint().height());
    auto* operatorRow = new QHBoxLayout(operatorGroup);
    operatorRow->addWidget(sampleCountLabel);
    operatorRow->addWidget(sampleCountEdit);
    operatorRow->addSpacing(2 * operatorRow->spacing());
    operatorRow->addWidget(betaLabel);
    operatorRow->addWidget(betaEdit);
    operatorRow->addStretch(1);
    operatorRow->addWidget(suggestedLengthButton);

    // Polarity: the two items side by side, in two columns of equal share.
    auto* polarityColumns = new QGridLayout(polarityGroup);
    polarityColumns->addWidget(usaPolarityButton, 0, 0);
    polarityColumns->addWidget(europePolarityButton, 0, 1);
    polarityColumns->setColumnStretch(0, 1);
    polarityColumns->setColumnStretch(1, 1);

    // Graph: the three switches in one row, sharing the width; below them the
    // corner the legends sit in, so they can be moved off the data.
    auto* graphRows = new QVBoxLayout(graphGroup);
    auto* switchRow = new QHBoxLayout;
    for (QCheckBox* box : {gridBox, legendBox, kaiserCurveBox}) {
        switchRow->addWidget(box, 1);
    }
    graphRows->addLayout(switchRow);
    auto* cornerRow = new QHBoxLayout;
    cornerRow->addWidget(legendCornerLabel);
    cornerRow->addWidget(legendCornerBox);
    cornerRow->addStretch(1);
    graphRows->addLayout(cornerRow);

    // OK and Cancel at the bottom right.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(okButton);
    buttonRow->addWidget(cancelButton);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    rows->setSpacing(kDialogMargin);
    rows->addWidget(operatorGroup);
    rows->addWidget(polarityGroup);
    rows->addWidget(graphGroup);
    rows->addLayout(buttonRow);
    // The dialog keeps the size its contents need and cannot be resized.
    rows->setSizeConstraint(QLayout::SetFixedSize);
    // Placed now, not at the first showing, so the geometry holds from the start.
    rows->activate();
    for (QGroupBox* group : {operatorGroup, polarityGroup, graphGroup}) {
        group->layout()->activate();
    }

    // Focus order: operatorGroup, graphGroup, okButton, cancelButton, polarityGroup.
    setTabOrder(sampleCountEdit, betaEdit);
    setTabOrder(betaEdit, suggestedLengthButton);
    setTabOrder(suggestedLengthButton, gridBox);
    setTabOrder(gridBox, legendBox);
    setTabOrder(legendBox, kaiserCurveBox);
    setTabOrder(kaiserCurveBox, legendCornerBox);
    setTabOrder(legendCornerBox, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, usaPolarityButton);
    setTabOrder(usaPolarityButton, europePolarityButton);

    sampleCountEdit->setText(session_.OperatorSamplesText());
    betaEdit->setText(QString::fromStdString(session_.Design().settings.RunBetaText));
    ShowSuggestion();

    // Every design run reads the Beta text, the sample count and the polarity
    // as they stand, OK or not, so each edit and each click goes straight to
    // the session. Through the error report, so an error stops where it was
    // thrown and never unwinds through the toolkit's frames.
    connect(betaEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        NivraApplication::RunHandler([&] { session_.SetKaiserBetaText(text); });
    });
    connect(sampleCountEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        NivraApplication::RunHandler([&] { session_.SetOperatorSamplesText(text); });
    });
    connect(europePolarityButton, &QRadioButton::toggled, this, [this](bool europe) {
        NivraApplication::RunHandler(
            [&] { session_.SetPolarity(europe ? Polarity::Europe : Polarity::USA); });
    });
    connect(&session_, &DesignSession::Changed, this,
            [this](const SessionChange& change) { ShowChange(change); });

    connect(okButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { OkClicked(); }); });
    connect(suggestedLengthButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { UseSuggestedLengthClicked(); }); });
    connect(cancelButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { CancelClicked(); }); });
}

void OptionsDialog::Open() {
    betaEdit->setText(QString::number(session_.Design().settings.ConfirmedKaiserBeta));
    show();
    raise();
    activateWindow();
}

void OptionsDialog::ShowSessionSettings() {
    const bool europe = session_.Design().settings.Polarity == Polarity::Europe;
    (europe ? europePolarityButton : usaPolarityButton)->setChecked(true);
    const ChartDisplay& display = session_.Display();
    gridBox->setChecked(display.grid);
    legendBox->setChecked(display.legend);
    kaiserCurveBox->setChecked(display.kaiserCurve);
    legendCornerBox->setCurrentIndex(
        std::max(legendCornerBox->findData(static_cast<int>(display.legendCorner)), 0));
}

void OptionsDialog::ShowChange(const SessionChange&) {
    // The sample count follows every run that forms it.
    if (sampleCountEdit->text() != session_.OperatorSamplesText()) {
        sampleCountEdit->setText(session_.OperatorSamplesText());
    }
    ShowSuggestion();
}

void OptionsDialog::ShowSuggestion() {
    const std::optional<QcScorecard>& qc = session_.Design().result.Qc;
    const bool suggested = qc && qc->suggestedLengthSamples;
    suggestedLengthButton->setEnabled(suggested);
    suggestedLengthButton->setToolTip(
        suggested ? QStringLiteral("Sets No. of Samples to %1, then acts as OK")
                        .arg(*qc->suggestedLengthSamples)
                  : QStringLiteral("No suggestion: it comes with a design run that completes"));
}

void OptionsDialog::UseSuggestedLengthClicked() {
    const std::optional<QcScorecard>& qc = session_.Design().result.Qc;
    if (!qc || !qc->suggestedLengthSamples) {
        return;
    }
    // The field's edit reaches the session's sample-count text at once.
    sampleCountEdit->setText(QString::number(*qc->suggestedLengthSamples));
    OkClicked();
}

void OptionsDialog::OkClicked() {
    session_.SetGridAndLegend(gridBox->isChecked(), legendBox->isChecked());
    session_.SetLegendCorner(Qt::Alignment(legendCornerBox->currentData().toInt()));
    session_.ConfirmKaiserBeta();
    session_.SetKaiserCurveShown(kaiserCurveBox->isChecked());
    hide();
    session_.ApplyOperatorSamples();
}

void OptionsDialog::CancelClicked() {
    hide();
}

void OptionsDialog::reject() {
    CancelClicked();
}

void OptionsDialog::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

} // namespace nivra::ui

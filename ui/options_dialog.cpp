#include "ui/options_dialog.h"

#include "engine/operator_design.h"
#include "ui/design_session.h"
#include "ui/font_fit.h"
#include "ui/nivra_application.h"
#include "ui/window_placement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace nivra::ui {

namespace {

QLineEdit* NumberEdit(QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// The two radio items side by side, each in its half of the group's client
// area, in a font in which both texts show whole.
void PlaceRadioColumns(QGroupBox* group, QRadioButton* left, QRadioButton* right) {
    const QPoint origin = GroupClientOrigin(group);
    const int clientWidth = group->width() - 2 * origin.x();
    const int clientHeight = group->height() - origin.y() - origin.x();
    const int column = clientWidth / 2;
    FitFontToWidths({left, right}, {column, clientWidth - column});
    const int rowHeight = std::max(left->sizeHint().height(), right->sizeHint().height());
    const int top = std::max(0, (clientHeight - rowHeight) / 2);
    PlaceInGroup(group, left, QRect(0, top, column, rowHeight));
    PlaceInGroup(group, right, QRect(column, top, clientWidth - column, rowHeight));
}

} // namespace

OptionsDialog::OptionsDialog(DesignSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(359, 227);

    // Created in the tab order of the window's direct children.
    operatorGroup = new QGroupBox(QStringLiteral("Operator"), this);
    operatorGroup->setGeometry(8, 8, 344, 48);
    sampleCountLabel = new QLabel(QStringLiteral("No. of Samples"), operatorGroup);
    PlaceInGroup(operatorGroup, sampleCountLabel, QRect(8, 8, 101, 20));
    sampleCountEdit = NumberEdit(operatorGroup, QStringLiteral("0"));
    PlaceInGroup(operatorGroup, sampleCountEdit, QRect(96, 0, 80, 28));
    betaLabel = new QLabel(QStringLiteral("Beta"), operatorGroup);
    PlaceInGroup(operatorGroup, betaLabel, QRect(208, 8, 30, 20));
    betaEdit = NumberEdit(operatorGroup, QStringLiteral("50"));
    PlaceInGroup(operatorGroup, betaEdit, QRect(248, 0, 80, 28));

    graphGroup = new QGroupBox(QStringLiteral("Graph"), this);
    graphGroup->setGeometry(7, 120, 345, 64);
    gridBox = new QCheckBox(QStringLiteral("Grid On/Off"), graphGroup);
    PlaceInGroup(graphGroup, gridBox, QRect(9, 8, 102, 24));
    legendBox = new QCheckBox(QStringLiteral("Legend On/Off"), graphGroup);
    PlaceInGroup(graphGroup, legendBox, QRect(120, 8, 123, 24));
    kaiserCurveBox = new QCheckBox(QStringLiteral("Kaiser On/Off"), graphGroup);
    PlaceInGroup(graphGroup, kaiserCurveBox, QRect(248, 8, 114, 24));
    for (QCheckBox* box : {gridBox, legendBox, kaiserCurveBox}) {
        box->setChecked(true);
    }
    // The last box reaches past the group's right edge; what shows is what fits.
    QList<QWidget*> switches;
    QList<int> switchWidths;
    for (QCheckBox* box : {gridBox, legendBox, kaiserCurveBox}) {
        switches << box;
        switchWidths << std::min(box->width(),
                                 graphGroup->contentsRect().right() + 1 - box->geometry().x());
    }
    FitFontToWidths(switches, switchWidths);

    okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("OK"), this);
    okButton->setGeometry(192, 192, 75, 30);
    okButton->setDefault(true);
    cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(277, 192, 75, 30);

    polarityGroup = new QGroupBox(QStringLiteral("Polarity"), this);
    polarityGroup->setGeometry(8, 63, 345, 49);
    usaPolarityButton = new QRadioButton(QStringLiteral("USA (Peak=AI increase)"), polarityGroup);
    europePolarityButton =
        new QRadioButton(QStringLiteral("Europe (Trough=AI increase)"), polarityGroup);
    PlaceRadioColumns(polarityGroup, usaPolarityButton, europePolarityButton);
    usaPolarityButton->setChecked(true);

    // Focus order: operatorGroup, graphGroup, okButton, cancelButton, polarityGroup.
    setTabOrder(sampleCountEdit, betaEdit);
    setTabOrder(betaEdit, gridBox);
    setTabOrder(gridBox, legendBox);
    setTabOrder(legendBox, kaiserCurveBox);
    setTabOrder(kaiserCurveBox, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, usaPolarityButton);
    setTabOrder(usaPolarityButton, europePolarityButton);

    sampleCountEdit->setText(session_.OperatorSamplesText());
    betaEdit->setText(QString::fromStdString(session_.Design().RunBetaText));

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
    connect(cancelButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { CancelClicked(); }); });
}

void OptionsDialog::Open() {
    betaEdit->setText(QString::number(session_.Design().ConfirmedKaiserBeta));
    show();
    raise();
    activateWindow();
}

void OptionsDialog::ShowChange(const SessionChange&) {
    // The sample count follows every run that forms it.
    if (sampleCountEdit->text() != session_.OperatorSamplesText()) {
        sampleCountEdit->setText(session_.OperatorSamplesText());
    }
}

void OptionsDialog::OkClicked() {
    session_.SetGridAndLegend(gridBox->isChecked(), legendBox->isChecked());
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

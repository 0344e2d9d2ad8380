/*
 * Builds the help window once, at fixed pixel positions and without a layout. The constructor
 * joins the two static line lists with line feeds into one plain text per label, then lets the
 * font give way where a line is too wide. OK hides the window instead of destroying it, so the
 * same object can be shown again and its placed_ flag lasts from one showing to the next. Esc is
 * swallowed before QDialog sees it and so does not dismiss the window.
 */
#include "ui/about_dialog.h"

#include "ui/font_fit.h"

#include "ui/nivra_application.h"
#include "ui/wavelet_picture.h"
#include "ui/window_placement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

namespace nivra::ui {

namespace {

// The window's fixed size and the margin on both sides of its column, in pixels.
constexpr int kWidth = 560;
// The rows are placed by hand against this height: title 8 to 41, help 48 to 348, notice 356 to
// 408, picture 412 to 548, OK 556 to 581, leaving 9 pixels below. Making one row taller means
// moving those under it.
constexpr int kHeight = 590;
constexpr int kMargin = 16;
// 560 - 2 * 16 = 528 pixels.
constexpr int kInnerWidth = kWidth - 2 * kMargin;

} // namespace

// Each entry becomes one row once joined; an empty string gives a blank row between groups, and
// leading spaces mark a row that continues the one above.
QStringList AboutDialog::HelpLines() {
    return {
        QStringLiteral("1. Switch between working mode CI/SB/SW"),
        QStringLiteral("2. Load the seismic amplitude spectrum"),
        QStringLiteral("3. Load the well spectrum: the design runs by itself after each load"),
        QStringLiteral(
            "4. Define thresholds (amplitude threshold, well spectrum regression limits)"),
        QStringLiteral("5. Define operator length by drag threshold lines"),
        QStringLiteral("6. Set Operator polarity and taper length in Options"),
        QStringLiteral("7. Click on Refresh to recompute after changes in Options"),
        QStringLiteral("8. Export operator, or apply it to a SEG-Y volume"),
        QString(),
        QStringLiteral("Seismic spectrum: a text file, or computed from a SEG-Y volume"),
        QStringLiteral("Well spectrum: a text file, or LAS wells in the Wells window"),
        QStringLiteral("QC Plot: the scorecard, the suggested length, the tie at the well"),
        QStringLiteral("Section Before/After: a section of the volume, raw and shaped"),
        QStringLiteral("Export Operator: classic text, columns, single-trace SEG-Y"),
        QStringLiteral("    or wavelet with header"),
        QStringLiteral("Apply Operator to SEG-Y Volume: the whole volume, shaped"),
        QStringLiteral("Processing Report: the numbers of the design"),
        QStringLiteral("Save Image: the charts as a picture"),
        QString(),
        QStringLiteral("Drag thresholds: ctrl + left click + drag"),
        QStringLiteral("Zoom: left click + drag"),
        QStringLiteral("Unzoom: left click"),
        QStringLiteral("Pan: alt + left click + drag"),
        QStringLiteral("Type a line's value: double-click the line"),
        QString(),
        QStringLiteral("Open Session: Ctrl+O"),
        QStringLiteral("Save Session: Ctrl+S"),
        QStringLiteral("Save Session As: Ctrl+Shift+S"),
        QStringLiteral("Session menu, recent sessions: right-click the command bar"),
        QStringLiteral("Save spectrum (seismic from a volume): Ctrl+Alt+S"),
    };
}

QStringList AboutDialog::NoticeLines() {
    // NIVRA_VERSION must be a macro for a string literal, since it is pasted between its
    // neighbours at compile time.
    return {
        QStringLiteral("NIVRA \u2014 operator design workbench"),
        QStringLiteral("v" NIVRA_VERSION " \u2014 GPL-3.0-or-later"),
    };
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About/Help"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(kWidth, kHeight);

    titleLabel = new QLabel(
        QStringLiteral(
            "Colour Inversion(CI)/Spectral Blueing(SB)/Spectral Whitening(SW) Operator Analysis"),
        this);
    titleLabel->setGeometry(kMargin, 8, kInnerWidth, 33);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);

    // The help is longer than its box: it scrolls up and down, never sideways.
    helpArea = new QScrollArea(this);
    helpArea->setGeometry(kMargin, 48, kInnerWidth, 300);
    helpArea->setFrameShape(QFrame::NoFrame);
    helpArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is kept on so that the width it takes from the text is the same at all times; the
    // font fit below subtracts it.
    helpArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    helpArea->setWidgetResizable(true);
    // Made without a parent: setWidget below hands the label to the scroll area, which then owns
    // and deletes it.
    helpLabel = new QLabel(HelpLines().join(QLatin1Char('\n')));
    helpLabel->setTextFormat(Qt::PlainText);
    helpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    helpArea->setWidget(helpLabel);

    noticeLabel = new QLabel(NoticeLines().join(QLatin1Char('\n')), this);
    noticeLabel->setGeometry(kMargin, 356, kInnerWidth, 52);
    noticeLabel->setTextFormat(Qt::PlainText);
    noticeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The lines stay one per row; the font gives way if the longest is wider
    // than the room beside the scroll bar.
    const int helpWidth =
        kInnerWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, helpArea);
    // Widths belong to labels by position. With a scroll bar of 16 pixels, for example, the help
    // gets 528 - 16 = 512, while the notice, outside the scroll area, has the full 528.
    FitFontToWidths({helpLabel, noticeLabel}, {helpWidth, kInnerWidth});

    waveletPicture = new WaveletPicture(this);
    // Centred: (560 - 308) / 2 = 126 pixels remain on either side.
    waveletPicture->setGeometry((kWidth - 308) / 2, 412, 308, 136);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    // Right-aligned with the column: 560 - 16 - 75 = 469, so the button ends at 544.
    okButton->setGeometry(kWidth - kMargin - 75, 556, 75, 25);
    // Through the error report, so nothing unwinds through the toolkit's frames.
    connect(okButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { OkClicked(); }); });
}

void AboutDialog::OkClicked() {
    hide();
}

void AboutDialog::showEvent(QShowEvent* event) {
    // Centring happens on the first showing alone; later ones leave the window where the user
    // moved it.
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer a plain Esc with reject(), which closes the window. Other keys, and Esc
    // with a modifier, still go to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nivra::ui

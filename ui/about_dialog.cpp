#include "ui/about_dialog.h"

#include "ui/font_fit.h"

#include "ui/nivra_application.h"
#include "ui/wavelet_picture.h"
#include "ui/window_placement.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

namespace nivra::ui {

const QString AboutDialog::kWebAddress = QStringLiteral("https://nivra.example.org");

QStringList AboutDialog::HelpLines() {
    return {
        QStringLiteral("1. Switch between working mode CI/SB/SW"),
        QStringLiteral("2. Load amplitude spectrum from OpendTect"),
        QStringLiteral("3. Load well log spectrum from OpendTect"),
        QStringLiteral("4. Click on Refresh to calculate raw operator"),
        QStringLiteral(
            "5. Define thresholds (amplitude threshold, well spectrum regression limits)"),
        QStringLiteral("6. Define operator length by drag threshold lines"),
        QStringLiteral("7. Set Operator polarity and taper length in Options"),
        QStringLiteral("8. Export operator and load into OpendTect"),
        QString(),
        QStringLiteral("Drag thresholds: ctrl + left click + drag"),
        QStringLiteral("Zoom: left click + drag"),
        QStringLiteral("Unzoom: left click"),
        QStringLiteral("Pan: alt + left click + drag"),
        QString(),
        QStringLiteral("v1.0.1"),
        QString(),
        QStringLiteral("NIVRA \u2014 operator design workbench"),
        QStringLiteral("support@nivra.example.org"),
    };
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About/Help"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(411, 363);

    // The browser is reached through the desktop services, never through a
    // command interpreter with the address on its command line.
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    titleLabel = new QLabel(
        QStringLiteral(
            "Colour Inversion(CI)/Spectral Blueing(SB)/Spectral Whitening(SW) Operator Analysis"),
        this);
    titleLabel->setGeometry(16, 8, 380, 33);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);

    helpLabel = new QLabel(HelpLines().join(QLatin1Char('\n')), this);
    helpLabel->setGeometry(16, 48, 384, 288);
    helpLabel->setTextFormat(Qt::PlainText);
    helpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The help lines stay one per row; the font gives way if the longest is wider.
    FitFontToWidths({helpLabel}, {helpLabel->width()});

    waveletPicture = new WaveletPicture(this);
    waveletPicture->setGeometry(88, 200, 308, 136);

    webAddressLabel = new QLabel(kWebAddress, this);
    webAddressLabel->setGeometry(16, 336, 191, 20);
    webAddressLabel->setTextFormat(Qt::PlainText);
    QPalette linkPalette = webAddressLabel->palette();
    linkPalette.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    webAddressLabel->setPalette(linkPalette);
    webAddressLabel->setCursor(Qt::PointingHandCursor);
    webAddressLabel->installEventFilter(this);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(325, 336, 75, 25);
    // Through the error report, so nothing unwinds through the toolkit's frames.
    connect(okButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { OkClicked(); }); });
}

void AboutDialog::WebAddressClicked() {
    if (OpenUrl) {
        OpenUrl(QUrl(kWebAddress));
    }
}

void AboutDialog::OkClicked() {
    hide();
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == webAddressLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            webAddressLabel->rect().contains(mouse->position().toPoint())) {
            NivraApplication::RunHandler([this] { WebAddressClicked(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nivra::ui

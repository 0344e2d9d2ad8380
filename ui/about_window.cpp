/*
 * Builds a fixed-size help window with a clickable web address and handles its few events. A
 * QLabel has no clicked signal, so the window installs itself as the address label's event filter
 * and turns a left-button release there into Label1Click, which goes through the replaceable
 * OpenUrl callable. OK hides the window and keeps the object, so placed_ still holds at the next
 * showing. Both click paths run inside NivraApplication::RunHandler.
 */
#include "ui/about_window.h"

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

// One constant serves as the label's text and as the target opened, so the two cannot differ.
const QString TForm5::kWebAddress = QStringLiteral("https://nivra.example.org");

// One entry per row, empty strings giving blank rows. All of it is fixed text, the version row
// included.
QStringList TForm5::HelpLines() {
    return {
        QStringLiteral("1. Switch between working mode CI/SB/SW"),
        QStringLiteral("2. Load amplitude spectrum from OpendTect"),
        QStringLiteral("3. Load well log spectrum from OpendTect"),
        QStringLiteral("4. Click on Refresh to calculate raw operator"),
        QStringLiteral("5. Define tresholds (amplitude treshold, well spectrum regression limits)"),
        QStringLiteral("6. Define operator length by drag treshold lines"),
        QStringLiteral("7. Set Operator polarity and taper length in Options"),
        QStringLiteral("8. Export operator and load into OpendTect"),
        QString(),
        QStringLiteral("Drag tresholds: ctrl + left click + drag"),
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

TForm5::TForm5(Workbench& workbench, QWidget* parent) : QDialog(parent), workbench_(workbench) {
    setWindowTitle(QStringLiteral("About/Help"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(411, 363);

    // The browser is reached through the desktop services, never through a
    // command interpreter with the address on its command line.
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    StaticText2 = new QLabel(
        QStringLiteral(
            "Colour Inversion(CI)/Spectral Blueing(SB)/Spectral Whitening(SW) Operator Analysis"),
        this);
    StaticText2->setGeometry(16, 8, 380, 33);
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = StaticText2->font();
    bold.setBold(true);
    StaticText2->setFont(bold);

    StaticText1 = new QLabel(HelpLines().join(QLatin1Char('\n')), this);
    StaticText1->setGeometry(16, 48, 384, 288);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The help lines stay one per row; the font gives way if the longest is wider.
    FitFontToWidths({StaticText1}, {StaticText1->width()});

    // Created after the help label, and so stacked above it where they overlap: the label covers
    // rows 48 to 336, the picture 200 to 336.
    Image1 = new WaveletPicture(this);
    Image1->setGeometry(88, 200, 308, 136);

    Label1 = new QLabel(kWebAddress, this);
    Label1->setGeometry(16, 336, 191, 20);
    Label1->setTextFormat(Qt::PlainText);
    QPalette linkPalette = Label1->palette();
    // The address takes the highlight colour of the window's palette, so it follows the desktop's
    // colours instead of a fixed blue.
    linkPalette.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    Label1->setPalette(linkPalette);
    Label1->setCursor(Qt::PointingHandCursor);
    // Without this, eventFilter below never sees the label's mouse events and the address does not
    // react to clicks.
    Label1->installEventFilter(this);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(325, 336, 75, 25);
    // Through the error report, so nothing unwinds through the toolkit's frames.
    connect(Button1, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { Button1Click(); }); });
}

void TForm5::Label1Click() {
    // An empty callable makes the click do nothing; calling it unchecked would throw if it is a
    // std::function.
    if (OpenUrl) {
        OpenUrl(QUrl(kWebAddress));
    }
}

void TForm5::Button1Click() {
    hide();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        // The cast is valid because the event type was checked first.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that took the press, even if the pointer has left it.
        // Dragging off the 191 by 20 label, say to (200, 10), therefore cancels the click.
        if (mouse->button() == Qt::LeftButton &&
            Label1->rect().contains(mouse->position().toPoint())) {
            NivraApplication::RunHandler([this] { Label1Click(); });
            // Handled: the label itself does not get this release.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm5::showEvent(QShowEvent* event) {
    // Centred once; a position the user chose survives hiding and showing again.
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TForm5::keyPressEvent(QKeyEvent* event) {
    // Keeps QDialog from rejecting the window on a plain Esc; other keys keep their usual effect.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nivra::ui

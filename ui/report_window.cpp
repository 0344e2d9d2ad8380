#include "ui/report_window.h"

#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/nivra_application.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace nivra::ui {

ReportWindow::ReportWindow(const DesignSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setWindowTitle(QStringLiteral("Processing Report"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(450, 426);

    reportText = new QPlainTextEdit(this);
    reportText->setGeometry(8, 8, 432, 376);
    reportText->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The report runs longer than the memo is high once the scorecard follows it.
    reportText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo like any other control; the report's own tabs stay.
    reportText->setTabChangesFocus(true);
    // Enter is the window's: it presses OK and never makes a new line in the memo.
    reportText->installEventFilter(this);

    okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("OK"), this);
    okButton->setGeometry(365, 392, 75, 30);
    okButton->setDefault(true);

    copyTextButton = new QPushButton(QStringLiteral("Copy Text"), this);
    copyTextButton->setGeometry(8, 392, 75, 30);
    // Enter presses OK also while Copy Text has the focus; Space presses Copy Text.
    copyTextButton->setAutoDefault(false);

    setTabOrder(reportText, okButton);
    setTabOrder(okButton, copyTextButton);

    // Through the error report, so nothing unwinds through the toolkit's frames.
    connect(okButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { OkClicked(); }); });
    connect(copyTextButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { CopyTextClicked(); }); });
}

void ReportWindow::ShowReport() {
    const auto lines = session_.ProcessingReport();
    if (!lines) {
        Dialogs().ShowMessage(QApplication::activeWindow(),
                              QStringLiteral("Load Input Spectrums First!"));
        return;
    }
    reportText->clear();
    for (const std::string& line : *lines) {
        reportText->appendPlainText(QString::fromStdString(line));
    }
    // The report opens at its first line, however long it is.
    reportText->moveCursor(QTextCursor::Start);
    show();
    raise();
}

void ReportWindow::OkClicked() {
    hide();
}

void ReportWindow::CopyTextClicked() {
    if (reportText->document()->isEmpty()) {
        return;
    }
    reportText->selectAll();
    // Plain text only, with the user's edits and the report's tabs.
    QApplication::clipboard()->setText(reportText->toPlainText());
}

void ReportWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == reportText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            okButton->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nivra::ui

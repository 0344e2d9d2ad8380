#include "ui/report_window.h"

#include "engine/operator_design.h"
#include "engine/processing_report.h"
#include "ui/dialog_seam.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/window_placement.h"
#include "ui/workbench.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace nivra::ui {

TForm3::TForm3(Workbench& workbench, QWidget* parent) : QDialog(parent), workbench_(workbench) {
    setWindowTitle(QStringLiteral("Processing Report"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(450, 426);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 8, 432, 376);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the memo like any other control; the report's own tabs stay.
    Memo1->setTabChangesFocus(true);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setGeometry(365, 392, 75, 30);
    BitBtn1->setDefault(true);

    BitBtn2 = new QPushButton(QStringLiteral("Copy Text"), this);
    BitBtn2->setGeometry(8, 392, 75, 30);

    setTabOrder(Memo1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // Through the error report, so nothing unwinds through the toolkit's frames.
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { BitBtn2Click(); }); });
}

void TForm3::ShowReportFor(const OperatorDesign& design, const QString& sampleCountText) {
    const auto lines = BuildProcessingReport(design, sampleCountText.toStdString());
    if (!lines) {
        Dialogs().ShowMessage(workbench_.Form1.get(),
                              QStringLiteral("Load Input Spectrums First!"));
        return;
    }
    Memo1->clear();
    for (const std::string& line : *lines) {
        Memo1->appendPlainText(QString::fromStdString(line));
    }
    show();
    raise();
}

void TForm3::BitBtn1Click() {
    hide();
}

void TForm3::BitBtn2Click() {
    if (Memo1->document()->isEmpty()) {
        return;
    }
    Memo1->selectAll();
    // Plain text only, with the user's edits and the report's tabs.
    QGuiApplication::clipboard()->setText(Memo1->toPlainText());
}

void TForm3::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nivra::ui

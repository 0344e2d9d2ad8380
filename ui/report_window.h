#pragma once
// Form3, "Processing Report": the report text in an editable memo, "Copy Text"
// and OK. Not modal; hidden, never destroyed, when closed.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace nivra {
struct OperatorDesign;
}

namespace nivra::ui {

struct Workbench;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(Workbench& workbench, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Copy Text"

    // The main window's "Processing Report" command: builds the report with
    // sampleCountText; "Load Input Spectrums First!" when a spectrum is missing;
    // otherwise replaces the memo's text and shows the window.
    void ShowReportFor(const nivra::OperatorDesign& design, const QString& sampleCountText);

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;    // centred on the screen the first time
    void keyPressEvent(QKeyEvent* event) override; // no Cancel button, so Esc does nothing

private:
    Workbench& workbench_;
    bool placed_ = false;
};

} // namespace nivra::ui

#pragma once
// "Processing Report": the report text in an editable memo with both scroll
// bars, "Copy Text" and OK. Not modal; hidden, never destroyed, when closed. Enter anywhere in the
// window presses OK (the memo takes no new lines from it); Esc does nothing.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace nivra::ui {

class DesignSession;

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(const DesignSession& session, QWidget* parent = nullptr);

    QPlainTextEdit* reportText = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* copyTextButton = nullptr;

    // The report of the session's design as it stands: "Load Input Spectrums
    // First!" when a spectrum is missing (the memo keeps its text);
    // otherwise the memo's text is replaced, the memo put at its first line
    // and the window shown.
    void ShowReport();

    void OkClicked();
    // Copies the memo's text, with the user's edits; nothing from an empty memo.
    void CopyTextClicked();

protected:
    void showEvent(QShowEvent* event) override;    // centred on the screen the first time
    void keyPressEvent(QKeyEvent* event) override; // no Cancel button, so Esc does nothing
    bool eventFilter(QObject* watched, QEvent* event) override; // Enter in the memo: OK

private:
    const DesignSession& session_;
    bool placed_ = false;
};

} // namespace nivra::ui

#pragma once
// "About/Help": the work-flow guide with the mouse gestures and the keyboard
// shortcuts (in a box that scrolls), the version and licence, the wavelet
// picture and OK.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QScrollArea;

namespace nivra::ui {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The lines of the help text, in order.
    static QStringList HelpLines();
    // The lines below the help: the name, the version with the licence.
    static QStringList NoticeLines();

    QLabel* titleLabel = nullptr;      // bold
    QScrollArea* helpArea = nullptr;   // scrolls the help lines up and down
    QLabel* helpLabel = nullptr;       // the help lines, inside helpArea
    QLabel* noticeLabel = nullptr;     // the notice lines
    QWidget* waveletPicture = nullptr; // red seismic wavelet
    QPushButton* okButton = nullptr;

    void OkClicked();

protected:
    void showEvent(QShowEvent* event) override;    // centred on the screen the first time
    void keyPressEvent(QKeyEvent* event) override; // no Cancel button, so Esc does nothing

private:
    bool placed_ = false;
};

} // namespace nivra::ui

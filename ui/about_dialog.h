#pragma once
// "About/Help": the work-flow guide with the mouse gestures and the keyboard
// shortcuts (in a box that scrolls), the version and licence, the wavelet
// picture, the web address (opened in the desktop's browser) and OK.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace nivra::ui {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The address the link label shows and opens.
    static const QString kWebAddress;
    // The lines of the help text, in order.
    static QStringList HelpLines();
    // The lines below the help: the name, the version with the licence, the contact.
    static QStringList NoticeLines();

    QLabel* titleLabel = nullptr;      // bold
    QScrollArea* helpArea = nullptr;   // scrolls the help lines up and down
    QLabel* helpLabel = nullptr;       // the help lines, inside helpArea
    QLabel* noticeLabel = nullptr;     // the notice lines
    QWidget* waveletPicture = nullptr; // red seismic wavelet
    QLabel* webAddressLabel = nullptr;
    QPushButton* okButton = nullptr;

    // Opens an address in the default browser (the desktop services by default).
    std::function<void(const QUrl&)> OpenUrl;

    void WebAddressClicked();
    void OkClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // clicks on the address
    void showEvent(QShowEvent* event) override;    // centred on the screen the first time
    void keyPressEvent(QKeyEvent* event) override; // no Cancel button, so Esc does nothing

private:
    bool placed_ = false;
};

} // namespace nivra::ui

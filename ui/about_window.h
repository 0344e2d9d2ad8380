#pragma once
// Form5, "About/Help": the work-flow guide, the wavelet picture, the link and OK.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

namespace nivra::ui {

struct Workbench;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(Workbench& workbench, QWidget* parent = nullptr);

    // The address the link label shows and opens.
    static const QString kWebAddress;
    // The lines of the help text, in order.
    static QStringList HelpLines();

    QLabel* StaticText2 = nullptr;  // bold title
    QLabel* StaticText1 = nullptr;  // help text
    QWidget* Image1 = nullptr;      // red seismic wavelet
    QLabel* Label1 = nullptr;       // link
    QPushButton* Button1 = nullptr; // OK

    // Opens an address in the default browser; tests put a recorder here.
    std::function<void(const QUrl&)> OpenUrl;

    void Label1Click();
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // clicks on Label1
    void showEvent(QShowEvent* event) override;    // centred on the screen the first time
    void keyPressEvent(QKeyEvent* event) override; // no Cancel button, so Esc does nothing

private:
    Workbench& workbench_;
    bool placed_ = false;
};

} // namespace nivra::ui

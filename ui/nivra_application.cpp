#include "ui/nivra_application.h"

#include "ui/dialog_seam.h"

#include <QWidget>

#include <exception>

namespace nivra::ui {

NivraApplication::NivraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

NivraApplication* NivraApplication::Instance() {
    return qobject_cast<NivraApplication*>(QCoreApplication::instance());
}

void NivraApplication::SetAfterError(std::function<void()> afterError) {
    afterError_ = std::move(afterError);
}

bool NivraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportUncaughtError(QString::fromStdString(error.what()));
    }
    // The report dealt with the event.
    return true;
}

void NivraApplication::RunHandler(const std::function<void()>& handler) {
    NivraApplication* application = Instance();
    if (application == nullptr) {
        handler();
        return;
    }
    try {
        handler();
    } catch (const std::exception& error) {
        application->ReportUncaughtError(QString::fromStdString(error.what()));
    }
}

void NivraApplication::ReportUncaughtError(const QString& message) {
    Q_EMIT ErrorReported(message);
    // A second error while the report is open (from an event its dialog
    // delivers) is shown in turn; the first report decides on going on.
    ++reportDepth_;
    const bool keepGoing = Dialogs().ReportError(message);
    --reportDepth_;
    if (!keepGoing) {
        endRequested_ = true;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            window->hide();
        }
        QCoreApplication::exit(1);
        return;
    }
    if (afterError_ && reportDepth_ == 0) {
        afterError_();
    }
}

} // namespace nivra::ui

/*
 * Catches standard exceptions around event delivery and explicitly wrapped handlers, and sends
 * both to one report where the user continues or ends the application.
 */
#include "ui/nivra_application.h"

#include "ui/dialog_seam.h"

#include <QWidget>

#include <exception>

namespace nivra::ui {

NivraApplication::NivraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

NivraApplication* NivraApplication::Instance() {
    return qobject_cast<NivraApplication*>(QCoreApplication::instance());
}

bool NivraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Backstop for errors that no RunHandler caught closer to their source.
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
    if (!Dialogs().ReportError(message)) {
        // The flag is needed besides exit, which has no effect before the event loop runs;
        // start-up loading checks it. Hiding the windows, unlike closing them, sends no close
        // event and so asks nothing about unsaved changes.
        endRequested_ = true;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            window->hide();
        }
        QCoreApplication::exit(1);
    }
}

} // namespace nivra::ui

// NIVRA: the workbench's start-up. The application object with its error
// report, the workbench, the main window shown centred, and the event loop
// until the main window closes.

#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/workbench.h"

int main(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setApplicationDisplayName(QStringLiteral("NIVRA"));
    nivra::ui::NivraApplication application(argc, argv);

    const std::unique_ptr<nivra::ui::Workbench> workbench = nivra::ui::CreateWorkbench();
    // Closing the main window ends the application, whatever else is open.
    QObject::connect(workbench->mainWindow.get(), &nivra::ui::MainWindow::Closed, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    workbench->mainWindow->show();
    return application.exec();
}

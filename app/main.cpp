// NIVRA: the workbench's start-up. Title, the five windows in their order,
// the main window shown centred, and the event loop until it closes.

#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/workbench.h"

int main(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setApplicationDisplayName(QStringLiteral("NIVRA"));
    nivra::ui::NivraApplication application(argc, argv);

    const std::unique_ptr<nivra::ui::Workbench> workbench = nivra::ui::CreateWorkbench();
    // Closing the main window ends the application, whatever else is open.
    QObject::connect(workbench->Form1.get(), &nivra::ui::TForm1::Closed, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    workbench->Form1->show();
    return application.exec();
}

// NIVRA: the workbench's start-up. The application object with its error
// report, the workbench, the main window shown centred with the spectra named
// on the command line loaded, and the event loop until the main window closes.
// A SEG-Y volume (.sgy, .segy) in the seismic place opens its spectrum options.
//
//   nivra [SEISMIC_SPECTRUM|VOLUME.sgy [WELL_SPECTRUM]]

#include "ui/input_files.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/workbench.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setApplicationDisplayName(QStringLiteral("NIVRA"));
    QApplication::setOrganizationName(QStringLiteral("NIVRA"));
    nivra::ui::NivraApplication application(argc, argv);

    const QStringList files = QApplication::arguments().mid(1);
    const QList<nivra::ui::InputRole> roles = nivra::ui::StartupRoles(files);
    if (roles.size() != files.size()) {
        std::fputs("usage: nivra [SEISMIC_SPECTRUM|VOLUME.sgy [WELL_SPECTRUM]]\n", stderr);
        return 2;
    }

    const std::unique_ptr<nivra::ui::Workbench> workbench = nivra::ui::CreateWorkbench();
    // Closing the main window ends the application, whatever else is open.
    QObject::connect(workbench->mainWindow.get(), &nivra::ui::MainWindow::Closed, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    workbench->mainWindow->show();
    // The loads run once the event loop turns, so an error report has a window
    // to stand on and the user may continue or end.
    QTimer::singleShot(0, workbench->mainWindow.get(), [&application, &workbench, files, roles] {
        for (qsizetype i = 0; i < files.size() && !application.EndRequested(); ++i) {
            nivra::ui::NivraApplication::RunHandler(
                [&] { workbench->mainWindow->LoadInput(roles[i], files[i]); });
        }
    });
    return application.exec();
}

// NIVRA: the workbench's start-up. The application object with its error
// report, the workbench, the main window shown centred with the spectra or
// the saved session named on the command line loaded, and the event loop
// until the main window closes. A SEG-Y volume (.sgy, .segy) in the seismic
// place opens its spectrum options.
//
//   nivra [SEISMIC_SPECTRUM|VOLUME.sgy [WELL_SPECTRUM|WELL.las]]
//   nivra SESSION.nivra
//   nivra --help | --version
//
// --help and --version print to standard output and end before the
// application object exists, so they work without a display.

#include "ui/input_files.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/session_commands.h"
#include "ui/workbench.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: nivra [SEISMIC_SPECTRUM|VOLUME.sgy [WELL_SPECTRUM|WELL.las]]\n"
    "  or:  nivra SESSION.nivra\n"
    "  or:  nivra --help | --version\n";

constexpr const char* kHelp =
    "Design a colour-inversion, spectral-blueing or spectral-whitening operator in\n"
    "the NIVRA workbench: load a seismic amplitude spectrum (or compute it from a\n"
    "SEG-Y volume) and a well impedance spectrum (or compute it from LAS logs), set\n"
    "the limits on the charts, then export the operator or apply it to a volume.\n"
    "\n"
    "With one or two files, the first loads as the seismic spectrum (a .sgy or\n"
    ".segy file opens its spectrum options) and the second as the well spectrum\n"
    "(a .las file opens the wells dialog). A saved design session (.nivra), given\n"
    "alone, opens with its inputs, positions, settings and window place.\n"
    "\n"
    "Options:\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 when the main window is closed, 1 when the application is\n"
    "ended at an error report, 2 for wrong arguments.\n";

// --help or --version anywhere among the arguments: printed, and the status
// to end with; -1 otherwise.
int PrintInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("nivra " NIVRA_VERSION "\n", stdout);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int status = PrintInformation(argc, argv); status >= 0) {
        return status;
    }
    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setOrganizationName(QStringLiteral("NIVRA"));
    // The installed desktop entry's name, so the desktop matches the running
    // window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nivra.Nivra"));
    // No display name: the platform would append it to every window title,
    // and the main window's title already begins with "NIVRA". Dialogs take
    // the application name in its place.
    nivra::ui::NivraApplication application(argc, argv);

    const QStringList files = QApplication::arguments().mid(1);
    const bool session = files.size() == 1 && nivra::ui::IsSessionPath(files.front());
    const QList<nivra::ui::InputRole> roles = nivra::ui::StartupRoles(files);
    const bool sessionAmongOthers =
        std::any_of(files.begin(), files.end(), nivra::ui::IsSessionPath) && !session;
    if (roles.size() != files.size() || sessionAmongOthers) {
        std::fputs(kUsage, stderr);
        std::fputs("Try 'nivra --help' for more information.\n", stderr);
        return kUsageError;
    }

    // The user's separators, read once here: the workbench keeps them for
    // every number it reads or writes as text.
    const std::unique_ptr<nivra::ui::Workbench> workbench =
        nivra::ui::CreateWorkbench(nivra::NumberLocale::FromEnvironment());
    // Closing the main window ends the application, whatever else is open.
    QObject::connect(workbench->mainWindow.get(), &nivra::ui::MainWindow::Closed, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    workbench->mainWindow->show();
    // The loads run once the event loop turns, so an error report has a window
    // to stand on and the user may continue or end.
    QTimer::singleShot(0, workbench->mainWindow.get(), [&workbench, files, roles, session] {
        if (session) {
            nivra::ui::NivraApplication::RunHandler(
                [&] { workbench->mainWindow->Sessions().OpenSession(files.front()); });
            return;
        }
        workbench->mainWindow->LoadStartupFiles(files, roles);
    });
    return application.exec();
}

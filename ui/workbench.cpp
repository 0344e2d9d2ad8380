/*
 * Builds one session and the windows around it, and owns them until teardown. Each window except
 * the about dialog is constructed on the session, so the session is created first and destroyed
 * last. The main window opens the others only by emitting signals, which are connected here once
 * both ends exist.
 */
#include "ui/workbench.h"

#include "ui/about_dialog.h"
#include "ui/design_session.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"
#include "ui/section_window.h"

namespace nivra::ui {

Workbench::Workbench() = default;

// Explicit resets fix the teardown order whatever order the members are declared in.
Workbench::~Workbench() {
    // The windows hold references to the session: they go first.
    aboutDialog.reset();
    sectionWindow.reset();
    qcWindow.reset();
    reportWindow.reset();
    optionsDialog.reset();
    mainWindow.reset();
    session.reset();
}

std::unique_ptr<Workbench> CreateWorkbench(const NumberLocale& numbers) {
    auto bench = std::make_unique<Workbench>();
    bench->session = std::make_unique<DesignSession>(numbers);
    bench->mainWindow = std::make_unique<MainWindow>(*bench->session);
    bench->optionsDialog = std::make_unique<OptionsDialog>(*bench->session);
    bench->reportWindow = std::make_unique<ReportWindow>(*bench->session);
    bench->qcWindow = std::make_unique<QcWindow>(*bench->session);
    bench->sectionWindow = std::make_unique<SectionWindow>(*bench->session);
    bench->aboutDialog = std::make_unique<AboutDialog>();

    MainWindow* main = bench->mainWindow.get();
    OptionsDialog* options = bench->optionsDialog.get();
    ReportWindow* report = bench->reportWindow.get();
    QcWindow* qc = bench->qcWindow.get();
    SectionWindow* section = bench->sectionWindow.get();
    AboutDialog* about = bench->aboutDialog.get();
    QObject::connect(main, &MainWindow::OptionsRequested, options, &OptionsDialog::Open);
    // This one comes from the session, not the main window: an opened session pushes its settings
    // into the options dialog.
    QObject::connect(bench->session.get(), &DesignSession::SessionOpened, options,
                     &OptionsDialog::ShowSessionSettings);
    QObject::connect(main, &MainWindow::ReportRequested, report, &ReportWindow::ShowReport);
    QObject::connect(main, &MainWindow::QcRequested, qc, &QcWindow::ShowAtSize);
    QObject::connect(main, &MainWindow::SectionRequested, section, &SectionWindow::Open);
    // Passing about as the context object ends the connection with the dialog, so the captured
    // pointer is not used after it.
    QObject::connect(main, &MainWindow::AboutRequested, about, [about] {
        about->show();
        // When the dialog is already visible, show() changes nothing; these two calls bring it
        // forward.
        about->raise();
        about->activateWindow();
    });
    return bench;
}

} // namespace nivra::ui

#pragma once
// The workbench: the design session and the six windows that show it, wired
// together. The main window is created first; the Options dialog, the report
// window, the QC window, the section window and the About dialog follow,
// hidden. This is the one place that connects the windows to each other
// (an opened session's settings also reach the Options dialog from here).

#include "engine/core/number_locale.h"

#include <memory>

namespace nivra::ui {

class AboutDialog;
class DesignSession;
class MainWindow;
class OptionsDialog;
class QcWindow;
class ReportWindow;
class SectionWindow;

struct Workbench {
    Workbench();
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    std::unique_ptr<DesignSession> session;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<OptionsDialog> optionsDialog;
    std::unique_ptr<ReportWindow> reportWindow;
    std::unique_ptr<QcWindow> qcWindow;
    std::unique_ptr<SectionWindow> sectionWindow;
    std::unique_ptr<AboutDialog> aboutDialog;
};

// Creates the session (with the separators of the design's text numbers,
// which the caller read once: the application, from the user's settings) and
// the windows, and connects the main window's requests to the windows that
// answer them. Nothing is shown.
std::unique_ptr<Workbench> CreateWorkbench(const NumberLocale& numbers);

} // namespace nivra::ui

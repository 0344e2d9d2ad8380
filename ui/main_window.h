#pragma once
// The main window: the command bar of twelve buttons on the left and the four
// linked charts on the right. It draws the design session and forwards the
// user's commands to it; the other windows are opened through its request
// signals, which the start-up wires. Every handler runs through the error
// report.

#include "ui/input_files.h"

#include <QIcon>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;

namespace nivra::ui {

class DesignCharts;
class DesignSession;
class SessionCommands;
class VolumeCommands;
class WellsDialog;
struct SessionChange;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(DesignSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    DesignCharts& Charts() { return *charts_; }
    // The commands on SEG-Y volumes (the spectrum load, Save spectrum, Apply).
    VolumeCommands& Volumes() { return *volumeCommands_; }
    // The commands on saved sessions (Open, Save, Save As, the command bar's
    // right-click menu, the title).
    SessionCommands& Sessions() { return *sessionCommands_; }
    // The wells whose LAS logs give the well spectrum (modeless; hidden until
    // a LAS file is loaded).
    WellsDialog& Wells() { return *wellsDialog_; }

    QWidget* commandBar = nullptr;
    QWidget* chartArea = nullptr; // what Save Image grabs
    // Below both: the inputs, mode, polarity and operator length, and the
    // last command's outcome.
    QWidget* statusStrip = nullptr;
    QStatusBar* statusBar = nullptr;
    QLabel* designSummary = nullptr;

    // The command bar, top to bottom.
    QToolButton* loadSeismicButton = nullptr;
    QToolButton* loadWellButton = nullptr;
    QToolButton* modeButton = nullptr;
    QToolButton* optionsButton = nullptr;
    QToolButton* refreshButton = nullptr;
    QToolButton* exportOperatorButton = nullptr;
    QToolButton* reportButton = nullptr;
    QToolButton* aboutButton = nullptr;
    QToolButton* qcButton = nullptr;
    QToolButton* saveImageButton = nullptr;
    QToolButton* applyOperatorButton = nullptr;
    QToolButton* sectionButton = nullptr;

    // "Save spectrum…" (Ctrl+Alt+S, and the seismic chart's context menu):
    // the seismic spectrum computed from a volume, as text; enabled only
    // when the seismic spectrum came from a volume.
    QAction* saveSpectrumAction = nullptr;
    QMenu* seismicChartMenu = nullptr;

    // Loads a file as its role's load button would (a SEG-Y volume in the
    // seismic role opens the volume's spectrum options, a LAS well log in the
    // well role the wells dialog with that well added); the drops and the
    // command line come here; a saved session (.nivra) opens as a session
    // in either role. Errors propagate.
    void LoadInput(InputRole role, const QString& path);
    // The files named on the command line, each loaded as LoadInput loads it
    // in its role, each through the error report; stops once the user ends
    // the application at one. What they load is where the work begins: the
    // design counts as unmodified afterwards (no "*" in the title).
    void LoadStartupFiles(const QStringList& files, const QList<InputRole>& roles);

    // The buttons' handlers.
    void LoadSeismicClicked();
    void LoadWellClicked();
    void ModeClicked();
    void OptionsClicked();
    void RefreshClicked();
    void ExportOperatorClicked();
    void ReportClicked();
    void AboutClicked();
    void QcClicked();
    void SaveImageClicked();
    void ApplyOperatorClicked();
    void SectionClicked();
    void SaveSpectrumTriggered();

Q_SIGNALS:
    void OptionsRequested();
    void ReportRequested();
    void AboutRequested();
    // The section window, before and after the operator.
    void SectionRequested();
    // The QC window, at the given size: a chart's width, the window's height.
    void QcRequested(QSize size);
    // The main window was closed: the application ends. With unsaved
    // changes the close asks first (Save / Discard / Cancel); Cancel keeps
    // the window open.
    void Closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildCommandBar();
    void BuildSeismicChartMenu();
    QToolButton* AddCommandButton(int top, const QString& name, const QString& hint,
                                  const QIcon& glyph, void (MainWindow::*handler)());
    void LayOut();
    void ShowChange(const SessionChange& change);
    void ShowDesignSummary();

    DesignSession& session_;
    std::unique_ptr<DesignCharts> charts_;
    std::unique_ptr<VolumeCommands> volumeCommands_;
    std::unique_ptr<SessionCommands> sessionCommands_;
    WellsDialog* wellsDialog_ = nullptr; // a child of this window
    QList<QIcon> modeGlyphs_;            // "CI", "SB", "SW", in the order of the modes
    int statusBarHeight_ = 0;
    bool placed_ = false;
};

} // namespace nivra::ui

/*
 * Builds the main window around one design session and keeps the two in step. A click, a drag on a
 * chart or a dropped file becomes a call on the session or a command helper, or a request signal
 * for another window. What the session then changed comes back through its Changed signal, and
 * ShowChange redraws the parts that kind of change touches, so the button handlers call no redraw
 * themselves. Child widgets get their positions from LayOut, not from a window-wide layout.
 */
#include "ui/main_window.h"

#include "engine/design/operator_design.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_formats.h"
#include "ui/design_charts.h"
#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/eliding_status_bar.h"
#include "ui/glyphs.h"
#include "ui/image_save.h"
#include "ui/input_files.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/session_commands.h"
#include "ui/volume_commands.h"
#include "ui/wells_dialog.h"
#include "ui/window_placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>

namespace nivra::ui {

namespace {

// The Export Operator save dialog's file types and the form each writes.
struct OperatorFileType {
    const char* filter;
    OperatorFileFormat format;
};
// The position in this array links the dialog to the format: ExportOperatorClicked offers the
// filters in this order and looks the format up by the returned index, so index 2 gives Segy. The
// extension could not decide, since the first two types share *.txt.
constexpr std::array<OperatorFileType, 4> kOperatorTypes{{
    {"Operator file (*.txt)", OperatorFileFormat::Classic},
    {"Time and amplitude columns (*.txt)", OperatorFileFormat::Columns},
    {"SEG-Y trace (*.sgy *.segy)", OperatorFileFormat::Segy},
    {"Wavelet with header (*.wavelet)", OperatorFileFormat::Wavelet},
}};

// The command bar and the chart area; the status bar adds its height below.
constexpr int kClientWidth = 861;
constexpr int kClientHeight = 555;
// The lowest command button's bottom edge, and the smallest chart that still
// shows its title, axes and a plot to drag in.
constexpr int kCommandBarBottom = 516 + 32 + 4;
constexpr int kMinimumChartWidth = 240;
constexpr int kMinimumChartHeight = 200;
// A left margin of 3, a button of 32 and 3 more pixels on the right make the 38. kCommandBarBottom
// spells out the last top edge, 516, and the button height, 32, as numbers, so it has to follow
// any change of button size or position.
constexpr int kCommandBarWidth = 38;
constexpr int kButtonLeft = 3;
constexpr int kButtonSize = 32;
constexpr int kGlyphSize = 28;

} // namespace

// The order of construction matters. The charts are created inside chartArea, the command helpers
// take the status bar, and BuildSeismicChartMenu reaches into charts_, so each comes after what it
// uses. The session's signals are connected last, because ShowChange works on the charts, the mode
// button and the save action.
MainWindow::MainWindow(DesignSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("NIVRA"));

    commandBar = new QWidget(this);
    commandBar->setObjectName(QStringLiteral("commandBar"));
    chartArea = new QWidget(this);
    chartArea->setObjectName(QStringLiteral("chartArea"));
    BuildCommandBar();
    // The bar sits in a plain strip of its own: the strip is placed below the
    // command bar and the charts, and its layout sizes the bar.
    statusStrip = new QWidget(this);
    auto* stripLayout = new QVBoxLayout(statusStrip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    statusBar = new ElidingStatusBar(statusStrip);
    stripLayout->addWidget(statusBar);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    designSummary = new QLabel(statusBar);
    statusBar->addPermanentWidget(designSummary);
    // Measured once and reused by LayOut, so the strip keeps this height however the window is
    // resized.
    statusBarHeight_ = statusBar->sizeHint().height();
    const int barHeight = statusBarHeight_;
    // The width holds the command bar and two charts side by side plus one pixel: 38 + 2 * 240 + 1
    // = 519. The height takes the larger of the button column's 552 and the 401 of two stacked
    // charts, so the buttons decide, and the status bar is added to that.
    setMinimumSize(kCommandBarWidth + 2 * kMinimumChartWidth + 1,
                   std::max(kCommandBarBottom, 2 * kMinimumChartHeight + 1) + barHeight);
    // The window is still hidden, so Qt holds the resize event back until the first show;
    // resizeEvent, which needs charts_, does not run yet.
    resize(kClientWidth, kClientHeight + barHeight);

    // The charts are given the design but not the session, so they report through these callbacks.
    // The Dragged ones hand over a line's new position, the Released ones tell the session that
    // the drag is over.
    ChartGestures gestures;
    gestures.amplitudeThresholdDragged = [this](double amplitude) {
        session_.MoveAmplitudeThreshold(amplitude);
    };
    gestures.amplitudeThresholdReleased = [this] { session_.AmplitudeThresholdReleased(); };
    gestures.regressionLimitDragged = [this](int line, double log10Hz) {
        session_.MoveRegressionLimit(line == 0 ? RegressionLimit::Low : RegressionLimit::High,
                                     log10Hz);
    };
    gestures.regressionLimitsReleased = [this] { session_.RegressionLimitsReleased(); };
    gestures.lengthLineDragged = [this](int line, double time) {
        session_.MoveLengthLine(line == 0 ? LengthLine::Start : LengthLine::End, time);
    };
    gestures.operatorLengthReleased = [this] { session_.OperatorLengthReleased(); };
    gestures.seismicFileDropped = [this](const QString& path) {
        LoadInput(InputRole::SeismicSpectrum, path);
    };
    gestures.wellFileDropped = [this](const QString& path) {
        LoadInput(InputRole::WellSpectrum, path);
    };
    charts_ = std::make_unique<DesignCharts>(chartArea, session_.Design(), session_.Numbers(),
                                             std::move(gestures));
    // Applied by hand this once, since the signal handlers that apply the display later are not
    // connected yet.
    charts_->ApplyDisplay(session_.Display());
    volumeCommands_ = std::make_unique<VolumeCommands>(this, session_, statusBar);
    wellsDialog_ = new WellsDialog(this, session_);
    // The wells are passed as a callback, not as a list, so SessionCommands gets the dialog's rows
    // as they stand when it asks. The dialog must exist before the first such call.
    sessionCommands_ = std::make_unique<SessionCommands>(this, session_, statusBar, commandBar,
                                                         [this] { return wellsDialog_->Rows(); });
    BuildSeismicChartMenu();
    // No resize event has arrived so far, so the first layout has to be asked for; charts_ must be
    // set by now.
    LayOut();
    ShowDesignSummary();

    connect(&session_, &DesignSession::Changed, this,
            [this](const SessionChange& change) { ShowChange(change); });
    // An opened session brings its chart switches with its design.
    connect(&session_, &DesignSession::SessionOpened, this,
            [this] { charts_->ApplyDisplay(session_.Display()); });
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions. These members go before the QWidget base deletes the child
// widgets, so the status bar and chart area outlive the helpers that were given them.
MainWindow::~MainWindow() = default;

// Needs charts_, as the menu becomes a child of the seismic chart. The save action belongs to the
// window, and ShowChange keeps its enabled state current after this first setting.
void MainWindow::BuildSeismicChartMenu() {
    saveSpectrumAction = new QAction(QStringLiteral("Save spectrum…"), this);
    saveSpectrumAction->setObjectName(QStringLiteral("saveSpectrumAction"));
    saveSpectrumAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    saveSpectrumAction->setToolTip(
        QStringLiteral("Save the seismic spectrum computed from a SEG-Y volume as text"));
    saveSpectrumAction->setEnabled(session_.SeismicFromVolume());
    connect(saveSpectrumAction, &QAction::triggered, this,
            [this] { NivraApplication::RunHandler([this] { SaveSpectrumTriggered(); }); });
    // Adding the action to the window as well lets its shortcut work without the menu being open.
    addAction(saveSpectrumAction);

    QCustomPlot* seismic = charts_->seismicChart;
    seismicChartMenu = new QMenu(seismic);
    seismicChartMenu->addAction(saveSpectrumAction);
    // With this policy the chart emits customContextMenuRequested on a right click. The signal
    // gives the position in the chart's own coordinates, while popup expects global ones, hence
    // the mapping.
    seismic->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(seismic, &QWidget::customContextMenuRequested, seismicChartMenu,
            [this, seismic](const QPoint& position) {
                seismicChartMenu->popup(seismic->mapToGlobal(position));
            });
}

void MainWindow::BuildCommandBar() {
    const Glyphs glyphs = LoadGlyphs();
    // ShowChange indexes this list with the numeric value of the design mode, so the order here
    // has to match the enumeration's.
    modeGlyphs_ = {glyphs.modeCI, glyphs.modeSB, glyphs.modeSW};
    const QString lineBreak = QStringLiteral("\n");

    // The first number of each call is the button's top edge. The tops are 46 pixels apart, which
    // leaves a gap of 14 between buttons, except for the step of 48 from QC Plot to Save Image.
    loadSeismicButton = AddCommandButton(8, QStringLiteral("loadSeismicButton"),
                                         QStringLiteral("Load seismic amplitude spectrum") +
                                             lineBreak + QStringLiteral("(Export from Opendtect)"),
                                         glyphs.loadSeismic, &MainWindow::LoadSeismicClicked);
    loadWellButton = AddCommandButton(54, QStringLiteral("loadWellButton"),
                                      QStringLiteral("Load Well Impedance Spectrum") + lineBreak +
                                          QStringLiteral("(Export from OpendTect)"),
                                      glyphs.loadWell, &MainWindow::LoadWellClicked);
    modeButton = AddCommandButton(
        100, QStringLiteral("modeButton"),
        QStringLiteral(
            "Switch between colour inversion / spectral blueing / spectral whitening modes"),
        modeGlyphs_.at(0), &MainWindow::ModeClicked);
    // The caption is kept but never shown: only the glyph tells the mode.
    modeButton->setText(QStringLiteral("CI"));
    QFont bold = modeButton->font();
    bold.setBold(true);
    modeButton->setFont(bold);
    optionsButton =
        AddCommandButton(146, QStringLiteral("optionsButton"), QStringLiteral("Options"),
                         glyphs.options, &MainWindow::OptionsClicked);
    refreshButton =
        AddCommandButton(192, QStringLiteral("refreshButton"), QStringLiteral("Refresh"),
                         glyphs.refresh, &MainWindow::RefreshClicked);
    exportOperatorButton = AddCommandButton(
        238, QStringLiteral("exportOperatorButton"), QStringLiteral("Export Operator"),
        glyphs.exportOperator, &MainWindow::ExportOperatorClicked);
    reportButton =
        AddCommandButton(284, QStringLiteral("reportButton"), QStringLiteral("Processing Report"),
                         glyphs.report, &MainWindow::ReportClicked);
    aboutButton = AddCommandButton(330, QStringLiteral("aboutButton"), QStringLiteral("Help/About"),
                                   glyphs.help, &MainWindow::AboutClicked);
    qcButton = AddCommandButton(376, QStringLiteral("qcButton"), QStringLiteral("QC Plot"),
                                glyphs.qcPlot, &MainWindow::QcClicked);
    saveImageButton =
        AddCommandButton(424, QStringLiteral("saveImageButton"), QStringLiteral("Save Image"),
                         glyphs.saveImage, &MainWindow::SaveImageClicked);
    applyOperatorButton = AddCommandButton(470, QStringLiteral("applyOperatorButton"),
                                           QStringLiteral("Apply Operator to SEG-Y Volume"),
                                           glyphs.applyOperator, &MainWindow::ApplyOperatorClicked);
    sectionButton = AddCommandButton(516, QStringLiteral("sectionButton"),
                                     QStringLiteral("Section Before/After"), glyphs.section,
                                     &MainWindow::SectionClicked);
}

// Creates one button at a fixed place in the command bar, which owns it; the returned pointer is
// only a reference to it. The handler is called through RunHandler, so an error thrown in it is
// reported at the click and does not unwind through Qt's signal code.
QToolButton* MainWindow::AddCommandButton(int top, const QString& name, const QString& hint,
                                          const QIcon& glyph, void (MainWindow::*handler)()) {
    auto* button = new QToolButton(commandBar);
    button->setObjectName(name);
    button->setGeometry(kButtonLeft, top, kButtonSize, kButtonSize);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(glyph);
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this,
            [this, handler] { NivraApplication::RunHandler([&] { (this->*handler)(); }); });
    return button;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

// Splits the window into the command bar, the chart area and the status strip. At the starting
// width of 861 the chart area gets 861 - 38 = 823 pixels. Sizes are held at zero or above, and the
// charts are laid out last, from the area's new size.
void MainWindow::LayOut() {
    const int areaHeight = std::max(height() - statusBarHeight_, 0);
    commandBar->setGeometry(0, 0, kCommandBarWidth, areaHeight);
    chartArea->setGeometry(kCommandBarWidth, 0, std::max(width() - kCommandBarWidth, 0),
                           areaHeight);
    statusStrip->setGeometry(0, areaHeight, width(), statusBarHeight_);
    charts_->LayOut(chartArea->width(), chartArea->height());
}

void MainWindow::showEvent(QShowEvent* event) {
    // Show events can come again, for instance after the window was hidden, so placed_ limits the
    // centring to the first one and a window the user has moved stays put. A widget embedded in a
    // parent is not centred.
    if (!placed_ && isWindow()) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!sessionCommands_->MayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Closed is emitted only for a close that really goes through; after a refusal above, the
    // ignored event keeps the window open and nothing is emitted.
    if (event->isAccepted()) {
        Q_EMIT Closed();
    }
}

void MainWindow::ShowDesignSummary() {
    const OperatorDesign& design = session_.Design();
    auto fileName = [](const std::string& path, bool loaded) {
        return loaded ? QFileInfo(QString::fromStdString(path)).fileName() : QStringLiteral("—");
    };
    QString length = QStringLiteral("—");
    // The length is shown only once an operator exists; until then the dash stays. The factor 1000
    // turns seconds into milliseconds: 101 samples at 0.002 give 202 ms. The 'g' format with 6
    // digits drops trailing zeros.
    if (design.result.Operator.Count() > 0) {
        const double milliseconds = static_cast<double>(design.result.OperatorSamples) *
                                    design.inputs.SampleInterval * 1000.0;
        length = QStringLiteral("%1 samples (%2 ms)")
                     .arg(design.result.OperatorSamples)
                     .arg(milliseconds, 0, 'g', 6);
    }
    // Well logs take precedence: when they are present, the name is made from their wells and the
    // spectrum file's name is not looked at.
    const QString well = design.inputs.WellLogs
                             ? WellLogsName(design.inputs.WellLogs->wells)
                             : fileName(design.inputs.WellFileName, design.inputs.WellLoaded);
    // All five texts go into one arg call, which replaces the markers in a single pass. With
    // chained calls, a file name containing something like %3 would be taken for a marker.
    designSummary->setText(
        QStringLiteral("Seismic: %1 | Well: %2 | %3 | %4 | %5")
            .arg(fileName(design.inputs.SeismicFileName, design.inputs.SeismicLoaded), well,
                 QLatin1String(DesignModeName(design.settings.DesignMode)),
                 design.settings.Polarity == Polarity::Europe ? QStringLiteral("Europe")
                                                              : QStringLiteral("USA"),
                 length));
}

// The summary and the save action are brought up to date for every kind of change; the switch then
// limits the redrawing to what the kind calls for. During a drag, LinePositions moves only the
// lines and spares a full ShowDesign.
void MainWindow::ShowChange(const SessionChange& change) {
    ShowDesignSummary();
    saveSpectrumAction->setEnabled(session_.SeismicFromVolume());
    // An empty outcome leaves the previous message standing, so a change without a result to tell
    // does not wipe the last one.
    if (!change.outcome.isEmpty()) {
        statusBar->showMessage(change.outcome);
    }
    switch (change.kind) {
    case SessionChange::Kind::LinePositions:
        charts_->RedrawThresholdLines(change.lists);
        return;
    case SessionChange::Kind::Display:
        charts_->ApplyDisplay(session_.Display());
        return;
    case SessionChange::Kind::Settings:
        return;
    case SessionChange::Kind::Design:
        modeButton->setIcon(
            modeGlyphs_.at(static_cast<int>(session_.Design().settings.DesignMode)));
        charts_->ShowDesign(change.lists);
        return;
    }
}

// The session test comes before the role is looked at. For other files, the four callbacks say how
// each sort of input is loaded, and LoadInputFile chooses among them by role and path.
void MainWindow::LoadInput(InputRole role, const QString& path) {
    if (IsSessionPath(path)) {
        sessionCommands_->OpenSession(path);
        return;
    }
    InputLoads loads;
    loads.seismicText = [this](const QString& file) { session_.LoadSeismicSpectrum(file); };
    loads.seismicVolume = [this](const QString& file) { volumeCommands_->LoadSeismicVolume(file); };
    loads.wellText = [this](const QString& file) { session_.LoadWellSpectrum(file); };
    loads.wellLogs = [this](const QString& file) { wellsDialog_->AddLasWell(file); };
    LoadInputFile(loads, role, path);
}

void MainWindow::LoadStartupFiles(const QStringList& files, const QList<InputRole>& roles) {
    const NivraApplication* application = NivraApplication::Instance();
    // Files and roles are paired by index, and the shorter list ends the loop. Each file has its
    // own RunHandler, so after an error the user continues from, the next file is still tried.
    for (qsizetype i = 0; i < files.size() && i < roles.size(); ++i) {
        // Checked before each file, because the user may have chosen to end at the previous file's
        // error. This return also skips MarkUnmodified.
        if (application != nullptr && application->EndRequested()) {
            return;
        }
        NivraApplication::RunHandler([&] { LoadInput(roles.at(i), files.at(i)); });
    }
    session_.MarkUnmodified();
}

void MainWindow::LoadSeismicClicked() {
    // A cancelled dialog returns no path, and nothing is loaded. Errors from LoadInput pass
    // through here to the RunHandler around the click.
    if (const std::optional<QString> path =
            Dialogs().OpenFile(this, QStringLiteral("Choose a SEG-Y volume or a seismic spectrum"),
                               LastUsedFolder(), SeismicInputFilters())) {
        LoadInput(InputRole::SeismicSpectrum, *path);
    }
}

void MainWindow::LoadWellClicked() {
    if (const std::optional<QString> path =
            Dialogs().OpenFile(this, QStringLiteral("Choose a LAS well log or a well spectrum"),
                               LastUsedFolder(), WellInputFilters())) {
        LoadInput(InputRole::WellSpectrum, *path);
    }
}

void MainWindow::ModeClicked() {
    session_.CycleMode();
}

void MainWindow::OptionsClicked() {
    Q_EMIT OptionsRequested();
}

void MainWindow::RefreshClicked() {
    session_.Refresh();
}

void MainWindow::ExportOperatorClicked() {
    // A refusal is no error of the application: a warning with OK, nothing written.
    if (const std::optional<std::string> refusal = OperatorExportRefusal(session_.Design())) {
        const QString message = QString::fromStdString(*refusal);
        statusBar->showMessage(message);
        Dialogs().ShowWarning(this, message);
        return;
    }
    // One file type per form, in the order of kOperatorTypes; the classic
    // operator file first, the default.
    QStringList filters;
    for (const OperatorFileType& type : kOperatorTypes) {
        filters << QLatin1String(type.filter);
    }
    if (const auto chosen = Dialogs().SaveFileOfType(
            this, QStringLiteral("Choose the file to export the operator to"), filters)) {
        // A negative filter number would become a huge unsigned index, so this one comparison
        // catches both ends of the range and falls back to Classic.
        const auto index = static_cast<std::size_t>(chosen->filter);
        const OperatorFileFormat format = index < kOperatorTypes.size()
                                              ? kOperatorTypes[index].format
                                              : OperatorFileFormat::Classic;
        const std::size_t samples = session_.ExportOperator(chosen->path, format);
        // The path is filled in last, so a percent marker inside it is not replaced by a later
        // arg.
        statusBar->showMessage(
            QStringLiteral("%1 samples written to %2").arg(samples).arg(chosen->path));
    }
}

void MainWindow::ReportClicked() {
    Q_EMIT ReportRequested();
}

void MainWindow::AboutClicked() {
    Q_EMIT AboutRequested();
}

void MainWindow::QcClicked() {
    // Without both spectra the click does nothing, and no message is shown.
    if (!nivra::BothSpectraLoaded(session_.Design())) {
        return;
    }
    // The session is refreshed before the request goes out, so whoever answers the signal finds
    // the refreshed design.
    session_.Refresh();
    Q_EMIT QcRequested(QSize(charts_->seismicChart->width(), height()));
}

void MainWindow::SaveImageClicked() {
    // An empty result means no path to report, and the status bar keeps its message.
    if (const std::optional<QString> path = SaveChartImage(this, chartArea)) {
        statusBar->showMessage(QStringLiteral("Image saved to %1").arg(*path));
    }
}

void MainWindow::ApplyOperatorClicked() {
    volumeCommands_->ApplyOperator();
}

void MainWindow::SectionClicked() {
    Q_EMIT SectionRequested();
}

// Reached from the action, by shortcut or menu, whose connection supplies the RunHandler that the
// buttons get from AddCommandButton.
void MainWindow::SaveSpectrumTriggered() {
    volumeCommands_->SaveSpectrum();
}

} // namespace nivra::ui

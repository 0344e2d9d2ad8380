#include "ui/main_window.h"

#include "ui/design_charts.h"
#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/glyphs.h"
#include "ui/image_save.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/window_placement.h"

#include <QCloseEvent>
#include <QDir>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace nivra::ui {

namespace {

constexpr int kClientWidth = 861;
constexpr int kClientHeight = 555;
constexpr int kCommandBarWidth = 38;
constexpr int kButtonLeft = 3;
constexpr int kButtonSize = 32;
constexpr int kGlyphSize = 28;

} // namespace

MainWindow::MainWindow(DesignSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("NIVRA"));
    resize(kClientWidth, kClientHeight);

    commandBar = new QWidget(this);
    commandBar->setObjectName(QStringLiteral("commandBar"));
    chartArea = new QWidget(this);
    chartArea->setObjectName(QStringLiteral("chartArea"));
    BuildCommandBar();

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
    charts_ = std::make_unique<DesignCharts>(chartArea, session_.Design(), std::move(gestures));
    charts_->ApplyDisplay(session_.Display());
    LayOut();

    connect(&session_, &DesignSession::Changed, this,
            [this](const SessionChange& change) { ShowChange(change); });
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildCommandBar() {
    const Glyphs glyphs = LoadGlyphs();
    modeGlyphs_ = {glyphs.modeCI, glyphs.modeSB, glyphs.modeSW};
    const QString lineBreak = QStringLiteral("\n");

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
}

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

void MainWindow::LayOut() {
    commandBar->setGeometry(0, 0, kCommandBarWidth, height());
    chartArea->setGeometry(kCommandBarWidth, 0, std::max(width() - kCommandBarWidth, 0), height());
    charts_->LayOut(chartArea->width(), chartArea->height());
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!placed_ && isWindow()) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        Q_EMIT Closed();
    }
}

void MainWindow::ShowChange(const SessionChange& change) {
    switch (change.kind) {
    case SessionChange::Kind::LinePositions:
        charts_->RedrawThresholdLines();
        return;
    case SessionChange::Kind::Display:
        charts_->ApplyDisplay(session_.Display());
        return;
    case SessionChange::Kind::Settings:
        return;
    case SessionChange::Kind::Design:
        modeButton->setIcon(modeGlyphs_.at(static_cast<int>(session_.Design().DesignMode)));
        charts_->Refresh();
        return;
    }
}

void MainWindow::LoadSeismicClicked() {
    if (const std::optional<QString> path = Dialogs().OpenFile(this, QDir::currentPath())) {
        session_.LoadSeismicSpectrum(*path);
    }
}

void MainWindow::LoadWellClicked() {
    if (const std::optional<QString> path = Dialogs().OpenFile(this, QDir::currentPath())) {
        session_.LoadWellSpectrum(*path);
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
    if (const std::optional<QString> path = Dialogs().SaveFile(this)) {
        session_.ExportOperator(*path);
    }
}

void MainWindow::ReportClicked() {
    Q_EMIT ReportRequested();
}

void MainWindow::AboutClicked() {
    Q_EMIT AboutRequested();
}

void MainWindow::QcClicked() {
    if (!nivra::BothSpectraLoaded(session_.Design())) {
        return;
    }
    session_.Refresh();
    Q_EMIT QcRequested(QSize(charts_->seismicChart->width(), height()));
}

void MainWindow::SaveImageClicked() {
    SaveChartImage(this, chartArea);
}

} // namespace nivra::ui

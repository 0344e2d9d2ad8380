#include "ui/main_window.h"

#include "engine/design_run.h"
#include "engine/operator_export.h"
#include "engine/regression.h"
#include "engine/spectrum_import.h"
#include "ui/about_window.h"
#include "ui/chart_clipboard.h"
#include "ui/dialog_seam.h"
#include "ui/glyphs.h"
#include "ui/image_save.h"
#include "ui/main_charts.h"
#include "ui/nivra_application.h"
#include "ui/options_window.h"
#include "ui/plot_widgets.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"
#include "ui/window_placement.h"
#include "ui/workbench.h"
#include "ui/zoom_rule.h"

#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

#include <array>
#include <optional>

namespace nivra::ui {

namespace {

constexpr int kClientWidth = 861;
constexpr int kClientHeight = 555;
constexpr int kCommandBarWidth = 38;
constexpr int kButtonLeft = 3;
constexpr int kButtonSize = 32;
constexpr int kGlyphSize = 28;

// Whatever a handler does to the design, the charts show the result, also
// when the handler stops at an error half-way.
class RedrawOnExit {
public:
    explicit RedrawOnExit(TForm1& form) : form_(form) {}
    ~RedrawOnExit() { form_.RefreshCharts(); }
    RedrawOnExit(const RedrawOnExit&) = delete;
    RedrawOnExit& operator=(const RedrawOnExit&) = delete;

private:
    TForm1& form_;
};

} // namespace

TForm1::TForm1(Workbench& workbench, QWidget* parent) : QWidget(parent), workbench_(workbench) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("NIVRA"));
    resize(kClientWidth, kClientHeight);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BuildCommandBar();
    charts_ = std::make_unique<MainCharts>(*this, design_);
    resizeEvent(nullptr);

    Onformcreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildCommandBar() {
    const Glyphs glyphs = LoadGlyphs();
    ImageList1 = {glyphs.modeCI, glyphs.modeSB, glyphs.modeSW};
    const QString lineBreak = QStringLiteral("\n");

    SpeedButton1 = AddCommandButton(8,
                                    QStringLiteral("Load seismic amplitude spectrum") + lineBreak +
                                        QStringLiteral("(Export from Opendtect)"),
                                    glyphs.loadSeismic);
    SpeedButton2 = AddCommandButton(54,
                                    QStringLiteral("Load Well Impedance Spectrum") + lineBreak +
                                        QStringLiteral("(Export from OpendTect)"),
                                    glyphs.loadWell);
    SpeedButton3 = AddCommandButton(
        100,
        QStringLiteral(
            "Switch between colour inversion / spectral blueing / spectral whitening modes"),
        ImageList1.at(0));
    // The caption is kept but never shown: only the glyph tells the mode.
    SpeedButton3->setText(QStringLiteral("CI"));
    QFont bold = SpeedButton3->font();
    bold.setBold(true);
    SpeedButton3->setFont(bold);
    SpeedButton4 = AddCommandButton(146, QStringLiteral("Options"), glyphs.options);
    SpeedButton5 = AddCommandButton(192, QStringLiteral("Refresh"), glyphs.refresh);
    SpeedButton6 = AddCommandButton(238, QStringLiteral("Export Operator"), glyphs.exportOperator);
    SpeedButton9 = AddCommandButton(284, QStringLiteral("Processing Report"), glyphs.report);
    SpeedButton8 = AddCommandButton(330, QStringLiteral("Help/About"), glyphs.help);
    SpeedButton10 = AddCommandButton(376, QStringLiteral("QC Plot"), glyphs.qcPlot);
    SpeedButton7 = AddCommandButton(424, QStringLiteral("Save Image"), glyphs.saveImage);

    const std::array<std::pair<QToolButton*, void (TForm1::*)()>, 10> handlers = {{
        {SpeedButton1, &TForm1::SpeedButton1Click},
        {SpeedButton2, &TForm1::SpeedButton2Click},
        {SpeedButton3, &TForm1::OnModeChange},
        {SpeedButton4, &TForm1::SpeedButton4Click},
        {SpeedButton5, &TForm1::SpeedButton5Click},
        {SpeedButton6, &TForm1::SpeedButton6Click},
        {SpeedButton7, &TForm1::SpeedButton7Click},
        {SpeedButton8, &TForm1::SpeedButton8Click},
        {SpeedButton9, &TForm1::SpeedButton9Click},
        {SpeedButton10, &TForm1::SpeedButton10Click},
    }};
    int number = 1;
    for (const auto& [button, handler] : handlers) {
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(number++));
        connect(button, &QToolButton::clicked, this, [this, handler = handler] {
            NivraApplication::RunHandler([&] { (this->*handler)(); });
        });
    }
}

QToolButton* TForm1::AddCommandButton(int top, const QString& hint, const QIcon& glyph) {
    auto* button = new QToolButton(Panel1);
    button->setGeometry(kButtonLeft, top, kButtonSize, kButtonSize);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(glyph);
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TForm1::Onformcreate() {
    secondaryWindowsAtCreate_ = (workbench_.Form2 ? 1 : 0) + (workbench_.Form3 ? 1 : 0) +
                                (workbench_.Form4 ? 1 : 0) + (workbench_.Form5 ? 1 : 0);
    design_.SeismicLoaded = false;
    design_.WellLoaded = false;
    modeGlyphIndex_ = 0;
    SpeedButton3->setIcon(ImageList1.at(modeGlyphIndex_));
    design_.DesignMode = nivra::DesignMode::ColourInversion;
    design_.KaiserBeta = 50;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    if (event != nullptr) {
        QWidget::resizeEvent(event);
    }
    Panel1->setGeometry(0, 0, kCommandBarWidth, height());
    Panel2->setGeometry(kCommandBarWidth, 0, std::max(width() - kCommandBarWidth, 0), height());
    OnResizeForm();
}

void TForm1::OnResizeForm() {
    const int halfWidth = Panel2->width() / 2;
    const int halfHeight = Panel2->height() / 2;
    // An even size leaves the right column or the bottom row one pixel past
    // the chart area's edge, where the panel clips it.
    Chart1->setGeometry(0, 0, halfWidth, halfHeight);
    Chart2->setGeometry(halfWidth + 1, 0, Chart1->width(), Chart1->height());
    Chart3->setGeometry(0, halfHeight + 1, halfWidth, halfHeight);
    Chart4->setGeometry(halfWidth + 1, halfHeight + 1, Chart1->width(), Chart1->height());
}

void TForm1::showEvent(QShowEvent* event) {
    if (!placed_ && isWindow()) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        Q_EMIT Closed();
    }
}

void TForm1::RunDesign() {
    RedrawOnExit redraw(*this);
    if (nivra::BothSpectraLoaded(design_)) {
        ++designRuns_;
    }
    nivra::DesignRunHooks hooks;
    hooks.OnOperatorSamples = [this](const nivra::OperatorDesign&) { ShowOperatorSamples(); };
    nivra::RecomputeDesign(design_, hooks);
}

void TForm1::ShowOperatorSamples() {
    if (workbench_.Form2 && workbench_.Form2->Edit1 != nullptr) {
        workbench_.Form2->Edit1->setText(QString::number(design_.OperatorSamples));
    }
}

void TForm1::RefreshCharts() {
    charts_->Refresh();
    if (workbench_.Form4) {
        workbench_.Form4->RefreshFromDesign(design_);
    }
}

void TForm1::RestoreFullView(QCustomPlot* chart) {
    charts_->ZoomOf(chart).RestoreFullView();
}

void TForm1::SpeedButton1Click() {
    const std::optional<QString> path = Dialogs().OpenFile(this, QDir::currentPath());
    if (!path) {
        return;
    }
    RedrawOnExit redraw(*this);
    const bool runFollows = design_.WellLoaded && !design_.SeismicLoaded;
    // The load ends with a design run when the well is in; that run, too,
    // shows its sample count in the Options window once it gets so far,
    // whether or not it completes.
    struct SampleCountOnExit {
        TForm1& form;
        bool runFollows;
        std::uint64_t timeRevision;
        ~SampleCountOnExit() {
            const nivra::OperatorDesign& design = form.Design();
            if (!runFollows || !nivra::BothSpectraLoaded(design)) {
                return;
            }
            ++form.designRuns_;
            // The run got past the sample count when it filled the time
            // operator and the count can be formed.
            if (design.OperatorInTimeSource.Revision() == timeRevision ||
                design.OperatorInTimeSource.Count() == 0) {
                return;
            }
            try {
                nivra::OperatorSampleCount(design.LengthEnd, design.SampleInterval);
            } catch (const std::exception&) {
                return;
            }
            form.ShowOperatorSamples();
        }
    } samples{*this, runFollows, design_.OperatorInTimeSource.Revision()};
    nivra::LoadSeismicSpectrum(design_, path->toStdString());
}

void TForm1::SpeedButton2Click() {
    const std::optional<QString> path = Dialogs().OpenFile(this, QDir::currentPath());
    if (!path) {
        return;
    }
    RedrawOnExit redraw(*this);
    nivra::LoadWellSpectrum(design_, path->toStdString());
}

void TForm1::OnModeChange() {
    const nivra::DesignMode next = nivra::NextDesignMode(design_.DesignMode);
    modeGlyphIndex_ = static_cast<int>(next);
    SpeedButton3->setIcon(ImageList1.at(modeGlyphIndex_));
    design_.DesignMode = next;
    RunDesign();
}

void TForm1::SpeedButton4Click() {
    TForm2& options = *workbench_.Form2;
    options.Edit2->setText(QString::number(design_.KaiserBeta));
    options.show();
    options.raise();
    options.activateWindow();
}

void TForm1::SpeedButton5Click() {
    RunDesign();
}

void TForm1::SpeedButton6Click() {
    const std::optional<QString> path = Dialogs().SaveFile(this);
    if (!path) {
        return;
    }
    nivra::ExportOperator(design_, path->toStdString());
}

void TForm1::SpeedButton7Click() {
    SaveChartImage(this, Panel2);
}

void TForm1::SpeedButton8Click() {
    TForm5& about = *workbench_.Form5;
    about.show();
    about.raise();
    about.activateWindow();
}

void TForm1::SpeedButton9Click() {
    workbench_.Form3->ShowReportFor(design_, workbench_.Form2->Edit1->text());
}

void TForm1::SpeedButton10Click() {
    if (!nivra::BothSpectraLoaded(design_)) {
        return;
    }
    RunDesign();
    TForm4& qc = *workbench_.Form4;
    qc.resize(Chart1->width(), height());
    qc.show();
    qc.raise();
    qc.activateWindow();
}

void TForm1::ChartToolset1DataPointDragTool1AfterMouseUp() {
    RunDesign();
}

void TForm1::OnAfterMouseUpChart2() {
    RedrawOnExit redraw(*this);
    nivra::SelectRegressionPoints(design_);
    RunDesign();
}

void TForm1::Chart4MouseUp() {
    RunDesign();
}

void TForm1::ondrag(double pointerTime) {
    // The rule follows the pointer's side of zero, not the line held.
    if (pointerTime < 0.0) {
        design_.LengthEnd = -pointerTime;
    } else if (pointerTime > 0.0) {
        design_.LengthStart = -pointerTime;
    }
}

void TForm1::MenuItem1Click() {
    CopyChartToClipboard(Chart3);
}

void TForm1::MenuItem2Click() {
    CopyChartToClipboard(Chart4);
}

} // namespace nivra::ui

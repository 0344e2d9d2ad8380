#pragma once
// Form1, the main window: it owns the one design, the command bar of ten
// buttons on its left and the four linked charts on the right. Every handler
// runs to its end; errors leave it for the application-wide error report.

#include "engine/operator_design.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QCustomPlot;
class QCPGraph;
class QCPItemStraightLine;
class QMenu;
class QToolButton;

namespace nivra::ui {

struct Workbench;
class MainCharts;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(Workbench& workbench, QWidget* parent = nullptr);
    ~TForm1() override;

    nivra::OperatorDesign& Design() { return design_; }
    const nivra::OperatorDesign& Design() const { return design_; }

    // RecomputeDesign, writing OperatorSamples into the Options window's
    // "No. of Samples" field on the way; the charts redraw afterwards, also
    // when the run fails.
    void RunDesign();
    // Redraws the four charts (and the QC window's) from the design as it stands.
    void RefreshCharts();

    // Design runs that had both spectra to work on, counted since start-up.
    std::uint64_t DesignRunCount() const { return designRuns_; }
    // Index into ImageList1 of the mode glyph SpeedButton3 shows.
    int ModeGlyphIndex() const { return modeGlyphIndex_; }
    // How many of the secondary windows existed while Onformcreate ran.
    int SecondaryWindowsAtCreate() const { return secondaryWindowsAtCreate_; }

    QWidget* Panel1 = nullptr; // command bar
    QWidget* Panel2 = nullptr; // chart area
    QCustomPlot* Chart1 = nullptr;
    QCustomPlot* Chart2 = nullptr;
    QCustomPlot* Chart3 = nullptr;
    QCustomPlot* Chart4 = nullptr;

    QCPItemStraightLine* Chart1ConstantLine1 = nullptr;
    QCPGraph* Chart1AreaSeries1 = nullptr;
    QCPItemStraightLine* Chart2FitSeries1 = nullptr;
    QCPItemStraightLine* Chart2ConstantLine1 = nullptr;
    QCPItemStraightLine* Chart2ConstantLine2 = nullptr;
    QCPGraph* Chart2LineSeries1 = nullptr;
    QCPGraph* Chart3LineSeries2 = nullptr;
    QCPGraph* Chart3LineSeries4 = nullptr;
    QCPGraph* Chart3AreaSeries1 = nullptr;
    QCPGraph* Chart3AreaSeries2 = nullptr;
    QCPGraph* Chart3AreaSeries3 = nullptr;
    QCPGraph* Chart4LineSeries1 = nullptr;
    QCPItemStraightLine* Chart4ConstantLine1 = nullptr;
    QCPItemStraightLine* Chart4ConstantLine2 = nullptr;
    QCPGraph* Chart4LineSeries2 = nullptr; // the dotted Kaiser curve

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QList<QIcon> ImageList1; // the mode glyphs "CI", "SB", "SW"

    QMenu* PopupMenu1 = nullptr; // on Chart3
    QAction* MenuItem1 = nullptr;
    QMenu* PopupMenu2 = nullptr; // on Chart4
    QAction* MenuItem2 = nullptr;

    // Handlers, bound to the controls; public so tests may call them.
    void Onformcreate();
    void OnResizeForm();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void OnModeChange();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void ChartToolset1DataPointDragTool1AfterMouseUp();
    void OnAfterMouseUpChart2();
    void Chart4MouseUp();
    // The mirror rule of the length lines, before the dragged line moves.
    void ondrag(double pointerTime);
    void MenuItem1Click();
    void MenuItem2Click();

    // The charts' view state, for tests: restores the full view of a chart.
    void RestoreFullView(QCustomPlot* chart);

Q_SIGNALS:
    // The main window was closed: the application ends.
    void Closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildCommandBar();
    QToolButton* AddCommandButton(int top, const QString& hint, const QIcon& glyph);
    void ShowOperatorSamples();

    Workbench& workbench_;
    nivra::OperatorDesign design_;
    std::unique_ptr<MainCharts> charts_;
    std::uint64_t designRuns_ = 0;
    int modeGlyphIndex_ = 0;
    int secondaryWindowsAtCreate_ = -1;
    bool placed_ = false;
};

} // namespace nivra::ui

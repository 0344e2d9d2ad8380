/*
 * Builds a small fixed-size dialog and carries its values into the main window's design and the
 * charts of two windows. Data takes two paths: Beta text and polarity go into the design as they
 * change, while the display switches, the parsed Beta and the operator length wait for OK, which
 * ends by running the design. The constructor already writes to the design through
 * workbench_.Form1, so the main window has to exist first; workbench_.Form4 is needed by the time
 * OK is clicked.
 */
#include "ui/options_window.h"

#include "engine/number_locale.h"
#include "engine/operator_design.h"
#include "ui/chart_style.h"
#include "ui/font_fit.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/qc_window.h"
#include "ui/window_placement.h"
#include "ui/workbench.h"

#include "ui/plot_widgets.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <array>

namespace nivra::ui {

namespace {

// No validator is set, so the field accepts free text; the OK handler turns it into a number.
QLineEdit* NumberEdit(QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// The two radio items side by side, each in its half of the group's client
// area, in a font in which both texts show whole.
void PlaceRadioColumns(QGroupBox* group, QRadioButton* left, QRadioButton* right) {
    // The origin's x doubles as the right and bottom margin of the client area. With an x of 2, a
    // group 345 wide leaves 341: 170 for the left column and 171 for the right, which takes the
    // odd pixel.
    const QPoint origin = GroupClientOrigin(group);
    const int clientWidth = group->width() - 2 * origin.x();
    const int clientHeight = group->height() - origin.y() - origin.x();
    const int column = clientWidth / 2;
    FitFontToWidths({left, right}, {column, clientWidth - column});
    // Measured after the font is fitted, because the size hints follow the font.
    const int rowHeight = std::max(left->sizeHint().height(), right->sizeHint().height());
    // Centres the row, or starts it at the top when it is taller than the client area.
    const int top = std::max(0, (clientHeight - rowHeight) / 2);
    PlaceInGroup(group, left, QRect(0, top, column, rowHeight));
    PlaceInGroup(group, right, QRect(column, top, clientWidth - column, rowHeight));
}

} // namespace

TForm2::TForm2(Workbench& workbench, QWidget* parent) : QDialog(parent), workbench_(workbench) {
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The groups and the Cancel button end at x = 352 or 353, and the buttons at y = 222, so a new
    // size means new coordinates below.
    setFixedSize(359, 227);

    // Created in the tab order of the window's direct children.
    GroupBox1 = new QGroupBox(QStringLiteral("Operator"), this);
    GroupBox1->setGeometry(8, 8, 344, 48);
    Label1 = new QLabel(QStringLiteral("No. of Samples"), GroupBox1);
    PlaceInGroup(GroupBox1, Label1, QRect(8, 8, 101, 20));
    Edit1 = NumberEdit(GroupBox1, QStringLiteral("0"));
    PlaceInGroup(GroupBox1, Edit1, QRect(96, 0, 80, 28));
    Label2 = new QLabel(QStringLiteral("Beta"), GroupBox1);
    PlaceInGroup(GroupBox1, Label2, QRect(208, 8, 30, 20));
    Edit2 = NumberEdit(GroupBox1, QStringLiteral("50"));
    PlaceInGroup(GroupBox1, Edit2, QRect(248, 0, 80, 28));

    // Created before the polarity group although it sits below it (y 120 against 63), since
    // creation order sets the tab order.
    GroupBox2 = new QGroupBox(QStringLiteral("Graph"), this);
    GroupBox2->setGeometry(7, 120, 345, 64);
    CheckBox1 = new QCheckBox(QStringLiteral("Grid On/Off"), GroupBox2);
    PlaceInGroup(GroupBox2, CheckBox1, QRect(9, 8, 102, 24));
    CheckBox2 = new QCheckBox(QStringLiteral("Legend On/Off"), GroupBox2);
    PlaceInGroup(GroupBox2, CheckBox2, QRect(120, 8, 123, 24));
    CheckBox3 = new QCheckBox(QStringLiteral("Kaiser On/Off"), GroupBox2);
    PlaceInGroup(GroupBox2, CheckBox3, QRect(248, 8, 114, 24));
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) {
        box->setChecked(true);
    }
    // The last box reaches past the group's right edge; what shows is what fits.
    QList<QWidget*> switches;
    QList<int> switchWidths;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) {
        switches << box;
        // QRect::right() is the last pixel inside, so + 1 gives the edge itself. A box 114 wide at
        // x = 250, in contents ending at 345, counts as min(114, 95) = 95.
        switchWidths << std::min(box->width(),
                                 GroupBox2->contentsRect().right() + 1 - box->geometry().x());
    }
    FitFontToWidths(switches, switchWidths);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setGeometry(192, 192, 75, 30);
    // Enter in a number field therefore acts as OK.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Cancel"), this);
    BitBtn2->setGeometry(277, 192, 75, 30);

    RadioGroup1 = new QGroupBox(QStringLiteral("Polarity"), this);
    RadioGroup1->setGeometry(8, 63, 345, 49);
    RadioGroup1Item0 = new QRadioButton(QStringLiteral("USA (Peak=AI increase)"), RadioGroup1);
    RadioGroup1Item1 = new QRadioButton(QStringLiteral("Europe (Trough=AI increase)"), RadioGroup1);
    PlaceRadioColumns(RadioGroup1, RadioGroup1Item0, RadioGroup1Item1);
    // Checked before the handlers are connected, so the starting polarity is written to the design
    // directly further down.
    RadioGroup1Item0->setChecked(true);

    // Focus order: GroupBox1, GroupBox2, BitBtn1, BitBtn2, RadioGroup1.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, RadioGroup1Item0);
    setTabOrder(RadioGroup1Item0, RadioGroup1Item1);

    // Every design run reads the Beta text and the polarity as they stand, OK
    // or not, so each edit and each click goes straight into the design.
    OperatorDesign& design = workbench_.Form1->Design();
    // The design takes over the dialog's starting values here, replacing what it held. KaiserBeta
    // is not touched until OK.
    design.BetaText = Edit2->text().toStdString();
    design.Polarity = Polarity::PolarityUSA;
    // Handlers run through the error report, so an error stops where it was
    // thrown and never unwinds through the toolkit's frames.
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
        NivraApplication::RunHandler(
            [&] { workbench_.Form1->Design().BetaText = text.toStdString(); });
    });
    // One connection serves both buttons: radio buttons with the same parent exclude each other,
    // so choosing USA unchecks Europe and arrives here as false.
    connect(RadioGroup1Item1, &QRadioButton::toggled, this, [this](bool europe) {
        NivraApplication::RunHandler([&] {
            workbench_.Form1->Design().Polarity =
                europe ? Polarity::PolarityEurope : Polarity::PolarityUSA;
        });
    });

    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { BitBtn2Click(); }); });
}

// The order decides what survives an error. If parsing Beta throws, grid and legend are already
// applied and the dialog stays open; if parsing the sample count throws, Beta and the Kaiser curve
// are applied too, the dialog is hidden and no design run starts.
void TForm2::BitBtn1Click() {
    TForm1& main = *workbench_.Form1;
    TForm4& qc = *workbench_.Form4;
    const std::array<QCustomPlot*, 6> charts = {main.Chart1, main.Chart2, main.Chart3,
                                                main.Chart4, qc.Chart1,   qc.Chart2};
    for (QCustomPlot* chart : charts) {
        SetGridVisible(chart, CheckBox1->isChecked());
    }
    for (QCustomPlot* chart : charts) {
        SetLegendVisible(chart, CheckBox2->isChecked());
    }
    // Drawn now: the switches stay applied even when a later step fails.
    for (QCustomPlot* chart : charts) {
        chart->replot();
    }

    OperatorDesign& design = main.Design();
    // The design already has this text through the field's handler; OK adds the parsed integer.
    design.KaiserBeta = ParseInteger(Edit2->text().toStdString());

    // Chart4 was drawn above with the curve's former visibility, so it needs a second replot.
    main.Chart4LineSeries2->setVisible(CheckBox3->isChecked());
    main.Chart4->replot();

    hide();

    // The length has to be in the design before the run that uses it.
    SetOperatorLength(design, ParseInteger(Edit1->text().toStdString()));
    main.RunDesign();
}

// Nothing is rolled back: Beta and polarity edits made since the dialog was shown remain in the
// design, and the fields and switches keep their state for the next showing.
void TForm2::BitBtn2Click() {
    hide();
}

// QDialog::reject() is not called, so closing this way emits neither rejected() nor finished().
void TForm2::reject() {
    BitBtn2Click();
}

void TForm2::showEvent(QShowEvent* event) {
    // Centred at the first showing alone, so a dialog the user has moved comes back where it was
    // left.
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

} // namespace nivra::ui

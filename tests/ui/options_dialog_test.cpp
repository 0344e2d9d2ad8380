// The Options window driven through the real workbench: its controls, the
// seven OK steps and where a bad number stops them, and the Beta text and
// polarity reaching design runs without OK.

#include "support/windows_harness.h"

#include "engine/design_run.h"
#include "engine/user_error.h"
#include "ui/main_window.h"
#include "ui/options_window.h"
#include "ui/plot_widgets.h"
#include "ui/qc_window.h"
#include "ui/window_placement.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <array>
#include <vector>

using namespace nivra;
using namespace nivra::ui;
using nivra::ui::test::TabChain;
using nivra::ui::test::WorkbenchFixture;

namespace {

// Length positions are sums of a few products of exact binary fractions.
constexpr double kTimeTolerance = 1e-12;

std::array<QCustomPlot*, 6> SixCharts(Workbench& bench) {
    return {bench.Form1->Chart1, bench.Form1->Chart2, bench.Form1->Chart3,
            bench.Form1->Chart4, bench.Form4->Chart1, bench.Form4->Chart2};
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, text);
    }
}

// Runs OK and returns the message of the error it stops with ("" when none).
QString OkError(TForm2& options) {
    try {
        options.BitBtn1Click();
    } catch (const UserError& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

class OptionsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    TForm2& Options() { return *fx_->bench->Form2; }

private Q_SLOTS:
    void init() { fx_ = std::make_unique<WorkbenchFixture>(); }
    void cleanup() { fx_.reset(); }

    void startsHiddenWithTheStatedFrameAndValues() {
        TForm2& w = Options();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("Options"));
        QCOMPARE(w.size(), QSize(359, 227));
        QCOMPARE(w.minimumSize(), QSize(359, 227));
        QCOMPARE(w.maximumSize(), QSize(359, 227));
        QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("50"));
        QVERIFY(w.RadioGroup1Item0->isChecked());
        QVERIFY(!w.RadioGroup1Item1->isChecked());
        QVERIFY(w.CheckBox1->isChecked());
        QVERIFY(w.CheckBox2->isChecked());
        QVERIFY(w.CheckBox3->isChecked());
        QVERIFY(w.Edit1->alignment() & Qt::AlignRight);
        QVERIFY(w.Edit2->alignment() & Qt::AlignRight);
        QVERIFY(w.BitBtn1->isDefault());
        QVERIFY(!w.BitBtn2->isDefault());
        QCOMPARE(w.BitBtn1->text(), QStringLiteral("OK"));
        QCOMPARE(w.BitBtn2->text(), QStringLiteral("Cancel"));
        QVERIFY(!w.BitBtn1->icon().isNull());
    }

    void controlsSitWhereTheyBelong() {
        TForm2& w = Options();
        struct Expected {
            QWidget* control;
            QWidget* parent;
            QRect rect; // in the parent's client area
            QString caption;
        };
        const auto inGroup = [](QGroupBox* box, QRect r) {
            return r.translated(GroupClientOrigin(box));
        };
        const std::vector<Expected> table = {
            {w.GroupBox1, &w, QRect(8, 8, 344, 48), QStringLiteral("Operator")},
            {w.Label1, w.GroupBox1, inGroup(w.GroupBox1, QRect(8, 8, 101, 20)),
             QStringLiteral("No. of Samples")},
            {w.Edit1, w.GroupBox1, inGroup(w.GroupBox1, QRect(96, 0, 80, 28)), QString()},
            {w.Label2, w.GroupBox1, inGroup(w.GroupBox1, QRect(208, 8, 30, 20)),
             QStringLiteral("Beta")},
            {w.Edit2, w.GroupBox1, inGroup(w.GroupBox1, QRect(248, 0, 80, 28)), QString()},
            {w.RadioGroup1, &w, QRect(8, 63, 345, 49), QStringLiteral("Polarity")},
            {w.GroupBox2, &w, QRect(7, 120, 345, 64), QStringLiteral("Graph")},
            {w.CheckBox1, w.GroupBox2, inGroup(w.GroupBox2, QRect(9, 8, 102, 24)),
             QStringLiteral("Grid On/Off")},
            {w.CheckBox2, w.GroupBox2, inGroup(w.GroupBox2, QRect(120, 8, 123, 24)),
             QStringLiteral("Legend On/Off")},
            {w.CheckBox3, w.GroupBox2, inGroup(w.GroupBox2, QRect(248, 8, 114, 24)),
             QStringLiteral("Kaiser On/Off")},
            {w.BitBtn1, &w, QRect(192, 192, 75, 30), QStringLiteral("OK")},
            {w.BitBtn2, &w, QRect(277, 192, 75, 30), QStringLiteral("Cancel")},
        };
        for (const Expected& e : table) {
            QCOMPARE(e.control->parentWidget(), e.parent);
            QCOMPARE(e.control->geometry(), e.rect);
            if (!e.caption.isEmpty()) {
                if (auto* box = qobject_cast<QGroupBox*>(e.control)) {
                    QCOMPARE(box->title(), e.caption);
                } else if (auto* label = qobject_cast<QLabel*>(e.control)) {
                    QCOMPARE(label->text(), e.caption);
                } else if (auto* button = qobject_cast<QAbstractButton*>(e.control)) {
                    QCOMPARE(button->text(), e.caption);
                }
            }
        }
        // The two polarity items: side by side inside the group, in its two columns.
        QCOMPARE(w.RadioGroup1Item0->parentWidget(), w.RadioGroup1);
        QCOMPARE(w.RadioGroup1Item1->parentWidget(), w.RadioGroup1);
        QCOMPARE(w.RadioGroup1Item0->text(), QStringLiteral("USA (Peak=AI increase)"));
        QCOMPARE(w.RadioGroup1Item1->text(), QStringLiteral("Europe (Trough=AI increase)"));
        QCOMPARE(w.RadioGroup1Item0->y(), w.RadioGroup1Item1->y());
        QVERIFY(w.RadioGroup1Item0->geometry().right() < w.RadioGroup1Item1->x());
        QVERIFY(w.RadioGroup1->rect().contains(w.RadioGroup1Item1->geometry()));
    }

    void polarityTextsShowWholeInTheirColumns_data() {
        QTest::addColumn<int>("item");
        QTest::newRow("USA") << 0;
        QTest::newRow("Europe") << 1;
    }
    void polarityTextsShowWholeInTheirColumns() {
        QFETCH(int, item);
        TForm2& w = Options();
        QRadioButton* button = item == 0 ? w.RadioGroup1Item0 : w.RadioGroup1Item1;
        // Where the style draws the text: the button's rectangle less the
        // indicator and its spacing.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(
            textWidth <= contents.width(),
            qPrintable(
                QStringLiteral("text %1 px, room %2 px").arg(textWidth).arg(contents.width())));
        QVERIFY(button->sizeHint().width() <= button->width());
        QVERIFY(w.RadioGroup1->rect().contains(button->geometry()));
        // One font for both items, never larger than the window's.
        QCOMPARE(button->font(), w.RadioGroup1Item0->font());
        QVERIFY(QFontInfo(button->font()).pixelSize() <= QFontInfo(w.font()).pixelSize());
    }

    // The third switch reaches past the group's right edge: its text must
    // still show whole within the part of it that the group shows.
    void graphSwitchTextsShowWholeInsideTheirGroup() {
        TForm2& w = Options();
        const int groupRight = w.GroupBox2->contentsRect().right() + 1;
        for (QCheckBox* box : {w.CheckBox1, w.CheckBox2, w.CheckBox3}) {
            const int room = std::min(box->width(), groupRight - box->geometry().x());
            QVERIFY2(box->sizeHint().width() <= room,
                     qPrintable(QStringLiteral("%1: needs %2 px, shows %3 px")
                                    .arg(box->text())
                                    .arg(box->sizeHint().width())
                                    .arg(room)));
            QCOMPARE(box->font(), w.CheckBox1->font());
        }
    }

    void tabGoesThroughTheGroupsThenTheButtonsThenThePolarity() {
        TForm2& w = Options();
        const QList<QWidget*> expected = {
            w.Edit1,   w.Edit2,   w.CheckBox1,        w.CheckBox2,       w.CheckBox3,
            w.BitBtn1, w.BitBtn2, w.RadioGroup1Item0, w.RadioGroup1Item1};
        QCOMPARE(TabChain(w.Edit1), expected);
    }

    void firstShowingIsCentredLaterOnesKeepThePlace() {
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(nivra::ui::test::CentredOnScreen(w));
        w.move(w.pos() + QPoint(-30, -20));
        const QPoint moved = w.pos();
        w.BitBtn2Click();
        fx_->bench->Form1->SpeedButton4Click();
        QCOMPARE(w.pos(), moved);
    }

    void showingAgainRewritesOnlyTheBetaField() {
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        QVERIFY(w.isVisible());
        Retype(w.Edit1, QStringLiteral("77"));
        Retype(w.Edit2, QStringLiteral("12"));
        QTest::mouseClick(w.RadioGroup1Item1, Qt::LeftButton);
        w.CheckBox2->setChecked(false);
        w.BitBtn2Click();
        QVERIFY(!w.isVisible());

        fx_->bench->Form1->SpeedButton4Click();
        QVERIFY(w.isVisible());
        QCOMPARE(w.Edit2->text(), QStringLiteral("50"));
        QCOMPARE(fx_->Design().BetaText, std::string("50"));
        QCOMPARE(w.Edit1->text(), QStringLiteral("77"));
        QVERIFY(w.RadioGroup1Item1->isChecked());
        QVERIFY(!w.CheckBox2->isChecked());
    }

    void enterPressesOkAndEscapePressesCancel() {
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        Retype(w.Edit2, QStringLiteral("33"));
        QTest::keyClick(w.Edit2, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().KaiserBeta, 50); // Cancel commits nothing

        w.show();
        QTest::keyClick(w.Edit2, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().KaiserBeta, 33); // OK committed the Beta field
    }

    void closeBoxOnlyHides() {
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        Retype(w.Edit2, QStringLiteral("41"));
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().KaiserBeta, 50);
        QCOMPARE(w.Edit2->text(), QStringLiteral("41")); // never re-created
    }

    void badBetaStopsAtStepThree_data() {
        QTest::addColumn<QString>("beta");
        QTest::newRow("fraction") << QStringLiteral("7.5");
        QTest::newRow("empty") << QString();
        QTest::newRow("word") << QStringLiteral("abc");
        QTest::newRow("above 32 bits") << QStringLiteral("2147483648");
        QTest::newRow("thousands") << QStringLiteral("1,000");
        QTest::newRow("exponent") << QStringLiteral("5e1");
    }
    void badBetaStopsAtStepThree() {
        QFETCH(QString, beta);
        fx_->LoadExamplePair();
        OperatorDesign& design = fx_->Design();
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        w.CheckBox1->setChecked(false);
        w.CheckBox2->setChecked(false);
        w.CheckBox3->setChecked(false);
        Retype(w.Edit1, QStringLiteral("100"));
        Retype(w.Edit2, beta);
        const double lengthStart = design.LengthStart;
        const double lengthEnd = design.LengthEnd;
        const auto operatorRevision = design.OperatorInTimeSource.Revision();

        QCOMPARE(OkError(w), QLatin1Char('"') + beta + QStringLiteral("\" is an invalid integer"));

        // Steps 1 and 2 done on all six charts, the QC window's hidden ones included.
        QVERIFY(!fx_->bench->Form4->isVisible());
        for (QCustomPlot* chart : SixCharts(*fx_->bench)) {
            QVERIFY(!chart->xAxis->grid()->visible());
            QVERIFY(!chart->yAxis->grid()->visible());
            QVERIFY(!chart->legend->visible());
        }
        // Nothing from step 3 on.
        QCOMPARE(design.KaiserBeta, 50);
        QVERIFY(fx_->bench->Form1->Chart4LineSeries2->visible());
        QVERIFY(w.isVisible());
        QCOMPARE(design.LengthStart, lengthStart);
        QCOMPARE(design.LengthEnd, lengthEnd);
        QCOMPARE(design.OperatorInTimeSource.Revision(), operatorRevision);
        // The run still sees the text as typed.
        QCOMPARE(QString::fromStdString(design.BetaText), beta);
    }

    void aClickOnOkWithABadNumberGoesToTheErrorReport() {
        fx_->LoadExamplePair();
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        Retype(w.Edit2, QStringLiteral("4.5"));
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors, QStringList{QStringLiteral("\"4.5\" is an invalid integer")});
        QVERIFY(w.isVisible());
        QCOMPARE(fx_->Design().KaiserBeta, 50);
    }

    void enterWithABadNumberGoesToTheErrorReport() {
        fx_->LoadExamplePair();
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        Retype(w.Edit1, QStringLiteral("sixty"));
        const double lengthEnd = fx_->Design().LengthEnd;
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(fx_->dialogs.errors,
                 QStringList{QStringLiteral("\"sixty\" is an invalid integer")});
        // Steps 1 to 5 done: the window is hidden; the length stays.
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().LengthEnd, lengthEnd);
        QCOMPARE(w.Edit1->text(), QStringLiteral("sixty"));
    }

    void badSampleCountStopsAtStepSix_data() {
        QTest::addColumn<QString>("samples");
        QTest::newRow("fraction") << QStringLiteral("12.0");
        QTest::newRow("exponent") << QStringLiteral("1e2");
        QTest::newRow("empty") << QString();
        QTest::newRow("hexadecimal") << QStringLiteral("0x10");
        QTest::newRow("above 32 bits") << QStringLiteral("2147483648");
        QTest::newRow("below 32 bits") << QStringLiteral("-2147483649");
        QTest::newRow("two signs") << QStringLiteral("+-4");
    }
    void badSampleCountStopsAtStepSix() {
        QFETCH(QString, samples);
        fx_->LoadExamplePair();
        OperatorDesign& design = fx_->Design();
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        w.CheckBox3->setChecked(false);
        Retype(w.Edit2, QStringLiteral("30"));
        Retype(w.Edit1, samples);
        const double lengthStart = design.LengthStart;
        const double lengthEnd = design.LengthEnd;
        const auto operatorRevision = design.OperatorInTimeSource.Revision();

        QCOMPARE(OkError(w),
                 QLatin1Char('"') + samples + QStringLiteral("\" is an invalid integer"));

        // Steps 1 to 5 stay done.
        QCOMPARE(design.KaiserBeta, 30);
        QVERIFY(!fx_->bench->Form1->Chart4LineSeries2->visible());
        QVERIFY(!w.isVisible());
        // The length and the design are untouched.
        QCOMPARE(design.LengthStart, lengthStart);
        QCOMPARE(design.LengthEnd, lengthEnd);
        QCOMPARE(design.OperatorInTimeSource.Revision(), operatorRevision);
    }

    void okPlacesTheLengthLinesAndTheRunWritesTheCountBack_data() {
        QTest::addColumn<QString>("samples");
        QTest::addColumn<double>("halfLength");
        QTest::addColumn<QString>("written");
        // The example spectrum ends at 125 Hz: dt = 1 / 250 s = 0.004 s.
        QTest::newRow("100") << QStringLiteral("100") << 0.2 << QStringLiteral("100");
        QTest::newRow("plus sign") << QStringLiteral("+100") << 0.2 << QStringLiteral("100");
        QTest::newRow("odd") << QStringLiteral("5") << 0.01 << QStringLiteral("5");
        QTest::newRow("zero") << QStringLiteral("0") << 0.0 << QStringLiteral("0");
    }
    void okPlacesTheLengthLinesAndTheRunWritesTheCountBack() {
        QFETCH(QString, samples);
        QFETCH(double, halfLength);
        QFETCH(QString, written);
        fx_->LoadExamplePair();
        OperatorDesign& design = fx_->Design();
        QCOMPARE(design.SampleInterval, 0.004);
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        Retype(w.Edit1, samples);

        QCOMPARE(OkError(w), QString());

        QVERIFY(!w.isVisible());
        QVERIFY(qAbs(design.LengthStart + halfLength) <= kTimeTolerance);
        QVERIFY(qAbs(design.LengthEnd - halfLength) <= kTimeTolerance);
        QCOMPARE(w.Edit1->text(), written);
        QCOMPARE(design.KaiserBeta, 50);
    }

    void okBeforeAnyLoadPutsBothLengthLinesAtZero() {
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        Retype(w.Edit1, QStringLiteral("400"));
        QCOMPARE(OkError(w), QString());
        QCOMPARE(fx_->Design().LengthStart, 0.0);
        QCOMPARE(fx_->Design().LengthEnd, 0.0);
        QCOMPARE(w.Edit1->text(), QStringLiteral("400")); // no run, so nothing written back
    }

    void gridAndLegendSwitchesActOnAllSixCharts_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("legend");
        QTest::newRow("grid off, legend on") << false << true;
        QTest::newRow("grid on, legend off") << true << false;
        QTest::newRow("both off") << false << false;
        QTest::newRow("both on") << true << true;
    }
    void gridAndLegendSwitchesActOnAllSixCharts() {
        QFETCH(bool, grid);
        QFETCH(bool, legend);
        TForm2& w = Options();
        // From the opposite state, so each switch has something to change.
        for (QCustomPlot* chart : SixCharts(*fx_->bench)) {
            chart->xAxis->grid()->setVisible(!grid);
            chart->yAxis->grid()->setVisible(!grid);
            chart->legend->setVisible(!legend);
        }
        w.CheckBox1->setChecked(grid);
        w.CheckBox2->setChecked(legend);
        QCOMPARE(OkError(w), QString());
        for (QCustomPlot* chart : SixCharts(*fx_->bench)) {
            QCOMPARE(chart->xAxis->grid()->visible(), grid);
            QCOMPARE(chart->yAxis->grid()->visible(), grid);
            QCOMPARE(chart->legend->visible(), legend);
        }
    }

    void kaiserSwitchOnlyHidesTheWindowCurve() {
        fx_->LoadExamplePair();
        OperatorDesign& design = fx_->Design();
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        const PointList operatorBefore = design.OperatorInTimeSource;
        const PointList taperBefore = design.TaperSource;
        QVERIFY(operatorBefore.Count() > 0);

        w.CheckBox3->setChecked(false);
        QCOMPARE(OkError(w), QString());
        QVERIFY(!fx_->bench->Form1->Chart4LineSeries2->visible());
        QVERIFY(design.OperatorInTimeSource == operatorBefore);
        QVERIFY(design.TaperSource == taperBefore);

        fx_->bench->Form1->SpeedButton4Click();
        w.CheckBox3->setChecked(true);
        QCOMPARE(OkError(w), QString());
        QVERIFY(fx_->bench->Form1->Chart4LineSeries2->visible());
    }

    void typedBetaReachesTheNextRunWithoutOk() {
        fx_->LoadExamplePair();
        OperatorDesign& design = fx_->Design();
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        Retype(w.Edit2, QStringLiteral("30"));
        QCOMPARE(design.BetaText, std::string("30"));

        // What a run with Beta 30 gives, and what the unchanged 50 would give.
        OperatorDesign with30 = design;
        RecomputeDesign(with30);
        OperatorDesign with50 = design;
        with50.BetaText = "50";
        RecomputeDesign(with50);
        QVERIFY(!(with30.TaperSource == with50.TaperSource));

        fx_->bench->Form1->SpeedButton5Click(); // Refresh, the window still open
        QVERIFY(design.TaperSource == with30.TaperSource);
        QVERIFY(design.OperatorInTimeSource == with30.OperatorInTimeSource);
        QCOMPARE(design.KaiserBeta, 50);

        fx_->bench->Form1->SpeedButton4Click();
        QCOMPARE(w.Edit2->text(), QStringLiteral("50"));
        QCOMPARE(design.BetaText, std::string("50"));
    }

    void polarityReachesTheNextRunEvenAfterCancel() {
        fx_->LoadExamplePair();
        OperatorDesign& design = fx_->Design();
        TForm2& w = Options();
        fx_->bench->Form1->SpeedButton4Click();
        QTest::mouseClick(w.RadioGroup1Item1, Qt::LeftButton);
        QCOMPARE(design.Polarity, Polarity::PolarityEurope);
        w.BitBtn2Click();

        OperatorDesign europe = design;
        RecomputeDesign(europe);
        OperatorDesign usa = design;
        usa.Polarity = Polarity::PolarityUSA;
        RecomputeDesign(usa);
        QVERIFY(!(europe.OperatorInTimeSource == usa.OperatorInTimeSource));

        fx_->bench->Form1->SpeedButton5Click();
        QVERIFY(design.OperatorInTimeSource == europe.OperatorInTimeSource);

        fx_->bench->Form1->SpeedButton4Click();
        QTest::mouseClick(w.RadioGroup1Item0, Qt::LeftButton);
        QCOMPARE(design.Polarity, Polarity::PolarityUSA);
    }

    void everyRunRewritesTheSampleField() {
        fx_->LoadExamplePair();
        OperatorDesign& design = fx_->Design();
        TForm2& w = Options();
        QCOMPARE(w.Edit1->text(), QString::number(design.OperatorSamples));
        // A length set elsewhere (as a drag does) shows up at the next run.
        SetOperatorLength(design, 64);
        fx_->bench->Form1->SpeedButton5Click();
        QCOMPARE(w.Edit1->text(), QStringLiteral("64"));
    }
};

NIVRA_WINDOWS_TEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"

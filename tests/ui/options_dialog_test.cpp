// The Options dialog driven through the real workbench: its layout, what OK
// applies in order and where a bad number stops it, and the Beta text, the
// polarity and the sample count reaching the session without OK.

#include "support/workbench_fixture.h"

#include "engine/design_run.h"
#include "ui/options_dialog.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"
#include "ui/window_placement.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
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

// The four charts of the main window and the two of the QC window.
std::array<QCustomPlot*, 6> SixCharts(WorkbenchFixture& fx) {
    return {fx.Charts().seismicChart,
            fx.Charts().wellChart,
            fx.Charts().designChart,
            fx.Charts().operatorChart,
            fx.bench->qcWindow->qcSpectrumChart,
            fx.bench->qcWindow->qcResidualChart};
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, text);
    }
}

QString InvalidInteger(const QString& text) {
    return QLatin1Char('"') + text + QStringLiteral("\" is an invalid integer");
}

// The design runs announced by the session since the spy started.
QList<DesignRunProgress> Runs(const QSignalSpy& changes) {
    QList<DesignRunProgress> runs;
    for (const QList<QVariant>& arguments : changes) {
        const auto change = arguments.at(0).value<SessionChange>();
        if (change.run) {
            runs << *change.run;
        }
    }
    return runs;
}

// The report's "Number of Samples" line.
QString SampleCountLine(const ReportWindow& report) {
    const QStringList lines = report.reportText->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("\tNumber of Samples: \t"))) {
            return line;
        }
    }
    return {};
}

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    OptionsDialog& Options() { return *fx_->bench->optionsDialog; }
    // The main window's Options button.
    void OpenOptions() { fx_->Main().OptionsClicked(); }

private Q_SLOTS:
    void init() { fx_ = std::make_unique<WorkbenchFixture>(); }
    void cleanup() { fx_.reset(); }

    void layoutIsTheStatedOne() {
        OptionsDialog& w = Options();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("Options"));
        QCOMPARE(w.size(), QSize(359, 227));
        QCOMPARE(w.minimumSize(), w.maximumSize());

        struct Placed {
            QWidget* control;
            QWidget* parent;
            QRect rect; // in the parent's client area
            QString caption;
        };
        const auto inGroup = [](QGroupBox* box, QRect r) {
            return r.translated(GroupClientOrigin(box));
        };
        const std::vector<Placed> layout = {
            {w.operatorGroup, &w, QRect(8, 8, 344, 48), QStringLiteral("Operator")},
            {w.sampleCountLabel, w.operatorGroup, inGroup(w.operatorGroup, QRect(8, 8, 101, 20)),
             QStringLiteral("No. of Samples")},
            {w.sampleCountEdit, w.operatorGroup, inGroup(w.operatorGroup, QRect(96, 0, 80, 28)),
             QString()},
            {w.betaLabel, w.operatorGroup, inGroup(w.operatorGroup, QRect(208, 8, 30, 20)),
             QStringLiteral("Beta")},
            {w.betaEdit, w.operatorGroup, inGroup(w.operatorGroup, QRect(248, 0, 80, 28)),
             QString()},
            {w.polarityGroup, &w, QRect(8, 63, 345, 49), QStringLiteral("Polarity")},
            {w.graphGroup, &w, QRect(7, 120, 345, 64), QStringLiteral("Graph")},
            {w.gridBox, w.graphGroup, inGroup(w.graphGroup, QRect(9, 8, 102, 24)),
             QStringLiteral("Grid On/Off")},
            {w.legendBox, w.graphGroup, inGroup(w.graphGroup, QRect(120, 8, 123, 24)),
             QStringLiteral("Legend On/Off")},
            {w.kaiserCurveBox, w.graphGroup, inGroup(w.graphGroup, QRect(248, 8, 114, 24)),
             QStringLiteral("Kaiser On/Off")},
            {w.okButton, &w, QRect(192, 192, 75, 30), QStringLiteral("OK")},
            {w.cancelButton, &w, QRect(277, 192, 75, 30), QStringLiteral("Cancel")},
        };
        for (const Placed& placed : layout) {
            QCOMPARE(placed.control->parentWidget(), placed.parent);
            QCOMPARE(placed.control->geometry(), placed.rect);
            if (auto* box = qobject_cast<QGroupBox*>(placed.control)) {
                QCOMPARE(box->title(), placed.caption);
            } else if (auto* label = qobject_cast<QLabel*>(placed.control)) {
                QCOMPARE(label->text(), placed.caption);
            } else if (auto* button = qobject_cast<QAbstractButton*>(placed.control)) {
                QCOMPARE(button->text(), placed.caption);
            }
        }
        // The two polarity items: side by side inside the group, in its two columns.
        QCOMPARE(w.usaPolarityButton->parentWidget(), w.polarityGroup);
        QCOMPARE(w.europePolarityButton->parentWidget(), w.polarityGroup);
        QCOMPARE(w.usaPolarityButton->text(), QStringLiteral("USA (Peak=AI increase)"));
        QCOMPARE(w.europePolarityButton->text(), QStringLiteral("Europe (Trough=AI increase)"));
        QCOMPARE(w.usaPolarityButton->y(), w.europePolarityButton->y());
        QVERIFY(w.usaPolarityButton->geometry().right() < w.europePolarityButton->x());
        QVERIFY(w.polarityGroup->rect().contains(w.europePolarityButton->geometry()));

        QVERIFY(w.sampleCountEdit->alignment() & Qt::AlignRight);
        QVERIFY(w.betaEdit->alignment() & Qt::AlignRight);
        QVERIFY(w.okButton->isDefault());
        QVERIFY(!w.cancelButton->isDefault());
        QVERIFY(!w.okButton->icon().isNull());
    }

    void startsWithTheSessionsSettings() {
        OptionsDialog& w = Options();
        const DesignSession& session = fx_->Session();
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("0"));
        QCOMPARE(session.OperatorSamplesText(), QStringLiteral("0"));
        QCOMPARE(w.betaEdit->text(), QStringLiteral("50"));
        QCOMPARE(session.Design().RunBetaText, std::string("50"));
        QCOMPARE(session.Design().ConfirmedKaiserBeta, 50);
        QVERIFY(w.usaPolarityButton->isChecked());
        QVERIFY(!w.europePolarityButton->isChecked());
        QCOMPARE(session.Design().Polarity, Polarity::USA);
        for (QCheckBox* box : {w.gridBox, w.legendBox, w.kaiserCurveBox}) {
            QVERIFY(box->isChecked());
        }
        QVERIFY(session.Display().grid);
        QVERIFY(session.Display().legend);
        QVERIFY(session.Display().kaiserCurve);
    }

    void polarityTextsShowWholeInTheirColumns_data() {
        QTest::addColumn<bool>("europe");
        QTest::newRow("USA") << false;
        QTest::newRow("Europe") << true;
    }
    void polarityTextsShowWholeInTheirColumns() {
        QFETCH(bool, europe);
        OptionsDialog& w = Options();
        QRadioButton* button = europe ? w.europePolarityButton : w.usaPolarityButton;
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
        QVERIFY(w.polarityGroup->rect().contains(button->geometry()));
        // One font for both items, never larger than the window's.
        QCOMPARE(button->font(), w.usaPolarityButton->font());
        QVERIFY(QFontInfo(button->font()).pixelSize() <= QFontInfo(w.font()).pixelSize());
    }

    // The Kaiser switch reaches past the group's right edge: its text must
    // still show whole within the part of it that the group shows.
    void graphSwitchTextsShowWholeInsideTheirGroup() {
        OptionsDialog& w = Options();
        const int groupRight = w.graphGroup->contentsRect().right() + 1;
        for (QCheckBox* box : {w.gridBox, w.legendBox, w.kaiserCurveBox}) {
            const int room = std::min(box->width(), groupRight - box->geometry().x());
            QVERIFY2(box->sizeHint().width() <= room,
                     qPrintable(QStringLiteral("%1: needs %2 px, shows %3 px")
                                    .arg(box->text())
                                    .arg(box->sizeHint().width())
                                    .arg(room)));
            QCOMPARE(box->font(), w.gridBox->font());
        }
    }

    void tabGoesThroughTheGroupsThenTheButtonsThenThePolarity() {
        OptionsDialog& w = Options();
        const QList<QWidget*> expected = {
            w.sampleCountEdit, w.betaEdit,          w.gridBox,
            w.legendBox,       w.kaiserCurveBox,    w.okButton,
            w.cancelButton,    w.usaPolarityButton, w.europePolarityButton};
        QCOMPARE(TabChain(w.sampleCountEdit), expected);
    }

    void firstShowingIsCentredLaterOnesKeepThePlace() {
        OptionsDialog& w = Options();
        OpenOptions();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(nivra::ui::test::CentredOnScreen(w));
        w.move(w.pos() + QPoint(-30, -20));
        const QPoint moved = w.pos();
        w.CancelClicked();
        OpenOptions();
        QCOMPARE(w.pos(), moved);
    }

    void showingAgainRewritesOnlyTheBetaField() {
        OptionsDialog& w = Options();
        OpenOptions();
        QVERIFY(w.isVisible());
        Retype(w.sampleCountEdit, QStringLiteral("77"));
        Retype(w.betaEdit, QStringLiteral("12"));
        QTest::mouseClick(w.europePolarityButton, Qt::LeftButton);
        w.legendBox->setChecked(false);
        w.CancelClicked();
        QVERIFY(!w.isVisible());

        OpenOptions();
        QVERIFY(w.isVisible());
        QCOMPARE(w.betaEdit->text(), QStringLiteral("50"));
        QCOMPARE(fx_->Design().RunBetaText, std::string("50"));
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("77"));
        QVERIFY(w.europePolarityButton->isChecked());
        QVERIFY(!w.legendBox->isChecked());
        QVERIFY(fx_->Session().Display().legend); // Cancel applied no switch
    }

    void enterPressesOkAndEscapePressesCancel() {
        OptionsDialog& w = Options();
        OpenOptions();
        Retype(w.betaEdit, QStringLiteral("33"));
        QTest::keyClick(w.betaEdit, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().ConfirmedKaiserBeta, 50); // Cancel confirms nothing

        w.show();
        QTest::keyClick(w.betaEdit, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().ConfirmedKaiserBeta, 33); // OK confirmed the Beta field
        QVERIFY(fx_->dialogs.errors.isEmpty());
    }

    void closeBoxOnlyHides() {
        OptionsDialog& w = Options();
        OpenOptions();
        Retype(w.betaEdit, QStringLiteral("41"));
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().ConfirmedKaiserBeta, 50);
        QCOMPARE(w.betaEdit->text(), QStringLiteral("41")); // never re-created
    }

    // OK applies, in order: grid and legend, the Beta confirmed, the Kaiser
    // switch, hide, the length lines from the sample count, a design run. A
    // bad number stops it where it is read, everything before stays done,
    // and the message goes to the error report. The switches start on and
    // are all turned off, so each one that is applied shows.
    void okStopsAtABadNumber_data() {
        QTest::addColumn<QString>("beta");
        QTest::addColumn<QString>("samples");
        QTest::addColumn<bool>("pressEnter"); // else a click on OK
        QTest::addColumn<bool>("gridAndLegendApplied");
        QTest::addColumn<int>("confirmedBeta");
        QTest::addColumn<bool>("kaiserSwitchApplied");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("lengthLinesMoved");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QString>("message");

        const auto badBeta = [](const char* name, const QString& beta, bool pressEnter) {
            QTest::newRow(name) << beta << QStringLiteral("100") << pressEnter << true << 50
                                << false << false << false << false << InvalidInteger(beta);
        };
        badBeta("Beta fraction", QStringLiteral("7.5"), false);
        badBeta("Beta empty", QString(), false);
        badBeta("Beta word", QStringLiteral("abc"), true);
        badBeta("Beta above 32 bits", QStringLiteral("2147483648"), false);
        badBeta("Beta with thousands", QStringLiteral("1,000"), false);
        badBeta("Beta exponent", QStringLiteral("5e1"), true);

        const auto badCount = [](const char* name, const QString& samples, bool pressEnter) {
            QTest::newRow(name) << QStringLiteral("30") << samples << pressEnter << true << 30
                                << true << true << false << false << InvalidInteger(samples);
        };
        badCount("count fraction", QStringLiteral("12.0"), false);
        badCount("count exponent", QStringLiteral("1e2"), false);
        badCount("count empty", QString(), false);
        badCount("count hexadecimal", QStringLiteral("0x10"), false);
        badCount("count above 32 bits", QStringLiteral("2147483648"), false);
        badCount("count below 32 bits", QStringLiteral("-2147483649"), false);
        badCount("count with two signs", QStringLiteral("+-4"), true);
        badCount("count word", QStringLiteral("sixty"), true);

        QTest::newRow("both good") << QStringLiteral("30") << QStringLiteral("100") << false << true
                                   << 30 << true << true << true << true << QString();
    }
    void okStopsAtABadNumber() {
        QFETCH(QString, beta);
        QFETCH(QString, samples);
        QFETCH(bool, pressEnter);
        QFETCH(bool, gridAndLegendApplied);
        QFETCH(int, confirmedBeta);
        QFETCH(bool, kaiserSwitchApplied);
        QFETCH(bool, hidden);
        QFETCH(bool, lengthLinesMoved);
        QFETCH(bool, ran);
        QFETCH(QString, message);

        fx_->LoadExamplePair();
        const OperatorDesign& design = fx_->Design();
        OptionsDialog& w = Options();
        OpenOptions();
        w.gridBox->setChecked(false);
        w.legendBox->setChecked(false);
        w.kaiserCurveBox->setChecked(false);
        Retype(w.betaEdit, beta);
        Retype(w.sampleCountEdit, samples);
        const double lengthStart = design.LengthStart;
        const double lengthEnd = design.LengthEnd;
        const auto operatorRevision = design.Operator.Revision();
        QSignalSpy changes(&fx_->Session(), &DesignSession::Changed);

        if (pressEnter) {
            QTest::keyClick(w.sampleCountEdit, Qt::Key_Return);
        } else {
            QTest::mouseClick(w.okButton, Qt::LeftButton);
        }

        QCOMPARE(fx_->dialogs.errors, message.isEmpty() ? QStringList() : QStringList{message});
        // Grid and legend on all six charts, the QC window's hidden ones included.
        QVERIFY(!fx_->bench->qcWindow->isVisible());
        for (QCustomPlot* chart : SixCharts(*fx_)) {
            QCOMPARE(chart->xAxis->grid()->visible(), !gridAndLegendApplied);
            QCOMPARE(chart->yAxis->grid()->visible(), !gridAndLegendApplied);
            QCOMPARE(chart->legend->visible(), !gridAndLegendApplied);
        }
        QCOMPARE(design.ConfirmedKaiserBeta, confirmedBeta);
        QCOMPARE(fx_->Charts().kaiserCurve->visible(), !kaiserSwitchApplied);
        QCOMPARE(fx_->Session().Display().kaiserCurve, !kaiserSwitchApplied);
        QCOMPARE(w.isVisible(), !hidden);
        QCOMPARE(design.LengthStart != lengthStart || design.LengthEnd != lengthEnd,
                 lengthLinesMoved);
        const QList<DesignRunProgress> runs = Runs(changes);
        QCOMPARE(runs.size(), ran ? 1 : 0);
        if (ran) {
            QVERIFY(runs.first().completed);
        }
        QCOMPARE(design.Operator.Revision() != operatorRevision, ran);
        // The fields keep their texts, and every run still sees them as typed.
        QCOMPARE(QString::fromStdString(design.RunBetaText), beta);
        QCOMPARE(w.betaEdit->text(), beta);
        QCOMPARE(fx_->Session().OperatorSamplesText(), samples);
        QCOMPARE(w.sampleCountEdit->text(), samples);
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
        const OperatorDesign& design = fx_->Design();
        QCOMPARE(design.SampleInterval, 0.004);
        OptionsDialog& w = Options();
        OpenOptions();
        Retype(w.sampleCountEdit, samples);

        w.OkClicked();

        QVERIFY(!w.isVisible());
        QVERIFY(qAbs(design.LengthStart + halfLength) <= kTimeTolerance);
        QVERIFY(qAbs(design.LengthEnd - halfLength) <= kTimeTolerance);
        QCOMPARE(w.sampleCountEdit->text(), written);
        QCOMPARE(fx_->Session().OperatorSamplesText(), written);
        QCOMPARE(design.ConfirmedKaiserBeta, 50);
    }

    void okBeforeAnyLoadPutsBothLengthLinesAtZero() {
        OptionsDialog& w = Options();
        OpenOptions();
        Retype(w.sampleCountEdit, QStringLiteral("400"));
        QSignalSpy changes(&fx_->Session(), &DesignSession::Changed);
        w.OkClicked();
        QCOMPARE(fx_->Design().LengthStart, 0.0);
        QCOMPARE(fx_->Design().LengthEnd, 0.0);
        QVERIFY(Runs(changes).isEmpty());
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("400")); // no run, nothing written back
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
        OptionsDialog& w = Options();
        // From the opposite state, so each switch has something to change.
        fx_->Session().SetGridAndLegend(!grid, !legend);
        w.gridBox->setChecked(grid);
        w.legendBox->setChecked(legend);
        w.OkClicked();
        QCOMPARE(fx_->Session().Display().grid, grid);
        QCOMPARE(fx_->Session().Display().legend, legend);
        for (QCustomPlot* chart : SixCharts(*fx_)) {
            QCOMPARE(chart->xAxis->grid()->visible(), grid);
            QCOMPARE(chart->yAxis->grid()->visible(), grid);
            QCOMPARE(chart->legend->visible(), legend);
        }
    }

    void kaiserSwitchOnlyHidesTheWindowCurve() {
        fx_->LoadExamplePair();
        const OperatorDesign& design = fx_->Design();
        OptionsDialog& w = Options();
        OpenOptions();
        const PointList operatorBefore = design.Operator;
        const PointList taperBefore = design.KaiserCurve;
        QVERIFY(operatorBefore.Count() > 0);

        w.kaiserCurveBox->setChecked(false);
        w.OkClicked();
        QVERIFY(!fx_->Charts().kaiserCurve->visible());
        QVERIFY(design.Operator == operatorBefore);
        QVERIFY(design.KaiserCurve == taperBefore);

        OpenOptions();
        w.kaiserCurveBox->setChecked(true);
        w.OkClicked();
        QVERIFY(fx_->Charts().kaiserCurve->visible());
    }

    void typedBetaReachesTheNextRunWithoutOk() {
        fx_->LoadExamplePair();
        const OperatorDesign& design = fx_->Design();
        OptionsDialog& w = Options();
        OpenOptions();
        Retype(w.betaEdit, QStringLiteral("30"));
        QCOMPARE(design.RunBetaText, std::string("30"));

        // What a run with Beta 30 gives, and what the unchanged 50 would give.
        OperatorDesign with30 = design;
        RecomputeDesign(with30);
        OperatorDesign with50 = design;
        with50.RunBetaText = "50";
        RecomputeDesign(with50);
        QVERIFY(!(with30.KaiserCurve == with50.KaiserCurve));

        fx_->Main().RefreshClicked(); // the dialog still open
        QVERIFY(design.KaiserCurve == with30.KaiserCurve);
        QVERIFY(design.Operator == with30.Operator);
        QCOMPARE(design.ConfirmedKaiserBeta, 50);

        OpenOptions();
        QCOMPARE(w.betaEdit->text(), QStringLiteral("50"));
        QCOMPARE(design.RunBetaText, std::string("50"));
    }

    void polarityReachesTheNextRunEvenAfterCancel() {
        fx_->LoadExamplePair();
        const OperatorDesign& design = fx_->Design();
        OptionsDialog& w = Options();
        OpenOptions();
        QTest::mouseClick(w.europePolarityButton, Qt::LeftButton);
        QCOMPARE(design.Polarity, Polarity::Europe);
        w.CancelClicked();

        OperatorDesign europe = design;
        RecomputeDesign(europe);
        OperatorDesign usa = design;
        usa.Polarity = Polarity::USA;
        RecomputeDesign(usa);
        QVERIFY(!(europe.Operator == usa.Operator));

        fx_->Main().RefreshClicked();
        QVERIFY(design.Operator == europe.Operator);

        OpenOptions();
        QTest::mouseClick(w.usaPolarityButton, Qt::LeftButton);
        QCOMPARE(design.Polarity, Polarity::USA);
    }

    // The field and the session's sample-count text are one value: typing
    // reaches the session (and so the report) at once, and every run that
    // forms the count, or anything else that sets the session's text,
    // rewrites the field.
    void sampleCountFieldAndTheSessionFollowEachOther() {
        fx_->LoadExamplePair();
        OptionsDialog& w = Options();
        ReportWindow& report = *fx_->bench->reportWindow;
        const DesignSession& session = fx_->Session();
        QCOMPARE(w.sampleCountEdit->text(), QString::number(session.Design().OperatorSamples));
        QCOMPARE(session.OperatorSamplesText(), w.sampleCountEdit->text());

        OpenOptions();
        Retype(w.sampleCountEdit, QStringLiteral("77"));
        QCOMPARE(session.OperatorSamplesText(), QStringLiteral("77"));
        Retype(w.sampleCountEdit, QStringLiteral("7 7x"));
        QCOMPARE(session.OperatorSamplesText(), QStringLiteral("7 7x"));
        fx_->Main().ReportClicked();
        QCOMPARE(SampleCountLine(report), QStringLiteral("\tNumber of Samples: \t7 7x"));

        // A drag of the end line to 0.128 s runs nothing; its release runs
        // the design, which forms 2 * 0.128 / 0.004 = 64 samples.
        fx_->Session().MoveLengthLine(LengthLine::End, 0.128);
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("7 7x"));
        fx_->Session().OperatorLengthReleased();
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("64"));
        QCOMPARE(session.OperatorSamplesText(), QStringLiteral("64"));
        fx_->Main().ReportClicked();
        QCOMPARE(SampleCountLine(report), QStringLiteral("\tNumber of Samples: \t64"));

        // A run that forms the count and stops later, at a Beta it cannot
        // read, still rewrites the field.
        Retype(w.sampleCountEdit, QStringLiteral("12"));
        Retype(w.betaEdit, QStringLiteral("abc"));
        QSignalSpy changes(&fx_->Session(), &DesignSession::Changed);
        QTest::mouseClick(fx_->Main().refreshButton, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors.size(), 1);
        const QList<DesignRunProgress> runs = Runs(changes);
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs.first().operatorSamplesSet);
        QVERIFY(!runs.first().completed);
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("64"));

        // The session's text set from elsewhere shows in the field.
        fx_->Session().SetOperatorSamplesText(QStringLiteral("12"));
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("12"));
    }
};

NIVRA_UI_TEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"

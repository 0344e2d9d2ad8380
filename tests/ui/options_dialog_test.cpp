// The Options dialog driven through the real workbench: its layout, what OK
// applies in order and where a bad number stops it, the Beta text, the
// polarity and the sample count reaching the session without OK, and "Use
// suggested length".

#include "support/workbench_fixture.h"

#include "engine/design/design_display.h"
#include "engine/design/design_run.h"
#include "ui/options_dialog.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

void RetypeOption(QLineEdit* edit, const QString& text) {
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

// What of the control's text does not show ("" when it shows whole): the
// control is smaller than it asks to be, or the text is wider than the room
// the style leaves it.
QString CutOff(QWidget* control) {
    QString text;
    int textWidth = 0;
    int room = 0;
    // A group box asks for the room of its caption and its contents.
    const bool group = qobject_cast<QGroupBox*>(control) != nullptr;
    const QSize needs = group ? control->minimumSizeHint() : control->sizeHint();
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        text = box->title();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
        textWidth = label->fontMetrics().horizontalAdvance(text);
        room = label->contentsRect().width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        text = button->text();
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = text;
            textWidth = radio->fontMetrics().horizontalAdvance(text);
            room = radio->style()
                       ->subElementRect(QStyle::SE_RadioButtonContents, &option, radio)
                       .width();
        }
    }
    if (needs.width() > control->width() || needs.height() > control->height()) {
        return QStringLiteral("%1: needs %2 x %3, has %4 x %5")
            .arg(text)
            .arg(needs.width())
            .arg(needs.height())
            .arg(control->width())
            .arg(control->height());
    }
    if (textWidth > room) {
        return QStringLiteral("%1: text %2 px, room %3 px").arg(text).arg(textWidth).arg(room);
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

    // What the dialog shows, and where: the groups one below the other in
    // this order, the controls of each group in one row from left to right,
    // OK then Cancel at the bottom right. The dialog has the size its
    // contents need and keeps it.
    void layoutIsTheStatedOne() {
        OptionsDialog& w = Options();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("Options"));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.size(), w.minimumSize());

        struct Row {
            QWidget* parent;
            QString caption;          // of the group; empty for the buttons' row
            QList<QWidget*> controls; // left to right
            QStringList texts;
        };
        const std::vector<Row> rows = {
            {w.operatorGroup,
             QStringLiteral("Operator"),
             {w.sampleCountLabel, w.sampleCountEdit, w.betaLabel, w.betaEdit,
              w.suggestedLengthButton},
             {QStringLiteral("No. of Samples"), QString(), QStringLiteral("Beta"), QString(),
              QStringLiteral("Use suggested length")}},
            {w.polarityGroup,
             QStringLiteral("Polarity"),
             {w.usaPolarityButton, w.europePolarityButton},
             {QStringLiteral("USA (Peak=AI increase)"),
              QStringLiteral("Europe (Trough=AI increase)")}},
            {w.graphGroup,
             QStringLiteral("Graph"),
             {w.gridBox, w.legendBox, w.kaiserCurveBox},
             {QStringLiteral("Grid On/Off"), QStringLiteral("Legend On/Off"),
              QStringLiteral("Kaiser On/Off")}},
            {&w,
             QString(),
             {w.okButton, w.cancelButton},
             {QStringLiteral("OK"), QStringLiteral("Cancel")}},
        };
        int rowTop = 0; // the rows follow each other downwards without overlapping
        for (const Row& row : rows) {
            QRect area = w.rect(); // where the row's controls lie, in the parent
            QRect rowRect;         // in the dialog
            if (auto* group = qobject_cast<QGroupBox*>(row.parent)) {
                QCOMPARE(group->parentWidget(), &w);
                QCOMPARE(group->title(), row.caption);
                QVERIFY(w.rect().contains(group->geometry()));
                area = group->contentsRect();
                rowRect = group->geometry();
            }
            for (int i = 0; i < row.controls.size(); ++i) {
                QWidget* control = row.controls[i];
                QCOMPARE(control->parentWidget(), row.parent);
                QVERIFY2(area.contains(control->geometry()), qPrintable(row.texts[i]));
                if (auto* label = qobject_cast<QLabel*>(control)) {
                    QCOMPARE(label->text(), row.texts[i]);
                } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    QCOMPARE(button->text(), row.texts[i]);
                }
                if (i > 0) {
                    const QRect left = row.controls[i - 1]->geometry();
                    QVERIFY(left.right() < control->x());
                    QVERIFY(left.top() <= control->geometry().center().y());
                    QVERIFY(control->geometry().center().y() <= left.bottom());
                }
                if (row.parent == &w) {
                    rowRect |= control->geometry();
                }
            }
            QVERIFY2(rowTop < rowRect.top(), qPrintable(row.caption));
            rowTop = rowRect.bottom();
        }
        // The groups share one width; the buttons end at their right edge.
        QCOMPARE(w.polarityGroup->geometry().left(), w.operatorGroup->geometry().left());
        QCOMPARE(w.graphGroup->geometry().left(), w.operatorGroup->geometry().left());
        QCOMPARE(w.polarityGroup->width(), w.operatorGroup->width());
        QCOMPARE(w.graphGroup->width(), w.operatorGroup->width());
        QCOMPARE(w.cancelButton->geometry().right(), w.graphGroup->geometry().right());
        QCOMPARE(w.okButton->size(), w.cancelButton->size());

        QVERIFY(w.sampleCountEdit->alignment() & Qt::AlignRight);
        QVERIFY(w.betaEdit->alignment() & Qt::AlignRight);
        QVERIFY(w.okButton->isDefault());
        QVERIFY(!w.cancelButton->isDefault());
        QVERIFY(!w.okButton->icon().isNull());
        QVERIFY(!w.cancelButton->icon().isNull());
    }

    // Each text shows whole: every control with a text has at least the
    // size it asks for.
    void everyTextShowsWhole() {
        OptionsDialog& w = Options();
        const QList<QWidget*> controls = {w.operatorGroup,
                                          w.sampleCountLabel,
                                          w.betaLabel,
                                          w.suggestedLengthButton,
                                          w.polarityGroup,
                                          w.usaPolarityButton,
                                          w.europePolarityButton,
                                          w.graphGroup,
                                          w.gridBox,
                                          w.legendBox,
                                          w.kaiserCurveBox,
                                          w.okButton,
                                          w.cancelButton};
        for (QWidget* control : controls) {
            const QString cut = CutOff(control);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }

    // One font size for every text of the dialog: the dialog's own, shrunk nowhere.
    void everyControlHasTheDialogsFont() {
        OptionsDialog& w = Options();
        const QFontInfo dialogFont(w.font());
        QCOMPARE(w.font().pointSizeF(), QApplication::font(&w).pointSizeF());
        const QList<QWidget*> controls = w.findChildren<QWidget*>();
        QVERIFY(controls.size() >= 15);
        for (QWidget* control : controls) {
            QCOMPARE(control->font().pointSizeF(), w.font().pointSizeF());
            QCOMPARE(QFontInfo(control->font()).pixelSize(), dialogFont.pixelSize());
        }
    }

    // The suggestion button ends the Operator row, at least as large as the
    // dialog's own buttons.
    void suggestionButtonEndsTheOperatorRow() {
        OptionsDialog& w = Options();
        QPushButton* button = w.suggestedLengthButton;
        QVERIFY(button->width() >= w.okButton->width());
        QVERIFY(button->height() >= w.okButton->height());
        for (QWidget* control :
             QList<QWidget*>{w.sampleCountLabel, w.sampleCountEdit, w.betaLabel, w.betaEdit}) {
            QVERIFY(control->geometry().right() < button->x());
        }
        QVERIFY(!button->isDefault());
    }

    void startsWithTheSessionsSettings() {
        OptionsDialog& w = Options();
        const DesignSession& session = fx_->Session();
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("0"));
        QCOMPARE(session.OperatorSamplesText(), QStringLiteral("0"));
        QCOMPARE(w.betaEdit->text(), QStringLiteral("50"));
        QCOMPARE(session.Design().settings.RunBetaText, std::string("50"));
        QCOMPARE(session.Design().settings.ConfirmedKaiserBeta, 50);
        QVERIFY(w.usaPolarityButton->isChecked());
        QVERIFY(!w.europePolarityButton->isChecked());
        QCOMPARE(session.Design().settings.Polarity, Polarity::USA);
        for (QCheckBox* box : {w.gridBox, w.legendBox, w.kaiserCurveBox}) {
            QVERIFY(box->isChecked());
        }
        QVERIFY(session.Display().grid);
        QVERIFY(session.Display().legend);
        QVERIFY(session.Display().kaiserCurve);
    }

    void legendCornerMovesEveryLegendAtOk_data() {
        QTest::addColumn<QString>("corner");
        QTest::addColumn<int>("alignment");
        QTest::newRow("top right") << "Top right" << int(Qt::AlignTop | Qt::AlignRight);
        QTest::newRow("top left") << "Top left" << int(Qt::AlignTop | Qt::AlignLeft);
        QTest::newRow("bottom right") << "Bottom right" << int(Qt::AlignBottom | Qt::AlignRight);
        QTest::newRow("bottom left") << "Bottom left" << int(Qt::AlignBottom | Qt::AlignLeft);
    }

    void legendCornerMovesEveryLegendAtOk() {
        QFETCH(QString, corner);
        QFETCH(int, alignment);
        OptionsDialog& w = Options();
        OpenOptions();
        // Nothing moves before OK.
        w.legendCornerBox->setCurrentText(corner);
        QCOMPARE(int(fx_->Session().Display().legendCorner), int(Qt::AlignTop | Qt::AlignRight));
        QTest::mouseClick(w.okButton, Qt::LeftButton);
        QCOMPARE(int(fx_->Session().Display().legendCorner), alignment);
        for (QCustomPlot* chart : SixCharts(*fx_)) {
            QCOMPARE(int(chart->axisRect()->insetLayout()->insetAlignment(0)), alignment);
        }
    }

    void tabGoesThroughTheGroupsThenTheButtonsThenThePolarity() {
        OptionsDialog& w = Options();
        const QList<QWidget*> expected = {
            w.sampleCountEdit, w.betaEdit,          w.suggestedLengthButton, w.gridBox,
            w.legendBox,       w.kaiserCurveBox,    w.legendCornerBox,       w.okButton,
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
        RetypeOption(w.sampleCountEdit, QStringLiteral("77"));
        RetypeOption(w.betaEdit, QStringLiteral("12"));
        QTest::mouseClick(w.europePolarityButton, Qt::LeftButton);
        w.legendBox->setChecked(false);
        w.CancelClicked();
        QVERIFY(!w.isVisible());

        OpenOptions();
        QVERIFY(w.isVisible());
        QCOMPARE(w.betaEdit->text(), QStringLiteral("50"));
        QCOMPARE(fx_->Design().settings.RunBetaText, std::string("50"));
        QCOMPARE(w.sampleCountEdit->text(), QStringLiteral("77"));
        QVERIFY(w.europePolarityButton->isChecked());
        QVERIFY(!w.legendBox->isChecked());
        QVERIFY(fx_->Session().Display().legend); // Cancel applied no switch
    }

    void enterPressesOkAndEscapePressesCancel() {
        OptionsDialog& w = Options();
        OpenOptions();
        RetypeOption(w.betaEdit, QStringLiteral("33"));
        QTest::keyClick(w.betaEdit, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().settings.ConfirmedKaiserBeta, 50); // Cancel confirms nothing

        w.show();
        QTest::keyClick(w.betaEdit, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().settings.ConfirmedKaiserBeta, 33); // OK confirmed the Beta field
        QVERIFY(fx_->dialogs.errors.isEmpty());
    }

    void closeBoxOnlyHides() {
        OptionsDialog& w = Options();
        OpenOptions();
        RetypeOption(w.betaEdit, QStringLiteral("41"));
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(fx_->Design().settings.ConfirmedKaiserBeta, 50);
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
        RetypeOption(w.betaEdit, beta);
        RetypeOption(w.sampleCountEdit, samples);
        const double lengthStart = design.settings.LengthStart;
        const double lengthEnd = design.settings.LengthEnd;
        const std::vector<ListPoint> operatorPoints = design.result.Operator.Points();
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
        QCOMPARE(design.settings.ConfirmedKaiserBeta, confirmedBeta);
        QCOMPARE(fx_->Charts().kaiserCurve->visible(), !kaiserSwitchApplied);
        QCOMPARE(fx_->Session().Display().kaiserCurve, !kaiserSwitchApplied);
        QCOMPARE(w.isVisible(), !hidden);
        QCOMPARE(design.settings.LengthStart != lengthStart ||
                     design.settings.LengthEnd != lengthEnd,
                 lengthLinesMoved);
        const QList<DesignRunProgress> runs = Runs(changes);
        QCOMPARE(runs.size(), ran ? 1 : 0);
        if (ran) {
            QVERIFY(runs.first().completed);
        }
        if (!ran) {
            QVERIFY(design.result.Operator.Points() == operatorPoints);
        }
        // The fields keep their texts, and every run still sees them as typed.
        QCOMPARE(QString::fromStdString(design.settings.RunBetaText), beta);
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
        QCOMPARE(design.inputs.SampleInterval, 0.004);
        OptionsDialog& w = Options();
        OpenOptions();
        RetypeOption(w.sampleCountEdit, samples);

        w.OkClicked();

        QVERIFY(!w.isVisible());
        QVERIFY(qAbs(design.settings.LengthStart + halfLength) <= kTimeTolerance);
        QVERIFY(qAbs(design.settings.LengthEnd - halfLength) <= kTimeTolerance);
        QCOMPARE(w.sampleCountEdit->text(), written);
        QCOMPARE(fx_->Session().OperatorSamplesText(), written);
        QCOMPARE(design.settings.ConfirmedKaiserBeta, 50);
    }

    // The button is there only while the design holds a suggestion: none
    // before a run, one after a run that completes, none after one that stops.
    void suggestionButtonFollowsTheDesignsSuggestion() {
        OptionsDialog& w = Options();
        QVERIFY(!w.suggestedLengthButton->isEnabled());
        QVERIFY(!w.suggestedLengthButton->toolTip().isEmpty());
        fx_->LoadExamplePair();
        QVERIFY(fx_->Design().result.Qc && fx_->Design().result.Qc->suggestedLengthSamples);
        QVERIFY(w.suggestedLengthButton->isEnabled());
        RetypeOption(w.betaEdit, QStringLiteral("abc"));
        QTest::mouseClick(fx_->Main().refreshButton, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors.size(), 1);
        QVERIFY(!fx_->Design().result.Qc.has_value());
        QVERIFY(!w.suggestedLengthButton->isEnabled());
    }

    // The suggestion goes into "No. of Samples", then everything OK does
    // happens, and stops where OK stops: a bad Beta gives OK's error and no
    // run, the suggestion staying in the field.
    void useSuggestedLengthSetsTheCountThenActsAsOk_data() {
        QTest::addColumn<QString>("beta");
        QTest::addColumn<QString>("message");
        QTest::newRow("good Beta") << QStringLiteral("30") << QString();
        QTest::newRow("Beta word")
            << QStringLiteral("abc") << InvalidInteger(QStringLiteral("abc"));
        QTest::newRow("Beta fraction")
            << QStringLiteral("7.5") << InvalidInteger(QStringLiteral("7.5"));
    }
    void useSuggestedLengthSetsTheCountThenActsAsOk() {
        QFETCH(QString, beta);
        QFETCH(QString, message);
        const bool ok = message.isEmpty();
        fx_->LoadExamplePair();
        const OperatorDesign& design = fx_->Design();
        OptionsDialog& w = Options();
        OpenOptions();
        const std::int64_t suggestion = *design.result.Qc->suggestedLengthSamples;
        // A fixture whose suggestion differs from the count it has, so the
        // change shows.
        QVERIFY(suggestion != design.result.OperatorSamples);
        w.gridBox->setChecked(false);
        RetypeOption(w.betaEdit, beta);
        QSignalSpy changes(&fx_->Session(), &DesignSession::Changed);

        QTest::mouseClick(w.suggestedLengthButton, Qt::LeftButton);

        QCOMPARE(fx_->dialogs.errors, ok ? QStringList() : QStringList{message});
        const QString count = QString::number(suggestion);
        QCOMPARE(w.sampleCountEdit->text(), count);
        QCOMPARE(fx_->Session().OperatorSamplesText(), count);
        QVERIFY(!fx_->Session().Display().grid); // applied before the Beta is read
        QCOMPARE(w.isVisible(), !ok);
        const QList<DesignRunProgress> runs = Runs(changes);
        QCOMPARE(runs.size(), ok ? 1 : 0);
        if (ok) {
            QVERIFY(runs.first().completed);
            QCOMPARE(design.settings.ConfirmedKaiserBeta, 30);
            QCOMPARE(design.result.OperatorSamples, suggestion);
            // As OK places them for that count: N x dt / 2 either side of zero.
            const double half =
                static_cast<double>(suggestion) * design.inputs.SampleInterval / 2.0;
            QVERIFY(qAbs(design.settings.LengthEnd - half) <= kTimeTolerance);
            QVERIFY(qAbs(design.settings.LengthStart + half) <= kTimeTolerance);
        } else {
            QCOMPARE(design.settings.ConfirmedKaiserBeta, 50);
        }
    }

    void okBeforeAnyLoadPutsBothLengthLinesAtZero() {
        OptionsDialog& w = Options();
        OpenOptions();
        RetypeOption(w.sampleCountEdit, QStringLiteral("400"));
        QSignalSpy changes(&fx_->Session(), &DesignSession::Changed);
        w.OkClicked();
        QCOMPARE(fx_->Design().settings.LengthStart, 0.0);
        QCOMPARE(fx_->Design().settings.LengthEnd, 0.0);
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
        const PointList operatorBefore = design.result.Operator;
        const PointList taperBefore = DisplayOf(design.result).KaiserCurve;
        QVERIFY(operatorBefore.Count() > 0);

        w.kaiserCurveBox->setChecked(false);
        w.OkClicked();
        QVERIFY(!fx_->Charts().kaiserCurve->visible());
        QVERIFY(design.result.Operator == operatorBefore);
        QVERIFY(DisplayOf(design.result).KaiserCurve == taperBefore);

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
        RetypeOption(w.betaEdit, QStringLiteral("30"));
        QCOMPARE(design.settings.RunBetaText, std::string("30"));

        // What a run with Beta 30 gives, and what the unchanged 50 would give.
        OperatorDesign with30 = design;
        RecomputeDesign(with30, fx_->Session().Numbers());
        OperatorDesign with50 = design;
        with50.settings.RunBetaText = "50";
        RecomputeDesign(with50, fx_->Session().Numbers());
        QVERIFY(!(DisplayOf(with30.result).KaiserCurve == DisplayOf(with50.result).KaiserCurve));

        fx_->Main().RefreshClicked(); // the dialog still open
        QVERIFY(DisplayOf(design.result).KaiserCurve == DisplayOf(with30.result).KaiserCurve);
        QVERIFY(design.result.Operator == with30.result.Operator);
        QCOMPARE(design.settings.ConfirmedKaiserBeta, 50);

        OpenOptions();
        QCOMPARE(w.betaEdit->text(), QStringLiteral("50"));
        QCOMPARE(design.settings.RunBetaText, std::string("50"));
    }

    void polarityReachesTheNextRunEvenAfterCancel() {
        fx_->LoadExamplePair();
        const OperatorDesign& design = fx_->Design();
        OptionsDialog& w = Options();
        OpenOptions();
        QTest::mouseClick(w.europePolarityButton, Qt::LeftButton);
        QCOMPARE(design.settings.Polarity, Polarity::Europe);
        w.CancelClicked();

        OperatorDesign europe = design;
        RecomputeDesign(europe, fx_->Session().Numbers());
        OperatorDesign usa = design;
        usa.settings.Polarity = Polarity::USA;
        RecomputeDesign(usa, fx_->Session().Numbers());
        QVERIFY(!(europe.result.Operator == usa.result.Operator));

        fx_->Main().RefreshClicked();
        QVERIFY(design.result.Operator == europe.result.Operator);

        OpenOptions();
        QTest::mouseClick(w.usaPolarityButton, Qt::LeftButton);
        QCOMPARE(design.settings.Polarity, Polarity::USA);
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
        QCOMPARE(w.sampleCountEdit->text(),
                 QString::number(session.Design().result.OperatorSamples));
        QCOMPARE(session.OperatorSamplesText(), w.sampleCountEdit->text());

        OpenOptions();
        RetypeOption(w.sampleCountEdit, QStringLiteral("77"));
        QCOMPARE(session.OperatorSamplesText(), QStringLiteral("77"));
        RetypeOption(w.sampleCountEdit, QStringLiteral("7 7x"));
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
        RetypeOption(w.sampleCountEdit, QStringLiteral("12"));
        RetypeOption(w.betaEdit, QStringLiteral("abc"));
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

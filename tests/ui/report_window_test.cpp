// The Processing Report window driven through the main window's command:
// its layout, the report text (once per press), the not-ready message and
// "Copy Text".

#include "support/windows_harness.h"

#include "engine/processing_report.h"
#include "ui/main_window.h"
#include "ui/options_window.h"
#include "ui/report_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace nivra;
using namespace nivra::ui;
using nivra::ui::test::ExampleFile;
using nivra::ui::test::TabChain;
using nivra::ui::test::WorkbenchFixture;

namespace {

const QString kNotReady = QStringLiteral("Load Input Spectrums First!");

QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    TForm3& Report() { return *fx_->bench->Form3; }
    void PressReport() { fx_->bench->Form1->SpeedButton9Click(); }

private Q_SLOTS:
    void init() { fx_ = std::make_unique<WorkbenchFixture>(); }
    void cleanup() { fx_.reset(); }

    void layoutIsTheStatedOne() {
        TForm3& w = Report();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Processing Report"));
        QCOMPARE(w.size(), QSize(450, 426));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.Memo1->geometry(), QRect(8, 8, 432, 376));
        QCOMPARE(w.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!w.Memo1->isReadOnly());
        QCOMPARE(w.BitBtn1->geometry(), QRect(365, 392, 75, 30));
        QCOMPARE(w.BitBtn1->text(), QStringLiteral("OK"));
        QVERIFY(w.BitBtn1->isDefault());
        QCOMPARE(w.BitBtn2->geometry(), QRect(8, 392, 75, 30));
        QCOMPARE(w.BitBtn2->text(), QStringLiteral("Copy Text"));
        QCOMPARE(TabChain(w.Memo1), (QList<QWidget*>{w.Memo1, w.BitBtn1, w.BitBtn2}));
        QVERIFY(w.Memo1->tabChangesFocus());
    }

    void firstShowingIsCentred() {
        fx_->LoadExamplePair();
        PressReport();
        QVERIFY(QTest::qWaitForWindowExposed(&Report()));
        QVERIFY(nivra::ui::test::CentredOnScreen(Report()));
    }

    void notReadySaysSoAndLeavesTheWindowAlone_data() {
        QTest::addColumn<bool>("seismic");
        QTest::addColumn<bool>("well");
        QTest::newRow("nothing") << false << false;
        QTest::newRow("seismic only") << true << false;
        QTest::newRow("well only") << false << true;
    }
    void notReadySaysSoAndLeavesTheWindowAlone() {
        QFETCH(bool, seismic);
        QFETCH(bool, well);
        if (seismic) {
            fx_->LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        }
        if (well) {
            fx_->LoadWell(ExampleFile("well_spectrum.txt"));
        }
        Report().Memo1->setPlainText(QStringLiteral("an earlier report"));
        PressReport();
        QCOMPARE(fx_->dialogs.messages, QStringList{kNotReady});
        QVERIFY(!Report().isVisible());
        QCOMPARE(Report().Memo1->toPlainText(), QStringLiteral("an earlier report"));
    }

    void anEarlierReportSurvivesTheNotReadyMessage() {
        fx_->LoadExamplePair();
        PressReport();
        const QString first = Report().Memo1->toPlainText();
        Report().BitBtn1Click();
        // A third load starts a new pair: only the seismic spectrum is loaded now.
        fx_->LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        PressReport();
        QCOMPARE(fx_->dialogs.messages, QStringList{kNotReady});
        QVERIFY(!Report().isVisible());
        QCOMPARE(Report().Memo1->toPlainText(), first);
    }

    void reportLinesGoInOnceEvenAfterTwoPresses() {
        fx_->LoadExamplePair();
        const QString samples = fx_->bench->Form2->Edit1->text();
        PressReport();
        QVERIFY(Report().isVisible());
        PressReport();
        QVERIFY(Report().isVisible());
        QVERIFY(fx_->dialogs.messages.isEmpty());

        const QStringList lines = Lines(Report().Memo1);
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.count(QStringLiteral("Processing Summary:")), 1);
        QCOMPARE(lines.first(), QStringLiteral("Processing Summary:"));
        QCOMPARE(lines[1], QStringLiteral("Input Seismic Amplitude Spectrum:"));
        QCOMPARE(lines[2], QLatin1Char('\t') + ExampleFile("seismic_spectrum.txt"));
        // 1 / 0.004 s, four significant digits.
        QCOMPARE(lines[3], QStringLiteral("\tSamplingRate: \t250 Hz"));
        QCOMPARE(lines[8], QLatin1Char('\t') + ExampleFile("well_spectrum.txt"));
        QCOMPARE(lines[19], QStringLiteral("\tNumber of Samples: \t") + samples);
        QCOMPARE(lines[20], QStringLiteral("\tKaiser W. Beta: \t50"));

        // Line for line what the engine builds.
        const auto expected = BuildProcessingReport(fx_->Design(), samples.toStdString());
        QVERIFY(expected.has_value());
        QStringList expectedLines;
        for (const std::string& line : *expected) {
            expectedLines << QString::fromStdString(line);
        }
        QCOMPARE(lines, expectedLines);
        QCOMPARE(Report().Memo1->document()->blockCount(), 21);
    }

    void theSampleFieldIsPrintedAsItStands() {
        fx_->LoadExamplePair();
        fx_->bench->Form2->Edit1->setText(QStringLiteral("not yet a number"));
        PressReport();
        QCOMPARE(Lines(Report().Memo1)[19],
                 QStringLiteral("\tNumber of Samples: \tnot yet a number"));
    }

    void copyTakesEverythingWithTheUsersEdits() {
        fx_->LoadExamplePair();
        PressReport();
        QPlainTextEdit* memo = Report().Memo1;
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\nchecked by\tA. Interpreter"));
        const QString shown = memo->toPlainText();

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(Report().BitBtn2, Qt::LeftButton);

        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1Char('\t')));
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(
            QStringLiteral("checked by\tA. Interpreter")));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!mime->hasHtml());
        // The whole text is selected.
        QCOMPARE(memo->textCursor().selectionStart(), 0);
        QCOMPARE(memo->textCursor().selectionEnd(), memo->document()->characterCount() - 1);

        // The next report discards the edits.
        PressReport();
        QVERIFY(!memo->toPlainText().contains(QStringLiteral("A. Interpreter")));
        QCOMPARE(Lines(memo).size(), 21);
    }

    void copyFromAnEmptyMemoLeavesTheClipboard() {
        QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
        Report().BitBtn2Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
        QVERIFY(!Report().Memo1->textCursor().hasSelection());
    }

    void okAndTheCloseBoxOnlyHide() {
        fx_->LoadExamplePair();
        PressReport();
        const QString text = Report().Memo1->toPlainText();
        QTest::mouseClick(Report().BitBtn1, Qt::LeftButton);
        QVERIFY(!Report().isVisible());
        QCOMPARE(Report().Memo1->toPlainText(), text);

        PressReport();
        QVERIFY(Report().close());
        QVERIFY(!Report().isVisible());
        QCOMPARE(Report().Memo1->toPlainText(), text);
    }

    void escapeDoesNotCloseAWindowWithoutCancel() {
        fx_->LoadExamplePair();
        PressReport();
        QTest::keyClick(Report().BitBtn2, Qt::Key_Escape);
        QVERIFY(Report().isVisible());
    }
};

NIVRA_WINDOWS_TEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"

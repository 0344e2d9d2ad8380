// The Processing Report window driven through the main window's command:
// its layout, the report text (once per press) and its scrolling, the
// not-ready message, "Copy Text" and the keys: Enter presses OK, Tab leaves
// the memo, Esc does nothing.

#include "support/workbench_fixture.h"

#include "engine/design/processing_report.h"
#include "ui/report_window.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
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

// Each test gets a fresh workbench from init, normally loads the example spectrum pair, presses
// the main window's Report button and then inspects the live window. The expected text is not
// stored here: EngineReport builds it again from the same session, and Lines splits the memo so
// that the two lists compare line for line. Spectra have to be loaded before the press, since
// otherwise the press only yields the message below. Messages are read back from the fixture's
// dialogs, so no message box has to be answered.
const QString kNotReady = QStringLiteral("Load Input Spectrums First!");

// Empty parts are kept, so an index into the result is also the line's number in the memo, from 0.
// An empty memo gives one empty string, not an empty list.
QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// The engine's report of the design with the sample-count text, its numbers
// written with the session's separators.
QStringList EngineReport(const DesignSession& session, const QString& samples) {
    // The sample count goes in as text, so a value that is no number can be reported too. The
    // result is held in a named variable because the loop below iterates over what value() gives
    // from it.
    const auto report =
        BuildProcessingReport(session.Design(), samples.toStdString(), session.Numbers());
    QStringList lines;
    for (const std::string& line : report.value()) {
        lines << QString::fromStdString(line);
    }
    return lines;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class ReportWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    // Reaches through fx_, so the reference is good only between init and cleanup of the same
    // test.
    ReportWindow& Report() { return *fx_->bench->reportWindow; }
    // The main window's Report button.
    void PressReport() { fx_->Main().ReportClicked(); }

private Q_SLOTS:
    // Runs before every test and every data row, so memo text, messages and loaded spectra never
    // carry over. The clipboard belongs to the application and does carry over, so the tests that
    // check it first put a known text there.
    void init() { fx_ = std::make_unique<WorkbenchFixture>(); }
    // Destroys the workbench here, so that the old one is gone before the next init builds
    // another.
    void cleanup() { fx_.reset(); }

    void layoutIsTheStatedOne() {
        ReportWindow& w = Report();
        // The window already exists before the first press, only hidden.
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("Processing Report"));
        QCOMPARE(w.size(), QSize(450, 426));
        // Equal minimum and maximum sizes mean that the user cannot resize the window, which the
        // fixed geometries below rely on.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.reportText->geometry(), QRect(8, 8, 432, 376));
        QCOMPARE(w.reportText->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.reportText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w.reportText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!w.reportText->isReadOnly());
        // The right edges line up: 365 + 75 = 440 for OK, and 8 + 432 = 440 for the memo. The memo
        // ends at 8 + 376 = 384, 8 above the buttons.
        QCOMPARE(w.okButton->geometry(), QRect(365, 392, 75, 30));
        QCOMPARE(w.okButton->text(), QStringLiteral("OK"));
        QVERIFY(w.okButton->isDefault());
        QCOMPARE(w.copyTextButton->geometry(), QRect(8, 392, 75, 30));
        QCOMPARE(w.copyTextButton->text(), QStringLiteral("Copy Text"));
        QCOMPARE(TabChain(w.reportText),
                 (QList<QWidget*>{w.reportText, w.okButton, w.copyTextButton}));
        QVERIFY(w.reportText->tabChangesFocus());
    }

    void firstShowingIsCentred() {
        fx_->LoadExamplePair();
        PressReport();
        // The position is checked only once the window is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&Report()));
        QVERIFY(nivra::ui::test::CentredOnScreen(Report()));
    }

    // Without both spectra the report says so and leaves the window, and
    // whatever its memo holds, as it was.
    void notReadySaysSoAndLeavesTheWindowAlone_data() {
        QTest::addColumn<QStringList>("loads"); // in order
        const QString seismic = QStringLiteral("seismic_spectrum.txt");
        const QString well = QStringLiteral("well_spectrum.txt");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("seismic only") << QStringList{seismic};
        QTest::newRow("well only") << QStringList{well};
    }
    void notReadySaysSoAndLeavesTheWindowAlone() {
        QFETCH(QStringList, loads);
        for (const QString& file : loads) {
            // The file name's prefix picks the loader. The "nothing" row has an empty list and
            // skips the loop.
            if (file.startsWith(QStringLiteral("seismic"))) {
                fx_->LoadSeismic(ExampleFile(qPrintable(file)));
            } else {
                fx_->LoadWell(ExampleFile(qPrintable(file)));
            }
        }
        // A marker text: a press that cleared or rewrote the memo before finding the spectra
        // missing would lose it.
        Report().reportText->setPlainText(QStringLiteral("an earlier report"));
        PressReport();
        // Comparing the whole list also proves that the message came exactly once.
        QCOMPARE(fx_->dialogs.messages, QStringList{kNotReady});
        QVERIFY(!Report().isVisible());
        QCOMPARE(Report().reportText->toPlainText(), QStringLiteral("an earlier report"));
    }

    void reportLinesGoInOnceEvenAfterTwoPresses() {
        fx_->LoadExamplePair();
        const QString samples = fx_->Session().OperatorSamplesText();
        PressReport();
        QVERIFY(Report().isVisible());
        // Pressed again while the window is open. Text appended instead of replaced would show as
        // a second heading in the count below.
        PressReport();
        QVERIFY(Report().isVisible());
        QVERIFY(fx_->dialogs.messages.isEmpty());

        const QStringList lines = Lines(Report().reportText);
        // The twenty-one lines of the report, then the scorecard's.
        QVERIFY(lines.size() > 21);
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
        QCOMPARE(lines, EngineReport(fx_->Session(), samples));
        // Each report line is a text block of its own, so no line holds a hidden line break.
        QCOMPARE(Report().reportText->document()->blockCount(), lines.size());
    }

    // The report is longer than the memo is high: the vertical scroll bar
    // shows and reaches the last line.
    void theMemoScrollsToTheEndOfTheReport() {
        fx_->LoadExamplePair();
        PressReport();
        QVERIFY(QTest::qWaitForWindowExposed(&Report()));
        QPlainTextEdit* memo = Report().reportText;
        QScrollBar* bar = memo->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        // Probes the block at the memo's bottom left corner. Block numbers start at 0, so the last
        // is blockCount() - 1; before scrolling, the corner must show an earlier one.
        QVERIFY(memo->cursorForPosition(QPoint(1, memo->viewport()->height() - 1)).blockNumber() <
                memo->document()->blockCount() - 1);
        bar->setValue(bar->maximum());
        QCOMPARE(memo->cursorForPosition(QPoint(1, memo->viewport()->height() - 1)).blockNumber(),
                 memo->document()->blockCount() - 1);
    }

    void theSampleCountIsPrintedAsItStands() {
        fx_->LoadExamplePair();
        fx_->Session().SetOperatorSamplesText(QStringLiteral("not yet a number"));
        PressReport();
        QCOMPARE(Lines(Report().reportText)[19],
                 QStringLiteral("\tNumber of Samples: \tnot yet a number"));
    }

    void copyTakesEverythingWithTheUsersEdits() {
        fx_->LoadExamplePair();
        PressReport();
        QPlainTextEdit* memo = Report().reportText;
        // A cursor of its own edits the document without selecting anything in the memo, so the
        // selection checked later has to come from the button.
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\nchecked by\tA. Interpreter"));
        const QString shown = memo->toPlainText();

        // A known text, so that a click that copies nothing cannot pass on an older clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(Report().copyTextButton, Qt::LeftButton);

        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1Char('\t')));
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(
            QStringLiteral("checked by\tA. Interpreter")));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!mime->hasHtml());
        // The whole text is selected.
        QCOMPARE(memo->textCursor().selectionStart(), 0);
        // characterCount() includes the document's closing paragraph separator, which cannot be
        // selected: "ab" counts 3 and its selection ends at 2.
        QCOMPARE(memo->textCursor().selectionEnd(), memo->document()->characterCount() - 1);

        // The next report discards the edits.
        PressReport();
        QVERIFY(!memo->toPlainText().contains(QStringLiteral("A. Interpreter")));
        QCOMPARE(Lines(memo), EngineReport(fx_->Session(), fx_->Session().OperatorSamplesText()));
    }

    void copyFromAnEmptyMemoLeavesTheClipboard() {
        QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
        // Called directly, since no report has been asked for and the window is still hidden.
        Report().CopyTextClicked();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
        QVERIFY(!Report().reportText->textCursor().hasSelection());
    }

    void okAndTheCloseBoxOnlyHide() {
        fx_->LoadExamplePair();
        PressReport();
        const QString text = Report().reportText->toPlainText();
        QTest::mouseClick(Report().okButton, Qt::LeftButton);
        QVERIFY(!Report().isVisible());
        QCOMPARE(Report().reportText->toPlainText(), text);

        PressReport();
        // close() must hide the window without deleting it, as the next two checks still read it
        // and its memo.
        QVERIFY(Report().close());
        QVERIFY(!Report().isVisible());
        QCOMPARE(Report().reportText->toPlainText(), text);
    }

    // Enter presses OK wherever the focus is, the memo included, which
    // takes no new line from it; Copy Text is not pressed.
    void enterPressesOkFromAnywhereInTheWindow_data() {
        QTest::addColumn<QString>("focus"); // "memo", "copy" or "ok"
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return in the memo")
            << QStringLiteral("memo") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter in the memo") << QStringLiteral("memo") << int(Qt::Key_Enter)
                                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
        // In a plain text edit Shift+Return normally inserts a line separator. toPlainText() turns
        // that into a newline, so the text comparison would catch it.
        QTest::newRow("Shift+Return in the memo") << QStringLiteral("memo") << int(Qt::Key_Return)
                                                  << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Return on Copy Text")
            << QStringLiteral("copy") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("Return on OK")
            << QStringLiteral("ok") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    }
    void enterPressesOkFromAnywhereInTheWindow() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        fx_->LoadExamplePair();
        PressReport();
        ReportWindow& w = Report();
        QPlainTextEdit* memo = w.reportText;
        // With the cursor at the end, a line break let through would lengthen the text.
        memo->moveCursor(QTextCursor::End);
        const QString text = memo->toPlainText();
        // Still "before" at the end unless Copy Text was pressed, as it might be when it has the
        // focus.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The cast gives the branches a common type; a memo pointer and a button pointer have none
        // by themselves.
        QWidget* target = focus == QLatin1String("memo")   ? static_cast<QWidget*>(memo)
                          : focus == QLatin1String("copy") ? w.copyTextButton
                                                           : w.okButton;
        w.activateWindow();
        // focusWidget() names a widget only while a window of the application is active, so the
        // focus is set after this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);

        QTest::keyClick(target, Qt::Key(key), modifiers);

        QVERIFY(!w.isVisible());
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(Lines(memo), EngineReport(fx_->Session(), fx_->Session().OperatorSamplesText()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // Other keys edit the memo; Tab leaves it for OK, inserting nothing.
    void theMemoTakesTypingAndTabLeavesIt() {
        fx_->LoadExamplePair();
        PressReport();
        ReportWindow& w = Report();
        QPlainTextEdit* memo = w.reportText;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        memo->setFocus();
        // Typing goes in at the cursor, so it is moved to the end to make the expected text a
        // plain suffix.
        memo->moveCursor(QTextCursor::End);
        const QString text = memo->toPlainText();

        QTest::keyClicks(memo, QStringLiteral("ok"));
        QCOMPARE(memo->toPlainText(), text + QStringLiteral("ok"));
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.okButton);
        // The same text as before the Tab: the key moved the focus and left no tab character
        // behind.
        QCOMPARE(memo->toPlainText(), text + QStringLiteral("ok"));
        QVERIFY(w.isVisible());
    }

    void escapeDoesNotCloseAWindowWithoutCancel() {
        fx_->LoadExamplePair();
        PressReport();
        // A key the button does not use passes on to its parent, so the window gets Escape too.
        QTest::keyClick(Report().copyTextButton, Qt::Key_Escape);
        QVERIFY(Report().isVisible());
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same file.
NIVRA_UI_TEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"

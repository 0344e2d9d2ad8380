// The About/Help dialog: frame, texts word for word, the help that scrolls, the
// shortcuts it names bound in the main window, the version and licence, the
// wavelet picture and OK; no address of any kind.

#include "support/workbench_fixture.h"

#include "ui/about_dialog.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace nivra::ui;
using nivra::ui::test::WorkbenchFixture;

// Drives the dialog through its own widgets and the main window's About handler. Qt Test runs the
// private slots as tests, with init before and cleanup after each, so no test depends on what
// another left open. Tests that read texts or fixed geometry use the dialog while it is still
// hidden; those about placing, scrolling or closing open it first through PressAbout. The static
// HelpLines and NoticeLines are compared with the labels, which lets the shortcut and workflow
// tests read the lines without the widget.
class AboutDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    // The fixture owns the dialog, so the reference holds only between init and cleanup.
    AboutDialog& About() { return *fx_->bench->aboutDialog; }
    // The main window's About button.
    void PressAbout() { fx_->Main().AboutClicked(); }

private Q_SLOTS:
    // Runs before each data row too, so the four shortcut rows each get a workbench of their own.
    void init() { fx_ = std::make_unique<WorkbenchFixture>(); }
    // Without this reset, the assignment in init would build the next workbench while the old one
    // still lived, because make_unique runs before the old pointer is released.
    void cleanup() { fx_.reset(); }

    void layoutIsTheStatedOne() {
        AboutDialog& w = About();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("About/Help"));
        QCOMPARE(w.size(), QSize(560, 590));
        // Equal minimum and maximum sizes mean the user cannot resize the dialog, so the fixed
        // rectangles below stay right.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        struct Placed {
            QWidget* control;
            QRect rect;
        };
        // The rectangles share a 16-pixel margin: 16 + 528 = 544, and 560 - 544 = 16. OK ends on
        // the same right edge (469 + 75 = 544), and the picture is centred, with 126 pixels on
        // either side of its 308.
        const std::vector<Placed> layout = {
            {w.titleLabel, QRect(16, 8, 528, 33)},    {w.helpArea, QRect(16, 48, 528, 300)},
            {w.noticeLabel, QRect(16, 356, 528, 52)}, {w.waveletPicture, QRect(126, 412, 308, 136)},
            {w.okButton, QRect(469, 556, 75, 25)},
        };
        for (const Placed& placed : layout) {
            // A geometry is relative to the parent, so the rectangles are dialog coordinates only
            // if the dialog itself is the parent.
            QCOMPARE(placed.control->parentWidget(), &w);
            QCOMPARE(placed.control->geometry(), placed.rect);
        }
        QCOMPARE(w.helpArea->widget(), w.helpLabel);
        // Top to bottom without overlap: help, notice, picture, then OK.
        QVERIFY(w.helpArea->geometry().bottom() < w.noticeLabel->geometry().top());
        // QRect's bottom is top + height - 1, the last row inside. The notice ends at 356 + 52 - 1
        // = 407, above the picture's 412.
        QVERIFY(w.noticeLabel->geometry().bottom() < w.waveletPicture->geometry().top());
        QVERIFY(w.waveletPicture->geometry().bottom() < w.okButton->geometry().top());
        QCOMPARE(w.okButton->text(), QStringLiteral("OK"));
    }

    void firstShowingIsCentred() {
        PressAbout();
        // The position is checked only once the window system has shown the window.
        QVERIFY(QTest::qWaitForWindowExposed(&About()));
        QVERIFY(nivra::ui::test::CentredOnScreen(About()));
    }

    void titleIsBold() {
        QCOMPARE(About().titleLabel->text(),
                 QStringLiteral("Colour Inversion(CI)/Spectral Blueing(SB)/Spectral "
                                "Whitening(SW) Operator Analysis"));
        QVERIFY(About().titleLabel->font().bold());
        QVERIFY(!About().helpLabel->font().bold());
    }

    void helpTextIsWordForWord() {
        // Splitting keeps empty parts, so the blank lines between the help's sections count as
        // entries and must stand in the expected list.
        const QStringList lines = About().helpLabel->text().split(QLatin1Char('\n'));
        const QStringList expected = {
            "1. Switch between working mode CI/SB/SW",
            "2. Load the seismic amplitude spectrum",
            "3. Load the well spectrum: the design runs by itself after each load",
            "4. Define thresholds (amplitude threshold, well spectrum regression limits)",
            "5. Define operator length by drag threshold lines",
            "6. Set Operator polarity and taper length in Options",
            "7. Click on Refresh to recompute after changes in Options",
            "8. Export operator, or apply it to a SEG-Y volume",
            "",
            "Seismic spectrum: a text file, or computed from a SEG-Y volume",
            "Well spectrum: a text file, or LAS wells in the Wells window",
            "QC Plot: the scorecard, the suggested length, the tie at the well",
            "Section Before/After: a section of the volume, raw and shaped",
            "Export Operator: classic text, columns, single-trace SEG-Y",
            "    or wavelet with header",
            "Apply Operator to SEG-Y Volume: the whole volume, shaped",
            "Processing Report: the numbers of the design",
            "Save Image: the charts as a picture",
            "",
            "Drag thresholds: ctrl + left click + drag",
            "Zoom: left click + drag",
            "Unzoom: left click",
            "Pan: alt + left click + drag",
            "Type a line's value: double-click the line",
            "",
            "Open Session: Ctrl+O",
            "Save Session: Ctrl+S",
            "Save Session As: Ctrl+Shift+S",
            "Session menu, recent sessions: right-click the command bar",
            "Save spectrum (seismic from a volume): Ctrl+Alt+S",
        };
        QCOMPARE(lines, expected);
        // Plain text keeps the line breaks; text that Qt took for rich text would run its lines
        // together.
        QCOMPARE(About().helpLabel->textFormat(), Qt::PlainText);
        QCOMPARE(lines, AboutDialog::HelpLines());
    }

    // The project's own name and the version CMake gives the build with the
    // licence; no contact address.
    void noticeNamesTheVersionAndTheLicence() {
        const QStringList lines = About().noticeLabel->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("NIVRA")));
        QCOMPARE(lines[1], QStringLiteral("v%1 \u2014 GPL-3.0-or-later").arg(NIVRA_VERSION));
        QCOMPARE(About().noticeLabel->textFormat(), Qt::PlainText);
        QCOMPARE(lines, AboutDialog::NoticeLines());
    }

    // Each shortcut the help names is bound, in the main window, to the
    // command of that name (its text without the dots of a command that asks).
    void everyShortcutTheHelpNamesIsBound_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("open") << "Open Session" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("save") << "Save Session" << QKeySequence(Qt::CTRL | Qt::Key_S);
        // "Save Session" also begins the "Save Session As" line, so the keys at the line's end
        // have to tell the two rows apart.
        QTest::newRow("save as") << "Save Session As"
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("save spectrum")
            << "Save spectrum" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S);
    }
    void everyShortcutTheHelpNamesIsBound() {
        QFETCH(QString, command);
        QFETCH(QKeySequence, keys);
        // The portable form is the same on every platform and in every language, as the fixed help
        // text needs.
        const QString portable = keys.toString(QKeySequence::PortableText);
        const QStringList help = AboutDialog::HelpLines();
        // The colon before the keys matters: "Save Session As: Ctrl+Shift+S" does not end with ":
        // Ctrl+S". Words may stand between command and colon, as in "Save spectrum (seismic from a
        // volume)".
        const bool named = std::any_of(help.cbegin(), help.cend(), [&](const QString& line) {
            return line.startsWith(command) && line.endsWith(QStringLiteral(": ") + portable);
        });
        QVERIFY2(named, qPrintable(portable));
        QStringList bound;
        for (const QAction* action : fx_->Main().findChildren<QAction*>()) {
            if (action->shortcuts().contains(keys)) {
                // Drops the ellipsis and the mnemonic mark, so a text such as "&Open Session…"
                // would compare as "Open Session".
                bound << action->text().remove(QStringLiteral("\u2026")).remove(QLatin1Char('&'));
            }
        }
        // Exactly one action may hold the keys: an empty list means the shortcut is unbound, and
        // two entries mean a clash that Qt can treat as ambiguous.
        QCOMPARE(bound, QStringList{command});
    }

    void everyHelpLineShowsWholeAndTheHelpScrollsToItsEnd() {
        AboutDialog& w = About();
        PressAbout();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* viewport = w.helpArea->viewport();
        // A label as wide as the viewport leaves nothing to scroll sideways, so each line has to
        // fit this width.
        QCOMPARE(w.helpLabel->width(), viewport->width());
        const QFontMetrics metrics(w.helpLabel->font());
        for (const QString& line : w.helpLabel->text().split(QLatin1Char('\n'))) {
            QVERIFY2(metrics.horizontalAdvance(line) <= w.helpLabel->contentsRect().width(),
                     qPrintable(line));
        }
        const QFontMetrics noticeMetrics(w.noticeLabel->font());
        for (const QString& line : w.noticeLabel->text().split(QLatin1Char('\n'))) {
            QVERIFY2(noticeMetrics.horizontalAdvance(line) <= w.noticeLabel->width(),
                     qPrintable(line));
        }
        // Room for three lines although the notice has two: in 52 pixels the line spacing may be
        // at most 17.
        QVERIFY(noticeMetrics.lineSpacing() * 3 <= w.noticeLabel->height());
        // Longer than the box: the scroll bar brings the last line into view.
        QVERIFY(w.helpLabel->height() > viewport->height());
        w.helpArea->verticalScrollBar()->setValue(w.helpArea->verticalScrollBar()->maximum());
        // The label's height is the row just past its end. With a label of 450 and a viewport of
        // 300, the bar's maximum is 150 and the end maps to 450 - 150 = 300, flush with the
        // viewport's bottom.
        QCOMPARE(w.helpLabel->mapTo(viewport, QPoint(0, w.helpLabel->height())).y(),
                 viewport->height());
    }

    // The help tells the workflow as it runs: no step asks for Refresh after
    // a load, and nothing in the window is an address (web or e-mail).
    void describesTodaysWorkflowWithoutAnAddress() {
        const QStringList help = AboutDialog::HelpLines();
        for (const QString& line : help) {
            QVERIFY2(!(line.contains(QStringLiteral("Refresh")) &&
                       line.contains(QStringLiteral("load"))),
                     qPrintable(line));
        }
        QVERIFY(help.join(QLatin1Char(' ')).contains(QStringLiteral("runs by itself")));
        // The search is recursive, so it also reaches the help label inside the scroll area.
        for (const QLabel* label : About().findChildren<QLabel*>()) {
            for (const QString& address : {QStringLiteral("http"), QStringLiteral("www."),
                                           QStringLiteral("@"), QStringLiteral("example.org")}) {
                QVERIFY2(!label->text().contains(address), qPrintable(label->text()));
            }
        }
    }

    void aboutShowsOkAndTheCloseBoxHideEscapeDoesNothing() {
        AboutDialog& w = About();
        PressAbout();
        QVERIFY(w.isVisible());
        const QString text = w.helpLabel->text();
        PressAbout(); // already open: stays, unchanged
        QVERIFY(w.isVisible());
        QCOMPARE(w.helpLabel->text(), text);
        // A button passes on a key it does not use, so Escape reaches the dialog through its
        // parent chain.
        QTest::keyClick(w.okButton, Qt::Key_Escape); // no Cancel button
        QVERIFY(w.isVisible());
        QTest::mouseClick(w.okButton, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // OK has hidden the dialog, so it is opened again to give close() a visible window. It is
        // read after closing too, so closing must hide it and not delete it.
        PressAbout();
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }

    void pictureIsARedCurveOnATransparentBackground() {
        const QImage picture =
            About().waveletPicture->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The size is in device pixels and so assumes a pixel ratio of 1; a ratio of 2 would give
        // 616 by 272.
        QCOMPARE(picture.size(), QSize(308, 136));
        int red = 0;
        int other = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() == 0) {
                    continue;
                }
                // Any strength of pure red counts, so the half-transparent pixels at a smoothed
                // edge pass as well.
                if (c.red() > 0 && c.green() == 0 && c.blue() == 0) {
                    ++red;
                } else {
                    ++other;
                }
            }
        }
        // More than 308 red pixels, which is more than one per column on average.
        QVERIFY(red > picture.width()); // a curve across the whole box
        QCOMPARE(other, 0);
        // The corners are clear: the curve is a wavelet, not a frame.
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(picture.pixelColor(307, 0).alpha(), 0);
        QCOMPARE(picture.pixelColor(0, 135).alpha(), 0);
        QCOMPARE(picture.pixelColor(307, 135).alpha(), 0);
        // Stretched to the box: the peak reaches the top rows, the lobes the bottom ones.
        const auto rowHasInk = [&picture](int y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y).alpha() > 0) {
                    return true;
                }
            }
            return false;
        };
        // The rows run from 0 to 135; testing one row in from each edge leaves the outermost rows
        // free to be empty.
        QVERIFY(rowHasInk(1));
        QVERIFY(rowHasInk(134));
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc include below has to stay: it supplies the
// meta-object through which Qt Test finds the slots.
NIVRA_UI_TEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"

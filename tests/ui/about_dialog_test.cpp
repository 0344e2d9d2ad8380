// The About/Help dialog: frame, texts word for word, the help that scrolls, the
// shortcuts it names bound in the main window, the version and licence, the
// wavelet picture, the link that opens the project's address and OK.

#include "support/workbench_fixture.h"

#include "engine/core/user_error.h"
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

class AboutDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    QList<QUrl> opened_;
    AboutDialog& About() { return *fx_->bench->aboutDialog; }
    // The main window's About button.
    void PressAbout() { fx_->Main().AboutClicked(); }

private Q_SLOTS:
    void init() {
        fx_ = std::make_unique<WorkbenchFixture>();
        opened_.clear();
        About().OpenUrl = [this](const QUrl& url) { opened_ << url; };
    }
    void cleanup() { fx_.reset(); }

    void layoutIsTheStatedOne() {
        AboutDialog& w = About();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("About/Help"));
        QCOMPARE(w.size(), QSize(560, 590));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        struct Placed {
            QWidget* control;
            QRect rect;
        };
        const std::vector<Placed> layout = {
            {w.titleLabel, QRect(16, 8, 528, 33)},
            {w.helpArea, QRect(16, 48, 528, 300)},
            {w.noticeLabel, QRect(16, 356, 528, 52)},
            {w.waveletPicture, QRect(126, 412, 308, 136)},
            {w.webAddressLabel, QRect(16, 556, 191, 20)},
            {w.okButton, QRect(469, 556, 75, 25)},
        };
        for (const Placed& placed : layout) {
            QCOMPARE(placed.control->parentWidget(), &w);
            QCOMPARE(placed.control->geometry(), placed.rect);
        }
        QCOMPARE(w.helpArea->widget(), w.helpLabel);
        // Top to bottom without overlap: help, notice, picture, then address and OK.
        QVERIFY(w.helpArea->geometry().bottom() < w.noticeLabel->geometry().top());
        QVERIFY(w.noticeLabel->geometry().bottom() < w.waveletPicture->geometry().top());
        QVERIFY(w.waveletPicture->geometry().bottom() < w.okButton->geometry().top());
        QCOMPARE(w.okButton->text(), QStringLiteral("OK"));
    }

    void firstShowingIsCentred() {
        PressAbout();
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
        const QStringList lines = About().helpLabel->text().split(QLatin1Char('\n'));
        const QStringList expected = {
            "1. Switch between working mode CI/SB/SW",
            "2. Load amplitude spectrum from OpendTect",
            "3. Load well log spectrum from OpendTect",
            "4. Click on Refresh to calculate raw operator",
            "5. Define thresholds (amplitude threshold, well spectrum regression limits)",
            "6. Define operator length by drag threshold lines",
            "7. Set Operator polarity and taper length in Options",
            "8. Export operator and load into OpendTect",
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
        QCOMPARE(About().helpLabel->textFormat(), Qt::PlainText);
        QCOMPARE(lines, AboutDialog::HelpLines());
    }

    // The project's own name, the version CMake gives the build with the
    // licence, and a neutral contact address.
    void noticeNamesTheVersionAndTheLicence() {
        const QStringList lines = About().noticeLabel->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("NIVRA")));
        QCOMPARE(lines[1], QStringLiteral("v%1 \u2014 GPL-3.0-or-later").arg(NIVRA_VERSION));
        QVERIFY(lines[2].contains(QLatin1Char('@')));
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
        QTest::newRow("save as") << "Save Session As"
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("save spectrum")
            << "Save spectrum" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S);
    }
    void everyShortcutTheHelpNamesIsBound() {
        QFETCH(QString, command);
        QFETCH(QKeySequence, keys);
        const QString portable = keys.toString(QKeySequence::PortableText);
        const QStringList help = AboutDialog::HelpLines();
        const bool named = std::any_of(help.cbegin(), help.cend(), [&](const QString& line) {
            return line.startsWith(command) && line.endsWith(QStringLiteral(": ") + portable);
        });
        QVERIFY2(named, qPrintable(portable));
        QStringList bound;
        for (const QAction* action : fx_->Main().findChildren<QAction*>()) {
            if (action->shortcuts().contains(keys)) {
                bound << action->text().remove(QStringLiteral("\u2026")).remove(QLatin1Char('&'));
            }
        }
        QCOMPARE(bound, QStringList{command});
    }

    void everyHelpLineShowsWholeAndTheHelpScrollsToItsEnd() {
        AboutDialog& w = About();
        PressAbout();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* viewport = w.helpArea->viewport();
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
        QVERIFY(noticeMetrics.lineSpacing() * 3 <= w.noticeLabel->height());
        // Longer than the box: the scroll bar brings the last line into view.
        QVERIFY(w.helpLabel->height() > viewport->height());
        w.helpArea->verticalScrollBar()->setValue(w.helpArea->verticalScrollBar()->maximum());
        QCOMPARE(w.helpLabel->mapTo(viewport, QPoint(0, w.helpLabel->height())).y(),
                 viewport->height());
    }

    void linkLooksLikeALinkAndOpensTheAddress() {
        AboutDialog& w = About();
        QCOMPARE(w.webAddressLabel->text(), QStringLiteral("https://nivra.example.org"));
        QCOMPARE(w.webAddressLabel->palette().color(QPalette::WindowText),
                 w.palette().color(QPalette::Highlight));
        QCOMPARE(w.webAddressLabel->cursor().shape(), Qt::PointingHandCursor);

        PressAbout();
        QTest::mouseClick(w.webAddressLabel, Qt::LeftButton);
        QCOMPARE(opened_, QList<QUrl>{QUrl(QStringLiteral("https://nivra.example.org"))});
        QVERIFY(w.isVisible()); // the dialog does not change
        QTest::mouseClick(w.webAddressLabel, Qt::RightButton);
        QCOMPARE(opened_.size(), 1);
    }

    void aLinkThatCannotBeOpenedGoesToTheErrorReport() {
        AboutDialog& w = About();
        const QString message = QStringLiteral("No browser to open the address");
        w.OpenUrl = [&message](const QUrl&) { throw nivra::UserError(message.toStdString()); };
        PressAbout();
        QTest::mouseClick(w.webAddressLabel, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors, QStringList{message});
        QVERIFY(w.isVisible());
    }

    void aboutShowsOkAndTheCloseBoxHideEscapeDoesNothing() {
        AboutDialog& w = About();
        PressAbout();
        QVERIFY(w.isVisible());
        const QString text = w.helpLabel->text();
        PressAbout(); // already open: stays, unchanged
        QVERIFY(w.isVisible());
        QCOMPARE(w.helpLabel->text(), text);
        QTest::keyClick(w.okButton, Qt::Key_Escape); // no Cancel button
        QVERIFY(w.isVisible());
        QTest::mouseClick(w.okButton, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        PressAbout();
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(opened_.isEmpty());
    }

    void pictureIsARedCurveOnATransparentBackground() {
        const QImage picture =
            About().waveletPicture->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(picture.size(), QSize(308, 136));
        int red = 0;
        int other = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() == 0) {
                    continue;
                }
                if (c.red() > 0 && c.green() == 0 && c.blue() == 0) {
                    ++red;
                } else {
                    ++other;
                }
            }
        }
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
        QVERIFY(rowHasInk(1));
        QVERIFY(rowHasInk(134));
    }
};

NIVRA_UI_TEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"

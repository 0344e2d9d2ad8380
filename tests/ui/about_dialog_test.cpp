// The About/Help dialog: frame, texts word for word, the wavelet picture, the
// link that opens the project's address and OK.

#include "support/workbench_fixture.h"

#include "engine/user_error.h"
#include "ui/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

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
        QCOMPARE(w.size(), QSize(411, 363));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        struct Placed {
            QWidget* control;
            QRect rect;
        };
        const std::vector<Placed> layout = {
            {w.titleLabel, QRect(16, 8, 380, 33)},
            {w.helpLabel, QRect(16, 48, 384, 288)},
            {w.waveletPicture, QRect(88, 200, 308, 136)},
            {w.webAddressLabel, QRect(16, 336, 191, 20)},
            {w.okButton, QRect(325, 336, 75, 25)},
        };
        for (const Placed& placed : layout) {
            QCOMPARE(placed.control->parentWidget(), &w);
            QCOMPARE(placed.control->geometry(), placed.rect);
        }
        // The picture sits in the lower right of the help text's box.
        QVERIFY(w.helpLabel->geometry().contains(w.waveletPicture->geometry()));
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
            "Drag thresholds: ctrl + left click + drag",
            "Zoom: left click + drag",
            "Unzoom: left click",
            "Pan: alt + left click + drag",
            "",
            "v1.0.1",
            "",
        };
        QCOMPARE(lines.size(), expected.size() + 2);
        QCOMPARE(lines.mid(0, expected.size()), expected);
        // The notice and the contact: the project's own name and a neutral address.
        QVERIFY(lines[16].startsWith(QStringLiteral("NIVRA")));
        QVERIFY(lines[17].contains(QLatin1Char('@')));
        QCOMPARE(About().helpLabel->textFormat(), Qt::PlainText);
        QCOMPARE(lines, AboutDialog::HelpLines());
    }

    void everyHelpLineShowsWholeInItsBox() {
        AboutDialog& w = About();
        const QFontMetrics metrics(w.helpLabel->font());
        for (const QString& line : w.helpLabel->text().split(QLatin1Char('\n'))) {
            QVERIFY2(metrics.horizontalAdvance(line) <= w.helpLabel->width(), qPrintable(line));
        }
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

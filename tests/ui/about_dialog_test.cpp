// The About/Help window: frame, texts word for word, the wavelet picture, the
// link that opens the project's address and OK.

#include "support/windows_harness.h"

#include "engine/user_error.h"
#include "ui/about_window.h"
#include "ui/main_window.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace nivra::ui;
using nivra::ui::test::WorkbenchFixture;

class AboutWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    QList<QUrl> opened_;
    TForm5& About() { return *fx_->bench->Form5; }

private Q_SLOTS:
    void init() {
        fx_ = std::make_unique<WorkbenchFixture>();
        opened_.clear();
        About().OpenUrl = [this](const QUrl& url) { opened_ << url; };
    }
    void cleanup() { fx_.reset(); }

    void frameAndPlacesAreTheStatedOnes() {
        TForm5& w = About();
        QVERIFY(!w.isVisible());
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("About/Help"));
        QCOMPARE(w.size(), QSize(411, 363));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.StaticText2->geometry(), QRect(16, 8, 380, 33));
        QCOMPARE(w.StaticText1->geometry(), QRect(16, 48, 384, 288));
        QCOMPARE(w.Image1->geometry(), QRect(88, 200, 308, 136));
        QVERIFY(w.StaticText1->geometry().contains(w.Image1->geometry()));
        QCOMPARE(w.Label1->geometry(), QRect(16, 336, 191, 20));
        QCOMPARE(w.Button1->geometry(), QRect(325, 336, 75, 25));
        QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
    }

    void firstShowingIsCentred() {
        fx_->bench->Form1->SpeedButton8Click();
        QVERIFY(QTest::qWaitForWindowExposed(&About()));
        QVERIFY(nivra::ui::test::CentredOnScreen(About()));
    }

    void titleIsBold() {
        QCOMPARE(About().StaticText2->text(),
                 QStringLiteral("Colour Inversion(CI)/Spectral Blueing(SB)/Spectral "
                                "Whitening(SW) Operator Analysis"));
        QVERIFY(About().StaticText2->font().bold());
        QVERIFY(!About().StaticText1->font().bold());
    }

    void helpTextIsWordForWord() {
        const QStringList lines = About().StaticText1->text().split(QLatin1Char('\n'));
        const QStringList expected = {
            "1. Switch between working mode CI/SB/SW",
            "2. Load amplitude spectrum from OpendTect",
            "3. Load well log spectrum from OpendTect",
            "4. Click on Refresh to calculate raw operator",
            "5. Define tresholds (amplitude treshold, well spectrum regression limits)",
            "6. Define operator length by drag treshold lines",
            "7. Set Operator polarity and taper length in Options",
            "8. Export operator and load into OpendTect",
            "",
            "Drag tresholds: ctrl + left click + drag",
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
        QCOMPARE(About().StaticText1->textFormat(), Qt::PlainText);
    }

    void everyHelpLineShowsWholeInItsBox() {
        TForm5& w = About();
        const QFontMetrics metrics(w.StaticText1->font());
        for (const QString& line : w.StaticText1->text().split(QLatin1Char('\n'))) {
            QVERIFY2(metrics.horizontalAdvance(line) <= w.StaticText1->width(), qPrintable(line));
        }
    }

    void linkLooksLikeALinkAndOpensTheAddress() {
        TForm5& w = About();
        QCOMPARE(w.Label1->text(), QStringLiteral("https://nivra.example.org"));
        QCOMPARE(w.Label1->palette().color(QPalette::WindowText),
                 w.palette().color(QPalette::Highlight));
        QCOMPARE(w.Label1->cursor().shape(), Qt::PointingHandCursor);

        fx_->bench->Form1->SpeedButton8Click();
        QTest::mouseClick(w.Label1, Qt::LeftButton);
        QCOMPARE(opened_, QList<QUrl>{QUrl(QStringLiteral("https://nivra.example.org"))});
        QVERIFY(w.isVisible()); // the window does not change
        QTest::mouseClick(w.Label1, Qt::RightButton);
        QCOMPARE(opened_.size(), 1);
    }

    void aLinkThatCannotBeOpenedGoesToTheErrorReport() {
        TForm5& w = About();
        const QString message = QStringLiteral("No browser to open the address");
        w.OpenUrl = [&message](const QUrl&) { throw nivra::UserError(message.toStdString()); };
        fx_->bench->Form1->SpeedButton8Click();
        QTest::mouseClick(w.Label1, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors, QStringList{message});
        QVERIFY(w.isVisible());
    }

    void helpAboutShowsAndOkHides() {
        TForm5& w = About();
        fx_->bench->Form1->SpeedButton8Click();
        QVERIFY(w.isVisible());
        const QString text = w.StaticText1->text();
        fx_->bench->Form1->SpeedButton8Click(); // already open: stays, unchanged
        QVERIFY(w.isVisible());
        QCOMPARE(w.StaticText1->text(), text);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        fx_->bench->Form1->SpeedButton8Click();
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(opened_.isEmpty());
    }

    void pictureIsARedCurveOnATransparentBackground() {
        const QImage picture =
            About().Image1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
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

NIVRA_WINDOWS_TEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"

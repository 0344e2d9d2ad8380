// "Save Image": the chart area written 1:1 in the raster format its extension
// names, or as an SVG or a one-page PDF in vector form as it is shown, a
// bitmap under exactly the chosen name when there is no extension, and an
// error (no report of a saved image) for unknown extensions and unwritable
// paths. A saved image is reported in the status bar, never in a modal box.

#include "support/workbench_fixture.h"

#include "engine/core/user_error.h"
#include "ui/image_save.h"

#include <QStatusBar>
#include <QToolButton>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

using namespace nivra;
using namespace nivra::ui;
using nivra::ui::test::WorkbenchFixture;

namespace {

// The status bar's report of an image saved to path.
QString ImageSaveReport(const QString& path) {
    return QStringLiteral("Image saved to %1").arg(path);
}

QByteArray Head(const QString& path, int bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(bytes);
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The four chart titles, drawn as texts in a vector picture.
const QStringList kChartTitles = {
    QStringLiteral("Seismic Amplitude Spectrum"), QStringLiteral("Well Impedance Spectrum"),
    QStringLiteral("Operator Design in Frequency"), QStringLiteral("Time Operator")};

// The largest difference in any colour channel between the two pictures
// averaged over squares of the given side: small where they show the same
// things in the same places, whatever the edges' smoothing.
int LargestBlockDifference(const QImage& a, const QImage& b, int side) {
    const QSize blocks = a.size() / side;
    const QImage smallA = a.convertToFormat(QImage::Format_RGB32)
                              .scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage smallB = b.convertToFormat(QImage::Format_RGB32)
                              .scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int largest = 0;
    for (int y = 0; y < blocks.height(); ++y) {
        for (int x = 0; x < blocks.width(); ++x) {
            const QColor ca = smallA.pixelColor(x, y);
            const QColor cb = smallB.pixelColor(x, y);
            largest =
                std::max({largest, std::abs(ca.red() - cb.red()), std::abs(ca.green() - cb.green()),
                          std::abs(ca.blue() - cb.blue())});
        }
    }
    return largest;
}

// Runs the save and returns the message of the error it throws ("" when none).
QString SaveError(QWidget* parent, QWidget* region) {
    try {
        SaveChartImage(parent, region);
    } catch (const UserError& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

class ImageSaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> fx_;
    std::unique_ptr<QTemporaryDir> dir_;

    MainWindow& Main() { return fx_->Main(); }

    // Saves the chart area under name in the temporary folder through the
    // main window's command and returns the path; checks the status bar's
    // report, that no box was shown and that exactly that file was written.
    QString SaveVector(const QString& name) {
        const QString path = dir_->filePath(name);
        fx_->dialogs.pictureAnswers.push_back(path);
        Main().SaveImageClicked();
        [&] {
            QCOMPARE(fx_->dialogs.messages, QStringList());
            QCOMPARE(Main().statusBar->currentMessage(), ImageSaveReport(path));
            QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        }();
        return path;
    }

private Q_SLOTS:
    void init() {
        fx_ = std::make_unique<WorkbenchFixture>();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        fx_.reset();
        dir_.reset();
    }

    void formatFollowsTheExtensionInAnyCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QByteArray>("readerFormat");
        QTest::newRow("png") << QStringLiteral("charts.png") << QByteArray("\x89PNG", 4)
                             << QByteArray("png");
        QTest::newRow("PNG upper case")
            << QStringLiteral("charts.PNG") << QByteArray("\x89PNG", 4) << QByteArray("png");
        QTest::newRow("jpg") << QStringLiteral("charts.jpg") << QByteArray("\xFF\xD8\xFF", 3)
                             << QByteArray("jpeg");
        QTest::newRow("Jpeg mixed case")
            << QStringLiteral("charts.Jpeg") << QByteArray("\xFF\xD8\xFF", 3) << QByteArray("jpeg");
        QTest::newRow("bmp") << QStringLiteral("charts.bmp") << QByteArray("BM")
                             << QByteArray("bmp");
        QTest::newRow("no extension")
            << QStringLiteral("charts") << QByteArray("BM") << QByteArray("bmp");
    }
    void formatFollowsTheExtensionInAnyCase() {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QFETCH(QByteArray, readerFormat);
        const QString path = dir_->filePath(name);
        fx_->dialogs.pictureAnswers.push_back(path);

        Main().SaveImageClicked();

        QCOMPARE(fx_->dialogs.messages, QStringList());
        QCOMPARE(Main().statusBar->currentMessage(), ImageSaveReport(path));
        QCOMPARE(Head(path, magic.size()), magic);
        // Exactly the chosen name: nothing appended, nothing else left behind.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QImageReader reader(path);
        QCOMPARE(reader.format(), readerFormat);
        QCOMPARE(reader.size(), Main().chartArea->size());
    }

    // The SVG is a document of the chart area's size in pixels whose texts
    // are texts and whose charts are drawn, not pasted in as pictures; drawn
    // again it shows what the screen shows, each curve inside its chart.
    void svgHoldsTheChartAreaAsShown_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("svg") << QStringLiteral("charts.svg");
        QTest::newRow("SVG upper case") << QStringLiteral("charts.SVG");
    }
    void svgHoldsTheChartAreaAsShown() {
        QFETCH(QString, name);
        fx_->LoadExamplePair();
        const QString path = SaveVector(name);
        QWidget* area = Main().chartArea;

        const QByteArray svg = Contents(path);
        QXmlStreamReader xml(svg);
        while (!xml.atEnd() && !xml.isStartElement()) {
            xml.readNext();
        }
        QCOMPARE(xml.name(), QLatin1String("svg"));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(area->size())));
        for (const QString& title : kChartTitles) {
            QVERIFY2(svg.contains(">" + title.toUtf8() + "</text>"), qPrintable(title));
        }
        QVERIFY(!svg.contains("<image"));

        QImage drawn(area->size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        // A curve that ran out of its chart, say, shifts a square by far more.
        QVERIFY(LargestBlockDifference(drawn, area->grab().toImage(), 16) <= 30);
    }

    // The PDF is one page of the chart area's size (a pixel at the screen's
    // resolution), with its texts in fonts and no pictures pasted in.
    void pdfIsOnePageOfTheChartAreaInVectors_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << QStringLiteral("charts.pdf");
        QTest::newRow("Pdf mixed case") << QStringLiteral("charts.Pdf");
    }
    void pdfIsOnePageOfTheChartAreaInVectors() {
        QFETCH(QString, name);
        fx_->LoadExamplePair();
        const QString path = SaveVector(name);
        QWidget* area = Main().chartArea;

        const QByteArray pdf = Contents(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        const QString text = QString::fromLatin1(pdf);
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 1);
        const QRegularExpressionMatch box =
            QRegularExpression(
                QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"))
                .match(text);
        QVERIFY(box.hasMatch());
        const double pointsPerPixel = 72.0 / area->logicalDpiX();
        // Whole points: the page may lose up to one point of the area.
        QVERIFY(qAbs(box.captured(1).toDouble() - area->width() * pointsPerPixel) <= 1.0);
        QVERIFY(qAbs(box.captured(2).toDouble() - area->height() * pointsPerPixel) <= 1.0);
        QVERIFY(pdf.contains("/Font"));
        QVERIFY(!pdf.contains("/Subtype /Image"));
    }

    void losslessPictureHoldsTheChartAreaPixelForPixel() {
        const QString path = dir_->filePath(QStringLiteral("exact.png"));
        fx_->dialogs.pictureAnswers.push_back(path);
        Main().SaveImageClicked();
        const QImage written(path);
        const QImage onScreen = Main().chartArea->grab().toImage();
        QCOMPARE(written.size(), QSize(823, 555));
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32),
                 onScreen.convertToFormat(QImage::Format_RGB32));
    }

    void aLargerWindowGivesALargerPicture() {
        const QSize before = Main().chartArea->size();
        const QSize growth(139, 145);
        Main().resize(Main().size() + growth);
        QTRY_COMPARE(Main().chartArea->size(), before + growth);
        const QString path = dir_->filePath(QStringLiteral("large.bmp"));
        fx_->dialogs.pictureAnswers.push_back(path);
        Main().SaveImageClicked();
        QCOMPARE(QImageReader(path).size(), before + growth);
    }

    void cancelWritesNothingAndSaysNothing() {
        Main().statusBar->showMessage(QStringLiteral("before"));
        fx_->dialogs.pictureAnswers.push_back(std::nullopt);
        Main().SaveImageClicked();
        QVERIFY(fx_->dialogs.messages.isEmpty());
        QCOMPARE(Main().statusBar->currentMessage(), QStringLiteral("before"));
        QVERIFY(QDir(dir_->path()).isEmpty());
    }

    // The error names the path (and an unknown extension), writes nothing
    // and says nothing else.
    void aPathThatCannotBeWrittenIsAnErrorWithoutTheSavedMessage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("named"); // also in the message
        QTest::newRow("unknown extension")
            << QStringLiteral("charts.xyz") << QStringLiteral(".xyz");
        QTest::newRow("missing folder") << QStringLiteral("no such folder/charts.png") << QString();
    }
    void aPathThatCannotBeWrittenIsAnErrorWithoutTheSavedMessage() {
        QFETCH(QString, name);
        QFETCH(QString, named);
        const QString path = dir_->filePath(name);
        fx_->dialogs.pictureAnswers.push_back(path);
        const QString error = SaveError(&Main(), Main().chartArea);
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QVERIFY(fx_->dialogs.messages.isEmpty());
        QVERIFY(QDir(dir_->path()).isEmpty());
    }

    void theSaveButtonReportsTheErrorThroughTheErrorReport() {
        const QString path = dir_->filePath(QStringLiteral("charts.unknown"));
        fx_->dialogs.pictureAnswers.push_back(path);
        QTest::mouseClick(Main().saveImageButton, Qt::LeftButton);
        QCOMPARE(fx_->dialogs.errors.size(), 1);
        QVERIFY2(fx_->dialogs.errors.first().contains(path),
                 qPrintable(fx_->dialogs.errors.first()));
        QVERIFY(fx_->dialogs.messages.isEmpty());
    }

    void aFailedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << QStringLiteral(".png");
        QTest::newRow("svg") << QStringLiteral(".svg");
        QTest::newRow("pdf") << QStringLiteral(".pdf");
    }
    void aFailedWriteKeepsTheOldFile() {
        QFETCH(QString, extension);
        // A name as long as the file system takes: the old file is there,
        // but no file with a longer name can be made beside it to write into.
        const QString name = QString(255 - extension.size(), QLatin1Char('c')) + extension;
        const QString path = dir_->filePath(name);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old picture");
        }
        if (QFile longer(path + QStringLiteral(".tmp")); longer.open(QIODevice::WriteOnly)) {
            longer.remove();
            QSKIP("this file system takes longer names");
        }
        fx_->dialogs.pictureAnswers.push_back(path);
        const QString error = SaveError(&Main(), Main().chartArea);
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(fx_->dialogs.messages.isEmpty());
        QCOMPARE(Contents(path), QByteArray("old picture"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void dialogOffersTheWritableFormats() {
        fx_->dialogs.pictureAnswers.push_back(std::nullopt);
        Main().SaveImageClicked();
        QCOMPARE(fx_->dialogs.pictureFilters.size(), 1);
        const QString all = fx_->dialogs.pictureFilters.first().join(QLatin1Char('\n'));
        const QStringList& filters = fx_->dialogs.pictureFilters.first();
        for (const char* pattern : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.svg", "*.pdf"}) {
            QVERIFY2(all.contains(QLatin1String(pattern)), pattern);
            // All of them together first.
            QVERIFY2(filters.first().contains(QLatin1String(pattern)), pattern);
        }
        QVERIFY(filters.contains(QStringLiteral("SVG (*.svg)")));
        QVERIFY(filters.contains(QStringLiteral("PDF (*.pdf)")));
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/b.c/name")), QByteArray("bmp"));
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/name.PnG")), QByteArray("png"));
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/name.SVG")), QByteArray("svg"));
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/name.Pdf")), QByteArray("pdf"));
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/name.xyz")), QByteArray());
    }
};

NIVRA_UI_TEST_MAIN(ImageSaveTest)
#include "image_save_test.moc"

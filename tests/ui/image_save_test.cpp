// "Save Image": the chart area written 1:1 in the format its extension names,
// a bitmap under exactly the chosen name when there is no extension, and an
// error (no "Image saved!") for unknown extensions and unwritable paths.

#include "support/workbench_fixture.h"

#include "engine/user_error.h"
#include "ui/image_save.h"

#include <QToolButton>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace nivra;
using namespace nivra::ui;
using nivra::ui::test::WorkbenchFixture;

namespace {

const QString kSaved = QStringLiteral("Image saved!");

QByteArray Head(const QString& path, int bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(bytes);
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

        QCOMPARE(fx_->dialogs.messages, QStringList{kSaved});
        QCOMPARE(Head(path, magic.size()), magic);
        // Exactly the chosen name: nothing appended, nothing else left behind.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QImageReader reader(path);
        QCOMPARE(reader.format(), readerFormat);
        QCOMPARE(reader.size(), Main().chartArea->size());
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
        Main().resize(1000, 700);
        QTRY_COMPARE(Main().size(), QSize(1000, 700));
        const QString path = dir_->filePath(QStringLiteral("large.bmp"));
        fx_->dialogs.pictureAnswers.push_back(path);
        Main().SaveImageClicked();
        QCOMPARE(QImageReader(path).size(), QSize(1000 - Main().commandBar->width(), 700));
    }

    void cancelWritesNothingAndSaysNothing() {
        fx_->dialogs.pictureAnswers.push_back(std::nullopt);
        Main().SaveImageClicked();
        QVERIFY(fx_->dialogs.messages.isEmpty());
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

    void aFailedWriteKeepsTheOldFile() {
        // A folder where the temporary file would go cannot be written.
        const QString folder = dir_->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/charts.png");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old picture");
        }
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(folder).isWritable()) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user can write into read-only folders");
        }
        fx_->dialogs.pictureAnswers.push_back(path);
        const QString error = SaveError(&Main(), Main().chartArea);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(fx_->dialogs.messages.isEmpty());
        QCOMPARE(Head(path, 100), QByteArray("old picture"));
    }

    void dialogOffersTheWritableFormats() {
        fx_->dialogs.pictureAnswers.push_back(std::nullopt);
        Main().SaveImageClicked();
        QCOMPARE(fx_->dialogs.pictureFilters.size(), 1);
        const QString all = fx_->dialogs.pictureFilters.first().join(QLatin1Char('\n'));
        for (const char* pattern : {"*.bmp", "*.png", "*.jpg", "*.jpeg"}) {
            QVERIFY2(all.contains(QLatin1String(pattern)), pattern);
        }
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/b.c/name")), QByteArray("bmp"));
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/name.PnG")), QByteArray("png"));
        QCOMPARE(PictureFormatFor(QStringLiteral("/a/name.xyz")), QByteArray());
    }
};

NIVRA_UI_TEST_MAIN(ImageSaveTest)
#include "image_save_test.moc"

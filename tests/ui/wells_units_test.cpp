// The units of each well's time-depth table in the Wells window, through the
// real windows: a row read in milliseconds and feet loads the spectrum of the
// same table converted by hand to seconds and metres; a table whose times
// look like milliseconds is offered to be read so when added, and a row set
// back to seconds is refused with the hint to choose "ms"; what the reader
// cleaned shows beside the well; and a session keeps an unticked row's units.

#include "support/workbench_fixture.h"

#include "engine/session/session_file.h"
#include "engine/wells/time_depth_table.h"
#include "ui/session_commands.h"
#include "ui/wells_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// The hand conversion writes 17 significant digits; read back, a pair
// differs from the example's by a few ulps, and so does each log10
// amplitude of the spectrum, far below this.
constexpr double kWellsUnitsLog10Tolerance = 1e-9;
constexpr int kWellsUnitsTimeoutMs = 60000;
constexpr double kWellsUnitsMetresPerFoot = 0.3048;

QString WellsUnitsLas(const char* well) {
    return ExampleFile("wells/") + QStringLiteral("%1.las").arg(QLatin1String(well));
}
QString WellsUnitsTable(const char* well) {
    return ExampleFile("wells/") + QStringLiteral("%1_td.txt").arg(QLatin1String(well));
}

// The example table of well converted by hand to feet and milliseconds,
// written to path.
bool WellsUnitsWriteFeetAndMs(const char* well, const QString& path) {
    QFile in(WellsUnitsTable(well));
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        return false;
    }
    QTextStream lines(&in);
    QTextStream written(&out);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList pair = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const double depthM = pair.at(0).toDouble();
        const double twtS = pair.at(1).toDouble();
        written << QString::number(depthM / kWellsUnitsMetresPerFoot, 'g', 17) << ' '
                << QString::number(twtS * 1000.0, 'g', 17) << '\n';
    }
    return true;
}

bool WellsUnitsWrite(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Add Well…: the LAS file of well, then table; the answers to any question
// given first.
void WellsUnitsAddWell(WorkbenchFixture& fixture, const char* well, const QString& table) {
    fixture.dialogs.openAnswers.push_back(WellsUnitsLas(well));
    fixture.dialogs.openAnswers.push_back(table);
    QTest::mouseClick(fixture.Main().Wells().addButton, Qt::LeftButton);
}

void WellsUnitsPressLoad(WorkbenchFixture& fixture) {
    WellsDialog& wells = fixture.Main().Wells();
    wells.windowStartEdit->setText(QStringLiteral("0.5"));
    wells.windowEndEdit->setText(QStringLiteral("1.5"));
    QTest::mouseClick(wells.loadButton, Qt::LeftButton);
}

// The units a row shows: "ms ft".
QString WellsUnitsShown(const WellsDialog& wells, int row) {
    return wells.TimeUnitBox(row)->currentText() + QLatin1Char(' ') +
           wells.DepthUnitBox(row)->currentText();
}

// The refusal of the table read in seconds, as the engine words it.
QString WellsUnitsMillisecondsRefusal(const QString& table) {
    try {
        ReadTimeDepthFile(table.toStdString());
    } catch (const TimeDepthLooksLikeMilliseconds& refused) {
        return QString::fromUtf8(refused.what());
    }
    return {};
}

// The well spectrum of the example's well_a read from its own table.
PointList WellsUnitsReferenceSpectrum() {
    WorkbenchFixture fixture;
    fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
    WellsUnitsAddWell(fixture, "well_a", WellsUnitsTable("well_a"));
    WellsUnitsPressLoad(fixture);
    return fixture.Design().inputs.WellSpectrumLog10;
}

} // namespace

class WellsUnitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // well_a's table in feet and milliseconds: added, the question offers
    // milliseconds (Yes), the depth set to feet, Load gives the spectrum of
    // the example table. Set back to seconds, the table is refused with the
    // hint, the row stays in ms and the design keeps its spectrum.
    void aRowInMsAndFeetLoadsAsItsTableInSecondsAndMetres() {
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("a_ft_ms.txt"));
        QVERIFY(WellsUnitsWriteFeetAndMs("well_a", table));
        const QString refusal = WellsUnitsMillisecondsRefusal(table);
        QVERIFY(refusal.endsWith(QStringLiteral("the times look like milliseconds")));
        const PointList reference = WellsUnitsReferenceSpectrum();
        QVERIFY(reference.Count() > 0);

        WorkbenchFixture fixture;
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        fixture.dialogs.questionAnswers.push_back(QMessageBox::Yes);
        WellsUnitsAddWell(fixture, "well_a", table);
        QCOMPARE(fixture.dialogs.questions,
                 QStringList{QStringLiteral("The time-depth table a_ft_ms.txt was refused for "
                                            "well_a.las: %1\n\nRead its times in milliseconds "
                                            "(\"ms\" in the well's Time column)?")
                                 .arg(refusal)});
        QCOMPARE(fixture.dialogs.warnings, QStringList());
        WellsDialog& wells = fixture.Main().Wells();
        QCOMPARE(wells.wellTable->rowCount(), 1);
        QCOMPARE(WellsUnitsShown(wells, 0), QStringLiteral("ms m"));
        wells.DepthUnitBox(0)->setCurrentIndex(1);
        QCOMPARE(WellsUnitsShown(wells, 0), QStringLiteral("ms ft"));
        WellsUnitsPressLoad(fixture);
        QCOMPARE(fixture.dialogs.errors, QStringList());

        const PointList& loaded = fixture.Design().inputs.WellSpectrumLog10;
        QCOMPARE(loaded.Count(), reference.Count());
        for (std::size_t i = 0; i < loaded.Count(); ++i) {
            QCOMPARE(loaded.Point(i).x, reference.Point(i).x);
            QVERIFY2(std::abs(loaded.Point(i).y - reference.Point(i).y) <=
                         kWellsUnitsLog10Tolerance,
                     qPrintable(QStringLiteral("point %1").arg(i)));
        }
        const TimeDepthUnits feetAndMs{TableDepthUnit::Feet, TableTimeUnit::Milliseconds};
        QVERIFY(fixture.Design().inputs.WellLogs->wells.at(0).input.timeDepthUnits == feetAndMs);

        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        wells.TimeUnitBox(0)->setCurrentIndex(0);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(WellsUnitsShown(wells, 0), QStringLiteral("ms ft"));
        const QString inSeconds = WellsUnitsMillisecondsRefusal(table);
        QCOMPARE(wells.messageLabel->text(),
                 QStringLiteral("The time-depth table a_ft_ms.txt of well_a.las was refused in s "
                                "and ft: %1: choose \"ms\" in the well's Time column")
                     .arg(inSeconds));
        QCOMPARE(changed.count(), 0);
        QVERIFY(wells.Rows().at(0).timeDepthUnits == feetAndMs);
    }

    // Answered No, the milliseconds question adds nothing and the table is
    // asked for again.
    void declinedMillisecondsAsksForAnotherTable() {
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("a_ft_ms.txt"));
        QVERIFY(WellsUnitsWriteFeetAndMs("well_a", table));
        WorkbenchFixture fixture;
        fixture.dialogs.questionAnswers.push_back(QMessageBox::No);
        fixture.dialogs.openAnswers.push_back(WellsUnitsLas("well_a"));
        fixture.dialogs.openAnswers.push_back(table);
        fixture.dialogs.openAnswers.push_back(std::nullopt);
        QTest::mouseClick(fixture.Main().Wells().addButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.questions.size(), 1);
        QVERIFY(fixture.dialogs.openAnswers.empty());
        QCOMPARE(fixture.dialogs.warnings, QStringList());
        QCOMPARE(fixture.Main().Wells().wellTable->rowCount(), 0);
    }

    // A table with a header line, a repeated row and a row out of depth
    // order: the Cleaned cell of its well says so, the example table's cell
    // says nothing.
    void theCleaningShowsBesideTheWell() {
        QTemporaryDir dir;
        const QString messy = dir.filePath(QStringLiteral("a_messy.txt"));
        QVERIFY(WellsUnitsWrite(messy, "MD TWT\n"
                                       "0 0\n"
                                       "100 0.109299\n"
                                       "50 0.055098\n"
                                       "100 0.109299\n"
                                       "3000 2.0\n"));
        WorkbenchFixture fixture;
        WellsUnitsAddWell(fixture, "well_a", messy);
        WellsUnitsAddWell(fixture, "well_b", WellsUnitsTable("well_b"));
        QCOMPARE(fixture.dialogs.warnings, QStringList());
        const WellsDialog& wells = fixture.Main().Wells();
        QCOMPARE(wells.wellTable->rowCount(), 2);
        const QString said = QStringLiteral("1 header line skipped, 1 repeated row kept once, 1 "
                                            "row out of depth order placed by depth");
        const QTableWidgetItem* cleaned = wells.wellTable->item(0, WellsDialog::CleanedColumn);
        QCOMPARE(cleaned->text(), said);
        QCOMPARE(cleaned->toolTip(), QStringLiteral("What the reader of a_messy.txt did: ") + said);
        QCOMPARE(wells.wellTable->item(1, WellsDialog::CleanedColumn)->text(), QString());
    }

    // well_a used; well_c's table in feet and milliseconds on an unticked
    // row. Saved, the file is version 3; opened in a fresh workbench, the
    // rows come back with their units.
    void aSessionKeepsAnUntickedRowsUnits() {
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("c_ft_ms.txt"));
        QVERIFY(WellsUnitsWriteFeetAndMs("well_c", table));
        const QString path = dir.filePath(QStringLiteral("units.nivra"));
        std::vector<SessionWellRow> saved;
        {
            WorkbenchFixture fixture;
            fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
            WellsUnitsAddWell(fixture, "well_a", WellsUnitsTable("well_a"));
            fixture.dialogs.questionAnswers.push_back(QMessageBox::Yes);
            WellsUnitsAddWell(fixture, "well_c", table);
            WellsDialog& wells = fixture.Main().Wells();
            wells.wellTable->item(1, WellsDialog::UseColumn)->setCheckState(Qt::Unchecked);
            wells.DepthUnitBox(1)->setCurrentIndex(1);
            WellsUnitsPressLoad(fixture);
            QCOMPARE(fixture.dialogs.errors, QStringList());
            QCOMPARE(fixture.Design().inputs.WellLogs->wells.size(), std::size_t{1});
            fixture.dialogs.saveAnswers.push_back(path);
            fixture.Main().Sessions().saveAsAction->trigger();
            QCOMPARE(fixture.dialogs.errors, QStringList());
            saved = wells.Rows();
        }
        QCOMPARE(saved.size(), std::size_t{2});
        QVERIFY((saved[1].timeDepthUnits ==
                 TimeDepthUnits{TableDepthUnit::Feet, TableTimeUnit::Milliseconds}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\n  \"version\": 3,\n"));

        WorkbenchFixture fixture;
        QSignalSpy ended(&fixture.Main().Sessions(), &SessionCommands::OpenEnded);
        fixture.dialogs.openAnswers.push_back(path);
        fixture.Main().Sessions().openAction->trigger();
        QVERIFY(fixture.Main().Sessions().Task() == nullptr || ended.wait(kWellsUnitsTimeoutMs));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        const WellsDialog& wells = fixture.Main().Wells();
        QCOMPARE(wells.wellTable->rowCount(), 2);
        QCOMPARE(WellsUnitsShown(wells, 0), QStringLiteral("s m"));
        QCOMPARE(WellsUnitsShown(wells, 1), QStringLiteral("ms ft"));
        QVERIFY(wells.Rows() == saved);
        QVERIFY(!fixture.Session().Modified());
    }
};

NIVRA_UI_TEST_MAIN(WellsUnitsTest)
#include "wells_units_test.moc"

// Sessions and the Wells window through the real windows: a saved session
// keeps every row of the window (an unticked well, a trace no volume has,
// traces as typed) and a fresh workbench shows them again; opening a session
// while the window is open replaces its rows; the well load with wells from
// logs in the design adds the new well unticked and loads nothing; a refused
// time-depth table is asked for again with the LAS file kept; and every file
// dialog's title says what it asks for.

#include "support/workbench_fixture.h"

#include "engine/core/user_error.h"
#include "engine/session/session_file.h"
#include "engine/wells/las_file.h"
#include "engine/wells/time_depth_table.h"
#include "engine/wells/well_impedance.h"
#include "ui/session_commands.h"
#include "ui/wells_dialog.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Long enough for a debug build to replay a session of three wells.
constexpr int kWellsSessionTimeoutMs = 60000;

// One of the example wells' files (examples/wells).
QString WellsSessionExample(const QString& name) {
    return ExampleFile("wells/") + name;
}
QString WellsSessionLas(const char* well) {
    return WellsSessionExample(QStringLiteral("%1.las").arg(QLatin1String(well)));
}
QString WellsSessionTable(const char* well) {
    return WellsSessionExample(QStringLiteral("%1_td.txt").arg(QLatin1String(well)));
}

// The window's rows in words: "LAS|table|ticked or unticked|trace", the trace
// as its cell holds it.
QStringList WellsSessionRowsShown(const WellsDialog& wells) {
    QStringList rows;
    for (int row = 0; row < wells.wellTable->rowCount(); ++row) {
        rows << QStringList{wells.wellTable->item(row, WellsDialog::LasColumn)->text(),
                            wells.wellTable->item(row, WellsDialog::TimeDepthColumn)->text(),
                            wells.wellTable->item(row, WellsDialog::UseColumn)->checkState() ==
                                    Qt::Checked
                                ? QStringLiteral("ticked")
                                : QStringLiteral("unticked"),
                            wells.wellTable->item(row, WellsDialog::TraceColumn)->text()}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

// The LAS file names of the design's wells from logs, in order.
QStringList WellsSessionDesignWells(const OperatorDesign& design) {
    QStringList names;
    if (design.inputs.WellLogs) {
        for (const WellLogRecord& well : design.inputs.WellLogs->wells) {
            names << QFileInfo(QString::fromStdString(well.input.lasPath)).fileName();
        }
    }
    return names;
}

// The well load button answering its open dialogs with las and table.
void WellsSessionLoadButton(WorkbenchFixture& fixture, const char* well) {
    fixture.dialogs.openAnswers.push_back(WellsSessionLas(well));
    fixture.dialogs.openAnswers.push_back(WellsSessionTable(well));
    QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);
}

// Add Well… answering its open dialogs.
void WellsSessionAddWell(WorkbenchFixture& fixture, const char* well) {
    fixture.dialogs.openAnswers.push_back(WellsSessionLas(well));
    fixture.dialogs.openAnswers.push_back(WellsSessionTable(well));
    QTest::mouseClick(fixture.Main().Wells().addButton, Qt::LeftButton);
}

// The example wells' window, dt following the example seismic spectrum; Load.
void WellsSessionPressLoad(WorkbenchFixture& fixture) {
    WellsDialog& wells = fixture.Main().Wells();
    wells.windowStartEdit->setText(QStringLiteral("0.5"));
    wells.windowEndEdit->setText(QStringLiteral("1.5"));
    QTest::mouseClick(wells.loadButton, Qt::LeftButton);
}

void WellsSessionSaveAs(WorkbenchFixture& fixture, const QString& path) {
    fixture.dialogs.saveAnswers.push_back(path);
    fixture.Main().Sessions().saveAsAction->trigger();
}

// Open Session, the open dialog answering path; waits for the replay.
bool WellsSessionOpen(WorkbenchFixture& fixture, const QString& path) {
    QSignalSpy ended(&fixture.Main().Sessions(), &SessionCommands::OpenEnded);
    fixture.dialogs.openAnswers.push_back(path);
    fixture.Main().Sessions().openAction->trigger();
    return fixture.Main().Sessions().Task() == nullptr || ended.wait(kWellsSessionTimeoutMs);
}

QByteArray WellsSessionBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Well a loaded from its logs through the well load and Load, saved to path:
// a session whose rows are its used wells (version 1).
void WellsSessionOfWellA(const QString& path) {
    WorkbenchFixture fixture;
    fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
    WellsSessionLoadButton(fixture, "well_a");
    WellsSessionPressLoad(fixture);
    WellsSessionSaveAs(fixture, path);
}

// The example text pair saved to path.
void WellsSessionOfTextPair(const QString& path) {
    WorkbenchFixture fixture;
    fixture.LoadExamplePair();
    WellsSessionSaveAs(fixture, path);
}

const QString kWellsSessionListed = QStringLiteral("The list is the session's");

} // namespace

class WellsSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three wells: a and b ticked (b at a trace typed with a blank, which
    // no trace of any volume has), c unticked with a trace that is no
    // number. Saved, the file is version 2 with every row; opened in a
    // fresh workbench, the window shows the rows exactly and the design's
    // wells are a and b.
    void keepsEveryRowThroughSaveAndOpen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wells.nivra"));
        std::vector<SessionWellRow> savedRows;
        std::optional<WellLogsSource> savedLogs;
        {
            WorkbenchFixture fixture;
            fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
            WellsSessionLoadButton(fixture, "well_a");
            WellsSessionAddWell(fixture, "well_b");
            WellsSessionAddWell(fixture, "well_c");
            QTableWidget* table = fixture.Main().Wells().wellTable;
            table->item(1, WellsDialog::TraceColumn)->setText(QStringLiteral(" 9999:9999"));
            table->item(2, WellsDialog::UseColumn)->setCheckState(Qt::Unchecked);
            table->item(2, WellsDialog::TraceColumn)->setText(QStringLiteral("12x:"));
            WellsSessionPressLoad(fixture);
            QCOMPARE(fixture.dialogs.errors, QStringList());
            QCOMPARE(WellsSessionDesignWells(fixture.Design()),
                     (QStringList{"well_a.las", "well_b.las"}));
            QVERIFY(fixture.Design().inputs.WellLogs->wells[1].input.placement ==
                    LinesPlacement(9999, 9999));
            WellsSessionSaveAs(fixture, path);
            QCOMPARE(fixture.dialogs.errors, QStringList());
            savedRows = fixture.Main().Wells().Rows();
            savedLogs = fixture.Design().inputs.WellLogs;
        }
        QVERIFY(WellsSessionBytes(path).contains("\n  \"version\": 2,\n"));
        const DesignSessionRecord record = ReadSessionFile(path.toStdString());
        QVERIFY(record.wellRows.has_value());
        QCOMPARE(record.wellRows->size(), std::size_t{3});

        WorkbenchFixture fixture;
        QVERIFY(WellsSessionOpen(fixture, path));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        const WellsDialog& wells = fixture.Main().Wells();
        QCOMPARE(WellsSessionRowsShown(wells),
                 (QStringList{"well_a.las|well_a_td.txt|ticked|",
                              "well_b.las|well_b_td.txt|ticked| 9999:9999",
                              "well_c.las|well_c_td.txt|unticked|12x:"}));
        QVERIFY(wells.Rows() == savedRows);
        QCOMPARE(wells.messageLabel->text(), kWellsSessionListed);
        QVERIFY(fixture.Design().inputs.WellLogs.has_value());
        QCOMPARE(fixture.Design().inputs.WellLogs->wells.size(), savedLogs->wells.size());
        for (std::size_t w = 0; w < savedLogs->wells.size(); ++w) {
            QVERIFY(fixture.Design().inputs.WellLogs->wells[w].input == savedLogs->wells[w].input);
        }
        QVERIFY(!fixture.Session().Modified());

        // The window's rows reach the next save unchanged.
        const QString again = dir.filePath(QStringLiteral("again.nivra"));
        WellsSessionSaveAs(fixture, again);
        QVERIFY(ReadSessionFile(again.toStdString()).wellRows == record.wellRows);
    }

    // Each placement typed in the Trace column, and an X byte typed, go
    // through a save and an open: the file is version 3, the rows show the
    // texts as typed (one typed wrong on an unticked row too), and the
    // design's wells keep their placements and the X byte.
    void keepsEachPlacementThroughSaveAndOpen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("placements.nivra"));
        {
            WorkbenchFixture fixture;
            fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
            WellsSessionLoadButton(fixture, "well_a");
            WellsSessionAddWell(fixture, "well_b");
            WellsSessionAddWell(fixture, "well_c");
            WellsDialog& wells = fixture.Main().Wells();
            wells.wellTable->item(0, WellsDialog::TraceColumn)->setText(QStringLiteral("trace:3"));
            wells.wellTable->item(1, WellsDialog::TraceColumn)->setText(QStringLiteral("None"));
            wells.wellTable->item(2, WellsDialog::UseColumn)->setCheckState(Qt::Unchecked);
            wells.wellTable->item(2, WellsDialog::TraceColumn)->setText(QStringLiteral("12x"));
            wells.xByteEdit->setText(QStringLiteral("73"));
            WellsSessionPressLoad(fixture);
            QCOMPARE(fixture.dialogs.errors, QStringList());
            WellsSessionSaveAs(fixture, path);
            QCOMPARE(fixture.dialogs.errors, QStringList());
        }
        QVERIFY(WellsSessionBytes(path).contains("\n  \"version\": 3,\n"));

        WorkbenchFixture fixture;
        QVERIFY(WellsSessionOpen(fixture, path));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(WellsSessionRowsShown(fixture.Main().Wells()),
                 (QStringList{"well_a.las|well_a_td.txt|ticked|trace:3",
                              "well_b.las|well_b_td.txt|ticked|None",
                              "well_c.las|well_c_td.txt|unticked|12x"}));
        const std::optional<WellLogsSource>& logs = fixture.Design().inputs.WellLogs;
        QVERIFY(logs.has_value());
        QCOMPARE(logs->wells.size(), std::size_t{2});
        QVERIFY(logs->wells[0].input.placement == PositionPlacement(3));
        QVERIFY(logs->wells[1].input.placement == NonePlacement());
        QCOMPARE(logs->options.xByte, 73);
        QCOMPARE(logs->options.yByte, kCdpYByte);
    }

    // A workbench whose window is open with wells b and c ticked opens a
    // session: the window lists the session's rows (a session of wells from
    // logs its used wells, one of a text well spectrum none) and says so.
    void openingASessionReplacesTheRows_data() {
        QTest::addColumn<bool>("fromLogs");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("a session of well a from its logs")
            << true << QStringList{"well_a.las|well_a_td.txt|ticked|"};
        QTest::newRow("a session of a text well spectrum") << false << QStringList();
    }

    void openingASessionReplacesTheRows() {
        QFETCH(bool, fromLogs);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.nivra"));
        if (fromLogs) {
            WellsSessionOfWellA(path);
        } else {
            WellsSessionOfTextPair(path);
        }
        // Rows that are the used wells, or none with a text spectrum: version 1.
        QVERIFY(WellsSessionBytes(path).contains("\n  \"version\": 1,\n"));
        QVERIFY(!WellsSessionBytes(path).contains("wellRows"));

        WorkbenchFixture fixture;
        WellsDialog& wells = fixture.Main().Wells();
        wells.show();
        WellsSessionAddWell(fixture, "well_b");
        WellsSessionAddWell(fixture, "well_c");
        QCOMPARE(wells.wellTable->rowCount(), 2);
        // The rows added are unsaved changes: the open asks first.
        QVERIFY(fixture.Session().Modified());
        fixture.dialogs.questionAnswers.push_back(QMessageBox::Discard);
        QVERIFY(WellsSessionOpen(fixture, path));
        QCOMPARE(fixture.dialogs.questions.size(), 1);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(wells.isVisible());
        QCOMPARE(WellsSessionRowsShown(wells), rows);
        QCOMPARE(wells.messageLabel->text(), kWellsSessionListed);
    }

    // Wells a and b loaded from their logs; the well load then picks c: the
    // window opens with the design's wells and c unticked, and nothing loads
    // until c is ticked. Whether the window was closed, or its rows removed
    // after no well was ticked (the design keeps its last wells), the
    // design's wells come back into the list.
    void theWellLoadAddsAnUntickedRow_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("designWells");
        QTest::newRow("window left open") << "open" << QStringList{"well_a.las", "well_b.las"};
        QTest::newRow("window closed") << "closed" << QStringList{"well_a.las", "well_b.las"};
        // Unticking b loads a alone; unticking a then loads nothing.
        QTest::newRow("rows removed") << "removed" << QStringList{"well_a.las"};
    }

    void theWellLoadAddsAnUntickedRow() {
        QFETCH(QString, before);
        QFETCH(QStringList, designWells);
        WorkbenchFixture fixture;
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        WellsSessionLoadButton(fixture, "well_a");
        WellsSessionAddWell(fixture, "well_b");
        WellsSessionPressLoad(fixture);
        WellsDialog& wells = fixture.Main().Wells();
        if (before == QLatin1String("closed")) {
            QTest::mouseClick(wells.closeButton, Qt::LeftButton);
            QVERIFY(!wells.isVisible());
        } else if (before == QLatin1String("removed")) {
            wells.wellTable->item(1, WellsDialog::UseColumn)->setCheckState(Qt::Unchecked);
            wells.wellTable->item(0, WellsDialog::UseColumn)->setCheckState(Qt::Unchecked);
            wells.wellTable->selectAll();
            QTest::mouseClick(wells.removeButton, Qt::LeftButton);
            QCOMPARE(wells.wellTable->rowCount(), 0);
        }
        QCOMPARE(WellsSessionDesignWells(fixture.Design()), designWells);
        const WellLogsSource loaded = *fixture.Design().inputs.WellLogs;

        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        WellsSessionLoadButton(fixture, "well_c");
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(fixture.dialogs.openAnswers.empty());
        QVERIFY(wells.isVisible());
        QStringList expected;
        for (const QString& name : designWells) {
            const QString well = QFileInfo(name).completeBaseName();
            expected << QStringLiteral("%1.las|%1_td.txt|ticked|").arg(well);
        }
        expected << QStringLiteral("well_c.las|well_c_td.txt|unticked|");
        QCOMPARE(WellsSessionRowsShown(wells), expected);
        QCOMPARE(changed.count(), 0);
        QVERIFY(*fixture.Design().inputs.WellLogs == loaded);

        wells.wellTable->item(wells.wellTable->rowCount() - 1, WellsDialog::UseColumn)
            ->setCheckState(Qt::Checked);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(WellsSessionDesignWells(fixture.Design()),
                 designWells + QStringList{"well_c.las"});
    }

    // A table the LAS file's log cannot be placed by is refused: the warning
    // says why and the table is asked for again, titled for the LAS file; a
    // good table then adds the well, Cancel adds nothing.
    void aRefusedTableIsAskedForAgain_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("a good table next") << false;
        QTest::newRow("Cancel next") << true;
    }

    void aRefusedTableIsAskedForAgain() {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad_td.txt"));
        {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("0 0\n1500 1.0\n3000 0.9\n"); // times that fall back
        }
        QString reason;
        try {
            WellLogInTime(ReadLasFile(WellsSessionLas("well_a").toStdString()),
                          ReadTimeDepthFile(bad.toStdString()), WellCurveChoice{});
        } catch (const UserError& error) {
            reason = QString::fromUtf8(error.what());
        }
        QVERIFY(!reason.isEmpty());

        WorkbenchFixture fixture;
        fixture.dialogs.openAnswers.push_back(WellsSessionLas("well_a"));
        fixture.dialogs.openAnswers.push_back(bad);
        fixture.dialogs.openAnswers.push_back(cancel ? std::optional<QString>()
                                                     : std::optional(WellsSessionTable("well_a")));
        QTest::mouseClick(fixture.Main().loadWellButton, Qt::LeftButton);

        const QString tableTitle = QStringLiteral("Choose the time-depth table of well_a.las");
        QCOMPARE(fixture.dialogs.openTitles,
                 (QStringList{QStringLiteral("Choose a LAS well log or a well spectrum"),
                              tableTitle, tableTitle}));
        QCOMPARE(fixture.dialogs.warnings,
                 QStringList{QStringLiteral("The time-depth table bad_td.txt was refused for "
                                            "well_a.las: %1\n\nChoose another time-depth table "
                                            "of well_a.las.")
                                 .arg(reason)});
        QCOMPARE(fixture.dialogs.errors, QStringList());
        const WellsDialog& wells = fixture.Main().Wells();
        QCOMPARE(WellsSessionRowsShown(wells),
                 cancel ? QStringList() : QStringList{"well_a.las|well_a_td.txt|ticked|"});
        QVERIFY(!fixture.Design().inputs.WellLoaded);
    }

    // Each command's file dialog, cancelled: its title says what it asks for.
    void everyFileDialogSaysWhatItAsksFor_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("seismic load") << "seismic"
                                      << "Choose a SEG-Y volume or a seismic spectrum";
        QTest::newRow("well load") << "well"
                                   << "Choose a LAS well log or a well spectrum";
        QTest::newRow("Add Well…") << "add well"
                                   << "Choose a LAS well log";
        QTest::newRow("Open Session") << "open"
                                      << "Choose a session to open";
        QTest::newRow("Save Session As") << "save as"
                                         << "Choose the file to save the session in";
        QTest::newRow("Export Operator") << "export"
                                         << "Choose the file to export the operator to";
        QTest::newRow("Apply Operator") << "apply"
                                        << "Choose the SEG-Y volume to apply the operator to";
        QTest::newRow("Save Image") << "image"
                                    << "Choose the image file to save the charts in";
    }

    void everyFileDialogSaysWhatItAsksFor() {
        QFETCH(QString, command);
        QFETCH(QString, title);
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        // The operator's commands need a design.
        if (command == QLatin1String("export") || command == QLatin1String("apply")) {
            fixture.LoadExamplePair();
        }
        ScriptedDialogs& dialogs = fixture.dialogs;
        dialogs.openTitles.clear();
        dialogs.openAnswers.push_back(std::nullopt);
        dialogs.saveAnswers.push_back(std::nullopt);
        dialogs.pictureAnswers.push_back(std::nullopt);
        const std::map<QString, std::function<void()>> commands = {
            {QStringLiteral("seismic"), [&] { main.LoadSeismicClicked(); }},
            {QStringLiteral("well"), [&] { main.LoadWellClicked(); }},
            {QStringLiteral("add well"), [&] { main.Wells().AddWellClicked(); }},
            {QStringLiteral("open"), [&] { main.Sessions().openAction->trigger(); }},
            {QStringLiteral("save as"), [&] { main.Sessions().saveAsAction->trigger(); }},
            {QStringLiteral("export"),
             [&] { QTest::mouseClick(main.exportOperatorButton, Qt::LeftButton); }},
            {QStringLiteral("apply"),
             [&] { QTest::mouseClick(main.applyOperatorButton, Qt::LeftButton); }},
            {QStringLiteral("image"),
             [&] { QTest::mouseClick(main.saveImageButton, Qt::LeftButton); }},
        };
        commands.at(command)();
        QCOMPARE(dialogs.errors, QStringList());
        QCOMPARE(dialogs.openTitles + dialogs.saveTitles + dialogs.pictureTitles,
                 QStringList{title});
    }
};

NIVRA_UI_TEST_MAIN(WellsSessionTest)
#include "wells_session_test.moc"

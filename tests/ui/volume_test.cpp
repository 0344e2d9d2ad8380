// The workbench's SEG-Y work, through the real windows: the seismic spectrum
// computed from a volume (the options dialog with its trace count, the
// computation in the background with Cancel, the load through the session),
// "Save spectrum…", and the Apply button that writes the operator applied to
// a whole volume. The engine's own functions, called directly, are the
// reference: the windows must give what they give.

#include "support/held_work.h"
#include "support/segy_test_volume.h"
#include "support/spectrum_dialog.h"
#include "support/workbench_fixture.h"

#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/apply_resume.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"
#include "engine/segy/volume_spectrum.h"
#include "ui/background_task.h"
#include "ui/input_files.h"
#include "ui/options_dialog.h"
#include "ui/volume_commands.h"
#include "ui/volume_spectrum_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Long enough for a computation or an application that runs in the background.
constexpr int kVolumeTaskTimeoutMs = 60000;

// 6 inlines (100..105) x 8 crosslines (20..27), 64 samples at 4 ms.
TestVolume SmallVolume() {
    TestVolume volume;
    volume.inlines = 6;
    volume.crosslines = 8;
    volume.firstInline = 100;
    volume.firstCrossline = 20;
    volume.samplesPerTrace = 64;
    volume.sample = NoiseSample;
    return volume;
}

// More selected traces than the spectrum's threads may run ahead of the
// oldest unfinished block (256 traces a block), so a cancel seen after the
// first block always finds blocks left to refuse.
TestVolume ManyTraceVolume() {
    TestVolume volume = SmallVolume();
    volume.inlines = 40;
    volume.crosslines = 80;
    return volume;
}

// Several blocks of the operator application's grid: 2000 samples a trace
// give floor(262144 / 2000) = 131 traces a block, so 1000 traces are 7 whole
// blocks and one of 83.
TestVolume ResumeVolume() {
    TestVolume volume = SmallVolume();
    volume.inlines = 40;
    volume.crosslines = 25;
    volume.samplesPerTrace = 2000;
    return volume;
}
constexpr std::int64_t kResumeTracesPerBlock = 131;
constexpr std::int64_t kResumeBlocks = 8;

// The distinct blocks the journals of output hold records of.
std::int64_t ResumeRecordedBlocks(const QString& output) {
    std::set<std::int64_t> blocks;
    for (const ApplyJournal& journal : ReadInterruptedJournals(output.toStdString()).journals) {
        for (const ApplyJournalRecord& record : journal.records) {
            blocks.insert(record.block);
        }
    }
    return static_cast<std::int64_t>(blocks.size());
}

// The dialog's fields as the user types them.
struct TypedVolumeFields {
    QString windowStart, windowEnd;
    QString inlineFirst, inlineLast;
    QString crosslineFirst, crosslineLast;
    QString traceFirst, traceLast;
    int every = 1;
};

} // namespace

Q_DECLARE_METATYPE(TypedVolumeFields)
Q_DECLARE_METATYPE(nivra::VolumeSpectrumOptions)

namespace {

void Type(VolumeSpectrumDialog& dialog, const TypedVolumeFields& typed) {
    dialog.windowStartEdit->setText(typed.windowStart);
    dialog.windowEndEdit->setText(typed.windowEnd);
    dialog.inlineFirstEdit->setText(typed.inlineFirst);
    dialog.inlineLastEdit->setText(typed.inlineLast);
    dialog.crosslineFirstEdit->setText(typed.crosslineFirst);
    dialog.crosslineLastEdit->setText(typed.crosslineLast);
    dialog.traceFirstEdit->setText(typed.traceFirst);
    dialog.traceLastEdit->setText(typed.traceLast);
    dialog.everySpin->setValue(typed.every);
}

// A temporary folder with a volume written in it.
struct VolumeFolder {
    QTemporaryDir dir;
    QString volume;

    explicit VolumeFolder(const TestVolume& contents,
                          const QString& name = QStringLiteral("vol.sgy")) {
        volume = dir.filePath(name);
        WriteTestVolume(volume, contents);
    }
    QString File(const QString& name) const { return dir.filePath(name); }
    QStringList Entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

QByteArray VolumeContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The design the engine gives for the volume and options, loaded into a
// fresh design with the window's separators.
OperatorDesign EngineDesign(const QString& path, const VolumeSpectrumOptions& options,
                            const NumberLocale& numbers) {
    OperatorDesign design;
    const std::string volume = path.toStdString();
    LoadVolumeSpectrum(design, ComputeVolumeSpectrum(volume, options), volume, options, numbers);
    return design;
}

} // namespace

class VolumeTest : public QObject {
    Q_OBJECT

    // Clicks Load seismic, picks the volume, types the options, waits for
    // the trace count and presses OK; the background work has started.
    static bool StartVolumeLoad(WorkbenchFixture& fixture, const QString& path,
                                const TypedVolumeFields& typed = {}) {
        fixture.dialogs.openAnswers.push_back(path);
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        VolumeSpectrumDialog* dialog = ShownSpectrumDialog(fixture.Main());
        if (dialog == nullptr || !dialog->isVisible()) {
            return false;
        }
        Type(*dialog, typed);
        if (!QTest::qWaitFor([&] { return ShowsACount(*dialog); }, 10000)) {
            return false;
        }
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        return fixture.Main().Volumes().Task() != nullptr;
    }

    // The whole load, up to the end of the background work.
    static bool LoadVolume(WorkbenchFixture& fixture, const QString& path,
                           const TypedVolumeFields& typed = {}) {
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        return StartVolumeLoad(fixture, path, typed) && ended.wait(kVolumeTaskTimeoutMs);
    }

    // The volume's spectrum and the example well: a designed operator at the
    // volume's sample interval.
    static bool DesignFromVolume(WorkbenchFixture& fixture, const QString& path) {
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        return LoadVolume(fixture, path) && fixture.Design().result.OperatorDesigned;
    }

    static bool ClickApply(WorkbenchFixture& fixture, const QString& input, const QString& output) {
        fixture.dialogs.openAnswers.push_back(input);
        fixture.dialogs.saveAnswers.push_back(output);
        QTest::mouseClick(fixture.Main().applyOperatorButton, Qt::LeftButton);
        return fixture.Main().Volumes().Task() != nullptr;
    }

    // Applies the design's operator to volume and cancels once the first
    // block is written: the run is kept, the output not made.
    static bool InterruptApply(WorkbenchFixture& fixture, const QString& volume,
                               const QString& output) {
        HeldWork hold(kResumeTracesPerBlock);
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        if (!ClickApply(fixture, volume, output)) {
            return false;
        }
        TaskProgressWindow* task = fixture.Main().Volumes().Task()->Window();
        if (!QTest::qWaitFor([&] { return hold.Held(); }, kVolumeTaskTimeoutMs)) {
            return false;
        }
        QTest::mouseClick(task->cancelButton, Qt::LeftButton);
        hold.Release();
        return ended.wait(kVolumeTaskTimeoutMs) && !QFileInfo::exists(output);
    }

    // The engine's uninterrupted application of the design's operator.
    static QByteArray ReferenceOutput(WorkbenchFixture& fixture, const QString& volume) {
        QTemporaryDir dir;
        const QString reference = dir.filePath(QStringLiteral("reference.sgy"));
        ApplyOperatorToVolume(volume.toStdString(), reference.toStdString(),
                              OperatorFromDesign(fixture.Design(), fixture.Session().Numbers()),
                              ApplyOptions{});
        return VolumeContents(reference);
    }

private Q_SLOTS:
    // The options typed in the dialog select the traces its count shows, and
    // the spectrum loaded is the engine's for the same options, point for
    // point; the status bar names the volume.
    void loadsAVolumeAsTheEngineDoes_data() {
        QTest::addColumn<TypedVolumeFields>("typed");
        QTest::addColumn<VolumeSpectrumOptions>("options");
        QTest::addColumn<int>("traces");
        VolumeSpectrumOptions whole;
        QTest::newRow("every trace, whole trace") << TypedVolumeFields{} << whole << 48;

        TypedVolumeFields window;
        window.windowStart = QStringLiteral("0.02");
        window.windowEnd = QStringLiteral("0.2");
        VolumeSpectrumOptions windowed;
        windowed.windowS = std::pair{0.02, 0.2};
        QTest::newRow("a time window") << window << windowed << 48;

        // Inlines 101..103 and crosslines 22..25: 3 x 4 traces.
        TypedVolumeFields ranges;
        ranges.inlineFirst = QStringLiteral("101");
        ranges.inlineLast = QStringLiteral("103");
        ranges.crosslineFirst = QStringLiteral("22");
        ranges.crosslineLast = QStringLiteral("25");
        VolumeSpectrumOptions ranged;
        ranged.inlines = std::pair{101, 103};
        ranged.crosslines = std::pair{22, 25};
        QTest::newRow("inline and crossline ranges") << ranges << ranged << 12;

        // Inlines from 103 on (103, 104, 105) x 8 crosslines = 24 traces,
        // every 5th of them: positions 0, 5, 10, 15, 20.
        TypedVolumeFields openEnded;
        openEnded.inlineFirst = QStringLiteral("103");
        openEnded.every = 5;
        VolumeSpectrumOptions sparse;
        sparse.inlines = std::pair{103, std::numeric_limits<std::int32_t>::max()};
        sparse.every = 5;
        QTest::newRow("inlines from 103 on, every 5th") << openEnded << sparse << 5;

        // Traces 10..40 in the file (inline-major, 8 a line: inline 101 is
        // traces 9..16, 103 traces 25..32) of inlines 101..103: traces 10..32.
        TypedVolumeFields traceRange;
        traceRange.traceFirst = QStringLiteral("10");
        traceRange.traceLast = QStringLiteral("40");
        traceRange.inlineFirst = QStringLiteral("101");
        traceRange.inlineLast = QStringLiteral("103");
        VolumeSpectrumOptions byPosition;
        byPosition.traces = std::pair<std::int64_t, std::int64_t>{10, 40};
        byPosition.inlines = std::pair{101, 103};
        QTest::newRow("traces 10 to 40 of inlines 101 to 103") << traceRange << byPosition << 23;
    }

    void loadsAVolumeAsTheEngineDoes() {
        QFETCH(TypedVolumeFields, typed);
        QFETCH(VolumeSpectrumOptions, options);
        QFETCH(int, traces);
        const VolumeFolder folder(SmallVolume());
        WorkbenchFixture fixture;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        fixture.dialogs.openAnswers.push_back(folder.volume);
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.openFilters.value(0), SeismicInputFilters());
        // Every file shows first, as before volumes; the volumes' filter is offered.
        QCOMPARE(SeismicInputFilters().value(0), QStringLiteral("All files (*)"));
        QVERIFY(SeismicInputFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.sgy")));
        VolumeSpectrumDialog* dialog = ShownSpectrumDialog(fixture.Main());
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        // The dialog names the volume; OK below loads it by its whole path.
        QVERIFY2(dialog->volumeLabel->text().startsWith(QStringLiteral("vol.sgy")),
                 qPrintable(dialog->volumeLabel->text()));
        Type(*dialog, typed);
        QTRY_COMPARE(dialog->traceCountLabel->text(),
                     QStringLiteral("%1 of 48 traces").arg(traces));
        QVERIFY(dialog->okButton->isEnabled());
        QCOMPARE(changed.count(), 0); // nothing loads before OK

        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));

        const OperatorDesign& design = fixture.Design();
        const OperatorDesign expected =
            EngineDesign(folder.volume, options, fixture.Session().Numbers());
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(design.inputs.SeismicLoaded);
        QVERIFY(design.inputs.SeismicSpectrum == expected.inputs.SeismicSpectrum);
        QVERIFY(design.inputs.SeismicSpectrumNormalised ==
                expected.inputs.SeismicSpectrumNormalised);
        QCOMPARE(design.inputs.SampleInterval, expected.inputs.SampleInterval);
        QCOMPARE(design.settings.AmplitudeThreshold, expected.settings.AmplitudeThreshold);
        QVERIFY(design.inputs.SeismicVolume.has_value());
        QCOMPARE(QString::fromStdString(design.inputs.SeismicVolume->path), folder.volume);
        QCOMPARE(design.inputs.SeismicVolume->options.every, options.every);
        QVERIFY(design.inputs.SeismicVolume->options.traces == options.traces);
        QVERIFY(fixture.Session().SeismicFromVolume());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Seismic spectrum vol.sgy loaded: load both spectra to design the "
                                "operator"));
        QVERIFY(
            fixture.Main().designSummary->text().startsWith(QStringLiteral("Seismic: vol.sgy")));
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
        QVERIFY(fixture.Main().saveSpectrumAction->isEnabled());
    }

    // Typing the dialog cannot take is named at once and OK waits for a
    // correction; options the volume refuses show the engine's message in
    // place of the count.
    void namesWhatTheOptionsGetWrong_data() {
        QTest::addColumn<TypedVolumeFields>("typed");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QString>("shown"); // the start of the count label
        TypedVolumeFields startOnly;
        startOnly.windowStart = QStringLiteral("0.1");
        QTest::newRow("a start time alone")
            << startOnly << false
            << "Window: give its start and end times, or neither for the whole trace";
        TypedVolumeFields badTime;
        badTime.windowStart = QStringLiteral("abc");
        badTime.windowEnd = QStringLiteral("0.2");
        QTest::newRow("a time that is no number")
            << badTime << false << "Window: \"abc\" is an invalid float";
        TypedVolumeFields badInline;
        badInline.inlineFirst = QStringLiteral("1x");
        QTest::newRow("an inline that is no whole number")
            << badInline << false << "Inlines: \"1x\" is an invalid integer";
        TypedVolumeFields badCrossline;
        badCrossline.crosslineLast = QStringLiteral("2.5");
        QTest::newRow("a crossline that is no whole number")
            << badCrossline << false << "Crosslines: \"2.5\" is an invalid integer";
        TypedVolumeFields firstTraceOnly;
        firstTraceOnly.traceFirst = QStringLiteral("3");
        QTest::newRow("a first trace alone")
            << firstTraceOnly << false
            << "Traces: give the first and last trace, or neither for every trace";
        TypedVolumeFields badTrace;
        badTrace.traceFirst = QStringLiteral("1");
        badTrace.traceLast = QStringLiteral("x");
        QTest::newRow("a trace that is no whole number")
            << badTrace << false << "Traces: \"x\" is an invalid integer";
    }

    void namesWhatTheOptionsGetWrong() {
        QFETCH(TypedVolumeFields, typed);
        QFETCH(bool, okEnabled);
        QFETCH(QString, shown);
        const VolumeFolder folder(SmallVolume());
        VolumeSpectrumDialog dialog(nullptr, folder.volume, NumberLocale::Point(), std::nullopt);
        Type(dialog, typed);
        QCOMPARE(dialog.okButton->isEnabled(), okEnabled);
        QVERIFY2(dialog.traceCountLabel->text().startsWith(shown),
                 qPrintable(dialog.traceCountLabel->text()));
        QVERIFY(!ShowsACount(dialog));
    }

    void showsTheEnginesRefusalOfTheOptions_data() {
        QTest::addColumn<TypedVolumeFields>("typed");
        TypedVolumeFields outside;
        outside.windowStart = QStringLiteral("0");
        outside.windowEnd = QStringLiteral("5");
        QTest::newRow("a window past the trace's end") << outside;
        TypedVolumeFields noTraces;
        noTraces.inlineFirst = QStringLiteral("900");
        noTraces.inlineLast = QStringLiteral("901");
        QTest::newRow("no trace in the inline range") << noTraces;
        TypedVolumeFields pastTheEnd;
        pastTheEnd.traceFirst = QStringLiteral("40");
        pastTheEnd.traceLast = QStringLiteral("49");
        QTest::newRow("traces past the last of 48") << pastTheEnd;
        TypedVolumeFields fromZero;
        fromZero.traceFirst = QStringLiteral("0");
        fromZero.traceLast = QStringLiteral("4");
        QTest::newRow("traces from 0") << fromZero;
    }

    void showsTheEnginesRefusalOfTheOptions() {
        QFETCH(TypedVolumeFields, typed);
        const VolumeFolder folder(SmallVolume());
        VolumeSpectrumOptions options;
        {
            VolumeSpectrumDialog typedOnly(nullptr, folder.volume, NumberLocale::Point(),
                                           std::nullopt);
            Type(typedOnly, typed);
            options = *typedOnly.Options();
        }
        QString refusal;
        try {
            SelectVolumeTraces(folder.volume.toStdString(), options);
        } catch (const UserError& error) {
            refusal = QString::fromUtf8(error.what());
        }
        QVERIFY(!refusal.isEmpty());

        VolumeSpectrumDialog dialog(nullptr, folder.volume, NumberLocale::Point(), std::nullopt);
        QSignalSpy shown(&dialog, &VolumeSpectrumDialog::CountShown);
        Type(dialog, typed);
        QTRY_COMPARE(dialog.traceCountLabel->text(), refusal);
        QVERIFY(!ShowsACount(dialog));
        // Options the volume refuses cannot be taken.
        QVERIFY(!dialog.okButton->isEnabled());
    }

    // OK takes only options whose traces were counted: disabled while the
    // count runs (at the start and after each edit), enabled once it shows.
    void okWaitsForTheCountOfWhatIsTyped() {
        const VolumeFolder folder(SmallVolume());
        VolumeSpectrumDialog dialog(nullptr, folder.volume, NumberLocale::Point(), std::nullopt);
        QCOMPARE(dialog.traceCountLabel->text(), QStringLiteral("Counting traces…"));
        QVERIFY(!dialog.okButton->isEnabled());
        QTRY_VERIFY(ShowsACount(dialog));
        QVERIFY(dialog.okButton->isEnabled());

        dialog.inlineFirstEdit->setText(QStringLiteral("101"));
        QCOMPARE(dialog.traceCountLabel->text(), QStringLiteral("Counting traces…"));
        QVERIFY(!dialog.okButton->isEnabled());
        QTRY_COMPARE(dialog.traceCountLabel->text(), QStringLiteral("40 of 48 traces"));
        QVERIFY(dialog.okButton->isEnabled());
        // Enter in a field cannot take options still being counted.
        dialog.inlineFirstEdit->setText(QStringLiteral("102"));
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::keyClick(dialog.inlineFirstEdit, Qt::Key_Return);
        QCOMPARE(finished.count(), 0);
    }

    // A refusal after OK (the volume's traces are all zero: counted, but no
    // spectrum) goes to the error report, and the dialog shows again with
    // every field exactly as typed; Cancel then closes it for good.
    void aRefusalAfterOkReopensTheDialogAsTyped() {
        TestVolume deadVolume = SmallVolume();
        deadVolume.sample = [](int, int) { return 0.0f; };
        const VolumeFolder folder(deadVolume);
        WorkbenchFixture fixture;
        TypedVolumeFields typed;
        typed.windowStart = QStringLiteral("0.020");
        typed.windowEnd = QStringLiteral(" 0.2");
        typed.inlineFirst = QStringLiteral("101");
        typed.inlineLast = QStringLiteral("0103");
        typed.crosslineLast = QStringLiteral("25");
        typed.every = 2;
        QVERIFY(LoadVolume(fixture, folder.volume, typed));
        QCOMPARE(fixture.dialogs.errors.size(), 1);

        VolumeSpectrumDialog* dialog = ShownSpectrumDialog(fixture.Main());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowStartEdit->text(), typed.windowStart);
        QCOMPARE(dialog->windowEndEdit->text(), typed.windowEnd);
        QCOMPARE(dialog->inlineFirstEdit->text(), typed.inlineFirst);
        QCOMPARE(dialog->inlineLastEdit->text(), typed.inlineLast);
        QCOMPARE(dialog->crosslineFirstEdit->text(), QString());
        QCOMPARE(dialog->crosslineLastEdit->text(), typed.crosslineLast);
        QCOMPARE(dialog->everySpin->value(), typed.every);
        QVERIFY(!fixture.Design().inputs.SeismicLoaded);

        const QPointer<VolumeSpectrumDialog> reopened = dialog;
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
        QTRY_VERIFY(reopened.isNull());
        QCOMPARE(fixture.dialogs.errors.size(), 1);
    }

    // A file that cannot be a volume is refused with the reader's whole
    // message before any options are asked for.
    void refusesAFileThatCannotBeAVolumeBeforeItsOptions_data() {
        QTest::addColumn<int>("keptBytes"); // of a whole volume; -1: a short text
        QTest::newRow("too short for its headers") << -1;
        QTest::newRow("truncated in its last trace") << 10;
    }

    void refusesAFileThatCannotBeAVolumeBeforeItsOptions() {
        QFETCH(int, keptBytes);
        const VolumeFolder folder(SmallVolume());
        {
            QFile file(folder.volume);
            if (keptBytes < 0) {
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write("not a volume\n");
            } else {
                QVERIFY(file.resize(file.size() - keptBytes));
            }
        }
        QString refusal;
        try {
            SegyReader reader(folder.volume.toStdString());
        } catch (const UserError& error) {
            refusal = QString::fromUtf8(error.what());
        }
        QVERIFY(refusal.contains(QStringLiteral("vol.sgy")));

        WorkbenchFixture fixture;
        fixture.dialogs.openAnswers.push_back(folder.volume);
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors, QStringList{refusal});
        QVERIFY(ShownSpectrumDialog(fixture.Main()) == nullptr);
        QVERIFY(fixture.Main().findChildren<VolumeSpectrumDialog*>().isEmpty());
        QVERIFY(!fixture.Design().inputs.SeismicLoaded);
    }

    // The dialog starts with the options the same volume was last loaded with.
    void offersTheLastOptionsOfTheSameVolume() {
        const VolumeFolder folder(SmallVolume());
        WorkbenchFixture fixture;
        TypedVolumeFields typed;
        typed.windowStart = QStringLiteral("0.02");
        typed.windowEnd = QStringLiteral("0.2");
        typed.inlineFirst = QStringLiteral("101");
        typed.crosslineLast = QStringLiteral("25");
        typed.traceFirst = QStringLiteral("5");
        typed.traceLast = QStringLiteral("44");
        typed.every = 3;
        QVERIFY(LoadVolume(fixture, folder.volume, typed));

        fixture.dialogs.openAnswers.push_back(folder.volume);
        QTest::mouseClick(fixture.Main().loadSeismicButton, Qt::LeftButton);
        VolumeSpectrumDialog* dialog = ShownSpectrumDialog(fixture.Main());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowStartEdit->text(), QStringLiteral("0.02"));
        QCOMPARE(dialog->windowEndEdit->text(), QStringLiteral("0.2"));
        QCOMPARE(dialog->inlineFirstEdit->text(), QStringLiteral("101"));
        QCOMPARE(dialog->inlineLastEdit->text(), QString());
        QCOMPARE(dialog->crosslineFirstEdit->text(), QString());
        QCOMPARE(dialog->crosslineLastEdit->text(), QStringLiteral("25"));
        QCOMPARE(dialog->traceFirstEdit->text(), QStringLiteral("5"));
        QCOMPARE(dialog->traceLastEdit->text(), QStringLiteral("44"));
        QCOMPARE(dialog->everySpin->value(), 3);
        dialog->reject();
    }

    // Two traces at one (inline, crossline): the spectrum loads with both,
    // and the status bar names them.
    void warnsOfRepeatedPositionsInTheStatusBar() {
        const VolumeFolder folder(SmallVolume());
        {
            // Trace 30 takes trace 3's inline 100, crossline 22 (big-endian
            // fields at trace header bytes 189 and 193).
            QFile file(folder.volume);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 traceBytes = 240 + 64 * 4;
            QVERIFY(file.seek(3600 + 29 * traceBytes + 188));
            const char position[8] = {0, 0, 0, 100, 0, 0, 0, 22};
            QCOMPARE(file.write(position, 8), qint64{8});
        }
        WorkbenchFixture fixture;
        QVERIFY(LoadVolume(fixture, folder.volume));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(fixture.Design().inputs.SeismicLoaded);
        QCOMPARE(fixture.Design().inputs.SeismicVolume->liveTraces, 48);
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Seismic spectrum of vol.sgy loaded with a warning: SEG-Y volume "
                                "\"%1\": trace 3 and trace 30 both hold inline 100, crossline 22; "
                                "both are used")
                     .arg(folder.volume));
    }

    // Cancel while the spectrum is being computed: the window answered all
    // along, nothing loads, the seismic spectrum before stays.
    void cancellingTheComputationKeepsThePreviousSpectrum() {
        const VolumeFolder folder(ManyTraceVolume());
        WorkbenchFixture fixture;
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        const OperatorDesign before = fixture.Design();
        HeldWork hold;
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);

        QVERIFY(StartVolumeLoad(fixture, folder.volume));
        TaskProgressWindow* task = fixture.Main().Volumes().Task()->Window();
        // The event loop turns while the worker is held: the window is not blocked.
        QTRY_VERIFY(hold.Held());
        QVERIFY(task->isVisible());
        QCOMPARE(task->windowModality(), Qt::WindowModal);
        QVERIFY(task->cancelButton->isEnabled());
        QTest::mouseClick(task->cancelButton, Qt::LeftButton);
        QVERIFY(!task->cancelButton->isEnabled());
        hold.Release();
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(changed.count(), 0);
        QVERIFY(fixture.Design() == before);
        QVERIFY(!fixture.Session().SeismicFromVolume());
        QVERIFY(!fixture.Main().saveSpectrumAction->isEnabled());
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Seismic spectrum of vol.sgy cancelled: the previous one stays"));
        QTRY_VERIFY(fixture.Main().Volumes().Task() == nullptr);
    }

    // A volume the engine refuses while computing is reported as a failing
    // text load is, and the design stays as it was.
    void reportsAVolumeThatCannotBeComputed() {
        TestVolume deadVolume = SmallVolume();
        deadVolume.sample = [](int, int) { return 0.0f; };
        const VolumeFolder folder(deadVolume);
        WorkbenchFixture fixture;
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        const OperatorDesign before = fixture.Design();
        QString refusal;
        try {
            ComputeVolumeSpectrum(folder.volume.toStdString(), {});
        } catch (const UserError& error) {
            refusal = QString::fromUtf8(error.what());
        }
        QVERIFY(refusal.contains(QStringLiteral("vol.sgy")));

        QVERIFY(LoadVolume(fixture, folder.volume));
        QCOMPARE(fixture.dialogs.errors, QStringList{refusal});
        QVERIFY(fixture.Design() == before);
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Seismic spectrum of vol.sgy not loaded: %1").arg(refusal));
    }

    // "Save spectrum…" from the seismic chart's menu writes the text the
    // engine writes for that spectrum, and the text loads back to the same list.
    void savesTheVolumeSpectrumAsText() {
        const VolumeFolder folder(SmallVolume());
        WorkbenchFixture fixture;
        QVERIFY(LoadVolume(fixture, folder.volume));
        MainWindow& main = fixture.Main();
        QCustomPlot* seismic = fixture.Charts().seismicChart;
        QContextMenuEvent request(QContextMenuEvent::Mouse, PlotCentre(seismic),
                                  seismic->mapToGlobal(PlotCentre(seismic)));
        QApplication::sendEvent(seismic, &request);
        QVERIFY(main.seismicChartMenu->isVisible());
        QAction* save = main.seismicChartMenu->actions().value(0);
        QCOMPARE(save, main.saveSpectrumAction);
        QCOMPARE(save->text(), QStringLiteral("Save spectrum…"));
        QVERIFY(save->isEnabled());
        QCOMPARE(save->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
        QVERIFY(main.actions().contains(save));

        const QString saved = folder.File(QStringLiteral("spectrum.txt"));
        fixture.dialogs.saveAnswers.push_back(saved);
        save->trigger();
        main.seismicChartMenu->hide();

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(fixture.dialogs.saveAsSuffixes, QStringList{QStringLiteral("txt")});
        QVERIFY(fixture.dialogs.saveAsFilters.value(0).value(0).contains(QStringLiteral("*.txt")));
        const std::string text =
            VolumeSpectrumText(ComputeVolumeSpectrum(folder.volume.toStdString(), {}),
                               fixture.Session().Numbers().decimal);
        QCOMPARE(VolumeContents(saved), QByteArray::fromStdString(text));
        OperatorDesign reread;
        LoadSeismicSpectrum(reread, saved.toStdString(), fixture.Session().Numbers());
        QVERIFY(reread.inputs.SeismicSpectrum == fixture.Design().inputs.SeismicSpectrum);
        QCOMPARE(main.statusBar->currentMessage(),
                 QStringLiteral("Seismic spectrum of 65 frequencies written to %1").arg(saved));
        QCOMPARE(folder.Entries(),
                 QStringList({QStringLiteral("spectrum.txt"), QStringLiteral("vol.sgy")}));
    }

    // Without a volume spectrum there is nothing to save: the entry is
    // disabled, and asked anyway it warns and asks for no file.
    void refusesToSaveASpectrumNotFromAVolume_data() {
        QTest::addColumn<bool>("volumeFirst");
        QTest::addColumn<bool>("textAfter");
        QTest::newRow("nothing loaded") << false << false;
        QTest::newRow("a text spectrum") << false << true;
        QTest::newRow("a text spectrum over a volume spectrum") << true << true;
    }

    void refusesToSaveASpectrumNotFromAVolume() {
        QFETCH(bool, volumeFirst);
        QFETCH(bool, textAfter);
        const VolumeFolder folder(SmallVolume());
        WorkbenchFixture fixture;
        if (volumeFirst) {
            QVERIFY(LoadVolume(fixture, folder.volume));
            QVERIFY(fixture.Main().saveSpectrumAction->isEnabled());
        }
        if (textAfter) {
            fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        }
        QVERIFY(!fixture.Design().inputs.SeismicVolume.has_value());
        QVERIFY(!fixture.Main().saveSpectrumAction->isEnabled());
        fixture.Main().SaveSpectrumTriggered();
        QCOMPARE(fixture.dialogs.warnings,
                 QStringList{*fixture.Session().SaveVolumeSpectrumRefusal()});
        QVERIFY(fixture.dialogs.warnings.value(0).startsWith(
            QStringLiteral("The seismic spectrum was not computed from a SEG-Y volume")));
        QCOMPARE(fixture.dialogs.saveAsFilters.size(), 0);
        QCOMPARE(fixture.dialogs.errors, QStringList());
    }

    // The eleventh button refuses as Export Operator does, with the same
    // warning, and asks for no file.
    void applyRefusesWhenTheOperatorIsNotDesigned_data() {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("badBeta");
        QTest::newRow("nothing loaded") << static_cast<int>(Loaded::Nothing) << false;
        QTest::newRow("the seismic spectrum only") << static_cast<int>(Loaded::Seismic) << false;
        QTest::newRow("a run stopped by its Beta") << static_cast<int>(Loaded::Pair) << true;
    }

    void applyRefusesWhenTheOperatorIsNotDesigned() {
        QFETCH(int, loaded);
        QFETCH(bool, badBeta);
        WorkbenchFixture fixture;
        LoadExamples(fixture, static_cast<Loaded>(loaded));
        if (badBeta) {
            fixture.bench->optionsDialog->betaEdit->setText(QStringLiteral("abc"));
            QTest::mouseClick(fixture.Main().refreshButton, Qt::LeftButton);
            fixture.dialogs.errors.clear();
        }
        const std::optional<std::string> refusal = OperatorExportRefusal(fixture.Design());
        QVERIFY(refusal.has_value());

        const qsizetype opensBefore = fixture.dialogs.openFilters.size();
        QTest::mouseClick(fixture.Main().applyOperatorButton, Qt::LeftButton);
        QTest::mouseClick(fixture.Main().exportOperatorButton, Qt::LeftButton);
        const QString message = QString::fromStdString(*refusal);
        QCOMPARE(fixture.dialogs.warnings, QStringList({message, message}));
        QCOMPARE(fixture.Main().statusBar->currentMessage(), message);
        QCOMPARE(fixture.dialogs.openFilters.size(), opensBefore);
        QCOMPARE(fixture.dialogs.saveAsFilters.size(), 0);
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(fixture.Main().Volumes().Task() == nullptr);
    }

    // Designed, the button writes the volume the engine writes with the
    // operator of the design: every trace, and the status bar says so.
    void appliesTheDesignedOperatorToAVolume() {
        const VolumeFolder folder(SmallVolume());
        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        const QString output = folder.File(QStringLiteral("out.sgy"));
        const qsizetype opensBefore = fixture.dialogs.openFilters.size();
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QVERIFY(ClickApply(fixture, folder.volume, output));
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(fixture.dialogs.openFilters.value(opensBefore), SegyVolumeFilters());
        // The seismic spectrum came from this volume: the open dialog starts
        // on it, selected.
        QCOMPARE(fixture.dialogs.openStartFolders.value(opensBefore), folder.volume);
        QCOMPARE(fixture.dialogs.saveAsSuffixes, QStringList{QStringLiteral("sgy")});
        QVERIFY(fixture.dialogs.saveAsFilters.value(0).value(0).contains(QStringLiteral("*.sgy")));
        QVERIFY(QFileInfo::exists(output));
        QCOMPARE(SegyReader(output.toStdString()).Layout().traceCount,
                 std::int64_t{SmallVolume().Traces()});
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("48 traces written to %1").arg(output));

        const QString reference = folder.File(QStringLiteral("reference.sgy"));
        ApplyOperatorToVolume(folder.volume.toStdString(), reference.toStdString(),
                              OperatorFromDesign(fixture.Design(), fixture.Session().Numbers()),
                              ApplyOptions{});
        QCOMPARE(VolumeContents(output), VolumeContents(reference));
    }

    // Cancel before the first block is written: no output, no temporary file
    // and no journal; an output that was there before stays as it was.
    void cancellingTheApplicationLeavesNothingBehind_data() {
        QTest::addColumn<bool>("outputExisted");
        QTest::newRow("a new output") << false;
        QTest::newRow("an output that existed") << true;
    }

    void cancellingTheApplicationLeavesNothingBehind() {
        QFETCH(bool, outputExisted);
        const VolumeFolder folder(SmallVolume());
        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        const QString output = folder.File(QStringLiteral("out.sgy"));
        const QByteArray old = "an older file";
        if (outputExisted) {
            QFile file(output);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        const QStringList entriesBefore = folder.Entries();
        HeldWork hold;
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QVERIFY(ClickApply(fixture, folder.volume, output));
        TaskProgressWindow* task = fixture.Main().Volumes().Task()->Window();
        QTRY_VERIFY(hold.Held());
        QTest::mouseClick(task->cancelButton, Qt::LeftButton);
        hold.Release();
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(folder.Entries(), entriesBefore);
        QCOMPARE(QFileInfo::exists(output), outputExisted);
        if (outputExisted) {
            QCOMPARE(VolumeContents(output), old);
        }
        QCOMPARE(
            fixture.Main().statusBar->currentMessage(),
            QStringLiteral("Operator application cancelled: nothing written to %1").arg(output));
    }

    // Cancel after blocks were written keeps the temporary output and the
    // journal of what it holds, and the status bar says how far it got.
    void cancellingMidRunKeepsTheRunToResume() {
        const VolumeFolder folder(ResumeVolume());
        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        const QString output = folder.File(QStringLiteral("out.sgy"));
        QVERIFY(InterruptApply(fixture, folder.volume, output));

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QVERIFY(QFileInfo::exists(folder.File(QStringLiteral(".out.sgy.nivra-tmp"))));
        QVERIFY(QFileInfo::exists(folder.File(QStringLiteral(".out.sgy.nivra-journal.0"))));
        // The first block certainly; others the threads had under way; never
        // all of them, as the held report keeps new blocks from starting.
        const std::int64_t blocks = ResumeRecordedBlocks(output);
        QVERIFY2(blocks >= 1 && blocks < kResumeBlocks, qPrintable(QString::number(blocks)));
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Operator application cancelled: %1 % done, kept to resume (apply "
                                "the same operator to the same output again)")
                     .arg(blocks * 100 / kResumeBlocks));
    }

    // Applying the same operator to the same volume and output again offers
    // to resume the run or start again; either gives the bytes of an
    // uninterrupted run and leaves no file of the run behind. Cancel in the
    // question touches nothing.
    void offersToResumeAnInterruptedRun_data() {
        QTest::addColumn<int>("choice"); // -1: Cancel
        QTest::newRow("resume") << 0;
        QTest::newRow("start again") << 1;
        QTest::newRow("cancel") << -1;
    }

    void offersToResumeAnInterruptedRun() {
        QFETCH(int, choice);
        const VolumeFolder folder(ResumeVolume());
        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        const QString output = folder.File(QStringLiteral("out.sgy"));
        QVERIFY(InterruptApply(fixture, folder.volume, output));
        const std::int64_t blocks = ResumeRecordedBlocks(output);
        const QString temporary = folder.File(QStringLiteral(".out.sgy.nivra-tmp"));
        const QString journal = folder.File(QStringLiteral(".out.sgy.nivra-journal.0"));
        const QStringList entriesBefore = folder.Entries();
        const QByteArray temporaryBefore = VolumeContents(temporary);
        const QByteArray journalBefore = VolumeContents(journal);
        const QString statusBefore = fixture.Main().statusBar->currentMessage();

        fixture.dialogs.choiceAnswers.push_back(choice < 0 ? std::nullopt
                                                           : std::optional<int>(choice));
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QCOMPARE(ClickApply(fixture, folder.volume, output), choice >= 0);
        const QString percent = QString::number(blocks * 100 / kResumeBlocks);
        QCOMPARE(fixture.dialogs.choiceLabels,
                 QList<QStringList>(
                     {{QStringLiteral("Resume the interrupted run (%1 % done)").arg(percent),
                       QStringLiteral("Start again")}}));
        const QString question = fixture.dialogs.choiceQuestions.value(0);
        QVERIFY2(question.contains(output) &&
                     question.contains(percent + QStringLiteral(" % done")),
                 qPrintable(question));
        if (choice < 0) {
            QCOMPARE(folder.Entries(), entriesBefore);
            QCOMPARE(VolumeContents(temporary), temporaryBefore);
            QCOMPARE(VolumeContents(journal), journalBefore);
            QCOMPARE(fixture.Main().statusBar->currentMessage(), statusBefore);
            QCOMPARE(fixture.dialogs.errors, QStringList());
            return;
        }
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(VolumeContents(output), ReferenceOutput(fixture, folder.volume));
        QCOMPARE(folder.Entries(), QStringList({"out.sgy", "vol.sgy"}));
        QString written = QStringLiteral("1000 traces written to %1").arg(output);
        if (choice == 0) {
            written += QStringLiteral("; %1 of 8 blocks kept from the interrupted run").arg(blocks);
        }
        QCOMPARE(fixture.Main().statusBar->currentMessage(), written);
    }

    // An interrupted run of another operator is never taken up: the question
    // says what differs and offers only to start again, which writes the new
    // operator's output; Cancel keeps the earlier run as it is.
    void asksAboutARunOfAnotherOperator_data() {
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("start again") << true;
        QTest::newRow("cancel") << false;
    }

    void asksAboutARunOfAnotherOperator() {
        QFETCH(bool, startAgain);
        const VolumeFolder folder(ResumeVolume());
        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        const QString output = folder.File(QStringLiteral("out.sgy"));
        QVERIFY(InterruptApply(fixture, folder.volume, output));
        const QString temporary = folder.File(QStringLiteral(".out.sgy.nivra-tmp"));
        const QStringList entriesBefore = folder.Entries();
        const QByteArray temporaryBefore = VolumeContents(temporary);

        // The other polarity: the operator's samples change.
        const std::vector<double> samplesBefore =
            OperatorFromDesign(fixture.Design(), fixture.Session().Numbers()).samples;
        OptionsDialog& options = *fixture.bench->optionsDialog;
        QTest::mouseClick(fixture.Main().optionsButton, Qt::LeftButton);
        if (options.europePolarityButton->isChecked()) {
            options.usaPolarityButton->click();
        } else {
            options.europePolarityButton->click();
        }
        QTest::mouseClick(options.okButton, Qt::LeftButton);
        QVERIFY(OperatorFromDesign(fixture.Design(), fixture.Session().Numbers()).samples !=
                samplesBefore);

        fixture.dialogs.choiceAnswers.push_back(startAgain ? std::optional<int>(0) : std::nullopt);
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QCOMPARE(ClickApply(fixture, folder.volume, output), startAgain);
        QCOMPARE(fixture.dialogs.choiceLabels,
                 QList<QStringList>({{QStringLiteral("Start again")}}));
        const QString question = fixture.dialogs.choiceQuestions.value(0);
        QVERIFY2(question.contains(QStringLiteral("differs from this one")) &&
                     question.contains(QStringLiteral(".out.sgy.nivra-journal.0")) &&
                     question.contains(QStringLiteral("operator")),
                 qPrintable(question));
        if (!startAgain) {
            QCOMPARE(folder.Entries(), entriesBefore);
            QCOMPARE(VolumeContents(temporary), temporaryBefore);
            QCOMPARE(fixture.dialogs.errors, QStringList());
            return;
        }
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(VolumeContents(output), ReferenceOutput(fixture, folder.volume));
        QCOMPARE(folder.Entries(), QStringList({"out.sgy", "vol.sgy"}));
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("1000 traces written to %1").arg(output));
    }

    // A failure after blocks were written (here the rename: a folder took
    // the output's name meanwhile) keeps the run and says how to resume it;
    // once the folder is gone, the resume keeps every block.
    void aFailureAfterBlocksKeepsTheRunToResume() {
        const VolumeFolder folder(ResumeVolume());
        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        const QString output = folder.File(QStringLiteral("out.sgy"));
        {
            HeldWork hold(kResumeTracesPerBlock);
            QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
            QVERIFY(ClickApply(fixture, folder.volume, output));
            QTRY_VERIFY(hold.Held());
            QVERIFY(QDir(folder.dir.path()).mkpath(QStringLiteral("out.sgy/taken")));
            hold.Release();
            QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
        }
        const QString tail = QStringLiteral("apply the same operator to the same output again to "
                                            "resume it");
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        const QString report = fixture.dialogs.errors.front();
        const QString kept =
            QStringLiteral("\nThe interrupted run of %1 is kept (100 % done): ").arg(output) + tail;
        QVERIFY2(report.endsWith(kept) && report.size() > kept.size(), qPrintable(report));
        const QString error = report.left(report.size() - kept.size());
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Operator application stopped: %1; 100 % done is kept: %2")
                     .arg(error, tail));
        QVERIFY(QFileInfo::exists(folder.File(QStringLiteral(".out.sgy.nivra-tmp"))));
        QCOMPARE(ResumeRecordedBlocks(output), kResumeBlocks);

        QVERIFY(QDir(output).removeRecursively());
        fixture.dialogs.errors.clear();
        fixture.dialogs.choiceAnswers.push_back(0);
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QVERIFY(ClickApply(fixture, folder.volume, output));
        QCOMPARE(fixture.dialogs.choiceLabels.value(0).value(0),
                 QStringLiteral("Resume the interrupted run (100 % done)"));
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(VolumeContents(output), ReferenceOutput(fixture, folder.volume));
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("1000 traces written to %1; 8 of 8 blocks kept from the "
                                "interrupted run")
                     .arg(output));
    }

    // Closing the workbench while the operator is applied cancels the work
    // as it ends; what was written is kept, and the next workbench resumes it
    // to the bytes of an uninterrupted run.
    void closingTheWorkbenchKeepsTheRunToResume() {
        const VolumeFolder folder(ResumeVolume());
        const QString output = folder.File(QStringLiteral("out.sgy"));
        {
            WorkbenchFixture fixture;
            QVERIFY(DesignFromVolume(fixture, folder.volume));
            HeldWork hold(kResumeTracesPerBlock);
            QVERIFY(ClickApply(fixture, folder.volume, output));
            const BackgroundTask* task = fixture.Main().Volumes().Task();
            QTRY_VERIFY(hold.Held());
            if (fixture.Session().Modified()) {
                fixture.dialogs.questionAnswers.push_back(QMessageBox::Discard);
            }
            QVERIFY(fixture.Main().close());
            // The work is released once the workbench's end has asked it to
            // stop (the task's cancel, then its wait).
            std::thread releaser([&] {
                while (!task->CancelRequested()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                hold.Release();
            });
            fixture.bench.reset();
            releaser.join();
            QCOMPARE(fixture.dialogs.errors, QStringList());
        }
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(QFileInfo::exists(folder.File(QStringLiteral(".out.sgy.nivra-tmp"))));
        const std::int64_t blocks = ResumeRecordedBlocks(output);
        QVERIFY2(blocks >= 1 && blocks < kResumeBlocks, qPrintable(QString::number(blocks)));

        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        fixture.dialogs.choiceAnswers.push_back(0);
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QVERIFY(ClickApply(fixture, folder.volume, output));
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(VolumeContents(output), ReferenceOutput(fixture, folder.volume));
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("1000 traces written to %1; %2 of 8 blocks kept from the "
                                "interrupted run")
                     .arg(output)
                     .arg(blocks));
    }

    // The real labelled question (no seam installed): a button per label,
    // then Cancel; Cancel and Escape answer nothing.
    void theRealLabelledQuestionAnswers_data() {
        QTest::addColumn<QString>("press"); // a label, "cancel" or "escape"
        QTest::addColumn<int>("chosen");    // -1: nothing
        QTest::newRow("the first label") << "Resume the interrupted run (25 % done)" << 0;
        QTest::newRow("the second label") << "Start again" << 1;
        QTest::newRow("Cancel") << "cancel" << -1;
        QTest::newRow("Escape") << "escape" << -1;
    }

    void theRealLabelledQuestionAnswers() {
        QFETCH(QString, press);
        QFETCH(int, chosen);
        SetDialogs(nullptr);
        const QStringList labels{QStringLiteral("Resume the interrupted run (25 % done)"),
                                 QStringLiteral("Start again")};
        QStringList shown;
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            answer.stop();
            for (QAbstractButton* button : box->buttons()) {
                if (button != box->button(QMessageBox::Cancel)) {
                    shown << button->text();
                }
            }
            if (press == QLatin1String("escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (press == QLatin1String("cancel")) {
                box->button(QMessageBox::Cancel)->click();
            } else {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == press) {
                        button->click();
                    }
                }
            }
        });
        answer.start();
        const std::optional<int> answered =
            Dialogs().Choose(nullptr, QStringLiteral("An interrupted run exists"), labels);
        QCOMPARE(answered.value_or(-1), chosen);
        shown.sort();
        QStringList expected = labels;
        expected.sort();
        QCOMPARE(shown, expected);
    }

    // A volume whose sample interval is not the operator's: the engine's
    // message in the error report, nothing written.
    void reportsAVolumeTheOperatorDoesNotFit() {
        const VolumeFolder folder(SmallVolume());
        TestVolume finer = SmallVolume();
        finer.sampleIntervalUs = 2000;
        const QString other = folder.File(QStringLiteral("finer.sgy"));
        WriteTestVolume(other, finer);
        WorkbenchFixture fixture;
        QVERIFY(DesignFromVolume(fixture, folder.volume));
        QString refusal;
        try {
            CheckOperatorMatchesVolume(
                OperatorFromDesign(fixture.Design(), fixture.Session().Numbers()),
                SegyReader(other.toStdString()).Layout());
        } catch (const UserError& error) {
            refusal = QString::fromUtf8(error.what());
        }
        QVERIFY(!refusal.isEmpty());

        const QString output = folder.File(QStringLiteral("out.sgy"));
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QVERIFY(ClickApply(fixture, other, output));
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
        QCOMPARE(fixture.dialogs.errors, QStringList{refusal});
        QVERIFY(!QFileInfo::exists(output));
        QCOMPARE(fixture.Main().statusBar->currentMessage(),
                 QStringLiteral("Operator application stopped: %1").arg(refusal));
    }

    // A volume given in the seismic place (dropped on the seismic chart, on
    // the command line, in any case of its extension) opens its options; in
    // the well place it is refused with a message naming it.
    void takesAVolumeOnlyInTheSeismicPlace_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("opens");
        QTest::newRow("dropped on the seismic chart") << "vol.sgy"
                                                      << "seismic drop" << true;
        QTest::newRow("first on the command line") << "VOL.SEGY"
                                                   << "first argument" << true;
        QTest::newRow("dropped on the well chart") << "vol.sgy"
                                                   << "well drop" << false;
        QTest::newRow("second on the command line") << "vol.Sgy"
                                                    << "second argument" << false;
    }

    void takesAVolumeOnlyInTheSeismicPlace() {
        QFETCH(QString, name);
        QFETCH(QString, how);
        QFETCH(bool, opens);
        const VolumeFolder folder(SmallVolume(), name);
        WorkbenchFixture fixture;
        MainWindow& main = fixture.Main();
        if (how == QLatin1String("seismic drop")) {
            DropOn(fixture.Charts().seismicChart, folder.volume);
        } else if (how == QLatin1String("well drop")) {
            DropOn(fixture.Charts().wellChart, folder.volume);
        } else {
            const QStringList arguments =
                how == QLatin1String("first argument")
                    ? QStringList{folder.volume}
                    : QStringList{ExampleFile("seismic_spectrum.txt"), folder.volume};
            const QList<InputRole> roles = StartupRoles(arguments);
            for (qsizetype i = 0; i < arguments.size(); ++i) {
                NivraApplication::RunHandler([&] { main.LoadInput(roles.at(i), arguments.at(i)); });
            }
        }
        VolumeSpectrumDialog* dialog = ShownSpectrumDialog(main);
        QCOMPARE(dialog != nullptr, opens);
        if (opens) {
            QVERIFY(dialog->isVisible());
            QVERIFY2(dialog->volumeLabel->text().startsWith(name),
                     qPrintable(dialog->volumeLabel->text()));
            QCOMPARE(fixture.dialogs.errors, QStringList());
            // OK loads the volume given, by its whole path.
            QTRY_VERIFY(dialog->okButton->isEnabled());
            QSignalSpy ended(&main.Volumes(), &VolumeCommands::TaskEnded);
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
            QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
            QCOMPARE(fixture.dialogs.errors, QStringList());
            QVERIFY(fixture.Design().inputs.SeismicVolume.has_value());
            QCOMPARE(QString::fromStdString(fixture.Design().inputs.SeismicVolume->path),
                     folder.volume);
        } else {
            QCOMPARE(fixture.dialogs.errors,
                     QStringList{QStringLiteral("\"%1\" is a SEG-Y volume: it loads as the seismic "
                                                "spectrum, not as the well spectrum")
                                     .arg(name)});
            QVERIFY(!fixture.Design().inputs.WellLoaded);
        }
    }

    // The progress window counts the traces done (the first block of 256
    // here, where the work is held) and goes when the work ends.
    void showsTheProgressOfTheWork() {
        const VolumeFolder folder(ManyTraceVolume());
        WorkbenchFixture fixture;
        HeldWork hold;
        QSignalSpy ended(&fixture.Main().Volumes(), &VolumeCommands::TaskEnded);
        QVERIFY(StartVolumeLoad(fixture, folder.volume));
        const QPointer<TaskProgressWindow> task = fixture.Main().Volumes().Task()->Window();
        QCOMPARE(task->textLabel->text(),
                 QStringLiteral("Computing the seismic spectrum of vol.sgy"));
        QTRY_VERIFY(hold.Held());
        QTRY_COMPARE(task->tracesLabel->text(), QStringLiteral("256 of 3200 traces"));
        QCOMPARE(task->progressBar->value(), 1000 * 256 / 3200);
        hold.Release();
        QVERIFY(ended.wait(kVolumeTaskTimeoutMs));
        QTRY_VERIFY(task.isNull());
        QVERIFY(fixture.Session().SeismicFromVolume());
    }
};

NIVRA_UI_TEST_MAIN(VolumeTest)
#include "volume_test.moc"

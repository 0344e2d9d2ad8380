// The section window, through the real windows: the twelfth button opens it on
// the volume the seismic spectrum came from; the traces chosen in it are the
// volume's (a range by positions from 1); a 2-D line opens on its first
// traces, pages through the rest and offers no inline or crossline; the after
// image is the engine's convolution of the shown traces
// with the design's operator, and follows every design run (the newest only);
// the analysis window is marked; with a text spectrum it asks for a volume; a
// right-click copies either image.

#include "support/segy_test_volume.h"
#include "support/workbench_fixture.h"

#include "engine/operators/operator_file.h"
#include "engine/segy/volume_apply.h"
#include "engine/segy/volume_section.h"
#include "engine/segy/volume_spectrum.h"
#include "ui/background_task.h"
#include "ui/chart_clipboard.h"
#include "ui/section_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

constexpr int kTimeoutMs = 30000;

// 4 inlines (100..103) x 6 crosslines (20..25), 64 samples at 4 ms: the
// interval of the example spectra, so their operator applies.
TestVolume SectionSmallVolume() {
    TestVolume volume;
    volume.inlines = 4;
    volume.crosslines = 6;
    volume.firstInline = 100;
    volume.firstCrossline = 20;
    volume.samplesPerTrace = 64;
    volume.sample = NoiseSample;
    return volume;
}

struct VolumeFile {
    QTemporaryDir dir;
    QString path;
    explicit VolumeFile(const TestVolume& contents = SectionSmallVolume())
        : path(dir.filePath(QStringLiteral("section.sgy"))) {
        WriteTestVolume(path, contents);
    }
};

// The analysis window of the volume spectrum, s.
constexpr double kSectionWindowStart = 0.04;
constexpr double kSectionWindowEnd = 0.2;

// The example well, then the volume's spectrum over the analysis window,
// loaded through the session as the volume dialog's OK loads it.
void DesignFromVolume(WorkbenchFixture& fixture, const QString& path) {
    fixture.LoadWell(ExampleFile("well_spectrum.txt"));
    VolumeSpectrumOptions options;
    options.windowS = std::pair{kSectionWindowStart, kSectionWindowEnd};
    fixture.Session().LoadSeismicVolumeSpectrum(ComputeVolumeSpectrum(path.toStdString(), options),
                                                path, options);
}

// Clicks the twelfth button and waits for the section to show.
bool OpenSection(WorkbenchFixture& fixture) {
    QSignalSpy shown(fixture.bench->sectionWindow.get(), &SectionWindow::SectionShown);
    QTest::mouseClick(fixture.Main().sectionButton, Qt::LeftButton);
    return !shown.isEmpty() || shown.wait(kTimeoutMs); // a refusal shows at once
}

bool ShowChoice(SectionWindow& window, int kind, const QString& first, const QString& last) {
    window.kindCombo->setCurrentIndex(kind);
    window.firstEdit->setText(first);
    window.lastEdit->setText(last);
    QSignalSpy shown(&window, &SectionWindow::SectionShown);
    QTest::mouseClick(window.showButton, Qt::LeftButton);
    return !shown.isEmpty() || shown.wait(kTimeoutMs);
}

// Every cell of image against the section's samples, exactly.
void CompareCells(QCPColorMap* image, const VolumeSection& expected) {
    QCPColorMapData* data = image->data();
    QCOMPARE(data->keySize(), static_cast<int>(expected.traces.size()));
    QCOMPARE(data->valueSize(), expected.samplesPerTrace);
    for (int t = 0; t < data->keySize(); ++t) {
        for (int i = 0; i < data->valueSize(); ++i) {
            if (data->cell(t, i) != expected.At(static_cast<std::size_t>(t), i)) {
                QFAIL(qPrintable(QStringLiteral("cell %1, %2: %3, expected %4")
                                     .arg(t)
                                     .arg(i)
                                     .arg(data->cell(t, i))
                                     .arg(expected.At(static_cast<std::size_t>(t), i))));
            }
        }
    }
}

// The cells of image, trace by trace.
std::vector<double> Cells(QCPColorMap* image) {
    QCPColorMapData* data = image->data();
    std::vector<double> cells;
    for (int t = 0; t < data->keySize(); ++t) {
        for (int i = 0; i < data->valueSize(); ++i) {
            cells.push_back(data->cell(t, i));
        }
    }
    return cells;
}

// Whether a computation of the window, the current one or one it replaced,
// still runs: each runs in a task of the window's own.
bool Computing(const SectionWindow& window) {
    const QList<BackgroundTask*> tasks =
        window.findChildren<BackgroundTask*>(Qt::FindDirectChildrenOnly);
    return std::any_of(tasks.begin(), tasks.end(),
                       [](const BackgroundTask* task) { return task->Running(); });
}

// The engine's convolution of the traces the window shows with the design's operator.
VolumeSection EngineAfter(WorkbenchFixture& fixture, const QString& path,
                          const SectionChoice& choice) {
    const VolumeSection before = ReadVolumeSection(path.toStdString(), choice, {});
    return ConvolveSection(before,
                           OperatorFromDesign(fixture.Design(), fixture.Session().Numbers()));
}

SectionChoice Choice(SectionChoice::Kind kind, std::int32_t line, std::int64_t first = 0,
                     std::int64_t last = 0) {
    SectionChoice choice;
    choice.kind = kind;
    choice.line = line;
    choice.firstTrace = first;
    choice.lastTrace = last;
    return choice;
}

// The colours a chart's plot area shows: one or two (background, grid) when
// its image draws nothing.
int SectionPlotColours(QCustomPlot* chart) {
    const QImage picture = chart->toPixmap().toImage();
    const QRect plot = chart->axisRect()->rect().adjusted(2, 2, -2, -2);
    QSet<QRgb> colours;
    for (int y = plot.top(); y <= plot.bottom(); y += 2) {
        for (int x = plot.left(); x <= plot.right(); x += 2) {
            colours.insert(picture.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

// Enough colours that the image of noise is drawn.
constexpr int kSectionDrawnColours = 8;

// Column `column` of image against the samples written for the trace at
// file position `position` (from 0), exactly: floats widen to doubles.
void CompareSectionColumn(QCPColorMap* image, int column, int position, int samples) {
    QCOMPARE(image->data()->valueSize(), samples);
    for (int i = 0; i < samples; ++i) {
        if (image->data()->cell(column, i) != static_cast<double>(NoiseSample(position, i))) {
            QFAIL(
                qPrintable(QStringLiteral("column %1 (trace %2 from 0), sample %3: %4, expected %5")
                               .arg(column)
                               .arg(position)
                               .arg(i)
                               .arg(image->data()->cell(column, i))
                               .arg(NoiseSample(position, i))));
        }
    }
}

// Whether the kind box offers kind (its item can be chosen).
bool SectionKindOffered(const SectionWindow& window, int kind) {
    const auto* model = qobject_cast<const QStandardItemModel*>(window.kindCombo->model());
    return model->item(kind)->isEnabled();
}

// A 2-D line: 10,000 traces of 8 samples, all on inline 0 and crossline 0.
constexpr int kSectionLineTraces = 10000;
constexpr int kSectionLineSamples = 8;
TestVolume SectionLineVolume() {
    TestVolume volume;
    volume.crosslines = kSectionLineTraces;
    volume.line = true;
    volume.samplesPerTrace = kSectionLineSamples;
    volume.sample = NoiseSample;
    return volume;
}

// Clicks button and waits for the section to show.
bool ClickSectionButton(SectionWindow& window, QPushButton* button) {
    QSignalSpy shown(&window, &SectionWindow::SectionShown);
    QTest::mouseClick(button, Qt::LeftButton);
    return !shown.isEmpty() || shown.wait(kTimeoutMs);
}

} // namespace

Q_DECLARE_METATYPE(nivra::SectionChoice)

using DesignEdit = std::function<void(DesignSession&)>;
Q_DECLARE_METATYPE(DesignEdit)

class SectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Opened on the volume the seismic spectrum came from, it shows the
    // first trace's inline; the before image holds the file's samples, the
    // after image the engine's convolution; the analysis window is marked
    // on both.
    void opensOnTheDesignsVolume() {
        const VolumeFile volume;
        WorkbenchFixture fixture;
        DesignFromVolume(fixture, volume.path);
        QVERIFY(fixture.Design().result.OperatorDesigned);
        const qsizetype asked = fixture.dialogs.openFilters.size();
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QVERIFY(window.isVisible());
        QVERIFY2(window.statusLabel->text().startsWith(QStringLiteral("section.sgy: ")),
                 qPrintable(window.statusLabel->text()));
        QCOMPARE(window.firstEdit->text(), QStringLiteral("100"));
        QCOMPARE(fixture.dialogs.openFilters.size(), asked); // nothing asked
        // A 3-D volume: every kind offered, no range to move through.
        QCOMPARE(window.kindCombo->currentIndex(), 0);
        for (int kind = 0; kind < 3; ++kind) {
            QVERIFY(SectionKindOffered(window, kind));
        }
        QVERIFY(!window.previousButton->isEnabled());
        QVERIFY(!window.nextButton->isEnabled());
        QCOMPARE(window.statusLabel->text(),
                 QStringLiteral("section.sgy: 6 traces, 64 samples of 0.004 s"));

        const SectionChoice inline100 = Choice(SectionChoice::Kind::Inline, 100);
        CompareCells(window.beforeImage,
                     ReadVolumeSection(volume.path.toStdString(), inline100, {}));
        CompareCells(window.afterImage, EngineAfter(fixture, volume.path, inline100));
        for (QCPItemStraightLine* line : window.windowLines) {
            QVERIFY(line->visible());
        }
        QCOMPARE(window.windowLines.at(0)->point1->coords().y(), kSectionWindowStart);
        QCOMPARE(window.windowLines.at(1)->point1->coords().y(), kSectionWindowEnd);
    }

    // The controls choose the traces: an inline, a crossline, a range in file
    // order by positions from 1.
    void showsTheChosenTraces_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<SectionChoice>("choice");
        QTest::addColumn<int>("traces");
        // Across: what the axis calls the traces, and the first one's number
        // (the numbers then rise by one from trace to trace).
        QTest::addColumn<QString>("across");
        QTest::addColumn<int>("firstNumber");
        // The first trace's file position from 0 (inline-major, 6 crosslines).
        QTest::addColumn<int>("firstPosition");
        QTest::newRow("inline 102")
            << 0 << "102"
            << "" << Choice(SectionChoice::Kind::Inline, 102) << 6 << "Crossline" << 20 << 12;
        QTest::newRow("crossline 23")
            << 1 << "23"
            << "" << Choice(SectionChoice::Kind::Crossline, 23) << 4 << "Inline" << 100 << 3;
        QTest::newRow("traces 5 to 13")
            << 2 << "5"
            << "13" << Choice(SectionChoice::Kind::TraceRange, 0, 5, 13) << 9 << "Trace" << 5 << 4;
        QTest::newRow("trace 7 alone")
            << 2 << "7"
            << "7" << Choice(SectionChoice::Kind::TraceRange, 0, 7, 7) << 1 << "Trace" << 7 << 6;
        QTest::newRow("the first trace")
            << 2 << "1"
            << "1" << Choice(SectionChoice::Kind::TraceRange, 0, 1, 1) << 1 << "Trace" << 1 << 0;
        QTest::newRow("to the last trace")
            << 2 << "20"
            << "24" << Choice(SectionChoice::Kind::TraceRange, 0, 20, 24) << 5 << "Trace" << 20
            << 19;
    }

    void showsTheChosenTraces() {
        QFETCH(int, kind);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(SectionChoice, choice);
        QFETCH(int, traces);
        QFETCH(QString, across);
        QFETCH(int, firstNumber);
        QFETCH(int, firstPosition);
        const VolumeFile volume;
        WorkbenchFixture fixture;
        DesignFromVolume(fixture, volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QVERIFY(ShowChoice(window, kind, first, last));
        QVERIFY2(window.beforeImage->visible(), qPrintable(window.statusLabel->text()));
        QCOMPARE(window.beforeImage->data()->keySize(), traces);
        CompareSectionColumn(window.beforeImage, 0, firstPosition, 64);
        CompareCells(window.beforeImage, ReadVolumeSection(volume.path.toStdString(), choice, {}));
        CompareCells(window.afterImage, EngineAfter(fixture, volume.path, choice));
        // Both images draw, one trace too.
        for (QCustomPlot* chart : {window.beforeChart, window.afterChart}) {
            QVERIFY(SectionPlotColours(chart) >= kSectionDrawnColours);
            // Ticks only at traces, each labelled with that trace's number.
            QCOMPARE(chart->xAxis->label(), across);
            const QVector<double> ticks = chart->xAxis->tickVector();
            const QVector<QString> labels = chart->xAxis->tickVectorLabels();
            int labelled = 0;
            for (qsizetype i = 0; i < ticks.size(); ++i) {
                const double place = ticks.at(i);
                if (place >= 1.0 && place <= traces) {
                    QCOMPARE(place, std::round(place));
                    QCOMPARE(labels.at(i), QString::number(firstNumber + int(place) - 1));
                    ++labelled;
                } else {
                    QCOMPARE(labels.at(i), QString());
                }
            }
            QVERIFY(labelled >= 1);
        }
    }

    // A range outside the volume's traces, or typed from 0, is refused by
    // positions from 1; one longer than a section holds, with the limit.
    void refusesARangeByPositionsFrom1_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message"); // after "SEG-Y volume "PATH": "
        QTest::newRow("past the end")
            << "20"
            << "25"
            << "the trace range 20:25 is not within its traces 1:24 (positions in the file, "
               "from 1, first to last)";
        QTest::newRow("from 0") << "0"
                                << "3"
                                << "the trace range 0:3 is not within its traces 1:24 (positions "
                                   "in the file, from 1, first to last)";
        QTest::newRow("reversed") << "9"
                                  << "8"
                                  << "the trace range 9:8 is empty: its first trace is after its "
                                     "last";
    }

    void refusesARangeByPositionsFrom1() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, message);
        const VolumeFile volume;
        WorkbenchFixture fixture;
        DesignFromVolume(fixture, volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QVERIFY(ShowChoice(window, 2, first, last));
        QCOMPARE(window.statusLabel->text(),
                 QStringLiteral("SEG-Y volume \"%1\": %2").arg(volume.path, message));
        QVERIFY(ShowChoice(window, 2, QStringLiteral("3"), QString()));
        QCOMPARE(window.statusLabel->text(),
                 QStringLiteral("A trace range needs its first and last trace (positions in the "
                                "file, from 1) as whole numbers"));
    }

    // A 2-D line opens on traces 1 to 8192 by position; Next and Previous
    // move through it by the range's width, within the file; Inline and
    // Crossline are not offered; a typed range longer than a section holds
    // is refused.
    void pagesThroughALine() {
        const VolumeFile volume(SectionLineVolume());
        WorkbenchFixture fixture;
        fixture.LoadExamplePair(); // 4 ms, as the line
        fixture.dialogs.openAnswers.push_back(volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QVERIFY2(window.beforeImage->visible(), qPrintable(window.statusLabel->text()));
        QCOMPARE(window.kindCombo->currentIndex(), 2);
        QVERIFY(!SectionKindOffered(window, 0));
        QVERIFY(!SectionKindOffered(window, 1));
        QVERIFY(SectionKindOffered(window, 2));
        QCOMPARE(window.firstEdit->text(), QStringLiteral("1"));
        QCOMPARE(window.lastEdit->text(), QStringLiteral("8192"));
        QCOMPARE(window.statusLabel->text(),
                 QStringLiteral("section.sgy: a 2-D line, traces 1–8192 of 10000, 8 samples of "
                                "0.004 s"));
        QCOMPARE(window.beforeImage->data()->keySize(), 8192);
        CompareSectionColumn(window.beforeImage, 0, 0, kSectionLineSamples);
        CompareSectionColumn(window.beforeImage, 8191, 8191, kSectionLineSamples);
        QVERIFY(!window.previousButton->isEnabled());
        QVERIFY(window.nextButton->isEnabled());
        // Across: the positions from 1, a tick's label its place.
        const QVector<double> ticks = window.beforeChart->xAxis->tickVector();
        const QVector<QString> labels = window.beforeChart->xAxis->tickVectorLabels();
        int labelled = 0;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            if (ticks.at(i) >= 1.0 && ticks.at(i) <= 8192.0) {
                QCOMPARE(labels.at(i), QString::number(ticks.at(i)));
                ++labelled;
            }
        }
        QVERIFY(labelled >= 1);

        QVERIFY(ClickSectionButton(window, window.nextButton));
        QCOMPARE(window.firstEdit->text(), QStringLiteral("8193"));
        QCOMPARE(window.lastEdit->text(), QStringLiteral("10000"));
        QCOMPARE(window.beforeImage->data()->keySize(), kSectionLineTraces - 8192);
        CompareSectionColumn(window.beforeImage, 0, 8192, kSectionLineSamples);
        CompareSectionColumn(window.beforeImage, kSectionLineTraces - 8193, kSectionLineTraces - 1,
                             kSectionLineSamples);
        CompareCells(window.afterImage,
                     EngineAfter(fixture, volume.path,
                                 Choice(SectionChoice::Kind::TraceRange, 0, 8193, 10000)));
        QVERIFY(window.statusLabel->text().contains(QStringLiteral("traces 8193–10000 of 10000")));
        QVERIFY(window.previousButton->isEnabled());
        QVERIFY(!window.nextButton->isEnabled());

        // Back by the width of 8193..10000, 1808 traces.
        QVERIFY(ClickSectionButton(window, window.previousButton));
        QCOMPARE(window.firstEdit->text(), QStringLiteral("6385"));
        QCOMPARE(window.lastEdit->text(), QStringLiteral("8192"));
        CompareSectionColumn(window.beforeImage, 0, 6384, kSectionLineSamples);

        QVERIFY(ShowChoice(window, 2, QStringLiteral("1"), QStringLiteral("10000")));
        QCOMPARE(window.statusLabel->text(),
                 QStringLiteral("SEG-Y volume \"%1\": the trace range 1:10000 holds 10000 "
                                "traces; a section shows at most 8192")
                     .arg(volume.path));
        QCOMPARE(window.beforeImage->data()->keySize(), 1808); // the range shown before

        // An inline asked of a line shows its opening range instead.
        QVERIFY(ShowChoice(window, 0, QStringLiteral("0"), QString()));
        QCOMPARE(window.kindCombo->currentIndex(), 2);
        QCOMPARE(window.firstEdit->text(), QStringLiteral("1"));
        QCOMPARE(window.lastEdit->text(), QStringLiteral("8192"));
        QCOMPARE(window.beforeImage->data()->keySize(), 8192);
    }

    // After a line, another volume (a 3-D one) offers every kind again and
    // opens on its first inline.
    void aVolumeAfterALineOpensOnItsFirstInline() {
        const VolumeFile line(SectionLineVolume());
        QTemporaryDir cubeDir;
        const QString cube = cubeDir.filePath(QStringLiteral("cube.sgy"));
        WriteTestVolume(cube, SectionSmallVolume());
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        fixture.dialogs.openAnswers.push_back(line.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QCOMPARE(window.kindCombo->currentIndex(), 2);

        fixture.dialogs.openAnswers.push_back(cube);
        QVERIFY(ClickSectionButton(window, window.volumeButton));
        QVERIFY2(window.statusLabel->text().startsWith(QStringLiteral("cube.sgy: 6 traces")),
                 qPrintable(window.statusLabel->text()));
        QCOMPARE(window.kindCombo->currentIndex(), 0);
        QCOMPARE(window.firstEdit->text(), QStringLiteral("100"));
        for (int kind = 0; kind < 3; ++kind) {
            QVERIFY(SectionKindOffered(window, kind));
        }
        QVERIFY(!window.previousButton->isEnabled());
        QVERIFY(!window.nextButton->isEnabled());
        CompareCells(
            window.beforeImage,
            ReadVolumeSection(cube.toStdString(), Choice(SectionChoice::Kind::Inline, 100), {}));
    }

    // The window keeps its colours, its kind of section and the numbers typed
    // for each kind through switching kinds, closing and reopening, a design
    // run and a new load of the same volume's spectrum.
    void keepsTheUsersChoicesWhileTheWorkbenchRuns() {
        const VolumeFile volume;
        WorkbenchFixture fixture;
        DesignFromVolume(fixture, volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        window.colourCombo->setCurrentIndex(1); // Grey
        QVERIFY(ShowChoice(window, 2, QStringLiteral("5"), QStringLiteral("9")));
        QVERIFY(ShowChoice(window, 1, QStringLiteral("23"), QString()));
        window.kindCombo->setCurrentIndex(2);
        QCOMPARE(window.firstEdit->text(), QStringLiteral("5"));
        QCOMPARE(window.lastEdit->text(), QStringLiteral("9"));
        window.kindCombo->setCurrentIndex(0);
        QCOMPARE(window.firstEdit->text(), QStringLiteral("100")); // the line first shown
        QVERIFY(!window.lastEdit->isEnabled());
        window.kindCombo->setCurrentIndex(1);
        QCOMPARE(window.firstEdit->text(), QStringLiteral("23"));
        window.close();

        fixture.Session().Refresh();
        DesignFromVolume(fixture, volume.path);
        QVERIFY(OpenSection(fixture));
        QCOMPARE(window.colourCombo->currentIndex(), 1);
        QCOMPARE(window.beforeImage->gradient().colorStops().value(0.0), QColor(Qt::black));
        QCOMPARE(window.kindCombo->currentIndex(), 1);
        QCOMPARE(window.firstEdit->text(), QStringLiteral("23"));
        CompareCells(window.beforeImage,
                     ReadVolumeSection(volume.path.toStdString(),
                                       Choice(SectionChoice::Kind::Crossline, 23), {}));
        window.kindCombo->setCurrentIndex(2);
        QCOMPARE(window.firstEdit->text(), QStringLiteral("5"));
        QCOMPARE(window.lastEdit->text(), QStringLiteral("9"));
    }

    // A run while the window is open recomputes the after image: it becomes
    // the engine's convolution with the new operator.
    void followsADesignRun_data() {
        QTest::addColumn<DesignEdit>("edit");
        QTest::newRow("polarity") << DesignEdit([](DesignSession& session) {
            session.SetPolarity(Polarity::Europe);
            session.Refresh();
        });
        QTest::newRow("length") << DesignEdit([](DesignSession& session) {
            session.SetOperatorSamplesText(QStringLiteral("21"));
            session.ApplyOperatorSamples();
        });
    }

    void followsADesignRun() {
        QFETCH(DesignEdit, edit);
        const VolumeFile volume;
        WorkbenchFixture fixture;
        DesignFromVolume(fixture, volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        const std::vector<double> earlier = Cells(window.afterImage);

        QSignalSpy shown(&window, &SectionWindow::SectionShown);
        edit(fixture.Session());
        QVERIFY(shown.wait(kTimeoutMs));
        QVERIFY(Cells(window.afterImage) != earlier);
        CompareCells(window.afterImage,
                     EngineAfter(fixture, volume.path, Choice(SectionChoice::Kind::Inline, 100)));
    }

    // Two runs in a row: the first computation is stale when it ends, so the
    // first images shown are the second run's.
    void showsOnlyTheNewestRun() {
        const VolumeFile volume;
        WorkbenchFixture fixture;
        DesignFromVolume(fixture, volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;

        QSignalSpy shown(&window, &SectionWindow::SectionShown);
        fixture.Session().SetOperatorSamplesText(QStringLiteral("31"));
        fixture.Session().ApplyOperatorSamples();
        fixture.Session().SetPolarity(Polarity::Europe);
        fixture.Session().Refresh();
        QVERIFY(shown.wait(kTimeoutMs));
        QCOMPARE(shown.size(), 1);
        CompareCells(window.afterImage,
                     EngineAfter(fixture, volume.path, Choice(SectionChoice::Kind::Inline, 100)));
        QTRY_VERIFY(!Computing(window));
        QCOMPARE(shown.size(), 1);
    }

    // With text spectra the window asks for a volume, then shows it; without
    // an answer it shows, says so and draws nothing.
    void asksForAVolumeWithATextSpectrum() {
        const VolumeFile volume;
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const qsizetype asked = fixture.dialogs.openFilters.size();
        fixture.dialogs.openAnswers.push_back(volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QCOMPARE(fixture.dialogs.openFilters.size(), asked + 1);
        QVERIFY2(window.statusLabel->text().startsWith(QStringLiteral("section.sgy: ")),
                 qPrintable(window.statusLabel->text()));
        CompareCells(window.beforeImage,
                     ReadVolumeSection(volume.path.toStdString(),
                                       Choice(SectionChoice::Kind::Inline, 100), {}));
        CompareCells(window.afterImage,
                     EngineAfter(fixture, volume.path, Choice(SectionChoice::Kind::Inline, 100)));
        for (QCPItemStraightLine* line : window.windowLines) {
            QVERIFY(!line->visible()); // no analysis window from a text spectrum
        }
    }

    // An operator at another interval than the volume's: the section shows
    // before, the after image stays empty and the window says why.
    void showsTheSectionWhenTheOperatorDoesNotApply() {
        TestVolume twoMs = SectionSmallVolume();
        twoMs.sampleIntervalUs = 2000;
        const VolumeFile volume(twoMs);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair(); // 4 ms
        fixture.dialogs.openAnswers.push_back(volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QVERIFY(window.beforeImage->visible());
        CompareCells(window.beforeImage,
                     ReadVolumeSection(volume.path.toStdString(),
                                       Choice(SectionChoice::Kind::Inline, 100), {}));
        QVERIFY(!window.afterImage->visible());
        QVERIFY(window.afterImage->data()->isEmpty());
        QVERIFY2(window.statusLabel->text().contains(QStringLiteral("differs from the volume's")),
                 qPrintable(window.statusLabel->text()));
    }

    void saysSoWithoutAVolume() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        fixture.dialogs.openAnswers.push_back(std::nullopt);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QVERIFY(window.isVisible());
        // Nothing drawn: no cell of either image holds a sample.
        for (QCPColorMap* image : {window.beforeImage, window.afterImage}) {
            const std::vector<double> cells = Cells(image);
            QVERIFY(
                std::all_of(cells.begin(), cells.end(), [](double cell) { return cell == 0.0; }));
        }
        QCOMPARE(window.statusLabel->text(), QStringLiteral("No volume: choose one with Volume…"));
    }

    // The clip of each image: the 99th percentile of its magnitudes, the
    // smallest value at or above 99 % of them; 1 for silence.
    void clipsAtTheRobustAmplitude_data() {
        QTest::addColumn<std::vector<double>>("samples");
        QTest::addColumn<double>("amplitude");
        std::vector<double> hundred; // -1, 2, -3, ..., 100: rank 99 of 100 is 99
        for (int k = 1; k <= 100; ++k) {
            hundred.push_back(k % 2 == 0 ? k : -k);
        }
        QTest::newRow("1 to 100, alternating signs") << hundred << 99.0;
        // 198 at 0.5 and two outliers: the 198th smallest of 200 is 0.5, so
        // both outliers are cut.
        std::vector<double> outliers(200, 0.5);
        outliers[7] = -1000.0;
        outliers[8] = 2.0;
        QTest::newRow("two outliers among 200") << outliers << 0.5;
        QTest::newRow("silence") << std::vector<double>(10, 0.0) << 1.0;
        QTest::newRow("nothing") << std::vector<double>{} << 1.0;
    }

    void clipsAtTheRobustAmplitude() {
        QFETCH(std::vector<double>, samples);
        QFETCH(double, amplitude);
        QCOMPARE(RobustAmplitude(samples), amplitude);
    }

    // A right-click on either image offers the copy; it puts the picture on
    // the clipboard as SVG and as an image.
    void copiesEitherImage_data() {
        QTest::addColumn<bool>("after");
        QTest::newRow("before") << false;
        QTest::newRow("after") << true;
    }

    void copiesEitherImage() {
        QFETCH(bool, after);
        const VolumeFile volume;
        WorkbenchFixture fixture;
        DesignFromVolume(fixture, volume.path);
        QVERIFY(OpenSection(fixture));
        SectionWindow& window = *fixture.bench->sectionWindow;
        QMenu* menu = after ? window.afterMenu : window.beforeMenu;
        QApplication::clipboard()->clear();
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().at(0)->trigger();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QVERIFY(data->data(QString::fromLatin1(kSvgMimeType)).contains("<svg"));
        QVERIFY(data->hasImage());
    }
};

NIVRA_UI_TEST_MAIN(SectionTest)
#include "section_test.moc"

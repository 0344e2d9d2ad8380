// The tie at the well through the real windows: the seismic spectrum from a
// SEG-Y volume, a well from its logs with its trace typed in the wells
// dialog, and the design run of that load. The ties are the engine's for that
// trace, the QC window and the report show them, and a reversed polarity is
// warned of. The volume is made from the well's own impedance, so the right
// polarity ties positively and the other one negatively.

#include "support/segy_test_volume.h"
#include "support/workbench_fixture.h"

#include "engine/design/qc_scorecard_record.h"
#include "engine/qc/well_tie.h"
#include "engine/segy/volume_spectrum.h"
#include "ui/qc_scorecard_panel.h"
#include "ui/qc_window.h"
#include "ui/report_window.h"
#include "ui/section_window.h"
#include "ui/wells_dialog.h"
#include "ui/workbench.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// Two-way time t = 2 z / kVelocity; the logs run from 1000 m to 1699.5 m,
// 0.6667 s to 1.133 s, and the well window lies inside that.
constexpr double kVelocity = 3000.0;
constexpr double kFirstDepth = 1000.0;
constexpr double kDepthStep = 0.5;
constexpr int kDepths = 1400;
constexpr double kSonic = 1.0e6 / kVelocity; // us/m
const QString kWindowStart = QStringLiteral("0.72");
const QString kWindowEnd = QStringLiteral("1.08");

// The volume: 3 x 3 traces of 1.28 s at 4 ms; the well at the middle one.
constexpr int kSamplesPerTrace = 320;
constexpr double kDt = 0.004;
constexpr std::int32_t kFirstInline = 10;
constexpr std::int32_t kFirstCrossline = 20;
constexpr std::int32_t kWellInline = 11;
constexpr std::int32_t kWellCrossline = 21;
constexpr int kWellTrace = 4; // file order, inline-major
constexpr double kRickerHz = 25.0;
// How long a section may take to show, ms (a 3 x 3 volume: far less, even sanitized).
constexpr int kWellTieSectionTimeoutMs = 60000;
constexpr float kNoiseShare = 0.01f;

// Density (g/cc) in layers of 6 m whose values follow a fixed pseudo-random
// sequence, so the impedance has edges across the whole band.
double Density(double depth) {
    const auto layer = static_cast<std::uint32_t>(std::floor(depth / 6.0));
    std::uint32_t state = layer * 2654435761u + 12345u;
    state = state * 1664525u + 1013904223u;
    return 2.2 + 0.3 * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
}

// The impedance the logs give at two-way time t, held at the log's ends.
double Impedance(double t) {
    const double lastDepth = kFirstDepth + kDepthStep * (kDepths - 1);
    const double depth = std::clamp(t * kVelocity / 2.0, kFirstDepth, lastDepth);
    return Density(depth) * 1000.0 * kVelocity;
}

// The trace at the well: the reflectivity of that impedance convolved with a
// zero-phase Ricker wavelet, a peak for an impedance increase.
std::vector<float> WellTrace() {
    std::vector<double> reflectivity(kSamplesPerTrace, 0.0);
    for (int k = 0; k + 1 < kSamplesPerTrace; ++k) {
        const double a = Impedance(k * kDt);
        const double b = Impedance((k + 1) * kDt);
        reflectivity[k] = (b - a) / (b + a);
    }
    std::vector<float> trace(kSamplesPerTrace, 0.0f);
    const double pi2 = std::numbers::pi * std::numbers::pi;
    for (int k = 0; k < kSamplesPerTrace; ++k) {
        double sum = 0.0;
        for (int j = 0; j < kSamplesPerTrace; ++j) {
            const double t = (k - j) * kDt;
            const double arg = pi2 * kRickerHz * kRickerHz * t * t;
            sum += reflectivity[j] * (1.0 - 2.0 * arg) * std::exp(-arg);
        }
        trace[k] = static_cast<float>(sum);
    }
    return trace;
}

std::string LasText(bool withPosition) {
    std::string text = "~VERSION INFORMATION\n"
                       " VERS.   2.0 : version\n"
                       " WRAP.   NO : one line per depth\n"
                       "~WELL INFORMATION\n"
                       " NULL.   -999.25 : null value\n";
    if (withPosition) {
        text += " XCOORD.M  500100.0 : x\n"
                " YCOORD.M  6700200.0 : y\n";
    }
    text += "~CURVE INFORMATION\n"
            " DEPT.M     : measured depth\n"
            " DT  .US/M  : sonic\n"
            " RHOB.G/CC  : density\n"
            "~A\n";
    for (int i = 0; i < kDepths; ++i) {
        const double z = kFirstDepth + kDepthStep * i;
        char line[80];
        std::snprintf(line, sizeof line, "%.1f %.6f %.6f\n", z, kSonic, Density(z));
        text += line;
    }
    return text;
}

std::string TimeDepthText() {
    std::string text = "# measured depth (m), two-way time (s)\n";
    for (const double z : {0.0, 1500.0, 3000.0}) {
        text += std::to_string(z) + " " + std::to_string(2.0 * z / kVelocity) + "\n";
    }
    return text;
}

// The ties in words, every digit of r, for a readable comparison.
QString TiesText(const std::vector<WellTie>& ties) {
    QStringList lines;
    for (const WellTie& tie : ties) {
        lines << QStringLiteral("%1 %2/%3 r=%4 lag=%5")
                     .arg(QString::fromStdString(tie.well))
                     .arg(tie.inlineNumber)
                     .arg(tie.crosslineNumber)
                     .arg(tie.r, 0, 'g', 17)
                     .arg(tie.lagSamples);
    }
    return lines.join(QLatin1Char('\n'));
}

struct Files {
    QTemporaryDir dir;

    QString Write(const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size())) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
        return path;
    }
};

} // namespace

class WellTieTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A well whose trace is typed ties at that trace, positively under the
    // volume's own polarity and negatively under the other, which is warned
    // of; a well with no trace and no position is not tied.
    void theTypedTraceTiesTheWell_data() {
        QTest::addColumn<bool>("europe");
        QTest::addColumn<bool>("traceTyped");
        QTest::newRow("USA, trace typed") << false << true;
        QTest::newRow("Europe, trace typed") << true << true;
        QTest::newRow("USA, no trace") << false << false;
    }
    void theTypedTraceTiesTheWell() {
        QFETCH(bool, europe);
        QFETCH(bool, traceTyped);
        Files files;
        const QString volume = files.dir.filePath(QStringLiteral("volume.sgy"));
        TestVolume cube;
        cube.inlines = 3;
        cube.crosslines = 3;
        cube.firstInline = kFirstInline;
        cube.firstCrossline = kFirstCrossline;
        cube.samplesPerTrace = kSamplesPerTrace;
        cube.sampleIntervalUs = static_cast<int>(std::lround(kDt * 1e6));
        const std::vector<float> atWell = WellTrace();
        float peak = 0.0f;
        for (const float value : atWell) {
            peak = std::max(peak, std::abs(value));
        }
        // Every other trace the reverse of the well's, so only the well's
        // own trace ties positively under the right polarity.
        cube.sample = [&](int trace, int sample) {
            const float sign = trace == kWellTrace ? 1.0f : -1.0f;
            return sign * atWell[sample] + kNoiseShare * peak * NoiseSample(trace, sample);
        };
        WriteTestVolume(volume, cube);
        const QString las = files.Write(QStringLiteral("w.las"), LasText(false));
        const QString timeDepth = files.Write(QStringLiteral("w_td.txt"), TimeDepthText());

        WorkbenchFixture fixture;
        fixture.Session().SetPolarity(europe ? Polarity::Europe : Polarity::USA);
        const VolumeSpectrumOptions options;
        fixture.Session().LoadSeismicVolumeSpectrum(
            ComputeVolumeSpectrum(volume.toStdString(), options), volume, options);
        WellsDialog& wells = fixture.Main().Wells();
        wells.show();
        fixture.dialogs.openAnswers.push_back(las);
        fixture.dialogs.openAnswers.push_back(timeDepth);
        QTest::mouseClick(wells.addButton, Qt::LeftButton);
        if (traceTyped) {
            wells.wellTable->item(0, WellsDialog::TraceColumn)
                ->setText(QStringLiteral("%1:%2").arg(kWellInline).arg(kWellCrossline));
        }
        wells.windowStartEdit->setText(kWindowStart);
        wells.windowEndEdit->setText(kWindowEnd);
        wells.sampleIntervalEdit->setText(QStringLiteral("0.004"));
        QTest::mouseClick(wells.loadButton, Qt::LeftButton);
        QCOMPARE(fixture.dialogs.errors, QStringList());

        const OperatorDesign& design = fixture.Design();
        QVERIFY(design.result.OperatorDesigned);
        QVERIFY(design.result.Qc.has_value());
        QVERIFY(design.result.Qc->matchedBandHz.has_value());
        const std::vector<WellTie>& ties = design.result.Qc->wellTies;
        QcScorecardPanel& panel = *fixture.bench->qcWindow->scorecardPanel;
        if (!traceTyped) {
            // The LAS file gives no X/Y: the only well cannot be placed, and
            // the scorecard says why.
            const QString problem = QStringLiteral(
                "Well \"w.las\": its LAS file gives no X and Y and no inline and crossline are "
                "given for it, so no trace lies at it");
            QVERIFY(ties.empty());
            QCOMPARE(QString::fromStdString(design.result.Qc->wellTieProblem), problem);
            QCOMPARE(panel.tiesValue->text(), problem);
            QVERIFY(panel.warningLabel->isHidden());
            return;
        }
        QCOMPARE(TiesText(ties),
                 TiesText(ComputeWellTies(design, *design.result.Qc->matchedBandHz)));
        QCOMPARE(ties.size(), std::size_t{1});
        QCOMPARE(ties[0].inlineNumber, kWellInline);
        QCOMPARE(ties[0].crosslineNumber, kWellCrossline);
        QCOMPARE(QString::fromStdString(ties[0].well), las);
        // The volume is the well's own impedance: a strong tie, its sign the
        // polarity's, at a lag of at most one sample (the reflectivity sits
        // half a sample from the impedance step).
        constexpr double kStrongTie = 0.5;
        constexpr int kLagTolerance = 1;
        QVERIFY2(std::abs(ties[0].r) >= kStrongTie, qPrintable(QString::number(ties[0].r)));
        QCOMPARE(ties[0].r < 0.0, europe);
        QVERIFY2(std::abs(ties[0].lagSamples) <= kLagTolerance,
                 qPrintable(QString::number(ties[0].lagSamples)));

        QCOMPARE(panel.tiesValue->text(), WellTieLine(ties[0], fixture.Session().Numbers()));
        QVERIFY(panel.tiesValue->text().startsWith(QStringLiteral("w.las  IL 11 XL 21: r = ")));
        QCOMPARE(!panel.warningLabel->isHidden(), europe);

        // The report window's last lines: the scorecard, and the warning.
        fixture.Main().ReportClicked();
        const QStringList report =
            fixture.bench->reportWindow->reportText->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(report.contains(QString::fromUtf8(kReversedPolarityWarning)), europe);

        // The section of the well's inline marks the well at its crossline,
        // the second trace of the line, on both images; another inline has
        // no mark.
        SectionWindow& section = *fixture.bench->sectionWindow;
        QSignalSpy opened(&section, &SectionWindow::SectionShown);
        QTest::mouseClick(fixture.Main().sectionButton, Qt::LeftButton);
        QVERIFY(!opened.isEmpty() || opened.wait(kWellTieSectionTimeoutMs));
        const auto showInline = [&section](int number) {
            section.kindCombo->setCurrentIndex(0);
            section.firstEdit->setText(QString::number(number));
            QSignalSpy shown(&section, &SectionWindow::SectionShown);
            QTest::mouseClick(section.showButton, Qt::LeftButton);
            return !shown.isEmpty() || shown.wait(kWellTieSectionTimeoutMs);
        };
        QVERIFY(showInline(kWellInline));
        QCOMPARE(section.wellLines.size(), std::size_t{2});
        QCOMPARE(section.wellLabels.size(), std::size_t{2});
        for (std::size_t i = 0; i < 2; ++i) {
            QCOMPARE(section.wellLines[i]->point1->key(), 2.0);
            QCOMPARE(section.wellLabels[i]->text(), QStringLiteral("w"));
        }
        QCOMPARE(section.wellLines[0]->parentPlot(), section.beforeChart);
        QCOMPARE(section.wellLines[1]->parentPlot(), section.afterChart);
        QVERIFY(showInline(kFirstInline));
        QVERIFY(section.wellLines.empty());
        QVERIFY(section.wellLabels.empty());

        // A trace range marks the well by its position in the file: the
        // well's trace is the fifth (from 1), the third of traces 3 to 7;
        // traces 6 to 9 miss it.
        const auto showRange = [&section](const QString& first, const QString& last) {
            section.kindCombo->setCurrentIndex(2);
            section.firstEdit->setText(first);
            section.lastEdit->setText(last);
            QSignalSpy shown(&section, &SectionWindow::SectionShown);
            QTest::mouseClick(section.showButton, Qt::LeftButton);
            return !shown.isEmpty() || shown.wait(kWellTieSectionTimeoutMs);
        };
        QCOMPARE(kWellTrace, 4); // from 0
        QVERIFY(showRange(QStringLiteral("3"), QStringLiteral("7")));
        QCOMPARE(section.wellLines.size(), std::size_t{2});
        for (std::size_t i = 0; i < 2; ++i) {
            QCOMPARE(section.wellLines[i]->point1->key(), 3.0);
            QCOMPARE(section.wellLabels[i]->text(), QStringLiteral("w"));
        }
        QVERIFY(showRange(QStringLiteral("6"), QStringLiteral("9")));
        QVERIFY(section.wellLines.empty());
    }
};

NIVRA_UI_TEST_MAIN(WellTieTest)
#include "well_tie_test.moc"

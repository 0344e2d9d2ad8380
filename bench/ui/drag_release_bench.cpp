// From the release of a dragged threshold line to every chart replotted: the
// design run the release starts, the redraw of the four main charts (the QC
// window, hidden, only takes its data), and the paint of the window, offscreen. N is the number of
// points of each spectrum.

#include "ui/design_charts.h"
#include "ui/design_session.h"
#include "ui/main_window.h"
#include "ui/plot_widgets.h"
#include "ui/workbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr double kNyquist = 250.0; // Hz: a 2 ms sample interval
constexpr std::uint32_t kSeed = 7;

// A seismic band of 8..60 Hz with cosine flanks and noise, in dB.
double SeismicLevel(double f, double noise) {
    const double pi = 3.141592653589793;
    double gain = 0.0;
    if (f >= 3.0 && f < 8.0) {
        gain = 0.5 - 0.5 * std::cos(pi * (f - 3.0) / 5.0);
    } else if (f >= 8.0 && f <= 60.0) {
        gain = 1.0;
    } else if (f > 60.0 && f < 110.0) {
        gain = 0.5 + 0.5 * std::cos(pi * (f - 60.0) / 50.0);
    }
    return 20.0 * std::log10(0.02 + gain * (1.0 + 0.15 * noise));
}

// "frequency<TAB>dB" lines of a seismic and a well spectrum of n points.
std::pair<std::string, std::string> SpectrumTexts(std::size_t n) {
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::string seismic;
    std::string well;
    const double step = kNyquist / static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) * step;
        seismic += std::to_string(f) + '\t' + std::to_string(SeismicLevel(f, noise(rng))) + '\n';
        const double wellDb = 80.0 - 16.0 * std::log10(std::max(f, step)) + 2.0 * noise(rng);
        well += std::to_string(f) + '\t' + std::to_string(wellDb) + '\n';
    }
    return {seismic, well};
}

// The workbench with both spectra of n points loaded through its session, as
// files in folder.
std::unique_ptr<nivra::ui::Workbench> LoadedWorkbench(std::size_t n, const QTemporaryDir& folder) {
    const auto [seismic, well] = SpectrumTexts(n);
    const QString seismicPath = folder.filePath(QStringLiteral("seismic.txt"));
    const QString wellPath = folder.filePath(QStringLiteral("well.txt"));
    for (const auto& [path, text] : {std::pair{seismicPath, seismic}, std::pair{wellPath, well}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size())) {
            throw std::runtime_error("cannot write the benchmark's spectra");
        }
    }
    auto workbench = nivra::ui::CreateWorkbench(nivra::NumberLocale::Point());
    nivra::ui::DesignSession& session = *workbench->session;
    session.LoadWellSpectrum(wellPath);
    session.LoadSeismicSpectrum(seismicPath);
    // A 200 ms operator, as an interpreter would set it.
    const double dt = session.Design().inputs.SampleInterval;
    session.SetOperatorSamplesText(QString::number(std::lround(0.2 / dt)));
    session.ApplyOperatorSamples();
    return workbench;
}

void Send(QWidget* widget, QEvent::Type type, QPoint position, Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons,
                      Qt::ControlModifier);
    QApplication::sendEvent(widget, &event);
}

// amplitudeLine: the amplitude line of the seismic chart; otherwise the end
// line of the operator chart.
void BM_DragReleaseToReplot(benchmark::State& state, bool amplitudeLine) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const QTemporaryDir folder;
    const auto workbench = LoadedWorkbench(n, folder);
    nivra::ui::MainWindow& window = *workbench->mainWindow;
    const nivra::OperatorDesign& design = workbench->session->Design();
    window.show();
    QApplication::processEvents();
    std::uint64_t runs = 0;
    QObject::connect(workbench->session.get(), &nivra::ui::DesignSession::Changed,
                     [&runs](const nivra::ui::SessionChange& change) {
                         runs += change.run.has_value() ? 1 : 0;
                     });

    QCustomPlot* chart =
        amplitudeLine ? window.Charts().seismicChart : window.Charts().operatorChart;
    int step = 1;
    for (auto _ : state) {
        const QPoint centre = chart->axisRect()->rect().center();
        QPoint line;
        if (amplitudeLine) {
            line = QPoint(centre.x(), static_cast<int>(std::lround(chart->yAxis->coordToPixel(
                                          design.settings.AmplitudeThreshold))));
        } else {
            line = QPoint(static_cast<int>(
                              std::lround(chart->xAxis->coordToPixel(design.settings.LengthEnd))),
                          centre.y());
        }
        const QPoint target = amplitudeLine ? line + QPoint(0, step) : line + QPoint(step, 0);
        step = -step;
        Send(chart, QEvent::MouseButtonPress, line, Qt::LeftButton);
        Send(chart, QEvent::MouseMove, target, Qt::LeftButton);
        QApplication::processEvents();

        const auto start = std::chrono::steady_clock::now();
        Send(chart, QEvent::MouseButtonRelease, target, Qt::NoButton);
        QApplication::processEvents();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["design_runs"] = static_cast<double>(runs);
}

// The charts' share alone: a design run outside the clock, announced to the
// benchmark alone, then the redraw of the four charts from the lists the
// session announced (the line move's and the run's) and the paint.
// The amplitude threshold alternates between its level after the load and a
// level a quarter of the way up to the largest amplitude before each run, so every run changes the
// operator and what derives from it: the charts skip lists whose points stay the same, and a run of
// unchanged inputs would measure nothing.
void BM_RedrawAfterRun(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const QTemporaryDir folder;
    const auto workbench = LoadedWorkbench(n, folder);
    nivra::ui::MainWindow& window = *workbench->mainWindow;
    window.show();
    QApplication::processEvents();
    const nivra::OperatorDesign& design = workbench->session->Design();
    const double threshold = design.settings.AmplitudeThreshold;
    const double raised = threshold + 0.25 * (design.inputs.SeismicSpectrum.MaxY() - threshold);
    nivra::ui::DesignSession& session = *workbench->session;
    QObject::disconnect(&session, &nivra::ui::DesignSession::Changed, nullptr, nullptr);
    nivra::ui::DesignLists announced;
    QObject::connect(
        &session, &nivra::ui::DesignSession::Changed,
        [&announced](const nivra::ui::SessionChange& change) { announced |= change.lists; });
    bool moved = false;
    for (auto _ : state) {
        announced = {};
        moved = !moved;
        session.MoveAmplitudeThreshold(moved ? raised : threshold);
        session.Refresh();
        const auto start = std::chrono::steady_clock::now();
        window.Charts().ShowDesign(announced);
        QApplication::processEvents();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

void BM_AmplitudeLineRelease(benchmark::State& state) {
    BM_DragReleaseToReplot(state, true);
}
void BM_LengthLineRelease(benchmark::State& state) {
    BM_DragReleaseToReplot(state, false);
}

BENCHMARK(BM_AmplitudeLineRelease)
    ->Arg(1025)
    ->Arg(65537)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAfterRun)->Arg(1025)->Arg(65537)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LengthLineRelease)
    ->Arg(1025)
    ->Arg(65537)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

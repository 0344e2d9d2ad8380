// From the release of a dragged threshold line to every chart replotted: the
// design run the release starts, the redraw of the four main charts and the
// QC window's, and the paint of the window, offscreen. N is the number of
// points of each spectrum.

#include "engine/design_run.h"
#include "engine/spectrum_import.h"
#include "ui/main_window.h"
#include "ui/plot_widgets.h"
#include "ui/workbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <chrono>
#include <cmath>
#include <random>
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

void Send(QWidget* widget, QEvent::Type type, QPoint position, Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons,
                      Qt::ControlModifier);
    QApplication::sendEvent(widget, &event);
}

// chartIndex 1: the amplitude line of Chart1; 4: the end line of Chart4.
void BM_DragReleaseToReplot(benchmark::State& state, int chartIndex) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto workbench = nivra::ui::CreateWorkbench();
    nivra::ui::TForm1& form = *workbench->Form1;
    nivra::OperatorDesign& design = form.Design();
    design.Numbers = nivra::NumberLocale::Point();
    const auto [seismic, well] = SpectrumTexts(n);
    nivra::LoadWellSpectrumText(design, well, "well.txt");
    nivra::LoadSeismicSpectrumText(design, seismic, "seismic.txt");
    // A 200 ms operator, as an interpreter would set it.
    nivra::SetOperatorLength(design,
                             static_cast<std::int32_t>(std::lround(0.2 / design.SampleInterval)));
    form.RunDesign();
    form.show();
    QApplication::processEvents();

    QCustomPlot* chart = chartIndex == 1 ? form.Chart1 : form.Chart4;
    int step = 1;
    for (auto _ : state) {
        const QPoint centre = chart->axisRect()->rect().center();
        QPoint line;
        if (chartIndex == 1) {
            line = QPoint(centre.x(), static_cast<int>(std::lround(
                                          chart->yAxis->coordToPixel(design.AmplitudeThreshold))));
        } else {
            line =
                QPoint(static_cast<int>(std::lround(chart->xAxis->coordToPixel(design.LengthEnd))),
                       centre.y());
        }
        const QPoint target = chartIndex == 1 ? line + QPoint(0, step) : line + QPoint(step, 0);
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
    state.counters["design_runs"] = static_cast<double>(form.DesignRunCount());
}

// The charts' share alone: a design run outside the clock, then the redraw of
// every chart from its fresh lists and the paint.
void BM_RedrawAfterRun(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto workbench = nivra::ui::CreateWorkbench();
    nivra::ui::TForm1& form = *workbench->Form1;
    nivra::OperatorDesign& design = form.Design();
    design.Numbers = nivra::NumberLocale::Point();
    const auto [seismic, well] = SpectrumTexts(n);
    nivra::LoadWellSpectrumText(design, well, "well.txt");
    nivra::LoadSeismicSpectrumText(design, seismic, "seismic.txt");
    form.show();
    form.RunDesign();
    QApplication::processEvents();
    for (auto _ : state) {
        nivra::RecomputeDesign(design);
        const auto start = std::chrono::steady_clock::now();
        form.RefreshCharts();
        QApplication::processEvents();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

void BM_AmplitudeLineRelease(benchmark::State& state) {
    BM_DragReleaseToReplot(state, 1);
}
void BM_LengthLineRelease(benchmark::State& state) {
    BM_DragReleaseToReplot(state, 4);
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

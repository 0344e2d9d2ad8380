// The benchmark program's entry. With the workbench built in, a QApplication
// exists before any benchmark runs, so widget benchmarks can create windows;
// without a display Qt draws offscreen.

#include <benchmark/benchmark.h>

#ifdef NIVRA_BENCH_WITH_UI
#include <QApplication>
#include <QtGlobal>
#endif

int main(int argc, char** argv) {
#ifdef NIVRA_BENCH_WITH_UI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// What the main-window tests share: the scripted dialog seam, the application
// object with the error report, the five windows built as the application
// builds them, and pixel helpers for driving the charts with simulated mouse
// events.

#include "scripted_dialogs.h"

#include "engine/operator_design.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/workbench.h"

#include <QPoint>
#include <QString>
#include <QTest>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace nivra::ui::test {

// The five windows with the scripted seam in force for their whole life; the
// main window shown, so its charts have their real sizes.
struct MainWindowFixture {
    ScriptedDialogs seam;
    std::unique_ptr<Workbench> bench;

    explicit MainWindowFixture(bool show = true) {
        SetDialogs(&seam);
        bench = CreateWorkbench();
        if (show) {
            bench->Form1->show();
            if (!QTest::qWaitForWindowExposed(bench->Form1.get())) {
                throw std::runtime_error("main window not exposed");
            }
        }
    }
    ~MainWindowFixture() {
        bench.reset();
        SetDialogs(nullptr);
    }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    TForm1& Form1() { return *bench->Form1; }
    OperatorDesign& Design() { return bench->Form1->Design(); }

    void LoadSeismic(const QString& path) {
        seam.openAnswers.push_back(path);
        Form1().SpeedButton1Click();
    }
    void LoadWell(const QString& path) {
        seam.openAnswers.push_back(path);
        Form1().SpeedButton2Click();
    }
    // Well first, so the seismic load ends with a design run.
    void LoadExamplePair() {
        LoadWell(ExampleFile("well_spectrum.txt"));
        LoadSeismic(ExampleFile("seismic_spectrum.txt"));
    }
};

// The widget pixel where a key and a value of the chart are drawn, rounded.
inline QPoint PixelOf(const QCustomPlot* chart, double key, double value) {
    return QPoint(static_cast<int>(std::lround(chart->xAxis->coordToPixel(key))),
                  static_cast<int>(std::lround(chart->yAxis->coordToPixel(value))));
}

// The middle of the chart's plot area.
inline QPoint PlotCentre(const QCustomPlot* chart) {
    return chart->axisRect()->rect().center();
}

// Simulated gestures: press, moves through the given points, release at the last.
inline void Drag(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 QPoint from, std::initializer_list<QPoint> through) {
    QTest::mousePress(widget, button, modifiers, from);
    QPoint last = from;
    for (const QPoint& point : through) {
        QTest::mouseMove(widget, point);
        last = point;
    }
    QTest::mouseRelease(widget, button, modifiers, last);
}

} // namespace nivra::ui::test

// A QtTest main whose application object carries the error report.
#define NIVRA_UI_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv) {                                                              \
        QApplication::setApplicationName(QStringLiteral("NIVRA"));                                 \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);                                         \
        nivra::ui::NivraApplication application(argc, argv);                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#pragma once
// What the main-window tests share: a dialog seam that answers from a script,
// the application object with the error report, the five windows built as the
// application builds them, and pixel helpers for driving the charts with
// simulated mouse events.

#include "engine/operator_design.h"
#include "ui/dialog_seam.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/workbench.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace nivra::ui::test {

class ScriptedSeam : public DialogSeam {
public:
    // Answers for the next dialogs, in order; nullopt stands for Cancel.
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> pictureAnswers;
    QStringList openStartFolders;
    QStringList messages;
    QStringList errors;
    bool continueAfterError = true;

    std::optional<QString> OpenFile(QWidget*, const QString& startFolder) override {
        openStartFolders << startFolder;
        return Next(openAnswers, "open");
    }
    std::optional<QString> SaveFile(QWidget*) override { return Next(saveAnswers, "save"); }
    std::optional<QString> SavePicture(QWidget*, const QStringList&) override {
        return Next(pictureAnswers, "save-picture");
    }
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    bool ReportError(const QString& message) override {
        errors << message;
        return continueAfterError;
    }

private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers,
                                       const char* dialog) {
        if (answers.empty()) {
            throw std::logic_error(std::string("no scripted answer for the ") + dialog + " dialog");
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

inline QString ExampleFile(const char* name) {
    return QStringLiteral(NIVRA_EXAMPLES_DIR "/") + QString::fromLatin1(name);
}

// The five windows with the scripted seam in force for their whole life; the
// main window shown, so its charts have their real sizes.
struct MainWindowFixture {
    ScriptedSeam seam;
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

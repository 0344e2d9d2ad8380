#pragma once
// What every window test shares: the scripted dialog seam, the workbench built
// the way the application builds it (session and five windows), the example
// spectra one call away through the load buttons, and helpers for driving
// charts with simulated mouse events and for checking window placement.

#include "scripted_dialogs.h"

#include "engine/design/design_display.h"
#include "engine/design/operator_design.h"
#include "ui/chart_series.h"
#include "ui/design_charts.h"
#include "ui/design_session.h"
#include "ui/glyphs.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/workbench.h"

#include <QtTest>

#include <QApplication>
#include <QDropEvent>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace nivra::ui::test {

// The window test program's classes by name: each runs its cases with the
// given arguments and returns QTest::qExec's result.
using TestClassRun = int (*)(int argc, char** argv);
inline std::map<QString, TestClassRun>& TestClasses() {
    static std::map<QString, TestClassRun> classes;
    return classes;
}
inline bool RegisterTestClass(const char* name, TestClassRun run) {
    TestClasses().emplace(QString::fromLatin1(name), run);
    return true;
}

// The workbench with the scripted seam in force for its whole life. With
// show, the main window is shown, so its charts have their real sizes.
struct WorkbenchFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<Workbench> bench;

    explicit WorkbenchFixture(bool show = true) {
        SetDialogs(&dialogs);
        // The user's separators, as the application reads them at start-up.
        bench = CreateWorkbench(NumberLocale::FromEnvironment());
        if (show) {
            bench->mainWindow->show();
            if (!QTest::qWaitForWindowExposed(bench->mainWindow.get())) {
                throw std::runtime_error("main window not exposed");
            }
        }
    }
    ~WorkbenchFixture() {
        bench.reset();
        SetDialogs(nullptr);
    }
    WorkbenchFixture(const WorkbenchFixture&) = delete;
    WorkbenchFixture& operator=(const WorkbenchFixture&) = delete;

    DesignSession& Session() { return *bench->session; }
    const OperatorDesign& Design() { return bench->session->Design(); }
    MainWindow& Main() { return *bench->mainWindow; }
    DesignCharts& Charts() { return bench->mainWindow->Charts(); }

    // Through the main window's load buttons, as the user does it.
    void LoadSeismic(const QString& path) {
        dialogs.openAnswers.push_back(path);
        Main().LoadSeismicClicked();
    }
    void LoadWell(const QString& path) {
        dialogs.openAnswers.push_back(path);
        Main().LoadWellClicked();
    }
    // Well first, so the seismic load ends with a design run.
    void LoadExamplePair() {
        LoadWell(ExampleFile("well_spectrum.txt"));
        LoadSeismic(ExampleFile("seismic_spectrum.txt"));
    }
};

// Which of the example spectra a test starts with.
enum class Loaded { Nothing, Seismic, Well, Pair };

// Loads the example spectra that loaded names, through the load buttons.
inline void LoadExamples(WorkbenchFixture& fixture, Loaded loaded) {
    switch (loaded) {
    case Loaded::Nothing:
        return;
    case Loaded::Seismic:
        fixture.LoadSeismic(ExampleFile("seismic_spectrum.txt"));
        return;
    case Loaded::Well:
        fixture.LoadWell(ExampleFile("well_spectrum.txt"));
        return;
    case Loaded::Pair:
        fixture.LoadExamplePair();
        return;
    }
}

// The widget pixel where a key and a value of the chart are drawn, rounded.
inline QPoint PixelOf(const QCustomPlot* chart, double key, double value) {
    return QPoint(static_cast<int>(std::lround(chart->xAxis->coordToPixel(key))),
                  static_cast<int>(std::lround(chart->yAxis->coordToPixel(value))));
}

// The middle of the chart's plot area.
inline QPoint PlotCentre(const QCustomPlot* chart) {
    return chart->axisRect()->rect().center();
}

// A file dropped on the middle of target, as a file manager drops it.
inline void DropOn(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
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

// The widgets Tab visits, in order, starting from first.
inline QList<QWidget*> TabChain(QWidget* first) {
    QList<QWidget*> chain;
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            chain << widget;
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && chain.size() < 100);
    return chain;
}

// Whether the window's client area sits in the middle of its screen's
// available area (to the pixel that integer halves may lose).
inline bool CentredOnScreen(const QWidget& window) {
    const QRect screen = window.screen()->availableGeometry();
    const QPoint offset = window.geometry().center() - screen.center();
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

// The picture an icon draws on a command button (32 x 32 pixels): a glyph
// loaded again is another QIcon, so glyphs compare by what they draw.
inline QImage GlyphPicture(const QIcon& icon) {
    return icon.pixmap(QSize(32, 32)).toImage();
}

// Whether the main window's mode button draws the glyph of mode ("CI", "SB"
// or "SW" as the command bar's glyphs draw it).
inline bool ShowsModeGlyph(const MainWindow& main, DesignMode mode) {
    const Glyphs glyphs = LoadGlyphs();
    const QIcon& expected = mode == DesignMode::ColourInversion   ? glyphs.modeCI
                            : mode == DesignMode::SpectralBlueing ? glyphs.modeSB
                                                                  : glyphs.modeSW;
    return GlyphPicture(main.modeButton->icon()) == GlyphPicture(expected);
}

// The design chart of that object name ("seismicChart", "wellChart",
// "designChart", "operatorChart"), or nullptr.
inline QCustomPlot* ChartNamed(const DesignCharts& charts, const QString& name) {
    for (QCustomPlot* chart :
         {charts.seismicChart, charts.wellChart, charts.designChart, charts.operatorChart}) {
        if (chart->objectName() == name) {
            return chart;
        }
    }
    return nullptr;
}

// One announcement of the session in words: the kind, and for a command that
// started a design run how far the run got.
inline QString Described(const SessionChange& change) {
    QString text;
    switch (change.kind) {
    case SessionChange::Kind::Design:
        text = QStringLiteral("Design");
        break;
    case SessionChange::Kind::LinePositions:
        text = QStringLiteral("LinePositions");
        break;
    case SessionChange::Kind::Display:
        text = QStringLiteral("Display");
        break;
    case SessionChange::Kind::Settings:
        text = QStringLiteral("Settings");
        break;
    }
    if (change.run) {
        if (change.run->completed) {
            text += QStringLiteral(", run completed");
        } else if (change.run->operatorSamplesSet) {
            text += QStringLiteral(", run stopped after the sample count");
        } else {
            text += QStringLiteral(", run stopped before the sample count");
        }
    }
    return text;
}

// What a spy on DesignSession::Changed caught, in order, in words.
inline QStringList Announced(const QSignalSpy& spy) {
    QStringList changes;
    for (const QList<QVariant>& arguments : spy) {
        changes << Described(qvariant_cast<SessionChange>(arguments.at(0)));
    }
    return changes;
}

// What differs between the main window's charts and the design: every series
// against its list, every threshold line against its position, the fit line
// against the fit and the time chart's vertical range against the last run's.
// Empty when the charts show the design as it stands.
inline QString ChartsDifferFromDesign(const DesignCharts& charts, const OperatorDesign& design) {
    using Point = std::pair<double, double>;
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    auto byKey = [](const Point& a, const Point& b) { return a < b; };
    QStringList faults;
    const DesignDisplay display = DisplayOf(design.result);
    const std::tuple<const QCPGraph*, const PointList*, const char*> series[] = {
        {charts.seismicArea, &design.inputs.SeismicSpectrum, "seismic spectrum"},
        {charts.wellPoints, &design.inputs.WellSpectrumLog10, "well spectrum"},
        {charts.wellTrendCurve, &design.result.WellTrend, "well trend"},
        {charts.operatorSpectrumCurve, &design.result.OperatorSpectrum, "operator spectrum curve"},
        {charts.normalisedSeismicArea, &design.inputs.SeismicSpectrumNormalised,
         "normalised seismic spectrum"},
        {charts.rawOperatorArea, &design.result.RawOperatorNormalised, "raw operator"},
        {charts.operatorSpectrumArea, &design.result.OperatorSpectrum, "operator spectrum area"},
        {charts.operatorCurve, &design.result.Operator, "operator"},
        {charts.kaiserCurve, &display.KaiserCurve, "Kaiser curve"},
    };
    for (const auto& [graph, list, name] : series) {
        // The graph keeps its points in order of key, whatever the list's order.
        std::vector<Point> drawn;
        for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd();
             ++point) {
            drawn.emplace_back(point->key, point->value);
        }
        std::vector<Point> listed;
        for (const ListPoint& point : list->Points()) {
            listed.emplace_back(point.x, point.y);
        }
        std::stable_sort(drawn.begin(), drawn.end(), byKey);
        std::stable_sort(listed.begin(), listed.end(), byKey);
        const bool equal = drawn.size() == listed.size() &&
                           std::equal(drawn.begin(), drawn.end(), listed.begin(),
                                      [&](const Point& a, const Point& b) {
                                          return same(a.first, b.first) && same(a.second, b.second);
                                      });
        if (!equal) {
            faults << QStringLiteral(
                          "the %1 series differs from its list (%2 points drawn, %3 listed)")
                          .arg(QString::fromLatin1(name))
                          .arg(drawn.size())
                          .arg(listed.size());
        }
    }
    const std::tuple<const QCPItemStraightLine*, Qt::Orientation, double, const char*> lines[] = {
        {charts.amplitudeThresholdLine, Qt::Horizontal, design.settings.AmplitudeThreshold,
         "amplitude threshold"},
        {charts.regressionLowLine, Qt::Vertical, design.settings.RegressionLowLog10,
         "low regression limit"},
        {charts.regressionHighLine, Qt::Vertical, design.settings.RegressionHighLog10,
         "high regression limit"},
        {charts.lengthStartLine, Qt::Vertical, design.settings.LengthStart, "length start"},
        {charts.lengthEndLine, Qt::Vertical, design.settings.LengthEnd, "length end"},
    };
    for (const auto& [line, orientation, position, name] : lines) {
        const double drawn = ConstantLinePosition(line, orientation);
        if (!same(drawn, position)) {
            faults << QStringLiteral("the %1 line is at %2, the design's at %3")
                          .arg(QString::fromLatin1(name))
                          .arg(drawn, 0, 'g', 17)
                          .arg(position, 0, 'g', 17);
        }
    }
    const QCPItemStraightLine* fit = charts.wellFitLine;
    if (fit->visible() != design.result.FitValid) {
        faults << QStringLiteral("the fit line is %1").arg(fit->visible() ? "shown" : "hidden");
    } else if (design.result.FitValid &&
               (!same(fit->point1->value(), design.result.FitIntercept) ||
                !same(fit->point2->value(), design.result.FitIntercept + design.result.FitSlope))) {
        faults << QStringLiteral("the fit line is not the design's fit");
    }
    if (display.TimeChartBottom && display.TimeChartTop &&
        *display.TimeChartBottom < *display.TimeChartTop &&
        charts.operatorChart->yAxis->range() !=
            QCPRange(*display.TimeChartBottom, *display.TimeChartTop)) {
        faults << QStringLiteral("the time chart's vertical range is not the run's");
    }
    return faults.join(QStringLiteral("; "));
}

} // namespace nivra::ui::test

// Registers a test class with the window test program (ui_test_main.cpp),
// which runs the class named on its command line under an application object
// that carries the error report, so errors that escape a handler reach the
// scripted seam.
#define NIVRA_UI_TEST_MAIN(TestClass)                                                              \
    [[maybe_unused]] static const bool nivraUiTestRegistered_##TestClass =                         \
        nivra::ui::test::RegisterTestClass(#TestClass, [](int argc, char** argv) {                 \
            TestClass test;                                                                        \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&test, argc, argv);                                                \
        });

#pragma once
// What the secondary-window tests share: the scripted dialog seam, and a
// workbench built the way the application builds it, with the example spectra
// one call away.

#include "scripted_dialogs.h"

#include "engine/operator_design.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/workbench.h"

#include <QtTest>

#include <QList>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <memory>

namespace nivra::ui::test {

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

// The five windows with the scripted seam in force for their whole life.
struct WorkbenchFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<Workbench> bench;

    WorkbenchFixture() {
        SetDialogs(&dialogs);
        bench = CreateWorkbench();
    }
    ~WorkbenchFixture() {
        bench.reset();
        SetDialogs(nullptr);
    }
    WorkbenchFixture(const WorkbenchFixture&) = delete;
    WorkbenchFixture& operator=(const WorkbenchFixture&) = delete;

    OperatorDesign& Design() { return bench->Form1->Design(); }

    // Through the main window's load buttons, as the user does it.
    void LoadSeismic(const QString& path) {
        dialogs.openAnswers.push_back(path);
        bench->Form1->SpeedButton1Click();
    }
    void LoadWell(const QString& path) {
        dialogs.openAnswers.push_back(path);
        bench->Form1->SpeedButton2Click();
    }
    // Well first, so the seismic load ends with a design run.
    void LoadExamplePair() {
        LoadWell(ExampleFile("well_spectrum.txt"));
        LoadSeismic(ExampleFile("seismic_spectrum.txt"));
    }
};

} // namespace nivra::ui::test

// A QtTest main whose application object is the workbench's own, so errors
// that escape a handler reach the error report (and so the scripted seam).
#define NIVRA_WINDOWS_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char** argv) {                                                              \
        nivra::ui::NivraApplication app(argc, argv);                                               \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

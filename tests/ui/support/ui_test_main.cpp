// nivra_ui_tests CLASS [QtTest arguments]: runs one registered window test
// class (NIVRA_UI_TEST_MAIN) offscreen, as its own QtTest program would.

#include "workbench_fixture.h"

#include <QStandardPaths>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    const auto& classes = nivra::ui::test::TestClasses();
    const auto found = argc > 1 ? classes.find(QString::fromLocal8Bit(argv[1])) : classes.end();
    if (found == classes.end()) {
        std::fprintf(stderr, "usage: %s CLASS [QtTest arguments]; classes:", argv[0]);
        for (const auto& [name, run] : classes) {
            std::fprintf(stderr, " %s", qPrintable(name));
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    // QtTest sees the program and the arguments after the class.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QStandardPaths::setTestModeEnabled(true);
    nivra::ui::NivraApplication application(count, arguments.data());
    return found->second(count, arguments.data());
}

// The README's picture of the workbench: the real windows, offscreen, with the
// example spectrum pair loaded through the load buttons and a design run,
// grabbed from the main window and written as PNG.
//
//   nivra_screenshot OUTPUT.png

#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/workbench.h"

#include <QDir>
#include <QPixmap>
#include <QTextStream>
#include <QToolButton>

#include <cstdio>
#include <optional>

namespace {

// Answers the open dialog with the next example file; says nothing.
class ExampleFiles final : public nivra::ui::DialogSeam {
public:
    explicit ExampleFiles(QStringList paths) : paths_(std::move(paths)) {}

    std::optional<QString> OpenFile(QWidget*, const QString&, const QStringList&) override {
        if (paths_.isEmpty()) {
            return std::nullopt;
        }
        return paths_.takeFirst();
    }
    std::optional<QString> SaveFile(QWidget*) override { return std::nullopt; }
    std::optional<QString> SaveFileAs(QWidget*, const QStringList&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SavePicture(QWidget*, const QStringList&) override {
        return std::nullopt;
    }
    void ShowMessage(QWidget*, const QString&) override {}
    void ShowWarning(QWidget*, const QString&) override {}
    bool ReportError(const QString& message) override {
        QTextStream(stderr) << "nivra_screenshot: " << message << '\n';
        failed = true;
        return true;
    }

    bool failed = false;

private:
    QStringList paths_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nivra_screenshot OUTPUT.png\n");
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setApplicationDisplayName(QStringLiteral("NIVRA"));
    nivra::ui::NivraApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);

    const QDir examples(QStringLiteral(NIVRA_EXAMPLES_DIR));
    ExampleFiles files({examples.filePath(QStringLiteral("well_spectrum.txt")),
                        examples.filePath(QStringLiteral("seismic_spectrum.txt"))});
    nivra::ui::SetDialogs(&files);
    const auto workbench = nivra::ui::CreateWorkbench();
    nivra::ui::MainWindow& window = *workbench->mainWindow;
    window.show();
    QApplication::processEvents();

    // As the user does it: well, then seismic (which runs the design), then Refresh.
    window.loadWellButton->click();
    window.loadSeismicButton->click();
    window.refreshButton->click();
    QApplication::processEvents();
    nivra::ui::SetDialogs(nullptr);
    const nivra::OperatorDesign& design = workbench->session->Design();
    if (files.failed || !design.SeismicLoaded || !design.WellLoaded) {
        std::fprintf(stderr, "nivra_screenshot: the example spectra did not load\n");
        return 1;
    }

    const QPixmap picture = window.grab();
    if (!picture.save(output, "PNG")) {
        std::fprintf(stderr, "nivra_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// The README's pictures of the workbench: the real windows, offscreen, with the
// example inputs loaded through the load buttons and a design run, grabbed and
// written as PNG.
//
//   nivra_screenshot OUTPUT.png
//       the example spectrum pair, the main window
//   nivra_screenshot --wells OUTPUT.png DIALOG.png
//       the example seismic spectrum and the three example wells' logs
//       (examples/wells/) through the wells dialog, window 0.5 to 1.5 s: the
//       main window with the wells' spread band, and the wells dialog

#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/wells_dialog.h"
#include "ui/workbench.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QToolButton>

#include <cstdio>
#include <optional>
#include <string_view>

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

bool SavePicture(QWidget& widget, const QString& path) {
    if (!widget.grab().save(path, "PNG")) {
        QTextStream(stderr) << "nivra_screenshot: cannot write " << path << '\n';
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    const bool wells = argc == 4 && std::string_view(argv[1]) == "--wells";
    if (argc != 2 && !wells) {
        std::fprintf(stderr, "usage: nivra_screenshot OUTPUT.png\n"
                             "       nivra_screenshot --wells OUTPUT.png DIALOG.png\n");
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setApplicationDisplayName(QStringLiteral("NIVRA"));
    nivra::ui::NivraApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[wells ? 2 : 1]);

    const QDir examples(QStringLiteral(NIVRA_EXAMPLES_DIR));
    const auto example = [&examples](const char* name) {
        return examples.filePath(QString::fromLatin1(name));
    };
    ExampleFiles files(
        wells ? QStringList{example("seismic_spectrum.txt"), example("wells/well_a.las"),
                            example("wells/well_a_td.txt"), example("wells/well_b.las"),
                            example("wells/well_b_td.txt"), example("wells/well_c.las"),
                            example("wells/well_c_td.txt")}
              : QStringList{example("well_spectrum.txt"), example("seismic_spectrum.txt")});
    nivra::ui::SetDialogs(&files);
    const auto workbench = nivra::ui::CreateWorkbench();
    nivra::ui::MainWindow& window = *workbench->mainWindow;
    window.show();
    QApplication::processEvents();

    if (wells) {
        // The seismic spectrum first, so the dialog takes its sample interval;
        // the first well through the well load, the others through Add Well.
        window.loadSeismicButton->click();
        window.loadWellButton->click();
        nivra::ui::WellsDialog& dialog = window.Wells();
        dialog.AddWellClicked();
        dialog.AddWellClicked();
        dialog.windowStartEdit->setText(QStringLiteral("0.5"));
        dialog.windowEndEdit->setText(QStringLiteral("1.5"));
        dialog.LoadClicked();
    } else {
        // As the user does it: well, then seismic (which runs the design), then Refresh.
        window.loadWellButton->click();
        window.loadSeismicButton->click();
        window.refreshButton->click();
    }
    QApplication::processEvents();
    nivra::ui::SetDialogs(nullptr);
    const nivra::OperatorDesign& design = workbench->session->Design();
    if (files.failed || !design.SeismicLoaded || !design.WellLoaded ||
        (wells && (!design.WellLogs || design.WellLogs->wells.size() != 3))) {
        std::fprintf(stderr, "nivra_screenshot: the example inputs did not load\n");
        return 1;
    }
    if (!SavePicture(window, output)) {
        return 1;
    }
    return !wells || SavePicture(window.Wells(), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}

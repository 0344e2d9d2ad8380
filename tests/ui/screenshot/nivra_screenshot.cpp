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
//   nivra_screenshot --section OUTPUT.png
//       the example volume's spectrum (window 0.5 to 1.5 s) and the example
//       well spectrum: the section window on inline 1010, before and after

#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/main_window.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/section_window.h"
#include "ui/wells_dialog.h"
#include "ui/workbench.h"

#include "engine/segy/volume_spectrum.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// Answers the open dialog with the next example file; says nothing.
class ExampleFiles final : public nivra::ui::DialogSeam {
public:
    explicit ExampleFiles(QStringList paths) : paths_(std::move(paths)) {}

    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&,
                                    const QStringList&) override {
        if (paths_.isEmpty()) {
            return std::nullopt;
        }
        return paths_.takeFirst();
    }
    std::optional<QString> SaveFileAs(QWidget*, const QString&, const QStringList&,
                                      const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SavePicture(QWidget*, const QString&, const QStringList&) override {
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

// The section window on inline 1010 of the example volume, whose spectrum is
// the seismic one, against the example well spectrum.
int SectionPicture(nivra::ui::Workbench& workbench, const QDir& examples, const QString& output) {
    const QString volume = examples.filePath(QStringLiteral("example_volume.sgy"));
    nivra::VolumeSpectrumOptions options;
    options.windowS = std::pair{0.5, 1.5};
    workbench.mainWindow->loadWellButton->click();
    workbench.session->LoadSeismicVolumeSpectrum(
        nivra::ComputeVolumeSpectrum(volume.toStdString(), options), volume, options);
    if (!workbench.session->Design().result.OperatorDesigned) {
        std::fprintf(stderr, "nivra_screenshot: the example volume did not design an operator\n");
        return 1;
    }
    nivra::ui::SectionWindow& window = *workbench.sectionWindow;
    window.resize(1000, 620);
    window.kindCombo->setCurrentIndex(0);
    window.firstEdit->setText(QStringLiteral("1010"));
    bool shown = false;
    QEventLoop loop;
    QObject::connect(&window, &nivra::ui::SectionWindow::SectionShown, &loop, [&shown, &loop] {
        shown = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    workbench.mainWindow->sectionButton->click();
    if (!shown) {
        loop.exec();
    }
    // A section shown reads "example_volume.sgy: N traces, ..."; the after
    // image is hidden when the operator did not apply.
    const bool drawn =
        shown && window.afterImage->visible() &&
        window.statusLabel->text().startsWith(QFileInfo(volume).fileName() + QStringLiteral(": "));
    if (!drawn) {
        QTextStream(stderr) << "nivra_screenshot: no section: " << window.statusLabel->text()
                            << '\n';
        return 1;
    }
    QApplication::processEvents();
    return SavePicture(window, output) ? 0 : 1;
}

int main(int argc, char** argv) {
    const bool wells = argc == 4 && std::string_view(argv[1]) == "--wells";
    const bool section = argc == 3 && std::string_view(argv[1]) == "--section";
    if (argc != 2 && !wells && !section) {
        std::fprintf(stderr, "usage: nivra_screenshot OUTPUT.png\n"
                             "       nivra_screenshot --wells OUTPUT.png DIALOG.png\n"
                             "       nivra_screenshot --section OUTPUT.png\n");
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("NIVRA"));
    QApplication::setApplicationDisplayName(QStringLiteral("NIVRA"));
    nivra::ui::NivraApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[wells || section ? 2 : 1]);

    const QDir examples(QStringLiteral(NIVRA_EXAMPLES_DIR));
    const auto example = [&examples](const char* name) {
        return examples.filePath(QString::fromLatin1(name));
    };
    ExampleFiles files(
        section ? QStringList{example("well_spectrum.txt")}
        : wells ? QStringList{example("seismic_spectrum.txt"), example("wells/well_a.las"),
                              example("wells/well_a_td.txt"), example("wells/well_b.las"),
                              example("wells/well_b_td.txt"), example("wells/well_c.las"),
                              example("wells/well_c_td.txt")}
                : QStringList{example("well_spectrum.txt"), example("seismic_spectrum.txt")});
    nivra::ui::SetDialogs(&files);
    const auto workbench = nivra::ui::CreateWorkbench(nivra::NumberLocale::FromEnvironment());
    nivra::ui::MainWindow& window = *workbench->mainWindow;
    window.show();
    QApplication::processEvents();

    if (section) {
        const int status = SectionPicture(*workbench, examples, output);
        nivra::ui::SetDialogs(nullptr);
        return files.failed ? 1 : status;
    }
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
    if (files.failed || !design.inputs.SeismicLoaded || !design.inputs.WellLoaded ||
        (wells && (!design.inputs.WellLogs || design.inputs.WellLogs->wells.size() != 3))) {
        std::fprintf(stderr, "nivra_screenshot: the example inputs did not load\n");
        return 1;
    }
    if (!SavePicture(window, output)) {
        return 1;
    }
    return !wells || SavePicture(window.Wells(), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}

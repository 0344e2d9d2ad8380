#include "ui/volume_commands.h"

#include "engine/core/user_error.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/journaled_apply.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"
#include "engine/segy/volume_spectrum.h"
#include "ui/background_task.h"
#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/input_files.h"
#include "ui/interrupted_apply.h"
#include "ui/nivra_application.h"
#include "ui/volume_spectrum_dialog.h"
#include "ui/volume_spectrum_warnings.h"

#include <QFileInfo>
#include <QStatusBar>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace nivra::ui {

namespace {

QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

VolumeCommands::VolumeCommands(QWidget* window, DesignSession& session, QStatusBar* statusBar)
    : window_(window), session_(session), statusBar_(statusBar) {}

VolumeCommands::~VolumeCommands() {
    delete task_.data();
    delete dialog_.data();
}

BackgroundTask* VolumeCommands::Task() const {
    return task_;
}

bool VolumeCommands::Busy() {
    if (task_ == nullptr) {
        return false;
    }
    statusBar_->showMessage(QStringLiteral("Wait for the volume work in progress to end"));
    return true;
}

void VolumeCommands::LoadSeismicVolume(const QString& path) {
    if (Busy()) {
        return;
    }
    // The options this volume was last loaded with, as a start.
    std::optional<VolumeSpectrumOptions> start;
    const std::optional<SeismicVolumeSource>& loaded = session_.Design().inputs.SeismicVolume;
    if (loaded && QFileInfo(QString::fromStdString(loaded->path)) == QFileInfo(path)) {
        start = loaded->options;
    }
    // A file that cannot be a volume (too short for its headers, truncated)
    // is refused here, its whole message in the error report, before any
    // options are asked for. Only the headers are read.
    SegyReader(path.toStdString(), start ? start->byteOrder : SegyByteOrder::Detect);
    delete dialog_.data();
    dialog_ = new VolumeSpectrumDialog(window_, path, session_.Numbers(), start);
    dialog_->setWindowModality(Qt::WindowModal);
    VolumeSpectrumDialog* dialog = dialog_;
    // The dialog stays (hidden) while its spectrum is computed: a refusal
    // shows it again with every field as typed.
    connect(dialog, &QDialog::finished, this, [this, dialog, path](int result) {
        const std::optional<VolumeSpectrumOptions> options = dialog->Options();
        if (result == QDialog::Accepted && options) {
            ComputeSpectrum(path, *options);
        } else {
            dialog->deleteLater();
        }
    });
    dialog->open();
}

void VolumeCommands::ComputeSpectrum(const QString& path, const VolumeSpectrumOptions& options) {
    auto spectrum = std::make_shared<VolumeSpectrum>();
    const std::string volume = path.toStdString();
    task_ = new BackgroundTask(
        this,
        [spectrum, volume, options](VolumeProgress& progress) {
            *spectrum = ComputeVolumeSpectrum(volume, options, &progress);
        },
        window_, QStringLiteral("Computing the seismic spectrum of %1").arg(FileName(path)));
    connect(
        task_, &BackgroundTask::Ended, this,
        [this, spectrum, path, options](BackgroundTask::Outcome outcome, const QString& error) {
            task_ = nullptr;
            NivraApplication::RunHandler([&] {
                switch (outcome) {
                case BackgroundTask::Outcome::Completed:
                    session_.LoadSeismicVolumeSpectrum(*spectrum, path, options);
                    // After the load's own message, which it replaces.
                    if (!spectrum->warnings.empty()) {
                        statusBar_->showMessage(
                            VolumeSpectrumWarningsMessage(path, spectrum->warnings));
                    }
                    return;
                case BackgroundTask::Outcome::Cancelled:
                    statusBar_->showMessage(
                        QStringLiteral("Seismic spectrum of %1 cancelled: the previous one stays")
                            .arg(FileName(path)));
                    return;
                case BackgroundTask::Outcome::Failed:
                    statusBar_->showMessage(QStringLiteral("Seismic spectrum of %1 not loaded: %2")
                                                .arg(FileName(path), error));
                    throw UserError(error.toStdString());
                }
            });
            // Refused: the options dialog again, as it was left, for a
            // correction; else it goes.
            if (dialog_ != nullptr) {
                const NivraApplication* application = NivraApplication::Instance();
                const bool ending = application != nullptr && application->EndRequested();
                if (outcome == BackgroundTask::Outcome::Failed && !ending) {
                    dialog_->open();
                } else {
                    dialog_->deleteLater();
                }
            }
            Q_EMIT TaskEnded();
        });
    task_->Start();
}

void VolumeCommands::SaveSpectrum() {
    if (const std::optional<QString> refusal = session_.SaveVolumeSpectrumRefusal()) {
        statusBar_->showMessage(*refusal);
        Dialogs().ShowWarning(window_, *refusal);
        return;
    }
    const std::optional<QString> path = Dialogs().SaveFileAs(
        window_, QStringLiteral("Choose the file to save the seismic spectrum in"),
        {QStringLiteral("Spectrum text files (*.txt)"), QStringLiteral("All files (*)")},
        QStringLiteral("txt"));
    if (!path) {
        return;
    }
    const std::size_t lines = session_.SaveVolumeSpectrum(*path);
    statusBar_->showMessage(
        QStringLiteral("Seismic spectrum of %1 frequencies written to %2").arg(lines).arg(*path));
}

void VolumeCommands::ApplyOperator() {
    if (Busy()) {
        return;
    }
    // A refusal is no error of the application: a warning with OK, nothing
    // asked and nothing written, as Export Operator refuses.
    if (const std::optional<std::string> refusal = OperatorExportRefusal(session_.Design())) {
        const QString message = QString::fromStdString(*refusal);
        statusBar_->showMessage(message);
        Dialogs().ShowWarning(window_, message);
        return;
    }
    // The open dialog starts on the volume the seismic spectrum came from,
    // selected (a file given as the start selects it); else in the last folder.
    const std::optional<SeismicVolumeSource>& volume = session_.Design().inputs.SeismicVolume;
    const QString start = volume ? QString::fromStdString(volume->path) : LastUsedFolder();
    const std::optional<QString> input = Dialogs().OpenFile(
        window_, QStringLiteral("Choose the SEG-Y volume to apply the operator to"), start,
        SegyVolumeFilters());
    if (!input) {
        return;
    }
    const std::optional<QString> output = Dialogs().SaveFileAs(
        window_, QStringLiteral("Choose the SEG-Y volume to write the filtered traces to"),
        {QStringLiteral("SEG-Y volumes (*.sgy *.segy)")}, QStringLiteral("sgy"));
    if (!output) {
        return;
    }
    const ConvolutionOperator op = OperatorFromDesign(session_.Design(), session_.Numbers());
    const std::string inputPath = input->toStdString();
    const std::string outputPath = output->toStdString();
    // Files an earlier run of this output left: resume, start again or
    // nothing, as the user says.
    const std::optional<EarlierRun> earlier =
        AskAboutEarlierRun(window_, inputPath, outputPath, op);
    if (!earlier) {
        return;
    }
    auto report = std::make_shared<JournaledReport>();
    // Set once the output is complete: a cancel that came too late to stop
    // the work leaves a written volume, and the status bar says so.
    auto written = std::make_shared<std::atomic<bool>>(false);
    task_ = new BackgroundTask(
        this,
        [op, inputPath, outputPath, earlier = *earlier, report, written](VolumeProgress& progress) {
            const SegyReader reader(inputPath);
            CheckOperatorMatchesVolume(op, reader.Layout());
            // The window counts from here; a cancel before the first block
            // leaves no file.
            if (progress.tracesDone) {
                progress.tracesDone(0, reader.Layout().traceCount);
            }
            ThrowIfCancelled(&progress);
            ApplyOperatorJournaled(reader, outputPath, op, earlier, ApplyOptions{}, &progress,
                                   *report);
            *written = true;
        },
        window_, QStringLiteral("Applying the operator to %1").arg(FileName(*input)));
    const QString outputFile = *output;
    connect(
        task_, &BackgroundTask::Ended, this,
        [this, report, written, outputFile](BackgroundTask::Outcome outcome, const QString& error) {
            task_ = nullptr;
            NivraApplication::RunHandler([&] {
                if (*written) {
                    statusBar_->showMessage(AppliedMessage(*report, outputFile));
                } else if (outcome == BackgroundTask::Outcome::Failed) {
                    statusBar_->showMessage(ApplyStoppedStatus(*report, error));
                    throw UserError(ApplyFailedMessage(*report, error, outputFile).toStdString());
                } else {
                    statusBar_->showMessage(ApplyCancelledMessage(*report, outputFile));
                }
            });
            Q_EMIT TaskEnded();
        });
    task_->Start();
}

} // namespace nivra::ui

#pragma once
// The workbench's commands on SEG-Y volumes: the seismic spectrum computed
// from a volume, that spectrum saved as text, and the designed operator
// applied to a whole volume. The long work runs in a BackgroundTask; its results
// reach the design only through the session, on the GUI thread. Outcomes go
// to the status bar; refusals to a warning box; failures to the error report.

#include "engine/segy/volume_spectrum_options.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QStatusBar;
class QWidget;

namespace nivra::ui {

class DesignSession;
class VolumeSpectrumDialog;
class BackgroundTask;

class VolumeCommands : public QObject {
    Q_OBJECT
public:
    // window: where the dialogs stand (and what owns this).
    VolumeCommands(QWidget* window, DesignSession& session, QStatusBar* statusBar);
    // Cancels running work and waits for it.
    ~VolumeCommands() override;

    // Opens the spectrum options dialog for the volume (window-modal); its OK
    // computes the spectrum in the background and loads it through the session.
    void LoadSeismicVolume(const QString& path);
    // Asks where and writes the loaded volume spectrum as text; refused with
    // a warning when the seismic spectrum did not come from a volume.
    void SaveSpectrum();
    // Refused like Export Operator when the operator is not designed; else
    // asks for a volume and an output name and applies the operator in the
    // background.
    void ApplyOperator();

    // The task while it runs.
    BackgroundTask* Task() const;

Q_SIGNALS:
    // A task ended and its outcome was shown (the session loaded its result,
    // or the status bar or the error report told why not).
    void TaskEnded();

private:
    void ComputeSpectrum(const QString& path, const nivra::VolumeSpectrumOptions& options);
    bool Busy();

    QWidget* window_;
    DesignSession& session_;
    QStatusBar* statusBar_;
    QPointer<VolumeSpectrumDialog> dialog_;
    QPointer<BackgroundTask> task_;
};

} // namespace nivra::ui

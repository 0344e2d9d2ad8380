#pragma once
// DesignSession: the one owner of the workbench's design. It holds the
// OperatorDesign, the "No. of Samples" text and the chart display switches,
// and it is the only code that changes them. Every command ends with one
// Changed announcement, also when the command stops at an error (the design
// is then as the failed stage left it, and the error propagates to the
// caller's error report). Windows draw what the session holds and forward
// the user's gestures here; they never change the design themselves.

#include "engine/design_run.h"
#include "engine/operator_design.h"
#include "engine/volume_spectrum.h"
#include "engine/well_spectrum.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace nivra::ui {

// The chart switches of the Options dialog.
struct ChartDisplay {
    bool grid = true;
    bool legend = true;
    bool kaiserCurve = true;
    Qt::Alignment legendCorner = Qt::AlignTop | Qt::AlignRight;
};

// What one command changed.
struct SessionChange {
    enum class Kind {
        Design,        // lists or values of the design: redraw from it
        LinePositions, // a dragged line moved; nothing was computed
        Display,       // grid, legend or Kaiser curve switch
        Settings,      // a typed setting (Beta text, polarity, sample-count text)
    };
    Kind kind = Kind::Design;
    // The design run the command made, when it made one that started (both
    // spectra loaded): how far it got, as the engine reports it.
    std::optional<nivra::DesignRunProgress> run;
    // The message of the error that stopped the command; empty when none did.
    QString error;
    // What the command did, in words, for the status bar; empty for line
    // moves, typed settings and display switches.
    QString outcome;
};

enum class RegressionLimit { Low, High };
enum class LengthLine { Start, End };

class DesignSession : public QObject {
    Q_OBJECT
public:
    explicit DesignSession(QObject* parent = nullptr);

    const nivra::OperatorDesign& Design() const { return design_; }
    // The "No. of Samples" text: set by every run that forms the sample count
    // and by the user's edits; the report prints it as it stands.
    const QString& OperatorSamplesText() const { return samplesText_; }
    const ChartDisplay& Display() const { return display_; }

    // Loads. The seismic load ends with a design run when the well is in.
    void LoadSeismicSpectrum(const QString& path);
    void LoadWellSpectrum(const QString& path);
    // A seismic spectrum computed from the SEG-Y volume at volumePath with
    // options (ComputeVolumeSpectrum, in a worker thread), loaded exactly as
    // its text reads back (nivra::LoadVolumeSpectrum, which records the volume
    // and options in the design); the session keeps the spectrum for
    // SaveVolumeSpectrum. Same announcement and errors as the text load.
    void LoadSeismicVolumeSpectrum(const nivra::VolumeSpectrum& spectrum, const QString& volumePath,
                                   const nivra::VolumeSpectrumOptions& options);
    // A well spectrum computed from LAS logs (ComputeWellLogsSpectrum), loaded
    // by nivra::LoadWellLogsSpectrum with the given treatment of the
    // regression limits. Same announcement and errors as the text load.
    void LoadWellLogsSpectrum(const nivra::WellLogsSpectrum& spectrum,
                              nivra::RegressionLimitsOnLoad limits);
    // Whether the seismic spectrum in the design was computed from a volume
    // (a later text load of the seismic spectrum clears it).
    bool SeismicFromVolume() const { return volumeSpectrum_.has_value(); }
    // Why SaveVolumeSpectrum may not save now, as the message the user sees,
    // or nullopt when it may.
    std::optional<QString> SaveVolumeSpectrumRefusal() const;
    // Writes that spectrum as text (VolumeSpectrumText with the design's
    // decimal separator), atomically; returns the number of lines written.
    // A refusal throws UserError and writes nothing.
    std::size_t SaveVolumeSpectrum(const QString& path) const;

    // CI -> SB -> SW -> CI, then a design run.
    void CycleMode();
    // A design run from the design as it stands.
    void Refresh();
    // Writes the operator file (atomically); returns the number of samples written.
    std::size_t ExportOperator(const QString& path) const;
    // The report lines with the sample-count text; nullopt when a spectrum is missing.
    std::optional<std::vector<std::string>> ProcessingReport() const;

    // Line drags: positions only, no run. Amplitude linear, regression limits
    // in log10 Hz, times in s.
    void MoveAmplitudeThreshold(double amplitude);
    void MoveRegressionLimit(RegressionLimit limit, double log10Hz);
    // The held length line goes to the pointer's time; the other one mirrors
    // it about time zero by the pointer's side of zero (MirrorLengthLines).
    void MoveLengthLine(LengthLine line, double pointerTime);
    // Releases: one design run each; the regression release first selects
    // the well points between the limits.
    void AmplitudeThresholdReleased();
    void RegressionLimitsReleased();
    void OperatorLengthReleased();

    // Typed settings, taken as they are typed: every run reads them.
    void SetKaiserBetaText(const QString& text);
    void SetPolarity(nivra::Polarity polarity);
    void SetOperatorSamplesText(const QString& text);

    // Options OK, in its order: the grid and legend switches; the Beta text
    // confirmed as a whole number (throws "… is an invalid integer"); the
    // Kaiser curve switch; the sample-count text as the operator length,
    // then a design run.
    void SetGridAndLegend(bool grid, bool legend);
    void ConfirmKaiserBeta();
    void SetKaiserCurveShown(bool shown);
    // The corner of every chart's plot where its legend sits.
    void SetLegendCorner(Qt::Alignment corner);
    void ApplyOperatorSamples();

Q_SIGNALS:
    // Once after every command, also after one that stopped at an error.
    void Changed(const nivra::ui::SessionChange& change);

private:
    // Runs work, then announces the change (with the run's progress when it
    // started one, the error that stopped it and the outcome of action in
    // words), whether work finished or threw.
    template <typename Work>
    void Command(SessionChange::Kind kind, const QString& action, Work&& work);
    // A command whose work is one design run.
    void RunCommand(const QString& action);
    QString Outcome(const QString& action, const SessionChange& change) const;
    // A design run whose outcome goes into run.
    void RunDesign(nivra::DesignRunProgress& run);
    void TakeOperatorSamples(const nivra::DesignRunProgress& run);

    nivra::OperatorDesign design_;
    // The spectrum the design's seismic spectrum was loaded from, when it
    // came from a volume.
    std::optional<nivra::VolumeSpectrum> volumeSpectrum_;
    QString samplesText_ = QStringLiteral("0");
    ChartDisplay display_;
};

// Wells from logs in words: the LAS file's name for one well, else "N wells".
QString WellLogsName(const std::vector<nivra::WellLogRecord>& wells);

// The mirror rule of the two length lines, before the held line moves: a
// pointer before time zero puts the end line at its mirror image, one after
// time zero the start line; at zero neither moves. It follows the pointer's
// side of zero, not the line held.
void MirrorLengthLines(nivra::OperatorDesign& design, double pointerTime);

} // namespace nivra::ui

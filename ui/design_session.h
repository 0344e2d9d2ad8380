#pragma once
// DesignSession: the one owner of the workbench's design. It holds the
// OperatorDesign, the "No. of Samples" text and the chart display switches,
// and it is the only code that changes them. Every command ends with one
// Changed announcement, also when the command stops at an error (the design
// is then as the failed stage left it, and the error propagates to the
// caller's error report). Windows draw what the session holds and forward
// the user's gestures here; they never change the design themselves.
// The session also keeps the separators the design's numbers are read and
// written with (files, reports, the Beta text, typed values): the user's, as
// the application read them at start-up, until a session file is opened,
// whose recorded separators then take their place.

#include "engine/core/file_fingerprint.h"
#include "engine/core/number_locale.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/operators/operator_formats.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/session/session_file.h"
#include "engine/wells/well_spectrum.h"
#include "ui/chart_display.h"
#include "ui/design_list_record.h"
#include "ui/design_lists.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nivra::ui {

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
    // The drawn parts of the design whose contents the command changed
    // (exactly those: a part that came out as it was is not in the set); a
    // chart redraws only the graphs and lines of these. Empty for typed
    // settings and display switches.
    DesignLists lists;
};

enum class RegressionLimit { Low, High };
enum class LengthLine { Start, End };

class DesignSession : public QObject {
    Q_OBJECT
public:
    explicit DesignSession(const nivra::NumberLocale& numbers, QObject* parent = nullptr);

    const nivra::OperatorDesign& Design() const { return design_; }
    // The separators of every text number of the design; the reference stays
    // valid for the session's life (an opened session file changes the value).
    const nivra::NumberLocale& Numbers() const { return numbers_; }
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
    // Writes that spectrum as text (VolumeSpectrumText with the session's
    // decimal separator), atomically; returns the number of lines written.
    // A refusal throws UserError and writes nothing.
    std::size_t SaveVolumeSpectrum(const QString& path) const;

    // CI -> SB -> SW -> CI, then a design run.
    void CycleMode();
    // A design run from the design as it stands.
    void Refresh();
    // Writes the operator file in the given form (atomically); returns the
    // number of samples written.
    std::size_t ExportOperator(const QString& path,
                               OperatorFileFormat format = OperatorFileFormat::Classic) const;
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

    // Saved sessions (nivra::CaptureSession, docs/session.md).
    // The fingerprint each input file had when the design loaded it, by the
    // path the load used; nullopt for any other path (the capture then
    // fingerprints the file as it is at the save).
    std::optional<nivra::FileFingerprint> KnownFingerprint(const std::string& path) const;
    // Whether a command changed the design, a setting, a display switch or a
    // line position since the last save or open (Refresh changes nothing).
    bool Modified() const { return modified_; }
    // Counts the design as it stands as nothing unsaved (the session path
    // stays): what the start-up loads from the command line is where the
    // work begins, not a change of it.
    void MarkUnmodified();
    // The session file last saved or opened; empty before any.
    const QString& SessionPath() const { return sessionPath_; }
    // Records the design as it stands with the load-time fingerprints, the
    // sample-count text, the chart switches and window, and the Wells
    // window's rows (kept only where they differ from the used wells), and
    // writes it to path atomically; path becomes the session's and nothing
    // is unsaved. Errors throw UserError (naming the file) and change nothing.
    void SaveSession(const QString& path, const std::optional<nivra::SessionWindowGeometry>& window,
                     std::vector<nivra::SessionWellRow> wellRows);
    // Takes the design a session file replayed (on the GUI thread): the
    // design, its separators, the volume spectrum, the record's sample-count text and chart
    // switches, and the inputs' fingerprints as the replay read them; path
    // becomes the session's and nothing is unsaved. One Changed announcement
    // (Kind::Design, every part of the design in its set), no design run.
    void AdoptSession(nivra::ReplayedSession replayed, const nivra::DesignSessionRecord& record,
                      std::map<std::string, nivra::FileFingerprint> fingerprints,
                      const QString& path);
    // The Wells window's rows of the session file last opened (its used
    // wells when it records none; none before any open): the window takes
    // them when SessionOpened is announced.
    const std::vector<nivra::SessionWellRow>& OpenedWellRows() const { return openedWellRows_; }
    // The Wells window's rows changed (a well added or removed, a tick, a
    // typed trace): the session has unsaved changes.
    void NoteWellRowsEdited();

Q_SIGNALS:
    // Once after every command, also after one that stopped at an error.
    void Changed(const nivra::ui::SessionChange& change);
    // The session path or Modified changed.
    void SaveStateChanged();
    // A session file's design was adopted (after its Changed announcement):
    // windows that keep settings of their own take them from the session.
    void SessionOpened();

private:
    // Runs work, then announces the change (with the run's progress when it
    // started one, the error that stopped it and the outcome of action in
    // words), whether work finished or threw.
    // marks: whether the command counts as an unsaved change.
    template <typename Work>
    void Command(SessionChange::Kind kind, const QString& action, Work&& work, bool marks = true);
    void SetSaveState(const QString& path, bool modified);
    // The fingerprint of path as it is now, kept for KnownFingerprint; a file
    // that cannot be read is forgotten (the load reports it).
    void RememberFingerprint(const std::string& path);
    // A command whose work is one design run.
    void RunCommand(const QString& action);
    QString Outcome(const QString& action, const SessionChange& change) const;
    // A design run whose outcome goes into run.
    void RunDesign(nivra::DesignRunProgress& run);
    void TakeOperatorSamples(const nivra::DesignRunProgress& run);

    nivra::OperatorDesign design_;
    nivra::NumberLocale numbers_;
    // The drawn parts of design_ as last announced.
    DesignListRecord announced_;
    // The spectrum the design's seismic spectrum was loaded from, when it
    // came from a volume.
    std::optional<nivra::VolumeSpectrum> volumeSpectrum_;
    QString samplesText_ = QStringLiteral("0");
    ChartDisplay display_;
    std::map<std::string, nivra::FileFingerprint> fingerprints_;
    QString sessionPath_;
    bool modified_ = false;
    std::vector<nivra::SessionWellRow> openedWellRows_;
};

// Wells from logs in words: the LAS file's name for one well, else "N wells".
QString WellLogsName(const std::vector<nivra::WellLogRecord>& wells);

// The mirror rule of the two length lines, before the held line moves: a
// pointer before time zero puts the end line at its mirror image, one after
// time zero the start line; at zero neither moves. It follows the pointer's
// side of zero, not the line held.
void MirrorLengthLines(nivra::OperatorDesign& design, double pointerTime);

} // namespace nivra::ui

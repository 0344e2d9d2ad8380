/*
 * Carries out the user's commands on the design and tells listeners what each one changed. A
 * command hands its work to Command, which runs it, scores a completed design, compares the drawn
 * parts with announced_, emits Changed and then, unless told otherwise, marks the session unsaved.
 * Line moves only store positions; releases, mode changes and applied options start a design run.
 * Saving and exporting emit no Changed, while AdoptSession replaces the whole state and makes its
 * own announcement.
 */
#include "ui/design_session.h"

#include "engine/core/atomic_file.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/design/processing_report.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/operators/operator_export.h"
#include "engine/qc/qc_scorecard.h"
#include "ui/session_display.h"

#include <QFileInfo>

#include <exception>
#include <utility>

namespace nivra::ui {

void MirrorLengthLines(OperatorDesign& design, double pointerTime) {
    // A pointer at -0.2 sets LengthEnd to 0.2, and one at 0.2 sets LengthStart to -0.2. The start
    // line thus gets only negative values here and the end line only positive ones.
    if (pointerTime < 0.0) {
        design.settings.LengthEnd = -pointerTime;
    } else if (pointerTime > 0.0) {
        design.settings.LengthStart = -pointerTime;
    }
}

namespace {

// The parts of the design a command of kind may change: all of them for a
// load or a design run, the lines for a line move, none otherwise.
DesignLists Candidates(SessionChange::Kind kind) {
    switch (kind) {
    case SessionChange::Kind::Design:
        return DesignLists::All();
    // While a line is dragged only these three short rows are compared, not the point lists, which
    // a line move leaves alone.
    case SessionChange::Kind::LinePositions:
        return {DesignList::AmplitudeThreshold, DesignList::RegressionLimits,
                DesignList::LengthLines};
    case SessionChange::Kind::Display:
    case SessionChange::Kind::Settings:
        break;
    }
    return {};
}

} // namespace

// announced_ is built from design_, which works because design_ is declared before it in the
// class; members are initialised in order of declaration. The first command is therefore compared
// with the empty starting design.
DesignSession::DesignSession(const nivra::NumberLocale& numbers, QObject* parent)
    : QObject(parent), numbers_(numbers), announced_(RecordOf(design_)) {}

// The work gets a fresh DesignRunProgress and reports through it how far its run came; announce
// reads it on both the normal and the error path. The error is rethrown after the announcement, so
// listeners have already seen the state it left when the caller handles it.
template <typename Work>
void DesignSession::Command(SessionChange::Kind kind, const QString& action, Work&& work,
                            bool marks) {
    SessionChange change;
    change.kind = kind;
    DesignRunProgress run;
    auto announce = [&](const QString& error) {
        // The sample-count text is updated before Changed goes out, so that a listener reading
        // OperatorSamplesText gets the count of this run, even when a later stage of it failed.
        TakeOperatorSamples(run);
        if (run.started) {
            change.run = run;
        }
        change.error = error;
        change.outcome = Outcome(action, change);
        // This also brings announced_ up to date before the signal, so a command started from a
        // listener is compared with the design as it is now.
        change.lists = TakeChangedLists(announced_, design_, Candidates(kind));
        Q_EMIT Changed(change);
        // The save state follows Changed, so listeners to Changed still see the earlier Modified.
        // A command that failed is marked too, since its work may have changed the design before
        // it stopped.
        if (marks) {
            SetSaveState(sessionPath_, true);
        }
    };
    try {
        std::forward<Work>(work)(run);
        // The scorecard judges every design a command finishes.
        if (run.completed) {
            ScoreDesign(design_, &run);
        }
    } catch (const std::exception& failure) {
        announce(QString::fromStdString(failure.what()));
        throw;
    }
    // This stands outside the try block so that an exception from a listener is not taken for a
    // failure of the work and announced a second time.
    announce({});
}

QString DesignSession::Outcome(const QString& action, const SessionChange& change) const {
    if (action.isEmpty()) {
        return {};
    }
    // A completed run is looked at before the error: if scoring fails after the run completed, the
    // text still says that the operator was designed, while change.error carries the message.
    if (change.run && change.run->completed) {
        return QStringLiteral("%1: operator designed").arg(action);
    }
    if (!change.error.isEmpty()) {
        return QStringLiteral("%1 stopped: %2").arg(action, change.error);
    }
    // Without both spectra the action is followed by a hint, as in "Mode X: load both spectra to
    // design the operator".
    if (!BothSpectraLoaded(design_)) {
        return QStringLiteral("%1: load both spectra to design the operator").arg(action);
    }
    return action;
}

void DesignSession::TakeOperatorSamples(const DesignRunProgress& run) {
    if (run.operatorSamplesSet) {
        samplesText_ = QString::number(design_.result.OperatorSamples);
    }
}

void DesignSession::RunDesign(DesignRunProgress& run) {
    RecomputeDesign(design_, numbers_, &run);
}

// A load stands once its design run has started: an error before that left
// the design as it was, one after it came from the run.
void DesignSession::LoadSeismicSpectrum(const QString& path) {
    const QString action =
        QStringLiteral("Seismic spectrum %1 loaded").arg(QFileInfo(path).fileName());
    RememberFingerprint(path.toStdString());
    Command(SessionChange::Kind::Design, action, [&](DesignRunProgress& run) {
        try {
            nivra::LoadSeismicSpectrum(design_, path.toStdString(), numbers_, &run);
        } catch (...) {
            if (run.started) {
                volumeSpectrum_.reset();
            }
            throw;
        }
        // The design's seismic spectrum now comes from a text file; a volume spectrum kept here
        // would let SaveVolumeSpectrum write one the design no longer uses.
        volumeSpectrum_.reset();
    });
}

void DesignSession::LoadSeismicVolumeSpectrum(const VolumeSpectrum& spectrum,
                                              const QString& volumePath,
                                              const VolumeSpectrumOptions& options) {
    const QString action =
        QStringLiteral("Seismic spectrum %1 loaded").arg(QFileInfo(volumePath).fileName());
    RememberFingerprint(volumePath.toStdString());
    Command(SessionChange::Kind::Design, action, [&](DesignRunProgress& run) {
        try {
            nivra::LoadVolumeSpectrum(design_, spectrum, volumePath.toStdString(), options,
                                      numbers_, &run);
        } catch (...) {
            // If the run had started, the new spectrum is already in the design and the kept copy
            // must match it, although the command failed. An earlier failure leaves both the
            // design and the copy as they were.
            if (run.started) {
                volumeSpectrum_ = spectrum;
            }
            throw;
        }
        volumeSpectrum_ = spectrum;
    });
}

// The sense is reversed: an empty result means that saving is allowed.
std::optional<QString> DesignSession::SaveVolumeSpectrumRefusal() const {
    if (volumeSpectrum_) {
        return std::nullopt;
    }
    return QStringLiteral("The seismic spectrum was not computed from a SEG-Y volume: there is no "
                          "volume spectrum to save");
}

std::size_t DesignSession::SaveVolumeSpectrum(const QString& path) const {
    // The check is repeated here, so a caller that did not ask first gets a UserError and the
    // empty optional is never dereferenced.
    if (const std::optional<QString> refusal = SaveVolumeSpectrumRefusal()) {
        throw UserError(refusal->toStdString());
    }
    WriteFileAtomically(path.toStdString(), VolumeSpectrumText(*volumeSpectrum_, numbers_.decimal));
    return volumeSpectrum_->frequencyHz.size();
}

void DesignSession::LoadWellSpectrum(const QString& path) {
    const QString action =
        QStringLiteral("Well spectrum %1 loaded").arg(QFileInfo(path).fileName());
    RememberFingerprint(path.toStdString());
    Command(SessionChange::Kind::Design, action, [&](DesignRunProgress& run) {
        nivra::LoadWellSpectrum(design_, path.toStdString(), numbers_, &run);
    });
}

QString WellLogsName(const std::vector<WellLogRecord>& wells) {
    if (wells.size() == 1) {
        return QFileInfo(QString::fromStdString(wells.front().input.lasPath)).fileName();
    }
    return QStringLiteral("%1 wells").arg(wells.size());
}

void DesignSession::LoadWellLogsSpectrum(const WellLogsSpectrum& spectrum,
                                         RegressionLimitsOnLoad limits) {
    const QString action =
        QStringLiteral("Well spectrum of %1 loaded").arg(WellLogsName(spectrum.wells));
    // Each well brings two input files. Fingerprints are kept by path, so a file shared by several
    // wells has one entry.
    for (const WellLogRecord& well : spectrum.wells) {
        RememberFingerprint(well.input.lasPath);
        RememberFingerprint(well.input.timeDepthPath);
    }
    Command(SessionChange::Kind::Design, action, [&](DesignRunProgress& run) {
        nivra::LoadWellLogsSpectrum(design_, spectrum, numbers_, limits, &run);
    });
}

void DesignSession::CycleMode() {
    const DesignMode next = NextDesignMode(design_.settings.DesignMode);
    const QString action = QStringLiteral("Mode %1").arg(QLatin1String(DesignModeName(next)));
    Command(SessionChange::Kind::Design, action, [&](DesignRunProgress& run) {
        // The mode is set before the run so that the run uses it; if the run fails, the new mode
        // stays.
        design_.settings.DesignMode = next;
        RunDesign(run);
    });
}

// Passing false for marks leaves the save state alone: a session with unsaved changes stays
// unsaved after a refresh.
void DesignSession::Refresh() {
    // A run from the design as it stands changes nothing a session records.
    Command(
        SessionChange::Kind::Design, QStringLiteral("Refresh"),
        [&](DesignRunProgress& run) { RunDesign(run); }, false);
}

std::size_t DesignSession::ExportOperator(const QString& path, OperatorFileFormat format) const {
    return nivra::ExportOperator(design_, path.toStdString(), format, numbers_);
}

std::optional<std::vector<std::string>> DesignSession::ProcessingReport() const {
    return BuildProcessingReport(design_, samplesText_.toStdString(), numbers_);
}

void DesignSession::MoveAmplitudeThreshold(double amplitude) {
    Command(SessionChange::Kind::LinePositions, {},
            [&](DesignRunProgress&) { design_.settings.AmplitudeThreshold = amplitude; });
}

void DesignSession::MoveRegressionLimit(RegressionLimit limit, double log10Hz) {
    Command(SessionChange::Kind::LinePositions, {}, [&](DesignRunProgress&) {
        (limit == RegressionLimit::Low ? design_.settings.RegressionLowLog10
                                       : design_.settings.RegressionHighLog10) = log10Hz;
    });
}

void DesignSession::MoveLengthLine(LengthLine line, double pointerTime) {
    Command(SessionChange::Kind::LinePositions, {}, [&](DesignRunProgress&) {
        // The mirror step comes first so that the held line ends at the pointer even when the
        // mirror rule picks that same line. With the start line held at 0.1, the mirror puts
        // LengthStart at -0.1 and the next statement makes it 0.1; LengthEnd stays put.
        MirrorLengthLines(design_, pointerTime);
        (line == LengthLine::Start ? design_.settings.LengthStart : design_.settings.LengthEnd) =
            pointerTime;
    });
}

void DesignSession::AmplitudeThresholdReleased() {
    RunCommand(QStringLiteral("Amplitude threshold moved"));
}

void DesignSession::RegressionLimitsReleased() {
    Command(SessionChange::Kind::Design, QStringLiteral("Regression limits moved"),
            [&](DesignRunProgress& run) {
                // Dragging a limit stores only its position, so the points between the new limits
                // have to be selected here before the run.
                SelectRegressionPoints(design_);
                RunDesign(run);
            });
}

void DesignSession::OperatorLengthReleased() {
    RunCommand(QStringLiteral("Operator length moved"));
}

void DesignSession::RunCommand(const QString& action) {
    Command(SessionChange::Kind::Design, action, [&](DesignRunProgress& run) { RunDesign(run); });
}

void DesignSession::SetKaiserBetaText(const QString& text) {
    const std::string value = text.toStdString();
    // The same text again returns before Command, so it neither emits Changed nor marks the
    // session unsaved.
    if (value == design_.settings.RunBetaText) {
        return;
    }
    Command(SessionChange::Kind::Settings, {},
            [&](DesignRunProgress&) { design_.settings.RunBetaText = value; });
}

void DesignSession::SetPolarity(Polarity polarity) {
    if (polarity == design_.settings.Polarity) {
        return;
    }
    Command(SessionChange::Kind::Settings, {},
            [&](DesignRunProgress&) { design_.settings.Polarity = polarity; });
}

void DesignSession::SetOperatorSamplesText(const QString& text) {
    if (text == samplesText_) {
        return;
    }
    // Only the text changes here; the operator length follows when ApplyOperatorSamples parses it.
    Command(SessionChange::Kind::Settings, {}, [&](DesignRunProgress&) { samplesText_ = text; });
}

void DesignSession::SetGridAndLegend(bool grid, bool legend) {
    Command(SessionChange::Kind::Display, {}, [&](DesignRunProgress&) {
        display_.grid = grid;
        display_.legend = legend;
    });
}

void DesignSession::ConfirmKaiserBeta() {
    Command(SessionChange::Kind::Settings, {}, [&](DesignRunProgress&) {
        // If ParseInteger throws, the assignment does not happen and the last confirmed value
        // stays.
        design_.settings.ConfirmedKaiserBeta = ParseInteger(design_.settings.RunBetaText);
    });
}

void DesignSession::SetKaiserCurveShown(bool shown) {
    Command(SessionChange::Kind::Display, {},
            [&](DesignRunProgress&) { display_.kaiserCurve = shown; });
}

void DesignSession::SetLegendCorner(Qt::Alignment corner) {
    Command(SessionChange::Kind::Display, {},
            [&](DesignRunProgress&) { display_.legendCorner = corner; });
}

void DesignSession::ApplyOperatorSamples() {
    Command(SessionChange::Kind::Design, QStringLiteral("Options applied"),
            [&](DesignRunProgress& run) {
                // Text that is not a whole number throws here, before the length is set or a run
                // starts. Otherwise the run that follows may replace the typed text with the
                // sample count it forms.
                SetOperatorLength(design_, ParseInteger(samplesText_.toStdString()));
                RunDesign(run);
            });
}

void DesignSession::RememberFingerprint(const std::string& path) {
    try {
        fingerprints_[path] = FingerprintFile(path);
    } catch (const UserError&) {
        // An entry from an earlier load is dropped, so that KnownFingerprint does not return an
        // outdated print for a file that can no longer be read.
        fingerprints_.erase(path);
    }
}

std::optional<FileFingerprint> DesignSession::KnownFingerprint(const std::string& path) const {
    const auto known = fingerprints_.find(path);
    if (known == fingerprints_.end()) {
        return std::nullopt;
    }
    return known->second;
}

void DesignSession::SetSaveState(const QString& path, bool modified) {
    // Repeated calls with the same state emit nothing, so a long drag signals SaveStateChanged at
    // most once, at its first move.
    if (path == sessionPath_ && modified == modified_) {
        return;
    }
    sessionPath_ = path;
    modified_ = modified;
    Q_EMIT SaveStateChanged();
}

void DesignSession::MarkUnmodified() {
    SetSaveState(sessionPath_, false);
}

void DesignSession::SaveSession(const QString& path,
                                const std::optional<SessionWindowGeometry>& window,
                                std::vector<SessionWellRow> wellRows) {
    DesignSessionRecord record = CaptureSession(
        design_, numbers_, samplesText_.toStdString(), ToSessionDisplay(display_), window,
        [this](const std::string& input) { return KnownFingerprint(input); });
    SetSessionWellRows(record, std::move(wellRows));
    // The file is written before the save state changes; a failed write throws here and leaves the
    // old path and the unsaved mark in place.
    WriteSessionFile(record, path.toStdString());
    SetSaveState(path, false);
}

void DesignSession::NoteWellRowsEdited() {
    SetSaveState(sessionPath_, true);
}

void DesignSession::AdoptSession(ReplayedSession replayed, const DesignSessionRecord& record,
                                 std::map<std::string, FileFingerprint> fingerprints,
                                 const QString& path) {
    // All members are replaced before the first signal, so no listener sees the new design with
    // the old separators, texts or switches.
    design_ = std::move(replayed.design);
    numbers_ = replayed.numbers;
    volumeSpectrum_ = std::move(replayed.volumeSpectrum);
    samplesText_ = QString::fromStdString(record.samplesText);
    display_ = FromSessionDisplay(record.display);
    fingerprints_ = std::move(fingerprints);
    openedWellRows_ = SessionWellRows(record);
    // A design of its own, drawn anew from every part.
    announced_ = RecordOf(design_);
    SessionChange change;
    change.kind = SessionChange::Kind::Design;
    change.lists = DesignLists::All();
    change.outcome = QStringLiteral("Session %1 opened").arg(QFileInfo(path).fileName());
    if (!BothSpectraLoaded(design_)) {
        // The opening text serves as the action, so Outcome adds the hint about loading both
        // spectra to it.
        change.outcome = Outcome(change.outcome, change);
    }
    Q_EMIT Changed(change);
    Q_EMIT SessionOpened();
    // The save state is set last, so edits that listeners note while they take over the session,
    // such as through NoteWellRowsEdited, do not leave it marked as unsaved.
    SetSaveState(path, false);
}

} // namespace nivra::ui

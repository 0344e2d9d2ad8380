#pragma once
// A saved design session (".nivra", JSON; docs/session.md): the inputs with
// their fingerprints and every option used to read them, the decimal
// separator, every position and setting of the design, the chart switches
// and the main window's geometry. Replaying a session loads the inputs as
// they were loaded and sets the positions and settings, so the design run
// gives the same design bit for bit. A session never copies its inputs.
//
// Paths: in memory always as the loads use them (absolute, or as given);
// in the file relative to the session file's folder when the input lies
// beneath that folder, absolute otherwise. Numbers are written so that they
// read back to the same double.

#include "engine/core/file_fingerprint.h"
#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"
#include "engine/segy/volume_progress.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/segy/volume_spectrum_options.h"
#include "engine/wells/well_log_source.h"

#include "engine/wells/time_depth_units.h"
#include <cstdint>
#include <functional>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// The value of the file's "format" key. A reader of format version N reads
// every version <= N; a later version is refused with a clear message.
// Version 2 adds the Wells window's rows ("wellRows"); version 3 the units of
// each well's time-depth table ("timeDepthUnits", in the used wells and in the
// rows), which a reader of version 2 would take as metres and seconds, and
// what a reader of version 2 would misread by ignoring it: a used well's
// placement other than IL:XL ("placement"), a row's trace text that is not
// IL:XL ("placement") and X/Y bytes that are not the defaults ("xByte",
// "yByte"). A file is written as version 3 only when it needs one of those,
// else as version 2 only when the rows differ from the used wells, every
// other file as version 1.
inline constexpr const char* kSessionFormatName = "nivra-session";
inline constexpr int kSessionFormatVersion = 3;
inline constexpr int kSessionWellRowsVersion = 2;
inline constexpr int kSessionTableUnitsVersion = 3;

// One input file as the session records it.
struct SessionFile {
    std::string path; // as the load used it
    FileFingerprint fingerprint;
    bool operator==(const SessionFile&) const = default;
};

// The seismic input: a text spectrum, or a SEG-Y volume with the options its
// spectrum was computed with.
struct SessionSeismicInput {
    SessionFile file;
    std::optional<VolumeSpectrumOptions> volume; // set: file is a SEG-Y volume
    bool operator==(const SessionSeismicInput&) const = default;
};

// One well from logs: its LAS file and time-depth table, its placement on a
// trace of the volume as the user gave it, and the units the table is
// written in.
struct SessionWell {
    SessionFile las;
    SessionFile timeDepth;
    WellTracePlacement placement;
    TimeDepthUnits timeDepthUnits;
    bool operator==(const SessionWell&) const = default;
};

// The well input: a text well spectrum, or wells from logs with the options
// their spectrum was computed with (the wells used, in order).
struct SessionWellInput {
    std::optional<SessionFile> text; // set for a text well spectrum
    std::vector<SessionWell> wells;  // non-empty for wells from logs
    WellLogOptions logOptions;       // meaningful with wells
    bool operator==(const SessionWellInput&) const = default;
};

// One row of the workbench's Wells window as it stands: its files, its "Use"
// tick, its trace text as typed (text: the trace of an unticked row is never
// checked, and a ticked row's may be typed wrong), and the units its
// time-depth table is read in. The trace text is held as the file holds it
// (SessionRowTraceText and SetSessionRowTraceText join and split it): text
// of the form A:B (one colon, A not the word "trace", not both sides empty)
// as its inline A and crossline B, any other text (none of the blank one) as
// placementText.
struct SessionWellRow {
    std::string lasPath; // as the window read it
    std::string timeDepthPath;
    bool used = true;
    std::string inlineText;
    std::string crosslineText;
    std::string placementText;
    TimeDepthUnits timeDepthUnits;
    bool operator==(const SessionWellRow&) const = default;
};

// The chart switches of the workbench (the batch tool writes the defaults).
struct SessionDisplay {
    bool grid = true;
    bool legend = true;
    bool kaiserCurve = true;
    // "top-right", "top-left", "bottom-right" or "bottom-left".
    std::string legendCorner = "top-right";
    bool operator==(const SessionDisplay&) const = default;
};

// The main window's place on the screen, in device-independent pixels.
struct SessionWindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool operator==(const SessionWindowGeometry&) const = default;
};

struct DesignSessionRecord {
    std::optional<SessionSeismicInput> seismic;
    std::optional<SessionWellInput> well;
    // The Wells window's rows where they differ from the used wells; none:
    // the rows are the used wells (SessionRowsOfUsedWells). The replay never
    // reads them.
    std::optional<std::vector<SessionWellRow>> wellRows;
    // The separators the inputs were read with; the replay reads with them.
    NumberLocale numbers = NumberLocale::Point();

    // Positions and settings, as OperatorDesign holds them.
    DesignMode mode = DesignMode::ColourInversion;
    std::int32_t confirmedKaiserBeta = 50;
    std::string runBetaText = "50";
    Polarity polarity = Polarity::USA;
    double amplitudeThreshold = 0.0;
    double regressionLowLog10 = 0.0;
    double regressionHighLog10 = 0.0;
    // false: the fit uses the whole well spectrum, as after a load.
    bool fitPointsSelectedByLimits = false;
    double lengthStart = 0.0;
    double lengthEnd = 0.0;
    // The "No. of Samples" text as it stands (the batch tool: the count).
    std::string samplesText = "0";

    SessionDisplay display;
    std::optional<SessionWindowGeometry> window; // none from the batch tool

    bool operator==(const DesignSessionRecord&) const = default;
};

// The record's positions and settings as the design holds them (the members
// of DesignSettings), and the record's copy of a design's settings.
DesignSettings SessionSettings(const DesignSessionRecord& record);
void SetSessionSettings(DesignSessionRecord& record, const DesignSettings& settings);

// A row's trace text as typed, from the parts the row holds, and the parts of
// a typed text, as SessionWellRow describes.
std::string SessionRowTraceText(const SessionWellRow& row);
void SetSessionRowTraceText(SessionWellRow& row, std::string_view text);

// The rows of the record's used wells, in order: each ticked, its trace text
// the placement as given (WellTracePlacementText; blank when none was given),
// its table's units; none with a text well spectrum or no well.
std::vector<SessionWellRow> SessionRowsOfUsedWells(const DesignSessionRecord& record);
// The rows a window shows for the record: its wellRows, else the used wells'.
std::vector<SessionWellRow> SessionWellRows(const DesignSessionRecord& record);
// Records rows as the record's wellRows, or none when they are the rows of
// its used wells (a file then stays version 1).
void SetSessionWellRows(DesignSessionRecord& record, std::vector<SessionWellRow> rows);

// The fingerprint of a file the design read, as the caller knows it. The
// workbench returns the fingerprint it took when it loaded the file (so a
// file changed between the load and the save is not recorded as the new
// content); nullopt, or no lookup at all, fingerprints the file now.
using KnownFingerprint = std::function<std::optional<FileFingerprint>(const std::string& path)>;

// The record of design as it stands: its inputs (from SeismicFileName /
// SeismicVolume and WellFileName / WellLogs), their fingerprints, its
// positions and settings, with the separators its inputs were read with
// (numbers), the given sample-count text, display and window. An input that
// cannot be fingerprinted throws UserError naming it.
DesignSessionRecord CaptureSession(const OperatorDesign& design, const NumberLocale& numbers,
                                   const std::string& samplesText, const SessionDisplay& display,
                                   const std::optional<SessionWindowGeometry>& window,
                                   const KnownFingerprint& known = {});

// The session file's text (indented JSON ending in LF), paths written
// relative to sessionPath's folder where they lie beneath it: version 3 with
// "timeDepthUnits" when a used well's or a written row's table is not in
// metres and seconds or another key of version 3 is needed (above), else version 2 with "wellRows"
// when the record's rows differ from its used wells, otherwise version 1 without that key.
std::string SessionText(const DesignSessionRecord& record, const std::string& sessionPath);
// SessionText written atomically to sessionPath (WriteFileAtomically).
void WriteSessionFile(const DesignSessionRecord& record, const std::string& sessionPath);

// Reads a session file; relative paths are resolved against sessionPath's
// folder. A damaged file, a missing or wrongly typed key, a value out of its
// range or a later format version throws UserError naming the file and what
// is wrong; nothing is returned half-read.
DesignSessionRecord ParseSessionText(std::string_view text, const std::string& sessionPath);
DesignSessionRecord ReadSessionFile(const std::string& sessionPath);

// The inputs whose content differs from their recorded fingerprints
// (FileChangedSince), in the record's order: seismic, well text, then each
// well's LAS and time-depth table. The Wells window's rows are no inputs.
std::vector<std::string> ChangedSessionInputs(const DesignSessionRecord& record);

// The design a session describes, with the separators it was read with (the
// record's: whoever adopts the design writes its numbers with them from then
// on) and the volume spectrum it computed when its seismic input is a SEG-Y
// volume (the workbench keeps it to save).
struct ReplayedSession {
    OperatorDesign design;
    NumberLocale numbers = NumberLocale::Point();
    std::optional<VolumeSpectrum> volumeSpectrum;
};

// Loads the record's inputs with its separators and options (a volume's
// spectrum through ComputeVolumeSpectrum with progress), then sets every
// position and setting, selects the fit points as recorded, and runs the
// design once. Load errors throw UserError as the loads do; an error of the
// final design run does not throw: it is the design's DesignStopReason, as
// in the workbench. Fingerprints are not checked here (ChangedSessionInputs);
// the Wells window's rows are not read.
ReplayedSession ReplaySession(const DesignSessionRecord& record,
                              VolumeProgress* progress = nullptr);

} // namespace nivra

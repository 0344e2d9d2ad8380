// The record of a design as it stands, and the check of its inputs.
#include "engine/session/session_file.h"

namespace nivra {

namespace {

SessionFile Recorded(const std::string& path, const KnownFingerprint& known) {
    // An empty lookup, the default argument of CaptureSession, tests false and goes straight to
    // fingerprinting the file as it is now.
    if (known) {
        if (std::optional<FileFingerprint> fingerprint = known(path)) {
            return {path, std::move(*fingerprint)};
        }
    }
    return {path, FingerprintFile(path)};
}

} // namespace

// Mirror of SetSessionSettings: a setting added to one must be added to the other, or it is lost
// between the design and its record.
DesignSettings SessionSettings(const DesignSessionRecord& record) {
    DesignSettings settings;
    settings.DesignMode = record.mode;
    settings.ConfirmedKaiserBeta = record.confirmedKaiserBeta;
    settings.RunBetaText = record.runBetaText;
    settings.Polarity = record.polarity;
    settings.AmplitudeThreshold = record.amplitudeThreshold;
    settings.RegressionLowLog10 = record.regressionLowLog10;
    settings.RegressionHighLog10 = record.regressionHighLog10;
    settings.FitPointsSelectedByLimits = record.fitPointsSelectedByLimits;
    settings.LengthStart = record.lengthStart;
    settings.LengthEnd = record.lengthEnd;
    return settings;
}

// Overwrites the design's settings and leaves the rest of the record, such as inputs, separators,
// display and window, as it was.
void SetSessionSettings(DesignSessionRecord& record, const DesignSettings& settings) {
    record.mode = settings.DesignMode;
    record.confirmedKaiserBeta = settings.ConfirmedKaiserBeta;
    record.runBetaText = settings.RunBetaText;
    record.polarity = settings.Polarity;
    record.amplitudeThreshold = settings.AmplitudeThreshold;
    record.regressionLowLog10 = settings.RegressionLowLog10;
    record.regressionHighLog10 = settings.RegressionHighLog10;
    record.fitPointsSelectedByLimits = settings.FitPointsSelectedByLimits;
    record.lengthStart = settings.LengthStart;
    record.lengthEnd = settings.LengthEnd;
}

DesignSessionRecord CaptureSession(const OperatorDesign& design, const NumberLocale& numbers,
                                   const std::string& samplesText, const SessionDisplay& display,
                                   const std::optional<SessionWindowGeometry>& window,
                                   const KnownFingerprint& known) {
    // Built locally, so an input that cannot be fingerprinted throws before the caller gets any
    // record. wellRows stays unset, which stands for rows equal to the used wells; a caller with
    // other rows passes them to SetSessionWellRows afterwards, since that compares them with the
    // wells filled in here.
    DesignSessionRecord record;
    // Only loaded inputs: a failed load leaves the design (and its flags) as
    // they were, so the Loaded flags tell which file the spectrum came from.
    if (design.inputs.SeismicLoaded) {
        SessionSeismicInput seismic;
        // A volume takes its path from the volume record, not from SeismicFileName. Its options go
        // along because the replay computes the spectrum again from them; for a text spectrum
        // volume stays unset, which is how readers tell the two apart.
        if (design.inputs.SeismicVolume) {
            seismic.file = Recorded(design.inputs.SeismicVolume->path, known);
            seismic.volume = design.inputs.SeismicVolume->options;
        } else {
            seismic.file = Recorded(design.inputs.SeismicFileName, known);
        }
        record.seismic = std::move(seismic);
    }
    if (design.inputs.WellLoaded) {
        SessionWellInput well;
        if (design.inputs.WellLogs) {
            // The order of the wells is kept. Each one records two files, LAS first, so three
            // wells make six fingerprints, and a file shared by two wells is recorded for both.
            for (const WellLogRecord& w : design.inputs.WellLogs->wells) {
                well.wells.push_back({Recorded(w.input.lasPath, known),
                                      Recorded(w.input.timeDepthPath, known), w.input.placement,
                                      w.input.timeDepthUnits});
            }
            well.logOptions = design.inputs.WellLogs->options;
        } else {
            well.text = Recorded(design.inputs.WellFileName, known);
        }
        record.well = std::move(well);
    }
    record.numbers = numbers;
    SetSessionSettings(record, design.settings);
    record.samplesText = samplesText;
    record.display = display;
    record.window = window;
    return record;
}

// An empty result means that no recorded input has changed. A path is added once per entry that
// refers to it, so a changed table shared by two wells appears twice.
std::vector<std::string> ChangedSessionInputs(const DesignSessionRecord& record) {
    std::vector<std::string> changed;
    const auto check = [&changed](const SessionFile& file) {
        if (FileChangedSince(file.path, file.fingerprint)) {
            changed.push_back(file.path);
        }
    };
    if (record.seismic) {
        check(record.seismic->file);
    }
    if (record.well) {
        if (record.well->text) {
            check(*record.well->text);
        }
        // With a text well spectrum from CaptureSession the list of wells is empty and this loop
        // does nothing, so no else is needed.
        for (const SessionWell& w : record.well->wells) {
            check(w.las);
            check(w.timeDepth);
        }
    }
    return changed;
}

} // namespace nivra

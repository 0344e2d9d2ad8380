// The record of a design as it stands, and the check of its inputs.
#include "engine/session/session_file.h"

namespace nivra {

namespace {

SessionFile Recorded(const std::string& path, const KnownFingerprint& known) {
    if (known) {
        if (std::optional<FileFingerprint> fingerprint = known(path)) {
            return {path, std::move(*fingerprint)};
        }
    }
    return {path, FingerprintFile(path)};
}

} // namespace

DesignSessionRecord CaptureSession(const OperatorDesign& design, const std::string& samplesText,
                                   const SessionDisplay& display,
                                   const std::optional<SessionWindowGeometry>& window,
                                   const KnownFingerprint& known) {
    DesignSessionRecord record;
    // Only loaded inputs: a failed load leaves the design (and its flags) as
    // they were, so the Loaded flags tell which file the spectrum came from.
    if (design.SeismicLoaded) {
        SessionSeismicInput seismic;
        if (design.SeismicVolume) {
            seismic.file = Recorded(design.SeismicVolume->path, known);
            seismic.volume = design.SeismicVolume->options;
        } else {
            seismic.file = Recorded(design.SeismicFileName, known);
        }
        record.seismic = std::move(seismic);
    }
    if (design.WellLoaded) {
        SessionWellInput well;
        if (design.WellLogs) {
            for (const WellLogRecord& w : design.WellLogs->wells) {
                well.wells.push_back({Recorded(w.input.lasPath, known),
                                      Recorded(w.input.timeDepthPath, known), w.input.volumeTrace});
            }
            well.logOptions = design.WellLogs->options;
        } else {
            well.text = Recorded(design.WellFileName, known);
        }
        record.well = std::move(well);
    }
    record.numbers = design.Numbers;
    record.mode = design.DesignMode;
    record.confirmedKaiserBeta = design.ConfirmedKaiserBeta;
    record.runBetaText = design.RunBetaText;
    record.polarity = design.Polarity;
    record.amplitudeThreshold = design.AmplitudeThreshold;
    record.regressionLowLog10 = design.RegressionLowLog10;
    record.regressionHighLog10 = design.RegressionHighLog10;
    record.fitPointsSelectedByLimits = design.FitPointsSelectedByLimits;
    record.lengthStart = design.LengthStart;
    record.lengthEnd = design.LengthEnd;
    record.samplesText = samplesText;
    record.display = display;
    record.window = window;
    return record;
}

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
        for (const SessionWell& w : record.well->wells) {
            check(w.las);
            check(w.timeDepth);
        }
    }
    return changed;
}

} // namespace nivra

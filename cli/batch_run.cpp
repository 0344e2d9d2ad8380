#include "cli/batch_run.h"

#include "cli/batch_session.h"
#include "cli/design_json.h"
#include "cli/option_text.h"
#include "engine/core/atomic_file.h"
#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/processing_report.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_formats.h"
#include "engine/qc/qc_scorecard.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/wells/well_spectrum.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace nivra::cli {

namespace {

DesignMode ModeFromName(const std::string& name) {
    if (name == "SB") {
        return DesignMode::SpectralBlueing;
    }
    if (name == "SW") {
        return DesignMode::SpectralWhitening;
    }
    return DesignMode::ColourInversion;
}

// The well spectrum from WELL_FILE, or computed from the wells' logs at the
// seismic spectrum's sample interval unless --well-dt gives another; after
// the seismic load, which sets that interval. Each well keeps its trace in
// the volume when --well-trace gives it.
void LoadWell(OperatorDesign& design, const BatchOptions& options, DesignRunProgress* run) {
    if (options.wellLogs.las.empty()) {
        LoadWellSpectrum(design, options.wellPath, run);
        return;
    }
    const WellLogOptions logs =
        ToWellLogOptions(options.wellLogs, design.inputs.SampleInterval, design.Numbers);
    std::vector<WellLog> wells = LoadWellLogs(options.wellLogs, logs.curves);
    for (std::size_t i = 0; i < wells.size() && i < options.wellTraces.size(); ++i) {
        wells[i].input.volumeTrace = ParseTracePosition(options.wellTraces[i]);
    }
    LoadWellLogsSpectrum(design, ComputeWellLogsSpectrum(wells, logs),
                         RegressionLimitsOnLoad::Reset, run);
}

} // namespace

void UseSuggestedLength(OperatorDesign& design) {
    const std::optional<std::int64_t> suggested =
        design.result.Qc ? design.result.Qc->suggestedLengthSamples : std::nullopt;
    if (!suggested) {
        throw UserError("No length to suggest: the designed operator is empty or all zero");
    }
    if (*suggested > std::numeric_limits<std::int32_t>::max()) {
        throw UserError("The suggested length of " + std::to_string(*suggested) +
                        " samples is too long to export");
    }
    SetOperatorLength(design, static_cast<std::int32_t>(*suggested));
    RecomputeAndScoreDesign(design);
}

std::string ReportText(const OperatorDesign& design) {
    const auto lines = BuildProcessingReport(design, std::to_string(design.result.OperatorSamples));
    if (!lines) {
        throw UserError("Load Input Spectrums First!");
    }
    std::string text;
    for (const std::string& line : *lines) {
        text += line;
        text += '\n';
    }
    return text;
}

namespace {

// The design of SEISMIC_FILE and WELL_FILE (or the wells' logs) with the
// settings of the command line.
OperatorDesign DesignFromArguments(const BatchOptions& options) {
    OperatorDesign design;
    const NumberLocale& numbers = design.Numbers;

    if (IsVolumePath(options.seismicPath)) {
        const VolumeSpectrumOptions volume =
            ToVolumeSpectrumOptions(options.volume, options.volumeThreads, numbers);
        LoadVolumeSpectrum(design, ComputeVolumeSpectrum(options.seismicPath, volume),
                           options.seismicPath, volume);
    } else {
        LoadSeismicSpectrum(design, options.seismicPath);
    }
    // The load completes the pair and so ends with a design run on the
    // settings the loads give. The run that counts is the one below, with
    // the chosen settings: an error of this first run is left to it, while an
    // error of the load itself stops the tool here.
    DesignRunProgress firstRun;
    try {
        LoadWell(design, options, &firstRun);
    } catch (const UserError&) {
        if (!firstRun.started) {
            throw;
        }
    }

    design.settings.DesignMode = ModeFromName(options.mode);
    if (options.ampThreshold) {
        design.settings.AmplitudeThreshold = ParseFloat(*options.ampThreshold, numbers);
    }
    if (options.regressionLowHz) {
        design.settings.RegressionLowLog10 =
            std::log10(ParseFloat(*options.regressionLowHz, numbers));
    }
    if (options.regressionHighHz) {
        design.settings.RegressionHighLog10 =
            std::log10(ParseFloat(*options.regressionHighHz, numbers));
    }
    if (options.regressionLowHz || options.regressionHighHz) {
        SelectRegressionPoints(design);
    }
    if (options.samples) {
        SetOperatorLength(design, ParseInteger(*options.samples));
    }
    if (options.beta) {
        design.settings.ConfirmedKaiserBeta = ParseInteger(*options.beta);
        design.settings.RunBetaText = std::to_string(design.settings.ConfirmedKaiserBeta);
    }
    design.settings.Polarity = options.polarity == "europe" ? Polarity::Europe : Polarity::USA;

    RecomputeAndScoreDesign(design);
    if (options.suggestLength) {
        UseSuggestedLength(design);
    }
    return design;
}

} // namespace

OperatorDesign RunBatch(const BatchOptions& options, std::ostream& out) {
    const BatchSessionArgs& session = options.session;
    OperatorDesign design =
        session.sessionPath ? ReplayBatchSession(*session.sessionPath, session.acceptChangedInputs)
                            : DesignFromArguments(options);

    if (options.operatorPath) {
        ExportOperator(design, *options.operatorPath,
                       OperatorFileFormatFromWord(options.operatorFormat)
                           .value_or(OperatorFileFormat::Classic));
    }
    if (options.reportPath) {
        WriteFileAtomically(*options.reportPath, ReportText(design));
    }
    if (options.jsonPath) {
        WriteFileAtomically(*options.jsonPath, DesignJsonText(design));
    }
    if (options.WritesNoFile()) {
        out << ReportText(design);
    }
    if (session.saveSessionPath) {
        SaveBatchSession(design, *session.saveSessionPath);
    }
    return design;
}

} // namespace nivra::cli

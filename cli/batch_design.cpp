#include "cli/batch_design.h"

#include "cli/input_place.h"
#include "cli/option_text.h"
#include "engine/core/user_error.h"
#include "engine/design/amplitude_threshold.h"
#include "engine/design/design_run.h"
#include "engine/design/processing_report.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/qc/qc_scorecard.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/wells/well_spectrum.h"

#include <algorithm>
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

// --well-nfft, else the default NFFT of the longest of the design's windows
// at the logs' sample interval.
int SharedWellNfft(const WellLogOptions& logs, const DesignWindow& window) {
    int shared = 0;
    for (const std::pair<double, double>& windowS : window.allWindowsS) {
        WellLogOptions one = logs;
        one.windowS = windowS;
        one.nfft.reset();
        const int n = WellWindowSamples(one);
        int nfft = 1;
        while (nfft < 2 * n) {
            nfft *= 2;
        }
        shared = std::max(shared, nfft);
    }
    return shared;
}

// The well spectrum from WELL_FILE, or computed from the wells' logs at the
// seismic spectrum's sample interval unless --well-dt gives another; after
// the seismic load, which sets that interval. Each well keeps its placement
// when --well-trace gives it, the wells' options the X/Y bytes.
// With a window of a time-variant design, the logs are cut to that window,
// at the shared NFFT.
void LoadWell(OperatorDesign& design, const BatchOptions& options, const DesignWindow* window,
              const NumberLocale& numbers, DesignRunProgress* run) {
    if (options.wellLogs.las.empty()) {
        CheckInputPlace(options.wellPath, InputPlace::WellSpectrum);
        LoadWellSpectrum(design, options.wellPath, numbers, run);
        return;
    }
    WellLogOptions logs = ToWellLogOptions(options.wellLogs, design.inputs.SampleInterval, numbers);
    if (options.xByte) {
        logs.xByte = ParseTraceHeaderByte(*options.xByte);
    }
    if (options.yByte) {
        logs.yByte = ParseTraceHeaderByte(*options.yByte);
    }
    if (window != nullptr) {
        logs.windowS = window->windowS;
        if (!logs.nfft) {
            logs.nfft = SharedWellNfft(logs, *window);
        }
    }
    std::vector<WellLog> wells = LoadWellLogs(options.wellLogs, logs.curves);
    for (std::size_t i = 0; i < wells.size() && i < options.wellTraces.size(); ++i) {
        wells[i].input.placement = ParseWellTracePlacement(options.wellTraces[i]);
    }
    LoadWellLogsSpectrum(design, ComputeWellLogsSpectrum(wells, logs), numbers,
                         RegressionLimitsOnLoad::Reset, run);
}

} // namespace

void UseSuggestedLength(OperatorDesign& design, const NumberLocale& numbers) {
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
    RecomputeAndScoreDesign(design, numbers);
}

std::string ReportText(const OperatorDesign& design, const NumberLocale& numbers) {
    const auto lines =
        BuildProcessingReport(design, std::to_string(design.result.OperatorSamples), numbers);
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

void SayVolumeWarnings(const VolumeSpectrum& spectrum, std::ostream* notices) {
    if (notices == nullptr) {
        return;
    }
    for (const std::string& warning : spectrum.warnings) {
        *notices << warning << '\n';
    }
    notices->flush();
}

OperatorDesign DesignFromArguments(const BatchOptions& options, const DesignWindow* window,
                                   const NumberLocale& numbers, std::ostream* notices) {
    OperatorDesign design;

    if (IsVolumePath(options.seismicPath)) {
        const VolumeSpectrumOptions volume =
            window != nullptr
                ? window->volume
                : ToVolumeSpectrumOptions(options.volume, options.volumeThreads, numbers);
        const VolumeSpectrum spectrum = ComputeVolumeSpectrum(options.seismicPath, volume);
        SayVolumeWarnings(spectrum, notices);
        LoadVolumeSpectrum(design, spectrum, options.seismicPath, volume, numbers);
    } else {
        CheckInputPlace(options.seismicPath, InputPlace::SeismicSpectrum);
        LoadSeismicSpectrum(design, options.seismicPath, numbers);
    }
    // The load completes the pair and so ends with a design run on the
    // settings the loads give. The run that counts is the one below, with
    // the chosen settings: an error of this first run is left to it, while an
    // error of the load itself stops the tool here.
    DesignRunProgress firstRun;
    try {
        LoadWell(design, options, window, numbers, &firstRun);
    } catch (const UserError&) {
        if (!firstRun.started) {
            throw;
        }
    }

    design.settings.DesignMode = ModeFromName(options.mode);
    if (options.ampThreshold) {
        design.settings.AmplitudeThreshold = ParseFloat(*options.ampThreshold, numbers);
    }
    if (options.ampThresholdRatio) {
        SetAmplitudeThresholdRatio(design, ParseFloat(*options.ampThresholdRatio, numbers));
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

    RecomputeAndScoreDesign(design, numbers);
    if (options.suggestLength && window == nullptr) {
        UseSuggestedLength(design, numbers);
    }
    return design;
}

} // namespace nivra::cli

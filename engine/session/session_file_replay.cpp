// A session's design made again from its inputs, positions and settings.
#include "engine/session/session_file.h"

#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/qc/qc_scorecard.h"
#include "engine/wells/well_impedance.h"
#include "engine/wells/well_spectrum.h"

namespace nivra {

namespace {

// Runs a load that may end with a design run. The run's own error is not the
// load's: the replay's final run makes the design that counts, so only an
// error of the load itself (the run never started) is thrown.
template <typename Load> void LoadIgnoringRunError(Load load) {
    DesignRunProgress run;
    try {
        load(&run);
    } catch (const UserError&) {
        if (!run.started) {
            throw;
        }
    }
}

void LoadSeismic(ReplayedSession& replayed, const SessionSeismicInput& seismic,
                 VolumeProgress* progress) {
    OperatorDesign& design = replayed.design;
    const NumberLocale& numbers = replayed.numbers;
    if (!seismic.volume) {
        LoadIgnoringRunError([&](DesignRunProgress* run) {
            LoadSeismicSpectrum(design, seismic.file.path, numbers, run);
        });
        return;
    }
    replayed.volumeSpectrum = ComputeVolumeSpectrum(seismic.file.path, *seismic.volume, progress);
    LoadIgnoringRunError([&](DesignRunProgress* run) {
        LoadVolumeSpectrum(design, *replayed.volumeSpectrum, seismic.file.path, *seismic.volume,
                           numbers, run);
    });
}

void LoadWell(OperatorDesign& design, const SessionWellInput& well, const NumberLocale& numbers) {
    if (well.text) {
        LoadIgnoringRunError([&](DesignRunProgress* run) {
            LoadWellSpectrum(design, well.text->path, numbers, run);
        });
        return;
    }
    std::vector<WellLog> logs;
    logs.reserve(well.wells.size());
    for (const SessionWell& w : well.wells) {
        const WellLogInput input{w.las.path, w.timeDepth.path, w.placement, w.timeDepthUnits};
        WellLog log = LoadWellLog(input, well.logOptions.curves);
        log.input.placement = w.placement;
        logs.push_back(std::move(log));
    }
    const WellLogsSpectrum spectrum = ComputeWellLogsSpectrum(logs, well.logOptions);
    LoadIgnoringRunError([&](DesignRunProgress* run) {
        LoadWellLogsSpectrum(design, spectrum, numbers, RegressionLimitsOnLoad::Reset, run);
    });
}

} // namespace

ReplayedSession ReplaySession(const DesignSessionRecord& record, VolumeProgress* progress) {
    ReplayedSession replayed;
    OperatorDesign& design = replayed.design;
    replayed.numbers = record.numbers;
    if (record.seismic) {
        LoadSeismic(replayed, *record.seismic, progress);
    }
    if (record.well) {
        LoadWell(design, *record.well, replayed.numbers);
    }

    design.settings.DesignMode = record.mode;
    design.settings.ConfirmedKaiserBeta = record.confirmedKaiserBeta;
    design.settings.RunBetaText = record.runBetaText;
    design.settings.Polarity = record.polarity;
    design.settings.AmplitudeThreshold = record.amplitudeThreshold;
    design.settings.RegressionLowLog10 = record.regressionLowLog10;
    design.settings.RegressionHighLog10 = record.regressionHighLog10;
    // A load leaves the fit on the whole well spectrum; limits that were used
    // select the points again, from the same spectrum, so the same points.
    if (record.fitPointsSelectedByLimits) {
        SelectRegressionPoints(design);
    }
    design.settings.LengthStart = record.lengthStart;
    design.settings.LengthEnd = record.lengthEnd;

    try {
        RecomputeAndScoreDesign(design, replayed.numbers);
    } catch (const UserError&) {
        // The run recorded its message in DesignStopReason, as in the
        // workbench, where a design that stops is still shown.
    }
    return replayed;
}

} // namespace nivra

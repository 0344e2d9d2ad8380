#include "cli/design_json.h"

#include "engine/design/design_display.h"
#include "engine/design/design_inputs_json.h"
#include "engine/design/design_settings_json.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace nivra::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr DesignJsonFile kDumpJson = DesignJsonFile::Dump;

// nlohmann would write a non-finite double as null anyway; say so here.
Json Number(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

Json Number(const std::optional<double>& value) {
    return value ? Number(*value) : Json(nullptr);
}

Json ListJson(const PointList& list) {
    Json x = Json::array();
    Json y = Json::array();
    for (const ListPoint& p : list.Points()) {
        x.push_back(Number(p.x));
        y.push_back(Number(p.y));
    }
    Json out = Json::object();
    out["x"] = std::move(x);
    out["y"] = std::move(y);
    return out;
}

// The volume the seismic spectrum was computed from, with the options that
// choose its traces and window; null for a spectrum read from text.
Json VolumeJson(const std::optional<SeismicVolumeSource>& source) {
    if (!source) {
        return nullptr;
    }
    Json v = Json::object();
    WriteVolumeJson(v, *source, kDumpJson);
    return v;
}

Json Numbers(const std::vector<double>& values) {
    Json array = Json::array();
    for (const double v : values) {
        array.push_back(Number(v));
    }
    return array;
}

// The wells the well spectrum was computed from, in the order given, each
// with its position from the LAS file; null for a spectrum read from text.
Json WellsJson(const std::optional<WellLogsSource>& source) {
    if (!source) {
        return nullptr;
    }
    Json wells = Json::array();
    for (const WellLogRecord& well : source->wells) {
        wells.push_back(WellJson(well, kDumpJson, [&well](WellJsonMember member) -> Json {
            return member == WellJsonMember::LasPath ? well.input.lasPath
                                                     : well.input.timeDepthPath;
        }));
    }
    return wells;
}

// The wells' levels about their mean, dB; the percentiles null when there
// are too few wells for them.
Json WellSpreadJson(const std::optional<WellLogsSource>& source) {
    if (!source) {
        return nullptr;
    }
    const WellSpread& spread = source->spread;
    const auto optionalList = [](const std::vector<double>& values) -> Json {
        return values.empty() ? Json(nullptr) : Numbers(values);
    };
    Json s = Json::object();
    s["x"] = Numbers(spread.frequencyHz);
    s["min"] = Numbers(spread.minDb);
    s["max"] = Numbers(spread.maxDb);
    s["p10"] = optionalList(spread.p10Db);
    s["p90"] = optionalList(spread.p90Db);
    return s;
}

// The QC scorecard of the last run that completed; null when there is none.
// A number that does not exist for the design is null.
Json QcJson(const std::optional<QcScorecard>& qc) {
    if (!qc) {
        return nullptr;
    }
    Json q = Json::object();
    q["shape_misfit_db"] = Number(qc->shapeMisfitDb);
    q["matched_band_hz"] =
        qc->matchedBandHz
            ? Json::array({Number(qc->matchedBandHz->first), Number(qc->matchedBandHz->second)})
            : Json(nullptr);
    q["energy_kept_percent"] = Number(qc->energyKeptPercent);
    q["suggested_length_samples"] =
        qc->suggestedLengthSamples ? Json(*qc->suggestedLengthSamples) : Json(nullptr);
    q["suggested_length_s"] = Number(qc->suggestedLengthS);
    q["phase_deg"] = Number(qc->phaseDeg);
    Json ties = Json::array();
    for (const WellTie& tie : qc->wellTies) {
        Json t = Json::object();
        t["well"] = tie.well;
        // A well that could not be placed has its problem and no numbers.
        const bool made = tie.problem.empty();
        t["inline"] = made ? Json(tie.inlineNumber) : Json(nullptr);
        t["crossline"] = made ? Json(tie.crosslineNumber) : Json(nullptr);
        t["r"] = made ? Number(tie.r) : Json(nullptr);
        t["lag_samples"] = made ? Json(tie.lagSamples) : Json(nullptr);
        t["problem"] = made ? Json(nullptr) : Json(tie.problem);
        ties.push_back(std::move(t));
    }
    q["well_ties"] = std::move(ties);
    q["well_tie_problem"] = qc->wellTieProblem.empty() ? Json(nullptr) : Json(qc->wellTieProblem);
    return q;
}

} // namespace

Json DesignJson(const OperatorDesign& d) {
    const DesignDisplay display = DisplayOf(d.result);
    Json j = Json::object();
    j["format"] = kDesignJsonFormat;
    j["seismic_loaded"] = d.inputs.SeismicLoaded;
    j["well_loaded"] = d.inputs.WellLoaded;
    WriteSettingsJson(j, d.settings, kDumpJson);
    j["sample_interval_s"] = Number(d.inputs.SampleInterval);
    j["frequency_step_hz"] = Number(d.result.FrequencyStep);
    j["amplitude_threshold_ratio"] = Number(d.result.AmplitudeThresholdRatio);
    j["raw_operator_min"] = Number(d.result.RawOperatorMin);
    j["raw_operator_max"] = Number(d.result.RawOperatorMax);
    j["fit_intercept"] = Number(d.result.FitIntercept);
    j["fit_slope"] = Number(d.result.FitSlope);
    j["fit_valid"] = d.result.FitValid;
    j["time_chart_top"] = Number(display.TimeChartTop);
    j["time_chart_bottom"] = Number(display.TimeChartBottom);
    j["qc_range_top"] = Number(display.QcRangeTop);
    j["operator_samples"] = d.result.OperatorSamples;
    j["seismic_file"] = d.inputs.SeismicFileName;
    j["well_file"] = d.inputs.WellFileName;
    j["seismic_volume"] = VolumeJson(d.inputs.SeismicVolume);
    j["wells"] = WellsJson(d.inputs.WellLogs);
    if (d.inputs.WellLogs) {
        WriteWellOptionsJson(j, d.inputs.WellLogs->options, kDumpJson);
    } else {
        j[WellOptionsJsonKey(WellOptionsJsonMember::WindowS, kDumpJson)] = nullptr;
    }
    j["well_spread"] = WellSpreadJson(d.inputs.WellLogs);
    j["qc"] = QcJson(d.result.Qc);

    Json lists = Json::object();
    lists["seismic_spectrum"] = ListJson(d.inputs.SeismicSpectrum);
    lists["well_spectrum_log10"] = ListJson(d.inputs.WellSpectrumLog10);
    lists["well_fit_points_log10"] = ListJson(d.result.WellFitPointsLog10);
    lists["seismic_spectrum_normalised"] = ListJson(d.inputs.SeismicSpectrumNormalised);
    lists["well_trend"] = ListJson(d.result.WellTrend);
    lists["raw_operator_normalised"] = ListJson(d.result.RawOperatorNormalised);
    lists["operator"] = ListJson(d.result.Operator);
    lists["kaiser_curve"] = ListJson(display.KaiserCurve);
    lists["operator_spectrum"] = ListJson(d.result.OperatorSpectrum);
    lists["qc_corrected_spectrum"] = ListJson(d.result.QcCorrectedSpectrum);
    lists["qc_residual"] = ListJson(d.result.QcResidual);
    j["lists"] = std::move(lists);
    return j;
}

std::string DesignJsonText(const OperatorDesign& design) {
    return DesignJson(design).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace nivra::cli

#pragma once
// The keys of the design dump, format "nivra-design/2", in the order the dump
// writes them, as docs/design-json.md lists them.

#include "engine/design/operator_design.h"

#include <string>
#include <vector>

namespace nivra::cli {

inline const std::vector<std::string> kExpectedTopLevelKeys = {
    "format",
    "seismic_loaded",
    "well_loaded",
    "mode",
    "kaiser_beta",
    "kaiser_beta_text",
    "polarity",
    "amplitude_threshold",
    "regression_low_log10_hz",
    "regression_high_log10_hz",
    "length_start_s",
    "length_end_s",
    "sample_interval_s",
    "frequency_step_hz",
    "amplitude_threshold_ratio",
    "raw_operator_min",
    "raw_operator_max",
    "fit_intercept",
    "fit_slope",
    "fit_valid",
    "time_chart_top",
    "time_chart_bottom",
    "qc_range_top",
    "operator_samples",
    "seismic_file",
    "well_file",
    "seismic_volume",
    "wells",
    "well_window_s",
    "well_spread",
    "qc",
    "lists",
};

// The keys under "qc", and of each element of its "well_ties".
inline const std::vector<std::string> kExpectedQcKeys = {
    "shape_misfit_db",    "matched_band_hz", "energy_kept_percent", "suggested_length_samples",
    "suggested_length_s", "phase_deg",       "well_ties",           "well_tie_problem",
};
inline const std::vector<std::string> kExpectedWellTieKeys = {"well", "inline",      "crossline",
                                                              "r",    "lag_samples", "problem"};

struct ExpectedList {
    std::string key;
    PointList& (*list)(OperatorDesign&);
};

// The keys under "lists", each with the design list it holds. kaiser_curve
// holds the Kaiser weights scaled by the time chart's top (DisplayOf).
inline const std::vector<ExpectedList> kExpectedLists = {
    {"seismic_spectrum", [](OperatorDesign& d) -> PointList& { return d.inputs.SeismicSpectrum; }},
    {"well_spectrum_log10",
     [](OperatorDesign& d) -> PointList& { return d.inputs.WellSpectrumLog10; }},
    {"well_fit_points_log10",
     [](OperatorDesign& d) -> PointList& { return d.result.WellFitPointsLog10; }},
    {"seismic_spectrum_normalised",
     [](OperatorDesign& d) -> PointList& { return d.inputs.SeismicSpectrumNormalised; }},
    {"well_trend", [](OperatorDesign& d) -> PointList& { return d.result.WellTrend; }},
    {"raw_operator_normalised",
     [](OperatorDesign& d) -> PointList& { return d.result.RawOperatorNormalised; }},
    {"operator", [](OperatorDesign& d) -> PointList& { return d.result.Operator; }},
    {"kaiser_curve", [](OperatorDesign& d) -> PointList& { return d.result.KaiserWeights; }},
    {"operator_spectrum",
     [](OperatorDesign& d) -> PointList& { return d.result.OperatorSpectrum; }},
    {"qc_corrected_spectrum",
     [](OperatorDesign& d) -> PointList& { return d.result.QcCorrectedSpectrum; }},
    {"qc_residual", [](OperatorDesign& d) -> PointList& { return d.result.QcResidual; }},
};

// Keys in the order an ordered_json object holds them.
template <typename Object> std::vector<std::string> KeysOf(const Object& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

inline std::vector<std::string> ExpectedListKeys() {
    std::vector<std::string> keys;
    for (const ExpectedList& l : kExpectedLists) {
        keys.push_back(l.key);
    }
    return keys;
}

} // namespace nivra::cli

#include "cli/design_json.h"

#include <cmath>
#include <optional>

namespace nivra::cli {

namespace {

using Json = nlohmann::ordered_json;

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

} // namespace

Json DesignJson(const OperatorDesign& d) {
    Json j = Json::object();
    j["SeismicLoaded"] = d.SeismicLoaded;
    j["WellLoaded"] = d.WellLoaded;
    j["DesignMode"] = DesignModeName(d.DesignMode);
    j["KaiserBeta"] = d.KaiserBeta;
    j["BetaText"] = d.BetaText;
    j["Polarity"] = d.Polarity == Polarity::PolarityEurope ? "Europe" : "USA";
    j["AmplitudeThreshold"] = Number(d.AmplitudeThreshold);
    j["RegressionLow"] = Number(d.RegressionLow);
    j["RegressionHigh"] = Number(d.RegressionHigh);
    j["LengthStart"] = Number(d.LengthStart);
    j["LengthEnd"] = Number(d.LengthEnd);
    j["SampleInterval"] = Number(d.SampleInterval);
    j["FrequencyStep"] = Number(d.FrequencyStep);
    j["AmpThresholdRatio"] = Number(d.AmpThresholdRatio);
    j["RawOperatorMin"] = Number(d.RawOperatorMin);
    j["RawOperatorMax"] = Number(d.RawOperatorMax);
    j["FitIntercept"] = Number(d.FitIntercept);
    j["FitSlope"] = Number(d.FitSlope);
    j["FitValid"] = d.FitValid;
    j["TimeChartTop"] = Number(d.TimeChartTop);
    j["TimeChartBottom"] = Number(d.TimeChartBottom);
    j["QcRangeTop"] = Number(d.QcRangeTop);
    j["OperatorSamples"] = d.OperatorSamples;
    j["SeismicFileName"] = d.SeismicFileName;
    j["WellFileName"] = d.WellFileName;

    Json lists = Json::object();
    lists["ListChartSource1"] = ListJson(d.ListChartSource1);
    lists["ListChartSource2"] = ListJson(d.ListChartSource2);
    lists["FilterWellChartSource"] = ListJson(d.FilterWellChartSource);
    lists["NormSeisAmpSpectrumSource"] = ListJson(d.NormSeisAmpSpectrumSource);
    lists["WellTrendSpectrumSource"] = ListJson(d.WellTrendSpectrumSource);
    lists["OpSource"] = ListJson(d.OpSource);
    lists["OperatorInTimeSource"] = ListJson(d.OperatorInTimeSource);
    lists["TaperSource"] = ListJson(d.TaperSource);
    lists["BackTransformSource"] = ListJson(d.BackTransformSource);
    lists["ResultSpectrumSource"] = ListJson(d.ResultSpectrumSource);
    lists["ResidualSpectrumSource"] = ListJson(d.ResidualSpectrumSource);
    j["lists"] = std::move(lists);
    return j;
}

std::string DesignJsonText(const OperatorDesign& design) {
    return DesignJson(design).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace nivra::cli

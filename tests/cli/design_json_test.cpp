#include "cli/design_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace nivra::cli {
namespace {

using Json = nlohmann::json;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values that only survive a text round trip when every digit that tells
// them apart is written.
const std::vector<double> kAwkward = {0.1,
                                      1.0 / 3.0,
                                      -2.0 / 3.0,
                                      1.0e-300,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::max(),
                                      0.1 + 0.2,
                                      -123456.78901234567,
                                      6.02214076e23};

Json RoundTrip(const OperatorDesign& d) {
    return Json::parse(DesignJson(d).dump(2));
}

TEST(DesignJson, HasTheDocumentedKeysInRecordOrder) {
    const nlohmann::ordered_json j = DesignJson(OperatorDesign{});
    std::vector<std::string> keys;
    for (const auto& item : j.items()) {
        keys.push_back(item.key());
    }
    const std::vector<std::string> expected = {"SeismicLoaded",      "WellLoaded",
                                               "DesignMode",         "KaiserBeta",
                                               "BetaText",           "Polarity",
                                               "AmplitudeThreshold", "RegressionLow",
                                               "RegressionHigh",     "LengthStart",
                                               "LengthEnd",          "SampleInterval",
                                               "FrequencyStep",      "AmpThresholdRatio",
                                               "RawOperatorMin",     "RawOperatorMax",
                                               "FitIntercept",       "FitSlope",
                                               "FitValid",           "TimeChartTop",
                                               "TimeChartBottom",    "QcRangeTop",
                                               "OperatorSamples",    "SeismicFileName",
                                               "WellFileName",       "lists"};
    EXPECT_EQ(keys, expected);

    std::vector<std::string> lists;
    for (const auto& item : j["lists"].items()) {
        lists.push_back(item.key());
        EXPECT_TRUE(item.value()["x"].is_array());
        EXPECT_TRUE(item.value()["y"].is_array());
        EXPECT_EQ(item.value().size(), 2u);
    }
    const std::vector<std::string> expectedLists = {
        "ListChartSource1",        "ListChartSource2",
        "FilterWellChartSource",   "NormSeisAmpSpectrumSource",
        "WellTrendSpectrumSource", "OpSource",
        "OperatorInTimeSource",    "TaperSource",
        "BackTransformSource",     "ResultSpectrumSource",
        "ResidualSpectrumSource"};
    EXPECT_EQ(lists, expectedLists);
}

TEST(DesignJson, FreshDesignHasInitialValuesAndNullForUnsetRanges) {
    const Json j = RoundTrip(OperatorDesign{});
    EXPECT_EQ(j["SeismicLoaded"], false);
    EXPECT_EQ(j["WellLoaded"], false);
    EXPECT_EQ(j["DesignMode"], "CI");
    EXPECT_EQ(j["KaiserBeta"], 50);
    EXPECT_EQ(j["BetaText"], "50");
    EXPECT_EQ(j["Polarity"], "USA");
    EXPECT_EQ(j["OperatorSamples"], 0);
    EXPECT_EQ(j["FitValid"], false);
    EXPECT_TRUE(j["TimeChartTop"].is_null());
    EXPECT_TRUE(j["TimeChartBottom"].is_null());
    EXPECT_TRUE(j["QcRangeTop"].is_null());
    EXPECT_EQ(j["SeismicFileName"], "");
    for (const auto& item : j["lists"].items()) {
        EXPECT_TRUE(item.value()["x"].empty()) << item.key();
    }
}

TEST(DesignJson, NumbersReadBackBitForBit) {
    OperatorDesign d;
    d.AmplitudeThreshold = kAwkward[0];
    d.RegressionLow = kAwkward[1];
    d.RegressionHigh = kAwkward[2];
    d.LengthStart = kAwkward[3];
    d.LengthEnd = kAwkward[4];
    d.SampleInterval = kAwkward[5];
    d.FitSlope = kAwkward[6];
    d.FitIntercept = kAwkward[7];
    d.TimeChartTop = kAwkward[8];
    for (std::size_t i = 0; i < kAwkward.size(); ++i) {
        d.OperatorInTimeSource.Add(kAwkward[i], -kAwkward[kAwkward.size() - 1 - i]);
    }
    const Json j = RoundTrip(d);
    EXPECT_EQ(j["AmplitudeThreshold"].get<double>(), d.AmplitudeThreshold);
    EXPECT_EQ(j["RegressionLow"].get<double>(), d.RegressionLow);
    EXPECT_EQ(j["RegressionHigh"].get<double>(), d.RegressionHigh);
    EXPECT_EQ(j["LengthStart"].get<double>(), d.LengthStart);
    EXPECT_EQ(j["LengthEnd"].get<double>(), d.LengthEnd);
    EXPECT_EQ(j["SampleInterval"].get<double>(), d.SampleInterval);
    EXPECT_EQ(j["FitSlope"].get<double>(), d.FitSlope);
    EXPECT_EQ(j["FitIntercept"].get<double>(), d.FitIntercept);
    EXPECT_EQ(j["TimeChartTop"].get<double>(), *d.TimeChartTop);
    const Json& op = j["lists"]["OperatorInTimeSource"];
    ASSERT_EQ(op["x"].size(), kAwkward.size());
    for (std::size_t i = 0; i < kAwkward.size(); ++i) {
        EXPECT_EQ(op["x"][i].get<double>(), d.OperatorInTimeSource.Point(i).x) << i;
        EXPECT_EQ(op["y"][i].get<double>(), d.OperatorInTimeSource.Point(i).y) << i;
    }
}

TEST(DesignJson, NonFiniteNumbersAreNull) {
    OperatorDesign d;
    d.SampleInterval = kInf;
    d.FitSlope = kNaN;
    d.QcRangeTop = -kInf;
    d.TaperSource.Add(kNaN, 1.0);
    d.TaperSource.Add(2.0, kInf);
    const Json j = RoundTrip(d);
    EXPECT_TRUE(j["SampleInterval"].is_null());
    EXPECT_TRUE(j["FitSlope"].is_null());
    EXPECT_TRUE(j["QcRangeTop"].is_null());
    const Json& taper = j["lists"]["TaperSource"];
    EXPECT_EQ(taper["x"], Json::parse("[null, 2.0]"));
    EXPECT_EQ(taper["y"], Json::parse("[1.0, null]"));
}

TEST(DesignJson, ListsKeepTheirOrderAndEveryListIsItsOwn) {
    OperatorDesign d;
    d.ListChartSource1.Add(3.0, 30.0);
    d.ListChartSource1.Add(1.0, 10.0);
    d.ListChartSource1.Add(2.0, 20.0);
    d.ResidualSpectrumSource.Add(-1.0, -2.0);
    const Json j = RoundTrip(d);
    EXPECT_EQ(j["lists"]["ListChartSource1"]["x"], Json::parse("[3.0, 1.0, 2.0]"));
    EXPECT_EQ(j["lists"]["ListChartSource1"]["y"], Json::parse("[30.0, 10.0, 20.0]"));
    EXPECT_EQ(j["lists"]["ResidualSpectrumSource"]["x"], Json::parse("[-1.0]"));
    EXPECT_TRUE(j["lists"]["ResultSpectrumSource"]["x"].empty());
}

TEST(DesignJson, EnumerationsAndTextsAreNamed) {
    OperatorDesign d;
    d.DesignMode = DesignMode::SpectralWhitening;
    d.Polarity = Polarity::PolarityEurope;
    d.BetaText = " 7,5";
    d.KaiserBeta = -3;
    d.OperatorSamples = 5000000000LL;
    d.SeismicFileName = "/data/Übersicht \"a\".txt";
    const Json j = RoundTrip(d);
    EXPECT_EQ(j["DesignMode"], "SW");
    EXPECT_EQ(j["Polarity"], "Europe");
    EXPECT_EQ(j["BetaText"], " 7,5");
    EXPECT_EQ(j["KaiserBeta"], -3);
    EXPECT_EQ(j["OperatorSamples"].get<std::int64_t>(), 5000000000LL);
    EXPECT_EQ(j["SeismicFileName"], "/data/Übersicht \"a\".txt");
    d.DesignMode = DesignMode::SpectralBlueing;
    EXPECT_EQ(RoundTrip(d)["DesignMode"], "SB");
}

TEST(DesignJson, TextIsIndentedEndsWithLineFeedAndSurvivesNonUtf8Names) {
    OperatorDesign d;
    d.WellFileName = "/data/po\xe7o.txt"; // a Latin-1 byte, not UTF-8
    const std::string text = DesignJsonText(d);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.rfind("{\n  \"SeismicLoaded\": false,\n", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(Json::parse(text)["WellFileName"], "/data/po\xef\xbf\xbdo.txt");
}

} // namespace
} // namespace nivra::cli

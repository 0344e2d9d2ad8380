/*
 * Checks the JSON dump of an operator design: its keys and their order, the value each key holds,
 * and how missing or non-finite values appear. Tests fill an OperatorDesign directly, without
 * running a design, turn it into JSON and compare the result with the same design or with literal
 * JSON. Tables pair a key with an accessor returning a reference, so one entry serves both to set
 * a value and to look up what must come back. Tests of values mostly go through text with
 * RoundTrip, while tests of key order read the ordered object from DesignJson.
 */
#include "cli/design_json.h"
#include "design_json_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra::cli {
namespace {

using Json = nlohmann::json;

// NaN and the infinities have no spelling in JSON, so the dump has to show them as null.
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

// The i-th of a run of distinct awkward values, one for each number key.
double Awkward(std::size_t i) {
    // Past the end of the table the values start again with the opposite sign: i = 12 takes entry
    // 3 and gives -1.0e-300. The 9 entries thus serve up to 18 keys without a repeat, and the two
    // key tables below need 15.
    const double v = kAwkward[i % kAwkward.size()];
    return i < kAwkward.size() ? v : -v;
}

// The number keys with the design value each one holds.
struct NumberKey {
    // An accessor returns a reference into the design, so a test can write through it and later
    // read the expected value through it. The lambdas in the table capture nothing, which lets
    // them convert to this plain function pointer.
    const char* key;
    double& (*value)(OperatorDesign&);
};
// The position in this table decides which awkward value a key receives, so a key wired to another
// member's value shows up as a mismatch.
const std::vector<NumberKey> kNumberKeys = {
    {"amplitude_threshold",
     [](OperatorDesign& d) -> double& { return d.settings.AmplitudeThreshold; }},
    {"regression_low_log10_hz",
     [](OperatorDesign& d) -> double& { return d.settings.RegressionLowLog10; }},
    {"regression_high_log10_hz",
     [](OperatorDesign& d) -> double& { return d.settings.RegressionHighLog10; }},
    {"length_start_s", [](OperatorDesign& d) -> double& { return d.settings.LengthStart; }},
    {"length_end_s", [](OperatorDesign& d) -> double& { return d.settings.LengthEnd; }},
    {"sample_interval_s", [](OperatorDesign& d) -> double& { return d.inputs.SampleInterval; }},
    {"frequency_step_hz", [](OperatorDesign& d) -> double& { return d.result.FrequencyStep; }},
    {"amplitude_threshold_ratio",
     [](OperatorDesign& d) -> double& { return d.result.AmplitudeThresholdRatio; }},
    {"raw_operator_min", [](OperatorDesign& d) -> double& { return d.result.RawOperatorMin; }},
    {"raw_operator_max", [](OperatorDesign& d) -> double& { return d.result.RawOperatorMax; }},
    {"fit_intercept", [](OperatorDesign& d) -> double& { return d.result.FitIntercept; }},
    {"fit_slope", [](OperatorDesign& d) -> double& { return d.result.FitSlope; }},
};

// The chart ranges, unset until a design run computes them, each with the
// result value it is derived from (DisplayOf).
struct RangeKey {
    const char* key;
    // The reference is to the optional itself, not to its content, so a test can assign to a range
    // that is still unset.
    std::optional<double>& (*value)(OperatorDesign&);
};
// The JSON keys are named after the chart, the members after the operator values behind it: the
// top comes from the maximum and the bottom from the minimum.
const std::vector<RangeKey> kRangeKeys = {
    {"time_chart_top",
     [](OperatorDesign& d) -> std::optional<double>& { return d.result.UnwindowedOperatorMax; }},
    {"time_chart_bottom",
     [](OperatorDesign& d) -> std::optional<double>& { return d.result.UnwindowedOperatorMin; }},
    {"qc_range_top",
     [](OperatorDesign& d) -> std::optional<double>& { return d.result.QcCorrectedMax; }},
};

// Writes the design as text and parses it again, so the tests see what a reader of the file would.
// Json keeps its keys sorted, which loses the written order; tests of order must use DesignJson
// directly. dump throws on text that is not valid UTF-8, so such names are tested through
// DesignJsonText instead.
Json RoundTrip(const OperatorDesign& d) {
    return Json::parse(DesignJson(d).dump(2));
}

TEST(DesignJson, HasTheDocumentedKeysInOrder) {
    // ordered_json keeps keys in the order they were inserted, which is the order the dump writes
    // and the one compared here.
    const nlohmann::ordered_json j = DesignJson(OperatorDesign{});
    EXPECT_EQ(KeysOf(j), kExpectedTopLevelKeys);
    EXPECT_EQ(KeysOf(j["lists"]), ExpectedListKeys());
    for (const auto& item : j["lists"].items()) {
        // Exactly two members, so a list cannot gain a further key without this test noticing.
        EXPECT_EQ(item.value().size(), 2u) << item.key();
        EXPECT_TRUE(item.value()["x"].is_array()) << item.key();
        EXPECT_TRUE(item.value()["y"].is_array()) << item.key();
    }
}

TEST(DesignJson, FreshDesignHasInitialValuesAndNullForUnsetRanges) {
    const Json j = RoundTrip(OperatorDesign{});
    EXPECT_EQ(j["format"], "nivra-design/2");
    EXPECT_EQ(j["seismic_loaded"], false);
    EXPECT_EQ(j["well_loaded"], false);
    EXPECT_EQ(j["mode"], "CI");
    EXPECT_EQ(j["kaiser_beta"], 50);
    // The beta appears twice: as the confirmed whole number and as the text of the run, which
    // stays a JSON string even when it reads as a number.
    EXPECT_EQ(j["kaiser_beta_text"], "50");
    EXPECT_EQ(j["polarity"], "USA");
    EXPECT_EQ(j["operator_samples"], 0);
    EXPECT_EQ(j["fit_valid"], false);
    EXPECT_EQ(j["seismic_file"], "");
    EXPECT_EQ(j["well_file"], "");
    // A range that no run has computed must be null rather than 0, which a reader could take for a
    // real chart limit.
    for (const RangeKey& r : kRangeKeys) {
        EXPECT_TRUE(j[r.key].is_null()) << r.key;
    }
    for (const auto& item : j["lists"].items()) {
        EXPECT_TRUE(item.value()["x"].empty()) << item.key();
        EXPECT_TRUE(item.value()["y"].empty()) << item.key();
    }
}

TEST(DesignJson, EveryNumberReadsBackBitForBitUnderItsOwnKey) {
    OperatorDesign d;
    // The counter runs on through both tables, so the 12 number keys and 3 range keys get 15
    // different values. Two keys that were swapped could not both pass.
    std::size_t i = 0;
    for (const NumberKey& n : kNumberKeys) {
        n.value(d) = Awkward(i++);
    }
    for (const RangeKey& r : kRangeKeys) {
        // Assigning a number also puts the optional into its set state, so the dump has to write a
        // number here and not null.
        r.value(d) = Awkward(i++);
    }
    for (std::size_t k = 0; k < kAwkward.size(); ++k) {
        // y takes the table backwards with the sign changed, so the first point is (0.1,
        // -6.02214076e23). Exchanged coordinates or shifted points therefore fail the comparison.
        d.result.Operator.Add(kAwkward[k], -kAwkward[kAwkward.size() - 1 - k]);
    }
    const Json j = RoundTrip(d);
    for (const NumberKey& n : kNumberKeys) {
        // Checked with ASSERT because get<double> throws on null, which would end the test without
        // naming the key.
        ASSERT_TRUE(j[n.key].is_number()) << n.key;
        // Compared with == and no tolerance: the text must carry enough digits to give back the
        // same double, down to the smallest denormal and up to the largest finite value.
        EXPECT_EQ(j[n.key].get<double>(), n.value(d)) << n.key;
    }
    for (const RangeKey& r : kRangeKeys) {
        ASSERT_TRUE(j[r.key].is_number()) << r.key;
        EXPECT_EQ(j[r.key].get<double>(), *r.value(d)) << r.key;
    }
    const Json& op = j["lists"]["operator"];
    // The sizes are asserted before indexing, since reading past the end of a constant JSON array
    // is undefined behaviour.
    ASSERT_EQ(op["x"].size(), kAwkward.size());
    ASSERT_EQ(op["y"].size(), kAwkward.size());
    for (std::size_t k = 0; k < kAwkward.size(); ++k) {
        EXPECT_EQ(op["x"][k].get<double>(), d.result.Operator.Point(k).x) << k;
        EXPECT_EQ(op["y"][k].get<double>(), d.result.Operator.Point(k).y) << k;
    }
}

TEST(DesignJson, NonFiniteNumbersAreNull) {
    const std::vector<double> nonFinite = {kNaN, kInf, -kInf};
    OperatorDesign d;
    std::size_t i = 0;
    for (const NumberKey& n : kNumberKeys) {
        // The three values take turns over the keys, and the counter runs on into the ranges, so
        // the 15 keys meet NaN, plus infinity and minus infinity five times each.
        n.value(d) = nonFinite[i++ % nonFinite.size()];
    }
    for (const RangeKey& r : kRangeKeys) {
        // These optionals are set, but to a value JSON cannot hold. A reader sees the same null as
        // for a range that was not computed.
        r.value(d) = nonFinite[i++ % nonFinite.size()];
    }
    const Json j = RoundTrip(d);
    for (const NumberKey& n : kNumberKeys) {
        EXPECT_TRUE(j[n.key].is_null()) << n.key;
    }
    for (const RangeKey& r : kRangeKeys) {
        EXPECT_TRUE(j[r.key].is_null()) << r.key;
    }
    // A list's non-finite values, on a time chart top of 1 that draws the
    // Kaiser weights as they are.
    OperatorDesign withCurve;
    withCurve.result.UnwindowedOperatorMax = 1.0;
    // Each of the three points has one bad coordinate and one good one, covering both x and y.
    withCurve.result.KaiserWeights.Add(kNaN, 1.0);
    withCurve.result.KaiserWeights.Add(2.0, kInf);
    withCurve.result.KaiserWeights.Add(-kInf, 3.0);
    const Json curveJson = RoundTrip(withCurve);
    const Json& curve = curveJson["lists"]["kaiser_curve"];
    // Only the bad coordinate turns into null; the point itself stays. Both arrays keep three
    // entries, so x and y still pair up by index.
    EXPECT_EQ(curve["x"], Json::parse("[null, 2.0, null]"));
    EXPECT_EQ(curve["y"], Json::parse("[1.0, null, 3.0]"));
}

TEST(DesignJson, EveryListKeyHoldsItsOwnListInListOrder) {
    OperatorDesign d;
    // A time chart top of 1 draws the Kaiser weights as they are.
    d.result.UnwindowedOperatorMax = 1.0;
    // List j gets j + 1 points, out of x order: 10j + 3, 10j + 2, ...
    for (std::size_t j = 0; j < kExpectedLists.size(); ++j) {
        for (std::size_t k = 0; k <= j; ++k) {
            // List 2, for example, gets x = 23, 22, 21. The falling order shows that the dump
            // keeps the order of insertion and does not sort, and the differing lengths tell the
            // lists apart.
            const double x = 10.0 * static_cast<double>(j) + 3.0 - static_cast<double>(k);
            kExpectedLists[j].list(d).Add(x, -x);
        }
    }
    // The result has to be a copy: the parsed document is a temporary that ends with this
    // statement, and a reference into it would dangle.
    const Json lists = RoundTrip(d)["lists"];
    for (std::size_t j = 0; j < kExpectedLists.size(); ++j) {
        const ExpectedList& l = kExpectedLists[j];
        Json x = Json::array();
        Json y = Json::array();
        for (std::size_t k = 0; k <= j; ++k) {
            // The expected arrays come from the formula again and not from the design, so points
            // lost or reordered while filling the list would also be found.
            const double v = 10.0 * static_cast<double>(j) + 3.0 - static_cast<double>(k);
            x.push_back(v);
            y.push_back(-v);
        }
        EXPECT_EQ(lists[l.key]["x"], x) << l.key;
        EXPECT_EQ(lists[l.key]["y"], y) << l.key;
    }
}

TEST(DesignJson, ModesAreNamedByTheirShortNames) {
    const std::vector<std::pair<DesignMode, const char*>> cases = {
        {DesignMode::ColourInversion, "CI"},
        {DesignMode::SpectralBlueing, "SB"},
        {DesignMode::SpectralWhitening, "SW"},
    };
    for (const auto& [mode, name] : cases) {
        OperatorDesign d;
        // A fresh design for each mode, with nothing else changed, so the short name can only
        // follow from DesignMode.
        d.settings.DesignMode = mode;
        EXPECT_EQ(RoundTrip(d)["mode"], name);
    }
}

TEST(DesignJson, FlagsTextsAndWholeNumbersKeepTheirOwnKeys) {
    OperatorDesign d;
    // Only the seismic flag is set. The well flag must stay false below, which catches a dump that
    // writes one flag under both keys.
    d.inputs.SeismicLoaded = true;
    d.result.FitValid = true;
    d.settings.Polarity = Polarity::Europe;
    // The text has a leading space and a comma and disagrees with the confirmed beta of -3. It
    // must come back unchanged, not trimmed, parsed or replaced by the number.
    d.settings.RunBetaText = " 7,5";
    d.settings.ConfirmedKaiserBeta = -3;
    // Larger than 2147483647, the most a signed 32-bit integer holds, so a narrowing step on the
    // way into the JSON would change it.
    d.result.OperatorSamples = 5000000000LL;
    // The name holds a two-byte UTF-8 letter and quotation marks; the marks have to be escaped in
    // the text and both must read back as they were.
    d.inputs.SeismicFileName = "/data/Übersicht \"a\".txt";
    d.inputs.WellFileName = "/data/well.txt";
    const Json j = RoundTrip(d);
    EXPECT_EQ(j["seismic_loaded"], true);
    EXPECT_EQ(j["well_loaded"], false);
    EXPECT_EQ(j["fit_valid"], true);
    EXPECT_EQ(j["polarity"], "Europe");
    EXPECT_EQ(j["kaiser_beta_text"], " 7,5");
    EXPECT_EQ(j["kaiser_beta"], -3);
    EXPECT_EQ(j["operator_samples"].get<std::int64_t>(), 5000000000LL);
    EXPECT_EQ(j["seismic_file"], "/data/Übersicht \"a\".txt");
    EXPECT_EQ(j["well_file"], "/data/well.txt");
}

TEST(DesignJson, TextIsIndentedEndsWithLineFeedAndSurvivesNonUtf8Names) {
    OperatorDesign d;
    d.inputs.WellFileName = "/data/po\xe7o.txt"; // a Latin-1 byte, not UTF-8
    // DesignJsonText has to cope with this name itself, because a plain dump throws on invalid
    // UTF-8.
    const std::string text = DesignJsonText(d);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // A match at position 0 fixes the start of the text: two-space indentation, the format first,
    // and a line for each key.
    EXPECT_EQ(text.rfind("{\n  \"format\": \"nivra-design/2\",\n  \"seismic_loaded\": false,\n", 0),
              0u)
        << text.substr(0, 80);
    // The single bad byte becomes U+FFFD, written EF BF BD in UTF-8, and the letters on both sides
    // are kept. The name can be read but no longer gives back the original path.
    EXPECT_EQ(Json::parse(text)["well_file"], "/data/po\xef\xbf\xbdo.txt");
}

// The volume a seismic spectrum came from, with every option, in the keys
// docs/design-json.md lists; null for a text spectrum.
TEST(DesignJson, SeismicVolumeRecordsThePathAndEveryOption) {
    OperatorDesign d;
    // A design without a volume still has the key, holding null.
    EXPECT_EQ(DesignJson(d)["seismic_volume"], nullptr);

    SeismicVolumeSource source;
    source.path = "survey/full stack.sgy";
    source.options.windowS = {{0.1, 2.5}};
    // Only the crossline range is set. The inline range must then be null below, so a dump that
    // mixes up the two is noticed, and -40 shows that negative line numbers are kept.
    source.options.crosslines = {{-40, 7}};
    source.options.inlineByte = 9;
    source.options.crosslineByte = 21;
    source.options.every = 5;
    source.options.nfft = 1000;
    // Set here, yet the exact key list below has no entry for it: the thread count is not recorded
    // in the dump.
    source.options.threads = 3;
    source.nfft = 1000;
    source.liveTraces = 4321;
    const std::vector<std::pair<SegyByteOrder, const char*>> orders = {
        {SegyByteOrder::Detect, "detect"},
        {SegyByteOrder::BigEndian, "big"},
        {SegyByteOrder::LittleEndian, "little"}};
    for (const auto& [order, name] : orders) {
        source.options.byteOrder = order;
        // Assigned again on each pass, after the byte order in source has changed.
        d.inputs.SeismicVolume = source;
        // auto keeps the ordered type, so KeysOf sees the written order; converting to Json here
        // would sort the keys.
        const auto v = DesignJson(d)["seismic_volume"];
        EXPECT_EQ(KeysOf(v), (std::vector<std::string>{"path", "window_s", "inlines", "crosslines",
                                                       "inline_byte", "crossline_byte", "every",
                                                       "nfft", "byte_order", "live_traces"}));
        EXPECT_EQ(v["path"], "survey/full stack.sgy");
        EXPECT_EQ(v["window_s"], Json::array({0.1, 2.5}));
        EXPECT_EQ(v["inlines"], nullptr);
        EXPECT_EQ(v["crosslines"], Json::array({-40, 7}));
        EXPECT_EQ(v["inline_byte"], 9);
        EXPECT_EQ(v["crossline_byte"], 21);
        EXPECT_EQ(v["every"], 5);
        EXPECT_EQ(v["nfft"], 1000);
        EXPECT_EQ(v["byte_order"], name);
        EXPECT_EQ(v["live_traces"], 4321);
    }
}

// The wells a well spectrum was computed from, its window and the wells'
// spread; all three null for a well spectrum read from text.
struct WellLogsCase {
    const char* name;
    // Decides whether the 10th and 90th percentile curves are filled in; without them the dump
    // must give null for both.
    bool percentiles;
};

// Makes GoogleTest show the case's name in failure messages instead of its bytes.
void PrintTo(const WellLogsCase& c, std::ostream* os) {
    *os << c.name;
}

class DesignJsonWellLogs : public ::testing::TestWithParam<WellLogsCase> {};

TEST_P(DesignJsonWellLogs, RecordTheWellsTheWindowAndTheSpread) {
    OperatorDesign d;
    // This dump is taken before the wells are added, so it stands for a design without well logs.
    const auto text = DesignJson(d);
    for (const char* key : {"wells", "well_window_s", "well_spread"}) {
        EXPECT_TRUE(text[key].is_null()) << key;
    }

    WellLogsSource source;
    WellLogRecord placed;
    // The empty third member means that no trace was named for this well; its place comes from the
    // x and y set next. The quotation marks in the name test the escaping.
    placed.input = {"logs/A \"1\".las", "logs/A_td.txt", {}};
    placed.x = 431250.5;
    placed.y = -6.25e6;
    WellLogRecord unplaced;
    // This well has line numbers instead of coordinates. In the JSON they become "trace":
    // "101:2002", with x and y null, while the first well has no "trace" key.
    unplaced.input = {"B.las", "B_td.txt", LinesPlacement(101, 2002)};
    source.wells = {placed, unplaced};
    source.options.windowS = {0.25, 1.75};
    source.options.sampleInterval = 0.002;
    source.spread.wells = GetParam().percentiles ? 5 : 2;
    source.spread.frequencyHz = {0.0, 1.0 / 3.0, 2.0 / 3.0};
    source.spread.minDb = {-300.0, -12.5, -0.1};
    source.spread.maxDb = {-250.0, 0.0, -0.05};
    // With two wells these vectors stay empty, and the dump must write null for them, not an empty
    // array.
    if (GetParam().percentiles) {
        source.spread.p10Db = {-290.0, -11.0, -0.09};
        source.spread.p90Db = {-260.0, -1.0, -0.06};
    }
    d.inputs.WellLogs = source;
    const auto j = DesignJson(d);

    const Json expectedWells = Json::parse(R"([
        {"las": "logs/A \"1\".las", "td": "logs/A_td.txt", "x": 431250.5, "y": -6.25e6},
        {"las": "B.las", "td": "B_td.txt", "x": null, "y": null, "trace": "101:2002"}])");
    // Conversion to Json ignores the order of keys, so this compares content only. The array still
    // fixes the order of the wells.
    EXPECT_EQ(Json(j["wells"]), expectedWells);
    EXPECT_EQ(Json(j["well_window_s"]), Json::array({0.25, 1.75}));
    const auto& spread = j["well_spread"];
    // The frequencies are stored under "x", as in the lists, and all five keys are present in both
    // cases; only the values of p10 and p90 can be null.
    EXPECT_EQ(KeysOf(spread), (std::vector<std::string>{"x", "min", "max", "p10", "p90"}));
    EXPECT_EQ(Json(spread["x"]), Json::array({0.0, 1.0 / 3.0, 2.0 / 3.0}));
    EXPECT_EQ(Json(spread["min"]), Json::array({-300.0, -12.5, -0.1}));
    EXPECT_EQ(Json(spread["max"]), Json::array({-250.0, 0.0, -0.05}));
    if (GetParam().percentiles) {
        EXPECT_EQ(Json(spread["p10"]), Json::array({-290.0, -11.0, -0.09}));
        EXPECT_EQ(Json(spread["p90"]), Json::array({-260.0, -1.0, -0.06}));
    } else {
        EXPECT_TRUE(spread["p10"].is_null());
        EXPECT_TRUE(spread["p90"].is_null());
    }
}

INSTANTIATE_TEST_SUITE_P(Spread, DesignJsonWellLogs,
                         ::testing::Values(WellLogsCase{"two_wells", false},
                                           WellLogsCase{"five_wells", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The QC scorecard under "qc": null before a run completes; a number that
// does not exist is null; one object per well tie, in the order of the ties.
struct QcCase {
    const char* name;
    // nullopt stands for a design whose run has not completed, which differs from a scorecard
    // whose numbers are all missing.
    std::optional<QcScorecard> qc;
    const char* expected; // the "qc" value as JSON text
};

void PrintTo(const QcCase& c, std::ostream* os) {
    *os << c.name;
}

QcScorecard FullScorecard() {
    QcScorecard q;
    q.shapeMisfitDb = 0.1 + 0.2;
    q.matchedBandHz = std::make_pair(9.765625, 52.734375);
    q.energyKeptPercent = 99.95;
    q.suggestedLengthSamples = 73;
    q.suggestedLengthS = 0.292;
    q.phaseDeg = -89.5;
    q.wellTies = {{"wells/a \"1\".las", 1005, 2008, -0.625, 3}, {"b.las", -7, 0, 0.5, -10}};
    return q;
}

// Has a problem that concerns the ties as a whole, so the tie list stays empty and the text goes
// under "well_tie_problem", not into a single tie.
QcScorecard TieProblemScorecard() {
    QcScorecard q;
    q.wellTieProblem = "Well \"a.las\": no trace";
    return q;
}

// One well placed, one not: the second has its problem and no numbers, even
// where the record holds some.
QcScorecard UnplacedWellScorecard() {
    QcScorecard q = FullScorecard();
    // The tie keeps -7, 0, 0.5 and -10 from the full scorecard. The problem text alone must make
    // the dump write null for all four, so that stale numbers are not shown for a well without a
    // place.
    q.wellTies[1].problem = "Well \"b.las\": no trace";
    return q;
}

QcScorecard EmptyScorecard() {
    return {};
}

class DesignJsonQc : public ::testing::TestWithParam<QcCase> {};

TEST_P(DesignJsonQc, HoldsTheScorecardWithNullForMissingNumbers) {
    OperatorDesign d;
    d.result.Qc = GetParam().qc;
    const auto j = DesignJson(d);
    // Expected values are written as JSON text, so each case shows the complete object as a reader
    // would see it.
    const Json expected = Json::parse(GetParam().expected);
    EXPECT_EQ(Json(j["qc"]), expected);
    // For a design without a run "qc" is null and has no keys to compare. For the others the order
    // is checked separately, since the comparison above ignores it.
    if (expected.is_object()) {
        EXPECT_EQ(KeysOf(j["qc"]), kExpectedQcKeys);
        for (const auto& tie : j["qc"]["well_ties"]) {
            EXPECT_EQ(KeysOf(tie), kExpectedWellTieKeys);
        }
    }
}

// The first two cases keep apart "null", for no completed run, and an object of nulls with an
// empty "well_ties" array, for a scorecard in which nothing could be computed.
INSTANTIATE_TEST_SUITE_P(
    Scorecards, DesignJsonQc,
    ::testing::Values(QcCase{"no_run", std::nullopt, "null"},
                      QcCase{"nothing_exists", EmptyScorecard(),
                             R"({"shape_misfit_db": null, "matched_band_hz": null,
                   "energy_kept_percent": null, "suggested_length_samples": null,
                   "suggested_length_s": null, "phase_deg": null, "well_ties": [],
                   "well_tie_problem": null})"},
                      QcCase{"ties_not_made", TieProblemScorecard(),
                             R"({"shape_misfit_db": null, "matched_band_hz": null,
                   "energy_kept_percent": null, "suggested_length_samples": null,
                   "suggested_length_s": null, "phase_deg": null, "well_ties": [],
                   "well_tie_problem": "Well \"a.las\": no trace"})"},
                      QcCase{"every_number_and_two_ties", FullScorecard(),
                             R"({"shape_misfit_db": 0.30000000000000004,
                   "matched_band_hz": [9.765625, 52.734375],
                   "energy_kept_percent": 99.95, "suggested_length_samples": 73,
                   "suggested_length_s": 0.292, "phase_deg": -89.5,
                   "well_ties": [
                     {"well": "wells/a \"1\".las", "inline": 1005, "crossline": 2008,
                      "r": -0.625, "lag_samples": 3, "problem": null},
                     {"well": "b.las", "inline": -7, "crossline": 0, "r": 0.5,
                      "lag_samples": -10, "problem": null}],
                   "well_tie_problem": null})"},
                      QcCase{"one_well_not_placed", UnplacedWellScorecard(),
                             R"({"shape_misfit_db": 0.30000000000000004,
                   "matched_band_hz": [9.765625, 52.734375],
                   "energy_kept_percent": 99.95, "suggested_length_samples": 73,
                   "suggested_length_s": 0.292, "phase_deg": -89.5,
                   "well_ties": [
                     {"well": "wells/a \"1\".las", "inline": 1005, "crossline": 2008,
                      "r": -0.625, "lag_samples": 3, "problem": null},
                     {"well": "b.las", "inline": null, "crossline": null, "r": null,
                      "lag_samples": null, "problem": "Well \"b.las\": no trace"}],
                   "well_tie_problem": null})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignJsonQc, NonFiniteScorecardNumbersAreNull) {
    QcScorecard q = FullScorecard();
    q.shapeMisfitDb = kNaN;
    // The pair exists although both ends are infinite, so the result is an array of two nulls. A
    // band that was not found gives a single null instead.
    q.matchedBandHz = std::make_pair(-kInf, kInf);
    // This tie has no problem text, so here the null comes from the number itself and not from the
    // rule for wells that were not placed.
    q.wellTies[0].r = kNaN;
    OperatorDesign d;
    d.result.Qc = q;
    const Json j = RoundTrip(d)["qc"];
    EXPECT_TRUE(j["shape_misfit_db"].is_null());
    EXPECT_EQ(j["matched_band_hz"], Json::parse("[null, null]"));
    EXPECT_TRUE(j["well_ties"][0]["r"].is_null());
}

} // namespace
} // namespace nivra::cli

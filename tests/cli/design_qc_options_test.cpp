// nivra-design's options for the QC scorecard: --suggest-length exports the
// suggested length, --well-trace places each well in the seismic volume, and
// a tie that looks reversed is warned on standard error.

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/option_text.h"
#include "engine/core/user_error.h"
#include "engine/design/qc_scorecard_record.h"
#include "engine/wells/well_trace_placement.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace nivra::cli {
namespace {

using Json = nlohmann::json;
using testing::ReadBytes;
using testing::RunTool;
using testing::Shown;
using testing::TempFolder;
using testing::ToolOutcome;

// Checks the design tool's suggested length and well placement in two ways: by running the program
// and reading its exit status, standard error, report and JSON dump, and by calling the option
// parser and RunBatch in this process to look at the design itself. Argument lists start from
// shared constants, and With adds a case's own options to a copy. The placement runs that succeed
// use the example volume and wells, whose expected traces are worked out from the wells' X/Y.
// Order ties it together: the i-th --well-trace belongs to the i-th well given.
const std::string kExamples = NIVRA_EXAMPLES_DIR;
// Built from kExamples, so it has to stay below it: constants like these are initialized in the
// order they are defined in the file.
const std::string kVolume = kExamples + "/example_volume.sgy";

// The example wells, with the X/Y their LAS files give. The example volume
// puts crossline 2001 + i at CDP X = 500000 + 25 i and inline 1001 + j at
// CDP Y = 6700000 + 25 j (m), so the nearest trace follows from X/Y.
struct ExampleWell {
    // The file name without folder or ending. Las() and TimeDepth() both start from it, so the two
    // files of a well must share it.
    std::string stem;
    double x;
    double y;
    std::string Las() const { return kExamples + "/wells/" + stem + ".las"; }
    std::string TimeDepth() const { return kExamples + "/wells/" + stem + "_td.txt"; }
    // Gives the inline first, although it comes from Y, to match the IL:XL order of --well-trace.
    // For well_a, Y is 100 m past the origin, 100 / 25 = 4, so inline 1005; X is 175 m past, 175 /
    // 25 = 7, so crossline 2008. The result is not held to the volume's range, so a well added
    // here must lie inside it.
    std::pair<std::int32_t, std::int32_t> NearestTrace() const {
        return {1001 + static_cast<std::int32_t>(std::lround((y - 6700000.0) / 25.0)),
                2001 + static_cast<std::int32_t>(std::lround((x - 500000.0) / 25.0))};
    }
};
const std::vector<ExampleWell> kExampleWells = {{"well_a", 500175.0, 6700100.0},
                                                {"well_b", 500450.0, 6700325.0},
                                                {"well_c", 500300.0, 6700225.0}};
// Every example log covers this window.
const std::string kExampleWindow = "0.5:1.5";

// The example volume as the seismic input, the example wells' logs as the
// well input, and the given traces.
std::vector<std::string> VolumeAndWells(const std::vector<std::string>& traces) {
    // The single window serves all the wells.
    std::vector<std::string> args = {kVolume, "--well-window", kExampleWindow};
    for (const ExampleWell& w : kExampleWells) {
        // Wells go in by the order of kExampleWells, and the tests compare results with that list
        // by index.
        args.insert(args.end(), {"--well-las", w.Las(), "--well-td", w.TimeDepth()});
    }
    // An empty list adds no --well-trace at all, which leaves the placement to the tool's default.
    // Otherwise the list needs one entry per well, since the tool refuses a count that differs.
    for (const std::string& t : traces) {
        args.insert(args.end(), {"--well-trace", t});
    }
    return args;
}

// Runs the same option declarations as the tool, but in this process, so that a test can hand the
// result to RunBatch and look at the design rather than at files. The declarations tie the parser
// to the local options object, which therefore has to exist until parse has filled it.
BatchOptions ParseQcOptions(const std::vector<std::string>& args) {
    CLI::App app;
    BatchOptions options;
    DeclareBatchOptions(app, options, NumberLocale::Point());
    // The first entry stands where the program's name goes; CLI11 does not read it as an argument,
    // so without it the first real argument would be lost.
    std::vector<const char*> argv = {"nivra-design"};
    for (const std::string& a : args) {
        // Only pointers are stored. They stay good through the parse because args outlives it and
        // is not changed.
        argv.push_back(a.c_str());
    }
    // CLI11 throws when it refuses an argument, so a case with bad options fails its test here
    // instead of going on with half-filled options.
    app.parse(static_cast<int>(argv.size()), argv.data());
    return options;
}

// Takes the arguments by value because the program's path is put in front of them; the caller's
// list stays as it was and can be used for another run.
ToolOutcome RunDesign(std::vector<std::string> args, const TempFolder& scratch) {
    args.insert(args.begin(), kDesignProgram);
    return RunTool(args, scratch.Path());
}

// Each refusal: exit status 2 and a message on standard error naming the fault.
struct DesignQcUsageCase {
    // Also becomes part of the test's name, so it has to be unique within the list and made of
    // letters, digits and underscores only.
    const char* name;
    std::vector<std::string> args;
    // A part of the expected message, not the whole: the test searches for it anywhere in standard
    // error.
    std::string message;
};

// GoogleTest finds this function by the argument's type and prints the case by its name instead of
// its raw bytes.
void PrintTo(const DesignQcUsageCase& c, std::ostream* os) {
    *os << c.name;
}

class DesignQcUsage : public ::testing::TestWithParam<DesignQcUsageCase> {};

// All three checks are EXPECTs, so a wrong status still shows what was written to the two streams.
// Standard output has to stay empty, so a refusal cannot be mistaken for a result by a program
// reading it.
TEST_P(DesignQcUsage, ExitsWithTwoAndSaysWhy) {
    const TempFolder scratch;
    const ToolOutcome o = RunDesign(GetParam().args, scratch);
    EXPECT_EQ(o.status, 2) << Shown(GetParam().args);
    EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
}

// The files are never read: each run stops while parsing.
const std::vector<std::string> kOneWell = {"v.sgy",    "--well-las",    "a.las",  "--well-td",
                                           "a_td.txt", "--well-window", "0.5:1.5"};
// Two complete wells, for the cases where the number of --well-trace values does not match the
// number of wells.
const std::vector<std::string> kTwoWells = {"v.sgy",    "--well-las",    "a.las",  "--well-td",
                                            "a_td.txt", "--well-las",    "b.las",  "--well-td",
                                            "b_td.txt", "--well-window", "0.5:1.5"};

// What a malformed --well-trace is told, after the value itself.
const std::string kDesignQcPlacementForms =
    "places no well on a trace: give IL:XL (inline and crossline, two whole numbers), trace:T "
    "(the T-th trace of the file, from 1), xy (the trace nearest the well's X/Y) or none (no "
    "trace, no tie)";

// Works on its own copy of args, so shared lists such as kOneWell can be extended by case after
// case without one case's options reaching the next. The extra options go last, in the order
// given.
std::vector<std::string> With(std::vector<std::string> args,
                              const std::vector<std::string>& extra) {
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The limits are tested at their edges. 2147483648 is 2^31, one more than a signed 32-bit number
// holds. A 4-byte field starting at byte 237 ends at 237 + 3 = 240, the last byte of a SEG-Y trace
// header, so 238 is the first start refused at the top and 0 the first at the bottom. A none
// counts as a placement like the other forms, so two wells with a single none are refused for the
// count, not for the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignQcUsage,
    ::testing::Values(
        DesignQcUsageCase{"suggest_length_with_samples",
                          {kSeismicExample, kWellExample, "--suggest-length", "--samples", "101"},
                          "--suggest-length and --samples both set the operator's length"},
        DesignQcUsageCase{"trace_without_logs",
                          {"v.sgy", kWellExample, "--well-trace", "1010:2020"},
                          "--well-trace places a well given by its logs: it needs --well-las"},
        DesignQcUsageCase{"trace_with_text_seismic",
                          With({kSeismicExample, "--well-las", "a.las", "--well-td", "a_td.txt",
                                "--well-window", "0.5:1.5"},
                               {"--well-trace", "1010:2020"}),
                          "it needs a SEISMIC_FILE ending in .sgy or .segy"},
        DesignQcUsageCase{"fewer_traces_than_wells", With(kTwoWells, {"--well-trace", "1010:2020"}),
                          "2 --well-las and 1 --well-trace given"},
        DesignQcUsageCase{"more_traces_than_wells",
                          With(kOneWell, {"--well-trace", "1:2", "--well-trace", "3:4"}),
                          "1 --well-las and 2 --well-trace given"},
        // Every malformed placement is named and the four forms listed.
        DesignQcUsageCase{"no_colon", With(kOneWell, {"--well-trace", "1010"}),
                          "\"1010\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"two_colons", With(kOneWell, {"--well-trace", "1:2:3"}),
                          "\"1:2:3\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"crossline_not_whole", With(kOneWell, {"--well-trace", "1010:20.5"}),
                          "\"1010:20.5\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"inline_beyond_32_bits", With(kOneWell, {"--well-trace", "2147483648:1"}),
                          "\"2147483648:1\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"trace_zero", With(kOneWell, {"--well-trace", "trace:0"}),
                          "\"trace:0\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"trace_negative", With(kOneWell, {"--well-trace", "trace:-3"}),
                          "\"trace:-3\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"trace_not_whole", With(kOneWell, {"--well-trace", "trace:2.5"}),
                          "\"trace:2.5\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"trace_without_number", With(kOneWell, {"--well-trace", "trace:"}),
                          "\"trace:\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"unknown_word", With(kOneWell, {"--well-trace", "nearest"}),
                          "\"nearest\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"empty", With(kOneWell, {"--well-trace", ""}),
                          "\"\" " + kDesignQcPlacementForms},
        DesignQcUsageCase{"traces_per_well_counts_every_form",
                          With(kTwoWells, {"--well-trace", "none"}),
                          "2 --well-las and 1 --well-trace given"},
        // The X/Y bytes place wells in a volume, at a 4-byte field.
        DesignQcUsageCase{"x_byte_without_logs",
                          {"v.sgy", kWellExample, "--x-byte", "73"},
                          "--x-byte places wells given by their logs: it needs --well-las"},
        DesignQcUsageCase{"y_byte_with_text_seismic",
                          {kSeismicExample, "--well-las", "a.las", "--well-td", "a_td.txt",
                           "--well-window", "0.5:1.5", "--y-byte", "77"},
                          "--y-byte places wells in the seismic volume: it needs a SEISMIC_FILE"},
        DesignQcUsageCase{"x_byte_beyond_the_header", With(kOneWell, {"--x-byte", "238"}),
                          "starts at byte 1 to 237"},
        DesignQcUsageCase{"y_byte_zero", With(kOneWell, {"--y-byte", "0"}),
                          "starts at byte 1 to 237"},
        DesignQcUsageCase{"y_byte_with_session",
                          {"--session", "s.nivra", "--y-byte", "77"},
                          "--y-byte cannot be given with it"},
        DesignQcUsageCase{"x_byte_not_whole", With(kOneWell, {"--x-byte", "18.1"}),
                          "\"18.1\" is an invalid integer"}),
    [](const auto& info) { return std::string(info.param.name); });

// --suggest-length exports exactly what --samples with the suggestion of a
// plain run exports.
struct SuggestCase {
    const char* name;
    // Added to all three runs of a case, so that the suggestion and the two exports come from the
    // same design settings.
    std::vector<std::string> options;
};

void PrintTo(const SuggestCase& c, std::ostream* os) {
    *os << c.name;
}

class SuggestLength : public ::testing::TestWithParam<SuggestCase> {};

// Makes three runs: a plain one to learn the suggested length from its dump, one with
// --suggest-length, and one with that length given through --samples. The last two must agree in
// the operator file byte for byte and in the parsed dump.
TEST_P(SuggestLength, ExportsTheSuggestionOfThePlainRun) {
    const TempFolder dir;
    const std::vector<std::string> base = With({kSeismicExample, kWellExample}, GetParam().options);
    const std::string plainJson = (dir.Path() / "plain.json").string();
    const ToolOutcome plain = RunDesign(With(base, {"--json", plainJson}), dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Copies the value, since the parsed document is gone at the end of the statement. A missing
    // key comes back as null here and is caught by the check that follows.
    const Json suggested = Json::parse(ReadBytes(plainJson))["qc"]["suggested_length_samples"];
    ASSERT_TRUE(suggested.is_number_integer()) << suggested;
    const std::int64_t samples = suggested.get<std::int64_t>();
    // A whole operator of 2 x 513 samples leaves room to shorten it.
    ASSERT_GT(samples, 0);
    // The bound is strict: a suggestion equal to the full length would let the comparison below
    // pass even if --suggest-length changed nothing.
    ASSERT_LT(samples, 2 * 513);

    // Gives each run its own pair of files by stem, so the second run does not overwrite what the
    // first one wrote before they are compared.
    const auto outputs = [&](const std::string& stem) {
        return std::vector<std::string>{"--operator", (dir.Path() / (stem + ".txt")).string(),
                                        "--json", (dir.Path() / (stem + ".json")).string()};
    };
    const ToolOutcome suggestedRun =
        RunDesign(With(With(base, {"--suggest-length"}), outputs("suggested")), dir);
    ASSERT_EQ(suggestedRun.status, 0) << suggestedRun.err;
    const ToolOutcome counted = RunDesign(
        With(With(base, {"--samples", std::to_string(samples)}), outputs("counted")), dir);
    ASSERT_EQ(counted.status, 0) << counted.err;

    const std::string op = ReadBytes(dir.Path() / "suggested.txt");
    EXPECT_EQ(op, ReadBytes(dir.Path() / "counted.txt"));
    // Three header lines, then one sample a line.
    EXPECT_EQ(std::count(op.begin(), op.end(), '\n'), 3 + samples);
    const Json json = Json::parse(ReadBytes(dir.Path() / "suggested.json"));
    EXPECT_EQ(json["operator_samples"], samples);
    // Compares whole dumps, so nothing in them may tell the two runs apart, such as the option
    // used or the output paths, which differ here.
    EXPECT_EQ(json, Json::parse(ReadBytes(dir.Path() / "counted.json")));
}

INSTANTIATE_TEST_SUITE_P(Modes, SuggestLength,
                         ::testing::Values(SuggestCase{"colour_inversion", {}},
                                           SuggestCase{"blueing_europe",
                                                       {"--mode", "SB", "--polarity", "europe"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test beside the parameterized ones: those are registered with the Modes/ prefix, so the
// two groups do not clash, but a filter of SuggestLength.* selects this one alone.
TEST(SuggestLength, RefusesADesignWithoutASuggestion) {
    OperatorDesign notRun;
    OperatorDesign zeroOperator;
    // This design has a scorecard, but one with its default values, while notRun has none; both
    // must end in the same message.
    zeroOperator.result.Qc = QcScorecard{};
    for (OperatorDesign* d : {&notRun, &zeroOperator}) {
        try {
            UseSuggestedLength(*d, NumberLocale::Point());
            // Records the failure without leaving the test, so the second design is still tried
            // when the first one wrongly gets through.
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "No length to suggest: the designed operator is empty or all zero");
        }
    }
}

// --well-trace reaches the engine in the order of the wells; without it each
// well takes the trace nearest its X/Y. Blueing has no tie.
struct PlacementCase {
    const char* name;
    // One value per well, or empty to leave --well-trace out of the arguments.
    std::vector<std::string> traces;
    std::vector<std::string> options;
    // Whether a tie is expected for every well or for none. A row that ties only some of its wells
    // does not fit, because the test reads ties by well index.
    bool ties;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class WellPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Checks two stages: that each placement arrives at its own well in the engine's inputs, and,
// where ties are expected, that the tie was made at the trace this placement means.
TEST_P(WellPlacement, TiesEachWellAtItsTrace) {
    const PlacementCase& c = GetParam();
    std::ostringstream report;
    const OperatorDesign d = RunBatch(ParseQcOptions(With(VolumeAndWells(c.traces), c.options)),
                                      NumberLocale::Point(), report);
    ASSERT_TRUE(d.inputs.WellLogs);
    ASSERT_EQ(d.inputs.WellLogs->wells.size(), kExampleWells.size());
    ASSERT_TRUE(d.result.Qc);
    ASSERT_EQ(d.result.Qc->wellTies.size(), c.ties ? kExampleWells.size() : 0u);
    for (std::size_t i = 0; i < kExampleWells.size(); ++i) {
        // A default-made placement stands for an option that was not given. Otherwise the value is
        // parsed again here, so this compares the order and the passing on of the values, not the
        // parser's reading of them.
        const WellTracePlacement given =
            c.traces.empty() ? WellTracePlacement{} : ParseWellTracePlacement(c.traces[i]);
        EXPECT_EQ(d.inputs.WellLogs->wells[i].input.placement, given) << i;
        if (!c.ties) {
            continue;
        }
        const WellTie& tie = d.result.Qc->wellTies[i];
        // The numbers themselves are expected for IL:XL, and the trace nearest the well's X/Y for
        // the rest. That fits the rows with ties, which use IL:XL, xy or no option; a row with
        // trace:T and ties would need a branch of its own.
        const auto trace = given.kind == WellTracePlacement::Kind::Lines
                               ? std::pair{given.inlineNumber, given.crosslineNumber}
                               : kExampleWells[i].NearestTrace();
        EXPECT_EQ(tie.well, kExampleWells[i].Las());
        EXPECT_EQ(tie.inlineNumber, trace.first) << i;
        EXPECT_EQ(tie.crosslineNumber, trace.second) << i;
        EXPECT_LE(std::abs(tie.r), 1.0) << i;
        EXPECT_LE(std::abs(tie.lagSamples), 10) << i;
    }
}

// In by_number the first two wells are sent to the volume's first and last traces, away from their
// nearest ones (1005:2008 and 1014:2019), so a run that ignored the option would fail. The xy and
// none rows vary case and blanks. The blueing row still checks that the placements arrive, though
// no tie is made.
INSTANTIATE_TEST_SUITE_P(
    Traces, WellPlacement,
    ::testing::Values(
        PlacementCase{"by_number", {"1001:2001", "1020:2025", "1010:2013"}, {}, true},
        PlacementCase{"nearest_by_coordinates", {}, {}, true},
        PlacementCase{"nearest_as_given", {"xy", "XY", " xy "}, {}, true},
        PlacementCase{"no_well_placed", {"none", "None", "NONE"}, {}, false},
        PlacementCase{"blueing", {"1001:2001", "1020:2025", "1010:2013"}, {"--mode", "SB"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The two polarities negate the result, so each tie's r changes sign at the
// same lag; standard error carries the warning exactly when an r is negative,
// and so does the report. The example wells were not made from the example
// volume's impedance, so their ties are weak, but positive with the USA
// polarity the example volume is made with.
TEST(ReversedPolarity, IsWarnedOnStandardErrorWhenATieIsNegative) {
    const TempFolder dir;
    std::vector<std::string> traces;
    for (const ExampleWell& w : kExampleWells) {
        // The nearest traces are written out as IL:XL, such as 1005:2008 for well_a.
        const auto [inlineNumber, crosslineNumber] = w.NearestTrace();
        traces.push_back(std::to_string(inlineNumber) + ":" + std::to_string(crosslineNumber));
    }
    const std::vector<std::string> placed = VolumeAndWells(traces);
    // Sums over the window in a different order after the sign change.
    constexpr double kRoundingR = 1e-12;
    std::vector<Json> ties;
    for (const char* polarity : {"usa", "europe"}) {
        const std::string json = (dir.Path() / (std::string(polarity) + ".json")).string();
        const std::string report = (dir.Path() / (std::string(polarity) + ".txt")).string();
        const ToolOutcome o = RunDesign(
            With(placed, {"--polarity", polarity, "--json", json, "--report", report}), dir);
        ASSERT_EQ(o.status, 0) << o.err;
        // A copy again, as the parsed document does not outlive the statement.
        const Json t = Json::parse(ReadBytes(json))["qc"]["well_ties"];
        ASSERT_EQ(t.size(), kExampleWells.size()) << polarity;
        bool negative = false;
        for (const Json& tie : t) {
            negative = negative || tie["r"].get<double>() < 0.0;
        }
        const std::string warning = std::string(kReversedPolarityWarning) + "\n";
        // Compares the whole stream, so the warning has to appear once however many ties are
        // negative, and no other message may come with it.
        EXPECT_EQ(o.err, negative ? warning : "") << polarity;
        EXPECT_EQ(ReadBytes(report).find(kReversedPolarityWarning) != std::string::npos, negative)
            << polarity;
        EXPECT_EQ(negative, std::string(polarity) == "europe");
        // The loop's order fixes the index used below: 0 is usa and 1 is europe.
        ties.push_back(t);
    }
    for (std::size_t i = 0; i < kExampleWells.size(); ++i) {
        EXPECT_NEAR(ties[1][i]["r"].get<double>(), -ties[0][i]["r"].get<double>(), kRoundingR) << i;
        EXPECT_EQ(ties[1][i]["lag_samples"], ties[0][i]["lag_samples"]) << i;
    }
}

// The design stands without the tie: its reason goes to standard error, the
// report and the JSON.
TEST(WellPlacement, ATraceNotInTheVolumeIsSaidAndTheDesignStands) {
    const TempFolder dir;
    const ExampleWell& well = kExampleWells[0];
    const std::string json = (dir.Path() / "d.json").string();
    const std::string report = (dir.Path() / "r.txt").string();
    const ToolOutcome o = RunDesign({kVolume, "--well-las", well.Las(), "--well-td",
                                     well.TimeDepth(), "--well-window", kExampleWindow,
                                     "--well-trace", "1:2", "--json", json, "--report", report},
                                    dir);
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_TRUE(testing::IsOneLine(o.err)) << o.err;
    EXPECT_NE(o.err.find("well_a.las"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("inline 1 and crossline 2"), std::string::npos) << o.err;
    // Drops the line end, because the dump and the report are compared with the bare message.
    const std::string problem = o.err.substr(0, o.err.size() - 1);
    const Json qc = Json::parse(ReadBytes(json))["qc"];
    // With no well tied, the list is empty and the reason stands at the top level of the
    // scorecard, not in an entry for the well.
    EXPECT_EQ(qc["well_ties"], Json::array());
    EXPECT_EQ(qc["well_tie_problem"], problem);
    EXPECT_NE(ReadBytes(report).find(problem), std::string::npos);
}

// One well whose --well-trace names no trace: its entry holds the problem and
// no numbers, the other wells keep their ties, standard error says why in one
// line, and nivra-apply still takes the dump as its operator.
TEST(WellPlacement, AnUnplaceableWellHasItsOwnProblemAndTheOthersTie) {
    const TempFolder dir;
    const std::string json = (dir.Path() / "d.json").string();
    const std::string report = (dir.Path() / "r.txt").string();
    std::vector<std::string> traces;
    for (const ExampleWell& w : kExampleWells) {
        const auto [inlineNumber, crosslineNumber] = w.NearestTrace();
        traces.push_back(std::to_string(inlineNumber) + ":" + std::to_string(crosslineNumber));
    }
    // Has the right form, so it passes option parsing, but the volume's inlines start at 1001. The
    // fault is therefore found only when the trace is looked up, and it concerns well_b alone.
    traces[1] = "1:2";
    const ToolOutcome o =
        RunDesign(With(VolumeAndWells(traces), {"--json", json, "--report", report}), dir);
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_TRUE(testing::IsOneLine(o.err)) << o.err;
    const std::string problem = o.err.substr(0, o.err.size() - 1);
    // The message names the well by its file name, while the tie entries below carry the full path
    // that was given.
    EXPECT_EQ(problem, "Well \"well_b.las\": no trace of SEG-Y volume \"" + kVolume +
                           "\" has inline 1 and crossline 2 (trace header bytes 189 and 193)");
    const Json qc = Json::parse(ReadBytes(json))["qc"];
    // Stays null as long as some well could be placed; the problem is then found in that well's
    // own entry.
    EXPECT_EQ(qc["well_tie_problem"], nullptr);
    const Json& ties = qc["well_ties"];
    ASSERT_EQ(ties.size(), kExampleWells.size()) << ties;
    // Each entry must have exactly these keys, whether or not the well was tied: a value that does
    // not exist is written as null rather than left out. Both lists are sorted before they are
    // compared, so the order here is free.
    const std::vector<std::string> keys = {"well", "inline",      "crossline",
                                           "r",    "lag_samples", "problem"};
    for (std::size_t i = 0; i < kExampleWells.size(); ++i) {
        std::vector<std::string> written;
        for (const auto& item : ties[i].items()) {
            written.push_back(item.key());
        }
        std::sort(written.begin(), written.end());
        std::vector<std::string> expected = keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected) << i;
        EXPECT_EQ(ties[i]["well"], kExampleWells[i].Las()) << i;
        if (i == 1) {
            EXPECT_EQ(ties[i]["problem"], problem);
            for (const char* key : {"inline", "crossline", "r", "lag_samples"}) {
                EXPECT_EQ(ties[i][key], nullptr) << key;
            }
            continue;
        }
        const auto [inlineNumber, crosslineNumber] = kExampleWells[i].NearestTrace();
        EXPECT_EQ(ties[i]["problem"], nullptr) << i;
        EXPECT_EQ(ties[i]["inline"], inlineNumber) << i;
        EXPECT_EQ(ties[i]["crossline"], crosslineNumber) << i;
        EXPECT_LE(std::abs(ties[i]["r"].get<double>()), 1.0) << i;
        EXPECT_LE(std::abs(ties[i]["lag_samples"].get<int>()), 10) << i;
    }
    // The report puts the problem where the tie's numbers would be, on the same kind of line.
    EXPECT_NE(ReadBytes(report).find("\tWell tie: \t" + problem + "\n"), std::string::npos);

    const std::string out = (dir.Path() / "out.sgy").string();
    // The dump passed as the operator is the one with nulls in well_b's entry, so this shows that
    // the reader accepts them. Only the exit status and the presence of the output are checked,
    // not the samples written.
    const ToolOutcome applied = RunTool({kApplyProgram, kVolume, json, "-o", out}, dir.Path());
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(std::filesystem::exists(out));
}

// No well can be placed: the ties are empty and the reason, each well's
// problem, is the top-level problem, on standard error once.
TEST(WellPlacement, NoPlaceableWellIsSaidOnce) {
    const TempFolder dir;
    const std::string json = (dir.Path() / "d.json").string();
    std::vector<std::string> traces(kExampleWells.size(), "1:2");
    const ToolOutcome o = RunDesign(With(VolumeAndWells(traces), {"--json", json}), dir);
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_TRUE(testing::IsOneLine(o.err)) << o.err;
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // message begins. The opening words appear here with several wells; with a single well the
    // message starts at the well itself.
    EXPECT_EQ(o.err.rfind("No well could be placed: Well \"well_a.las\": no trace", 0), 0u)
        << o.err;
    const Json qc = Json::parse(ReadBytes(json))["qc"];
    EXPECT_EQ(qc["well_ties"], Json::array());
    EXPECT_EQ(qc["well_tie_problem"], o.err.substr(0, o.err.size() - 1));
}

// The example volume holds inlines 1001-1020 of crosslines 2001-2025 each,
// inline-major: the 1-based position of a trace from its numbers.
std::int64_t DesignQcExamplePosition(std::int32_t inlineNumber, std::int32_t crosslineNumber) {
    // Inline 1005 and crossline 2008 give 4 * 25 + 7 + 1 = 108, and the last trace, 1020 and 2025,
    // gives 19 * 25 + 24 + 1 = 500. The range is not checked: crossline 2026 would give the first
    // trace of the next inline.
    return (inlineNumber - 1001) * 25 + (crosslineNumber - 2001) + 1;
}

// Each form of --well-trace places its well: by position the trace there,
// none no tie at all, xy the nearest trace; the dump records each as given.
TEST(WellPlacement, EachFormTiesAsGivenAndTheDumpRecordsIt) {
    const TempFolder dir;
    const std::string json = (dir.Path() / "d.json").string();
    const std::string report = (dir.Path() / "r.txt").string();
    // Also the trace nearest well_a's X/Y, so it is the placement recorded in the dump that tells
    // this form from xy.
    const std::pair<std::int32_t, std::int32_t> atPosition{1005, 2008};
    const std::string position =
        "trace:" + std::to_string(DesignQcExamplePosition(atPosition.first, atPosition.second));
    const std::vector<std::string> traces = {position, "NONE", "xy"};
    const ToolOutcome o =
        RunDesign(With(VolumeAndWells(traces), {"--json", json, "--report", report}), dir);
    ASSERT_EQ(o.status, 0) << o.err;
    // A well given as none is no problem, so nothing is said about it.
    EXPECT_EQ(o.err, "");
    const Json dump = Json::parse(ReadBytes(json));
    // The dump holds the word in lower case, however it was typed.
    const std::vector<std::string> recorded = {position, "none", "xy"};
    ASSERT_EQ(dump["wells"].size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(dump["wells"][i]["trace"], recorded[i]) << i;
    }
    // The X/Y bytes were left at their defaults, and the dump then has no keys for them.
    EXPECT_FALSE(dump.contains("well_x_byte"));
    EXPECT_FALSE(dump.contains("well_y_byte"));
    const Json& ties = dump["qc"]["well_ties"];
    // A well placed with none has no entry at all, unlike one whose trace cannot be found, which
    // keeps an entry with its problem. The second tie therefore belongs to the third well, and
    // ties must be matched by their well, not by index.
    ASSERT_EQ(ties.size(), 2u) << ties;
    EXPECT_EQ(ties[0]["well"], kExampleWells[0].Las());
    EXPECT_EQ(ties[0]["inline"], atPosition.first);
    EXPECT_EQ(ties[0]["crossline"], atPosition.second);
    EXPECT_EQ(ties[1]["well"], kExampleWells[2].Las());
    EXPECT_EQ(ties[1]["inline"], kExampleWells[2].NearestTrace().first);
    EXPECT_EQ(ties[1]["crossline"], kExampleWells[2].NearestTrace().second);
    EXPECT_EQ(dump["qc"]["well_tie_problem"], nullptr);
    // The well placed nowhere has no tie and no problem in the report.
    const std::string text = ReadBytes(report);
    EXPECT_NE(text.find("Well tie: \t" + kExampleWells[0].Las() + " (inline 1005, crossline 2008)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Well tie: \t" + kExampleWells[1].Las()), std::string::npos) << text;
}

// A position past the volume's last trace is the well's problem, naming the
// trace count.
TEST(WellPlacement, APositionPastTheVolumeNamesItsTraceCount) {
    const TempFolder dir;
    const ExampleWell& well = kExampleWells[0];
    // The volume has 20 * 25 = 500 traces, so 501 is the first position past its end. The value
    // has a valid form, so the run is not refused with status 2: it ends with status 0 and the
    // message.
    const ToolOutcome o =
        RunDesign({kVolume, "--well-las", well.Las(), "--well-td", well.TimeDepth(),
                   "--well-window", kExampleWindow, "--well-trace", "trace:501"},
                  dir);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "Well \"well_a.las\": it is placed on trace 501, but SEG-Y volume \"" +
                         kVolume + "\" holds 500 traces\n");
}

// X/Y bytes are recorded in the dump when they are not the defaults.
TEST(WellPlacement, TheDumpRecordsXyBytesThatAreNotTheDefaults) {
    const TempFolder dir;
    struct Row {
        std::vector<std::string> bytes;
        // Null in either of these two fields means that the dump must not have the key at all.
        Json x;
        Json y;
    };
    // The first row gives the default bytes outright and still expects no keys, so it is the value
    // that counts, not whether the option was used. The second changes one byte only, which shows
    // that each key is written independently of the other.
    const Row rows[] = {
        {{"--x-byte", "181", "--y-byte", "185"}, nullptr, nullptr},
        {{"--x-byte", "73"}, 73, nullptr},
        {{"--x-byte", "73", "--y-byte", "77"}, 73, 77},
    };
    // With every well set to none, no tie depends on what the volume holds at the changed bytes.
    const std::vector<std::string> traces(kExampleWells.size(), "none");
    for (const Row& row : rows) {
        // Each row writes to the same file, so its dump has to be read before the next run
        // replaces it.
        const std::string json = (dir.Path() / "d.json").string();
        std::vector<std::string> options = row.bytes;
        options.insert(options.end(), {"--json", json});
        const ToolOutcome o = RunDesign(With(VolumeAndWells(traces), options), dir);
        ASSERT_EQ(o.status, 0) << o.err;
        const Json dump = Json::parse(ReadBytes(json));
        EXPECT_EQ(dump.contains("well_x_byte"), !row.x.is_null()) << Shown(row.bytes);
        EXPECT_EQ(dump.contains("well_y_byte"), !row.y.is_null()) << Shown(row.bytes);
        // The value is looked up only where the row expects the key, because reading a missing key
        // from a const Json is not allowed.
        if (!row.x.is_null()) {
            EXPECT_EQ(dump["well_x_byte"], row.x);
        }
        if (!row.y.is_null()) {
            EXPECT_EQ(dump["well_y_byte"], row.y);
        }
    }
}

} // namespace
} // namespace nivra::cli

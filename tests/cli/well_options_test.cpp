// The well-log options as the tools hand them to the engine: pairs in the
// order given, numbers converted with the user's decimal separator, defaults
// where an option is left out.

#include "cli/well_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra::cli {
namespace {

// Tests the well-log options in two stages: Parse runs a command line through a CLI11 app into
// WellLogArgs, then ToWellLogInputs pairs logs with tables and ToWellLogOptions turns the texts
// into numbers. The pairing and unit tests go through Parse with real argument lists, while the
// conversion cases fill WellLogArgs by hand, so a failure there does not come from the parser. The
// pointers Parse collects borrow from args, which must outlive the parse, and the leading "tool"
// stands where CLI11 expects the program name.
WellLogArgs Parse(WellOptionsOf tool, const std::vector<std::string>& args) {
    CLI::App app;
    WellLogArgs parsed;
    DeclareWellLogOptions(app, parsed, tool, NumberLocale::Point());
    std::vector<const char*> argv = {"tool"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    app.parse(static_cast<int>(argv.size()), argv.data());
    return parsed;
}

TEST(WellOptions, PairsKeepTheOrderGivenUnderEitherSpelling) {
    const std::vector<WellLogInput> expected = {{"b.las", "b_td.txt", {}},
                                                {"a.las", "a_td.txt", {}}};
    // The tables may follow the logs in any arrangement: the i-th table is
    // the i-th log's.
    EXPECT_EQ(
        ToWellLogInputs(Parse(WellOptionsOf::WellTool, {"--las", "b.las", "--las", "a.las", "--td",
                                                        "b_td.txt", "--td", "a_td.txt"})),
        expected);
    // Here each table follows its own log, under the longer spellings. The result must still put b
    // before a: the order typed counts, not the order of the names.
    EXPECT_EQ(ToWellLogInputs(Parse(WellOptionsOf::DesignTool,
                                    {"--well-las", "b.las", "--well-td", "b_td.txt", "--well-las",
                                     "a.las", "--well-td", "a_td.txt"})),
              expected);
}

// A unit given once reads every table; given per table, the i-th reads the
// i-th table; left out, metres and seconds.
TEST(WellOptions, TableUnitsApplyToAllOrPairInOrder) {
    const TimeDepthUnits ms{TableDepthUnit::Metres, TableTimeUnit::Milliseconds};
    const TimeDepthUnits ft{TableDepthUnit::Feet, TableTimeUnit::Seconds};
    const std::vector<std::string> pairs = {"--las", "a.las", "--td", "a_td.txt",
                                            "--las", "b.las", "--td", "b_td.txt"};
    // Reads the same two wells with the extra unit options appended and returns one pair of units
    // per well, a_td.txt's first.
    const auto units = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = pairs;
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<TimeDepthUnits> got;
        for (const WellLogInput& input : ToWellLogInputs(Parse(WellOptionsOf::WellTool, args))) {
            got.push_back(input.timeDepthUnits);
        }
        return got;
    };
    EXPECT_EQ(units({}), (std::vector<TimeDepthUnits>{{}, {}}));
    EXPECT_EQ(units({"--td-time-unit", "ms"}), (std::vector<TimeDepthUnits>{ms, ms}));
    // Feet go to a_td.txt and the explicit m to b_td.txt, where it equals the default {}. The time
    // unit is not given, so both stay in seconds.
    EXPECT_EQ(units({"--td-depth-unit", "ft", "--td-depth-unit", "m"}),
              (std::vector<TimeDepthUnits>{ft, {}}));
}

struct ConversionCase {
    const char* name;
    NumberLocale numbers;
    WellLogArgs args;
    // Interval in seconds for when args.dt is left out. The comma case passes 0.004 here but gives
    // "0,002", so 0.002 must win.
    double defaultDt;
    WellLogOptions expected;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

WellLogOptions Options(double t1, double t2, double dt, std::optional<int> nfft,
                       WellCurveChoice curves = {}) {
    WellLogOptions o;
    o.windowS = {t1, t2};
    o.sampleInterval = dt;
    o.nfft = nfft;
    o.curves = std::move(curves);
    return o;
}

std::vector<ConversionCase> ConversionCases() {
    WellLogArgs point;
    point.window = "0.5:1.25";
    WellLogArgs comma;
    comma.window = "0,5:1,25";
    comma.dt = "0,002";
    comma.nfft = "600";
    // The window starts before time zero, and this case's default interval is 0.001, so a
    // conversion that ignored defaultDt in favour of a fixed 0.004 would fail here.
    WellLogArgs curves;
    curves.window = "-0.1:0.9";
    curves.densityCurve = "den";
    curves.sonicCurve = "DTCO";
    // Naming an impedance curve leaves the density and sonic names at their defaults, so RHOB and
    // DT are expected beside AI.
    WellLogArgs impedance;
    impedance.window = "0.5:1.25";
    impedance.impedanceCurve = "AI";
    return {
        {"point_default_dt", NumberLocale::Point(), point, 0.004,
         Options(0.5, 1.25, 0.004, std::nullopt)},
        {"comma_given_dt_and_nfft", NumberLocale::Comma(), comma, 0.004,
         Options(0.5, 1.25, 0.002, 600)},
        {"density_and_sonic_names", NumberLocale::Point(), curves, 0.001,
         Options(-0.1, 0.9, 0.001, std::nullopt, {std::nullopt, "den", "DTCO"})},
        {"impedance_curve", NumberLocale::Point(), impedance, 0.004,
         Options(0.5, 1.25, 0.004, std::nullopt, {"AI", "RHOB", "DT"})},
    };
}

class WellOptionsConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(WellOptionsConversion, GivesTheEnginesOptions) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(ToWellLogOptions(c.args, c.defaultDt, c.numbers), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WellOptionsConversion, ::testing::ValuesIn(ConversionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nivra::cli

// A well's acoustic impedance from its LAS curves, and in two-way time.

#include "engine/wells/well_impedance.h"

#include "engine/core/user_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra {
namespace {

// Impedances near 1e7 and times near 1 s after a handful of operations.
constexpr double kWellImpedanceRelativeTolerance = 1e-12;
// Serves in two ways: as an absolute bound in seconds on the covered interval, and as the relative
// bound of ExpectNear on lists of times, where 0.72 s may be off by 7.2e-13 s.
constexpr double kWellImpedanceTimeTolerance = 1e-12;

// DEPT, RHOB, DT and AI with the given units, NULL -999.25. With no well
// items the data lines start on line 12.
std::string Las(const std::string& depthUnit, const std::string& rhobUnit,
                const std::string& dtUnit, const std::string& data,
                const std::string& wellItems = "") {
    return "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n" + wellItems + "~C\n DEPT." +
           depthUnit + " :\n RHOB." + rhobUnit + " :\n DT." + dtUnit + " :\n AI.kg/m2s :\n~A\n" +
           data;
}

// 0.8 ms/m down to 1000 m, then 0.6 ms/m down to 2000 m.
constexpr std::string_view kWellImpedanceTable = "0 0\n1000 0.8\n2000 1.4\n";

// Compares element by element with a bound that scales with the expected value, since the lists
// hold impedances near 1e7 as well as times below 1 s. The tiny constant only matters for an
// expected 0, where the scaled bound vanishes and the match becomes practically exact.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                double relative) {
    // Leaves the helper before the loop could index past the shorter list. An ASSERT returns from
    // this function alone, so the calling test goes on with its next check.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], relative * std::abs(expected[i]) + 1e-300) << i;
    }
}

// Density and sonic are kept as text because they are pasted into the LAS row as written, so the
// parser sees the same digits the case shows. The expected impedance is a separate number that
// does not pass through the unit conversion under test.
struct UnitCase {
    const char* densityUnit;
    const char* density;
    const char* sonicUnit;
    const char* sonic;
    double impedance; // (kg/m3)(m/s), worked out by hand
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter of a failing case. The struct therefore has to stay in the same namespace as its
// PrintTo.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.density << " " << c.densityUnit << ", " << c.sonic << " " << c.sonicUnit;
}

class ImpedanceUnits : public ::testing::TestWithParam<UnitCase> {};

// Runs a one-row log through parsing and ImpedanceFromLas with the default curve choice. The AI
// column holds 0, so a result taken from that curve instead of from density and sonic could not
// match.
TEST_P(ImpedanceUnits, GiveDensityTimesVelocityInSiUnits) {
    const UnitCase& c = GetParam();
    const std::string data = std::string("1000 ") + c.density + " " + c.sonic + " 0\n";
    const ImpedanceByDepth result =
        ImpedanceFromLas(ParseLasText(Las("M", c.densityUnit, c.sonicUnit, data), "w.las"), {});
    // Exact equality is right here: the depth is already in metres and needs no conversion factor,
    // unlike the impedance below.
    EXPECT_EQ(result.depthM, std::vector<double>{1000.0});
    ExpectNear(result.impedance, {c.impedance}, kWellImpedanceRelativeTolerance);
}

INSTANTIATE_TEST_SUITE_P(Units, ImpedanceUnits,
                         ::testing::Values(
                             // 2500 kg/m3 x 0.3048e6 / 100 m/s = 2500 x 3048.
                             UnitCase{"g/cc", "2.5", "us/ft", "100", 7.62e6},
                             // 2000 x 1e6 / 500 = 2000 x 2000.
                             UnitCase{"G/CM3", "2.0", "us/m", "500", 4.0e6},
                             // 2200 x 0.3048e6 / 80 = 2200 x 3810.
                             UnitCase{"gm/cc", "2.2", "USEC/FT", "80", 8.382e6},
                             // 2400 x 1e6 / 400 = 2400 x 2500.
                             UnitCase{"g/c3", "2.4", "usec/m", "400", 6.0e6},
                             // 2350 x 0.3048e6 / 120 = 2350 x 2540.
                             UnitCase{"KG/M3", "2350", "us/f", "120", 5.969e6}));

// Rows: a NULL depth, a NULL density, a NULL impedance, and a full row.
const std::string kRowsWithNulls = "-999.25 2.5 100 7e6\n"
                                   "1001 -999.25 100 6.1e6\n"
                                   "1002 2.5 100 -999.25\n"
                                   "1003 2.0 500 6.3e6\n";

// Which rows survive depends on the curves the choice needs, not on the row as a whole. The
// product needs RHOB and DT, so the row at 1002 stays although its AI is NULL; the written
// impedance needs AI alone, so the row at 1001 stays although its density is NULL. A NULL depth
// drops the row in both cases.
TEST(ImpedanceCurves, DropOnlyTheDepthsWhereANeededValueIsNull) {
    const LasFile las = ParseLasText(Las("M", "g/cc", "us/m", kRowsWithNulls), "w.las");

    const ImpedanceByDepth product = ImpedanceFromLas(las, {});
    EXPECT_EQ(product.depthM, (std::vector<double>{1002.0, 1003.0}));
    // 2500 x 1e4 and 2000 x 2000.
    ExpectNear(product.impedance, {2.5e7, 4.0e6}, kWellImpedanceRelativeTolerance);

    // Naming an impedance curve switches from the product to the values in the file. The
    // lower-case name also has to find the curve AI.
    WellCurveChoice ai;
    ai.impedanceCurve = "ai";
    const ImpedanceByDepth written = ImpedanceFromLas(las, ai);
    EXPECT_EQ(written.depthM, (std::vector<double>{1001.0, 1003.0}));
    // The written values come back unscaled, so they are compared exactly rather than within a
    // tolerance.
    EXPECT_EQ(written.impedance, (std::vector<double>{6.1e6, 6.3e6}));
}

// Each chosen name differs in case from the one in the file. The row also exercises the depth
// unit: 1000 ft x 0.3048 = 304.8 m, and 2000 kg/m3 x 1e6 / 250 m/s = 2000 x 4000 = 8e6. The text
// has no ~W section, so a log without a declared NULL must load too.
TEST(ImpedanceCurves, OtherCurveNamesAreComparedWithoutCase) {
    const std::string text = "~V\n VERS. 2.0 :\n WRAP. NO :\n~C\n DEPT.FT :\n Den.kg/m3 :\n"
                             " Sonic.us/m :\n~A\n1000 2000 250\n";
    WellCurveChoice choice;
    choice.densityCurve = "DEN";
    choice.sonicCurve = "sonic";
    const ImpedanceByDepth result = ImpedanceFromLas(ParseLasText(text, "w.las"), choice);
    ExpectNear(result.depthM, {304.8}, kWellImpedanceRelativeTolerance);
    ExpectNear(result.impedance, {8.0e6}, kWellImpedanceRelativeTolerance);
}

// The message is compared whole, so a change of wording, of the list of known units or of the
// number format has to be made here as well.
struct WellImpedanceRefusalCase {
    const char* name;
    std::string las;
    WellCurveChoice choice;
    const char* message;
};

void PrintTo(const WellImpedanceRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusesTheWell : public ::testing::TestWithParam<WellImpedanceRefusalCase> {};

// Both texts are parsed outside the try block, so a UserError from a parser would escape and fail
// the test: the refusal has to come from WellLogInTime. The paths carry a folder while the
// expected messages quote just the file names.
TEST_P(RefusesTheWell, NamingTheCurveOrTheCause) {
    const WellImpedanceRefusalCase& c = GetParam();
    const LasFile las = ParseLasText(c.las, "/wells/w.las");
    const TimeDepthTable table = ParseTimeDepthText(kWellImpedanceTable, "/wells/a_td.txt");
    try {
        WellLogInTime(las, table, c.choice);
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// Sets one name and leaves the rest of the choice at its defaults, so the sonic curve is still DT
// when a case asks for another density curve.
WellCurveChoice Density(const char* name) {
    WellCurveChoice choice;
    choice.densityCurve = name;
    return choice;
}

WellCurveChoice Impedance(const char* name) {
    WellCurveChoice choice;
    choice.impedanceCurve = name;
    return choice;
}

const std::string kRow = "1000 2.5 100 7e6\n";

INSTANTIATE_TEST_SUITE_P(
    Wells, RefusesTheWell,
    ::testing::Values(
        WellImpedanceRefusalCase{
            "density_unit_unknown",
            Las("M", "lb/ft3", "us/ft", kRow),
            {},
            "Well \"w.las\": the density curve RHOB has the unit \"lb/ft3\"; known units: "
            "g/cm3, g/cc, gm/cc, g/c3, kg/m3"},
        WellImpedanceRefusalCase{
            "density_without_unit",
            Las("M", "", "us/ft", kRow),
            {},
            "Well \"w.las\": the density curve RHOB has no unit; known units: g/cm3, "
            "g/cc, gm/cc, g/c3, kg/m3"},
        WellImpedanceRefusalCase{
            "sonic_unit_unknown",
            Las("M", "g/cc", "us/s", kRow),
            {},
            "Well \"w.las\": the sonic curve DT has the unit \"us/s\"; known units: us/m, "
            "usec/m, us/ft, usec/ft, us/f"},
        WellImpedanceRefusalCase{
            "density_curve_missing", Las("M", "g/cc", "us/ft", kRow), Density("RHOZ"),
            "Well \"w.las\": the file has no density curve RHOZ; its curves: DEPT, RHOB, "
            "DT, AI"},
        WellImpedanceRefusalCase{
            "impedance_curve_missing", Las("M", "g/cc", "us/ft", kRow), Impedance("PIMP"),
            "Well \"w.las\": the file has no impedance curve PIMP; its curves: DEPT, "
            "RHOB, DT, AI"},
        WellImpedanceRefusalCase{
            "sonic_zero",
            Las("M", "g/cc", "us/ft", kRow + "1001 2.5 0 7e6\n"),
            {},
            "Well \"w.las\", line 13: the sonic curve DT has the value 0; a sonic value "
            "must be positive"},
        WellImpedanceRefusalCase{
            "sonic_negative",
            Las("M", "g/cc", "us/ft", "1000 2.5 -5 7e6\n"),
            {},
            "Well \"w.las\", line 12: the sonic curve DT has the value -5; a sonic value "
            "must be positive"},
        WellImpedanceRefusalCase{
            "every_row_null",
            Las("M", "g/cc", "us/ft", "1000 -999.25 100 7e6\n"),
            {},
            "Well \"w.las\": no depth has a value in every curve the impedance needs "
            "(RHOB and DT): each row holds the NULL value -999.25 in one of them"},
        WellImpedanceRefusalCase{
            "below_the_table",
            Las("M", "g/cc", "us/ft", "2100 2.5 100 7e6\n2200.5 2.5 100 7e6\n"),
            {},
            "Well \"w.las\": no depth of the log lies in the time-depth table "
            "\"a_td.txt\": the log covers depths 2100 to 2200.5 m, the table 0 to 2000 m"},
        // 7000 ft = 2133.6 m.
        WellImpedanceRefusalCase{
            "feet_below_the_table", Las("FT", "g/cc", "us/ft", "7000 2.5 100 7e6\n"),
            Impedance("AI"),
            "Well \"w.las\": no depth of the log lies in the time-depth table "
            "\"a_td.txt\": the log covers depths 2133.6 to 2133.6 m, the table 0 to "
            "2000 m"}));

// The times and impedances follow the row order of the file, whereas the covered interval runs
// from the earliest to the latest time. The bottom-up case tells the two apart: its times start at
// 0.84008 s but its interval starts at 0.73152 s.
struct TimeCase {
    const char* name;
    std::string las;
    std::vector<double> twtS;
    std::vector<double> impedance;
    std::pair<double, double> coveredS;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

class ImpedanceInTime : public ::testing::TestWithParam<TimeCase> {};

// Depths outside the table are dropped along with their impedances as long as some other depth
// lies inside it; a log with none inside is refused, as the cases of RefusesTheWell show. The
// expected lists are therefore shorter than the data rows.
TEST_P(ImpedanceInTime, PlacesEachDepthByTheTable) {
    const TimeCase& c = GetParam();
    const WellLog log =
        WellLogInTime(ParseLasText(c.las, "/wells/w.las"),
                      ParseTimeDepthText(kWellImpedanceTable, "/wells/a_td.txt"), {});
    ExpectNear(log.twtS, c.twtS, kWellImpedanceTimeTolerance);
    ExpectNear(log.impedance, c.impedance, kWellImpedanceRelativeTolerance);
    // The interval is that of the samples kept, not of the whole log: in the metre case it ends at
    // 0.86 s, the time of 1100 m, because 2100 m was dropped.
    EXPECT_NEAR(log.coveredS.first, c.coveredS.first, kWellImpedanceTimeTolerance);
    EXPECT_NEAR(log.coveredS.second, c.coveredS.second, kWellImpedanceTimeTolerance);
    EXPECT_EQ(log.input.lasPath, "/wells/w.las");
    EXPECT_EQ(log.input.timeDepthPath, "/wells/a_td.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ImpedanceInTime,
    ::testing::Values(
        // 900 m x 0.8 ms/m; 1000 m; 1000 m + 100 m x 0.6 ms/m; 2100 m lies
        // below the table. Impedances rho x 2000 m/s.
        TimeCase{"metres",
                 Las("M", "g/cc", "us/m",
                     "900 2.0 500 0\n1000 2.2 500 0\n1100 2.4 500 0\n2100 2.6 500 0\n"),
                 {0.72, 0.8, 0.86},
                 {4.0e6, 4.4e6, 4.8e6},
                 {0.72, 0.86}},
        // Written bottom-up: 3500 ft = 1066.8 m (0.8 + 66.8 x 0.0006 s),
        // 3000 ft = 914.4 m (914.4 x 0.0008 s); -10 ft lies above the table.
        // Impedances rho x 0.3048e6 / 100 = rho x 3048.
        TimeCase{"feet_bottom_up",
                 Las("FT", "g/cc", "us/ft", "3500 2.5 100 0\n3000 2.0 100 0\n-10 2.0 100 0\n"),
                 {0.84008, 0.73152},
                 {7.62e6, 6.096e6},
                 {0.73152, 0.84008}}));

// Goes through real files, unlike the tests above that parse strings, and follows the input and
// the header's coordinates from LoadWellLog into the record made from the log.
TEST(WellLogFiles, LoadKeepsTheInputAndRecordsThePosition) {
    const testing::TempFolder folder;
    WellLogInput input;
    input.lasPath = folder.Write(
        "w.las", Las("M", "g/cc", "us/m", "900 2.0 500 0\n1100 2.4 500 0\n",
                     " XCOORD.M 456000.5 : easting\n YCOORD.M 6780000.25 : northing\n"));
    input.timeDepthPath = folder.Write("a_td.txt", kWellImpedanceTable);
    input.placement = LinesPlacement(12, 34);

    const WellLog log = LoadWellLog(input, {});
    EXPECT_EQ(log.input, input);
    ASSERT_TRUE(log.position.has_value());
    const WellLogRecord record = log.Record();
    EXPECT_EQ(record.input, input);
    // Both coordinates are exact in binary, so plain equality holds. It also fails on an empty
    // optional, which makes a separate check for presence unnecessary.
    EXPECT_EQ(record.x, 456000.5);
    EXPECT_EQ(record.y, 6780000.25);
    EXPECT_EQ(record.coveredS, log.coveredS);
    EXPECT_NEAR(record.coveredS.first, 0.72, kWellImpedanceTimeTolerance);
    EXPECT_NEAR(record.coveredS.second, 0.86, kWellImpedanceTimeTolerance);

    // The same input with a log that has no coordinate items: the load still succeeds and the
    // record's x and y stay empty. The placement set above is still in the input and does not fill
    // them.
    input.lasPath = folder.Write("p.las", Las("M", "g/cc", "us/m", "900 2.0 500 0\n"));
    const WellLogRecord unplaced = LoadWellLog(input, {}).Record();
    EXPECT_EQ(unplaced.x, std::nullopt);
    EXPECT_EQ(unplaced.y, std::nullopt);

    // The LAS file still exists, so the missing table is what stops the load. This message quotes
    // the full path, where the messages about a well's contents quote the file name.
    input.timeDepthPath = (folder.Path() / "none.txt").string();
    try {
        LoadWellLog(input, {});
        FAIL() << "loaded without a time-depth table";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + input.timeDepthPath + "\"");
    }
}

} // namespace
} // namespace nivra

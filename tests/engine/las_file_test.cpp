// The LAS reader: awkward files it reads, files it refuses (with the line at
// fault), and the well position from the ~W section.

#include "engine/wells/las_file.h"

#include "engine/core/user_error.h"
#include "temp_folder.h"
#include "tests/engine/refusal_case.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {
namespace {

using testing::ExpectRefusal;
using testing::RefusalCase;

// Three curves in metres, NULL -999.25, two data lines. Lines 1 to 14.
constexpr std::string_view kPlain = "~VERSION INFORMATION\n"
                                    " VERS.   2.0 : version of the format\n"
                                    " WRAP.   NO  : one line per depth\n"
                                    "~WELL INFORMATION\n"
                                    " STRT.M  1000.0 : first depth\n"
                                    " NULL.   -999.25 : missing value\n"
                                    " WELL.   A-1 : well name\n"
                                    "~CURVE INFORMATION\n"
                                    " DEPT.M     : measured depth\n"
                                    " RHOB.G/CC  : bulk density\n"
                                    " DT  .US/F  : sonic slowness\n"
                                    "~A\n"
                                    "1000.0  2.50  100.0\n"
                                    "1000.5  -999.25  110.5\n";

// The exact rows that a reading of kPlain must give. The missing value stays in as the plain
// number -999.25: the reader reports it through nullValue and leaves the row untouched, so a user
// of the rows has to compare against nullValue itself.
const std::vector<std::vector<double>> kPlainRows = {{1000.0, 2.5, 100.0},
                                                     {1000.5, -999.25, 110.5}};

// text with its first `from` replaced by `to`; `from` must occur.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
    // Works on a copy, so kPlain stays the common starting point of the cases. A replacement with
    // as many line breaks as the text it replaces keeps later line numbers; otherwise the expected
    // lines of a case must shift with it.
    std::string s(text);
    const std::size_t at = s.find(from);
    // A non-fatal check, because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string. It catches a case whose search text no longer matches after
    // an edit of kPlain, which would otherwise quietly test the unchanged file.
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws std::out_of_range at npos, so without this test a missing `from`
    // would end in an exception instead of the message above.
    if (at != std::string::npos) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// Expects bare \n line ends: a text that already holds \r\n would come out with \r\r\n.
std::string WithCrLf(std::string_view text) {
    std::string s;
    for (const char c : text) {
        s += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return s;
}

// Reduces the curves to their names in file order, so that a vector comparison checks count, order
// and spelling at once.
std::vector<std::string> Mnemonics(const LasFile& las) {
    std::vector<std::string> names;
    for (const LasHeaderItem& curve : las.curves) {
        names.push_back(curve.mnemonic);
    }
    return names;
}

// One readable file with all that the reader should make of it. A file that differs from kPlain in
// layout alone repeats the expected values of the plain case, which is how the cases show that the
// layout does not matter.
struct ValidCase {
    const char* name;
    std::string text;
    std::vector<std::string> curves;
    // Factor from the unit of the index curve to metres: 1.0 for M, 0.3048 for F and FT. The rows
    // keep the depths as written, so 1000.0 stays 1000.0 in a file in feet.
    double depthToMetres;
    // Empty when the ~W section has no NULL line, which differs from a NULL of any particular
    // number.
    std::optional<double> nullValue;
    std::vector<std::vector<double>> rows;
    // The line in the file, counted from 1, on which the row of the same index stands. Blank lines
    // and comments count too, so these numbers can have gaps.
    std::vector<std::size_t> rowLines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValidCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const ValidCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadsAwkwardFiles : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ReadsAwkwardFiles, ToTheSameCurvesAndRows) {
    const ValidCase& c = GetParam();
    // The path is just a label here: the text comes from the first argument, and no such file
    // needs to exist.
    const LasFile las = ParseLasText(c.text, "/wells/w.las");
    EXPECT_EQ(las.path, "/wells/w.las");
    EXPECT_EQ(Mnemonics(las), c.curves);
    // Exact comparison of doubles is intended: the expected factors and rows are literals, and no
    // tolerance should hide a conversion or rounding that the reader adds.
    EXPECT_EQ(las.depthToMetres, c.depthToMetres);
    EXPECT_EQ(las.nullValue, c.nullValue);
    EXPECT_EQ(las.rows, c.rows);
    EXPECT_EQ(las.rowLines, c.rowLines);
}

// Spelled as in kPlain. The lower-case file below expects \"dept\" and \"rhob\", since the reader
// keeps the case of a mnemonic.
const std::vector<std::string> kPlainCurves = {"DEPT", "RHOB", "DT"};

INSTANTIATE_TEST_SUITE_P(
    Files, ReadsAwkwardFiles,
    ::testing::Values(
        ValidCase{"plain", std::string(kPlain), kPlainCurves, 1.0, -999.25, kPlainRows, {13, 14}},
        ValidCase{"crlf_and_byte_order_mark",
                  "\xEF\xBB\xBF" + WithCrLf(kPlain),
                  kPlainCurves,
                  1.0,
                  -999.25,
                  kPlainRows,
                  {13, 14}},
        ValidCase{"comments_blank_lines_and_tabs",
                  "# made by hand\n\n"
                  "~V\n\tVERS.\t2.0\t:\tversion\n# between items\n WRAP. NO : unwrapped\n\n"
                  "~W\n\t NULL.\t-999.25\t:\n"
                  "~C\n# the index first\nDEPT.M:\n\nRHOB.G/CC :\nDT.US/F :\n"
                  "~A\n# the data\n1000.0\t2.50\t\t100.0\n\n   # a comment among the data\n"
                  "\t1000.5 -999.25\t110.5  \n\n",
                  kPlainCurves,
                  1.0,
                  -999.25,
                  kPlainRows,
                  {18, 21}},
        ValidCase{"parameter_and_other_sections_skipped",
                  Replaced(kPlain, "~A\n",
                           "~PARAMETER INFORMATION\n BHT .DEGC 35.5 : bottom hole temperature\n"
                           "~OTHER\nfree text without a colon or a point\n"
                           "~Z unknown\n what: ever\n~A\n"),
                  kPlainCurves,
                  1.0,
                  -999.25,
                  kPlainRows,
                  {19, 20}},
        ValidCase{"index_in_feet",
                  Replaced(kPlain, "DEPT.M ", "DEPT.FT"),
                  kPlainCurves,
                  0.3048,
                  -999.25,
                  kPlainRows,
                  {13, 14}},
        ValidCase{"index_in_f",
                  Replaced(kPlain, "DEPT.M ", "DEPT.f "),
                  kPlainCurves,
                  0.3048,
                  -999.25,
                  kPlainRows,
                  {13, 14}},
        // Without a NULL line the -999.25 is a number like any other.
        ValidCase{"no_null_line",
                  Replaced(kPlain, " NULL.   -999.25 : missing value\n", ""),
                  kPlainCurves,
                  1.0,
                  std::nullopt,
                  kPlainRows,
                  {12, 13}},
        ValidCase{"lower_case_and_version_2",
                  "~version\n vers. 2 :\n wrap. no :\n~well\n null. -1 :\n"
                  "~curve\n dept.m :\n rhob.g/cc :\n~ascii\n5 -1\n",
                  {"dept", "rhob"},
                  1.0,
                  -1.0,
                  {{5.0, -1.0}},
                  {10}},
        ValidCase{"data_header_line_with_curve_names",
                  Replaced(kPlain, "~A\n", "~A  DEPT     RHOB    DT\n"),
                  kPlainCurves,
                  1.0,
                  -999.25,
                  kPlainRows,
                  {13, 14}},
        ValidCase{"exponents_and_signs",
                  Replaced(kPlain, "1000.0  2.50  100.0", "+1E3 2.5e0 .1e3"),
                  kPlainCurves,
                  1.0,
                  -999.25,
                  kPlainRows,
                  {13, 14}}));

// Three awkward items take the place of the WELL line. The time 12:30:00 holds colons of its own,
// so the description must start after the last one. The unit is what touches the point, up to the
// first blank: \"LOC.X=1 Y=2\" gives the unit X=1 and the value Y=2.
TEST(LasHeaderItems, SplitAtTheFirstPointAndTheLastColon) {
    const LasFile las =
        ParseLasText(Replaced(kPlain, " WELL.   A-1 : well name\n",
                              " DATE.  12:30:00 : logged at\n LOC.X=1 Y=2 : location\n COMP. :\n"),
                     "w.las");
    // Fatal, because the loop below indexes five items and would run past the end of a shorter
    // list.
    ASSERT_EQ(las.well.size(), 5u);
    struct Expected {
        const char* mnemonic;
        const char* unit;
        const char* value;
        const char* description;
        std::size_t line;
    };
    const Expected expected[] = {{"STRT", "M", "1000.0", "first depth", 5},
                                 {"NULL", "", "-999.25", "missing value", 6},
                                 {"DATE", "", "12:30:00", "logged at", 7},
                                 {"LOC", "X=1", "Y=2", "location", 8},
                                 {"COMP", "", "", "", 9}};
    for (std::size_t i = 0; i < 5; ++i) {
        const LasHeaderItem& item = las.well[i];
        // The index is streamed into the messages because the loop runs inside a single test,
        // which would not otherwise tell which item failed.
        EXPECT_EQ(item.mnemonic, expected[i].mnemonic) << i;
        EXPECT_EQ(item.unit, expected[i].unit) << i;
        EXPECT_EQ(item.value, expected[i].value) << i;
        EXPECT_EQ(item.description, expected[i].description) << i;
        EXPECT_EQ(item.line, expected[i].line) << i;
    }
    // In kPlain this curve is written \"DT  .US/F\": blanks before the point belong to neither the
    // mnemonic nor the unit.
    EXPECT_EQ(las.curves[2].unit, "US/F");
    // Lookup ignores case, and columns count from 0 with the depth index as column 0, so the
    // number can index a row directly.
    EXPECT_EQ(las.CurveColumn("rhob"), 1u);
    // An unknown curve gives an empty optional, not column 0, which would be the depth.
    EXPECT_EQ(las.CurveColumn("GR"), std::nullopt);
    // WellItem returns a null pointer for an absent item, so this check must be fatal before the
    // next line dereferences the result.
    ASSERT_NE(las.WellItem("date"), nullptr);
    EXPECT_EQ(las.WellItem("date")->value, "12:30:00");
    EXPECT_EQ(las.WellItem("UWI"), nullptr);
}

class RefusesWithTheLine : public ::testing::TestWithParam<RefusalCase> {};

// The parser gets a full path, while the expected subject names just w.las: a refusal names the
// file without its folder, unlike the error for a file that cannot be opened.
TEST_P(RefusesWithTheLine, AndSaysWhatWasExpected) {
    ExpectRefusal(GetParam(), "LAS file \"w.las\"",
                  [](const std::string& text) { ParseLasText(text, "/wells/w.las"); });
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesWithTheLine,
    ::testing::Values(
        RefusalCase{"wrapped", Replaced(kPlain, "WRAP.   NO", "WRAP.   YES"), 3,
                    "the file is wrapped (WRAP YES); only unwrapped LAS files are read"},
        RefusalCase{"wrap_missing", Replaced(kPlain, " WRAP.   NO  : one line per depth\n", ""), 1,
                    "the ~V section has no WRAP line"},
        RefusalCase{"version_1_2", Replaced(kPlain, "VERS.   2.0", "VERS.   1.2"), 2,
                    "the version is \"1.2\"; only LAS 2.0 files are read"},
        RefusalCase{"version_section_missing",
                    Replaced(kPlain,
                             "~VERSION INFORMATION\n VERS.   2.0 : version of the format\n"
                             " WRAP.   NO  : one line per depth\n",
                             ""),
                    0, "the file has no ~V (version) section"},
        RefusalCase{"curve_section_missing",
                    Replaced(kPlain,
                             "~CURVE INFORMATION\n DEPT.M     : measured depth\n"
                             " RHOB.G/CC  : bulk density\n DT  .US/F  : sonic slowness\n",
                             ""),
                    0, "the file has no ~C (curve) section"},
        RefusalCase{"curve_section_empty",
                    Replaced(kPlain,
                             " DEPT.M     : measured depth\n RHOB.G/CC  : bulk density\n"
                             " DT  .US/F  : sonic slowness\n",
                             ""),
                    8, "the ~C section lists no curves"},
        RefusalCase{"data_section_missing", std::string(kPlain.substr(0, kPlain.find("~A"))), 0,
                    "the file has no ~A (data) section"},
        RefusalCase{"no_data_lines",
                    std::string(kPlain.substr(0, kPlain.find("1000.0  2.50"))) + "\n# none\n", 12,
                    "the ~A section holds no data lines"},
        RefusalCase{"count_mismatch", Replaced(kPlain, "1000.5  -999.25  110.5", "1000.5  110.5"),
                    14, "the data line has 2 values, but ~C lists 3 curves"},
        RefusalCase{"one_value_too_many", Replaced(kPlain, "100.0\n", "100.0 7\n"), 13,
                    "the data line has 4 values, but ~C lists 3 curves"},
        RefusalCase{"not_a_number", Replaced(kPlain, "2.50", "2,50"), 13,
                    "the value \"2,50\" of curve RHOB is not a number"},
        RefusalCase{"bad_depth_unit", Replaced(kPlain, "DEPT.M ", "DEPT.S "), 9,
                    "the depth index DEPT has the unit \"S\"; expected M, F or FT"},
        RefusalCase{"header_line_without_colon",
                    Replaced(kPlain, "WELL.   A-1 : well name", "WELL.   A-1 well name"), 7,
                    "the header line has no colon; expected MNEM.UNIT VALUE : DESCRIPTION"},
        RefusalCase{"header_line_without_point",
                    Replaced(kPlain, "WELL.   A-1 : well name", "WELL   A-1 : well name"), 7,
                    "the header line has no point after its mnemonic"},
        // The point after NULL is missing: the first point is the number's.
        RefusalCase{"mnemonic_with_a_blank",
                    Replaced(kPlain, " NULL.   -999.25", " NULL   -999.25"), 6,
                    "the mnemonic \"NULL   -999\" holds a blank"},
        RefusalCase{"null_not_a_number", Replaced(kPlain, "-999.25 : missing", "none : missing"), 6,
                    "the NULL value \"none\" is not a number"},
        RefusalCase{"second_well_section",
                    Replaced(kPlain, "~CURVE INFORMATION", "~W again\n~CURVE INFORMATION"), 8,
                    "a second ~W section; the first starts on line 4"},
        RefusalCase{"section_after_the_data", std::string(kPlain) + "~O\n", 15,
                    "~A must be the last section"},
        RefusalCase{"text_before_the_first_section", "LAS log\n" + std::string(kPlain), 1,
                    "a line before the first section"},
        RefusalCase{"empty_file", "", 0, "the file has no ~V (version) section"}));

// Covers the step from disk to text that the other tests skip. Comparing the rows is enough here,
// as the parsing itself is tested above.
TEST(LasFileOnDisk, ReadsAsTheTextAndNamesAMissingFile) {
    const testing::TempFolder folder;
    const std::string path = folder.Write("w.las", kPlain);
    EXPECT_EQ(ReadLasFile(path).rows, kPlainRows);
    const std::string missing = (folder.Path() / "none.las").string();
    try {
        ReadLasFile(missing);
        // Reached when nothing was thrown. FAIL records the failure and returns from the test; the
        // handler below does not see it.
        FAIL() << "read a missing file";
    } catch (const UserError& e) {
        // This message carries the full path and no line, since the failure comes before any text
        // is read.
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + missing + "\"");
    }
}

// A set of well items and the position they should give. An empty position means that no form
// yields both numbers, which is not an error: the file still reads.
struct PositionCase {
    const char* name;
    std::string wellItems; // ~W lines
    std::optional<WellPosition> position;
};

// Shows a failing case by its name, as for ValidCase.
void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

class WellPositionFromTheWellSection : public ::testing::TestWithParam<PositionCase> {};

// The items replace the WELL line, so the rest of the file stays valid and LasWellPosition sees
// them beside STRT and NULL. An empty wellItems just removes the line.
TEST_P(WellPositionFromTheWellSection, ReadsTheFirstFormThatGivesTwoNumbers) {
    const PositionCase& c = GetParam();
    const LasFile las =
        ParseLasText(Replaced(kPlain, " WELL.   A-1 : well name\n", c.wellItems), "w.las");
    EXPECT_EQ(LasWellPosition(las), c.position);
}

// A form counts as a pair or not at all: with XCOORD blank and YCOORD 5, the result is 10 and
// -20.5 from X and Y, not a mix with the 5. The unit-field case needs unit and value read
// together, because \"LOC.X=1 Y=2\" is split at its first blank. A comma may part the two
// coordinates but not act as a decimal sign, so \"X = 1,5 Y = 2,5\" gives nothing, and neither
// does text after the second number.
INSTANTIATE_TEST_SUITE_P(
    Items, WellPositionFromTheWellSection,
    ::testing::Values(
        PositionCase{"xcoord_ycoord", " XCOORD.M 1234.5 : x\n YCOORD.M 6789.25 : y\n",
                     WellPosition{1234.5, 6789.25}},
        PositionCase{"coordinates_before_x_y",
                     " X.M 1 : x\n Y.M 2 : y\n xcoord. 3 :\n ycoord. 4 :\n",
                     WellPosition{3.0, 4.0}},
        PositionCase{"x_y_when_xcoord_has_no_number",
                     " XCOORD.M  : x\n YCOORD.M 5 : y\n X.M 10 : x\n Y.M -20.5 : y\n",
                     WellPosition{10.0, -20.5}},
        PositionCase{"loc_with_blanks", " LOC.  X = 123.4 Y = 567.8 : location\n",
                     WellPosition{123.4, 567.8}},
        PositionCase{"loc_without_blanks_and_semicolon", " LOC. x=123.4;y=5.678e2 :\n",
                     WellPosition{123.4, 567.8}},
        PositionCase{"loc_with_comma", " LOC. X = 1, Y = 2 :\n", WellPosition{1.0, 2.0}},
        PositionCase{"loc_in_the_unit_field", " LOC.X=1 Y=2 :\n", WellPosition{1.0, 2.0}},
        PositionCase{"loc_y_first", " LOC. Y = 2 X = 1 :\n", WellPosition{1.0, 2.0}},
        PositionCase{"loc_in_words", " LOC. north of the river :\n", std::nullopt},
        PositionCase{"loc_with_x_only", " LOC. X = 1 :\n", std::nullopt},
        PositionCase{"loc_with_text_after", " LOC. X = 1 Y = 2 grid :\n", std::nullopt},
        PositionCase{"loc_comma_decimal", " LOC. X = 1,5 Y = 2,5 :\n", std::nullopt},
        PositionCase{"xcoord_alone", " XCOORD.M 1 : x\n", std::nullopt},
        PositionCase{"nothing", "", std::nullopt}));

} // namespace
} // namespace nivra

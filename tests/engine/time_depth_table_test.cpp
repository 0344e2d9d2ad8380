// A well's time-depth table: reading it and the two-way time at a depth.

#include "engine/wells/time_depth_table.h"

#include "engine/core/user_error.h"
#include "temp_folder.h"
#include "tests/engine/refusal_case.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::ExpectRefusal;
using testing::RefusalCase;

// Interpolated times are a few operations on numbers near 1 s.
constexpr double kTimeTolerance = 1e-12;

// 0.8 ms/m down to 1000 m, then 0.6 ms/m down to 2000 m. Comments, blank
// lines, tabs, CR LF and a byte order mark.
constexpr std::string_view kTable = "\xEF\xBB\xBF# depth (m)  twt (s)\n\n"
                                    "0 0\n"
                                    "1000\t0.8\r\n"
                                    "  # the deepest pair\n"
                                    "  2000   1.4  \n";

TEST(TimeDepthTableText, ReadsThePairsInOrder) {
    const TimeDepthTable table = ParseTimeDepthText(kTable, "/wells/a_td.txt");
    EXPECT_EQ(table.path, "/wells/a_td.txt");
    EXPECT_EQ(table.depthM, (std::vector<double>{0.0, 1000.0, 2000.0}));
    EXPECT_EQ(table.twtS, (std::vector<double>{0.0, 0.8, 1.4}));
    EXPECT_EQ(table.units, TimeDepthUnits{});
    EXPECT_FALSE(table.cleaning.Any());
}

struct TwtCase {
    const char* name; // where the depth lies in the table
    double depth;
    std::optional<double> twt;
};

// Every digit of the depth: 2000 and 2000.001 m must read apart.
void PrintTo(const TwtCase& c, std::ostream* os) {
    *os << c.name << ": depth " << std::setprecision(17) << c.depth;
}

class TwtAtDepth : public ::testing::TestWithParam<TwtCase> {};

TEST_P(TwtAtDepth, InterpolatesLinearlyInsideTheTable) {
    const TwtCase& c = GetParam();
    const std::optional<double> twt = ParseTimeDepthText(kTable, "a_td.txt").TwtAt(c.depth);
    ASSERT_EQ(twt.has_value(), c.twt.has_value());
    if (c.twt) {
        EXPECT_NEAR(*twt, *c.twt, kTimeTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, TwtAtDepth,
    ::testing::Values(TwtCase{"first_pair", 0.0, 0.0}, TwtCase{"middle_pair", 1000.0, 0.8},
                      TwtCase{"deepest_pair", 2000.0, 1.4},
                      // 500 m at 0.8 ms/m; 1000 m + 500 m at 0.6 ms/m.
                      TwtCase{"inside_the_upper_interval", 500.0, 0.4},
                      TwtCase{"inside_the_lower_interval", 1500.0, 1.1},
                      TwtCase{"a_metre_above_the_deepest_pair", 1999.0, 1.3994},
                      TwtCase{"above_the_table", -0.001, std::nullopt},
                      TwtCase{"below_the_table", 2000.001, std::nullopt},
                      TwtCase{"not_a_number", std::numeric_limits<double>::quiet_NaN(),
                              std::nullopt}),
    [](const ::testing::TestParamInfo<TwtCase>& info) { return std::string(info.param.name); });

// At a pair the time is the pair's, bit for bit, even where a formula of the
// neighbours would round differently.
TEST(TimeDepthTableTwt, IsExactAtThePairs) {
    const TimeDepthTable table = ParseTimeDepthText("0.1 0.3\n0.7 0.9\n1.3 1.7\n", "t.txt");
    for (std::size_t i = 0; i < table.depthM.size(); ++i) {
        EXPECT_EQ(table.TwtAt(table.depthM[i]), table.twtS[i]) << i;
    }
}

class RefusesTheTable : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusesTheTable, WithTheLine) {
    ExpectRefusal(GetParam(), "Time-depth table \"a_td.txt\"",
                  [](const std::string& text) { ParseTimeDepthText(text, "/wells/a_td.txt"); });
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RefusesTheTable,
    ::testing::Values(
        RefusalCase{"one_word", "0 0\n1000\n", 2,
                    "the line has 1 word; expected measured depth (m) and two-way time (s)"},
        RefusalCase{"three_words", "0 0 0\n", 1, "the line has 3 words"},
        RefusalCase{"comment_after_the_pair", "0 0 # top\n", 1, "the line has 4 words"},
        RefusalCase{"depth_not_a_number", "0 0\n1,5 0.8\n", 2, "the depth \"1,5\" is not a number"},
        RefusalCase{"time_not_a_number", "0 0\n1000 0.8s\n", 2,
                    "the time \"0.8s\" is not a number"},
        RefusalCase{"one_pair", "# only\n0 0\n", 0,
                    "the table holds 1 pair of depth and time; at least 2 are needed"},
        RefusalCase{"empty", "", 0, "the table holds 0 pairs"}));

TEST(TimeDepthTableOnDisk, ReadsAsTheTextAndNamesAMissingFile) {
    const testing::TempFolder folder;
    const std::string path = folder.Write("a_td.txt", kTable);
    EXPECT_EQ(ReadTimeDepthFile(path).twtS, (std::vector<double>{0.0, 0.8, 1.4}));
    const std::string missing = (folder.Path() / "none.txt").string();
    try {
        ReadTimeDepthFile(missing);
        FAIL() << "read a missing file";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + missing + "\"");
    }
}

} // namespace
} // namespace nivra

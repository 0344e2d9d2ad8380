// What the time-depth reader cleans (a header, repeated rows, rows out of depth
// order), the units it converts, and the conflicts it refuses with both lines.
// Each messy table is compared with the same table cleaned by hand.

#include "engine/core/user_error.h"
#include "engine/wells/time_depth_cleaning.h"
#include "engine/wells/time_depth_table.h"
#include "tests/engine/refusal_case.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

constexpr TimeDepthUnits kTdCleaningSecondsMetres{};
constexpr TimeDepthUnits kTdCleaningMillisecondsFeet{TableDepthUnit::Feet,
                                                     TableTimeUnit::Milliseconds};

struct TdCleaningCase {
    const char* name;
    TimeDepthUnits units;
    std::string messy;
    std::string byHand; // the same table cleaned by hand, in the same units
    TimeDepthCleaning cleaning;
};

void PrintTo(const TdCleaningCase& c, std::ostream* os) {
    *os << c.name;
}

class TdCleaningFixture : public ::testing::TestWithParam<TdCleaningCase> {};

// The cleaned table is the hand-cleaned file's, value for value, so every
// spectrum made from it is too.
TEST_P(TdCleaningFixture, GivesTheHandCleanedTable) {
    const TdCleaningCase& c = GetParam();
    const TimeDepthTable cleaned = ParseTimeDepthText(c.messy, "/wells/F03-2_TD.txt", c.units);
    const TimeDepthTable byHand = ParseTimeDepthText(c.byHand, "/wells/by_hand.txt", c.units);
    EXPECT_EQ(cleaned.depthM, byHand.depthM);
    EXPECT_EQ(cleaned.twtS, byHand.twtS);
    EXPECT_EQ(cleaned.units, c.units);
    EXPECT_EQ(cleaned.cleaning, c.cleaning);
    EXPECT_EQ(byHand.cleaning, TimeDepthCleaning{});
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TdCleaningFixture,
    ::testing::Values(
        TdCleaningCase{"a_row_three_times",
                       kTdCleaningSecondsMetres,
                       "0 0\n200 0.21\n564.4 0.565\n564.4 0.565\n564.4 0.565\n1000 0.9\n",
                       "0 0\n200 0.21\n564.4 0.565\n1000 0.9\n",
                       {0, 2, 0}},
        TdCleaningCase{"last_row_out_of_order",
                       kTdCleaningSecondsMetres,
                       "0 0\n1000 0.9\n1932 1.732\n1885 1.698\n",
                       "0 0\n1000 0.9\n1885 1.698\n1932 1.732\n",
                       {0, 0, 1}},
        // Both rows of the second block lie above a deeper row of the first.
        TdCleaningCase{"second_block_going_back_up",
                       kTdCleaningSecondsMetres,
                       "0 0\n500 0.5\n1000 0.9\n1500 1.3\n# second run\n750 0.7\n1250 1.1\n"
                       "2000 1.7\n",
                       "0 0\n500 0.5\n750 0.7\n1000 0.9\n1250 1.1\n1500 1.3\n2000 1.7\n",
                       {0, 0, 2}},
        TdCleaningCase{"second_block_repeating_a_row",
                       kTdCleaningSecondsMetres,
                       "0 0\n1000 0.9\n2000 1.7\n1000 0.9\n1500 1.3\n",
                       "0 0\n1000 0.9\n1500 1.3\n2000 1.7\n",
                       {0, 1, 1}},
        TdCleaningCase{"column_header",
                       kTdCleaningSecondsMetres,
                       "MD TWT\n0 0\n1000 0.9\n",
                       "0 0\n1000 0.9\n",
                       {1, 0, 0}},
        // Comments and blank lines before and between header lines are no header.
        TdCleaningCase{"two_header_lines_among_comments",
                       kTdCleaningSecondsMetres,
                       "# exported\nWell F03-2\n\nDepth(m)\tTime(s)\n0 0\n1000 0.9\n",
                       "0 0\n1000 0.9\n",
                       {2, 0, 0}},
        TdCleaningCase{"everything_in_milliseconds_and_feet",
                       kTdCleaningMillisecondsFeet,
                       "MD TWT\n0 0\n564.4 565\n564.4 565\n1932 1732\n1885 1698\n",
                       "0 0\n564.4 565\n1885 1698\n1932 1732\n",
                       {1, 1, 1}}),
    [](const ::testing::TestParamInfo<TdCleaningCase>& info) {
        return std::string(info.param.name);
    });

// A table in milliseconds and feet reads as the same table converted by hand
// to seconds and metres, within the rounding of one product per number.
constexpr double kTdCleaningDepthToleranceM = 1e-9;
constexpr double kTdCleaningTimeToleranceS = 1e-12;

TEST(TdCleaningUnits, ConvertMillisecondsAndFeetAsByHand) {
    const TimeDepthTable converted =
        ParseTimeDepthText("MD TWT\n0 0\n1000 800\n1885 1698\n1000 800\n3280.84 2400\n", "a_td.txt",
                           kTdCleaningMillisecondsFeet);
    const TimeDepthTable byHand = ParseTimeDepthText("0 0\n304.8 0.8\n574.548 1.698\n"
                                                     "1000.000032 2.4\n",
                                                     "b_td.txt");
    ASSERT_EQ(converted.depthM.size(), byHand.depthM.size());
    for (std::size_t i = 0; i < byHand.depthM.size(); ++i) {
        EXPECT_NEAR(converted.depthM[i], byHand.depthM[i], kTdCleaningDepthToleranceM) << i;
        EXPECT_NEAR(converted.twtS[i], byHand.twtS[i], kTdCleaningTimeToleranceS) << i;
    }
    EXPECT_EQ(converted.cleaning, (TimeDepthCleaning{1, 1, 0}));
    // One unit at a time: the other column stays as read.
    const TimeDepthTable feet = ParseTimeDepthText("0 0\n1000 0.8\n", "c_td.txt",
                                                   {TableDepthUnit::Feet, TableTimeUnit::Seconds});
    EXPECT_EQ(feet.depthM, (std::vector<double>{0.0, 1000 * 0.3048}));
    EXPECT_EQ(feet.twtS, (std::vector<double>{0.0, 0.8}));
    const TimeDepthTable ms = ParseTimeDepthText(
        "0 0\n1000 800\n", "d_td.txt", {TableDepthUnit::Metres, TableTimeUnit::Milliseconds});
    EXPECT_EQ(ms.depthM, (std::vector<double>{0.0, 1000.0}));
    EXPECT_EQ(ms.twtS, (std::vector<double>{0.0, 800 / 1000.0}));
}

// The largest time decides: 20 s is still read as seconds, anything above is
// refused as milliseconds, with the line of that time.
TEST(TdCleaningUnits, TimesAboveTwentySecondsLookLikeMilliseconds) {
    EXPECT_EQ(ParseTimeDepthText("0 0\n30000 20\n", "e_td.txt").twtS.back(), 20.0);
    try {
        ParseTimeDepthText("0 0\n2000 1400\n1000 800\n", "/wells/f_td.txt");
        FAIL() << "read milliseconds as seconds";
    } catch (const TimeDepthLooksLikeMilliseconds& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Time-depth table \"f_td.txt\", line 2: the time 1400 s is above 20 s, longer "
                  "than any two-way time: the times look like milliseconds");
    }
    EXPECT_EQ(ParseTimeDepthText("0 0\n2000 1400\n1000 800\n", "f_td.txt",
                                 {TableDepthUnit::Metres, TableTimeUnit::Milliseconds})
                  .twtS,
              (std::vector<double>{0.0, 0.8, 1.4}));
}

// A conflict names both lines, in increasing order, whatever order the rows
// stood in, with the numbers as written and the file's units.
struct TdCleaningConflict {
    const char* name;
    TimeDepthUnits units;
    std::string text;
    const char* message; // after "Time-depth table "g_td.txt", "
};

void PrintTo(const TdCleaningConflict& c, std::ostream* os) {
    *os << c.name;
}

class TdCleaningConflicts : public ::testing::TestWithParam<TdCleaningConflict> {};

TEST_P(TdCleaningConflicts, NameBothLines) {
    const TdCleaningConflict& c = GetParam();
    try {
        ParseTimeDepthText(c.text, "/wells/g_td.txt", c.units);
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Time-depth table \"g_td.txt\", " + std::string(c.message));
    }
}

// Twenty lines, the twelfth and the twentieth giving 1000 m two times.
std::string TdCleaningLongTable() {
    std::string text = "# depth time\n";
    for (int i = 2; i <= 19; ++i) {
        if (i == 12) {
            text += "1000 0.9\n";
        } else {
            text += std::to_string(i * 10) + " 0.0" + std::to_string(i + 10) + "\n";
        }
    }
    return text + "1000 0.95\n";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TdCleaningConflicts,
    ::testing::Values(
        TdCleaningConflict{"depth_with_two_times_far_apart", kTdCleaningSecondsMetres,
                           TdCleaningLongTable(),
                           "lines 12 and 20: the depth 1000 m has two times, 0.9 s and 0.95 s"},
        TdCleaningConflict{"depth_with_two_times_after_a_comment", kTdCleaningSecondsMetres,
                           "# d t\n0 0\n1000 0.8\n1000 0.9\n",
                           "lines 3 and 4: the depth 1000 m has two times, 0.8 s and 0.9 s"},
        TdCleaningConflict{"time_falling_after_a_blank_line", kTdCleaningSecondsMetres,
                           "0 0\n\n1000 0.8\n1500 0.75\n",
                           "lines 3 and 4: the time 0.75 s at 1500 m is not greater than the 0.8 "
                           "s at 1000 m; ordered by depth, the times must increase strictly"},
        TdCleaningConflict{"depth_with_two_times_in_the_file_units", kTdCleaningMillisecondsFeet,
                           "0 0\n1000 900\n1000 950\n",
                           "lines 2 and 3: the depth 1000 ft has two times, 900 ms and 950 ms"},
        TdCleaningConflict{"time_falling_in_depth_order", kTdCleaningSecondsMetres,
                           "0 0\n1000 0.9\n1500 0.8\n",
                           "lines 2 and 3: the time 0.8 s at 1500 m is not greater than the 0.9 s "
                           "at 1000 m; ordered by depth, the times must increase strictly"},
        // In file order the times rise; ordered by depth they fall.
        TdCleaningConflict{"time_falling_once_ordered", kTdCleaningSecondsMetres,
                           "0 0\n2000 1.7\n1000 1.8\n",
                           "lines 2 and 3: the time 1.7 s at 2000 m is not greater than the 1.8 s "
                           "at 1000 m; ordered by depth, the times must increase strictly"},
        TdCleaningConflict{"time_repeated_at_two_depths", kTdCleaningSecondsMetres,
                           "0 0\n1000 0.9\n1100 0.9\n",
                           "lines 2 and 3: the time 0.9 s at 1100 m is not greater than the 0.9 s "
                           "at 1000 m; ordered by depth, the times must increase strictly"}),
    [](const ::testing::TestParamInfo<TdCleaningConflict>& info) {
        return std::string(info.param.name);
    });

// Two depths the file tells apart that are one number once in metres (a
// factor below 1 maps neighbouring doubles together) would leave the table
// not increasing: refused.
TEST(TdCleaningUnits, RefusesDepthsThatConvertToOneNumber) {
    double depth = 1.9;
    while (depth * 0.3048 != std::nextafter(depth, 2.0) * 0.3048) {
        depth = std::nextafter(depth, 2.0);
    }
    char first[32];
    char second[32];
    std::snprintf(first, sizeof first, "%.17g", depth);
    std::snprintf(second, sizeof second, "%.17g", std::nextafter(depth, 2.0));
    const std::string text = "0 0\n" + std::string(first) + " 1\n" + second + " 2\n";
    try {
        ParseTimeDepthText(text, "h_td.txt", {TableDepthUnit::Feet, TableTimeUnit::Seconds});
        FAIL() << "accepted " << text;
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Time-depth table \"h_td.txt\", lines 2 and 3: the depths " + std::string(first) +
                      " ft and " + second + " ft are the same in metres");
    }
    EXPECT_EQ(ParseTimeDepthText(text, "h_td.txt").depthM.size(), 3u);
}

class TdCleaningRefusals : public ::testing::TestWithParam<testing::RefusalCase> {};

TEST_P(TdCleaningRefusals, WithTheLine) {
    testing::ExpectRefusal(GetParam(), "Time-depth table \"i_td.txt\"",
                           [](const std::string& t) { ParseTimeDepthText(t, "/wells/i_td.txt"); });
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TdCleaningRefusals,
    ::testing::Values(
        testing::RefusalCase{"header_after_the_first_pair", "MD TWT\n0 0\nDepth Time\n1000 0.9\n",
                             3, "the depth \"Depth\" is not a number"},
        testing::RefusalCase{"one_word_after_the_first_pair", "MD TWT\n0 0\nend\n", 3,
                             "the line has 1 word"},
        testing::RefusalCase{"header_only", "MD TWT\n", 0,
                             "the table holds 0 pairs of depth and time; at least 2 are needed; "
                             "1 leading line skipped as a header (first word not a number"},
        // Decimal commas: every line looks like a header, and the message says so.
        testing::RefusalCase{"decimal_commas", "0,0 0,0\n1000,5 0,8\n", 0,
                             "the table holds 0 pairs of depth and time; at least 2 are needed; "
                             "2 leading lines skipped as a header (first word not a number, point "
                             "as the decimal separator)"},
        testing::RefusalCase{"one_pair_repeated", "0 0\n0 0\n", 0,
                             "the table holds 1 pair of depth and time"}),
    [](const ::testing::TestParamInfo<testing::RefusalCase>& info) {
        return std::string(info.param.name);
    });

struct TdCleaningTextCase {
    TimeDepthCleaning cleaning;
    const char* text;
};

TEST(TdCleaningText, SaysEachCountOnceInOrder) {
    const std::vector<TdCleaningTextCase> cases = {
        {{0, 0, 0}, ""},
        {{0, 2, 1}, "2 repeated rows kept once, 1 row out of depth order placed by depth"},
        {{1, 1, 0}, "1 header line skipped, 1 repeated row kept once"},
        {{2, 0, 3}, "2 header lines skipped, 3 rows out of depth order placed by depth"},
    };
    for (const TdCleaningTextCase& c : cases) {
        EXPECT_EQ(TimeDepthCleaningText(c.cleaning), c.text);
        EXPECT_EQ(c.cleaning.Any(), !std::string(c.text).empty()) << c.text;
    }
}

} // namespace
} // namespace nivra

#include "engine/operator_export.h"

#include "engine/user_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;

const std::string kRule = "*******************************";
constexpr double kDt = 0.004;

std::string Header(const std::string& interval) {
    return kRule + "\r\nSample Interval: " + interval + "\r\n" + kRule + "\r\n";
}

// A design whose time operator holds the given samples at t = k * dt for
// k = firstLag, firstLag + 1, ...
OperatorDesign DesignWithSamples(int firstLag, const std::vector<double>& samples) {
    OperatorDesign d;
    d.Numbers = NumberLocale::Point();
    d.SampleInterval = kDt;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        d.OperatorInTimeSource.Add((firstLag + static_cast<int>(i)) * kDt, samples[i], kRed);
    }
    return d;
}

// Samples 1..10 at lags -5..4, so a sample's value tells its lag.
OperatorDesign TenLagDesign() {
    return DesignWithSamples(-5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OperatorFile, HeaderOfAnEmptyDesignReadsZero) {
    OperatorDesign d;
    d.Numbers = NumberLocale::Point();
    EXPECT_EQ(BuildOperatorFile(d), Header("0"));
}

TEST(OperatorFile, HeaderWritesTheIntervalWithTwoDigitsInTheDesignsLocale) {
    OperatorDesign d;
    d.SampleInterval = kDt;
    d.Numbers = NumberLocale::Point();
    EXPECT_EQ(BuildOperatorFile(d), Header("0.004"));
    d.Numbers = NumberLocale::Comma();
    EXPECT_EQ(BuildOperatorFile(d), Header("0,004"));
    d.SampleInterval = 1.0 / 3000.0;
    EXPECT_EQ(BuildOperatorFile(d), Header("0,00033"));
    d.SampleInterval = 0.00000125;
    EXPECT_EQ(BuildOperatorFile(d), Header("1,3E-6"));
}

struct SelectionCase {
    const char* name;
    double start; // in sample intervals
    double end;
    std::string samples; // the expected sample lines, joined
};

class OperatorSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(OperatorSelection, WritesTheSamplesOfTheHalfOpenInterval) {
    const SelectionCase& c = GetParam();
    OperatorDesign d = TenLagDesign();
    d.LengthStart = c.start * kDt;
    d.LengthEnd = c.end * kDt;
    EXPECT_EQ(BuildOperatorFile(d), Header("0.004") + c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, OperatorSelection,
    ::testing::Values(
        // Lag -2 sits exactly on the start and is written; lag 2 on the end is not.
        SelectionCase{"ExactBounds", -2, 2, "4\r\n5\r\n6\r\n7\r\n"},
        // Between grid points: no snapping to the nearest sample.
        SelectionCase{"OffGrid", -2.5, 1.5, "4\r\n5\r\n6\r\n7\r\n"},
        SelectionCase{"OddLengthMirrored", -1.5, 1.5, "5\r\n6\r\n7\r\n"},
        // The length the seismic load sets: one interval further left than right.
        SelectionCase{"LoadDefault", -3, 2, "3\r\n4\r\n5\r\n6\r\n7\r\n"},
        SelectionCase{"WholeList", -100, 100,
                      "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"},
        SelectionCase{"EndJustPastTheLast", -5, 4.0001,
                      "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"},
        SelectionCase{"EndOnTheLastLeavesItOut", -5, 4,
                      "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"},
        SelectionCase{"OnlyTheCentre", 0, 0.5, "6\r\n"},
        SelectionCase{"CentreIsTheEnd", -1, 0, "5\r\n"}, SelectionCase{"EmptyInterval", 1, 1, ""},
        SelectionCase{"Crossed", 2, -2, ""}, SelectionCase{"BothAtZero", 0, 0, ""}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST(OperatorFile, KeepsListOrderWithoutSorting) {
    OperatorDesign d;
    d.Numbers = NumberLocale::Point();
    d.SampleInterval = kDt;
    d.OperatorInTimeSource.Add(0.004, 1.0);
    d.OperatorInTimeSource.Add(-0.004, 2.0);
    d.OperatorInTimeSource.Add(0.0, 3.0);
    d.OperatorInTimeSource.Add(0.004, 4.0);
    d.LengthStart = -0.004;
    d.LengthEnd = 0.008;
    EXPECT_EQ(BuildOperatorFile(d), Header("0.004") + "1\r\n2\r\n3\r\n4\r\n");
}

TEST(OperatorFile, SamplesUseFifteenSignificantDigits) {
    OperatorDesign d = DesignWithSamples(
        0, {0.0, -0.0, 1.5e-7, -0.25, 1.0 / 3.0, -2.0 / 3.0 * 1e-3, 123456.789012345678, 0.00001,
            -0.0000099996, 1.0e15, std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    d.LengthStart = 0.0;
    d.LengthEnd = 1.0;
    const std::string expected = "0\r\n"
                                 "0\r\n"
                                 "1.5E-7\r\n"
                                 "-0.25\r\n"
                                 "0.333333333333333\r\n"
                                 "-0.000666666666666667\r\n"
                                 "123456.789012346\r\n"
                                 "0.00001\r\n"
                                 "-9.9996E-6\r\n"
                                 "1E15\r\n"
                                 "NaN\r\n"
                                 "INF\r\n"
                                 "-INF\r\n";
    EXPECT_EQ(BuildOperatorFile(d), Header("0.004") + expected);

    d.Numbers = NumberLocale::Comma();
    const std::string text = BuildOperatorFile(d);
    EXPECT_NE(text.find("\r\n-0,25\r\n0,333333333333333\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('.'), std::string::npos) << text;
}

TEST(OperatorFile, EveryLineEndsWithCarriageReturnLineFeed) {
    OperatorDesign d = TenLagDesign();
    d.LengthStart = -1.0;
    d.LengthEnd = 1.0;
    const std::string text = BuildOperatorFile(d);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_GT(i, begin) << "empty line at byte " << i;
            EXPECT_EQ(text[i - 1], '\r') << "bare LF at byte " << i;
            lines.push_back(text.substr(begin, i - 1 - begin));
            begin = i + 1;
        } else if (text[i] == '\r') {
            ASSERT_LT(i + 1, text.size());
            EXPECT_EQ(text[i + 1], '\n') << "bare CR at byte " << i;
        }
    }
    ASSERT_EQ(lines.size(), 3u + 10u);
    // A sample line is the number alone.
    for (std::size_t i = 3; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find_first_of(" \t"), std::string::npos) << lines[i];
    }
}

class OperatorExportFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "operator-export-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(OperatorExportFile, WritesTheBuiltBytesAndReplacesAnExistingFile) {
    OperatorDesign d = TenLagDesign();
    d.LengthStart = -2 * kDt;
    d.LengthEnd = 2 * kDt;
    const fs::path target = dir_ / "ci_operator";
    {
        std::ofstream old(target, std::ios::binary);
        old << std::string(10000, '9');
    }
    const OperatorDesign before = d;
    ExportOperator(d, target.string());
    EXPECT_EQ(ReadBytes(target), Header("0.004") + "4\r\n5\r\n6\r\n7\r\n");
    EXPECT_EQ(d, before);

    // A second export of the same design gives the same bytes.
    const std::string first = ReadBytes(target);
    ExportOperator(d, target.string());
    EXPECT_EQ(ReadBytes(target), first);
}

TEST_F(OperatorExportFile, FailureNamesThePathAndCreatesNothing) {
    const fs::path target = dir_ / "missing" / "op.txt";
    try {
        ExportOperator(TenLagDesign(), target.string());
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write file \"" + target.string() + "\": No such file or directory");
    }
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
} // namespace nivra

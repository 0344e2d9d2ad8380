// The operator export file: its header, the samples of the half-open length
// interval in list order, the number format and the line ends; when an export
// is refused; and that ExportOperator writes exactly the built bytes through
// the atomic writer.

#include "engine/operators/operator_export.h"

#include "design_fixture.h"
#include "engine/core/user_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;

// The rule line stands above and below the interval line. The expected text is spelled out here
// rather than taken from the exporter, so a changed header makes these tests fail instead of
// changing both sides at once.
const std::string kRule = "*******************************";
constexpr double kDt = 0.004;

std::string Header(const std::string& interval) {
    return kRule + "\r\nSample Interval: " + interval + "\r\n" + kRule + "\r\n";
}

// A design whose time operator holds the given samples at t = k * dt for
// k = firstLag, firstLag + 1, ...
OperatorDesign DesignWithSamples(int firstLag, const std::vector<double>& samples) {
    // Just the interval and the operator list are filled in. The length lines and the loaded and
    // designed flags keep their defaults, so a caller sets the bounds it needs before building the
    // file.
    OperatorDesign d;
    d.inputs.SampleInterval = kDt;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The index is cast to int because a negative firstLag added to an unsigned index would
        // wrap round. Each time is a whole lag times kDt, not a running sum, so a bound computed
        // as the same lag times kDt compares exactly equal; the cases with a sample on a bound
        // depend on that.
        d.result.Operator.Add((firstLag + static_cast<int>(i)) * kDt, samples[i]);
    }
    return d;
}

// Samples 1..10 at lags -5..4, so a sample's value tells its lag.
OperatorDesign TenLagDesign() {
    // A sample's value is its lag plus 6: lag -5 holds 1, lag 0 holds 6 and lag 4 holds 10.
    return DesignWithSamples(-5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

// TenLagDesign as a completed design run leaves it, exporting lags -2..1
// (samples 4 to 7).
OperatorDesign ExportableDesign() {
    OperatorDesign d = TenLagDesign();
    d.inputs.SeismicLoaded = true;
    d.inputs.WellLoaded = true;
    d.result.OperatorDesigned = true;
    // The end line lies on lag 2, and the interval is open at its end, so lags -2, -1, 0 and 1 are
    // chosen. The refusal cases start from this state and change parts of it.
    d.settings.LengthStart = -2 * kDt;
    d.settings.LengthEnd = 2 * kDt;
    return d;
}

TEST(OperatorFile, HeaderOfAnEmptyDesignReadsZero) {
    OperatorDesign d;
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Point()), Header("0"));
}

TEST(OperatorFile, HeaderWritesTheIntervalWithTwoDigitsInTheDesignsLocale) {
    OperatorDesign d;
    d.inputs.SampleInterval = kDt;
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Point()), Header("0.004"));
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Comma()), Header("0,004"));
    d.inputs.SampleInterval = 1.0 / 3000.0;
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Comma()), Header("0,00033"));
    // At two significant digits this becomes 1,3E-6. For a value this small the text changes to an
    // exponent, written without a leading zero, while 0,00033 above stays in plain notation.
    d.inputs.SampleInterval = 0.00000125;
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Comma()), Header("1,3E-6"));
}

struct SelectionCase {
    const char* name;
    double start; // in sample intervals
    double end;
    std::string samples; // the expected sample lines, joined
};

// GoogleTest finds this overload through the namespace of its argument and prints the case by
// name; without it a failure would show the raw bytes of the struct.
void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class OperatorSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(OperatorSelection, WritesTheSamplesOfTheHalfOpenInterval) {
    const SelectionCase& c = GetParam();
    OperatorDesign d = TenLagDesign();
    // With OffGrid the lines become -10 ms and 6 ms. The samples at -8, -4, 0 and 4 ms lie between
    // them, so the file holds 4, 5, 6 and 7.
    d.settings.LengthStart = c.start * kDt;
    d.settings.LengthEnd = c.end * kDt;
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Point()), Header("0.004") + c.samples);
}

// The cases pin start <= t < end at both bounds: with the end on lag 4 the sample 10 is left out,
// and at 4.0001 intervals it is written. Bounds beyond the list take what is there. Equal or
// crossed bounds give the header alone and no error, since refusing them is the job of
// OperatorExportRefusal.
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

// The four times are 4, -4, 0 and 4 ms, and all lie in [-4, 8) ms. Sorting by time would give 2,
// 3, 1, 4; the file must keep 1, 2, 3, 4 and write both samples at the repeated time.
TEST(OperatorFile, KeepsListOrderWithoutSorting) {
    OperatorDesign d;
    d.inputs.SampleInterval = kDt;
    d.result.Operator.Add(0.004, 1.0);
    d.result.Operator.Add(-0.004, 2.0);
    d.result.Operator.Add(0.0, 3.0);
    d.result.Operator.Add(0.004, 4.0);
    d.settings.LengthStart = -0.004;
    d.settings.LengthEnd = 0.008;
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Point()),
              Header("0.004") + "1\r\n2\r\n3\r\n4\r\n");
}

TEST(OperatorFile, SamplesUseFifteenSignificantDigits) {
    // The thirteen values cover the edges of the number format. Negative zero loses its sign,
    // 0.00001 is still plain while -0.0000099996 takes an exponent, and 1.0e15 takes one as well.
    // Digits after the fifteenth are rounded away, so 123456.789012345678 ends in 346. NaN and the
    // infinities are written as words, not refused.
    OperatorDesign d = DesignWithSamples(
        0, {0.0, -0.0, 1.5e-7, -0.25, 1.0 / 3.0, -2.0 / 3.0 * 1e-3, 123456.789012345678, 0.00001,
            -0.0000099996, 1.0e15, std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    d.settings.LengthStart = 0.0;
    d.settings.LengthEnd = 1.0;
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
    EXPECT_EQ(BuildOperatorFile(d, NumberLocale::Point()), Header("0.004") + expected);

    const std::string text = BuildOperatorFile(d, NumberLocale::Comma());
    EXPECT_NE(text.find("\r\n-0,25\r\n0,333333333333333\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('.'), std::string::npos) << text;
}

TEST(OperatorFile, EveryLineEndsWithCarriageReturnLineFeed) {
    OperatorDesign d = TenLagDesign();
    d.settings.LengthStart = -1.0;
    d.settings.LengthEnd = 1.0;
    const std::string text = BuildOperatorFile(d, NumberLocale::Point());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // A line feed at begin would have nothing before it on its line. Stopping here keeps
            // both i - 1 and the length i - 1 - begin from wrapping below zero.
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

// ---- Refusals ---------------------------------------------------------------

struct OperatorExportRefusalCase {
    const char* name;
    std::function<void(OperatorDesign&)> spoil;
    std::optional<std::string> reason; // after "The operator is not designed: "
};

void PrintTo(const OperatorExportRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportRefusal : public ::testing::TestWithParam<OperatorExportRefusalCase> {};

TEST_P(ExportRefusal, GivesItsReasonOrLetsTheExportThrough) {
    OperatorDesign d = ExportableDesign();
    GetParam().spoil(d);
    const std::optional<std::string> refusal = OperatorExportRefusal(d);
    if (GetParam().reason) {
        // An empty optional compares unequal to a string, so a refusal that is missing fails the
        // test without being dereferenced.
        EXPECT_EQ(refusal, "The operator is not designed: " + *GetParam().reason);
    } else {
        EXPECT_EQ(refusal, std::nullopt);
    }
}

// With OperatorDesigned false, the text depends on whether a stop reason is recorded. Length lines
// that are equal or crossed get an extra remark in parentheses, which lines in the right order
// with no sample between them do not get.
INSTANTIATE_TEST_SUITE_P(
    OperatorExport, ExportRefusal,
    ::testing::Values(
        OperatorExportRefusalCase{"Ready", [](OperatorDesign&) {}, std::nullopt},
        OperatorExportRefusalCase{"SeismicMissing",
                                  [](OperatorDesign& d) { d.inputs.SeismicLoaded = false; },
                                  "load both spectra first"},
        OperatorExportRefusalCase{"WellMissing",
                                  [](OperatorDesign& d) { d.inputs.WellLoaded = false; },
                                  "load both spectra first"},
        // A missing spectrum is named before the state of the design run.
        OperatorExportRefusalCase{"WellMissingAndRunStopped",
                                  [](OperatorDesign& d) {
                                      d.inputs.WellLoaded = false;
                                      d.result.OperatorDesigned = false;
                                      d.result.DesignStopReason = "Division by zero";
                                  },
                                  "load both spectra first"},
        OperatorExportRefusalCase{"NotRunOnTheseInputs",
                                  [](OperatorDesign& d) { d.result.OperatorDesigned = false; },
                                  "the design has not run on the inputs as they stand"},
        OperatorExportRefusalCase{"LastRunStopped",
                                  [](OperatorDesign& d) {
                                      d.result.OperatorDesigned = false;
                                      d.result.DesignStopReason = "Division by zero";
                                  },
                                  "the last design run stopped: Division by zero"},
        OperatorExportRefusalCase{
            "StartOnTheEnd",
            [](OperatorDesign& d) { d.settings.LengthStart = d.settings.LengthEnd; },
            "the length lines hold no sample (the start line is at or after the end "
            "line)"},
        OperatorExportRefusalCase{
            "StartAfterTheEnd",
            [](OperatorDesign& d) {
                d.settings.LengthStart = 2 * kDt;
                d.settings.LengthEnd = -2 * kDt;
            },
            "the length lines hold no sample (the start line is at or after the end "
            "line)"},
        // In order, but between two neighbouring samples.
        OperatorExportRefusalCase{"NoSampleBetweenTheLines",
                                  [](OperatorDesign& d) {
                                      // The lines stand at 1 ms and 3 ms, with the nearest samples
                                      // at 0 and 4 ms.
                                      d.settings.LengthStart = 0.25 * kDt;
                                      d.settings.LengthEnd = 0.75 * kDt;
                                  },
                                  "the length lines hold no sample"},
        // One sample is enough.
        OperatorExportRefusalCase{"OneSampleBetweenTheLines",
                                  [](OperatorDesign& d) {
                                      d.settings.LengthStart = 0.0;
                                      d.settings.LengthEnd = 0.5 * kDt;
                                  },
                                  std::nullopt}),
    [](const ::testing::TestParamInfo<OperatorExportRefusalCase>& info) {
        // GoogleTest builds the test name from this, so names must be unique in the suite and hold
        // only letters, digits and underscores.
        return info.param.name;
    });

// ---- Writing the file ----------------------------------------------------------

// The writer's own cases (failures, modes, links) are in atomic_file_test.cpp;
// these show only that the export hands it the built bytes and the path.
class OperatorExportFile : public ::testing::Test {
protected:
    // Must be declared before dir_: members are initialised in declaration order, and dir_ reads
    // the path from this one. GoogleTest makes a new fixture for each test, so each test has its
    // own folder object.
    testing::TempFolder folder_;
    const fs::path dir_ = folder_.Path();
};

TEST_F(OperatorExportFile, WritesTheBuiltBytesAndReplacesAnExistingFile) {
    const OperatorDesign d = ExportableDesign();
    const fs::path target = dir_ / "ci_operator";
    // The old content is much longer than the new, so bytes left over from it would show in the
    // comparison.
    testing::WriteBytes(target, std::string(10000, '9'));
    EXPECT_EQ(ExportOperator(d, target.string(), NumberLocale::Point()), 4u);
    EXPECT_EQ(testing::ReadBytes(target), Header("0.004") + "4\r\n5\r\n6\r\n7\r\n");

    // A second export of the same design gives the same bytes.
    const std::string first = testing::ReadBytes(target);
    ExportOperator(d, target.string(), NumberLocale::Point());
    EXPECT_EQ(testing::ReadBytes(target), first);
    // The folder lists the target alone, so no temporary file is left beside it after two exports.
    EXPECT_EQ(testing::Entries(dir_), std::vector<std::string>{"ci_operator"});
}

TEST_F(OperatorExportFile, RefusalThrowsItAndWritesNothing) {
    OperatorDesign d = ExportableDesign();
    d.result.OperatorDesigned = false;
    d.result.DesignStopReason = "Division by zero";
    const fs::path target = dir_ / "ci_operator";
    testing::WriteBytes(target, "an operator written earlier\r\n");
    // The thrown text is the one OperatorExportRefusal gives for the same design, so a caller that
    // asks first and one that just exports see the same reason.
    testing::ExpectUserError([&] { ExportOperator(d, target.string(), NumberLocale::Point()); },
                             *OperatorExportRefusal(d));
    EXPECT_EQ(testing::ReadBytes(target), "an operator written earlier\r\n");
    EXPECT_EQ(testing::Entries(dir_), std::vector<std::string>{"ci_operator"});
}

TEST_F(OperatorExportFile, FailureGivesTheWritersMessageNamingThePath) {
    // The folder "missing" is not created, neither by the test nor by the export; the empty
    // listing at the end checks the latter.
    const fs::path target = dir_ / "missing" / "op.txt";
    testing::ExpectUserError(
        [&] { ExportOperator(ExportableDesign(), target.string(), NumberLocale::Point()); },
        "Unable to write file \"" + target.string() + "\": No such file or directory");
    EXPECT_TRUE(testing::Entries(dir_).empty());
}

} // namespace
} // namespace nivra

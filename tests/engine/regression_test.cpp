// The well trend: selection between the regression limits and the least-squares line.

#include "engine/design/regression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

namespace nivra {
namespace {

// An absolute bound, which suits slopes and intercepts of about one. The narrow-band test sets
// wider bounds of its own.
constexpr double kRegressionTolerance = 1e-12;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Points = std::vector<std::pair<double, double>>;

// Fills the fit list directly, so FitWellTrend is tested on its own, without
// SelectRegressionPoints or any limits.
OperatorDesign DesignWithFitPoints(const Points& points) {
    OperatorDesign design;
    for (const auto& [x, y] : points) {
        design.result.WellFitPointsLog10.Add(x, y);
    }
    return design;
}

// Fills the list SelectRegressionPoints chooses from. The limits keep their defaults here, so a
// test that expects a certain selection must set both first.
OperatorDesign DesignWithWellPoints(const Points& points) {
    OperatorDesign design;
    for (const auto& [x, y] : points) {
        design.inputs.WellSpectrumLog10.Add(x, y);
    }
    return design;
}

// An amplitude of 1/f becomes y = -x once both axes are log10, so the line has slope -1 and passes
// through the origin.
TEST(FitWellTrend, InverseFrequencyGivesSlopeMinusOne) {
    OperatorDesign design = DesignWithFitPoints({{1.0, -1.0}, {1.5, -1.5}, {2.0, -2.0}});
    FitWellTrend(design);
    EXPECT_TRUE(design.result.FitValid);
    EXPECT_NEAR(design.result.FitSlope, -1.0, kRegressionTolerance);
    EXPECT_NEAR(design.result.FitIntercept, 0.0, kRegressionTolerance);
}

TEST(FitWellTrend, ScatteredPointsGiveTheLeastSquaresLine) {
    // Worked by hand: mean X 1.5, mean Y 2.75, Sxy 5.5, Sxx 5 -> slope 1.1,
    // intercept 2.75 - 1.1 * 1.5 = 1.1.
    OperatorDesign design = DesignWithFitPoints({{0.0, 1.0}, {1.0, 3.0}, {2.0, 2.0}, {3.0, 5.0}});
    // The line gives 1.1, 2.2, 3.3 and 4.4, so the residuals are -0.1, 0.8, -1.3 and 0.6, which
    // sum to zero. Joining just the end points would give 4/3 instead.
    FitWellTrend(design);
    EXPECT_TRUE(design.result.FitValid);
    EXPECT_NEAR(design.result.FitSlope, 1.1, kRegressionTolerance);
    EXPECT_NEAR(design.result.FitIntercept, 1.1, kRegressionTolerance);
}

TEST(FitWellTrend, OrderOfPointsDoesNotMatter) {
    OperatorDesign design = DesignWithFitPoints({{3.0, 5.0}, {0.0, 1.0}, {2.0, 2.0}, {1.0, 3.0}});
    FitWellTrend(design);
    EXPECT_NEAR(design.result.FitSlope, 1.1, kRegressionTolerance);
    EXPECT_NEAR(design.result.FitIntercept, 1.1, kRegressionTolerance);
}

TEST(FitWellTrend, LogFrequenciesFarFromZeroKeepTheirSlope) {
    // A steep narrow band near 10 kHz: the centred sums keep the slope exact.
    Points points;
    // x runs only from 4.0 to 4.0049. Sums of raw squares would nearly cancel when subtracted and
    // lose most of their digits.
    for (int i = 0; i < 50; ++i) {
        const double x = 4.0 + 1e-4 * i;
        points.emplace_back(x, 7.0 - 2.5 * x);
    }
    OperatorDesign design = DesignWithFitPoints(points);
    FitWellTrend(design);
    EXPECT_TRUE(design.result.FitValid);
    EXPECT_NEAR(design.result.FitSlope, -2.5, 1e-8);
    // The intercept is mean y minus slope times mean x, so a slope error reaches it about four
    // times larger. Hence the wider bound.
    EXPECT_NEAR(design.result.FitIntercept, 7.0, 1e-7);
}

// The name is also the suffix of the generated test name, so it must be unique and hold only
// letters, digits or underscores.
struct NoFitCase {
    const char* name;
    Points points;
};

void PrintTo(const NoFitCase& c, std::ostream* os) {
    *os << c.name;
}

class NoFit : public ::testing::TestWithParam<NoFitCase> {};

// Without a line the previous intercept and slope stay in force.
TEST_P(NoFit, KeepsThePreviousLine) {
    OperatorDesign design = DesignWithFitPoints(GetParam().points);
    // Starts as true so that the false expected below can only come from FitWellTrend clearing it.
    design.result.FitValid = true;
    design.result.FitSlope = -0.7;
    design.result.FitIntercept = 0.3;
    FitWellTrend(design);
    EXPECT_FALSE(design.result.FitValid);
    // Compared exactly, because the old values must be left untouched, not recomputed.
    EXPECT_EQ(design.result.FitSlope, -0.7);
    EXPECT_EQ(design.result.FitIntercept, 0.3);
}

// Points sharing one x have no spread to divide by, and points with a NaN don't count towards the
// two distinct frequencies a line needs. In the last case the slope would be 1e300 / 1e-160 =
// 1e460, far above the double maximum of about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoFit,
    ::testing::Values(NoFitCase{"Empty", {}}, NoFitCase{"OnePoint", {{1.5, -1.5}}},
                      NoFitCase{"OneFrequency", {{1.5, -1.0}, {1.5, -2.0}, {1.5, -3.0}}},
                      NoFitCase{"OneNumericPoint", {{1.0, -1.0}, {kNaN, -2.0}, {2.0, kNaN}}},
                      NoFitCase{"NumericPointsAtOneFrequency",
                                {{1.0, -1.0}, {kNaN, 0.0}, {1.0, -3.0}}},
                      // The slope would leave the double range.
                      NoFitCase{"SlopeOverflows", {{0.0, 0.0}, {1e-160, 1e300}}}),
    [](const ::testing::TestParamInfo<NoFitCase>& info) { return info.param.name; });

// One point has NaN in x and another in y, so both coordinates must be tested. A single NaN let
// into the sums would turn slope and intercept into NaN. The three points left lie on y = -x.
TEST(FitWellTrend, PointsWithNaNAreLeftOut) {
    OperatorDesign design =
        DesignWithFitPoints({{1.0, -1.0}, {kNaN, 5.0}, {1.5, -1.5}, {3.0, kNaN}, {2.0, -2.0}});
    FitWellTrend(design);
    EXPECT_TRUE(design.result.FitValid);
    EXPECT_NEAR(design.result.FitSlope, -1.0, kRegressionTolerance);
    EXPECT_NEAR(design.result.FitIntercept, 0.0, kRegressionTolerance);
}

TEST(SelectRegressionPoints, TakesOnlyPointsStrictlyBetweenTheLimits) {
    OperatorDesign design =
        DesignWithWellPoints({{1.0, -1.0}, {1.25, -1.25}, {1.5, -1.5}, {1.75, -1.75}, {2.0, -2.0}});
    // Both limits equal the x of a point, and these values are exact in binary, so the test really
    // does hit equality at each end.
    design.settings.RegressionLowLog10 = 1.0;
    design.settings.RegressionHighLog10 = 1.75;
    SelectRegressionPoints(design);
    ASSERT_EQ(design.result.WellFitPointsLog10.Count(), 2u);
    EXPECT_EQ(design.result.WellFitPointsLog10.Point(0), (ListPoint{1.25, -1.25}));
    EXPECT_EQ(design.result.WellFitPointsLog10.Point(1), (ListPoint{1.5, -1.5}));
    // The fit follows the new selection at once.
    EXPECT_TRUE(design.result.FitValid);
    EXPECT_NEAR(design.result.FitSlope, -1.0, kRegressionTolerance);
}

TEST(SelectRegressionPoints, KeepsFileOrderAndReplacesTheOldSelection) {
    OperatorDesign design = DesignWithWellPoints({{2.0, 0.0}, {1.2, 1.0}, {1.6, 2.0}, {0.5, 3.0}});
    // A leftover from an earlier selection. It would make the count four if the list were appended
    // to instead of replaced.
    design.result.WellFitPointsLog10.Add(9.0, 9.0);
    design.settings.RegressionLowLog10 = 1.0;
    design.settings.RegressionHighLog10 = 3.0;
    SelectRegressionPoints(design);
    ASSERT_EQ(design.result.WellFitPointsLog10.Count(), 3u);
    EXPECT_EQ(design.result.WellFitPointsLog10.Point(0).x, 2.0);
    EXPECT_EQ(design.result.WellFitPointsLog10.Point(1).x, 1.2);
    EXPECT_EQ(design.result.WellFitPointsLog10.Point(2).x, 1.6);
    // Selecting copies points out of the well spectrum. The source list must stay whole so that
    // later limits can choose from it again.
    EXPECT_EQ(design.inputs.WellSpectrumLog10.Count(), 4u);
}

TEST(SelectRegressionPoints, MovingTheUpperLimitDropsTheLowestPointAtItsStart) {
    // Right after a well load the limits sit on the extreme points; the first
    // selection leaves out the point lying exactly on the lower limit.
    OperatorDesign design =
        DesignWithWellPoints({{1.0, -0.5}, {1.25, -1.25}, {1.5, -1.5}, {1.75, -1.75}, {2.0, -2.0}});
    design.settings.RegressionLowLog10 = 1.0;
    design.settings.RegressionHighLog10 = 1.8;
    SelectRegressionPoints(design);
    ASSERT_EQ(design.result.WellFitPointsLog10.Count(), 3u);
    EXPECT_EQ(design.result.WellFitPointsLog10.Point(0).x, 1.25);
    EXPECT_EQ(design.result.WellFitPointsLog10.Point(2).x, 1.75);
    // The point at 1.0 lies off the line y = -x. Had it been taken in, the slope would be -0.5 /
    // 0.3125 = -1.6.
    EXPECT_NEAR(design.result.FitSlope, -1.0, kRegressionTolerance);
    EXPECT_NEAR(design.result.FitIntercept, 0.0, kRegressionTolerance);
}

TEST(SelectRegressionPoints, ReversedLimitsSelectNothingAndKeepTheSlope) {
    OperatorDesign design = DesignWithWellPoints({{1.0, -1.0}, {1.5, -1.5}, {2.0, -2.0}});
    design.result.FitSlope = -1.3;
    design.result.FitIntercept = 0.2;
    design.result.FitValid = true;
    // No x is both above 1.9 and below 1.1. Swapping the limits into order would pick the point at
    // 1.5 and fail the count of zero.
    design.settings.RegressionLowLog10 = 1.9;
    design.settings.RegressionHighLog10 = 1.1;
    SelectRegressionPoints(design);
    EXPECT_EQ(design.result.WellFitPointsLog10.Count(), 0u);
    EXPECT_FALSE(design.result.FitValid);
    EXPECT_EQ(design.result.FitSlope, -1.3);
    EXPECT_EQ(design.result.FitIntercept, 0.2);
}

TEST(SelectRegressionPoints, LimitsAroundOnePointGiveNoFit) {
    OperatorDesign design = DesignWithWellPoints({{1.0, -1.0}, {1.5, -1.5}, {2.0, -2.0}});
    // Set beforehand to show that a selection too small to fit withdraws an earlier valid fit.
    design.result.FitValid = true;
    design.settings.RegressionLowLog10 = 1.25;
    design.settings.RegressionHighLog10 = 1.75;
    SelectRegressionPoints(design);
    ASSERT_EQ(design.result.WellFitPointsLog10.Count(), 1u);
    EXPECT_FALSE(design.result.FitValid);
}

// An empty well list is a normal input: the selection ends empty without an exception, and neither
// loaded flag gets set by it.
TEST(SelectRegressionPoints, RunsWithNothingLoaded) {
    OperatorDesign design;
    SelectRegressionPoints(design);
    EXPECT_EQ(design.result.WellFitPointsLog10.Count(), 0u);
    EXPECT_FALSE(design.result.FitValid);
    EXPECT_FALSE(design.inputs.SeismicLoaded);
    EXPECT_FALSE(design.inputs.WellLoaded);
}

} // namespace
} // namespace nivra

// The Kaiser window against I0 from its power series.

#include "engine/dsp/kaiser_window.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace nivra {
namespace {

using testing::BesselI0Series;

// Relative, per unit of beta and of M: the argument beta * sqrt(1 - q^2)
// carries a rounding error that grows with beta, and with M near the ends where
// 1 - q^2 cancels; I0 passes it on about one to one.
constexpr double kRelativeToleranceScale = 1e-15;

// The parameter is (M, beta), where M is the half-width: the window holds 2 * M + 1 weights with
// its centre at index M.
class KaiserAgainstSeries : public ::testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(KaiserAgainstSeries, EveryWeightMatchesTheDefinition) {
    const auto [M, beta] = GetParam();
    const std::vector<double> w = KaiserWindow(M, beta);
    ASSERT_EQ(w.size(), static_cast<std::size_t>(2 * M + 1));
    const long double i0Beta = BesselI0Series(beta);
    // The bound is relative and is multiplied by the expected weight where used. For M = 64 and
    // beta = 8 it is 1e-15 * 9 * 64, about 5.8e-13.
    const double tolerance = kRelativeToleranceScale * (1.0 + beta) * M;
    for (int j = 0; j <= 2 * M; ++j) {
        // The cast comes before the division, which would otherwise truncate. For M = 2, q takes
        // the values -1, -0.5, 0, 0.5 and 1.
        const long double q = static_cast<long double>(j - M) / M;
        const double expected =
            static_cast<double>(BesselI0Series(beta * std::sqrt(1.0L - q * q)) / i0Beta);
        EXPECT_NEAR(w[j], expected, tolerance * expected) << "element " << j;
    }
    EXPECT_EQ(w[M], 1.0);
    EXPECT_EQ(w.front(), w.back());
    // At the ends q is -1 or 1, so the numerator is I0(0) = 1 and the weight is 1 / I0(beta).
    EXPECT_NEAR(w.front(), static_cast<double>(1.0L / i0Beta), tolerance * w.front());
    for (int j = 0; j < M; ++j) {
        EXPECT_EQ(w[j], w[2 * M - j]) << "symmetry at " << j;
        EXPECT_LE(w[j], w[j + 1]) << "rises towards the centre at " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(KaiserWindow, KaiserAgainstSeries,
                         ::testing::Combine(::testing::Values(1, 2, 3, 7, 64, 513),
                                            ::testing::Values(0.5, 2.5, 8.0, 9.5, 50.0, 300.0)));

TEST(KaiserWindow, BetaZeroGivesOnes) {
    for (int M : {1, 4, 1025}) {
        EXPECT_EQ(KaiserWindow(M, 0.0), std::vector<double>(2 * M + 1, 1.0));
    }
}

// I0 is even, so the sign of beta must drop out exactly.
TEST(KaiserWindow, NegativeBetaEqualsPositive) {
    EXPECT_EQ(KaiserWindow(9, -12.0), KaiserWindow(9, 12.0));
}

TEST(KaiserWindow, LargestUsableBetaStaysFinite) {
    const std::vector<double> w = KaiserWindow(5, 700.0);
    for (double x : w) {
        EXPECT_TRUE(std::isfinite(x));
    }
    // I0(700) is about 1.5e302, so the end weight is about 6.5e-303: tiny, but still a normal
    // double rather than zero.
    EXPECT_GT(w.front(), 0.0);
    EXPECT_LT(w.front(), 1e-300);
}

TEST(KaiserWindow, BetaBeyondTheDoubleRangeOverflows) {
    // I0(800) is about 4e345, above the largest double of about 1.8e308. The negative case below
    // must fail the same way, as only the magnitude counts.
    testing::ExpectUserError([] { KaiserWindow(5, 800.0); }, "Floating point overflow");
    testing::ExpectUserError([] { KaiserWindow(5, -1e6); }, "Floating point overflow");
}

TEST(KaiserWindow, UndefinedInputsAreInvalidOperations) {
    // With M = 0 the position q would be 0 / 0.
    testing::ExpectUserError([] { KaiserWindow(0, 5.0); }, "Invalid floating point operation");
    testing::ExpectUserError([] { KaiserWindow(-3, 5.0); }, "Invalid floating point operation");
    testing::ExpectUserError([] { KaiserWindow(3, std::numeric_limits<double>::quiet_NaN()); },
                             "Invalid floating point operation");
}

} // namespace
} // namespace nivra

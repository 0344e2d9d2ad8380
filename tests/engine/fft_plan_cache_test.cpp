// Kept transform plans: each computes the DFT of its length however often it
// is run, a cache hands back the plan of a length it holds, keeps only the
// most recently used lengths, and keeps them for its owner alone.

#include "engine/dsp/fft_plan_cache.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace nivra {
namespace {

using Complex = std::complex<double>;
using testing::DirectDft;
// Twiddles are single sines and cosines of pi k / L, an angle that rounds to a
// few units in the last place of pi.
constexpr double kTwiddleTolerance = 1e-15;

std::vector<Complex> Signal(std::size_t L, double seed) {
    std::vector<Complex> v(L);
    for (std::size_t i = 0; i < L; ++i) {
        const double t = static_cast<double>(i);
        v[i] = {std::sin(seed * t) + 0.3, std::cos(0.7 * seed * t * t) - 0.2 * t / (t + 1.0)};
    }
    return v;
}

std::vector<Complex> RunOn(FftPlan& plan, const std::vector<Complex>& in) {
    double* work = plan.Values();
    for (std::size_t i = 0; i < in.size(); ++i) {
        work[2 * i] = in[i].real();
        work[2 * i + 1] = in[i].imag();
    }
    plan.Run();
    std::vector<Complex> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        out[i] = {work[2 * i], work[2 * i + 1]};
    }
    return out;
}

void ExpectMatchesDft(const std::vector<Complex>& actual, const std::vector<Complex>& in) {
    const std::vector<Complex> expected = DirectDft(in, -1);
    testing::ExpectBinsNear(actual, expected, testing::TransformTolerance(expected));
}

class CachedPlans : public ::testing::Test {
protected:
    FftPlanCache cache_;
};

class PlanLengths : public ::testing::TestWithParam<std::size_t> {};

// A plan run again on new data gives that data's transform, not a trace of
// the last run.
TEST_P(PlanLengths, EveryRunIsTheDftOfItsOwnInput) {
    FftPlan plan(GetParam());
    ASSERT_EQ(plan.Length(), GetParam());
    for (double seed : {0.37, 1.3, 0.05}) {
        const std::vector<Complex> in = Signal(GetParam(), seed);
        ExpectMatchesDft(RunOn(plan, in), in);
    }
}

TEST_P(PlanLengths, RunsOnTheSameInputAgreeExactly) {
    FftPlan plan(GetParam());
    const std::vector<Complex> in = Signal(GetParam(), 0.9);
    const std::vector<Complex> first = RunOn(plan, in);
    EXPECT_EQ(RunOn(plan, in), first);
    // A plan built anew for the same length computes the same numbers.
    FftPlan rebuilt(GetParam());
    EXPECT_EQ(RunOn(rebuilt, in), first);
}

TEST_P(PlanLengths, HalfStepTwiddlesAreTheRootsOfMinusOne) {
    FftPlan plan(GetParam());
    const std::vector<Complex>& twiddles = plan.HalfStepTwiddles();
    ASSERT_EQ(twiddles.size(), GetParam());
    const long double pi = 3.141592653589793238462643383279502884L;
    for (std::size_t k = 0; k < twiddles.size(); ++k) {
        const long double angle =
            pi * static_cast<long double>(k) / static_cast<long double>(GetParam());
        EXPECT_NEAR(twiddles[k].real(), static_cast<double>(std::cos(angle)), kTwiddleTolerance)
            << "k " << k;
        EXPECT_NEAR(twiddles[k].imag(), static_cast<double>(-std::sin(angle)), kTwiddleTolerance)
            << "k " << k;
    }
    // Tabulated once: the same table comes back.
    EXPECT_EQ(&plan.HalfStepTwiddles(), &twiddles);
}

// One, small primes (the library's own kernels), a larger prime and twice it
// (the shape of a design run's half and full lengths), powers of two, a mixed
// composite.
INSTANTIATE_TEST_SUITE_P(FftPlan, PlanLengths,
                         ::testing::Values(1u, 2u, 3u, 5u, 7u, 13u, 64u, 97u, 257u, 514u, 509u,
                                           1018u, 1024u, 1500u));

TEST(FftPlan, LengthZeroIsAProgrammingError) {
    EXPECT_THROW(FftPlan(0), std::invalid_argument);
}

TEST_F(CachedPlans, ALengthHeldIsHandedBackWithoutRebuilding) {
    FftPlan& first = cache_.For(97);
    FftPlan& again = cache_.For(97);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(cache_.Lengths(), (std::vector<std::size_t>{97}));
}

TEST_F(CachedPlans, TheLeastRecentlyUsedLengthIsReleasedFirst) {
    static_assert(kCachedFftPlanLimit == 3, "the orders below are written for three lengths");
    cache_.For(10);
    cache_.For(20);
    cache_.For(30);
    EXPECT_EQ(cache_.Lengths(), (std::vector<std::size_t>{30, 20, 10}));
    // Using 10 again makes 20 the oldest.
    cache_.For(10);
    EXPECT_EQ(cache_.Lengths(), (std::vector<std::size_t>{10, 30, 20}));
    cache_.For(40);
    EXPECT_EQ(cache_.Lengths(), (std::vector<std::size_t>{40, 10, 30}));
}

TEST_F(CachedPlans, ANewCacheHoldsNoPlan) {
    cache_.For(8);
    cache_.For(9);
    EXPECT_EQ(cache_.Lengths(), (std::vector<std::size_t>{9, 8}));
    const FftPlanCache fresh;
    EXPECT_TRUE(fresh.Lengths().empty());
}

// Lengths come and go in turn, more of them than are kept: every transform is
// still the DFT of its input.
TEST_F(CachedPlans, AlternatingLengthsBeyondTheLimitStayCorrect) {
    const std::vector<std::size_t> lengths = {6, 257, 514, 31, 6, 1018, 257, 31, 514, 6};
    double seed = 0.2;
    for (std::size_t L : lengths) {
        const std::vector<Complex> in = Signal(L, seed);
        ExpectMatchesDft(RunOn(cache_.For(L), in), in);
        EXPECT_LE(cache_.Lengths().size(), kCachedFftPlanLimit);
        seed += 0.13;
    }
}

// A cache used on another thread shares nothing with this one.
TEST_F(CachedPlans, EachCacheKeepsItsOwnPlans) {
    cache_.For(64);
    std::vector<std::size_t> seenByOther;
    std::vector<std::size_t> heldByOther;
    std::vector<Complex> otherResult;
    const std::vector<Complex> in = Signal(64, 0.5);
    std::thread other([&] {
        FftPlanCache own;
        seenByOther = own.Lengths();
        otherResult = RunOn(own.For(64), in);
        own.For(128);
        heldByOther = own.Lengths();
    });
    other.join();
    EXPECT_TRUE(seenByOther.empty());
    EXPECT_EQ(heldByOther, (std::vector<std::size_t>{128, 64}));
    EXPECT_EQ(cache_.Lengths(), (std::vector<std::size_t>{64}));
    ExpectMatchesDft(otherResult, in);
}

} // namespace
} // namespace nivra

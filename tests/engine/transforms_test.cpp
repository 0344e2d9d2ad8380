// The transform wrappers against a direct DFT, over prime, odd and composite
// lengths.

#include "engine/dsp/transforms.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace nivra {
namespace {

using Complex = std::complex<double>;
using testing::DirectDft;
using testing::ExpectBinsNear;
using testing::TransformTolerance;

// A fixed signal, so a failure repeats. The real and imaginary parts follow different formulas,
// which gives a spectrum without conjugate symmetry: a wrong sign in the exponent or swapped parts
// would show. Sample 0 is (0.35, 0.5).
std::vector<Complex> Signal(std::size_t L) {
    std::vector<Complex> v(L);
    for (std::size_t i = 0; i < L; ++i) {
        const double t = static_cast<double>(i);
        v[i] = {std::sin(0.37 * t) + 0.25 * std::cos(1.9 * t) + 0.1, std::cos(0.11 * t * t) * 0.5};
    }
    return v;
}

class TransformLengths : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TransformLengths, ForwardIsTheUnscaledDft) {
    FftPlanCache plans;
    const std::vector<Complex> in = Signal(GetParam());
    // The transforms work in place, so the input is copied and kept for the direct sum.
    std::vector<Complex> out = in;
    ForwardTransform(out, plans);
    const std::vector<Complex> expected = DirectDft(in, -1);
    ExpectBinsNear(out, expected, TransformTolerance(expected));
}

TEST_P(TransformLengths, InverseIsTheDftWithPositiveSignDividedByLength) {
    FftPlanCache plans;
    const std::vector<Complex> in = Signal(GetParam());
    std::vector<Complex> out = in;
    InverseTransform(out, plans);
    // The test does no scaling of its own: the bins of DirectDft with the positive sign are
    // compared as they come.
    const std::vector<Complex> expected = DirectDft(in, +1);
    ExpectBinsNear(out, expected, TransformTolerance(expected));
}

// The inverse divides by the length and the forward does not, so the pair gives the input back
// without a further factor.
TEST_P(TransformLengths, ForwardAfterInverseReturnsTheInput) {
    FftPlanCache plans;
    const std::vector<Complex> in = Signal(GetParam());
    std::vector<Complex> out = in;
    InverseTransform(out, plans);
    ForwardTransform(out, plans);
    ExpectBinsNear(out, in, TransformTolerance(in));
}

// The spectrum has no conjugate symmetry, so the full inverse has imaginary parts that are not
// zero. The shortcut must still give the right real parts and may not assume a symmetric spectrum.
TEST_P(TransformLengths, InverseRealPartIsTheRealPartOfTheInverseDft) {
    FftPlanCache plans;
    const std::vector<Complex> in = Signal(GetParam());
    const std::vector<double> out = InverseTransformRealPart(in, plans);
    const std::vector<Complex> expected = DirectDft(in, +1);
    ASSERT_EQ(out.size(), expected.size());
    const double tolerance = TransformTolerance(expected);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], expected[i].real(), tolerance) << "sample " << i;
    }
}

TEST_P(TransformLengths, ForwardOfRealIsTheLowerHalfOfTheDft) {
    FftPlanCache plans;
    const std::size_t L = GetParam();
    std::vector<double> samples(L);
    std::vector<Complex> asComplex(L);
    const std::vector<Complex> signal = Signal(L);
    for (std::size_t i = 0; i < L; ++i) {
        samples[i] = signal[i].real();
        asComplex[i] = samples[i];
    }
    const std::vector<Complex> out = ForwardTransformOfReal(samples, plans);
    std::vector<Complex> expected = DirectDft(asComplex, -1);
    // The tolerance comes from the whole spectrum, before the upper half is cut off.
    const double tolerance = TransformTolerance(expected);
    // A real signal's remaining bins are conjugates of these. L / 2 + 1 rounds down: length 6
    // keeps bins 0 to 3, length 7 also 0 to 3, and length 1 its single bin.
    expected.resize(L / 2 + 1);
    ExpectBinsNear(out, expected, tolerance);
}

// Primes, odd composites, twice a prime (the design's 2N), powers of two.
INSTANTIATE_TEST_SUITE_P(Transforms, TransformLengths,
                         ::testing::Values(1u, 2u, 3u, 5u, 6u, 7u, 9u, 11u, 13u, 15u, 17u, 31u, 64u,
                                           97u, 127u, 128u, 199u, 225u, 258u, 482u, 509u, 1021u,
                                           1024u, 1026u, 2050u));

// A length of zero has no plan and no 1/L, so both calls must return without an error.
TEST(Transforms, EmptyInputIsLeftAlone) {
    FftPlanCache plans;
    std::vector<Complex> v;
    ForwardTransform(v, plans);
    InverseTransform(v, plans);
    EXPECT_TRUE(v.empty());
}

TEST(Transforms, EmptyRealInputGivesNothing) {
    FftPlanCache plans;
    EXPECT_TRUE(InverseTransformRealPart({}, plans).empty());
    EXPECT_TRUE(ForwardTransformOfReal({}, plans).empty());
}

TEST(Transforms, NonFiniteInputIsRefusedAndLeftUnchanged) {
    FftPlanCache plans;
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // The bad value sits in an imaginary part only, so a check of the real parts alone would
        // miss it.
        std::vector<Complex> v = {1.0, {2.0, bad}, 3.0};
        const std::vector<Complex> before = v;
        testing::ExpectUserError([&] { ForwardTransform(v, plans); },
                                 "Invalid floating point operation");
        testing::ExpectUserError([&] { InverseTransform(v, plans); },
                                 "Invalid floating point operation");
        ASSERT_EQ(v.size(), before.size());
        // Only the neighbours are compared: element 1 may hold a NaN, which is unequal even to
        // itself.
        EXPECT_EQ(v[0], before[0]);
        EXPECT_EQ(v[2], before[2]);
    }
}

TEST(Transforms, SumBeyondTheDoubleRangeOverflows) {
    FftPlanCache plans;
    // Each value is finite, but bin 0 is their sum, 3e308, above the largest double of about
    // 1.8e308. The error therefore comes from the result and not from a check of the input.
    std::vector<Complex> v = {1e308, 1e308, 1e308};
    testing::ExpectUserError([&] { ForwardTransform(v, plans); }, "Floating point overflow");
}

// Even lengths go through the half-length transform, odd ones through the full
// one: both refuse what the full transforms refuse.
TEST(Transforms, RealTransformsRefuseNonFiniteInput) {
    FftPlanCache plans;
    // One odd and one even length, so that both ways through the real transforms are taken.
    for (std::size_t L : {5u, 6u}) {
        for (double bad :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            std::vector<Complex> spectrum(L, 1.0);
            // The bad bin is the last one, in the upper half. A symmetric spectrum would not need
            // it, yet it must be refused like any other.
            spectrum[L - 1] = {0.5, bad};
            testing::ExpectUserError([&] { InverseTransformRealPart(spectrum, plans); },
                                     "Invalid floating point operation");
            std::vector<double> samples(L, 1.0);
            samples[1] = bad;
            testing::ExpectUserError([&] { ForwardTransformOfReal(samples, plans); },
                                     "Invalid floating point operation");
        }
    }
}

// The sums run unscaled, as in the full transforms, so the inverse of a
// spectrum near the top of the double range overflows there as well.
TEST(Transforms, RealTransformSumsBeyondTheDoubleRangeOverflow) {
    FftPlanCache plans;
    for (std::size_t L : {5u, 6u}) {
        testing::ExpectUserError(
            [&] { ForwardTransformOfReal(std::vector<double>(L, 1e308), plans); },
            "Floating point overflow");
        // Sample 0 sums to 5e308 or 6e308 before the division by the length. The quotient, 1e308,
        // would fit a double, but the sum has already overflowed.
        std::vector<Complex> spectrum(L, 1e308);
        testing::ExpectUserError([&] { InverseTransform(spectrum, plans); },
                                 "Floating point overflow");
        testing::ExpectUserError([&] { InverseTransformRealPart(spectrum, plans); },
                                 "Floating point overflow");
    }
}

} // namespace
} // namespace nivra

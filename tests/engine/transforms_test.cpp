// The transform wrappers against a direct DFT, over prime, odd and composite
// lengths.

#include "engine/transforms.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace nivra {
namespace {

using Complex = std::complex<double>;
using testing::DirectDft;

// Rounding error per unit of the largest output magnitude and per point of
// length: prime lengths go through a longer chain than powers of two, and this
// bound holds for them with margin.
constexpr double kToleranceScale = 1e-14;

std::vector<Complex> Signal(std::size_t L) {
    std::vector<Complex> v(L);
    for (std::size_t i = 0; i < L; ++i) {
        const double t = static_cast<double>(i);
        v[i] = {std::sin(0.37 * t) + 0.25 * std::cos(1.9 * t) + 0.1, std::cos(0.11 * t * t) * 0.5};
    }
    return v;
}

double Tolerance(const std::vector<Complex>& expected) {
    double largest = 1.0;
    for (const Complex& z : expected) {
        largest = std::max(largest, std::abs(z));
    }
    return kToleranceScale * static_cast<double>(expected.size()) * largest;
}

void ExpectNear(const std::vector<Complex>& actual, const std::vector<Complex>& expected,
                double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].real(), expected[i].real(), tolerance) << "bin " << i;
        EXPECT_NEAR(actual[i].imag(), expected[i].imag(), tolerance) << "bin " << i;
    }
}

class TransformLengths : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TransformLengths, ForwardIsTheUnscaledDft) {
    const std::vector<Complex> in = Signal(GetParam());
    std::vector<Complex> out = in;
    ForwardTransform(out);
    const std::vector<Complex> expected = DirectDft(in, -1);
    ExpectNear(out, expected, Tolerance(expected));
}

TEST_P(TransformLengths, InverseIsTheDftWithPositiveSignDividedByLength) {
    const std::vector<Complex> in = Signal(GetParam());
    std::vector<Complex> out = in;
    InverseTransform(out);
    const std::vector<Complex> expected = DirectDft(in, +1);
    ExpectNear(out, expected, Tolerance(expected));
}

TEST_P(TransformLengths, ForwardAfterInverseReturnsTheInput) {
    const std::vector<Complex> in = Signal(GetParam());
    std::vector<Complex> out = in;
    InverseTransform(out);
    ForwardTransform(out);
    ExpectNear(out, in, Tolerance(in));
}

// Primes, odd composites, twice a prime (the design's 2N), powers of two.
INSTANTIATE_TEST_SUITE_P(Transforms, TransformLengths,
                         ::testing::Values(1u, 2u, 3u, 5u, 6u, 7u, 9u, 11u, 13u, 15u, 17u, 31u, 64u,
                                           97u, 127u, 128u, 199u, 225u, 258u, 482u, 509u, 1021u,
                                           1024u, 1026u, 2050u));

TEST(Transforms, EmptyInputIsLeftAlone) {
    std::vector<Complex> v;
    ForwardTransform(v);
    InverseTransform(v);
    EXPECT_TRUE(v.empty());
}

TEST(Transforms, NonFiniteInputIsRefusedAndLeftUnchanged) {
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        std::vector<Complex> v = {1.0, {2.0, bad}, 3.0};
        const std::vector<Complex> before = v;
        testing::ExpectUserError([&] { ForwardTransform(v); }, "Invalid floating point operation");
        testing::ExpectUserError([&] { InverseTransform(v); }, "Invalid floating point operation");
        ASSERT_EQ(v.size(), before.size());
        EXPECT_EQ(v[0], before[0]);
        EXPECT_EQ(v[2], before[2]);
    }
}

TEST(Transforms, SumBeyondTheDoubleRangeOverflows) {
    std::vector<Complex> v = {1e308, 1e308, 1e308};
    testing::ExpectUserError([&] { ForwardTransform(v); }, "Floating point overflow");
}

} // namespace
} // namespace nivra

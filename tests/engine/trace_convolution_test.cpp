// TraceConvolver against the convolution written out here term by term, in
// long double: operators shorter and longer than the trace, odd and even,
// time zero at the first, a middle and the last sample, on both the direct
// and the FFT path; one convolver used on several traces in turn.

#include "engine/segy/volume_apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

namespace nivra {
namespace {

// y[k] = sum_j op[j] x[k - (j - c)], x = 0 outside the trace.
std::vector<double> ReferenceConvolution(const std::vector<double>& op, std::size_t c,
                                         const std::vector<double>& x) {
    const auto n = static_cast<long>(x.size());
    std::vector<double> y(x.size());
    for (long k = 0; k < n; ++k) {
        long double sum = 0.0L;
        for (std::size_t j = 0; j < op.size(); ++j) {
            const long at = k - (static_cast<long>(j) - static_cast<long>(c));
            if (at >= 0 && at < n) {
                sum += static_cast<long double>(op[j]) * x[static_cast<std::size_t>(at)];
            }
        }
        y[static_cast<std::size_t>(k)] = static_cast<double>(sum);
    }
    return y;
}

// Rounding allowed per unit of sum_j |op[j]| * max |x|, the largest any output
// can be: far above what either path loses (about 1e-15 for the direct sums,
// a few 1e-15 for transforms of a few thousand points), far below any
// misplaced or missing term.
constexpr double kTraceConvolutionRelativeTolerance = 1e-12;

std::vector<double> Operator(std::size_t m, unsigned seed) {
    std::vector<double> op(m);
    for (std::size_t j = 0; j < m; ++j) {
        op[j] = std::sin(0.7 * static_cast<double>(j) + seed) * std::exp(-0.01 * j) +
                (j % 3 == 0 ? 0.25 : -0.125);
    }
    return op;
}

std::vector<double> Trace(std::size_t n, unsigned seed) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::cos(0.05 * static_cast<double>(i) * (seed + 1)) * 1000.0 +
               static_cast<double>((i * 7919 + seed) % 13) - 6.0;
    }
    return x;
}

struct ConvolutionCase {
    std::size_t m; // operator samples
    std::size_t c; // time-zero sample
    std::size_t n; // trace samples
    bool fft;      // the path the length rule picks
    const char* what;
};

std::ostream& operator<<(std::ostream& os, const ConvolutionCase& k) {
    return os << k.what << " (M " << k.m << ", c " << k.c << ", N " << k.n << ")";
}

class TraceConvolution : public ::testing::TestWithParam<ConvolutionCase> {};

TEST_P(TraceConvolution, EqualsTheConvolutionTermByTerm) {
    const ConvolutionCase& k = GetParam();
    ConvolutionOperator op;
    op.samples = Operator(k.m, 3);
    op.zeroIndex = k.c;
    op.sampleInterval = 0.004;
    TraceConvolver convolver(op, k.n);
    EXPECT_EQ(convolver.UsesFft(), k.fft);

    double opSize = 0.0;
    for (const double v : op.samples) {
        opSize += std::abs(v);
    }
    // Three traces in turn: nothing of one may stay behind for the next.
    for (unsigned seed = 0; seed < 3; ++seed) {
        const std::vector<double> x = Trace(k.n, seed);
        std::vector<double> y(k.n, -7.0);
        convolver.Apply(x, y);
        const std::vector<double> expected = ReferenceConvolution(op.samples, k.c, x);
        double xSize = 0.0;
        for (const double v : x) {
            xSize = std::max(xSize, std::abs(v));
        }
        const double tolerance = kTraceConvolutionRelativeTolerance * opSize * xSize;
        for (std::size_t i = 0; i < k.n; ++i) {
            ASSERT_NEAR(y[i], expected[i], tolerance) << "sample " << i << ", trace " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, TraceConvolution,
    ::testing::Values(ConvolutionCase{1, 0, 1, false, "one sample each"},
                      ConvolutionCase{1, 0, 37, false, "a scale factor"},
                      ConvolutionCase{2, 1, 1, false, "even operator on one sample"},
                      ConvolutionCase{3, 0, 10, false, "zero at the start"},
                      ConvolutionCase{3, 1, 10, false, "zero in the middle"},
                      ConvolutionCase{3, 2, 10, false, "zero at the end"},
                      ConvolutionCase{4, 2, 21, false, "even, zero one past the middle"},
                      ConvolutionCase{4, 0, 21, false, "even, zero at the start"},
                      ConvolutionCase{7, 3, 3000, false, "short operator, long trace"},
                      ConvolutionCase{11, 5, 1250, false,
                                      "longest direct operator on 1250 samples"},
                      ConvolutionCase{301, 150, 5, false, "operator far longer than a short trace"},
                      ConvolutionCase{2001, 1000, 8, false, "full-length operator, tiny trace"},
                      ConvolutionCase{9, 4, 5, true, "operator longer than a tiny trace, FFT"},
                      ConvolutionCase{12, 6, 1250, true, "just past the direct path, even"},
                      ConvolutionCase{101, 50, 1250, true, "the workbench's 101 samples"},
                      ConvolutionCase{101, 0, 1250, true, "long operator, zero at the start"},
                      ConvolutionCase{101, 100, 1250, true, "long operator, zero at the end"},
                      ConvolutionCase{100, 51, 1250, true, "even long operator"},
                      ConvolutionCase{1026, 514, 1250, true, "untouched full-length operator"},
                      ConvolutionCase{301, 150, 200, true, "operator longer than the trace, FFT"},
                      ConvolutionCase{301, 0, 200, true, "longer operator, zero at the start, FFT"},
                      ConvolutionCase{301, 300, 200, true, "longer operator, zero at the end, FFT"},
                      ConvolutionCase{51, 25, 4001, true, "odd trace length"}));

TEST(TraceConvolutionImpulse, MovesTheOperatorToTheImpulse) {
    // A unit impulse at sample p gives op[j] at sample p + j - c, exactly.
    for (const std::size_t m : {5U, 101U}) {
        ConvolutionOperator op;
        op.samples = Operator(m, 1);
        op.zeroIndex = m / 2;
        const std::size_t n = 400;
        TraceConvolver convolver(op, n);
        std::vector<double> x(n, 0.0);
        const std::size_t p = 123;
        x[p] = 1.0;
        std::vector<double> y(n);
        convolver.Apply(x, y);
        for (std::size_t k = 0; k < n; ++k) {
            const long j = static_cast<long>(k) - static_cast<long>(p) + static_cast<long>(m / 2);
            const double expected =
                j >= 0 && j < static_cast<long>(m) ? op.samples[static_cast<std::size_t>(j)] : 0.0;
            EXPECT_NEAR(y[k], expected, 1e-15) << "M " << m << ", sample " << k;
        }
    }
}

} // namespace
} // namespace nivra

// TimeVariantConvolver and BlendAt: the weights at the flat ends, at the
// centres and between them (hand-worked), the trace's delay shifting the time
// axis, the blended trace against each window's convolution and the blend
// written out here, and one window or equal operators giving TraceConvolver's
// bytes.

#include "engine/segy/time_variant_convolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace nivra {
namespace {

// Weights of hand-worked cases: the centres' decimal values are not exact in
// binary, so the quotients may be off by a few ulps.
constexpr double kTimeVariantWeightTolerance = 1e-12;

// Rounding allowed per unit of max_k sum_j |h_k[j]| * max |x|, as in the
// TraceConvolver tests: the blend adds one multiply and two additions.
constexpr double kTimeVariantRelativeTolerance = 1e-12;

constexpr double kTimeVariantDt = 0.004;

struct TimeVariantBlendCase {
    const char* name;
    std::vector<double> centres;
    double t;
    std::size_t window;
    double weight;
};

std::ostream& operator<<(std::ostream& os, const TimeVariantBlendCase& c) {
    return os << c.name;
}

class TimeVariantBlend : public ::testing::TestWithParam<TimeVariantBlendCase> {};

TEST_P(TimeVariantBlend, GivesThePairAndTheWeight) {
    const TimeVariantBlendCase& c = GetParam();
    const WindowBlend blend = BlendAt(c.centres, c.t);
    EXPECT_EQ(blend.window, c.window);
    EXPECT_NEAR(blend.weight, c.weight, kTimeVariantWeightTolerance);
    if (c.weight == 0.0) {
        EXPECT_EQ(blend.weight, 0.0); // exactly: the output is that window's own
    }
}

const std::vector<double> kTimeVariantThree = {0.1, 0.3, 0.7};

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeVariantBlend,
    ::testing::Values(
        // Flat ends: the first operator up to its centre, the last from its own.
        TimeVariantBlendCase{"LongBeforeTheFirst", kTimeVariantThree, -2.0, 0, 0.0},
        TimeVariantBlendCase{"JustBeforeTheFirst", kTimeVariantThree, 0.0999, 0, 0.0},
        TimeVariantBlendCase{"AtTheFirst", kTimeVariantThree, 0.1, 0, 0.0},
        TimeVariantBlendCase{"AtTheLast", kTimeVariantThree, 0.7, 2, 0.0},
        TimeVariantBlendCase{"AfterTheLast", kTimeVariantThree, 9.0, 2, 0.0},
        // At an inner centre: that window alone.
        TimeVariantBlendCase{"AtTheMiddle", kTimeVariantThree, 0.3, 1, 0.0},
        // Between: (t - c_k) / (c_k+1 - c_k).
        TimeVariantBlendCase{"HalfWayFirstPair", kTimeVariantThree, 0.2, 0, 0.5},
        TimeVariantBlendCase{"ThreeQuartersFirstPair", kTimeVariantThree, 0.25, 0, 0.75},
        TimeVariantBlendCase{"QuarterSecondPair", kTimeVariantThree, 0.4, 1, 0.25},
        TimeVariantBlendCase{"JustBeforeTheLast", kTimeVariantThree, 0.69, 1, 0.975},
        // One window: flat everywhere.
        TimeVariantBlendCase{"OneWindowBefore", {0.5}, 0.0, 0, 0.0},
        TimeVariantBlendCase{"OneWindowAt", {0.5}, 0.5, 0, 0.0},
        TimeVariantBlendCase{"OneWindowAfter", {0.5}, 3.0, 0, 0.0},
        // Windows 0.2-0.6 s and 0.6-1.0 s touch: only their centres 0.4 and
        // 0.8 s count, so the blend runs over the whole 0.4 s between them.
        TimeVariantBlendCase{"TouchingWindows", {0.4, 0.8}, 0.6, 0, 0.5},
        TimeVariantBlendCase{"TouchingWindowsQuarter", {0.4, 0.8}, 0.5, 0, 0.25},
        // Windows 0.2-1.0 s and 0.4-1.0 s overlap, centres 0.6 and 0.7 s: the
        // blend runs over the 0.1 s between the centres, flat outside.
        TimeVariantBlendCase{"OverlappingWindows", {0.6, 0.7}, 0.68, 0, 0.8},
        TimeVariantBlendCase{"OverlappingWindowsBefore", {0.6, 0.7}, 0.55, 0, 0.0},
        TimeVariantBlendCase{"OverlappingWindowsAfter", {0.6, 0.7}, 0.75, 1, 0.0},
        // Negative times (a negative delay) are on the same axis.
        TimeVariantBlendCase{"NegativeTimes", {-0.2, 0.2}, -0.1, 0, 0.25}),
    [](const ::testing::TestParamInfo<TimeVariantBlendCase>& info) { return info.param.name; });

std::vector<double> TimeVariantOperatorSamples(std::size_t m, unsigned seed) {
    std::vector<double> op(m);
    for (std::size_t j = 0; j < m; ++j) {
        op[j] = std::sin(0.37 * static_cast<double>(j) * (seed + 1) + seed) *
                    std::exp(-0.02 * static_cast<double>(j)) +
                (j % 4 == seed % 4 ? 0.5 : -0.0625);
    }
    return op;
}

ConvolutionOperator TimeVariantOperator(std::size_t m, unsigned seed) {
    ConvolutionOperator op;
    op.samples = TimeVariantOperatorSamples(m, seed);
    op.zeroIndex = m / 2;
    op.sampleInterval = kTimeVariantDt;
    op.sampleIntervalText = "0.004";
    return op;
}

std::vector<double> TimeVariantTrace(std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::cos(0.031 * static_cast<double>(i)) * 800.0 +
               static_cast<double>((i * 7919) % 17) - 8.0;
    }
    return x;
}

// y[i] = sum_j op[j] x[i - (j - c)], x = 0 outside the trace: a plain loop.
std::vector<double> TimeVariantDirect(const ConvolutionOperator& op, const std::vector<double>& x) {
    const auto n = static_cast<long>(x.size());
    const auto c = static_cast<long>(op.zeroIndex);
    std::vector<double> y(x.size(), 0.0);
    for (long i = 0; i < n; ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < op.samples.size(); ++j) {
            const long at = i - (static_cast<long>(j) - c);
            if (at >= 0 && at < n) {
                sum += op.samples[j] * x[static_cast<std::size_t>(at)];
            }
        }
        y[static_cast<std::size_t>(i)] = sum;
    }
    return y;
}

// The rule written out: flat before the first centre and after the last,
// linear between neighbouring centres.
std::vector<double> TimeVariantExpected(const std::vector<ConvolutionOperator>& ops,
                                        const std::vector<double>& centres,
                                        const std::vector<double>& x, double delay) {
    std::vector<std::vector<double>> ys;
    for (const ConvolutionOperator& op : ops) {
        ys.push_back(TimeVariantDirect(op, x));
    }
    const std::size_t last = centres.size() - 1;
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = delay + static_cast<double>(i) * kTimeVariantDt;
        if (t <= centres[0]) {
            y[i] = ys[0][i];
            continue;
        }
        if (t >= centres[last]) {
            y[i] = ys[last][i];
            continue;
        }
        std::size_t k = 0;
        while (!(centres[k] < t && t <= centres[k + 1])) {
            ++k;
        }
        const double w = (t - centres[k]) / (centres[k + 1] - centres[k]);
        y[i] = ys[k][i] + w * (ys[k + 1][i] - ys[k][i]);
    }
    return y;
}

struct TimeVariantTraceCase {
    const char* name;
    std::size_t operatorSamples; // 11: the direct path; 101: the FFT path
    std::size_t traceSamples;
    double delay; // s
    std::vector<double> centres;
};

std::ostream& operator<<(std::ostream& os, const TimeVariantTraceCase& c) {
    return os << c.name;
}

class TimeVariantTraces : public ::testing::TestWithParam<TimeVariantTraceCase> {};

TEST_P(TimeVariantTraces, FollowTheBlendOfEachWindowsConvolution) {
    const TimeVariantTraceCase& c = GetParam();
    std::vector<ConvolutionOperator> ops;
    double opSize = 0.0;
    for (std::size_t k = 0; k < c.centres.size(); ++k) {
        ops.push_back(TimeVariantOperator(c.operatorSamples, static_cast<unsigned>(k)));
        double size = 0.0;
        for (const double v : ops.back().samples) {
            size += std::abs(v);
        }
        opSize = std::max(opSize, size);
    }
    const std::vector<double> x = TimeVariantTrace(c.traceSamples);
    double xSize = 0.0;
    for (const double v : x) {
        xSize = std::max(xSize, std::abs(v));
    }
    TimeVariantConvolver convolver(ops, c.centres, c.traceSamples);
    // Twice: nothing of one trace may stay behind for the next.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> y(c.traceSamples, -5.0);
        convolver.Apply(x, c.delay, kTimeVariantDt, y);
        const std::vector<double> expected = TimeVariantExpected(ops, c.centres, x, c.delay);
        const double tolerance = kTimeVariantRelativeTolerance * opSize * xSize;
        for (std::size_t i = 0; i < c.traceSamples; ++i) {
            ASSERT_NEAR(y[i], expected[i], tolerance) << "sample " << i << ", pass " << pass;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeVariantTraces,
    ::testing::Values(
        TimeVariantTraceCase{"TwoWindowsDirect", 11, 500, 0.0, {0.4, 1.2}},
        TimeVariantTraceCase{"TwoWindowsFft", 101, 2000, 0.0, {1.0, 5.0}},
        TimeVariantTraceCase{"ThreeWindowsFft", 101, 1250, 0.0, {0.5, 2.0, 4.0}},
        TimeVariantTraceCase{"CentresOnSamples", 11, 300, 0.0, {0.2, 0.6, 1.0}},
        TimeVariantTraceCase{"DelayedTrace", 101, 1000, 1.5, {2.0, 4.0}},
        TimeVariantTraceCase{"NegativeDelay", 11, 400, -0.3, {0.0, 0.8}},
        TimeVariantTraceCase{"TraceBeforeEveryCentre", 101, 500, 0.0, {3.0, 4.0}},
        TimeVariantTraceCase{"TraceAfterEveryCentre", 101, 500, 5.0, {1.0, 2.0, 3.0}},
        TimeVariantTraceCase{"TraceBetweenTwoOfFour", 11, 200, 1.1, {0.1, 1.0, 2.5, 3.0}},
        TimeVariantTraceCase{"CloseCentres", 11, 400, 0.0, {0.7, 0.704, 0.712}},
        // Three centres between samples 100 and 101: no sample blends.
        TimeVariantTraceCase{"CentresBetweenTwoSamples", 11, 300, 0.0, {0.401, 0.402, 0.403}}),
    [](const ::testing::TestParamInfo<TimeVariantTraceCase>& info) { return info.param.name; });

// The bytes of a trace, for comparisons that must hold bit for bit.
bool TimeVariantSameBytes(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(TimeVariantConvolverBytes, OneWindowOrEqualOperatorsGiveTheStationaryTrace) {
    for (const std::size_t m : {std::size_t{11}, std::size_t{101}}) {
        const std::size_t n = 1500;
        const ConvolutionOperator op = TimeVariantOperator(m, 2);
        const std::vector<double> x = TimeVariantTrace(n);
        std::vector<double> stationary(n);
        TraceConvolver(op, n).Apply(x, stationary);

        const std::vector<ConvolutionOperator> one = {op};
        TimeVariantConvolver single(one, std::vector<double>{1.0}, n);
        std::vector<double> y(n);
        single.Apply(x, 0.0, kTimeVariantDt, y);
        EXPECT_TRUE(TimeVariantSameBytes(y, stationary)) << "one window, M " << m;

        const std::vector<ConvolutionOperator> equal = {op, op, op};
        TimeVariantConvolver three(equal, std::vector<double>{0.5, 1.7, 2.9}, n);
        for (const double delay : {0.0, 0.102, 1.0}) {
            three.Apply(x, delay, kTimeVariantDt, y);
            EXPECT_TRUE(TimeVariantSameBytes(y, stationary))
                << "equal operators, M " << m << ", delay " << delay;
        }
    }
}

TEST(TimeVariantConvolverBytes, EachWindowHoldsExactlyAtItsCentreAndBeyondTheEnds) {
    // Centres on samples 100 and 300 of a trace delayed by 0.5 s: samples up
    // to 100 are the first window's, from 300 on the second's, bit for bit.
    const std::size_t n = 600;
    const double delay = 0.5;
    const std::vector<ConvolutionOperator> ops = {TimeVariantOperator(101, 0),
                                                  TimeVariantOperator(101, 1)};
    const std::vector<double> centres = {delay + 100 * kTimeVariantDt,
                                         delay + 300 * kTimeVariantDt};
    const std::vector<double> x = TimeVariantTrace(n);
    std::vector<double> first(n);
    std::vector<double> second(n);
    TraceConvolver(ops[0], n).Apply(x, first);
    TraceConvolver(ops[1], n).Apply(x, second);
    TimeVariantConvolver convolver(ops, centres, n);
    std::vector<double> y(n);
    convolver.Apply(x, delay, kTimeVariantDt, y);
    for (std::size_t i = 0; i <= 100; ++i) {
        ASSERT_EQ(y[i], first[i]) << i;
    }
    for (std::size_t i = 300; i < n; ++i) {
        ASSERT_EQ(y[i], second[i]) << i;
    }
    // Half way, sample 200: the mean of the two, up to rounding.
    EXPECT_NEAR(y[200], 0.5 * (first[200] + second[200]),
                kTimeVariantRelativeTolerance * (std::abs(first[200]) + std::abs(second[200])));

    // Without the delay the axis moves 0.5 s earlier: the first centre, at
    // 0.9 s, falls on sample 225, and every sample before it is the first
    // window's.
    convolver.Apply(x, 0.0, kTimeVariantDt, y);
    for (std::size_t i = 0; i < 225; ++i) {
        ASSERT_EQ(y[i], first[i]) << i;
    }
    EXPECT_NE(y[400], first[400]);
}

struct TimeVariantRefusalCase {
    const char* name;
    std::size_t operators;
    std::vector<double> centres;
    double secondInterval; // the sample interval of every operator after the first
};

std::ostream& operator<<(std::ostream& os, const TimeVariantRefusalCase& c) {
    return os << c.name;
}

class TimeVariantRefusals : public ::testing::TestWithParam<TimeVariantRefusalCase> {};

TEST_P(TimeVariantRefusals, AreProgrammingErrors) {
    const TimeVariantRefusalCase& c = GetParam();
    std::vector<ConvolutionOperator> ops;
    for (std::size_t k = 0; k < c.operators; ++k) {
        ops.push_back(TimeVariantOperator(5, static_cast<unsigned>(k)));
        if (k > 0) {
            ops.back().sampleInterval = c.secondInterval;
        }
    }
    EXPECT_THROW(TimeVariantConvolver(ops, c.centres, 100), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeVariantRefusals,
    ::testing::Values(
        TimeVariantRefusalCase{"NoOperator", 0, {}, kTimeVariantDt},
        TimeVariantRefusalCase{"FewerCentres", 2, {0.5}, kTimeVariantDt},
        TimeVariantRefusalCase{"MoreCentres", 1, {0.5, 1.0}, kTimeVariantDt},
        TimeVariantRefusalCase{"EqualCentres", 2, {0.5, 0.5}, kTimeVariantDt},
        TimeVariantRefusalCase{"DecreasingCentres", 3, {0.5, 1.0, 0.9}, kTimeVariantDt},
        TimeVariantRefusalCase{"NotANumberCentre", 2, {0.5, std::nan("")}, kTimeVariantDt},
        TimeVariantRefusalCase{"InfiniteCentre", 1, {HUGE_VAL}, kTimeVariantDt},
        TimeVariantRefusalCase{"OtherInterval", 2, {0.5, 1.0}, 0.002}),
    [](const ::testing::TestParamInfo<TimeVariantRefusalCase>& info) { return info.param.name; });

TEST(TimeVariantConvolverApply, RefusesAnotherLengthOrABadAxis) {
    const std::vector<ConvolutionOperator> ops = {TimeVariantOperator(5, 0),
                                                  TimeVariantOperator(5, 1)};
    TimeVariantConvolver convolver(ops, std::vector<double>{0.1, 0.2}, 50);
    const std::vector<double> x(50, 1.0);
    std::vector<double> y(50);
    std::vector<double> shorter(49);
    EXPECT_THROW(convolver.Apply(shorter, 0.0, kTimeVariantDt, y), std::invalid_argument);
    EXPECT_THROW(convolver.Apply(x, 0.0, kTimeVariantDt, shorter), std::invalid_argument);
    EXPECT_THROW(convolver.Apply(x, 0.0, 0.0, y), std::invalid_argument);
    EXPECT_THROW(convolver.Apply(x, 0.0, -kTimeVariantDt, y), std::invalid_argument);
    EXPECT_THROW(convolver.Apply(x, std::nan(""), kTimeVariantDt, y), std::invalid_argument);
    EXPECT_NO_THROW(convolver.Apply(x, 0.0, kTimeVariantDt, y));
}

} // namespace
} // namespace nivra

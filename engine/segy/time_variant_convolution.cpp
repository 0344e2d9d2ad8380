#include "engine/segy/time_variant_convolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace nivra {

namespace {

// Samples [begin, end) between centre k (from which t >= c_k) and centre k + 1
// (t < c_(k+1)): y^(k) + w (y^(k+1) - y^(k)), or y^(k) itself where w or the
// difference is 0, so the blend never rounds it nor turns a -0 into +0; t and
// w are the values BlendAt gives. The sample numbers are 32-bit (a SEG-Y trace
// has at most 65535 samples) so that their conversion, and with it the loop,
// vectorises.
void BlendSegment(const double* __restrict earlier, const double* __restrict later,
                  double* __restrict out, std::int32_t begin, std::int32_t end, double delay,
                  double dt, double centre, double span) {
    for (std::int32_t i = begin; i < end; ++i) {
        const double t = delay + static_cast<double>(i) * dt;
        const double weight = (t - centre) / span;
        const double y = earlier[i];
        const double difference = later[i] - y;
        const double blended = y + weight * difference;
        // Both sides computed, one chosen: no branch in the loop.
        const bool keep = (weight == 0.0) | (difference == 0.0);
        out[i] = keep ? y : blended;
    }
}

// The first of samples 0 ... n - 1 (t_i = delay + i * dt) for which
// reached(t_i) holds, or n; reached must turn true at `boundary` and stay true
// as t grows. A guess from the boundary's place on the axis, then exact steps.
template <typename Reached>
std::size_t FirstSampleWhere(std::size_t n, double delay, double dt, double boundary,
                             Reached reached) {
    const auto timeOf = [&](std::size_t i) { return delay + static_cast<double>(i) * dt; };
    const double guess = std::ceil((boundary - delay) / dt);
    std::size_t i = 0;
    if (guess >= static_cast<double>(n)) {
        i = n;
    } else if (guess > 0.0) {
        i = static_cast<std::size_t>(guess);
    }
    while (i > 0 && reached(timeOf(i - 1))) {
        --i;
    }
    while (i < n && !reached(timeOf(i))) {
        ++i;
    }
    return i;
}

} // namespace

WindowBlend BlendAt(std::span<const double> centres, double t) {
    // The last centre at or before t; window 0 when t lies before them all.
    const auto after = std::upper_bound(centres.begin(), centres.end(), t);
    if (after == centres.begin()) {
        return {0, 0.0};
    }
    const auto k = static_cast<std::size_t>(after - centres.begin()) - 1;
    if (k + 1 == centres.size()) {
        return {k, 0.0};
    }
    return {k, (t - centres[k]) / (centres[k + 1] - centres[k])};
}

TimeVariantConvolver::TimeVariantConvolver(std::span<const ConvolutionOperator> operators,
                                           std::span<const double> centres, std::size_t traceLength)
    : centres_(centres.begin(), centres.end()) {
    if (operators.empty()) {
        throw std::invalid_argument("TimeVariantConvolver: at least one operator is needed");
    }
    if (operators.size() != centres.size()) {
        throw std::invalid_argument("TimeVariantConvolver: one centre is needed per operator");
    }
    for (std::size_t k = 0; k < centres.size(); ++k) {
        if (!std::isfinite(centres[k]) || (k > 0 && !(centres[k - 1] < centres[k]))) {
            throw std::invalid_argument(
                "TimeVariantConvolver: the centres must be finite and strictly increasing");
        }
        if (operators[k].sampleInterval != operators.front().sampleInterval) {
            throw std::invalid_argument(
                "TimeVariantConvolver: the operators' sample intervals differ");
        }
    }
    if (traceLength > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::invalid_argument("TimeVariantConvolver: the trace is too long");
    }
    convolvers_.reserve(operators.size());
    outputs_.reserve(operators.size());
    for (const ConvolutionOperator& op : operators) {
        convolvers_.push_back(std::make_unique<TraceConvolver>(op, traceLength));
        outputs_.emplace_back(traceLength, 0.0);
    }
}

TimeVariantConvolver::~TimeVariantConvolver() = default;

void TimeVariantConvolver::Apply(std::span<const double> in, double delaySeconds,
                                 double sampleInterval, std::span<double> out) {
    const std::size_t n = outputs_.front().size();
    if (in.size() != n || out.size() != n) {
        throw std::invalid_argument(
            "TimeVariantConvolver: the trace length differs from the set one");
    }
    if (!std::isfinite(delaySeconds) || !std::isfinite(sampleInterval) || !(sampleInterval > 0.0)) {
        throw std::invalid_argument(
            "TimeVariantConvolver: the delay and the sample interval must be finite, the "
            "interval above 0");
    }
    if (n == 0) {
        return;
    }
    const auto timeOf = [&](std::size_t i) {
        return delaySeconds + static_cast<double>(i) * sampleInterval;
    };
    // Times grow with i, so the windows in use run from the first sample's to
    // the last sample's, the later one of its pair included when it blends.
    const std::span<const double> centres(centres_);
    const std::size_t first = BlendAt(centres, timeOf(0)).window;
    const WindowBlend lastBlend = BlendAt(centres, timeOf(n - 1));
    const std::size_t last = lastBlend.window + (lastBlend.weight != 0.0 ? 1 : 0);
    for (std::size_t k = first; k <= last; ++k) {
        convolvers_[k]->Apply(in, outputs_[k]);
    }

    // Samples up to the first centre copy window `first`; then each pair of
    // neighbouring centres blends the samples from the earlier up to the later
    // one; from the last centre on the last window is copied.
    const auto copy = [&](std::size_t k, std::size_t begin, std::size_t end) {
        std::copy(outputs_[k].begin() + static_cast<std::ptrdiff_t>(begin),
                  outputs_[k].begin() + static_cast<std::ptrdiff_t>(end),
                  out.begin() + static_cast<std::ptrdiff_t>(begin));
    };
    std::size_t k = first;
    const std::size_t lastWindow = centres.size() - 1;
    std::size_t i = FirstSampleWhere(n, delaySeconds, sampleInterval, centres[k],
                                     [&](double t) { return t > centres[k]; });
    copy(k, 0, i);
    while (i < n && k < lastWindow) {
        // Here c_k < t_i; the pair ends at the first sample at or after c_(k+1).
        const double next = centres[k + 1];
        const std::size_t end = FirstSampleWhere(n, delaySeconds, sampleInterval, next,
                                                 [&](double t) { return t >= next; });
        BlendSegment(outputs_[k].data(), outputs_[k + 1].data(), out.data(),
                     static_cast<std::int32_t>(i), static_cast<std::int32_t>(end), delaySeconds,
                     sampleInterval, centres[k], next - centres[k]);
        i = std::max(i, end);
        ++k;
    }
    copy(lastWindow, i, n);
}

} // namespace nivra

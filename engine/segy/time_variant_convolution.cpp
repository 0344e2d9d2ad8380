#include "engine/segy/time_variant_convolution.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nivra {

namespace {

// The weight of window k + 1 at t, for c_k <= t and k not the last window.
double WeightAfter(std::span<const double> centres, std::size_t k, double t) {
    return (t - centres[k]) / (centres[k + 1] - centres[k]);
}

// y^(k) + w (y^(k+1) - y^(k)), or y^(k) itself where the blend would only
// round it or turn a -0 into +0.
double Blend(double earlier, double later, double weight) {
    const double difference = later - earlier;
    if (weight == 0.0 || difference == 0.0) {
        return earlier;
    }
    return earlier + weight * difference;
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
    return {k, WeightAfter(centres, k, t)};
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

    // The window walks forward with t; the weight is BlendAt's.
    std::size_t k = first;
    const std::size_t lastWindow = centres.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        while (k < lastWindow && centres[k + 1] <= t) {
            ++k;
        }
        const double earlier = outputs_[k][i];
        if (k == lastWindow || t <= centres[k]) {
            out[i] = earlier;
        } else {
            out[i] = Blend(earlier, outputs_[k + 1][i], WeightAfter(centres, k, t));
        }
    }
}

} // namespace nivra

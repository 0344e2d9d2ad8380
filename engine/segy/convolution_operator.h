#pragma once
// The operators a volume's traces are convolved with, and the convolution of
// one trace with one operator (implemented in trace_convolution.cpp): what
// the whole-volume apply (volume_apply.h) and the time-variant blend
// (time_variant_convolution.h) share.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

struct ConvolutionOperator {
    std::vector<double> samples;
    std::size_t zeroIndex = 0;      // the sample at time zero
    double sampleInterval = 0.0;    // s
    std::string sampleIntervalText; // as an operator file's header writes it
};

// What the apply convolves each trace with: one operator (the stationary
// apply), or one per window of a time-variant design, blended down the trace
// by the rule of time_variant_convolution.h. operators[k] belongs to the
// window centred at centres[k] (seconds on each trace's axis t = D + i dt, D
// its delay from bytes 109-110 in ms, dt the volume's interval); the centres
// strictly increase. The centre of a single operator is not used.
struct VolumeOperator {
    std::vector<ConvolutionOperator> operators;
    std::vector<double> centres;

    VolumeOperator() = default;
    // One operator: the stationary apply, byte for byte.
    VolumeOperator(ConvolutionOperator op) // NOLINT(google-explicit-constructor)
        : operators{std::move(op)}, centres{0.0} {}
    VolumeOperator(std::vector<ConvolutionOperator> ops, std::vector<double> windowCentres)
        : operators(std::move(ops)), centres(std::move(windowCentres)) {}

    bool IsStationary() const { return operators.size() == 1; }
};

// Convolves one trace; out.size() == in.size(). The path and the transform
// length are fixed functions of the operator's length, its time-zero sample
// and the trace length (the rule and its measurement: trace_convolution.cpp).
// One per thread.
class TraceConvolver {
public:
    TraceConvolver(const ConvolutionOperator& op, std::size_t traceLength);
    ~TraceConvolver();
    TraceConvolver(const TraceConvolver&) = delete;
    TraceConvolver& operator=(const TraceConvolver&) = delete;
    void Apply(std::span<const double> in, std::span<double> out);
    bool UsesFft() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nivra

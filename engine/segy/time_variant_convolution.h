#pragma once
// One trace convolved with operators that change along the trace.
//
// K operators h_1 ... h_K belong to K windows with centres c_1 < ... < c_K,
// in seconds on the trace's time axis: sample i lies at t_i = D + i * dt,
// D the trace's delay (its first sample's time, bytes 109-110 converted to
// seconds by the caller) and dt its sample interval, both in seconds and
// computed in double exactly as written. Each y^(k) = h_k * x is the
// convolution TraceConvolver gives (convolution_operator.h: aligned at the operator's
// time-zero sample, x = 0 outside the trace, same length as the trace). Then
//   y_i = y^(1)_i                          for t_i <= c_1,
//   y_i = y^(K)_i                          for t_i >= c_K,
//   y_i = y^(k)_i + w (y^(k+1)_i - y^(k)_i) for c_k <= t_i < c_(k+1),
//         w = (t_i - c_k) / (c_(k+1) - c_k),
// so the output follows operator k exactly at its centre and moves linearly
// to the next one between centres; only the centres matter, not how far the
// windows reach. Where w is 0 or the two convolutions agree, the output is
// y^(k)_i itself, bit for bit: one window, or windows whose operators are
// equal, give TraceConvolver's output exactly.

#include "engine/segy/convolution_operator.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace nivra {

// Which operators blend at a time, and how much of the later one.
struct WindowBlend {
    std::size_t window = 0; // k, from 0: the earlier of the two windows
    double weight = 0.0;    // w in [0, 1), the share of window k + 1; 0 at the ends
};

// The blend at time t (seconds) for the centres c (seconds, strictly
// increasing, at least one; not checked here): window 0 with weight 0 up to
// c_0, the last window with weight 0 from the last centre on, otherwise the
// k with c_k <= t < c_(k+1) and w = (t - c_k) / (c_(k+1) - c_k).
WindowBlend BlendAt(std::span<const double> centres, double t);

// Convolves traces of one length with the windows' operators; one per thread,
// as TraceConvolver.
class TimeVariantConvolver {
public:
    // operators[k] belongs to the window centred at centres[k] (seconds).
    // Throws std::invalid_argument when there is no operator, when the counts
    // differ, when the centres are not finite and strictly increasing, or when
    // the operators' sample intervals differ; each operator is checked as
    // TraceConvolver checks it.
    TimeVariantConvolver(std::span<const ConvolutionOperator> operators,
                         std::span<const double> centres, std::size_t traceLength);
    ~TimeVariantConvolver();
    TimeVariantConvolver(const TimeVariantConvolver&) = delete;
    TimeVariantConvolver& operator=(const TimeVariantConvolver&) = delete;

    // out.size() == in.size() == the trace length; delaySeconds is D and
    // sampleInterval dt (finite, dt > 0) of the header above. Only the
    // operators some sample of this trace needs are convolved.
    void Apply(std::span<const double> in, double delaySeconds, double sampleInterval,
               std::span<double> out);

private:
    std::vector<double> centres_;
    std::vector<std::unique_ptr<TraceConvolver>> convolvers_;
    std::vector<std::vector<double>> outputs_; // y^(k), one per window
};

} // namespace nivra

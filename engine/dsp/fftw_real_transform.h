#pragma once
// The forward real-to-complex DFT through FFTW 3, for many transforms of one
// length on many threads: X_k = sum_j x_j e^{-2 pi i j k / N}, k = 0 .. N/2,
// unscaled.
//
// Each object owns its plan and its aligned input and output arrays: one per
// thread. The plan is made with FFTW_ESTIMATE (no timing measurements, so
// every run and every thread uses the same algorithm and gets the same bits)
// under the engine's planner lock (engine/dsp/fftw_planner_lock.h).

#include <cstddef>

namespace nivra {

class RealForwardTransform {
public:
    // length >= 2. Throws UserError("Out of memory") when FFTW cannot allocate.
    explicit RealForwardTransform(int length);
    ~RealForwardTransform();
    RealForwardTransform(const RealForwardTransform&) = delete;
    RealForwardTransform& operator=(const RealForwardTransform&) = delete;

    int Length() const { return length_; }
    // Length() real samples; Run() leaves them as they are.
    double* Input() { return input_; }
    // Length() / 2 + 1 complex values as (re, im) pairs.
    const double* Output() const { return output_; }

    void Run();

private:
    int length_;
    void* plan_ = nullptr; // fftw_plan, owned
    double* input_ = nullptr;
    double* output_ = nullptr;
};

} // namespace nivra

#pragma once
// The forward real-to-complex DFT through FFTW 3, for many transforms of one
// length on many threads: X_k = sum_j x_j e^{-2 pi i j k / N}, k = 0 .. N/2,
// unscaled.
//
// One plan per length, made on first use under a process-wide lock with
// FFTW_ESTIMATE (no timing measurements, so every run and every thread uses
// the same algorithm and gets the same bits) and kept for the life of the
// process. Each object owns its own aligned input and output arrays and runs
// the shared plan on them with FFTW's new-array execute, which is safe on
// many threads at once.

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
    void* plan_; // fftw_plan, owned by the process-wide plan table
    double* input_;
    double* output_;
};

} // namespace nivra

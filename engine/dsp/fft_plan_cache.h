#pragma once
// Complex FFT plans (FFTW 3), kept for reuse. Building a plan (factorising the
// length, tabulating twiddles, transforming the convolution kernel of a large
// prime factor) costs as much as applying it, and a design run applies plans
// of one length again and again while a threshold is dragged.

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace nivra {

// The unscaled forward DFT of one length, X_m = sum_k x_k e^{-2 pi i k m / L},
// run in place on the plan's own work area.
class FftPlan {
public:
    // Throws UserError("Out of memory") when the library cannot allocate the
    // plan or its work area.
    explicit FftPlan(std::size_t length);
    ~FftPlan();
    FftPlan(const FftPlan&) = delete;
    FftPlan& operator=(const FftPlan&) = delete;

    std::size_t Length() const { return length_; }

    // The work area: Length() complex values as (re, im) pairs, 2 * Length()
    // doubles. Fill it, call Run(), read the transform back from it.
    double* Values();

    // Transforms Values() in place. The values must be finite (the caller
    // checks them).
    void Run();

    // e^{-i pi k / L} for k = 0 .. L - 1: the factors that join the transforms
    // of the even and odd samples of a sequence of length 2L. Tabulated on the
    // first call.
    const std::vector<std::complex<double>>& HalfStepTwiddles();

private:
    struct Library;
    std::size_t length_;
    std::unique_ptr<Library> library_;
    std::vector<std::complex<double>> halfStepTwiddles_;
};

// How many lengths a cache keeps plans for.
inline constexpr std::size_t kCachedFftPlanLimit = 3;

// The plans of the few lengths used most recently, owned by whoever runs the
// transforms (a design run keeps one for its run). One thread at a time: a
// plan's work area is not shared.
class FftPlanCache {
public:
    FftPlanCache() = default;
    FftPlanCache(const FftPlanCache&) = delete;
    FftPlanCache& operator=(const FftPlanCache&) = delete;

    // The plan for `length` (at least 1), built on first use and kept with the
    // plans of the few lengths used most recently; the least recently used
    // one is released when another length comes. The reference stays valid
    // until the next call.
    FftPlan& For(std::size_t length);

    // The lengths whose plans are kept, most recently used first.
    std::vector<std::size_t> Lengths() const;

private:
    std::vector<std::unique_ptr<FftPlan>> plans_; // most recently used first
};

} // namespace nivra

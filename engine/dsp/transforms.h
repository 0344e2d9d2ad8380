#pragma once
// One-dimensional complex FFTs of any length L, in place, through ALGLIB.
//
// | transform | formula                                        | scaling |
// |-----------|------------------------------------------------|---------|
// | Forward   | X_m = sum_k x_k e^{-2 pi i k m / L}            | none    |
// | Inverse   | x_n = (1/L) sum_k X_k e^{+2 pi i k n / L}      | 1 / L   |
//
// A Forward after an Inverse returns the input unchanged. The plans come from
// the caller's cache (engine/dsp/fft_plan_cache.h), so repeated transforms of
// one length pay for the plan once.
//
// Non-finite input throws ArithmeticError(kInvalidFloatingPointOperation) and
// leaves the values unchanged; a result that leaves the double range throws
// ArithmeticError(kFloatingPointOverflow).

#include "engine/dsp/fft_plan_cache.h"

#include <complex>
#include <vector>

namespace nivra {

void ForwardTransform(std::vector<std::complex<double>>& values, FftPlanCache& plans);
void InverseTransform(std::vector<std::complex<double>>& values, FftPlanCache& plans);

// The two halves of a design run need a real part or half a spectrum only.
// For an even length L = 2M each runs a single complex transform of length M
// and joins its even- and odd-indexed halves; odd lengths take the full
// transform.

// The real parts of Inverse(spectrum): L values.
std::vector<double> InverseTransformRealPart(const std::vector<std::complex<double>>& spectrum,
                                             FftPlanCache& plans);

// Bins 0 .. floor(L/2) of Forward(samples) for real samples: the rest of the
// spectrum is their complex conjugate mirror.
std::vector<std::complex<double>> ForwardTransformOfReal(const std::vector<double>& samples,
                                                         FftPlanCache& plans);

} // namespace nivra

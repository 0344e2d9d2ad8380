#pragma once
// RecomputeDesign: the one routine that rebuilds every derived list and value
// from the two loaded spectra, the threshold positions, the mode, BetaText and
// Polarity. Steps 1-17 in order; a failing step throws UserError and leaves the
// lists it had refilled with their new contents and the lists it had emptied
// but not yet refilled empty. Work arrays are released on every path.

#include "engine/operator_design.h"

#include <complex>
#include <functional>
#include <vector>

namespace nivra {

// Optional observers of a run, for the workbench.
struct DesignRunHooks {
    // Step 12: OperatorSamples has just been computed (the Options window's
    // "No. of Samples" field shows it). Called on every run that gets so far.
    std::function<void(const OperatorDesign&)> OnOperatorSamples;
};

// Does nothing unless both spectra are loaded. A seismic spectrum of fewer
// than 3 points stops the run before any list is emptied.
void RecomputeDesign(OperatorDesign& design, const DesignRunHooks& hooks = {});

// The pieces of the run, exposed so they can be tested on their own.

// Step 10: 2N bins; bin i = y_i e^{+j phi}, bin 2N-1-i = y_i e^{-j phi}
// (the mirror sits one bin lower than textbook conjugate symmetry).
std::vector<std::complex<double>> BuildDesignSpectrum(const std::vector<double>& normalisedOperator,
                                                      double phaseRotationDegrees);

// Step 11 layout: list point k of the time operator holds bin (k + N - 1) mod 2N
// at time (k - N - 1) * dt.
std::size_t TimeOperatorBin(std::size_t k, std::size_t n);
double TimeOperatorTime(std::size_t k, std::size_t n, double dt);

// Step 12: 2 * LengthEnd / dt rounded to nearest, halves to even. Throws
// ArithmeticError(kFloatingPointOverflow / kInvalidFloatingPointOperation)
// when the quotient is not finite or does not fit.
std::int64_t OperatorSampleCount(double lengthEnd, double sampleInterval);

} // namespace nivra

#pragma once
// RecomputeDesign: the one routine that rebuilds every derived list and value
// from the two loaded spectra, the threshold positions, the mode, RunBetaText
// and Polarity. A failing stage throws UserError and leaves the lists it had
// refilled with their new contents and the lists it had emptied but not yet
// refilled empty. Work arrays are released on every path.

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"

#include <complex>
#include <vector>

namespace nivra {

// How far a design run got. The run fills it as it goes, so a caller that
// catches the run's error still learns what the run did.
struct DesignRunProgress {
    bool started = false;            // both spectra were loaded, so the run began
    bool operatorSamplesSet = false; // OperatorSamples holds this run's count
    bool completed = false;          // every list and value is from this run
};

// Does nothing unless both spectra are loaded. A run that starts clears
// OperatorDesigned, DesignStopReason and Qc; when it completes it sets
// OperatorDesigned, when it stops it sets DesignStopReason to its message. The
// scorecard is not the run's: whoever runs the design judges it afterwards
// (ScoreDesign, engine/qc/qc_scorecard.h). A seismic
// spectrum of fewer than 3 points stops the run before any list is emptied.
// RunBetaText is read with the separators of numbers. progress, when given,
// is reset and then filled as the run goes.
void RecomputeDesign(OperatorDesign& design, const NumberLocale& numbers,
                     DesignRunProgress* progress = nullptr);

// Pieces of the run with contracts of their own.

// The operator's design spectrum from its N normalised gains: 2N bins,
// bin i = y_i e^{+j phi}, bin 2N-1-i = y_i e^{-j phi} (the mirror sits one bin
// lower than textbook conjugate symmetry).
std::vector<std::complex<double>> BuildDesignSpectrum(const std::vector<double>& normalisedOperator,
                                                      double phaseRotationDegrees);

// Layout of the time operator: list point k holds bin (k + N - 1) mod 2N of the
// inverse transform, at time (k - N - 1) * dt.
std::size_t TimeOperatorBin(std::size_t k, std::size_t n);
double TimeOperatorTime(std::size_t k, std::size_t n, double dt);

// The operator length in samples: 2 * LengthEnd / dt rounded to nearest,
// halves to even. Throws
// ArithmeticError(kFloatingPointOverflow / kInvalidFloatingPointOperation)
// when the quotient is not finite or does not fit.
std::int64_t OperatorSampleCount(double lengthEnd, double sampleInterval);

} // namespace nivra

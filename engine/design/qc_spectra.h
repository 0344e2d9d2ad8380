#pragma once
// The QC spectra, computed at the end of every design run: how the seismic
// spectrum looks once the operator is applied, and how far that is from the
// well trend.

#include "engine/design/operator_design.h"

namespace nivra {

// Corrected values at or below this count as no signal and show no residual.
// Held as a long double so the double nearest 0.05 counts as above it.
inline constexpr long double kResidualFloor = 0.05L;

// Refills QcCorrectedSpectrum and QcResidual from OperatorSpectrum,
// SeismicSpectrumNormalised and WellTrend, and sets QcCorrectedMax to the largest
// corrected value. The three inputs are paired by index; lists of different
// lengths are refused with UserError before the QC lists change.
void ComputeQcSpectra(OperatorDesign& design);

} // namespace nivra

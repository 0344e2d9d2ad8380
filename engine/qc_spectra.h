#pragma once
// The QC spectra, the last step of every design run.

#include "engine/operator_design.h"

namespace nivra {

// Results at or below this count as no signal and show no residual. Held as a
// long double so the double nearest 0.05 counts as above it.
inline constexpr long double kResidualFloor = 0.05L;

// Refills ResultSpectrumSource and ResidualSpectrumSource from
// BackTransformSource, NormSeisAmpSpectrumSource and WellTrendSpectrumSource,
// and sets QcRangeTop to the largest result.
void ComputeQcSpectra(OperatorDesign& design);

} // namespace nivra

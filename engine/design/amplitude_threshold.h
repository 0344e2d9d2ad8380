#pragma once
// The amplitude threshold as a fraction of the seismic spectrum's range.
//
// A ratio R puts the threshold R of the way from the weakest to the strongest
// linear amplitude (10^(dB/20)) of the seismic spectrum:
//   A = Amin + R * (Amax - Amin).
// The seismic load sets the threshold this way with
// kDefaultAmplitudeThresholdRatio; the same arithmetic serves a ratio the
// user gives, so that ratio reproduces the load's threshold bit for bit.

#include "engine/design/operator_design.h"

namespace nivra {

inline constexpr double kDefaultAmplitudeThresholdRatio = 0.2;

// Amin + ratio * (Amax - Amin), in this order of operations.
double AmplitudeThresholdAtRatio(double minAmplitude, double maxAmplitude, double ratio);

// Sets design.settings.AmplitudeThreshold from ratio (0 <= ratio < 1) and the
// loaded seismic spectrum's smallest and largest amplitude; the design run is
// left to the caller. std::invalid_argument when no seismic spectrum is
// loaded or the ratio lies outside [0, 1): the user's value is checked where
// it is read.
void SetAmplitudeThresholdRatio(OperatorDesign& design, double ratio);

} // namespace nivra

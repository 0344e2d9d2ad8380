/*
 * Sets the design's amplitude threshold from a ratio, checking that a spectrum is loaded before it
 * checks the ratio.
 */
#include "engine/design/amplitude_threshold.h"

#include <stdexcept>

namespace nivra {

double AmplitudeThresholdAtRatio(double minAmplitude, double maxAmplitude, double ratio) {
    const double range = maxAmplitude - minAmplitude;
    // Amplitudes 2 to 12 with ratio 0.2 give 2 + 0.2 * 10 = 4.
    return minAmplitude + ratio * range;
}

void SetAmplitudeThresholdRatio(OperatorDesign& design, double ratio) {
    if (!design.inputs.SeismicLoaded || design.inputs.SeismicSpectrum.Count() == 0) {
        throw std::invalid_argument("SetAmplitudeThresholdRatio: no seismic spectrum is loaded");
    }
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(ratio >= 0.0 && ratio < 1.0)) {
        throw std::invalid_argument("SetAmplitudeThresholdRatio: the ratio lies outside [0, 1)");
    }
    const PointList& spectrum = design.inputs.SeismicSpectrum;
    design.settings.AmplitudeThreshold =
        AmplitudeThresholdAtRatio(spectrum.MinY(), spectrum.MaxY(), ratio);
}

} // namespace nivra

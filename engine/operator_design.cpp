/*
 * Small operations on the design record: naming and cycling its mode, testing and clearing its
 * loaded data, and placing the operator length limits.
 */
#include "engine/operator_design.h"

namespace nivra {

const char* DesignModeName(DesignMode mode) {
    switch (mode) {
    case DesignMode::ColourInversion:
        return "CI";
    case DesignMode::SpectralBlueing:
        return "SB";
    case DesignMode::SpectralWhitening:
        return "SW";
    }
    // Reached only by a value outside the enumerators, which is then named like ColourInversion.
    return "CI";
}

DesignMode NextDesignMode(DesignMode mode) {
    switch (mode) {
    case DesignMode::ColourInversion:
        return DesignMode::SpectralBlueing;
    case DesignMode::SpectralBlueing:
        return DesignMode::SpectralWhitening;
    case DesignMode::SpectralWhitening:
        return DesignMode::ColourInversion;
    }
    return DesignMode::ColourInversion;
}

bool BothSpectraLoaded(const OperatorDesign& design) {
    return design.SeismicLoaded && design.WellLoaded;
}

// Thresholds, file names, mode and the two QC lists keep their values.
void ResetDesign(OperatorDesign& design) {
    design.SeismicSpectrum.Clear();
    design.WellSpectrumLog10.Clear();
    design.SeismicSpectrumNormalised.Clear();
    design.WellTrend.Clear();
    design.RawOperatorNormalised.Clear();
    design.Operator.Clear();
    design.OperatorSpectrum.Clear();
    design.WellFitPointsLog10.Clear();
    design.KaiserCurve.Clear();
    design.WellLoaded = false;
    design.SeismicLoaded = false;
    // The fit follows its list: an empty list has no line (as FitWellTrend
    // decides for fewer than two points); intercept and slope are kept.
    design.FitValid = false;
}

void SetOperatorLength(OperatorDesign& design, std::int32_t samples) {
    const double s = static_cast<double>(samples);
    // The limits lie symmetrically about time zero and use the current SampleInterval, so a later
    // change of interval needs another call. For 100 samples at 0.004 s they are -0.2 s and +0.2
    // s.
    design.LengthStart = s * (design.SampleInterval * -1.0) * 0.5;
    design.LengthEnd = s * design.SampleInterval * 0.5;
}

} // namespace nivra

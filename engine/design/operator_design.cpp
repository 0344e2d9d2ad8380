#include "engine/design/operator_design.h"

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

void ClearDesignProducts(OperatorDesign& design) {
    design.WellTrend.Clear();
    design.RawOperatorNormalised.Clear();
    design.Operator.Clear();
    design.OperatorSpectrum.Clear();
    design.KaiserCurve.Clear();
    design.QcCorrectedSpectrum.Clear();
    design.QcResidual.Clear();
    design.OperatorDesigned = false;
    design.DesignStopReason.clear();
}

void SetOperatorLength(OperatorDesign& design, std::int32_t samples) {
    const double s = static_cast<double>(samples);
    design.LengthStart = s * (design.SampleInterval * -1.0) * 0.5;
    design.LengthEnd = s * design.SampleInterval * 0.5;
}

} // namespace nivra

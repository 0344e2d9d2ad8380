/*
 * Small steps on the OperatorDesign record: name and cycle the design mode, test that both spectra
 * are in, empty what a run computed, set the operator length. ClearDesignProducts goes through
 * EmptyOperatorLists, so a list added there is emptied by both.
 */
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
    // Reached only by a value outside the enumerators, which an int-based enum can hold; it reads
    // as colour inversion.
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
    return design.inputs.SeismicLoaded && design.inputs.WellLoaded;
}

void EmptyOperatorLists(OperatorDesign& design) {
    design.result.WellTrend.Clear();
    design.result.RawOperatorNormalised.Clear();
    design.result.Operator.Clear();
    design.result.OperatorSpectrum.Clear();
    design.result.KaiserWeights.Clear();
}

void ClearDesignProducts(OperatorDesign& design) {
    EmptyOperatorLists(design);
    design.result.QcCorrectedSpectrum.Clear();
    design.result.QcResidual.Clear();
    design.result.OperatorDesigned = false;
    design.result.DesignStopReason.clear();
}

void SetOperatorLength(OperatorDesign& design, std::int32_t samples) {
    const double s = static_cast<double>(samples);
    // SampleInterval must be set first, because the positions are stored in seconds: 101 samples
    // at 0.002 s give -0.101 and 0.101.
    design.settings.LengthStart = s * (design.inputs.SampleInterval * -1.0) * 0.5;
    design.settings.LengthEnd = s * design.inputs.SampleInterval * 0.5;
}

} // namespace nivra

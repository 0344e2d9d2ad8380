#include "engine/operator_design.h"

#include "engine/regression.h"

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

void ResetDesign(OperatorDesign& design) {
    design.ListChartSource1.Clear();
    design.ListChartSource2.Clear();
    design.NormSeisAmpSpectrumSource.Clear();
    design.WellTrendSpectrumSource.Clear();
    design.OpSource.Clear();
    design.OperatorInTimeSource.Clear();
    design.BackTransformSource.Clear();
    design.FilterWellChartSource.Clear();
    design.TaperSource.Clear();
    design.WellLoaded = false;
    design.SeismicLoaded = false;
    // The fit follows its list: now empty, so no line; intercept and slope kept.
    FitWellTrend(design);
}

void SetOperatorLength(OperatorDesign& design, std::int32_t samples) {
    const double s = static_cast<double>(samples);
    design.LengthStart = s * (design.SampleInterval * -1.0) * 0.5;
    design.LengthEnd = s * design.SampleInterval * 0.5;
}

} // namespace nivra

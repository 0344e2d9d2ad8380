#include "engine/design/qc_spectra.h"

#include "engine/core/checked_arithmetic.h"
#include "engine/core/user_error.h"

namespace nivra {

void ComputeQcSpectra(OperatorDesign& design) {
    const auto& back = design.result.OperatorSpectrum.Points();
    const auto& seismic = design.inputs.SeismicSpectrumNormalised.Points();
    const auto& trend = design.result.WellTrend.Points();
    // The lists are paired by index alone, so they must be of one length.
    if (seismic.size() != back.size() || trend.size() != back.size()) {
        throw UserError("The design lists do not match: recompute the design first");
    }

    PointList& result = design.result.QcCorrectedSpectrum;
    PointList& residual = design.result.QcResidual;
    result.Clear();
    residual.Clear();
    result.Reserve(back.size());
    residual.Reserve(back.size());

    const double rmin = design.result.RawOperatorMin;
    const double range = CheckedResult(design.result.RawOperatorMax - rmin);
    const double step = design.result.FrequencyStep;
    for (std::size_t i = 0; i < back.size(); ++i) {
        const double x = static_cast<double>(i) * step;
        // The windowed operator's gain, mapped back onto the raw operator's scale.
        const double v = CheckedResult(range * back[i].y + rmin);
        const double r = CheckedResult(seismic[i].y * v);
        result.Add(x, r);
        // Near-zero corrected values show no residual; the floor is compared in
        // long double so a value equal to the double 0.05 counts as above it.
        const double res =
            static_cast<long double>(r) > kResidualFloor ? CheckedResult(trend[i].y - r) : 0.0;
        residual.Add(x, res);
    }
    design.result.QcCorrectedMax = result.MaxY();
}

} // namespace nivra

#include "engine/design/regression.h"

#include <cmath>
#include <vector>

namespace nivra {

void SelectRegressionPoints(OperatorDesign& design) {
    design.result.WellFitPointsLog10.Clear();
    for (const ListPoint& p : design.inputs.WellSpectrumLog10.Points()) {
        if (design.settings.RegressionLowLog10 < p.x && p.x < design.settings.RegressionHighLog10) {
            design.result.WellFitPointsLog10.Add(p.x, p.y);
        }
    }
    design.settings.FitPointsSelectedByLimits = true;
    FitWellTrend(design);
}

void FitWellTrend(OperatorDesign& design) {
    const PointList& list = design.result.WellFitPointsLog10;
    if (list.Count() < 2 || list.MinX() == list.MaxX()) {
        design.result.FitValid = false;
        return;
    }
    std::vector<ListPoint> taken;
    taken.reserve(list.Count());
    for (const ListPoint& p : list.Points()) {
        if (!std::isnan(p.x) && !std::isnan(p.y)) {
            taken.push_back(p);
        }
    }
    if (taken.size() < 2) {
        design.result.FitValid = false;
        return;
    }
    // Two passes: means first, then centred sums, which keeps the slope
    // accurate for frequencies far from zero in log10.
    double sumX = 0.0;
    double sumY = 0.0;
    for (const ListPoint& p : taken) {
        sumX += p.x;
        sumY += p.y;
    }
    const double n = static_cast<double>(taken.size());
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    double sxy = 0.0;
    double sxx = 0.0;
    for (const ListPoint& p : taken) {
        sxy += (p.x - meanX) * (p.y - meanY);
        sxx += (p.x - meanX) * (p.x - meanX);
    }
    if (!(sxx > 0.0) || !std::isfinite(sxx) || !std::isfinite(sxy)) {
        // All usable points at one frequency, or sums beyond the double range.
        design.result.FitValid = false;
        return;
    }
    const double slope = sxy / sxx;
    const double intercept = meanY - slope * meanX;
    if (!std::isfinite(slope) || !std::isfinite(intercept)) {
        // Points so close in frequency that the slope leaves the double range:
        // no line, rather than an infinite slope reaching the design.
        design.result.FitValid = false;
        return;
    }
    design.result.FitSlope = slope;
    design.result.FitIntercept = intercept;
    design.result.FitValid = true;
}

} // namespace nivra

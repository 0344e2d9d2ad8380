#pragma once
// The well trend: a least-squares line through the selected log10-log10 well
// points. Invariant: FitIntercept, FitSlope and FitValid always describe
// WellFitPointsLog10 as it stands; every writer of that list refits right
// after changing it.

#include "engine/design/operator_design.h"

namespace nivra {

// Refills WellFitPointsLog10 with the points of WellSpectrumLog10 strictly
// between RegressionLowLog10 and RegressionHighLog10, sets
// FitPointsSelectedByLimits, then refits.
void SelectRegressionPoints(OperatorDesign& design);
// Ordinary least squares over the points with numeric X and Y. Fewer than two
// such points, or a single X value: FitValid false, intercept and slope kept.
void FitWellTrend(OperatorDesign& design);

} // namespace nivra

#pragma once
// The well trend: a least-squares line through the selected log10-log10 well
// points. Invariant: FitIntercept, FitSlope and FitValid always describe
// FilterWellChartSource as it stands; every writer of that list calls
// FitWellTrend right after changing it.

#include "engine/operator_design.h"

namespace nivra {

// Refills FilterWellChartSource with the points of ListChartSource2 strictly
// between RegressionLow and RegressionHigh (default colour), then refits.
void SelectRegressionPoints(OperatorDesign& design);
// Ordinary least squares over the points with numeric X and Y. Fewer than two
// such points, or a single X value: FitValid false, intercept and slope kept.
void FitWellTrend(OperatorDesign& design);

} // namespace nivra

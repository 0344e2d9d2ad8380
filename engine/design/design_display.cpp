#include "engine/design/design_display.h"

namespace nivra {

DesignDisplay DisplayOf(const DesignResult& result) {
    DesignDisplay display;
    display.TimeChartTop = result.UnwindowedOperatorMax;
    display.TimeChartBottom = result.UnwindowedOperatorMin;
    display.QcRangeTop = result.QcCorrectedMax;
    // The weights are filled only by a run that set the operator's extremes
    // first, so a top is there whenever they are.
    if (result.UnwindowedOperatorMax) {
        const double top = *result.UnwindowedOperatorMax;
        const auto& weights = result.KaiserWeights.Points();
        display.KaiserCurve.Reserve(weights.size());
        for (const ListPoint& w : weights) {
            display.KaiserCurve.Add(w.x, top * w.y);
        }
    }
    return display;
}

} // namespace nivra

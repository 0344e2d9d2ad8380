#pragma once
// DesignDisplay: what the charts draw beyond the design's own lists, derived
// from a design's result alone. The design JSON writes the same values, so
// the two never disagree.

#include "engine/core/point_list.h"
#include "engine/design/operator_design.h"

#include <optional>

namespace nivra {

struct DesignDisplay {
    // The time chart's vertical range: that of the operator before windowing,
    // so the windowed operator and the Kaiser curve fit on it. Unset until a
    // design run gets as far as the time operator.
    std::optional<double> TimeChartTop;
    std::optional<double> TimeChartBottom;
    // t s, TimeChartTop x Kaiser weight: the window drawn over the operator,
    // peaking at the top of the chart at time 0. Empty when the result holds
    // no Kaiser weights.
    PointList KaiserCurve;
    // The QC charts' top: the largest QC corrected value of the last run that
    // got through the QC spectra. Unset until one did.
    std::optional<double> QcRangeTop;

    bool operator==(const DesignDisplay&) const = default;
};

DesignDisplay DisplayOf(const DesignResult& result);

} // namespace nivra

#pragma once
// Extent: the smallest interval holding the finite values added, and the full
// view a chart takes from it. PointsExtent keeps the extents of a list's keys
// and values, so a chart that follows its data need not scan the list again
// until the list changes.

#include "engine/core/point_list.h"
#include "ui/plot_widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivra::ui {

// Axes that follow the data leave this share of the data's span free at
// either end, and at least kLineMarginPixels, so a threshold line at an
// extreme is drawn whole inside the frame and can be taken from either side.
constexpr double kDataMargin = 0.01;
constexpr double kLineMarginPixels = 8.0;

class Extent {
public:
    void Add(double value) {
        if (std::isfinite(value)) {
            low_ = std::min(low_, value);
            high_ = std::max(high_, value);
        }
    }
    // The values another extent holds: the union of the two.
    void Add(const Extent& other) {
        Add(other.low_);
        Add(other.high_);
    }
    void AddKeys(const nivra::PointList& list) {
        for (const auto& point : list.Points()) {
            Add(point.x);
        }
    }
    void AddValues(const nivra::PointList& list) {
        for (const auto& point : list.Points()) {
            Add(point.y);
        }
    }
    // The interval widened by the data margin, or by kLineMarginPixels when
    // that is more on an axis of axisPixels; a fallback when empty, a unit
    // around a single value.
    QCPRange Range(int axisPixels) const {
        if (!(low_ < high_)) {
            return Range(kDataMargin);
        }
        const double usable = std::max(1.0, axisPixels - 2.0 * kLineMarginPixels);
        return Range(std::max(kDataMargin, kLineMarginPixels / usable));
    }
    QCPRange Range(double margin = kDataMargin) const {
        if (low_ > high_) {
            return QCPRange(0.0, 1.0);
        }
        if (low_ == high_) {
            const double half = std::max(std::abs(low_) * 0.05, 0.5);
            return QCPRange(low_ - half, high_ + half);
        }
        const double free = (high_ - low_) * margin;
        return QCPRange(low_ - free, high_ + free);
    }

private:
    double low_ = std::numeric_limits<double>::infinity();
    double high_ = -std::numeric_limits<double>::infinity();
};

struct PointsExtent {
    Extent keys;
    Extent values;
};

inline PointsExtent ExtentOf(const nivra::PointList& list) {
    PointsExtent extent;
    extent.keys.AddKeys(list);
    extent.values.AddValues(list);
    return extent;
}

} // namespace nivra::ui

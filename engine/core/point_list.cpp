/*
 * Keeps points in the order they were added and finds extremes by scanning the list at each call.
 * No bounds are cached, so the setters can change a coordinate without refreshing anything else.
 */
#include "engine/core/point_list.h"

#include <algorithm>
#include <limits>

namespace nivra {

namespace {
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

template <typename Get>
double Extreme(const std::vector<ListPoint>& points, Get get, bool wantMax) {
    if (points.empty()) {
        return kNoValue;
    }
    // Starting from a point of the list rather than from zero keeps one-sided data right: for -7
    // and -3 the maximum is -3.
    double best = get(points.front());
    for (const ListPoint& p : points) {
        const double v = get(p);
        if (wantMax ? (v > best) : (v < best)) {
            best = v;
        }
    }
    return best;
}
} // namespace

std::size_t PointList::Add(double x, double y) {
    // Growth may move the storage, so references obtained from Point() don't survive an append.
    points_.push_back({x, y});
    return points_.size() - 1;
}

void PointList::SetX(std::size_t i, double x) {
    // An index past the end throws from at() and leaves the list as it was.
    points_.at(i).x = x;
}

void PointList::SetY(std::size_t i, double y) {
    points_.at(i).y = y;
}

void PointList::Clear() {
    points_.clear();
}

void PointList::CopyFrom(const PointList& other) {
    if (this != &other) {
        points_ = other.points_;
    }
}

double PointList::MinX() const {
    return Extreme(
        points_, [](const ListPoint& p) { return p.x; }, false);
}
double PointList::MaxX() const {
    return Extreme(
        points_, [](const ListPoint& p) { return p.x; }, true);
}
double PointList::MinY() const {
    return Extreme(
        points_, [](const ListPoint& p) { return p.y; }, false);
}
double PointList::MaxY() const {
    return Extreme(
        points_, [](const ListPoint& p) { return p.y; }, true);
}

} // namespace nivra

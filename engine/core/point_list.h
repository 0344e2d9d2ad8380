#pragma once
// PointList: an ordered list of (X, Y) points that is never sorted. Every
// spectrum, curve and operator of the design is one. Points carry no labels
// and no colours: how a list is drawn is for whoever draws it.

#include <cstddef>
#include <vector>

namespace nivra {

struct ListPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const ListPoint&) const = default;
};

class PointList {
public:
    // Appends a point; returns its 0-based index.
    std::size_t Add(double x, double y);
    std::size_t Count() const { return points_.size(); }
    // Point i, 0-based. Out of range throws std::out_of_range (a programming error).
    const ListPoint& Point(std::size_t i) const { return points_.at(i); }
    void SetX(std::size_t i, double x);
    void SetY(std::size_t i, double y);
    void Clear();
    void CopyFrom(const PointList& other);
    void Reserve(std::size_t n) { points_.reserve(n); }

    // Extremes over the points held now. An empty list has no extremes: these
    // return NaN, and callers that need a value check Count() first.
    double MinX() const;
    double MaxX() const;
    double MinY() const;
    double MaxY() const;

    const std::vector<ListPoint>& Points() const { return points_; }

    bool operator==(const PointList& other) const { return points_ == other.points_; }

private:
    std::vector<ListPoint> points_;
};

} // namespace nivra

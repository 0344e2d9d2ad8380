#pragma once
// PointList: an ordered list of (X, Y, colour) points that is never sorted.
// Every spectrum, curve and operator of the design is one. Points carry no
// labels.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nivra {

// 24-bit colours in red-green-blue order (0xFF0000 is red).
using Colour = std::uint32_t;
// The "default colour" of a point: outside the 24-bit range, so no RGB value equals it.
inline constexpr Colour kDefaultColour = 0x20000000u;
inline constexpr Colour kRed = 0xFF0000u;
inline constexpr Colour kBlue = 0x0000FFu;
inline constexpr Colour kSkyBlue = 0xA6CAF0u;
inline constexpr Colour kBlack = 0x000000u;

struct ListPoint {
    double x = 0.0;
    double y = 0.0;
    Colour colour = kDefaultColour;
    bool operator==(const ListPoint&) const = default;
};

class PointList {
public:
    // Appends a point; returns its 0-based index.
    std::size_t Add(double x, double y, Colour colour = kDefaultColour);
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
    // Grows by one at every change, so a view can tell whether it must redraw.
    std::uint64_t Revision() const { return revision_; }

    bool operator==(const PointList& other) const { return points_ == other.points_; }

private:
    std::vector<ListPoint> points_;
    std::uint64_t revision_ = 0;
};

} // namespace nivra

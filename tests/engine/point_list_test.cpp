/*
 * Checks that a point list keeps points in insertion order, works out extremes per axis, and can
 * be copied, edited in place and emptied.
 */
#include "engine/core/point_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nivra {
namespace {

TEST(PointList, KeepsOrderAndExtremes) {
    PointList list;
    EXPECT_EQ(list.Add(3.0, -1.0), 0u);
    EXPECT_EQ(list.Add(1.0, 5.0), 1u);
    EXPECT_EQ(list.Add(3.0, 2.0), 2u);
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Point(0).x, 3.0);
    EXPECT_EQ(list.MinX(), 1.0);
    EXPECT_EQ(list.MaxX(), 3.0);
    EXPECT_EQ(list.MinY(), -1.0);
    EXPECT_EQ(list.MaxY(), 5.0);
}

TEST(PointList, EmptyListHasNoExtremes) {
    PointList list;
    // NaN equals nothing, itself included, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(list.MinX()));
    EXPECT_TRUE(std::isnan(list.MaxY()));
}

TEST(PointList, CopySetAndClear) {
    PointList a;
    a.Add(1.0, 2.0);
    PointList b;
    // b starts with a point so that equality shows CopyFrom replaces rather than appends.
    b.Add(9.0, 9.0);
    b.CopyFrom(a);
    EXPECT_EQ(b, a);
    b.SetX(0, 4.0);
    b.SetY(0, 5.0);
    EXPECT_EQ(b.Point(0), (ListPoint{4.0, 5.0}));
    b.Clear();
    EXPECT_EQ(b.Count(), 0u);
}

} // namespace
} // namespace nivra

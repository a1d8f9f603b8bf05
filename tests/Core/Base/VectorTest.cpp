// Vectors, points, rectangles and boxes.
#include "Core/Base/AABB.h"
#include "Core/Base/Point.h"
#include "Core/Base/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace {

using math::AABB;
using math::Point;
using math::Rect;
using math::Vector2;
using math::Vector3;
using math::Vector4;

// Each row moves one component, so a single component beyond the tolerance must be enough to make
// two vectors unequal.
TEST(Vector3, EqualityIsWithinTwoTenThousandthsPerComponent) {
    struct Case {
        Vector3 other;
        bool equal;
    };
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, true},
        {{1.0001f, 2.0f, 3.0f}, true},
        {{1.0f, 1.9999f, 3.0f}, true},
        {{1.0003f, 2.0f, 3.0f}, false},
        // 3.0002f - 3 is just above the single-precision tolerance.
        {{1.0f, 2.0f, 3.0002f}, false},
        {{1.0f, 2.0f, 2.9997f}, false},
    };
    const Vector3 base(1.0f, 2.0f, 3.0f);
    for (const Case& c : cases) {
        EXPECT_EQ(base == c.other, c.equal) << c.other.x << " " << c.other.y << " " << c.other.z;
        // Both operators are asked for every row, so inequality must stay the exact opposite of
        // equality, also close to the tolerance.
        EXPECT_EQ(base != c.other, !c.equal);
    }
}

TEST(Vector3, ArithmeticLengthAndNormalize) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    v += Vector3(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(v, Vector3(2.0f, 3.0f, 4.0f));
    v -= Vector3(2.0f, 0.0f, 0.0f);
    // Traced through: (2, 3, 4) minus (2, 0, 0) is (0, 3, 4), doubled (0, 6, 8), whose length is
    // the square root of 36 + 64, so 10.
    v *= 2.0f;
    EXPECT_EQ(v, Vector3(0.0f, 6.0f, 8.0f));
    EXPECT_FLOAT_EQ(v.Length(), 10.0f);
    // Dividing by zero must leave the components as they are instead of filling them with
    // infinities and NaN.
    v /= 0.0f;  // ignored
    EXPECT_EQ(v, Vector3(0.0f, 6.0f, 8.0f));
    v /= 4.0f;
    EXPECT_EQ(v, Vector3(0.0f, 1.5f, 2.0f));
    EXPECT_EQ(v + v - v * 2.0f, Vector3());

    Vector3 zero;
    // A zero vector has no direction; normalizing it must not divide by its length of 0, which
    // would give NaN.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_FALSE(std::isnan(zero.y));
    Vector3 n(3.0f, 0.0f, 4.0f);
    n.Normalize();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    EXPECT_EQ(n.y, 0.0f);
}

TEST(Vector4, ColourAndRectangleNameTheSameFloats) {
    // The integers of the rectangle become floats in the order x, y, width, height, and r, g, b, a
    // are other names for the same four.
    Vector4 v(Rect(1, 2, 30, 40));
    EXPECT_EQ(v.r, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.width, 30.0f);
    EXPECT_EQ(v.a, 40.0f);
    // Writing through one name and reading through another shows shared storage, not a copy made
    // at construction.
    v.g = 5.0f;
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(v, Vector4(1.0f, 5.0f, 30.0f, 40.0f));
}

TEST(Point, FromFloatVectorTruncatesTowardZero) {
    const std::tuple<Vector3, Point> cases[] = {
        {{2.5f, -2.5f, 7.0f}, {2, -2}},
        {{0.75f, -0.75f, 0.0f}, {0, 0}},
        {{-3.0f, 3.9f, 0.0f}, {-3, 3}},
        {{2.9f, -2.9f, 0.0f}, {2, -2}},
        // Outside the int32 range and NaN: saturated and 0, never undefined.
        {{3e9f, -3e9f, 0.0f}, {std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::min()}},
        {{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, {0, 0}},
    };
    for (const auto& [vector, point] : cases) {
        // The z component plays no part: the 7 in the first row is dropped. Truncation differs
        // from flooring for negative values, as -2.5 gives -2 and not -3.
        EXPECT_EQ(Point(vector), point) << vector.x << " " << vector.y;
        EXPECT_EQ(Point(Vector2(vector.x, vector.y)), point);
    }
}

TEST(Vector2, FromPointRoundsToNearestFloatTiesToEven) {
    // From 2^24 on, neighbouring floats are 2 apart. 2^24 + 1 lies halfway and goes down to 2^24,
    // while 2^24 + 3 goes up to 2^24 + 4, each time to the even mantissa.
    const std::int32_t big = 1 << 24;
    EXPECT_EQ(Vector2(Point(big + 1, -7)), Vector2(float(big), -7.0f));
    EXPECT_EQ(Vector2(Point(big + 3, 0)), Vector2(float(big + 4), 0.0f));
    EXPECT_EQ(Vector2(Point(-5, 12)), Vector2(-5.0f, 12.0f));
}

TEST(Rect, UnionTakesTheOuterEdges) {
    const std::tuple<Rect, Rect, Rect> cases[] = {
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {0, -5, 15, 15}},
        {{5, 5, 1, 1}, {0, 0, 2, 2}, {0, 0, 6, 6}},
        // Empty rectangles count like any other.
        {{0, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 10, 10}},
    };
    for (const auto& [a, b, result] : cases) {
        // In the first row the right edges are 10 and 15 and the bottom edges 10 and 5, so the
        // union spans 0 to 15 and -5 to 10. Swapping the operands must change nothing.
        EXPECT_EQ(a.Union(b), result);
        EXPECT_EQ(b.Union(a), result);
    }
}

TEST(AABB, EmptyBoxTakesTheFirstPoint) {
    AABB box;
    // An empty box is inside out, with min at the largest float and max at the lowest, so the
    // first point replaces both on every axis without a special case.
    EXPECT_EQ(box.min.x, 3.4028235e38f);
    EXPECT_EQ(box.max.z, -3.4028235e38f);
    box.AddPoint(Vector3(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.min, Vector3(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.max, Vector3(1.0f, -2.0f, 3.0f));
    box.AddPoint(Vector3(-1.0f, 4.0f, 3.5f));
    EXPECT_EQ(box.min, Vector3(-1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.max, Vector3(1.0f, 4.0f, 3.5f));

    AABB merged;
    merged.Merge(box);
    EXPECT_EQ(merged.min, box.min);
    EXPECT_EQ(merged.max, box.max);
    // Each axis is merged separately: x grows to 9 from the new box, while y and z keep 4 and 3.5.
    merged.Merge(AABB(Vector3(0, 0, 0), Vector3(9, 0, 0)));
    EXPECT_EQ(merged.max, Vector3(9.0f, 4.0f, 3.5f));
}

TEST(AABB, CornersInTableOrder) {
    const AABB box(Vector3(0, 0, 0), Vector3(1, 2, 3));
    // The first four corners go round the face at the lowest y, the last four repeat that round at
    // the highest y, so corner i + 4 lies above corner i.
    const Vector3 expected[8] = {{0, 0, 0}, {0, 0, 3}, {1, 0, 3}, {1, 0, 0},
                                 {0, 2, 0}, {0, 2, 3}, {1, 2, 3}, {1, 2, 0}};
    std::set<std::tuple<float, float, float>> distinct;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner = box.GetCorner(i);
        EXPECT_EQ(corner, expected[i]) << i;
        distinct.emplace(corner.x, corner.y, corner.z);
    }
    EXPECT_EQ(distinct.size(), 8u);
    // An index outside 0 to 7 gives the zero vector, which for this box equals corner 0, so the
    // result alone does not reveal a bad index.
    EXPECT_EQ(box.GetCorner(8), Vector3());
    EXPECT_EQ(box.GetCorner(-1), Vector3());
}

}  // namespace

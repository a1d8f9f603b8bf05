#pragma once
// Float axis-aligned box: minimum corner, then maximum corner.

#include "Core/Base/Vector.h"

namespace math {

// The largest finite float: an empty box spans from +kMaxFloat down to -kMaxFloat, so the
// first point added sets both corners.
inline constexpr float kMaxFloat = 3.4028235e38f;

struct AABB {
    Vector3 min{kMaxFloat, kMaxFloat, kMaxFloat};
    Vector3 max{-kMaxFloat, -kMaxFloat, -kMaxFloat};

    // The empty box.
    AABB() = default;
    AABB(const Vector3& minimum, const Vector3& maximum) : min(minimum), max(maximum) {}

    void Merge(const AABB& other);
    void AddPoint(const Vector3& point);
    // Corners 0 to 3 lie at min y, 4 to 7 at max y; any other index gives (0, 0, 0).
    Vector3 GetCorner(int index) const;
};

}  // namespace math

/*
 * Grows a box one axis at a time and gives its eight corners by index. Merging an empty box into a
 * finite one changes nothing, since its inverted extremes lose each comparison.
 */
#include "Core/Base/AABB.h"

#include <algorithm>

namespace math {

void AABB::Merge(const AABB& other) {
    min.x = std::min(min.x, other.min.x);
    min.y = std::min(min.y, other.min.y);
    min.z = std::min(min.z, other.min.z);
    max.x = std::max(max.x, other.max.x);
    max.y = std::max(max.y, other.max.y);
    max.z = std::max(max.z, other.max.z);
}

void AABB::AddPoint(const Vector3& point) { Merge(AABB(point, point)); }

// Corners 0 to 3 go round one face and 4 to 7 repeat the same x and z order, so corner 5 lies
// straight across from corner 1.
Vector3 AABB::GetCorner(int index) const {
    switch (index) {
        case 0: return Vector3(min.x, min.y, min.z);
        case 1: return Vector3(min.x, min.y, max.z);
        case 2: return Vector3(max.x, min.y, max.z);
        case 3: return Vector3(max.x, min.y, min.z);
        case 4: return Vector3(min.x, max.y, min.z);
        case 5: return Vector3(min.x, max.y, max.z);
        case 6: return Vector3(max.x, max.y, max.z);
        case 7: return Vector3(max.x, max.y, min.z);
        default: return Vector3();
    }
}

}  // namespace math

#include "Core/Base/Point.h"

#include <algorithm>
#include <limits>

namespace math {

std::int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exactly representable; everything at or above it saturates.
    if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (value < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

Rect Rect::Union(const Rect& other) const {
    // Edges in 64 bits: a right edge may lie beyond the int32 range.
    const std::int64_t left = std::min(x, other.x);
    const std::int64_t top = std::min(y, other.y);
    const std::int64_t right =
        std::max(std::int64_t{x} + width, std::int64_t{other.x} + other.width);
    const std::int64_t bottom =
        std::max(std::int64_t{y} + height, std::int64_t{other.y} + other.height);
    return Rect(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
}

}  // namespace math

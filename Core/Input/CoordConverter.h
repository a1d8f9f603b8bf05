#pragma once
// Maps window client coordinates to game coordinates.

#include "Core/Base/Vector.h"

namespace input {

class CoordConverter {
public:
    virtual ~CoordConverter() = default;

    // Writes the game position of the client point into result and returns it.
    virtual math::Vector2& ConvertPoint(math::Vector2& result, const math::Vector2& point) = 0;
    // For a rotated screen; never called by the Win32 input.
    virtual math::Vector2& ConvertOrientedPoint(math::Vector2& result, const math::Vector2& point,
                                                int orientation) = 0;
};

}  // namespace input

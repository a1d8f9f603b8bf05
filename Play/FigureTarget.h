#pragma once
// Where the board's figures go: the level's figure panel. A released chain's figures advance
// it, a figure that starts flying asks it where to land, and an arrival lights it. The figure
// panel is one; the level controller is another, passing what the board reports on to its panel.

#include "Core/Base/Vector.h"

#include <cstdint>

class Shape;

class FigureTarget {
public:
    // One more quarter of the figure for a released chain (counter counts the release's figures
    // of that kind); the bonus kind when it completes a set, else 0.
    virtual std::int32_t AdvanceFigure(std::int32_t figure, std::uint32_t& counter) = 0;
    // Where a shape of the figure flies and the scale it reaches there; false for a figure
    // outside 1 to 4.
    virtual bool GetFlightTarget(std::int32_t figure, const Shape& shape, math::Vector3& target, float& scale) const = 0;
    // A shape of the figure has arrived.
    virtual void OnShapeArrived(std::int32_t figure) = 0;

protected:
    ~FigureTarget() = default;
};

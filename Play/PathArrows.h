#pragma once
// The arrows along the chain being drawn: one on every link between two consecutive chain
// cells, pointing from the earlier cell to the later one; from three cells on they bob along
// their links. The arrow picture points down (+y) at rest.

#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"

#include <cstdint>
#include <vector>

namespace render {
class TextureHandle;
}

class PathArrows : public layer::Layer {
public:
    PathArrows();
    // Releases and deletes the picture.
    ~PathArrows() override;

    // Takes the picture over (owned).
    void SetTexture(render::TextureHandle* texture);
    // Room for that many points; the chain never holds more cells than the board.
    void SetCapacity(std::uint32_t capacity);
    // The next chain cell's position; a point past the capacity is ignored.
    void AddPoint(const math::Vector3& position);
    // Drops the last point; nothing without points.
    void RemovePoint();
    // The bob follows the chain's length: from three points its clock runs and its strength
    // rises to 1 over 0.1 s; below three the clock stops and the strength falls.
    void Update(float dt);
    // Where the arrow of link i (1 to count - 1) is drawn and its rotation.
    void GetArrow(std::uint32_t link, math::Vector3& position, float& rotation) const;
    BRResultEnum DoDraw(render::Graphics* graphics) override;

    std::uint32_t GetCount() const { return mCount; }

    render::TextureHandle* mTexture = nullptr;
    std::vector<math::Vector3> mPoints;
    std::uint32_t mCount = 0;
    // Seconds since the chain reached three cells; 0 below three.
    float mTimer = 0.0f;
    // Bobbing strength, 0 to 1.
    float mBob = 0.0f;
};

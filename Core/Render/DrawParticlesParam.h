#pragma once
// The parameters of one particle emitter's draw and what it reports.

#include "Core/Base/AABB.h"
#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"

#include <cstdint>

namespace math {
class Transform2D;
}

namespace render {

class DrawParam;
class ParticleEmitter;

// What an emitter's draw takes besides the context and the pending draw. Every member may be
// null.
struct ParticleDrawOptions {
    std::uint32_t* mDrawnCount = nullptr;     // out: particles drawn
    math::AABB* mBoundsBefore = nullptr;      // out: extended by the vertices before the pending draw's transform
    math::AABB* mBoundsAfter = nullptr;       // out: extended by the vertices after it
    math::Transform2D* mTransformBefore = nullptr;  // applied before the pending draw's transform
    math::Transform2D* mTransformAfter = nullptr;   // applied after it
};

class DrawParticlesParam : public GraphicsFriend {
public:
    // Every output null.
    DrawParticlesParam(Graphics* graphics, ParticleEmitter* emitter);

    // The emitter's draw; on success the drawn count goes through the count output.
    BRResultEnum Draw(DrawParam* pending);

    ParticleEmitter* mEmitter;
    std::uint32_t* mDrawnCountOut = nullptr;
    math::AABB* mBoundsBeforeOut = nullptr;
    math::AABB* mBoundsAfterOut = nullptr;
};

}  // namespace render

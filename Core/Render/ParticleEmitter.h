#pragma once
// One playable copy of a loaded particle emitter. The drawing context reaches it through the
// pending particle draw (DrawParticlesParam).

#include "Core/Base/Result.h"
#include "Core/Render/DrawParticlesParam.h"
#include "Core/Render/GraphicsFriend.h"

namespace render {

class DrawParam;

class ParticleEmitter : public GraphicsFriend {
public:
    ParticleEmitter() = default;

    // Draws the emitter's live particles through the context; pending is the pending draw
    // whose vertex transform applies.
    BRResultEnum Draw(Graphics* graphics, DrawParam* pending, ParticleDrawOptions& options);
};

}  // namespace render

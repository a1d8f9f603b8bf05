#include "Core/Render/ParticleEmitter.h"

namespace render {

BRResultEnum ParticleEmitter::Draw(Graphics* graphics, DrawParam*, ParticleDrawOptions& options) {
    // No particle library is attached to this emitter: there is nothing to draw.
    SetGraphics(graphics);
    if (options.mDrawnCount != nullptr) *options.mDrawnCount = 0;
    return BR_OK;
}

}  // namespace render

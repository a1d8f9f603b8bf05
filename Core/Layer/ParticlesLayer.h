#pragma once
// A layer that draws one particle emitter with the layer's transform, colour and opacity.

#include "Core/Layer/Layer.h"

namespace render {
class ParticleEmitter;
}

namespace layer {

class ParticlesLayer : public Layer {
public:
    ParticlesLayer();
    // Destroys the emitter when it owns it.
    ~ParticlesLayer() override;

    // Draws nothing and succeeds without an emitter. A failed emitter draw is not passed on:
    // the rest of the tree still draws.
    BRResultEnum DoDraw(render::Graphics* graphics) override;

    // An emitter held and owned before is destroyed first (unless it is the same one).
    void SetEmitter(render::ParticleEmitter* emitter, bool owns);

    render::ParticleEmitter* GetEmitter() const { return mEmitter; }

    // Drawn by this layer; not owned unless mOwnsEmitter.
    render::ParticleEmitter* mEmitter = nullptr;
    // The layer's destructor destroys the emitter.
    bool mOwnsEmitter = false;
};

}  // namespace layer

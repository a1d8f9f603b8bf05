/*
 * Draws one emitter between a save and a restore of the context's transform, shader, colour and
 * tint; the blend mode stays as set here. The emitter is deleted by whichever comes first, the
 * destructor or a SetEmitter call with another one, and only while the layer owns it.
 */
#include "Core/Layer/ParticlesLayer.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"

namespace layer {

ParticlesLayer::ParticlesLayer() = default;

ParticlesLayer::~ParticlesLayer() {
    if (mOwnsEmitter) delete mEmitter;
}

void ParticlesLayer::SetEmitter(render::ParticleEmitter* emitter, bool owns) {
    // Setting the same emitter again only changes who owns it; deleting it here would leave
    // mEmitter dangling.
    if (mOwnsEmitter && mEmitter != emitter) delete mEmitter;
    mEmitter = emitter;
    mOwnsEmitter = owns;
}

BRResultEnum ParticlesLayer::DoDraw(render::Graphics* graphics) {
    if (mEmitter == nullptr || graphics == nullptr) return BR_OK;
    math::Transform* savedTransform = graphics->GetTransform();
    const std::uint32_t savedMode = graphics->GetShaderMode();
    render::Shader* savedShader = graphics->GetCurrentShader();
    const math::Vector4 savedColor = graphics->GetColor();
    const float savedTint = graphics->GetTintAmount();

    graphics->SetTransform(&mWorldTransform);
    // The layer's effective opacity takes the place of the colour's own alpha.
    const math::Vector4 colour(mColor.r, mColor.g, mColor.b, mEffectiveOpacity);
    if (mTinted) {
        graphics->SetShaderMode(render::SHADER_MODE_TEXTURED_TINT);
        graphics->SetTintAmount(mTintAmount);
    } else {
        graphics->SetShaderMode(render::SHADER_MODE_TEXTURED_MULT);
    }
    graphics->SetColor(colour);
    graphics->SetBlendMode(render::BLEND_ALPHA);
    graphics->DrawParticles(mEmitter).Draw();

    graphics->SetTransform(savedTransform);
    if (savedMode == render::SHADER_MODE_CUSTOM) {
        graphics->SetShader(savedShader);
    } else {
        graphics->SetShaderMode(savedMode);
    }
    graphics->SetColor(savedColor);
    // Put back whether or not this draw changed it.
    graphics->SetTintAmount(savedTint);
    return BR_OK;
}

}  // namespace layer

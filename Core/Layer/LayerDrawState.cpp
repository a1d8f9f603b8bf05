/*
 * Sets the context up for one layer's draw and puts it back by scope: the constructor saves the
 * old settings before it changes them, the destructor restores them. The object must therefore
 * outlive the draw it is made for.
 */
#include "Core/Layer/LayerDrawState.h"

#include "Core/Layer/Layer.h"
#include "Core/Render/Graphics.h"

namespace layer {

LayerDrawState::LayerDrawState(render::Graphics* graphics, Layer& layer)
    : mGraphics(graphics),
      mTinted(layer.mTinted),
      mShaderMode(graphics->GetShaderMode()),
      mShader(graphics->GetCurrentShader()),
      mColor(graphics->GetColor()),
      mTintAmount(graphics->GetTintAmount()),
      mTransform(graphics->GetTransform()) {
    graphics->SetTransform(&layer.mWorldTransform);
    // The colour's own alpha never reaches the draw: the layer's opacity does.
    const math::Vector4 colour(layer.mColor.r, layer.mColor.g, layer.mColor.b, layer.mEffectiveOpacity);
    // The tint amount is touched only for a tinted layer, which is why the destructor puts it back
    // only then.
    if (layer.mTinted) {
        graphics->SetShaderMode(render::SHADER_MODE_TEXTURED_TINT);
        graphics->SetColor(colour);
        graphics->SetTintAmount(layer.mTintAmount);
    } else {
        graphics->SetShaderMode(render::SHADER_MODE_TEXTURED_MULT);
        graphics->SetColor(colour);
    }
    graphics->SetBlendMode(layer.mAdditive ? 2 : 1);
}

LayerDrawState::~LayerDrawState() {
    mGraphics->SetShaderMode(mShaderMode);
    // The mode alone does not say which custom shader was set, so that shader is put back as well.
    if (mShaderMode == render::SHADER_MODE_CUSTOM) mGraphics->SetShader(mShader);
    if (mTinted) mGraphics->SetTintAmount(mTintAmount);
    mGraphics->SetColor(mColor);
    mGraphics->SetTransform(mTransform);
}

}  // namespace layer

#pragma once
// The drawing-context settings of one layer's own draw: shader, colour with the layer's
// opacity, tint, blend mode and the layer's world transform. Everything but the blend mode is
// put back when it goes.

#include "Core/Base/Transform.h"
#include "Core/Base/Vector.h"

#include <cstdint>

namespace render {
class Graphics;
class Shader;
}  // namespace render

namespace layer {

class Drawable;
class Layer;

class LayerDrawState {
public:
    LayerDrawState(render::Graphics* graphics, Layer& layer);
    ~LayerDrawState();
    LayerDrawState(const LayerDrawState&) = delete;
    LayerDrawState& operator=(const LayerDrawState&) = delete;

private:
    render::Graphics* mGraphics;
    bool mTinted;
    std::uint32_t mShaderMode;
    render::Shader* mShader;
    math::Vector4 mColor;
    float mTintAmount;
    math::Transform* mTransform;
};

}  // namespace layer

#pragma once
// An off-screen texture to draw into, used wherever a texture handle is expected: the handle
// owns the render-target texture, and the drawing context for the target takes the target's
// projection, offset and scale from here.

#include "Core/Base/Matrix4.h"
#include "Core/Base/Vector.h"
#include "Core/Render/TextureHandle.h"

namespace render {

class Render;
class Texture;

class RenderTarget : public TextureHandle {
public:
    // Takes ownership of texture (a render target); with makeProjection the projection is the
    // pixel projection of the texture's size, else the identity.
    RenderTarget(Texture* texture, bool makeProjection);
    // Its projection leaves the renderer's list of live projections.
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    math::Matrix4 mProjection;
    // Game units to target pixels: pixel = game * scale + offset.
    math::Vector2 mOffset{0.0f, 0.0f};
    math::Vector2 mScale{1.0f, 1.0f};

private:
    // The renderer the projection is registered with; null once the renderer is gone.
    Render* mRender = nullptr;
    friend class Render;
};

}  // namespace render

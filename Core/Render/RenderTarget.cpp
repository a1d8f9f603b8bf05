/*
 * Wraps an off-screen texture in a handle that registers itself with the texture's renderer and
 * leaves again on destruction. CreateRenderTarget gives the texture its size before it builds the
 * handle, because the constructor works out the pixel projection from that size.
 */
#include "Core/Render/RenderTarget.h"

#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"

namespace render {

RenderTarget::RenderTarget(Texture* texture, bool makeProjection) {
    SetOwnTexture(texture);
    mRender = texture != nullptr ? texture->GetRender() : nullptr;
    if (mRender != nullptr) mRender->RegisterRenderTarget(this);
    if (makeProjection && texture != nullptr && texture->GetRender() != nullptr) {
        texture->GetRender()->MakeOrthoProjection(static_cast<float>(texture->GetWidth()),
                                                  static_cast<float>(texture->GetHeight()), mProjection);
    }
}

RenderTarget::~RenderTarget() {
    if (mRender != nullptr) mRender->UnregisterRenderTarget(this);
}

BRResultEnum Render::CreateRenderTarget(std::int32_t width, std::int32_t height, RenderTarget*& out,
                                        bool makeProjection) {
    Texture* texture = nullptr;
    BRResultEnum result = CreateTexture(texture);
    if (result != BR_OK) return result;
    result = texture->CreateRenderTarget(width, height);
    if (result != BR_OK) {
        // No handle owns the texture yet, so it is deleted here; out stays untouched.
        delete texture;
        return result;
    }
    out = new RenderTarget(texture, makeProjection);
    return BR_OK;
}

}  // namespace render

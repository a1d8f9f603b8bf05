#include "Core/LightWave/MeshLWLayer.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/LightWave/MeshLibrary.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Shader.h"
#include "Core/Render/TextureHandle.h"

namespace layer {

BRResultEnum MeshLWLayer::DoDraw(render::Graphics* graphics) {
    if (mMesh == nullptr) return BR_OK;
    if (mMesh->mTexture == nullptr) {
        BR_LOG_ERROR(L"mesh layer: mesh %s has no texture\n") % base::ToWide(mMesh->mName, base::ENCODING_UTF8);
        return BR_FAIL;
    }
    SetGraphics(graphics);
    // Shader by the tinted flag, colour with the opacity, tint, blending and the world
    // transform; all but the blend mode go back when the draw is done.
    LayerDrawState state(graphics, *this);
    render::Shader* shader = graphics->GetCurrentShader();
    auto* textured = dynamic_cast<render::ShaderTextured*>(shader);
    if (textured == nullptr) {
        BR_LOG_ERROR(L"mesh layer: the context's shader takes no texture\n");
        return BR_FAIL;
    }
    BRResultEnum result = textured->SetTexture(*mMesh->mTexture);
    if (result != BR_OK) return result;
    result = SetProjection(shader);
    if (result != BR_OK) return result;
    SetShader(shader->GetImpl());
    // Draws as it goes out of scope; its own result is not passed on.
    graphics->DrawMesh(&mMesh->mMesh);
    return BR_OK;
}

}  // namespace layer

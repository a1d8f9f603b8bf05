#include "Core/LightWave/MeshLWLayer.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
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
    render::Graphics& g = *graphics;
    const std::uint32_t savedMode = g.GetShaderMode();
    render::Shader* savedShader = g.GetCurrentShader();
    const math::Vector4 savedColour = g.GetColor();
    const float savedTint = g.GetTintAmount();
    math::Transform* savedTransform = g.GetTransform();

    g.SetTransform(&mWorldTransform);
    g.SetShaderMode(mTinted ? render::SHADER_MODE_TEXTURED_TINT : render::SHADER_MODE_TEXTURED_MULT);
    g.SetColor(math::Vector4(mColor.r, mColor.g, mColor.b, mEffectiveOpacity));
    if (mTinted) g.SetTintAmount(mTintAmount);
    g.SetBlendMode(mAdditive ? render::BLEND_ADD : render::BLEND_ALPHA);

    render::Shader* shader = g.GetCurrentShader();
    BRResultEnum result = BR_FAIL;
    if (auto* textured = dynamic_cast<render::ShaderTextured*>(shader)) {
        result = textured->SetTexture(*mMesh->mTexture);
        if (result == BR_OK) result = SetProjection(shader);
    } else {
        BR_LOG_ERROR(L"mesh layer: the context's shader takes no texture\n");
    }
    if (result == BR_OK) {
        SetShader(shader->GetImpl());
        // Draws as it goes out of scope; its own result is not passed on.
        g.DrawMesh(&mMesh->mMesh);
    }

    if (savedMode == render::SHADER_MODE_CUSTOM) {
        g.SetShader(savedShader);
    } else {
        g.SetShaderMode(savedMode);
    }
    if (mTinted) g.SetTintAmount(savedTint);
    g.SetColor(savedColour);
    g.SetTransform(savedTransform);
    return result;
}

}  // namespace layer

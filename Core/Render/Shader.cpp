/*
 * Connects the drawing code's shader objects to a device implementation. CreateVariables asks the
 * implementation for device setters and wraps each in a variable; SetProjection and SetTexture
 * then only store a pointer there, which reaches the device when recorded commands are replayed.
 * Until CreateVariables has succeeded, the setters do nothing and still return BR_OK.
 */
#include "Core/Render/Shader.h"

#include "Core/Base/Log.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"

namespace render {

Shader::Shader(ShaderImpl* impl, Render* render) : mRender(render), mImpl(impl) { mLoaded = true; }

Shader::~Shader() = default;

void Shader::Release() { resource::ResourceManager::ReleaseResource<Shader>(this); }

BRResultEnum Shader::DoLoad() {
    // Shaders are never requested by name: the renderer makes its built-in ones directly.
    BR_LOG_ERROR(L"shader '%s' cannot be loaded by name\n") % mName;
    return BR_FAIL;
}

BRResultEnum Shader::DoUnLoad() {
    // The implementation's destructor deletes its variables, so the projection pointer is only
    // cleared, not deleted.
    delete mImpl;
    mImpl = nullptr;
    mProjectionVariable = nullptr;
    return BR_OK;
}

BRResultEnum Shader::CreateVariables() {
    if (mImpl == nullptr) return BR_FAIL;
    ShaderScalarVariableImpl* setter = mImpl->CreateScalarVariable(mProjectionName, 0);
    if (setter == nullptr) return BR_FAIL;
    mProjectionVariable = new ShaderScalarPointer<math::Matrix4, 1>(mImpl, setter);
    // Ownership passes down a chain: the variable owns its setter and the implementation owns the
    // variable. Being added first, the projection has index 0 in the recorded block and a textured
    // shader's sampler index 1.
    mImpl->AddVariable(mProjectionVariable);
    return BR_OK;
}

BRResultEnum Shader::SetProjection(const math::Matrix4* projection) {
    if (mProjectionVariable != nullptr) mProjectionVariable->SetValue(projection);
    return BR_OK;
}

ShaderTextured::ShaderTextured(ShaderImpl* impl, Render* render) : Shader(impl, render) {}

BRResultEnum ShaderTextured::DoUnLoad() {
    // The variable dies with the implementation in the base call.
    mTextureVariable = nullptr;
    return Shader::DoUnLoad();
}

BRResultEnum ShaderTextured::CreateVariables() {
    const BRResultEnum result = Shader::CreateVariables();
    if (result != BR_OK) return result;
    ShaderTextureVariableImpl* setter = mImpl->CreateTextureVariable(mTextureName);
    if (setter == nullptr) return BR_FAIL;
    mTextureVariable = new ShaderTextureVariable<1>(mImpl, setter);
    mImpl->AddVariable(mTextureVariable);
    return BR_OK;
}

BRResultEnum ShaderTextured::SetTexture(const TextureHandle& texture) { return SetTexture(texture.GetTexture()); }

BRResultEnum ShaderTextured::SetTexture(Texture* texture) {
    if (mTextureVariable != nullptr) mTextureVariable->SetValue(texture);
    return BR_OK;
}

}  // namespace render

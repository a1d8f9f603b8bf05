#pragma once
// A shader as the drawing code sees it: one owned implementation with its projection
// variable "Proj"; the textured kind adds the sampler "TextureSampler".

#include "Core/Base/Matrix4.h"
#include "Core/Base/Result.h"
#include "Core/Render/ShaderVariables.h"
#include "Core/Resource/Resource.h"

#include <string>

namespace render {

class Render;
class Texture;
class TextureHandle;

class Shader : public resource::Resource {
public:
    // A built-in shader counts as loaded from the start.
    Shader(ShaderImpl* impl, Render* render);
    ~Shader() override;

    // Leaves the shader registry (the built-in shaders were never in it).
    void Release() override;
    BRResultEnum DoLoad() override;
    // Deletes the implementation with its variables.
    BRResultEnum DoUnLoad() override;
    virtual BRResultEnum CreateVariables();

    // Flags the variable only when the pointer differs; the matrix is read at replay.
    BRResultEnum SetProjection(const math::Matrix4* projection);

    ShaderImpl* GetImpl() const { return mImpl; }
    Render* GetRender() const { return mRender; }
    ShaderScalarPointer<math::Matrix4, 1>* GetProjectionVariable() const { return mProjectionVariable; }

protected:
    Render* mRender;
    ShaderImpl* mImpl;
    std::string mProjectionName = "Proj";
    ShaderScalarPointer<math::Matrix4, 1>* mProjectionVariable = nullptr;
};

class ShaderTextured : public Shader {
public:
    ShaderTextured(ShaderImpl* impl, Render* render);

    BRResultEnum DoUnLoad() override;
    BRResultEnum CreateVariables() override;
    // The handle's device texture; flags the variable only when the texture differs.
    BRResultEnum SetTexture(const TextureHandle& texture);
    // A device texture directly (tests and the back end's own draws).
    BRResultEnum SetTexture(Texture* texture);

    ShaderTextureVariable<1>* GetTextureVariable() const { return mTextureVariable; }

protected:
    std::string mTextureName = "TextureSampler";
    ShaderTextureVariable<1>* mTextureVariable = nullptr;
};

}  // namespace render

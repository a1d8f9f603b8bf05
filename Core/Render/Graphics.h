#pragma once
// The drawing context handed to every draw hook: the target drawn into, the current state
// block, colour, tint, font, shader choice and layer transform; it makes the pending draws.
// Nothing here talks to the device: everything ends as commands in the renderer's buffer.
// Pending draws hold the context's address and must be destroyed (and so drawn) before it.

#include "Core/Base/Matrix4.h"
#include "Core/Base/Result.h"
#include "Core/Base/Transform.h"
#include "Core/Base/Vector.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawCustomParam.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/DrawMeshParam.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawParticlesParam.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/RenderState.h"

#include <cstdint>
#include <string>

namespace render {

class Font;
class ParticleEmitter;
class Render;
class RenderTarget;
class Shader;
class TextureHandle;

enum ShaderMode : std::uint32_t {
    SHADER_MODE_CUSTOM = 0,
    SHADER_MODE_TEXTURED_MULT = 1,
    SHADER_MODE_TEXTURED_TINT = 2,
};

class Graphics {
public:
    // The back-buffer context: alpha blending, textured multiply, white, the renderer's screen
    // transform.
    explicit Graphics(Render* render);
    // A context drawing into the target; outside a scene it runs a scene of its own, which it
    // ends and replays when destroyed.
    explicit Graphics(RenderTarget* target);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void SetColor(const float* colour);
    void SetColor(const math::Vector4& colour);
    BRResultEnum SetBlendMode(std::uint32_t mode);
    // 1 textured multiply, 2 textured tint; nothing when already current or for other values.
    BRResultEnum SetShaderMode(std::uint32_t mode);
    // Shader mode 0 with a custom shader (not owned); null selects textured multiply.
    BRResultEnum SetShader(Shader* shader);
    BRResultEnum Clear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil);
    // The target's projection, else the renderer's.
    const math::Matrix4* GetProjection() const;

    // The layer transform on count positions (nothing without one).
    BRResultEnum TransformVertices(void* vertices, const VertexFormat* format, std::uint32_t count);
    // x and y - 0.5, z = 0: the last position pass before a draw.
    BRResultEnum OffsetHalfPixel(void* vertices, const VertexFormat* format, std::uint32_t count);

    DrawUntransformedParam<DrawImageParam> DrawImage(TextureHandle* texture);
    // rect: x, y, width, height in image pixels.
    DrawUntransformedParam<DrawImageParam> DrawImageRect(TextureHandle* texture, const float* rect);
    // In the context's font; text must outlive the draw.
    DrawUntransformedParam<DrawTextParam> DrawText(const std::wstring& text);
    DrawUntransformedParam<DrawParticlesParam> DrawParticles(ParticleEmitter* emitter);
    // Over SVertexGeom vertices the caller locked from the renderer's cache; shader null: the
    // geometry shader.
    DrawUntransformedParam<DrawCustomParam> DrawCustom(std::uint32_t type, void* vertices,
                                                       const BufferRange<VertexBuffer<SVertexGeom>>& vertexRange,
                                                       Shader* shader);
    DrawUntransformedParam<DrawCustomParam> DrawCustomIndexed(
        std::uint32_t type, void* vertices, const BufferRange<IndexBuffer<unsigned int>>& indexRange,
        const BufferRange<VertexBuffer<SVertexGeom>>& vertexRange, Shader* shader);
    // In the current colour; a draw of nothing when the caches cannot supply the vertices.
    DrawUntransformedParam<DrawCustomParam> DrawLine(const math::Vector3& from, const math::Vector3& to);
    // rect: x, y, width, height.
    DrawUntransformedParam<DrawCustomParam> DrawRect(const float* rect);
    // mesh must outlive the draw.
    DrawUntransformedParam<DrawMeshParam> DrawMesh(const MeshSV2D* mesh);

    Render* GetRender() const { return mRender; }
    // Null when drawing into the back buffer.
    RenderTarget* GetTarget() const { return mTarget; }
    RenderState& GetState() { return mState; }
    // True when the state block changed since it was last handed to the renderer.
    bool IsStateChanged() const { return mStateChanged != 0; }
    void SetStateChanged(bool changed) { mStateChanged = changed ? 1 : 0; }
    Shader* GetShaderGeom() const { return mShaderGeom; }
    // The shader textured draws use.
    Shader* GetCurrentShader() const { return mCurrentShader; }
    std::uint32_t GetShaderMode() const { return mShaderMode; }
    const math::Vector4& GetColor() const { return mColor; }
    std::uint32_t GetBlendMode() const { return mState.mBlendMode; }

    // Set by the layer code around each layer's draw (the previous values put back after).
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    // The share of the tint colour used by the textured tint shader.
    void SetTintAmount(float tint) { mTintAmount = tint; }
    float GetTintAmount() const { return mTintAmount; }
    // Not owned; null for none.
    void SetTransform(math::Transform* transform) { mTransform = transform; }
    math::Transform* GetTransform() const { return mTransform; }
    // True when this context began the renderer's scene and ends it.
    bool OwnsScene() const { return mOwnsScene != 0; }

private:
    void InitDefaults();

    Render* mRender = nullptr;
    RenderTarget* mTarget = nullptr;
    Shader* mShaderGeom = nullptr;
    Shader* mCurrentShader = nullptr;
    RenderState mState;
    std::uint8_t mStateChanged = 1;
    Font* mFont = nullptr;
    std::uint32_t mShaderMode = SHADER_MODE_CUSTOM;
    math::Vector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mTintAmount = 0.0f;
    math::Transform* mTransform = nullptr;
    std::uint8_t mOwnsScene = 0;
};

}  // namespace render

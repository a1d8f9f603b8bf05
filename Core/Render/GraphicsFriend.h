#pragma once
// The small base through which drawing classes (draw parameters, fonts, meshes, particle
// emitters) reach a drawing context's renderer and state block.

#include "Core/Base/Result.h"

#include <cstdint>

namespace render {

class Graphics;
class IndexBufferImpl;
class Render;
class Shader;
class ShaderImpl;
class VertexBufferImpl;
class VertexFormat;
struct RenderState;

class GraphicsFriend {
public:
    GraphicsFriend() = default;
    explicit GraphicsFriend(Graphics* graphics);

    // Points the friend at another context (null: none).
    void SetGraphics(Graphics* graphics);

    // Each writes the field into the context's state block and marks the block changed.
    void SetShader(ShaderImpl* shader);
    void SetVertexBuffer(VertexBufferImpl* buffer);
    void SetIndexBuffer(IndexBufferImpl* buffer);
    // Hands the context's state block to the renderer, forced when it changed; the context's
    // changed mark is cleared on success.
    BRResultEnum ApplyState();
    // The shader's projection becomes the context's (its target's, else the renderer's).
    BRResultEnum SetProjection(Shader* shader);
    // The context's layer transform, then the half-pixel offset, on count vertices.
    BRResultEnum TransformVertices(void* vertices, const VertexFormat* format, std::uint32_t count);
    BRResultEnum OffsetHalfPixel(void* vertices, const VertexFormat* format, std::uint32_t count);

    Graphics* GetGraphics() const { return mGraphics; }
    Render* GetRender() const { return mRender; }
    RenderState* GetState() const { return mState; }

protected:
    Graphics* mGraphics = nullptr;
    Render* mRender = nullptr;
    RenderState* mState = nullptr;
};

}  // namespace render

/*
 * Holds what a draw needs to know about where and how to draw, and turns draw calls into pending
 * draws that carry this context's address. Colour, shader choice and transform live beside the
 * state block; target, scale, offset and blend mode live inside it, with a changed flag that tells
 * when it must be handed over again. Lines and rectangles are written into the renderer's shared
 * vertex and index caches and then take the same route as custom geometry. Vertex positions are
 * edited in place, first by the layer transform and last by the half-pixel offset.
 */
#include "Core/Render/Graphics.h"

#include "Core/Base/Log.h"
#include "Core/Render/Color.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"

#include <cmath>
#include <cstring>

namespace render {

namespace {

// The limit is tested on each component and includes 0.0002 itself. (0.0001, 0, 0) is negligible,
// while (0.0001, 5, 0) is not and is then applied whole.
bool Negligible(const math::Vector3& v) {
    return std::fabs(v.x) <= 0.0002f && std::fabs(v.y) <= 0.0002f && std::fabs(v.z) <= 0.0002f;
}

// The index is widened to size_t before it is multiplied by the stride. With stride 16 and
// position offset 0, vertex 3 starts at byte 48.
unsigned char* PositionOf(void* vertices, const VertexFormat* format, std::uint32_t index) {
    return static_cast<unsigned char*>(vertices) + static_cast<std::size_t>(index) * format->mStride +
           format->mPosition.mOffset;
}

}  // namespace

// render must not be null, because the screen scale and offset are read from it without a check.
Graphics::Graphics(Render* render) : mRender(render) {
    InitDefaults();
    mState.mScaleX = mRender->GetScreenScaleX();
    mState.mScaleY = mRender->GetScreenScaleY();
    mState.mOffsetX = mRender->GetScreenOffsetX();
    mState.mOffsetY = mRender->GetScreenOffsetY();
}

// The renderer is found through the target's texture. Without a texture there is no renderer, so
// no scene is begun and the shader pointers stay null.
Graphics::Graphics(RenderTarget* target) : mTarget(target) {
    Texture* texture = target->GetTexture();
    mRender = texture != nullptr ? texture->GetRender() : nullptr;
    // A scene already running is joined, not restarted; the flag makes the destructor end only a
    // scene that was begun here.
    if (mRender != nullptr && !mRender->IsInScene()) {
        mOwnsScene = 1;
        mRender->BeginScene();
    }
    InitDefaults();
    mState.mTarget = texture;
    mState.mScaleX = target->mScale.x;
    mState.mScaleY = target->mScale.y;
    mState.mOffsetX = target->mOffset.x;
    mState.mOffsetY = target->mOffset.y;
}

// Ends the scene before replaying its commands. A context that joined a running scene does
// neither, and its commands wait for whoever began that scene.
Graphics::~Graphics() {
    if (mOwnsScene && mRender != nullptr) {
        mRender->EndScene();
        mRender->ExecuteCommands();
    }
}

void Graphics::InitDefaults() {
    if (mRender != nullptr) {
        RefCountedPtr<Shader> geometry;
        mRender->GetShaderGeom(geometry);
        // The local reference is released at the end of this block, so the member is a borrowed
        // pointer and relies on another owner keeping the shader alive.
        mShaderGeom = geometry.Get();
    }
    // SetShaderMode returns early when the mode is already current, so the mode is first put to
    // custom to make sure the multiply shader is really fetched.
    mShaderMode = SHADER_MODE_CUSTOM;
    SetShaderMode(SHADER_MODE_TEXTURED_MULT);
    mState.mBlendMode = BLEND_ALPHA;
    mStateChanged = 1;
}

void Graphics::SetColor(const float* colour) { mColor = math::Vector4(colour[0], colour[1], colour[2], colour[3]); }

void Graphics::SetColor(const math::Vector4& colour) { mColor = colour; }

// Marks the block changed even when the mode is the same as before.
BRResultEnum Graphics::SetBlendMode(std::uint32_t mode) {
    mState.mBlendMode = mode;
    mStateChanged = 1;
    return BR_OK;
}

// Changes only the context's own shader choice, not the state block, so no change mark is set. An
// unknown mode returns BR_OK and keeps the current shader and mode.
BRResultEnum Graphics::SetShaderMode(std::uint32_t mode) {
    if (mode == mShaderMode || mRender == nullptr) return BR_OK;
    RefCountedPtr<Shader> shader;
    if (mode == SHADER_MODE_TEXTURED_MULT) mRender->GetShaderTexturedMult(shader);
    else if (mode == SHADER_MODE_TEXTURED_TINT) mRender->GetShaderTexturedTint(shader);
    else return BR_OK;
    mCurrentShader = shader.Get();
    mShaderMode = mode;
    return BR_OK;
}

// The mode becomes custom even for a null shader, so a later SetShaderMode(1) fetches the multiply
// shader again and does not return early. With neither a shader nor a renderer, the previous
// shader stays.
BRResultEnum Graphics::SetShader(Shader* shader) {
    mShaderMode = SHADER_MODE_CUSTOM;
    if (shader != nullptr) {
        mCurrentShader = shader;
    } else if (mRender != nullptr) {
        RefCountedPtr<Shader> multiply;
        mRender->GetShaderTexturedMult(multiply);
        mCurrentShader = multiply.Get();
    }
    return BR_OK;
}

BRResultEnum Graphics::Clear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil) {
    // The renderer is shared between contexts, so this context's target is set first; otherwise
    // the clear could hit the one set before. If that fails, nothing is cleared.
    const BRResultEnum result = mRender->SetTarget(mState);
    if (result != BR_OK) return result;
    return mRender->Clear(flags, colour, depth, stencil);
}

// The result points into the target or the renderer, so it must not be kept longer than they live.
const math::Matrix4* Graphics::GetProjection() const {
    if (mTarget != nullptr) return &mTarget->mProjection;
    return &mRender->GetProjection();
}

// Rewrites the positions in place, so a second call on the same vertices transforms them twice. A
// missing transform or format, or a position of fewer than three components, counts as success and
// leaves the vertices alone.
BRResultEnum Graphics::TransformVertices(void* vertices, const VertexFormat* format, std::uint32_t count) {
    if (mTransform == nullptr || format == nullptr || format->mPosition.mComponents < 3) return BR_OK;
    // Without rotation or matrix mode the steps are applied directly, and their order matters: the
    // translation is scaled, the post translation is not. With translation (5, 0, 0), scale (2, 2,
    // 1) and post translation (100, 0, 0), the point (10, 20, 0) goes to (15, 20, 0), then (30,
    // 40, 0), then (130, 40, 0).
    if (!mTransform->IsMatrixMode() && !mTransform->IsRotated()) {
        const math::Vector3& translation = mTransform->GetTranslation();
        const math::Vector3& post = mTransform->GetPostTranslation();
        const math::Vector3& scale = mTransform->GetScale();
        const bool translate = !Negligible(translation);
        const bool postTranslate = !Negligible(post);
        const bool scaled = mTransform->IsScaled();
        for (std::uint32_t i = 0; i < count; ++i) {
            unsigned char* at = PositionOf(vertices, format, i);
            math::Vector3 p;
            // Copying through memcpy puts no alignment demand on the vertex layout, but it relies
            // on x, y and z lying next to each other in Vector3.
            std::memcpy(&p.x, at, 3 * sizeof(float));
            if (translate) p += translation;
            if (scaled) {
                p.x *= scale.x;
                p.y *= scale.y;
                p.z *= scale.z;
            }
            if (postTranslate) p += post;
            std::memcpy(at, &p.x, 3 * sizeof(float));
        }
        return BR_OK;
    }
    const math::Matrix4& matrix = mTransform->GetMatrix();
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char* at = PositionOf(vertices, format, i);
        math::Vector3 p;
        std::memcpy(&p.x, at, 3 * sizeof(float));
        // A separate output keeps the input coordinates intact while the matrix is applied.
        math::Vector3 out;
        matrix.TransformPoint(p, out);
        std::memcpy(at, &out.x, 3 * sizeof(float));
    }
    return BR_OK;
}

// Must run once per vertex, after TransformVertices, since each call shifts again and drops the
// depth: (10, 20, 3) becomes (9.5, 19.5, 0).
BRResultEnum Graphics::OffsetHalfPixel(void* vertices, const VertexFormat* format, std::uint32_t count) {
    if (format == nullptr || format->mPosition.mComponents < 3) return BR_OK;
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char* at = PositionOf(vertices, format, i);
        float p[3];
        std::memcpy(p, at, sizeof p);
        p[0] -= 0.5f;
        p[1] -= 0.5f;
        p[2] = 0.0f;
        std::memcpy(at, p, sizeof p);
    }
    return BR_OK;
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(TextureHandle* texture) {
    return DrawUntransformedParam<DrawImageParam>(DrawImageParam(this, texture));
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImageRect(TextureHandle* texture, const float* rect) {
    DrawImageParam param(this, texture);
    param.SetSourceRect(rect);
    return DrawUntransformedParam<DrawImageParam>(param);
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawText(const std::wstring& text) {
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, &text));
}

DrawUntransformedParam<DrawParticlesParam> Graphics::DrawParticles(ParticleEmitter* emitter) {
    return DrawUntransformedParam<DrawParticlesParam>(DrawParticlesParam(this, emitter));
}

// The range supplies the start, the count and the buffer; a range without a buffer passes null on.
// The context's colour is not applied, so the vertices must already carry theirs.
DrawUntransformedParam<DrawCustomParam> Graphics::DrawCustom(std::uint32_t type, void* vertices,
                                                             const BufferRange<VertexBuffer<SVertexGeom>>& vertexRange,
                                                             Shader* shader) {
    VertexBufferImpl* buffer = vertexRange.mBuffer != nullptr ? vertexRange.mBuffer->GetImpl() : nullptr;
    return DrawUntransformedParam<DrawCustomParam>(
        DrawCustomParam(this, type, vertices, SVertexGeom::Format(), vertexRange.mStart, vertexRange.mCount, buffer,
                        shader != nullptr ? shader : mShaderGeom));
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawCustomIndexed(
    std::uint32_t type, void* vertices, const BufferRange<IndexBuffer<unsigned int>>& indexRange,
    const BufferRange<VertexBuffer<SVertexGeom>>& vertexRange, Shader* shader) {
    VertexBufferImpl* vertexBuffer = vertexRange.mBuffer != nullptr ? vertexRange.mBuffer->GetImpl() : nullptr;
    IndexBufferImpl* indexBuffer = indexRange.mBuffer != nullptr ? indexRange.mBuffer->GetImpl() : nullptr;
    return DrawUntransformedParam<DrawCustomParam>(
        DrawCustomParam(this, type, vertices, SVertexGeom::Format(), vertexRange.mStart, vertexRange.mCount,
                        vertexBuffer, indexRange.mStart, indexRange.mCount, indexBuffer,
                        shader != nullptr ? shader : mShaderGeom));
}

// The colour is written into the vertices now, so a later SetColor does not affect this line even
// if it is still pending.
DrawUntransformedParam<DrawCustomParam> Graphics::DrawLine(const math::Vector3& from, const math::Vector3& to) {
    auto* cache = mRender->GetVertexCache<SVertexGeom>();
    SVertexGeom* vertices = nullptr;
    BufferRange<VertexBuffer<SVertexGeom>> range;
    if (cache == nullptr || cache->LockRange(2, vertices, range) != BR_OK) {
        return DrawUntransformedParam<DrawCustomParam>(DrawCustomParam(this));
    }
    const std::uint32_t colour = ColorToARGB(mColor);
    vertices[0] = SVertexGeom{from.x, from.y, from.z, colour};
    vertices[1] = SVertexGeom{to.x, to.y, to.z, colour};
    return DrawCustom(PT_LINELIST, vertices, range, mShaderGeom);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawRect(const float* rect) {
    auto* cache = mRender->GetVertexCache<SVertexGeom>();
    IndexCache32* indexCache = mRender->GetIndexCache32();
    SVertexGeom* vertices = nullptr;
    BufferRange<VertexBuffer<SVertexGeom>> range;
    unsigned int* indices = nullptr;
    BufferRange<IndexBuffer<unsigned int>> indexRange;
    // The checks stop at the first failure, so indices are locked only once there are vertices for
    // them to point at.
    if (cache == nullptr || indexCache == nullptr || cache->LockRange(4, vertices, range) != BR_OK ||
        indexCache->LockRange(6, indices, indexRange) != BR_OK) {
        return DrawUntransformedParam<DrawCustomParam>(DrawCustomParam(this));
    }
    const float x = rect[0], y = rect[1], width = rect[2], height = rect[3];
    const std::uint32_t colour = ColorToARGB(mColor);
    // Corners run around the rectangle from (x, y): {10, 20, 30, 40} gives (10, 20), (40, 20),
    // (40, 60), (10, 60).
    vertices[0] = SVertexGeom{x, y, 0.0f, colour};
    vertices[1] = SVertexGeom{x + width, y, 0.0f, colour};
    vertices[2] = SVertexGeom{x + width, y + height, 0.0f, colour};
    vertices[3] = SVertexGeom{x, y + height, 0.0f, colour};
    // Indices count from the start of the whole vertex buffer, not of the locked range. A range
    // starting at 100 gives 100, 101, 102 and 100, 102, 103, two triangles sharing the diagonal.
    const unsigned int base = range.mStart;
    const unsigned int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) indices[i] = base + order[i];
    return DrawCustomIndexed(PT_TRIANGLELIST, vertices, indexRange, range, mShaderGeom);
}

DrawUntransformedParam<DrawMeshParam> Graphics::DrawMesh(const MeshSV2D* mesh) {
    return DrawUntransformedParam<DrawMeshParam>(DrawMeshParam(this, mesh));
}

}  // namespace render

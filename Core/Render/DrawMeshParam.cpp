/*
 * Draws a triangle mesh by copying it into the shared caches, so the mesh itself is never changed
 * and can be drawn repeatedly under different transforms. Draw checks and rebases the indices,
 * moves the copied vertices through the pending and layer transforms, overwrites depth and
 * colours, and applies the half-pixel offset last. The draw call then uses the two locked ranges.
 */
#include "Core/Render/DrawMeshParam.h"

#include "Core/Base/Log.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Color.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"

#include <cstring>

namespace render {

DrawMeshParam::DrawMeshParam(Graphics* graphics, const MeshSV2D* mesh) : GraphicsFriend(graphics), mMesh(mesh) {}

BRResultEnum DrawMeshParam::Draw(DrawParam* pending) {
    if (mGraphics == nullptr || mMesh == nullptr) return BR_FAIL;
    const std::uint32_t vertexCount = mMesh->mVertexCount;
    const std::uint32_t indexCount = mMesh->mIndexCount;
    // An empty mesh, or one with too few indices for a single triangle, is a successful draw of
    // nothing; only a missing context or mesh fails.
    if (vertexCount == 0 || indexCount < 3 || mMesh->mVertices == nullptr || mMesh->mIndices == nullptr) return BR_OK;
    auto* vertexCache = mRender->GetVertexCache<SVertex2D>();
    IndexCache32* indexCache = mRender->GetIndexCache32();
    if (vertexCache == nullptr || indexCache == nullptr) return BR_FAIL;
    SVertex2D* vertices = nullptr;
    BufferRange<VertexBuffer<SVertex2D>> vertexRange;
    unsigned int* indices = nullptr;
    BufferRange<IndexBuffer<unsigned int>> indexRange;
    BRResultEnum result = vertexCache->LockRange(vertexCount, vertices, vertexRange);
    if (result != BR_OK) return result;
    result = indexCache->LockRange(indexCount, indices, indexRange);
    if (result != BR_OK) return result;

    std::memcpy(vertices, mMesh->mVertices, sizeof(SVertex2D) * vertexCount);
    // The mesh's indices count from its own first vertex, so each is shifted to where the copy
    // begins: index 2 with a range start of 100 becomes 102. A bad index ends the draw before the
    // draw call, so no part of the mesh appears.
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        // An index past the mesh's vertices would make the device read another draw's vertices.
        if (mMesh->mIndices[i] >= vertexCount) {
            BR_LOG_ERROR(L"mesh draw: index %u of %u names vertex %u of %u\n") % i % indexCount % mMesh->mIndices[i] %
                vertexCount;
            return BR_FAIL;
        }
        indices[i] = mMesh->mIndices[i] + vertexRange.mStart;
    }

    const VertexFormat* format = &SVertex2D::Format();
    if (pending != nullptr) {
        result = pending->TransformVertices(vertices, format, vertexCount);
        if (result != BR_OK) return result;
    }
    result = TransformVertices(vertices, format, vertexCount);
    if (result != BR_OK) return result;
    const std::uint32_t diffuse = ColorToARGB(mGraphics->GetColor());
    const std::uint32_t specular = TintToSpecular(mGraphics->GetTintAmount());
    // Depth and w are fixed after the transforms, which still see the mesh's own values. The
    // context's colour and tint replace the colours copied from the mesh; the texture coordinates
    // stay.
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        vertices[i].z = 0.0f;
        vertices[i].w = 1.0f;
        vertices[i].diffuse = diffuse;
        vertices[i].specular = specular;
    }
    result = OffsetHalfPixel(vertices, format, vertexCount);
    if (result != BR_OK) return result;
    SetVertexBuffer(vertexRange.mBuffer->GetImpl());
    SetIndexBuffer(indexRange.mBuffer->GetImpl());
    result = ApplyState();
    if (result != BR_OK) return result;
    // The division drops leftover indices: 8 indices draw 2 triangles.
    return mRender->DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, indexCount / 3, vertexRange.mStart,
                                         vertexCount);
}

}  // namespace render

/*
 * Draws vertices that are already in a vertex buffer, with indices when an index buffer is given.
 * Draw moves the vertices in place through the pending draw's transform, the layer transform and
 * the half-pixel offset, then sets shader, projection and buffers and issues the draw call.
 * Because the vertices are changed where they lie, a second Draw on the same block would move them
 * again. Any step that fails ends the draw with its result.
 */
#include "Core/Render/DrawCustomParam.h"

#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"

namespace render {

DrawCustomParam::DrawCustomParam(Graphics* graphics, std::uint32_t type, void* vertices, const VertexFormat& format,
                                 std::uint32_t vertexStart, std::uint32_t vertexCount, VertexBufferImpl* vertexBuffer,
                                 Shader* shader)
    : GraphicsFriend(graphics), mPrimitiveType(type), mVertices(vertices), mFormat(format), mVertexStart(vertexStart),
      mVertexCount(vertexCount), mVertexBuffer(vertexBuffer), mShader(shader) {}

DrawCustomParam::DrawCustomParam(Graphics* graphics, std::uint32_t type, void* vertices, const VertexFormat& format,
                                 std::uint32_t vertexStart, std::uint32_t vertexCount, VertexBufferImpl* vertexBuffer,
                                 std::uint32_t indexStart, std::uint32_t indexCount, IndexBufferImpl* indexBuffer,
                                 Shader* shader)
    : GraphicsFriend(graphics), mPrimitiveType(type), mVertices(vertices), mFormat(format), mVertexStart(vertexStart),
      mVertexCount(vertexCount), mVertexBuffer(vertexBuffer), mIndexStart(indexStart), mIndexCount(indexCount),
      mIndexBuffer(indexBuffer), mShader(shader) {}

DrawCustomParam::DrawCustomParam(Graphics* graphics)
    : GraphicsFriend(graphics), mPrimitiveType(PT_TRIANGLELIST), mVertices(nullptr), mVertexStart(0), mVertexCount(0),
      mVertexBuffer(nullptr), mShader(nullptr) {}

// Lists use up whole groups and drop the remainder, while strips and fans gain one primitive per
// vertex after the first ones: 7 vertices make 2 listed triangles but 5 in a strip. The range
// checks keep the unsigned subtraction from wrapping round to a huge count.
std::uint32_t DrawCustomParam::DerivePrimitiveCount(std::uint32_t type, std::uint32_t n) {
    switch (type) {
    case PT_POINTLIST: return n;
    case PT_LINELIST: return n / 2;
    case PT_LINESTRIP: return n >= 1 ? n - 1 : 0;
    case PT_TRIANGLELIST: return n / 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return n >= 2 ? n - 2 : 0;
    default: return n;
    }
}

BRResultEnum DrawCustomParam::Draw(DrawParam* pending) {
    // A line or rectangle whose vertices the caches could not supply.
    if (mVertices == nullptr || mVertexBuffer == nullptr || mGraphics == nullptr) return BR_OK;
    BRResultEnum result = BR_OK;
    // The pending transform runs before the layer's, so the layer moves geometry that is already
    // placed. Swapping the two would change the result whenever one rotates or scales.
    if (pending != nullptr) {
        result = pending->TransformVertices(mVertices, &mFormat, mVertexCount);
        if (result != BR_OK) return result;
    }
    result = TransformVertices(mVertices, &mFormat, mVertexCount);
    if (result != BR_OK) return result;
    result = OffsetHalfPixel(mVertices, &mFormat, mVertexCount);
    if (result != BR_OK) return result;
    if (mShader == nullptr) return BR_FAIL;
    SetShader(mShader->GetImpl());
    result = SetProjection(mShader);
    if (result != BR_OK) return result;
    // A count set beforehand is kept. Otherwise the indices decide when there are any, since
    // vertices may be shared: 4 vertices with 6 indices are 2 listed triangles, where the vertex
    // count would give 1.
    if (mPrimitiveCount == 0) {
        mPrimitiveCount = DerivePrimitiveCount(mPrimitiveType, mIndexBuffer != nullptr ? mIndexCount : mVertexCount);
    }
    // Fewer vertices than one primitive needs draw nothing.
    if (mPrimitiveCount == 0) return BR_OK;
    SetVertexBuffer(mVertexBuffer);
    if (mIndexBuffer != nullptr) {
        SetIndexBuffer(mIndexBuffer);
        result = ApplyState();
        if (result != BR_OK) return result;
        return mRender->DrawIndexedPrimitive(mPrimitiveType, mIndexStart, mPrimitiveCount, mVertexStart, mVertexCount);
    }
    result = ApplyState();
    if (result != BR_OK) return result;
    return mRender->DrawPrimitive(mPrimitiveType, mVertexStart, mPrimitiveCount);
}

}  // namespace render

/*
 * Draws one image as a quad of four vertices and six indices taken from the shared caches. Draw
 * works out the aligned corner positions and the texture coordinates, lets the texture adjust the
 * latter, fills in the context's colour and tint, and then moves the corners through the pending,
 * layer and half-pixel steps. It draws with the context's current shader, which must not be null.
 * The setters return the block itself so that calls can be chained before the draw.
 */
#include "Core/Render/DrawImageParam.h"

#include "Core/Base/Log.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Color.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Render/TextureHandle.h"

#include <utility>

namespace render {

DrawImageParam::DrawImageParam(Graphics* graphics, TextureHandle* texture)
    : GraphicsFriend(graphics), mTexture(texture) {
    // The null check lets a block be built without a texture; its source rectangle stays zero and
    // Draw reports the missing texture.
    if (texture != nullptr) {
        mSourceRect[2] = static_cast<float>(texture->GetWidth());
        mSourceRect[3] = static_cast<float>(texture->GetHeight());
    }
}

DrawImageParam& DrawImageParam::SetAlignment(std::uint32_t horizontal, std::uint32_t vertical) {
    mHorizontalAlign = horizontal;
    mVerticalAlign = vertical;
    return *this;
}

DrawImageParam& DrawImageParam::SetFlip(bool flipX, bool flipY) {
    mFlipX = flipX ? 1 : 0;
    mFlipY = flipY ? 1 : 0;
    return *this;
}

DrawImageParam& DrawImageParam::SetSourceRect(const float* rect) {
    for (int i = 0; i < 4; ++i) mSourceRect[i] = rect[i];
    return *this;
}

BRResultEnum DrawImageParam::Draw(DrawParam* pending) {
    if (mGraphics == nullptr || mTexture == nullptr) {
        BR_LOG_ERROR(L"image draw without a %s\n") % (mGraphics == nullptr ? L"drawing context" : L"texture");
        return BR_FAIL;
    }
    const auto imageWidth = static_cast<float>(mTexture->GetWidth());
    const auto imageHeight = static_cast<float>(mTexture->GetHeight());
    // An image of no size has no texture coordinates; it draws nothing.
    if (imageWidth <= 0.0f || imageHeight <= 0.0f) return BR_OK;

    auto* vertexCache = mRender->GetVertexCache<SVertex2D>();
    IndexCache16* indexCache = mRender->GetIndexCache16();
    if (vertexCache == nullptr || indexCache == nullptr) return BR_FAIL;
    SVertex2D* vertices = nullptr;
    BufferRange<VertexBuffer<SVertex2D>> vertexRange;
    unsigned short* indices = nullptr;
    BufferRange<IndexBuffer<unsigned short>> indexRange;
    BRResultEnum result = vertexCache->LockRange(4, vertices, vertexRange);
    if (result != BR_OK) return result;
    result = indexCache->LockRange(6, indices, indexRange);
    if (result != BR_OK) return result;

    const float w = mSourceRect[2];
    const float h = mSourceRect[3];
    // The offset places the quad around the origin, and the transforms later carry it to its
    // position. With a source width of 64, alignment 1 spans x from -64 to 0 and alignment 2 from
    // -32 to 32. Size comes from the source rectangle, not from the whole image.
    const float dx = mHorizontalAlign == 1 ? -w : mHorizontalAlign == 2 ? -w / 2.0f : 0.0f;
    const float dy = mVerticalAlign == 1 ? -h : mVerticalAlign == 2 ? -h / 2.0f : 0.0f;
    const float x0 = dx, y0 = dy, x1 = dx + w, y1 = dy + h;
    // Pixels become fractions of the image: in an image 128 wide, a source x of 32 and width of 64
    // give left 0.25 and right 0.75.
    float left = mSourceRect[0] / imageWidth;
    float top = mSourceRect[1] / imageHeight;
    float right = (mSourceRect[0] + w) / imageWidth;
    float bottom = (mSourceRect[1] + h) / imageHeight;
    // Flipping swaps texture coordinates and leaves the corners alone, so the quad keeps its
    // place, alignment and winding.
    if (mFlipX) std::swap(left, right);
    if (mFlipY) std::swap(top, bottom);
    vertices[0] = SVertex2D{x0, y0, 0.0f, 1.0f, 0, 0, left, top};
    vertices[1] = SVertex2D{x1, y0, 0.0f, 1.0f, 0, 0, right, top};
    vertices[2] = SVertex2D{x1, y1, 0.0f, 1.0f, 0, 0, right, bottom};
    vertices[3] = SVertex2D{x0, y1, 0.0f, 1.0f, 0, 0, left, bottom};
    // Indices count from the start of the vertex buffer, not of this range: with a start of 8 the
    // two triangles are 8, 9, 10 and 8, 10, 11. The sums are cut to 16 bits, so start + 3 must not
    // exceed 65535.
    const auto base = static_cast<unsigned short>(vertexRange.mStart);
    const unsigned short order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<unsigned short>(base + order[i]);

    const VertexFormat* format = &SVertex2D::Format();
    // Must follow the vertex fill, because it works on the coordinates just written.
    result = mTexture->AdjustTexCoords(vertices, 4, 0, format);
    if (result != BR_OK) return result;
    const std::uint32_t diffuse = ColorToARGB(mGraphics->GetColor());
    const std::uint32_t specular = TintToSpecular(mGraphics->GetTintAmount());
    // The corners were written with zero colours; the context's values at draw time replace them
    // here.
    for (int i = 0; i < 4; ++i) {
        vertices[i].diffuse = diffuse;
        vertices[i].specular = specular;
    }

    if (pending != nullptr) {
        result = pending->TransformVertices(vertices, format, 4);
        if (result != BR_OK) return result;
    }
    result = TransformVertices(vertices, format, 4);
    if (result != BR_OK) return result;
    result = OffsetHalfPixel(vertices, format, 4);
    if (result != BR_OK) return result;

    Shader* shader = mGraphics->GetCurrentShader();
    if (shader == nullptr) return BR_FAIL;
    SetVertexBuffer(vertexRange.mBuffer->GetImpl());
    SetIndexBuffer(indexRange.mBuffer->GetImpl());
    SetShader(shader->GetImpl());
    result = ApplyState();
    if (result != BR_OK) return result;
    // A shader of another kind gets no texture from this draw, but the quad is still drawn with
    // it.
    if (auto* textured = dynamic_cast<ShaderTextured*>(shader)) textured->SetTexture(*mTexture);
    result = SetProjection(shader);
    if (result != BR_OK) return result;
    return mRender->DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, indexRange.mCount / 3,
                                         vertexRange.mStart, vertexRange.mCount);
}

}  // namespace render

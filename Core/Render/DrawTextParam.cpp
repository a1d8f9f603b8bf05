/*
 * Draws a text through a font and reports its measured size and bounds. Draw hands this block to
 * the font and keeps the pending draw in mPending for the length of the call, so that
 * AlignVertices can apply box alignment, the pending transform and the layer transform in one
 * step. Draw uses that same step for the bounds, which therefore follow the same placement rules.
 * The text and font are held by pointer and must stay alive until the draw is done.
 */
#include "Core/Render/DrawTextParam.h"

#include "Core/Base/Log.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"

#include <cstring>

namespace render {

// The font is read from the context here, so a font set on the context later does not affect this
// block.
DrawTextParam::DrawTextParam(Graphics* graphics, const std::wstring* text)
    : GraphicsFriend(graphics), mText(text), mFont(graphics != nullptr ? graphics->GetFont() : nullptr) {}

DrawTextParam::DrawTextParam(Font* font, const std::wstring* text) : mText(text), mFont(font) {}

DrawTextParam::DrawTextParam(const DrawTextParam& other) : GraphicsFriend(other) { *this = other; }

DrawTextParam& DrawTextParam::operator=(const DrawTextParam& other) {
    if (this == &other) return *this;
    GraphicsFriend::operator=(other);
    mText = other.mText;
    mFont = other.mFont;
    mStyle = other.mStyle;
    mHorizontalAlign = other.mHorizontalAlign;
    mVerticalAlign = other.mVerticalAlign;
    mMeasuredWidth = other.mMeasuredWidth;
    mMeasuredHeight = other.mMeasuredHeight;
    // mPending belongs to a Draw in progress on the other block, so a copy starts without one.
    mPending = nullptr;
    mWidthOut = other.mWidthOut;
    mHeightOut = other.mHeightOut;
    mBoundsOut = other.mBoundsOut;
    return *this;
}

DrawTextParam& DrawTextParam::SetStyle(const TextStyle& style) {
    mStyle = style;
    return *this;
}

DrawTextParam& DrawTextParam::SetBoxAlignment(std::uint32_t horizontal, std::uint32_t vertical) {
    mHorizontalAlign = horizontal;
    mVerticalAlign = vertical;
    return *this;
}

DrawTextParam& DrawTextParam::SetSizeOutputs(float* width, float* height) {
    mWidthOut = width;
    mHeightOut = height;
    return *this;
}

DrawTextParam& DrawTextParam::SetBoundsOutput(math::AABB* bounds) {
    mBoundsOut = bounds;
    return *this;
}

BRResultEnum DrawTextParam::Draw(DrawParam* pending) {
    if (mFont == nullptr || mText == nullptr) {
        BR_LOG_ERROR(L"text draw without a %s\n") % (mFont == nullptr ? L"font" : L"text");
        return BR_FAIL;
    }
    if (mGraphics != nullptr) SetGraphics(mGraphics);
    // Must be set before the font receives this block, because AlignVertices reads it. Both ways
    // out below clear it again, so no pointer to a finished draw remains.
    mPending = pending;
    float size[2] = {0.0f, 0.0f};
    const BRResultEnum result = mFont->DrawText(mGraphics, this, *mText, mStyle, size);
    if (result != BR_OK) {
        mPending = nullptr;
        return result;
    }
    mMeasuredWidth = size[0];
    mMeasuredHeight = size[1];
    if (mWidthOut != nullptr) *mWidthOut = mMeasuredWidth;
    if (mHeightOut != nullptr) *mHeightOut = mMeasuredHeight;
    if (mBoundsOut != nullptr) {
        // The bounds start as the unaligned box from (0, 0) to the measured size. Its corners go
        // through AlignVertices while mPending is still set, and the result encloses the moved
        // corners: a rotated text gets the upright box around it, not its own rotated outline.
        SVertex2D corners[4] = {
            {0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
            {mMeasuredWidth, 0.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
            {mMeasuredWidth, mMeasuredHeight, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
            {0.0f, mMeasuredHeight, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
        };
        AlignVertices(corners, &SVertex2D::Format(), 4);
        *mBoundsOut = math::AABB();
        for (const SVertex2D& corner : corners) mBoundsOut->AddPoint(math::Vector3(corner.x, corner.y, corner.z));
    }
    mPending = nullptr;
    return BR_OK;
}

// Shifts the vertices by the box alignment, then runs the pending and layer transforms. The shift
// comes first so that a rotation or scale acts around the aligned point. For a measured size of
// 100 by 20, centring both ways shifts by (-50, -10), while baseline alignment shifts up by the
// font's base whatever the height. The offsets rest on the measured size held at the time of the
// call.
BRResultEnum DrawTextParam::AlignVertices(void* vertices, const VertexFormat* format, std::uint32_t count) {
    const float dx = mHorizontalAlign == TEXT_BOX_H_RIGHT    ? -mMeasuredWidth
                     : mHorizontalAlign == TEXT_BOX_H_CENTER ? -mMeasuredWidth * 0.5f
                                                             : 0.0f;
    float dy = 0.0f;
    if (mVerticalAlign == TEXT_BOX_V_BOTTOM) dy = -mMeasuredHeight;
    else if (mVerticalAlign == TEXT_BOX_V_CENTER) dy = -mMeasuredHeight * 0.5f;
    else if (mVerticalAlign == TEXT_BOX_V_BASELINE && mFont != nullptr) dy = -mFont->GetBase();
    // Without an offset the vertices are not touched here, but the transforms below still run.
    if ((dx != 0.0f || dy != 0.0f) && format != nullptr) {
        auto* bytes = static_cast<unsigned char*>(vertices);
        for (std::uint32_t i = 0; i < count; ++i) {
            unsigned char* at = bytes + static_cast<std::size_t>(i) * format->mStride + format->mPosition.mOffset;
            float p[2];
            std::memcpy(p, at, sizeof p);
            p[0] += dx;
            p[1] += dy;
            std::memcpy(at, p, sizeof p);
        }
    }
    if (mPending != nullptr) {
        const BRResultEnum result = mPending->TransformVertices(vertices, format, count);
        if (result != BR_OK) return result;
    }
    // The layer transform needs a context; a block without one stops after the pending transform.
    if (mGraphics != nullptr) return TransformVertices(vertices, format, count);
    return BR_OK;
}

}  // namespace render

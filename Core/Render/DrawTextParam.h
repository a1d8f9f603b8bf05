#pragma once
// The parameters of one text draw: the text (by address), font, style, the placement of the
// text's box and optional outputs of its size and bounds. Without a drawing context it only
// measures.

#include "Core/Base/AABB.h"
#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/TextStyle.h"

#include <cstdint>
#include <string>

namespace render {

class DrawParam;
class Font;

enum TextBoxAlignH : std::uint32_t {
    TEXT_BOX_H_NONE = 0,
    TEXT_BOX_H_RIGHT = 1,
    TEXT_BOX_H_CENTER = 2,
};

enum TextBoxAlignV : std::uint32_t {
    TEXT_BOX_V_NONE = 0,
    TEXT_BOX_V_BOTTOM = 1,
    TEXT_BOX_V_CENTER = 2,
    TEXT_BOX_V_BASELINE = 3,
};

class DrawTextParam : public GraphicsFriend {
public:
    // With the context's current font; text must outlive the draw.
    DrawTextParam(Graphics* graphics, const std::wstring* text);
    // No context: drawing only measures.
    DrawTextParam(Font* font, const std::wstring* text);
    // The pending-draw pointer is not copied.
    DrawTextParam(const DrawTextParam& other);
    DrawTextParam& operator=(const DrawTextParam& other);

    DrawTextParam& SetStyle(const TextStyle& style);
    DrawTextParam& SetBoxAlignment(std::uint32_t horizontal, std::uint32_t vertical);
    // Each may be null.
    DrawTextParam& SetSizeOutputs(float* width, float* height);
    DrawTextParam& SetBoundsOutput(math::AABB* bounds);

    // Measures and, with a context, draws; then fills the outputs that are set.
    BRResultEnum Draw(DrawParam* pending);
    // The font's step on each batch of text vertices: places the box by the box alignment,
    // then the pending draw's transform and the layer transform.
    BRResultEnum AlignVertices(void* vertices, const VertexFormat* format, std::uint32_t count);

    const std::wstring* mText;
    Font* mFont;
    TextStyle mStyle;
    std::uint32_t mHorizontalAlign = TEXT_BOX_H_NONE;
    std::uint32_t mVerticalAlign = TEXT_BOX_V_NONE;
    float mMeasuredWidth = 0.0f;
    float mMeasuredHeight = 0.0f;
    DrawParam* mPending = nullptr;  // only while being drawn
    float* mWidthOut = nullptr;
    float* mHeightOut = nullptr;
    math::AABB* mBoundsOut = nullptr;
};

}  // namespace render

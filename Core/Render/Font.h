#pragma once
// The font interface that text layers and text draws use: metrics, drawing and the glyph test.

#include "Core/Base/Result.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextStyle.h"
#include "Core/Resource/Resource.h"

#include <cstdint>
#include <string>

namespace render {

class Graphics;

class Font : public resource::Resource {
public:
    Font() = default;
    ~Font() override = default;

    // From the top of a line to the baseline.
    virtual float GetBase() const { return mBase; }
    // Size - base.
    virtual float GetDescent() const { return mSize - mBase; }
    // The font size, also the height of a single line of text.
    virtual float GetSize() const { return mSize; }
    // Size + line spacing: the distance from one line to the next.
    virtual float GetLineHeight() const { return mSize + mLineSpacing; }
    virtual float GetLineSpacing() const { return mLineSpacing; }
    // Measures text under style into size (width, height; may be null) and, with a context,
    // draws it; param (may be null) places each batch of vertices.
    virtual BRResultEnum DrawText(Graphics* graphics, DrawTextParam* param, const std::wstring& text,
                                  const TextStyle& style, float* size) = 0;
    virtual bool HasGlyph(std::uint32_t code) const = 0;

    // A pending draw that only measures text (which must outlive it).
    DrawUntransformedParam<DrawTextParam> MeasureText(const std::wstring& text);

    void SetLineSpacing(float spacing) { mLineSpacing = spacing; }

protected:
    float mBase = 0.0f;
    float mSize = 0.0f;
    float mLineSpacing = 0.0f;  // extra space between lines; no file sets it
};

}  // namespace render

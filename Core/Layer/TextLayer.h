#pragma once
// A layer that draws a text in a bitmap font. Its content box is the text's box, measured the
// way the draw lays it out; every point inside it hits.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/TextStyle.h"

#include <cstdint>
#include <string>

namespace render {
class Font;
}

namespace layer {

class TextLayer : public Layer {
public:
    // No font, no text; no content box until the owner sets mHasContentBox.
    TextLayer();
    // Has a content box, but it stays empty until SetText runs or the owner clears
    // mContentBoxValid.
    TextLayer(const RefCountedPtr<render::Font>& font, const std::wstring& text);
    ~TextLayer() override;

    BRResultEnum DoDraw(render::Graphics* graphics) override;
    // The measured text box; empty without a font or text.
    void UpdateContentBox() override;
    bool HitTestContent(const math::Vector3& point) override;

    // The box is measured again at the next hit test.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mText; }
    // Moves the layer so that the text box's top-left corner falls on whole units.
    void SnapToPixels();
    // The text box in the layer's space, as the draw lays it out; false without a font or text.
    bool MeasureBox(math::AABB& box) const;

    RefCountedPtr<render::Font> mFont;
    render::TextStyle mTextStyle;
    // render::TextBoxAlignH and render::TextBoxAlignV.
    std::uint32_t mHorizontalBoxAlign = 0;
    std::uint32_t mVerticalBoxAlign = 0;
    // Replaces the style's own flag for every draw and measure.
    bool mWidthFromLines = false;

private:
    render::TextStyle EffectiveStyle() const;

    std::wstring mText;
};

}  // namespace layer

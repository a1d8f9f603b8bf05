/*
 * Measures and draws a text with the same style and box alignment, so that the hit box matches
 * what is seen. Text changes only mark the box stale; drawing borrows the context's settings and
 * font and puts them back.
 */
#include "Core/Layer/TextLayer.h"

#include "Core/Layer/LayerDrawState.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"

#include <cmath>

namespace layer {

TextLayer::TextLayer() = default;

TextLayer::TextLayer(const RefCountedPtr<render::Font>& font, const std::wstring& text) : mFont(font), mText(text) {
    mHasContentBox = true;
}

TextLayer::~TextLayer() {
    mText.clear();
    mFont.Release();
}

render::TextStyle TextLayer::EffectiveStyle() const {
    // Works on a copy, so the public mTextStyle keeps its own flag.
    render::TextStyle style = mTextStyle;
    style.mWidthFromLines = mWidthFromLines ? 1 : 0;
    return style;
}

bool TextLayer::MeasureBox(math::AABB& box) const {
    if (!mFont || mText.empty()) return false;
    render::DrawTextParam measure(mFont.Get(), &mText);
    measure.SetStyle(EffectiveStyle()).SetBoxAlignment(mHorizontalBoxAlign, mVerticalBoxAlign).SetBoundsOutput(&box);
    // Drawn without a context: the call is made for the bounds it writes to box.
    return measure.Draw(nullptr) == BR_OK;
}

void TextLayer::UpdateContentBox() {
    math::AABB box;
    mContentBox = MeasureBox(box) ? box : math::AABB();
}

bool TextLayer::HitTestContent(const math::Vector3&) { return true; }

void TextLayer::SetText(const std::wstring& text) {
    mText = text;
    mContentBoxValid = false;
}

void TextLayer::SnapToPixels() {
    math::AABB box;
    if (!MeasureBox(box)) return;
    // With the position at 10.3 and the box starting at 0.5, the corner lies at 10.8; floor gives
    // 10, the layer moves to 9.5 and the corner lands on 10.
    SetX(std::floor(mPosition.x + box.min.x) - box.min.x);
    SetY(std::floor(mPosition.y + box.min.y) - box.min.y);
}

BRResultEnum TextLayer::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || !mFont || mText.empty()) return BR_OK;
    LayerDrawState state(graphics, *this);
    render::Font* savedFont = graphics->GetFont();
    // The block below ends the draw object's life while this font is still set.
    graphics->SetFont(mFont.Get());
    {
        auto draw = graphics->DrawText(mText);
        draw->SetStyle(EffectiveStyle()).SetBoxAlignment(mHorizontalBoxAlign, mVerticalBoxAlign);
    }
    // Put back even when there was none: the context must not keep a font this layer may
    // release.
    graphics->SetFont(savedFont);
    return BR_OK;
}

}  // namespace layer

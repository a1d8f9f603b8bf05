/*
 * Builds a screen's layers from layout elements: pictures, gauges that fill from the bottom, and
 * texts, along with the easing curves for their fades. The CreateLayout functions return a
 * LayoutItem that pairs the new layer with its own ImageInfo, and Release detaches and deletes
 * both. Centred texts take another path: CreateCenteredText hands the layer to a control helper,
 * and button and dialog captions are built on it. A missing picture or text element still yields a
 * layer, whereas a missing dialog caption element is a failure.
 */
#include "Kit/LayoutHelpers.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Data/Lang.h"
#include "Core/File/FileContainer.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/GameControl.h"
#include "Core/Widget/GameControlHelper.h"
#include "Kit/DialogQueue.h"

#include <cmath>
#include <memory>

namespace {

void PlaceAt(layer::Layer* layer, const base::ImageInfo& info) {
    layer->SetX(static_cast<float>(info.mX));
    layer->SetY(static_cast<float>(info.mY));
}

}  // namespace

void CentreTextLayer(layer::TextLayer* text) {
    text->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
    text->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;
    text->mTextStyle.mAlignment = render::TEXT_ALIGN_CENTER;
    // The box was measured for the old alignment, so it is marked for measuring again.
    text->mContentBoxValid = false;
}

// The source is emptied so that the layer and info have one owner and are deleted once.
LayoutItem::LayoutItem(LayoutItem&& other) noexcept : layer(other.layer), info(other.info) {
    other.layer = nullptr;
    other.info = nullptr;
}

LayoutItem& LayoutItem::operator=(LayoutItem&& other) noexcept {
    // Without this test a self-move would release the very layer and info it is about to take
    // over.
    if (this == &other) return *this;
    Release(*this);
    layer = other.layer;
    info = other.info;
    other.layer = nullptr;
    other.info = nullptr;
    return *this;
}

void LayoutItem::Release(LayoutItem& item) {
    if (item.layer != nullptr) {
        // The parent must forget the layer before it is deleted, or it would keep a dangling
        // child.
        if (item.layer->GetParent() != nullptr) item.layer->GetParent()->RemoveChild(item.layer);
        delete item.layer;
        item.layer = nullptr;
    }
    delete item.info;
    item.info = nullptr;
}

namespace {

// The element's texture (owned) and position into image, under parent when given.
LayoutItem FillLayoutImage(layer::ImageLayer* image, file::ImageContainer* layout, const std::wstring& element,
                           layer::Layer* parent) {
    LayoutItem item;
    // Made even when the texture is not found, so the item always has an info and the layer takes
    // its position from the default one.
    item.info = new base::ImageInfo;
    render::TextureHandle* texture = nullptr;
    // A missing element is no error: the layer just draws nothing.
    if (gRender != nullptr && gRender->GetTexture(element, layout, &texture, item.info) == BR_OK) {
        image->SetImage(texture, true);
    }
    PlaceAt(image, *item.info);
    if (parent != nullptr) parent->AddChild(image);
    item.layer = image;
    return item;
}

}  // namespace

LayoutItem CreateLayoutImage(file::ImageContainer* layout, const std::wstring& element, layer::Layer* parent) {
    return FillLayoutImage(new layer::ImageLayer, layout, element, parent);
}

LayoutItem CreateLayoutProgress(file::ImageContainer* layout, const std::wstring& element, layer::Layer* parent) {
    return FillLayoutImage(new ProgressLayer, layout, element, parent);
}

LayoutItem CreateLayoutProgressFromFile(const std::wstring& element, layer::Layer* parent) {
    // The container lives only for this call; the item keeps an ImageInfo of its own, and the
    // image layer owns the texture.
    std::unique_ptr<file::ImageContainer> layout(
        file::FileManager::Instance().OpenImageContainer(L"data/gui/interface"));
    return CreateLayoutProgress(layout.get(), element, parent);
}

ProgressLayer::~ProgressLayer() = default;

// The filled share of the range: 50 between 0 and 200 gives 0.25. The equality tests come first,
// so an empty range never divides by zero: it gives 0 when the value equals the minimum and 1
// otherwise.
float ProgressLayer::Fill() const {
    if (mValue == mMinimum) return 0.0f;
    if (mValue == mMaximum || mMinimum == mMaximum) return 1.0f;
    // Below the minimum the unsigned differences wrap: the clamp keeps the source inside the
    // picture.
    const float fill = static_cast<float>(mValue - mMinimum) / static_cast<float>(mMaximum - mMinimum);
    return fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

// Draws just the lower part of the picture, shifted down by the part left out. With a height of
// 100 and a fill of 0.25 the source starts at 75, is 25 high and is drawn 75 below the layer's
// position, so the bottom edge stays put as the gauge rises.
BRResultEnum ProgressLayer::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || GetImage() == nullptr) return BR_OK;
    const float fill = Fill();
    if (fill <= 0.0f) return BR_OK;
    const float width = static_cast<float>(GetImage()->GetWidth());
    const float height = static_cast<float>(GetImage()->GetHeight());
    const float top = height * (1.0f - fill);
    layer::LayerDrawState state(graphics, *this);
    const float source[4] = {0.0f, top, width, height * fill};
    graphics->DrawImageRect(GetImage(), source).Translate(mPosition.x, mPosition.y + top);
    return BR_OK;
}

LayoutItem CreateLayoutImageFromFile(const std::wstring& layoutName, const std::wstring& element,
                                     layer::Layer* parent) {
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(layoutName));
    return CreateLayoutImage(layout.get(), element, parent);
}

// The renderer is set before loading. A font that fails to load is still returned, so callers get
// an object to build their text with, and a later call tries again while it stays unloaded.
RefCountedPtr<render::Font> GetGameFont(const std::wstring& name) {
    RefCountedPtr<render::BMFont> font = resource::ResourceManager::GetResource<render::BMFont>(name);
    if (!font->IsLoaded()) {
        if (gRender != nullptr) font->SetRenderer(gRender);
        if (font->Load() != BR_OK) BR_LOG_ERROR(L"font %s did not load; its texts draw nothing\n") % name;
    }
    return RefCountedPtr<render::Font>(font);
}

LayoutItem CreateLayoutText(file::ImageContainer* layout, const std::wstring& element, const std::wstring& text,
                            layer::Layer* parent) {
    LayoutItem item;
    const base::ImageInfo* found = layout != nullptr ? layout->FindImageInfo(element) : nullptr;
    if (found != nullptr) {
        // A copy, because the item deletes its info in Release while the found one belongs to the
        // layout.
        item.info = new base::ImageInfo(*found);
    } else {
        BR_LOG_ERROR(L"layout has no text element %s; its text stands at the origin\n") % element;
        item.info = new base::ImageInfo;
    }
    auto* layer = new layer::TextLayer(GetGameFont(L"data/font/24"), text);
    PlaceAt(layer, *item.info);
    if (parent != nullptr) parent->AddChild(layer);
    item.layer = layer;
    return item;
}

BRResultEnum CreateCenteredText(gui::GameControlHelper& helper, const RefCountedPtr<render::Font>& font,
                                const std::wstring& text, layer::Layer* parent, layer::TextLayer** out) {
    auto* layer = new layer::TextLayer(font, text);
    CentreTextLayer(layer);
    const BRResultEnum result = helper.AddLayer(layer, gui::kHitNone, parent);
    if (result != BR_OK) {
        // A layer the helper refused is still owned here. On this path out is left untouched.
        delete layer;
        return result;
    }
    layer->SnapToPixels();
    if (out != nullptr) *out = layer;
    return BR_OK;
}

// The button is both helper and parent, so the caption moves and scales with it; being added with
// kHitNone, it takes no pointer from the button's pictures.
BRResultEnum CreateButtonCaption(gui::GameControl& button, const RefCountedPtr<render::Font>& font,
                                 const std::wstring& textId, layer::TextLayer** out) {
    return CreateCenteredText(button, font, GetGuiText(textId), &button, out);
}

BRResultEnum AddDialogCaption(TavrinDialog& dialog, const std::wstring& element, const std::wstring& text,
                              const RefCountedPtr<render::Font>& font) {
    file::ImageContainer* layout = dialog.GetLayout();
    const base::ImageInfo* info = layout != nullptr ? layout->FindImageInfo(element) : nullptr;
    // Checked before anything is made, so a failure leaves the dialog as it was. A dialog without
    // a layout ends here too.
    if (info == nullptr) {
        BR_LOG_ERROR(L"dialog layout has no caption element %s\n") % element;
        return BR_FAIL;
    }
    layer::TextLayer* caption = nullptr;
    const BRResultEnum result = CreateCenteredText(dialog, font, text, dialog.ParentFor(element, nullptr), &caption);
    if (result != BR_OK) return result;
    // Integer halves truncate toward zero.
    caption->SetX(static_cast<float>(info->mX + info->mWidth / 2));
    // An element at y 10 with a height of 25 puts the caption at 10 + 12 = 22.
    caption->SetY(static_cast<float>(info->mY + info->mHeight / 2));
    CentreTextLayer(caption);
    caption->mTextStyle.mExtraAdvance = 2.0f;
    // Needed again: CreateCenteredText snapped the text before it was moved to the element's
    // centre.
    caption->SnapToPixels();
    return BR_OK;
}

std::wstring GetGuiText(const std::wstring& key) { return lang::GetText(L"GUI", key); }

// Starts slowly and ends fast: 0.5 gives about 0.29. As in the other two curves, input outside 0
// to 1 is held at the ends, so a timer that overshoots is harmless.
float EaseInSine(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return 1.0f - std::cos(t * 1.5707964f);
}

// The mirror of EaseInSine, fast first: 0.5 gives about 0.71.
float EaseOutSine(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::sin(t * 1.5707964f);
}

// Slow at both ends: 0.25 gives about 0.15, 0.5 gives 0.5. It is symmetric, so a fade looks the
// same in both directions.
float EaseInOutSine(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * t));
}

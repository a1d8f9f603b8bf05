#pragma once
// Layers made from one layout element each, for layers the caller keeps itself; centred text
// captions; the interface texts; the sine easing curves of the game's animations.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Layer/ImageLayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace base {
class ImageInfo;
}
namespace file {
class ImageContainer;
}
namespace gui {
class GameControl;
class GameControlHelper;
}  // namespace gui
namespace layer {
class Layer;
class TextLayer;
}  // namespace layer
namespace render {
class Font;
}

class TavrinDialog;

// A layer made for an element and a copy of the element's description, both owned by the item:
// when it goes, the layer leaves its parent and both are deleted. Moving hands both over; a
// move onto an item that holds a layer releases that one first. An owner whose pictures must go
// in another order than its members' (before its children are cleared, before the group they
// hang in) releases them by hand, in its destructor's body.
struct LayoutItem {
    layer::Layer* layer = nullptr;
    base::ImageInfo* info = nullptr;

    LayoutItem() = default;
    ~LayoutItem() { Release(*this); }
    LayoutItem(LayoutItem&& other) noexcept;
    LayoutItem& operator=(LayoutItem&& other) noexcept;
    LayoutItem(const LayoutItem&) = delete;
    LayoutItem& operator=(const LayoutItem&) = delete;

    // Takes the layer out of its parent, deletes both and nulls the fields; an empty item is
    // left as it is.
    static void Release(LayoutItem& item);
};

// layer::DestroyLayer for a pointer of a layer's own class: detached, deleted, nulled.
template <class T>
void DestroyTypedLayer(T*& layer) {
    layer::Layer* held = layer;
    layer::DestroyLayer(held);
    layer = nullptr;
}

// The same for an owned layer: detached first, then deleted.
template <class T>
void DestroyTypedLayer(std::unique_ptr<T>& layer) {
    layer::DetachLayer(layer.get());
    layer.reset();
}

// The element's image in a new image layer at the element's position, under parent when given.
// A missing element gives a layer without an image at the origin.
LayoutItem CreateLayoutImage(file::ImageContainer* layout, const std::wstring& element, layer::Layer* parent);
// The same through a layout opened by name for the call; a layout that does not open makes the
// element a plain texture name.
LayoutItem CreateLayoutImageFromFile(const std::wstring& layoutName, const std::wstring& element,
                                     layer::Layer* parent);
// A bar or star picture filled from its bottom up to the share of value between minimum and
// maximum. The draw adds the layer's own position once more to the world transform's, so a
// ProgressLayer stands at half its element position (and its elements at even coordinates).
class ProgressLayer : public layer::ImageLayer {
public:
    ~ProgressLayer() override;
    BRResultEnum DoDraw(render::Graphics* graphics) override;
    // 0 at the minimum, 1 at the maximum or when both are equal; clamped to 0..1.
    float Fill() const;
    // A new maximum, the value back at the minimum.
    void StartOver(std::uint32_t maximum) {
        mMaximum = maximum;
        mValue = mMinimum;
    }
    // The caller keeps it between the minimum and the maximum.
    void SetValue(std::uint32_t value) { mValue = value; }
    void SetRange(std::uint32_t minimum, std::uint32_t maximum) {
        mMinimum = minimum;
        mMaximum = maximum;
    }

    std::uint32_t mMinimum = 0;
    std::uint32_t mMaximum = 0;
    std::uint32_t mValue = 0;
};

// CreateLayoutImage with a ProgressLayer.
LayoutItem CreateLayoutProgress(file::ImageContainer* layout, const std::wstring& element, layer::Layer* parent);
// The same through "data/gui/interface", opened for the call.
LayoutItem CreateLayoutProgressFromFile(const std::wstring& element, layer::Layer* parent);

// A text layer in the game's 24 font at the element's position. Without the element: an empty
// description at the origin, logged.
LayoutItem CreateLayoutText(file::ImageContainer* layout, const std::wstring& element, const std::wstring& text,
                            layer::Layer* parent);

// Centres a text layer on its position: box and lines.
void CentreTextLayer(layer::TextLayer* text);

// A text layer centred on the parent's origin (the helper's parent when null), not hit-tested,
// owned by the helper; out (may be null) receives it.
BRResultEnum CreateCenteredText(gui::GameControlHelper& helper, const RefCountedPtr<render::Font>& font,
                                const std::wstring& text, layer::Layer* parent, layer::TextLayer** out);
// The "GUI" text of the id centred on the button's control (its centre), owned by the button;
// out (may be null) receives it.
BRResultEnum CreateButtonCaption(gui::GameControl& button, const RefCountedPtr<render::Font>& font,
                                 const std::wstring& textId, layer::TextLayer** out);
// A caption centred on the element of the dialog's layout, in the element's cache group when the layout
// names one; 1 when the layout lacks it.
BRResultEnum AddDialogCaption(TavrinDialog& dialog, const std::wstring& element, const std::wstring& text,
                              const RefCountedPtr<render::Font>& font);

// The text of the key in the language section "GUI"; "" for a missing key.
std::wstring GetGuiText(const std::wstring& key);

// 0 at or below 0, 1 at or above 1, a sine curve between.
float EaseInSine(float t);
float EaseOutSine(float t);
float EaseInOutSine(float t);

// The game's text font ("data/font/24"), loaded on first use with the published renderer.
RefCountedPtr<render::Font> GetGameFont(const std::wstring& name);

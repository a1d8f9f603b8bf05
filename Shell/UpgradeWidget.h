#pragma once
// The upgrade shop's strip: the seven upgrade icons side by side on a viewport the player drags
// sideways; on release the strip glides so that the nearest icon stands in the middle, where it
// grows, lights up with its "bonus_lg" effect and becomes the shop's selected upgrade. Three
// page dots tell which part of the strip is in view. The fixed positions assume a step of 256,
// the quarter of a "tale" 1024 units wide.

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Result.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/UpgradesTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
class ParticlesLayer;
class ViewportLayer;
}  // namespace layer
namespace render {
class ParticleEmitter;
}

// The icon element of a kind: "icons/inactive/" or "icons/activ/" and the kind's name.
std::wstring UpgradeIconName(std::int32_t kind, bool active);

class UpgradeItem {
public:
    UpgradeItem(layer::Layer* parent, std::int32_t kind);
    ~UpgradeItem();

    // Places both groups at x and sets the fade, the magnification and the active state that x
    // gives (x truncated toward zero).
    void SetX(float x);
    void SetY(float y);
    // Shows the active or the inactive icon and plays or stops the effect; acts on a change.
    void SetActive(bool active);
    // Out of view both icons hide; back in view they show as they were.
    void SetInView(bool inView);
    // The icons' heights' ratio, inactive to active.
    float SizeRatio() const;

    layer::Layer* mParent;
    std::unique_ptr<file::ImageContainer> mLayout;
    std::int32_t mKind;
    std::unique_ptr<layer::Layer> mInactiveGroup;
    std::unique_ptr<layer::Layer> mActiveGroup;
    std::unique_ptr<layer::ParticlesLayer> mParticles;
    // Null when the particle file has no "bonus_lg": the icon lights up without it.
    std::unique_ptr<render::ParticleEmitter> mEffect;
    LayoutItem mInactiveIcon;
    LayoutItem mActiveIcon;
    bool mSavedInactiveVisible = false;
    bool mSavedActiveVisible = false;
    bool mSaved = false;
    bool mActive = false;
    bool mActiveSet = false;
};

// A linear move of the strip from one position to another over a fixed time.
class StripSnap {
public:
    StripSnap(float from, float to, float duration) : mFrom(from), mTo(to), mDuration(duration) {}
    // The position after dt more; the end position from the duration on.
    float Update(float dt);
    bool IsFinished() const { return mElapsed >= mDuration; }

    float mFrom;
    float mTo;
    float mDuration;
    float mElapsed = 0.0f;
};

class UpgradeWidget : public widget::Widget, public widget::WidgetListener, public widget::WidgetHitTestListener {
public:
    // Item 0's resting positions: each puts one item at 512, the strip's middle.
    static constexpr std::int32_t kSnapPositions[7] = {-1024, -768, -512, -256, 0, 256, 512};
    static constexpr float kSnapSeconds = 0.25f;
    // A release this near (pixels, sideways) to its press is a click, not a drag.
    static constexpr float kClickSlop = 4.0f;

    // Told the selected kind (kUpgradeKindCount: none) at every update.
    using SelectionCallback = std::function<void(std::int32_t kind)>;

    explicit UpgradeWidget(SelectionCallback selected);
    ~UpgradeWidget() override;

    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) override;
    // Snaps to the nearest resting position; a click moves the item clicked to the middle.
    BRResultEnum OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                   std::uint32_t button) override;

    // The snap position nearest to item 0 at x (the first of two equally near).
    static std::int32_t NearestSnap(std::int32_t x);
    // The item whose x lies in 413 to 611 (the last in kind order), or kUpgradeKindCount.
    std::int32_t SelectedKind() const;
    // Puts the strip at rest with item 0 at x: where a finished snap, or the first frame, leaves it.
    void RestAt(std::int32_t x) { mStripX = mRestX = x; }

    std::unique_ptr<file::ImageContainer> mLayout;
    SelectionCallback mSelected;
    // The widget's owned root layer: the widget's own destructor deletes it.
    layer::ViewportLayer* mViewport = nullptr;
    std::vector<std::unique_ptr<UpgradeItem>> mItems;
    std::int32_t mRestX = 0;
    std::int32_t mRestY = 0;
    std::int32_t mStripX = 0;
    std::int32_t mStripY = 0;
    std::int32_t mStep = 256;
    std::unique_ptr<StripSnap> mSnap;
};

class PageDots {
public:
    explicit PageDots(layer::Layer* parent);
    ~PageDots();

    // Kinds 0 to 2 fill the first dot, 3 to 5 the second, 6 the third; 7 changes nothing.
    void Select(std::int32_t kind);

    layer::Layer* mParent;
    std::unique_ptr<file::ImageContainer> mLayout;
    base::ImageInfo mBackInfo;
    base::ImageInfo mFullInfo;
    std::vector<LayoutItem> mBackDots;
    std::vector<LayoutItem> mFullDots;
};

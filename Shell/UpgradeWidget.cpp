/*
 * Runs the shop's sliding strip of seven upgrade icons and the three page dots below it. Icon k
 * stands at mStripX + k * mStep, so dragging only moves mStripX and OnUpdate places the icons from
 * it. Letting go creates a StripSnap that the following updates play until an icon rests in the
 * middle. Each update ends by reporting the middle kind through the callback, even when it has not
 * changed. The positions in UpgradeItem::SetX and SelectedKind are fixed pixels for a background
 * 1024 wide, with its middle at 512.
 */
#include "Shell/UpgradeWidget.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

const wchar_t* const kLayoutName = L"data/gui/upgrade";

// The caller owns the container: items, strip and page dots each open one and keep it in their own
// mLayout.
file::ImageContainer* OpenShopLayout() { return file::FileManager::Instance().OpenImageContainer(kLayoutName); }

void SetScale(layer::Layer* layer, float scale) { layer->SetScale(math::Vector3(scale, scale, 1.0f)); }

void SetVisible(const LayoutItem& item, bool visible) {
    if (item.layer != nullptr) item.layer->mVisible = visible;
}

bool IsVisible(const LayoutItem& item) { return item.layer != nullptr && item.layer->mVisible; }

}  // namespace

// The order of the names fixes which kind is which. A kind out of range is clamped, so 7 gives the
// name of 6.
std::wstring UpgradeIconName(std::int32_t kind, bool active) {
    static const wchar_t* const names[] = {L"time", L"lightning", L"chain_light", L"bomb", L"chain_bomb", L"slot", L"luck"};
    const std::wstring folder = active ? L"icons/activ/" : L"icons/inactive/";
    return folder + names[std::clamp(kind, 0, 6)];
}

// Each icon sits in a group whose origin is the icon's centre, so moving and scaling the group
// acts around the middle of the picture. Integer halves keep whole pixels: a width of 101 gives an
// offset of -50.
UpgradeItem::UpgradeItem(layer::Layer* parent, std::int32_t kind) : mParent(parent), mKind(kind) {
    mLayout.reset(OpenShopLayout());
    mInactiveGroup = std::make_unique<layer::Layer>();
    mActiveGroup = std::make_unique<layer::Layer>();
    mInactiveIcon = CreateLayoutImage(mLayout.get(), UpgradeIconName(kind, false), mInactiveGroup.get());
    mActiveIcon = CreateLayoutImage(mLayout.get(), UpgradeIconName(kind, true), mActiveGroup.get());
    // Centred on their groups' origins, hidden and letting presses through to the strip.
    for (LayoutItem* icon : {&mInactiveIcon, &mActiveIcon}) {
        icon->layer->SetPosition(math::Vector3(static_cast<float>(-icon->info->mWidth / 2),
                                               static_cast<float>(-icon->info->mHeight / 2), 0.0f));
        icon->layer->mVisible = false;
        icon->layer->mHitTestable = false;
    }
    if (mParent != nullptr) {
        mParent->AddChild(mInactiveGroup.get());
        mParent->AddChild(mActiveGroup.get());
    }
    const float width = static_cast<float>(mActiveIcon.info->mWidth);
    const float height = static_cast<float>(mActiveIcon.info->mHeight);
    SetX(static_cast<float>(mActiveIcon.info->mWidth / 2));
    // Half the active icon's height puts its top edge at the top of the viewport, which the strip
    // in turn places at the highest icon's layout position. The x set above is replaced by the
    // strip.
    SetY(static_cast<float>(mActiveIcon.info->mHeight / 2));
    mParticles = std::make_unique<layer::ParticlesLayer>();
    mParticles->mHitTestable = false;
    mEffect.reset(render::ParticleSystem::Instance().CreateEmitter("bonus_lg"));
    if (mEffect != nullptr) {
        mEffect->SetLoopMode(1);
        // The middle of the active icon in its own coordinates, which start at its top left
        // corner, since the particles become its child below.
        mEffect->SetPosition(width * 0.5f, height * 0.5f, 1);
        mParticles->SetEmitter(mEffect.get(), false);
    } else if (kind == 0) {
        BR_LOG(L"upgrade shop: no \"bonus_lg\" effect; the selected icon lights up without it\n");
    }
    mActiveIcon.layer->AddChild(mParticles.get());
}

UpgradeItem::~UpgradeItem() {
    // The layer lets the emitter go before the emitter is deleted, so it never points at a dead
    // one. After that children go before parents: particles, icons, groups.
    if (mParticles != nullptr) mParticles->SetEmitter(nullptr, false);
    mEffect.reset();
    DestroyTypedLayer(mParticles);
    LayoutItem::Release(mInactiveIcon);
    LayoutItem::Release(mActiveIcon);
    DestroyTypedLayer(mInactiveGroup);
    DestroyTypedLayer(mActiveGroup);
    mLayout.reset();
}

// Inactive height over active height, such as 60 / 80 = 0.75; 1 when the active icon has no
// height, which avoids dividing by zero.
float UpgradeItem::SizeRatio() const {
    const std::int32_t active = mActiveIcon.info != nullptr ? mActiveIcon.info->mHeight : 0;
    if (active <= 0) return 1.0f;
    return static_cast<float>(mInactiveIcon.info->mHeight) / static_cast<float>(active);
}

void UpgradeItem::SetX(float position) {
    mInactiveGroup->SetX(position);
    mActiveGroup->SetX(position);
    const std::int32_t x = static_cast<std::int32_t>(position);
    // The strip's ends fade the inactive icons out.
    float alpha = 1.0f;
    // The left fade runs from 0 at x 90 through 0.5 at 173 to nearly 1 at 255, and the right one
    // mirrors it from 769 to 934. Elsewhere alpha stays 1.
    if (x >= 90 && x <= 255) alpha = 1.0f - static_cast<float>(256 - x) / 166.0f;
    if (x >= 769 && x <= 934) alpha = static_cast<float>(934 - x) / 166.0f;
    mInactiveGroup->mAlpha = alpha;
    // Around the middle the icons grow from the inactive icon's height to the active one's.
    const float r = SizeRatio();
    float inactiveScale = 1.0f;
    float activeScale = r;
    if (x > 256 && x < 512) {
        const float t = static_cast<float>(x - 256) / 256.0f;
        inactiveScale = 1.0f + (1.0f - r) * t;
        activeScale = r + (1.0f - r) * t;
    } else if (x >= 512 && x < 768) {
        const float t = static_cast<float>(x - 512) / 256.0f;
        inactiveScale = 1.0f + (1.0f - r) * (1.0f - t);
        activeScale = 1.0f - (1.0f - r) * t;
    }
    SetScale(mInactiveGroup.get(), inactiveScale);
    SetScale(mActiveGroup.get(), activeScale);
    // Active from 413 to 611, the same range as in SelectedKind; the two must change together, or
    // the lit icon and the upgrade on sale would differ.
    SetActive(x > 412 && x < 612);
}

void UpgradeItem::SetY(float y) {
    mInactiveGroup->SetY(y);
    mActiveGroup->SetY(y);
}

// SetX calls this on every update, so an unchanged state returns early. That keeps the effect from
// being set again and again, and icons hidden by SetInView from being shown. mActiveSet lets the
// very first call through whatever mActive holds.
void UpgradeItem::SetActive(bool active) {
    if (mActiveSet && active == mActive) return;
    mActiveSet = true;
    mActive = active;
    SetVisible(mActiveIcon, active);
    SetVisible(mInactiveIcon, !active);
    if (mEffect != nullptr) mEffect->SetState(active ? 1 : 2);
}

void UpgradeItem::SetInView(bool inView) {
    if (!inView) {
        // The visibility is saved only on the first call out of view. A later call would save the
        // hidden state, and the icon would not come back.
        if (!mSaved) {
            mSavedInactiveVisible = IsVisible(mInactiveIcon);
            mSavedActiveVisible = IsVisible(mActiveIcon);
            mSaved = true;
        }
        SetVisible(mInactiveIcon, false);
        SetVisible(mActiveIcon, false);
        return;
    }
    if (!mSaved) return;
    SetVisible(mInactiveIcon, mSavedInactiveVisible);
    SetVisible(mActiveIcon, mSavedActiveVisible);
    mSaved = false;
}

// Moves evenly from start to end: from 300 to 256, half the duration gives 278. The elapsed time
// is capped, so a long frame cannot overshoot, and a duration of zero or less goes straight to the
// end.
float StripSnap::Update(float dt) {
    mElapsed = std::min(mElapsed + dt, mDuration);
    if (mDuration <= 0.0f) return mTo;
    return mFrom + (mTo - mFrom) * (mElapsed / mDuration);
}

UpgradeWidget::UpgradeWidget(SelectionCallback selected) : mSelected(std::move(selected)) {
    mLayout.reset(OpenShopLayout());
    const base::ImageInfo* slide = mLayout != nullptr ? mLayout->FindImageInfo(L"icons/slide_box") : nullptr;
    const base::ImageInfo* tale = mLayout != nullptr ? mLayout->FindImageInfo(L"tale") : nullptr;
    if (slide == nullptr) BR_LOG_ERROR(L"upgrade shop: %s has no icons/slide_box; the strip is empty\n") % kLayoutName;
    if (tale != nullptr) {
        // A quarter of the background, 256 for a width of 1024. Without the background's entry
        // mStep keeps its initial value.
        mStep = tale->mWidth / 4;
        if (tale->mWidth != 1024) {
            BR_LOG_ERROR(L"upgrade shop: \"tale\" is %d wide, not 1024; the strip will not line up\n") % tale->mWidth;
        }
    }
    const base::ImageInfo box = slide != nullptr ? *slide : base::ImageInfo();
    mViewport = new layer::ViewportLayer(nullptr, math::Rect(box.mX, 0, box.mWidth, box.mHeight));
    SetLayer(mViewport, true, false);
    SetListener(static_cast<widget::WidgetListener*>(this), false);
    mWidget = this;
    mViewport->mHitTestListener = static_cast<widget::WidgetHitTestListener*>(this);
    // The captured drag and release handlers below depend on the strip capturing the mouse when it
    // is pressed.
    mCapturesOnPress = true;
    mRestY = mStripY = box.mY;
    // The strip starts one step in, so icon 1 stands at 256 + 256 = 512, the middle.
    RestAt(mStep);
    std::int32_t top = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        auto item = std::make_unique<UpgradeItem>(mViewport, kind);
        // Only a first placement, without the strip's offset; the first OnUpdate puts the icons
        // where mStripX says.
        const float x = static_cast<float>(kind * mStep);
        item->SetX(x);
        item->SetActive(false);
        item->SetInView(x >= static_cast<float>(box.mX) && x <= static_cast<float>(box.mX + box.mWidth));
        mItems.push_back(std::move(item));
        const base::ImageInfo* icon = mLayout != nullptr ? mLayout->FindImageInfo(UpgradeIconName(kind, true)) : nullptr;
        if (icon != nullptr) top = std::min(top, icon->mY);
    }
    // The highest active icon sets the top of the viewport. When no icon was found, top still
    // holds its starting maximum and the slide box's own y is used.
    mViewport->SetY(static_cast<float>(top == std::numeric_limits<std::int32_t>::max() ? box.mY : top));
}

UpgradeWidget::~UpgradeWidget() {
    // First to last, as they were made.
    for (std::unique_ptr<UpgradeItem>& item : mItems) item.reset();
    mItems.clear();
    mSnap.reset();
    mLayout.reset();
    // The viewport is the owned root layer, which the widget's own destructor deletes.
}

// On a tie the position listed first wins, because only a strictly smaller distance replaces the
// best one.
std::int32_t UpgradeWidget::NearestSnap(std::int32_t x) {
    std::int32_t best = kSnapPositions[0];
    for (std::int32_t position : kSnapPositions) {
        if (std::abs(position - x) < std::abs(best - x)) best = position;
    }
    return best;
}

// With mStripX at 256 icon 1 is at 512 and is selected. At 384 the nearest icons are at 384 and
// 640, both outside the range, so the result is 7, none. The range is narrower than a step of 256,
// so two icons cannot match.
std::int32_t UpgradeWidget::SelectedKind() const {
    std::int32_t selected = kUpgradeKindCount;
    for (std::size_t k = 0; k < mItems.size(); ++k) {
        const std::int32_t x = mStripX + static_cast<std::int32_t>(k) * mStep;
        if (x >= 413 && x <= 611) selected = static_cast<std::int32_t>(k);
    }
    return selected;
}

// The snap moves the strip first, so the icons and the reported kind belong to the new position in
// the same frame.
BRResultEnum UpgradeWidget::OnUpdate(float seconds) {
    if (mSnap != nullptr && !mSnap->IsFinished()) {
        RestAt(static_cast<std::int32_t>(mSnap->Update(seconds)));
        mRestY = mStripY;
        // Logged once per snap: a finished one no longer passes the test above, though it stays
        // until the next release replaces it.
        if (mSnap->IsFinished()) BR_LOG(L"upgrade shop: the strip stops at upgrade %d\n") % SelectedKind();
    }
    for (const std::unique_ptr<UpgradeItem>& item : mItems) {
        if (item->mEffect != nullptr) item->mEffect->Update(seconds);
    }
    const math::Vector4& view = mViewport->GetRect();
    for (std::size_t k = 0; k < mItems.size(); ++k) {
        const float x = static_cast<float>(mStripX + static_cast<std::int32_t>(k) * mStep);
        // SetX comes before SetInView, so an icon leaving the view saves the state that belongs to
        // its new position.
        mItems[k]->SetX(x);
        mItems[k]->SetInView(view.x <= x && x <= view.x + view.width);
    }
    if (mSelected) mSelected(SelectedKind());
    return BR_OK;
}

BRResultEnum UpgradeWidget::OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) {
    const BRResultEnum result = widget::WidgetListener::OnCapturedMouseDrag(capture, point);
    // The offset is counted from the resting position and the grab point, not from the last move,
    // so rounding does not add up. From 256, a drag of 100 to the left gives 156 and puts icon 1
    // at 412, just out of the selected range.
    mStripX = mRestX + static_cast<std::int32_t>(point.x - capture.mGrabPoint.x);
    return result;
}

BRResultEnum UpgradeWidget::OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                              std::uint32_t button) {
    const BRResultEnum result = widget::WidgetListener::OnCapturedMouseUp(capture, point, button);
    std::int32_t target = NearestSnap(mStripX);
    // The strip moves sideways only: a release near its press sideways is a click. (The grab
    // point is the viewport's own; it stands at x 0 in its parent.)
    if (std::abs(point.x - capture.mGrabPoint.x) <= kClickSlop) {
        // A click: the item under it comes to the middle, where a drag would have brought it.
        const float viewX = point.x - (capture.mParentSpace ? mViewport->mPosition.x : 0.0f);
        const float offset = (viewX - static_cast<float>(mStripX)) / static_cast<float>(mStep);
        // With the strip at 256, a click at 760 gives (760 - 256) / 256 = 1.97, so icon 2, whose
        // target is sought near 512 - 2 * 256 = 0. A click beyond the first or last icon keeps the
        // nearest stop.
        const auto kind = static_cast<std::int32_t>(std::lround(offset));
        if (kind >= 0 && kind < static_cast<std::int32_t>(mItems.size())) target = NearestSnap(512 - kind * mStep);
    }
    // Starting from the current position keeps the strip from jumping; a snap still under way is
    // dropped.
    mSnap = std::make_unique<StripSnap>(static_cast<float>(mStripX), static_cast<float>(target), kSnapSeconds);
    return result;
}

PageDots::PageDots(layer::Layer* parent) : mParent(parent) {
    mLayout.reset(OpenShopLayout());
    const base::ImageInfo* back = mLayout != nullptr ? mLayout->FindImageInfo(L"pages/pages_back") : nullptr;
    const base::ImageInfo* full = mLayout != nullptr ? mLayout->FindImageInfo(L"pages/pages_full") : nullptr;
    if (back == nullptr || full == nullptr) BR_LOG_ERROR(L"upgrade shop: %s lacks its page dots\n") % kLayoutName;
    if (back != nullptr) mBackInfo = *back;
    if (full != nullptr) mFullInfo = *full;
    const std::int32_t w = mBackInfo.mWidth;
    for (std::int32_t i = -1; i <= 1; ++i) {
        LayoutItem dot = CreateLayoutImage(mLayout.get(), L"pages/pages_back", mParent);
        // The dots stand two dot widths apart around the layout's position: with x 500 and width
        // 10 they are at 480, 500 and 520. The full dots use the same step, so each lies over its
        // back dot.
        dot.layer->SetX(static_cast<float>(mBackInfo.mX + 2 * w * i));
        dot.layer->SetY(static_cast<float>(mBackInfo.mY));
        mBackDots.push_back(std::move(dot));
    }
    for (std::int32_t i = -1; i <= 1; ++i) {
        LayoutItem dot = CreateLayoutImage(mLayout.get(), L"pages/pages_full", mParent);
        dot.layer->SetX(static_cast<float>(mFullInfo.mX + 2 * w * i));
        dot.layer->SetY(static_cast<float>(mFullInfo.mY));
        dot.layer->mVisible = false;
        mFullDots.push_back(std::move(dot));
    }
}

// The full dots, then the back dots, each in order, then the layout: the members' reverse order.
PageDots::~PageDots() = default;

// Three kinds share a page: 0 to 2 light the first dot, 3 to 5 the second and 6 the third. Any
// other kind leaves the dots unchanged, so they do not go out while the strip is between icons.
void PageDots::Select(std::int32_t kind) {
    if (kind < 0 || kind > 6) return;
    const std::size_t page = static_cast<std::size_t>(kind / 3);
    for (std::size_t i = 0; i < mFullDots.size(); ++i) mFullDots[i].layer->mVisible = i == page;
}

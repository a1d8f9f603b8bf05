/*
 * Builds the level buttons of the chapter map and the veil over a locked chapter.
 * LevelButtonImages loads the textures and stores their places relative to one centre;
 * LevelButton::Init hangs image layers on those textures, so the image set must outlive the
 * buttons that show it. OnUpdate drives both animations of a button: the hover and press looks,
 * and the slide that StartSlideIn arms. ClusterLock keeps one fade value, mValue; SetLocked picks
 * its direction, and Update moves it and writes it into the layers.
 */
#include "Shell/LevelButton.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/Progression.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/LevelStartDialog.h"

#include <algorithm>
#include <cmath>

// The order must match the Index enum, because the same number picks a name here and an entry in
// mEntries: "level/lock" is at 4, the value of kLock.
const wchar_t* const LevelButtonImages::kNames[kCount] = {
    L"level/in",   L"level/ac",        L"level/sh",    L"level/locked", L"level/lock",
    L"level/star_back", L"level/star1", L"level/star2", L"level/star3",
};

LevelButtonImages::~LevelButtonImages() { Release(); }

// The pointers become null after the delete, so the destructor finds nothing left to delete after
// an explicit Release.
void LevelButtonImages::Release() {
    for (Entry& entry : mEntries) {
        delete entry.texture;
        entry.texture = nullptr;
    }
}

float LevelButtonImages::Height(Index index) const {
    const render::TextureHandle* texture = mEntries[index].texture;
    return texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

// The entry changes on success alone; a failed load leaves its old texture and position in place.
// The position stored here is the element's corner in the layout, which Load then makes relative
// to the centre.
BRResultEnum LoadButtonImage(file::ImageContainer* layout, const std::wstring& name, LevelButtonImages::Entry& entry) {
    base::ImageInfo info;
    render::TextureHandle* texture = nullptr;
    if (gRender == nullptr || gRender->GetTexture(name, layout, &texture, &info) != BR_OK || texture == nullptr) {
        BR_LOG_ERROR(L"level button image %s is missing from the map layout\n") % name;
        return BR_FAIL;
    }
    delete entry.texture;
    entry.texture = texture;
    entry.position = math::Vector3(static_cast<float>(info.mX), static_cast<float>(info.mY), 0.0f);
    return BR_OK;
}

BRResultEnum LevelButtonImages::Load(file::ImageContainer* layout) {
    for (std::uint32_t index = 0; index < kCount; ++index) {
        const BRResultEnum result = LoadButtonImage(layout, kNames[index], mEntries[index]);
        if (result != BR_OK) return result;
        // kIn is the first index, so the centre is known before the first subtraction below. With
        // its corner at (100, 40) and a texture of 75 by 60, the centre is (floor(137.5),
        // floor(70)) = (137, 70), and the entry's own position becomes (-37, -30).
        if (index == kIn) {
            const render::TextureHandle* in = mEntries[kIn].texture;
            const math::Vector3 corner = mEntries[kIn].position;
            mCentre = math::Vector3(std::floor(corner.x + static_cast<float>(in->GetWidth()) / 2.0f),
                                    std::floor(corner.y + static_cast<float>(in->GetHeight()) / 2.0f), 0.0f);
        }
        mEntries[index].position = mEntries[index].position - mCentre;
    }
    return BR_OK;
}

LevelButton::LevelButton(LevelSelectDialog* dialog) : mDialog(dialog) {}

LevelButton::~LevelButton() {
    // The helper deletes the layers; the textures stay with the map.
    mNormalImage = mActiveImage = nullptr;
}

widget::WidgetClassId& LevelButton::StaticClassId() {
    // The lambda runs once, on the first call, so the buttons share one id derived from that of
    // widget::Button.
    static widget::WidgetClassId id = [] {
        widget::WidgetClassId derived;
        derived.InitDerived(widget::Button::StaticClassId());
        return derived;
    }();
    return id;
}

const widget::WidgetClassId& LevelButton::GetClassId() const { return StaticClassId(); }

// The flag inFront chooses between AddLayer and InsertLayer, that is, whether the image lands in
// front of or behind what the parent already holds. An image without a texture is logged and fails
// before any layer is made.
BRResultEnum LevelButton::AddSharedImage(const LevelButtonImages& images, LevelButtonImages::Index index,
                                         gui::HitMode mode, layer::Layer* parent, bool inFront,
                                         layer::ImageLayer** out) {
    const LevelButtonImages::Entry& entry = images.mEntries[index];
    if (entry.texture == nullptr) {
        BR_LOG_ERROR(L"level button: no image %s\n") % LevelButtonImages::kNames[index];
        return BR_FAIL;
    }
    auto* image = new layer::ImageLayer;
    // Passing false leaves the texture with the image set, since other buttons draw the same one.
    image->SetImage(entry.texture, false);
    image->SetPosition(entry.position);
    image->mHitTestListener = static_cast<widget::WidgetHitTestListener*>(this);
    const BRResultEnum result = inFront ? AddLayer(image, mode, parent) : InsertLayer(image, mode, parent);
    if (out != nullptr) *out = image;
    return result;
}

// Ties the widget to its control layer first, because the helper then builds everything under that
// layer. The container is null, as the pictures come from the shared set and not from a layout.
// The first step that fails ends the build and its result is returned.
BRResultEnum LevelButton::Init(const LevelButtonImages& images, const RefCountedPtr<render::Font>& font,
                               const std::wstring& caption, std::int32_t stars, std::int32_t level, bool locked) {
    mLocked = locked;
    mLevel = level;
    BRResultEnum result = SetWidget(this, false);
    if (result != BR_OK) return result;
    SetLayer(GetControlLayer(), false, false);
    result = InitWithContainer(nullptr, this, static_cast<widget::WidgetHitTestListener*>(this), GetControlLayer(), false);
    if (result != BR_OK) return result;

    // The visuals go behind the star images; the press squashes them alone.
    mVisuals = new layer::Layer;
    if ((result = InsertLayer(mVisuals, gui::kHitKeep, nullptr)) != BR_OK) return result;
    using Index = LevelButtonImages::Index;
    // An unlocked button lays the active picture over the normal one, for OnUpdate to fade between
    // them, and puts the shadow behind both. A locked button gets one picture and the lock
    // instead, and mActiveImage stays null.
    if (!locked) {
        if ((result = AddSharedImage(images, Index::kIn, gui::kHitKeep, mVisuals, true, &mNormalImage)) != BR_OK)
            return result;
        if ((result = AddSharedImage(images, Index::kActive, gui::kHitKeep, mVisuals, true, &mActiveImage)) != BR_OK)
            return result;
        if ((result = AddSharedImage(images, Index::kShadow, gui::kHitNone, mVisuals, false, nullptr)) != BR_OK)
            return result;
    } else {
        if ((result = AddSharedImage(images, Index::kLocked, gui::kHitTrap, mVisuals, true, &mNormalImage)) != BR_OK)
            return result;
        if ((result = AddSharedImage(images, Index::kLock, gui::kHitNone, mVisuals, true, &mLockImage)) != BR_OK)
            return result;
    }

    if ((result = CreateCenteredText(*this, font, caption, mVisuals, &mCaption)) != BR_OK) return result;
    mCaption->mTextStyle.mExtraAdvance = 2.0f;
    // The style was changed directly, so the cached content box is marked invalid by hand.
    mCaption->mContentBoxValid = false;

    const Index starImages[4] = {Index::kStarBack, Index::kStar1, Index::kStar2, Index::kStar3};
    // A locked level shows its empty star slots only.
    const std::int32_t shown = locked ? 1 : 1 + std::max(0, std::min(stars, 3));
    // With stars = 2, shown is 3: star_back, star1 and star2. Star counts outside 0 to 3 are
    // clamped, so the index stays within the four slots. The count grows after each success and so
    // covers just the slots that were filled.
    for (std::int32_t i = 0; i < shown; ++i) {
        result = AddSharedImage(images, starImages[i], gui::kHitTrap, GetControlLayer(), true, &mStarImages[i]);
        if (result != BR_OK) return result;
        mStarImageCount = static_cast<std::uint32_t>(i + 1);
    }

    // The image positions are relative to the centre, so moving the control layer there puts them
    // back at their layout places: an image at -37 under a centre of 137 stands at 100 again.
    GetControlLayer()->SetPosition(images.mCentre);
    mCaption->SnapToPixels();
    return LevelButton::OnStateChanged(widget::kButtonNormal);
}

// Just one of the two pictures takes hits at a time: the normal one in the normal state, the
// active one in any other. This is separate from their opacity, which OnUpdate fades gradually.
BRResultEnum LevelButton::OnStateChanged(std::uint32_t state) {
    if (mLocked) return BR_OK;
    const bool normal = state == widget::kButtonNormal;
    if (mNormalImage != nullptr) mNormalImage->mHitTestable = normal;
    if (mActiveImage != nullptr) mActiveImage->mHitTestable = !normal;
    return BR_OK;
}

BRResultEnum LevelButton::OnUpdate(float seconds) {
    if (!mLocked) {
        const std::uint32_t state = widget::Button::mState;
        // A pressed button counts as hovered too, so the glow does not fade while the mouse button
        // is held.
        const bool over = state == widget::kButtonMouseOver || state == widget::kButtonPressed;
        math::Approach(mHover, gButtonHoverSpeed * seconds, over ? 1.0f : 0.0f);
        math::Approach(mPress, gButtonPressSpeed * seconds, state == widget::kButtonPressed ? 1.0f : 0.0f);
        if (mActiveImage != nullptr) mActiveImage->mAlpha = mHover;
        if (mNormalImage != nullptr) mNormalImage->mAlpha = NormalOpacity(mHover);
        ApplySquash(mVisuals, mPress);
    }
    if (!mSliding) return BR_OK;
    if (mSlideDelay > 0.0f) {
        // Transparent (from StartSlideIn) until the delay has passed; the frame in which it
        // runs out moves already.
        math::Approach(mSlideDelay, seconds, 0.0f);
        if (mSlideDelay > 0.0f) return BR_OK;
    }
    // A duration of 0 or less makes the step 1, so the slide arrives in a single frame and nothing
    // is divided by zero.
    const float step = mSlideDuration > 0.0f ? seconds / mSlideDuration : 1.0f;
    math::Approach(mSlideProgress, step, 1.0f);
    const bool arrived = mSlideProgress == 1.0f;
    const float p = mSlideProgress;
    layer::Layer* layer = GetControlLayer();
    layer->mAlpha = p;
    // At p = 0.25, coming from the left, the opacity is 0.25, the horizontal scale 1 + 0.2 * 0.75
    // = 1.15, and x lies 0.75 * 50 = 37.5 left of the base. At p = 1 the scale is 1 and the offset
    // 0, so the button ends exactly on its base position.
    layer->SetScaleX(1.0f + 0.2f * (1.0f - p));
    layer->SetX(mBasePosition.x + (1.0f - p) * 50.0f * (mSlideFromLeft ? -1.0f : 1.0f));
    if (!arrived) return BR_OK;
    mSliding = false;
    return SetDisabled(false);
}

// The current position becomes the end of the slide, so the button must be placed before this
// call. A running slide is refused because its x is shifted, and that shifted x would become the
// new base. The button is disabled here and enabled again by OnUpdate on arrival, so the slide
// needs updates to finish.
BRResultEnum LevelButton::StartSlideIn(float delay, float duration, bool fromLeft) {
    if (mSliding) return BR_FAIL;
    mSlideProgress = 0.0f;
    mSlideDelay = delay;
    mSlideDuration = duration;
    mBasePosition = GetControlLayer()->mPosition;
    GetControlLayer()->mAlpha = 0.0f;
    mSliding = true;
    mSlideFromLeft = fromLeft;
    return SetDisabled(true);
}

BRResultEnum LevelButton::Click() {
    PlayGuiSound(L"button_click");
    const BRResultEnum result = LevelStartDialog::Show(mLevel, mDialog);
    // Levels count from 0 in the code, so the log adds 1: mLevel 0 is reported as level 1.
    if (result != BR_OK) BR_LOG_ERROR(L"level %d does not open; the map stays\n") % (mLevel + 1);
    return result;
}

ClusterLock::ClusterLock(float duration) : mDuration(duration) {}

ClusterLock::~ClusterLock() { mBackImage = nullptr; mText = nullptr; }

void ClusterLock::SetLayersVisible(bool visible) {
    if (mBackImage != nullptr) mBackImage->mVisible = visible;
    if (mText != nullptr) mText->mVisible = visible;
}

// Both elements are required, but unlock_txt serves only as a box for the text and no picture is
// made of it.
BRResultEnum ClusterLock::Init(file::ImageContainer* layout, std::int32_t chapter) {
    BRResultEnum result = InitWithContainer(layout, nullptr, nullptr, this, false);
    if (result != BR_OK) return result;
    if ((result = AddImageLayer(L"lock_back", gui::kHitNone, nullptr, &mBackImage)) != BR_OK) {
        BR_LOG_ERROR(L"chapter lock: the map layout has no lock_back\n");
        return result;
    }
    const base::ImageInfo* box = layout != nullptr ? layout->FindImageInfo(L"unlock_txt") : nullptr;
    if (box == nullptr) {
        BR_LOG_ERROR(L"chapter lock: the map layout has no unlock_txt\n");
        return BR_FAIL;
    }
    mLockText = GetGuiText(L"LevelSelectLock");
    mText = new layer::TextLayer(GetGameFont(L"data/font/42"), mLockText);
    mText->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
    mText->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;
    mText->mTextStyle.mAlignment = render::TEXT_ALIGN_CENTER;
    mText->mTextStyle.mWrapWidth = static_cast<float>(box->mWidth);
    mText->mTextStyle.mExtraAdvance = 2.0f;
    mText->mContentBoxValid = false;
    // The text is centred on its position, so it is put at the middle of the box: x 200 and width
    // 300 give 350.
    mText->SetX(static_cast<float>(box->mX) + static_cast<float>(box->mWidth) / 2.0f);
    mText->SetY(static_cast<float>(box->mY) + static_cast<float>(box->mHeight) / 2.0f);
    mText->SnapToPixels();
    if ((result = AddLayer(mText, gui::kHitNone, nullptr)) != BR_OK) return result;

    mLocked = IsClusterLocked(static_cast<std::uint32_t>(chapter));
    // A locked chapter needs no more work, as mValue starts at 1 and the veil shows at full
    // strength.
    if (!mLocked) {
        SetLayersVisible(false);
        // Faded out, so that paging to a locked chapter fades the lock in.
        mValue = 0.0f;
        mBackImage->mAlpha = 0.0f;
        mText->mAlpha = 0.0f;
        mText->SetText(L"");
    }
    return BR_OK;
}

// An unchanged lock state returns early and leaves a running fade alone. On a change mValue is not
// reset, so a fade that turns round at 0.4 goes on from 0.4. When unlocking, the layers stay
// visible until Update has brought the value to 0.
void ClusterLock::SetLocked(std::int32_t chapter) {
    const bool locked = IsClusterLocked(static_cast<std::uint32_t>(chapter));
    if (locked == mLocked) return;
    mLocked = locked;
    if (locked) {
        mHiding = false;
        mShowing = true;
        SetLayersVisible(true);
    } else {
        mHiding = true;
        mShowing = false;
    }
}

// An unlocked chapter blanks the text but does not hide the layers, so the background can finish
// fading out. The fade flags and mValue are left alone. Since mLocked is set here as well, a later
// SetLocked for the same state starts no fade; to get one, SetLocked must come first.
void ClusterLock::ShowFor(std::int32_t chapter) {
    mLocked = IsClusterLocked(static_cast<std::uint32_t>(chapter));
    if (mText == nullptr) return;
    if (mLocked) {
        SetLayersVisible(true);
        mText->SetText(mLockText);
    } else {
        mText->SetText(L"");
    }
}

void ClusterLock::Update(float seconds, float chapterOpacity) {
    const float step = mDuration > 0.0f ? seconds / mDuration : 1.0f;
    // Each fade ends in the frame in which the value arrives.
    if (mHiding) {
        math::Approach(mValue, step, 0.0f);
        if (mValue == 0.0f) {
            SetLayersVisible(false);
            mHiding = false;
        }
    } else if (mShowing) {
        math::Approach(mValue, step, 1.0f);
        if (mValue == 1.0f) mShowing = false;
    }
    if (mBackImage != nullptr) mBackImage->mAlpha = mValue;
    // The text fades with both values: chapterOpacity 0.5 and mValue 0.8 give 0.4, while the
    // background stays at 0.8.
    if (mText != nullptr) mText->mAlpha = chapterOpacity * mValue;
}

// Without a background picture the rectangle is all zeros, so callers get an empty area instead of
// a failure.
math::Vector4 ClusterLock::GetBackRect() const {
    if (mBackImage == nullptr || mBackImage->GetImage() == nullptr) return math::Vector4(0, 0, 0, 0);
    return math::Vector4(mBackImage->mPosition.x, mBackImage->mPosition.y,
                         static_cast<float>(mBackImage->GetImage()->GetWidth()),
                         static_cast<float>(mBackImage->GetImage()->GetHeight()));
}

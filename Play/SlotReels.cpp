/*
 * Moves a reel strip and its prize frame by frame: small states hold the running time, while their
 * owners hold the layers and decide what follows. A strip is laid out for a target icon and then
 * started; its state fades the window in, scrolls until the stopped callback fires, and fades out
 * when asked. A prize gets its symbol, is revealed, grows at home, flies to a panel and reports
 * its arrival. Layout must precede Start, and SetSymbol must precede Reveal, because neither Start
 * nor Reveal rewinds the scroll or the flight.
 */
#include "Play/SlotReels.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Play/SlotSymbols.h"

#include <algorithm>

namespace {

// The fade uses its time directly as alpha, and the flight uses its own as the fraction of the way
// covered, so both lengths must stay at exactly 1 second.
constexpr float kFadeSeconds = 1.0f;
constexpr float kMaxScrollSeconds = 2.0f;
constexpr float kScaleSeconds = 0.5f;
constexpr float kFlySeconds = 1.0f;

// The element's rectangle; zeros for a missing one.
base::ImageInfo ElementOf(file::ImageContainer* layout, const std::wstring& name) {
    if (layout != nullptr) {
        if (const base::ImageInfo* info = layout->FindImageInfo(name)) return *info;
    }
    return {};
}

void SetVisible(const LayoutItem& item, bool visible) {
    if (item.layer != nullptr) item.layer->mVisible = visible;
}

math::Vector3 At(std::int32_t x, std::int32_t y) {
    return math::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

}  // namespace

void ShuffleState::Update(float dt) {
    ShuffleAnimator& strip = *mOwner;
    // While either flag is set the scroll stands still. If both are set, the fade-in is served and
    // cleared first, and the fade-out then starts from zero.
    if (mFadeIn || mFadeOut) {
        mTime = std::min(mTime + dt, kFadeSeconds);
        strip.PlaceStrip();
        if (strip.mWindow.layer != nullptr) strip.mWindow.layer->mAlpha = mFadeIn ? mTime : 1.0f - mTime;
        if (mTime >= kFadeSeconds) {
            (mFadeIn ? mFadeIn : mFadeOut) = false;
            mTime = 0.0f;
        }
        return;
    }
    strip.Scroll(dt);
}

void ShuffleAnimator::Scroll(float dt) {
    // Only time beyond the duration ends the scroll, so the cap must stay above it. The last icon,
    // 32, takes 32 x 2/33 = 1.94 s; a target of 33 would need exactly 2 s and never stop.
    mElapsed = std::min(mElapsed + dt, kMaxScrollSeconds);
    const float duration = ScrollDuration();
    if (mElapsed > duration) {
        mElapsed = duration;
        PlaceStrip();
        if (!mFinished) {
            // mFinished limits the callback to one call per Start, although Scroll may go on being
            // called. The flags change after it, so the callback still sees mRunning as true.
            if (mStopped) mStopped(this);
            mRunning = false;
            mFinished = true;
        }
        return;
    }
    PlaceStrip();
}

ShuffleAnimator::ShuffleAnimator(layer::Layer* parent, StoppedCallback stopped)
    : mParent(parent), mStopped(std::move(stopped)) {
    mWindow = CreateLayoutImageFromFile(L"data/gui/interface", L"slot/slot_back/slot_back", parent);
    mWindow.layer->SetPosition(At(0, 0));
    mWindow.layer->mHitTestable = false;
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(L"data/gui/interface"));
    for (std::int32_t i = 0; i < kIconCount; ++i) {
        // The symbols repeat every four icons, so index 8 shows the time symbol and index 31 the
        // crystal.
        mIcons[i] = CreateLayoutImage(layout.get(), SlotSymbolIcon(i % 4), mWindow.layer);
        mIcons[i].layer->mHitTestable = false;
    }
    Layout(0);
}

ShuffleAnimator::~ShuffleAnimator() {
    mState.reset();
    for (LayoutItem& icon : mIcons) LayoutItem::Release(icon);
    LayoutItem::Release(mWindow);
}

void ShuffleAnimator::Layout(std::uint32_t target) {
    mTarget = target;
    mWindow.layer->mVisible = false;
    const std::int32_t windowWidth = mWindow.info->mWidth;
    for (std::int32_t i = 0; i < kIconCount; ++i) {
        const std::int32_t x = (windowWidth - mIcons[i].info->mWidth) / 2;
        mIcons[i].layer->SetPosition(At(x, kStripTop - kIconStep * i));
        mIcons[i].layer->mVisible = true;
    }
    mElapsed = 0.0f;
    // The distance carries the target from its resting place to the window's middle. With a window
    // 106 high and icons 36 high the middle is 35; icon 8 rests at 106 - 280 = -174, so the strip
    // moves 209.
    const std::int32_t middle = static_cast<std::int32_t>((mWindow.info->mHeight - mIcons[0].info->mHeight) * 0.5f);
    mDistance = middle - (kStripTop - kIconStep * static_cast<std::int32_t>(mTarget));
}

void ShuffleAnimator::PlaceStrip() {
    const float duration = ScrollDuration();
    // A strip without a scroll rests at its end.
    const std::int32_t moved =
        duration > 0.0f ? static_cast<std::int32_t>(static_cast<float>(mDistance) * mElapsed / duration) : mDistance;
    const std::int32_t y0 = moved + kStripTop;
    // With a move of 209, y0 ends at 315: icon 8 stands at 35, icons 6, 7 and 9 show at 105, 70
    // and 0, and icon 10 at -35 is hidden.
    for (std::int32_t i = 0; i < kIconCount; ++i) {
        const std::int32_t y = y0 - kIconStep * i;
        layer::Layer* icon = mIcons[i].layer;
        icon->SetPosition(At(static_cast<std::int32_t>(icon->mPosition.x), y));
        icon->mVisible = y >= 0 && y <= kStripTop;
    }
}

std::int32_t ShuffleAnimator::IconY(std::int32_t i) const {
    return static_cast<std::int32_t>(mIcons[i].layer->mPosition.y);
}

void ShuffleAnimator::Start() {
    mWindow.layer->mVisible = true;
    mState = std::make_unique<ShuffleState>(this);
    mRunning = true;
    mFinished = false;
}

void ShuffleAnimator::StartFadeOut() {
    if (mState != nullptr) mState->FadeOut();
}

void ShuffleAnimator::Stop() {
    mWindow.layer->mVisible = false;
    mRunning = false;
    mFinished = false;
    mState.reset();
}

void ScaleState::Update(float dt) {
    mTime = std::min(mTime + dt, kScaleSeconds);
    // The scale ends at 1 + 0.8 x 0.5 = 1.4, and the group keeps it during the flight until Reveal
    // sets it back to 1.
    const float s = 1.0f + 0.8f * mTime;
    mOwner->mGroup->SetScale(math::Vector3(s, s, 1.0f));
    if (mTime >= kScaleSeconds) mOwner->StartFlight();
}

void FlyState::Update(float dt) {
    mTime = std::min(mTime + dt, kFlySeconds);
    const float x = static_cast<float>(mStartX) + static_cast<float>(mEndX - mStartX) * mTime;
    const float y = static_cast<float>(mStartY) + static_cast<float>(mEndY - mStartY) * mTime;
    // mOwner is read again after this call, so the shown callback must leave this flight alive;
    // SetSymbol would replace it.
    if (mTime >= kFlySeconds) mOwner->Arrive();
    mOwner->mGroup->SetPosition(math::Vector3(x, y, 0.0f));
}

void SlotPrize::Arrive() {
    if (mDone) return;
    // The callback may reset this prize, which interrupts the flash, so the flash is set playing
    // only afterwards.
    if (mShown) mShown();
    mActive = false;
    mDone = true;
    if (mFlash != nullptr) mFlash->SetState(render::PARTICLE_STATE_PLAYING);
}

SlotPrize::SlotPrize(layer::Layer* parent, std::int32_t colour, ShownCallback shown)
    : mParent(parent), mColour(colour), mShown(std::move(shown)) {
    mLayout.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/interface"));
    mGroup = std::make_unique<layer::Layer>();
    mGroup->mHitTestable = false;
    mFlashLayer = std::make_unique<layer::ParticlesLayer>();
    mFlashLayer->mHitTestable = false;
    mFlash.reset(render::ParticleSystem::Instance().CreateEmitter("slot_flash"));
    const base::ImageInfo back = ElementOf(mLayout.get(), SlotBackElement(colour));
    const base::ImageInfo frame = ElementOf(mLayout.get(), L"slot/frames/frame_5");
    const base::ImageInfo icon = ElementOf(mLayout.get(), SlotSymbolIcon(kSlotTime));
    // Home is the icon's centre, counted from the frame's corner: a back at x 250, a frame at 100
    // and an icon 40 wide give 250 - 100 + 20 + 2 = 172.
    mHomeX = back.mX - frame.mX + icon.mWidth / 2 + 2;
    mHomeY = frame.mHeight / 2;
    mGroup->SetPosition(At(mHomeX, mHomeY));
    if (mParent != nullptr) mParent->AddChild(mGroup.get());
    if (mFlash != nullptr) {
        mFlash->SetLoopMode(2);
        mFlash->SetPosition(0.0f, 0.0f, 0);
        mFlash->SetState(render::PARTICLE_STATE_INTERRUPTED);
        mFlashLayer->SetEmitter(mFlash.get(), false);
    }
    mGroup->AddChild(mFlashLayer.get());
}

SlotPrize::~SlotPrize() {
    // mCurrent only borrows one of the two states, so it is cleared before they go. The layer lets
    // go of the emitter before the emitter is deleted.
    mCurrent = nullptr;
    mScale.reset();
    mFly.reset();
    LayoutItem::Release(mIcon);
    mFlashLayer->SetEmitter(nullptr, false);
    mFlash.reset();
    DestroyTypedLayer(mFlashLayer);
    DestroyTypedLayer(mGroup);
}

void SlotPrize::TargetPoint(file::ImageContainer* layout, std::int32_t symbol, std::int32_t& x, std::int32_t& y) {
    // Crystals share the score panel with the score symbol, as does any other number.
    const wchar_t* element = symbol == kSlotTime   ? L"timer/timer_back"
                             : symbol == kSlotLuck ? L"quests/quests_back"
                                                   : L"time_score/score_back";
    const base::ImageInfo info = ElementOf(layout, element);
    x = info.mX + info.mWidth / 2;
    y = info.mY + info.mHeight / 2;
}

void SlotPrize::SetSymbol(std::int32_t symbol) {
    mSymbol = symbol;
    if (mCurrent == mFly.get()) mCurrent = nullptr;
    mFly.reset();
    LayoutItem::Release(mIcon);
    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    TargetPoint(mLayout.get(), symbol, targetX, targetY);
    mIcon = CreateLayoutImage(mLayout.get(), SlotSymbolIcon(symbol), mGroup.get());
    mIcon.layer->SetPosition(At(-mIcon.info->mWidth / 2, -mIcon.info->mHeight / 2));
    mIcon.layer->mVisible = false;
    mIcon.layer->mHitTestable = false;
    // Panel centres are in layout space but the group moves in its parent's, so a centre at x 400
    // under a parent at 100 becomes 300. The parent must already be in place, as the end point is
    // fixed here.
    const math::Vector3 parent = mParent != nullptr ? mParent->mPosition : math::Vector3();
    mFly = std::make_unique<FlyState>(this, mHomeX, mHomeY, static_cast<std::int32_t>(targetX - parent.x),
                                      static_cast<std::int32_t>(targetY - parent.y));
}

void SlotPrize::Reveal() {
    mActive = true;
    mDone = false;
    if (mFlash != nullptr) mFlash->SetState(render::PARTICLE_STATE_INTERRUPTED);
    mScale = std::make_unique<ScaleState>(this);
    mCurrent = mScale.get();
    mGroup->SetPosition(At(mHomeX, mHomeY));
    mGroup->SetScale(math::Vector3(1.0f, 1.0f, 1.0f));
    SetVisible(mIcon, true);
}

void SlotPrize::Reset() {
    mActive = false;
    mDone = false;
    if (mFlash != nullptr) mFlash->SetState(render::PARTICLE_STATE_INTERRUPTED);
    SetVisible(mIcon, false);
}

void SlotPrize::Cancel() {
    Reset();
    mCurrent = nullptr;
}

void SlotPrize::Update(float dt) {
    // The flash advances for an inactive prize too, because Arrive starts it and ends the activity
    // in the same call.
    if (mFlash != nullptr) mFlash->Update(dt);
    if (mActive && mCurrent != nullptr) mCurrent->Update(dt);
}

/*
 * Charges one bar per colour from collected chips and spins the reels when all bars are full.
 * AddCharge leads to StartShuffle, which draws the symbols before anything moves; each reel then
 * reports to OnReelStopped, the last one starts the reveal of the prizes, and the first prize to
 * finish passes the symbols to the listener in OnPrizeShown. Update must run each frame, since it
 * drives the reels, the prizes, the effect and the fade of the middle frame. Reels and prizes
 * share one index throughout.
 */
#include "Play/SlotMachine.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/SlotBuy.h"
#include "Play/SlotReels.h"

#include <algorithm>
#include <cmath>

namespace {

// One state serves every machine, so their draws come from a single sequence; setting it back to 1
// repeats that sequence.
std::uint32_t gSlotState = 1;

// The bars from left to right.
constexpr std::int32_t kBarColours[] = {3, 4, 2, 1};

// The alpha formula in Update uses the factor 2, the inverse of this time; change them together.
constexpr float kMiddleFadeSeconds = 0.5f;

}  // namespace

std::uint32_t SlotRandom() {
    // The unsigned product wraps at 32 bits, which the generator relies on. From state 1 the next
    // state is 2745024, and its bits from 16 upwards give 41; results lie in 0 to 32767.
    gSlotState = gSlotState * 214013u + 2531011u;
    return (gSlotState >> 16) & 0x7fffu;
}

void ResetSlotRandom() { gSlotState = 1; }

std::int32_t DrawSlotIndex() {
    const double r = static_cast<double>(SlotRandom());
    // Scales the draw to 8 to 31 and rounds: 0 gives 8, 41 also gives 8, and 32767 gives 31.
    // Rounding leaves the two end values about half as likely as each one between them. The 24
    // values hold each remainder by 4 six times.
    return static_cast<std::int32_t>(std::floor(23.0 * r / 32767.0 + 8.0 + 0.5));
}

ProgressLayer* SlotColorBar::Fill() const {
    return pictures ? static_cast<ProgressLayer*>(pictures->fill.layer) : nullptr;
}

SlotMachine::SlotMachine(ShuffleListener* listener, layer::Layer* parent, std::int32_t level)
    : mListener(listener), mParent(parent), mLevel(level) {
    // The buy button comes first because CreateReels, at the end, asks it whether the fifth reel
    // exists. The frame must also be there by then, as the prizes are attached to it.
    mBuyButton = std::make_unique<SlotBuyButton>(level, parent, [this] { AddBoughtReel(); });
    CreateColorBars();
    mFrame = CreateLayoutImageFromFile(L"data/gui/interface", L"slot/frames/frame_5", parent);
    mMiddleFrame = CreateLayoutImageFromFile(L"data/gui/interface", L"slot/frames/middle_frame_5", parent);
    mMiddleFrame.layer->mVisible = false;
    // Pictures only: presses go through them to the buy picture beneath.
    mFrame.layer->mHitTestable = false;
    mMiddleFrame.layer->mHitTestable = false;
    mParticles = std::make_unique<layer::ParticlesLayer>();
    mParticles->mHitTestable = false;
    mEffect.reset(render::ParticleSystem::Instance().CreateEmitter("slot"));
    if (mEffect != nullptr) {
        mEffect->SetLoopMode(2);
        mEffect->SetPosition(static_cast<float>(mMiddleFrame.info->mX), static_cast<float>(mMiddleFrame.info->mY), 1);
        mEffect->SetPosition(0.0f, 0.0f, 1);
        mParticles->SetEmitter(mEffect.get(), false);
    }
    mMiddleFrame.layer->AddChild(mParticles.get());
    CreateReels();
    ResetBars();
}

SlotMachine::~SlotMachine() {
    // The particles layer only borrows the emitter, so it lets go of it before mEffect is
    // destroyed.
    if (mParticles != nullptr) mParticles->SetEmitter(nullptr, false);
    mEffect.reset();
    DestroyTypedLayer(mParticles);
    // The prizes hang under the frame and the strips under the bars: both go first.
    mPrizes.clear();
    mAnimators.clear();
    // The bought reel is built on the purple back, which belongs to the buy button, so the button
    // may go only after the reels.
    mBuyButton.reset();
    LayoutItem::Release(mMiddleFrame);
    LayoutItem::Release(mFrame);
    for (SlotColorBar& bar : mBars) bar.Release();
    mBars.clear();
}

void SlotMachine::CreateColorBars() {
    for (std::int32_t colour : kBarColours) {
        SlotColorBar bar;
        bar.colour = colour;
        bar.parent = mParent;
        // Copying a bar shares these pictures, so the copy stored in mBars refers to the same
        // layers.
        bar.pictures = std::make_shared<SlotBarPictures>();
        bar.pictures->back = CreateLayoutImageFromFile(L"data/gui/interface", SlotBackElement(colour), mParent);
        bar.pictures->fill = CreateLayoutProgressFromFile(SlotFillElement(colour), mParent);
        bar.pictures->back.layer->mHitTestable = false;
        layer::Layer* fill = bar.pictures->fill.layer;
        // A progress picture draws shifted once more by its own position.
        fill->SetPosition(math::Vector3(static_cast<float>(bar.pictures->fill.info->mX / 2),
                                        static_cast<float>(bar.pictures->fill.info->mY / 2), 0.0f));
        fill->mVisible = true;
        fill->mHitTestable = false;
        mBars.push_back(bar);
    }
}

// Adds a reel and its prize together, which keeps mPrizes[k] the prize of mAnimators[k];
// StartShuffle and OnReelStopped depend on that.
void SlotMachine::AddReel(layer::Layer* back, std::int32_t colour) {
    mAnimators.push_back(
        std::make_unique<ShuffleAnimator>(back, [this](ShuffleAnimator* reel) { OnReelStopped(reel); }));
    mPrizes.push_back(std::make_unique<SlotPrize>(mFrame.layer, colour, [this] { OnPrizeShown(); }));
}

void SlotMachine::CreateReels() {
    for (const SlotColorBar& bar : mBars) AddReel(bar.Back(), bar.colour);
    // The purchase callback runs only at the moment of buying, so a slot bought earlier gets its
    // reel here.
    if (mBuyButton->mBought) AddBoughtReel();
}

void SlotMachine::AddBoughtReel() {
    // Five is also the limit of the spin and of ColumnSymbols. The fifth reel has colour 0, which
    // no bar has, so it needs no charge of its own.
    if (mAnimators.size() >= 5) return;
    AddReel(mBuyButton->PurpleBack(), 0);
}

void SlotMachine::ResetBars() {
    std::uint32_t maximum = 12;
    // A negative upgrade value is raised to 0 before the cast, which would otherwise turn it into
    // a huge maximum.
    if (gLevelData != nullptr) maximum = static_cast<std::uint32_t>(std::max(0, UpgradeValue(kUpgradeSlotMachine).intValue));
    // A bar of no chips would spin on every chip: it takes one.
    if (maximum == 0) maximum = 1;
    for (SlotColorBar& bar : mBars) {
        ProgressLayer* fill = bar.Fill();
        if (fill == nullptr) continue;
        fill->StartOver(maximum);
    }
}

void SlotMachine::AddCharge(std::uint32_t colour) {
    // Every bar is visited even after the matching one is found, because all must be full. With a
    // maximum of 12 and bars at 12, 12, 12 and 11, one chip of the last colour starts the spin,
    // while further chips of a full colour are lost. No bars, or a bar without a fill, means no
    // spin.
    bool allFull = !mBars.empty();
    for (SlotColorBar& bar : mBars) {
        ProgressLayer* fill = bar.Fill();
        if (fill == nullptr) {
            allFull = false;
            continue;
        }
        if (static_cast<std::uint32_t>(bar.colour) == colour && fill->mValue != fill->mMaximum) {
            fill->SetValue(std::clamp(fill->mValue + 1, fill->mMinimum, fill->mMaximum));
        }
        if (fill->mValue != fill->mMaximum) allFull = false;
    }
    if (allFull) StartShuffle();
}

std::vector<std::int32_t> SlotMachine::ColumnSymbols() const {
    std::vector<std::int32_t> symbols;
    // The remainder is the same one given to the prizes in StartShuffle, so the result matches
    // what they show: a drawn 13 is symbol 1.
    for (std::uint32_t k = 0; k < mSpinReels && k < 5; ++k) symbols.push_back(mDrawn[k] % 4);
    return symbols;
}

void SlotMachine::StartShuffle() {
    mIdle = false;
    mStoppedReels = 0;
    mShownPrizes = 0;
    mBuyButton->SetEnabled(false);
    // A spin started over during the reveal or the flight: no prize of the old one may arrive.
    for (auto& prize : mPrizes) {
        prize->Cancel();
    }
    // Every entry is drawn even when only four reels spin, so the random sequence advances equally
    // with or without the bought slot.
    for (std::int32_t& drawn : mDrawn) drawn = DrawSlotIndex();
    // The count is fixed for this spin; a reel bought while it runs joins the next one, and the
    // stops still add up.
    mSpinReels = static_cast<std::uint32_t>(std::min<std::size_t>(mAnimators.size(), 5));
    for (std::uint32_t k = 0; k < mSpinReels; ++k) mPrizes[k]->SetSymbol(mDrawn[k] % 4);
    for (std::uint32_t k = 0; k < mSpinReels; ++k) {
        mAnimators[k]->Layout(static_cast<std::uint32_t>(mDrawn[k]));
    }
    for (std::uint32_t k = 0; k < mSpinReels; ++k) mAnimators[k]->Start();
    PlayGuiSound(L"shuffle_start");
    for (SlotColorBar& bar : mBars) {
        if (bar.Fill() != nullptr) bar.Fill()->mVisible = false;
    }
    mMiddleFrame.layer->mVisible = true;
    mMiddleFrame.layer->mAlpha = 1.0f;
    mMiddleFading = false;
    mMiddleFadeTime = 0.0f;
    // The bars are emptied as the spin begins, so chips collected during it already charge the
    // next one.
    ResetBars();
}

void SlotMachine::OnReelStopped(ShuffleAnimator* /*reel*/) {
    ++mStoppedReels;
    PlayGuiSound(L"shuffle_end");
    // With four reels the first three stops only play the sound; the fourth goes on to the reveal.
    if (mStoppedReels < mSpinReels) return;
    mStoppedReels = 0;
    mMiddleFading = true;
    mMiddleFadeTime = 0.0f;
    if (mEffect != nullptr) mEffect->SetState(render::PARTICLE_STATE_PLAYING);
    for (std::uint32_t k = 0; k < mSpinReels; ++k) mAnimators[k]->StartFadeOut();
    for (std::uint32_t k = 0; k < mSpinReels; ++k) mPrizes[k]->Reveal();
    for (SlotColorBar& bar : mBars) {
        if (bar.Fill() != nullptr) bar.Fill()->mVisible = true;
    }
}

void SlotMachine::OnPrizeShown() {
    // The first prize to finish ends the spin for all of them; later calls return here until
    // StartShuffle sets the count back to 0.
    if (mShownPrizes++ > 0) return;
    for (SlotColorBar& bar : mBars) {
        if (bar.Fill() != nullptr) bar.Fill()->mVisible = true;
    }
    mMiddleFrame.layer->mVisible = false;
    for (auto& animator : mAnimators) animator->Stop();
    for (auto& prize : mPrizes) prize->Reset();
    // The listener is called while mIdle is still false and buying is still disabled.
    if (mListener != nullptr) mListener->OnSlotResult(ColumnSymbols());
    if (mEffect != nullptr) mEffect->SetState(render::PARTICLE_STATE_INTERRUPTED);
    mBuyButton->SetEnabled(true);
    mIdle = true;
}

void SlotMachine::Update(float dt) {
    for (std::size_t k = 0; k < mAnimators.size(); ++k) {
        // A reel without a state has nothing to advance.
        if (mAnimators[k]->mState != nullptr) mAnimators[k]->mState->Update(dt);
    }
    for (std::size_t k = 0; k < mPrizes.size(); ++k) mPrizes[k]->Update(dt);
    if (mEffect != nullptr) mEffect->Update(dt);
    if (mMiddleFading) {
        // The time is capped at 0.5 s, so the alpha ends at exactly 0 even after a long frame; at
        // 0.25 s it is 0.5. The frame itself is hidden later, in OnPrizeShown.
        mMiddleFadeTime = std::min(mMiddleFadeTime + dt, kMiddleFadeSeconds);
        mMiddleFrame.layer->mAlpha = 1.0f - 2.0f * mMiddleFadeTime;
        if (mMiddleFadeTime >= kMiddleFadeSeconds) {
            mMiddleFading = false;
            mMiddleFadeTime = 0.0f;
        }
    }
}

#pragma once
// The slot machine's reels: a strip of 33 symbol icons that fades in over its colour bar,
// scrolls until the drawn icon stands in the middle of its window and fades out again, and a
// prize, a large copy of the column's icon that grows and flies to the panel it pays into. Both
// run on small animation states that the machine advances every frame.

#include "Kit/LayoutHelpers.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
class ParticlesLayer;
}  // namespace layer
namespace render {
class ParticleEmitter;
}

class ShuffleAnimator;
class SlotPrize;

class AnimationState {
public:
    virtual ~AnimationState() = default;
    virtual void Update(float dt) = 0;
};

// A strip's fade-in, scroll and fade-out.
class ShuffleState : public AnimationState {
public:
    explicit ShuffleState(ShuffleAnimator* owner) : mOwner(owner) {}
    void Update(float dt) override;

    // The fade-out runs once the scroll has ended (or at once when it has).
    void FadeOut() { mFadeOut = true; }

    ShuffleAnimator* mOwner;
    bool mFadeIn = true;
    bool mFadeOut = false;
    float mTime = 0.0f;
};

// A prize growing at its home, 0.5 s.
class ScaleState : public AnimationState {
public:
    explicit ScaleState(SlotPrize* owner) : mOwner(owner) {}
    void Update(float dt) override;

    SlotPrize* mOwner;
    float mTime = 0.0f;
};

// A prize's flight from its home to its panel, 1 s.
class FlyState : public AnimationState {
public:
    FlyState(SlotPrize* owner, std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY)
        : mOwner(owner), mStartX(startX), mStartY(startY), mEndX(endX), mEndY(endY) {}
    void Update(float dt) override;

    SlotPrize* mOwner;
    float mTime = 0.0f;
    std::int32_t mStartX, mStartY, mEndX, mEndY;
};

class ShuffleAnimator {
public:
    static constexpr std::int32_t kIconCount = 33;
    // Icon i rests at kStripTop - kIconStep * i before the scroll.
    static constexpr std::int32_t kStripTop = 106;
    static constexpr std::int32_t kIconStep = 35;

    using StoppedCallback = std::function<void(ShuffleAnimator*)>;

    // The window "slot/slot_back/slot_back" at the parent's origin, its 33 icons in symbol order.
    ShuffleAnimator(layer::Layer* parent, StoppedCallback stopped);
    ~ShuffleAnimator();
    ShuffleAnimator(const ShuffleAnimator&) = delete;
    ShuffleAnimator& operator=(const ShuffleAnimator&) = delete;

    // Hides the window and lays the strip out for the target icon: the scroll ends with that
    // icon centred in the window.
    void Layout(std::uint32_t target);
    // Shows the window and starts a fresh fade-in.
    void Start();
    void StartFadeOut();
    // Hides the window and drops the state.
    void Stop();

    // target x 2/33 s: 0.48 s for index 8 up to 1.88 s for index 31.
    float ScrollDuration() const { return static_cast<float>(mTarget) * 2.0f / 33.0f; }
    // Places the icons for mElapsed; only those within the window's 0 to 106 show.
    void PlaceStrip();
    // The scroll's frame: the strip moves on, and stops once at the end of its duration (the
    // stopped callback first).
    void Scroll(float dt);
    // The y of icon i as last placed.
    std::int32_t IconY(std::int32_t i) const;

    layer::Layer* mParent;
    LayoutItem mWindow;
    std::unique_ptr<ShuffleState> mState;
    bool mRunning = false;
    bool mFinished = false;
    std::uint32_t mTarget = 0;
    std::int32_t mDistance = 0;
    float mElapsed = 0.0f;
    LayoutItem mIcons[kIconCount];
    StoppedCallback mStopped;
};

class SlotPrize {
public:
    using ShownCallback = std::function<void()>;

    // colour 0 is the bought purple reel, 1 to 4 the chip colours.
    SlotPrize(layer::Layer* parent, std::int32_t colour, ShownCallback shown);
    ~SlotPrize();
    SlotPrize(const SlotPrize&) = delete;
    SlotPrize& operator=(const SlotPrize&) = delete;

    // The icon of the symbol, hidden at the group's origin, and the flight to the symbol's panel.
    void SetSymbol(std::int32_t symbol);
    // The icon shown at home, growing, then flying.
    void Reveal();
    // Stops where it is, hidden; a reset prize never reports.
    void Reset();
    // Reset, and the state it was in forgotten: a spin started over.
    void Cancel();
    // The growth has ended: the flight runs from the next update.
    void StartFlight() { mCurrent = mFly.get(); }
    // The flight has reached the panel: reported once, the flash played.
    void Arrive();
    // The flash, and the current state of an active prize.
    void Update(float dt);

    // The centre of the element the symbol pays into, in layout space.
    static void TargetPoint(file::ImageContainer* layout, std::int32_t symbol, std::int32_t& x, std::int32_t& y);

    layer::Layer* mParent;
    std::unique_ptr<file::ImageContainer> mLayout;
    std::int32_t mColour;
    std::int32_t mSymbol = 4;
    std::unique_ptr<layer::Layer> mGroup;
    std::unique_ptr<layer::ParticlesLayer> mFlashLayer;
    std::unique_ptr<render::ParticleEmitter> mFlash;
    std::int32_t mHomeX = 0;
    std::int32_t mHomeY = 0;
    LayoutItem mIcon;
    AnimationState* mCurrent = nullptr;
    std::unique_ptr<ScaleState> mScale;
    std::unique_ptr<FlyState> mFly;
    bool mActive = false;
    bool mDone = false;
    ShownCallback mShown;
};

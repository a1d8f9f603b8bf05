#pragma once
// The slot machine of a four-colour level: one charge bar per chip colour and one reel per bar
// (a fifth, purple one once bought). Collected chips fill their colour's bar; four full bars
// spin the reels, which stop one after the other and reveal their symbols; the first prize to
// arrive hands the column symbols to the listener, which pays them.

#include "Kit/LayoutHelpers.h"
#include "Play/ShuffleListener.h"
#include "Play/SlotSymbols.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace layer {
class Layer;
class ParticlesLayer;
}  // namespace layer
namespace render {
class ParticleEmitter;
}

class ShuffleAnimator;
class SlotBuyButton;
class SlotPrize;

// The machine's generator, one for the whole process: state 1 at start, never reseeded by play.
// Each call advances it and gives bits 16 to 30 of the new state (0 to 32767).
std::uint32_t SlotRandom();
// Back to state 1 (a replayed game draws the same spins again).
void ResetSlotRandom();
// A strip position 8 to 31 from the next number of the generator.
std::int32_t DrawSlotIndex();

// The pictures of one bar; the last copy of a bar to go releases them, the fill first (the
// members' reverse order).
struct SlotBarPictures {
    LayoutItem back;
    LayoutItem fill;
};

struct SlotColorBar {
    ProgressLayer* Fill() const;
    layer::Layer* Back() const { return pictures ? pictures->back.layer : nullptr; }
    // Drops this copy's share of the pictures.
    void Release() { pictures.reset(); }

    std::int32_t colour = 0;
    layer::Layer* parent = nullptr;
    std::shared_ptr<SlotBarPictures> pictures;
};

class SlotMachine {
public:
    // Four reels, five when the level's slot is bought; the bars from the slot upgrade.
    SlotMachine(ShuffleListener* listener, layer::Layer* parent, std::int32_t level);
    ~SlotMachine();
    SlotMachine(const SlotMachine&) = delete;
    SlotMachine& operator=(const SlotMachine&) = delete;

    // One collected chip of that colour; the chip filling the last bar starts a spin.
    void AddCharge(std::uint32_t colour);
    // A spin of every reel there is now; one running starts over.
    void StartShuffle();
    void OnReelStopped(ShuffleAnimator* reel);
    // Only the first call of a spin acts: the reels stop and the result goes to the listener.
    void OnPrizeShown();
    // The purple reel; one bought during a spin joins the next.
    void AddBoughtReel();
    void Update(float dt);
    // Every bar's maximum from the slot upgrade at the player's level (0 counts as 1), its
    // value back to the minimum.
    void ResetBars();

    bool IsIdle() const { return mIdle; }
    // The symbols of the current spin's columns.
    std::vector<std::int32_t> ColumnSymbols() const;

    ShuffleListener* mListener;
    layer::Layer* mParent;
    std::int32_t mLevel;
    std::uint32_t mStoppedReels = 0;
    std::uint32_t mShownPrizes = 0;
    float mMiddleFadeTime = 0.0f;
    LayoutItem mFrame;
    LayoutItem mMiddleFrame;
    // Green, yellow, blue, red.
    std::vector<SlotColorBar> mBars;
    std::unique_ptr<SlotBuyButton> mBuyButton;
    std::int32_t mDrawn[5] = {};
    std::vector<std::unique_ptr<ShuffleAnimator>> mAnimators;
    std::vector<std::unique_ptr<SlotPrize>> mPrizes;
    std::unique_ptr<layer::ParticlesLayer> mParticles;
    std::unique_ptr<render::ParticleEmitter> mEffect;
    bool mMiddleFading = false;
    bool mIdle = true;
    // Reels taking part in the current spin.
    std::uint32_t mSpinReels = 0;

private:
    void CreateColorBars();
    void CreateReels();
    void AddReel(layer::Layer* back, std::int32_t colour);
};

#pragma once
// The game's chip: a board chip that is also a layer of the board's chips layer. It holds its
// colour or bonus kind, its picture, its bonus area and the state of every animation channel;
// Update advances the channels once per frame.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"
#include "Core/Match3/Cell.h"
#include "Core/Match3/Chip.h"
#include "Play/BonusLinks.h"

#include <cstdint>
#include <vector>

namespace layer {
class ImageLayer;
class ParticlesLayer;
}  // namespace layer
namespace render {
class TextureHandle;
}

class BonusEffect;
class ParticlesController;
class TavrinBoard;

class TavrinChip : public match3::Chip, public layer::Layer {
public:
    // Not hit-testable, every flag clear, the channel constants set, the shake's target speeds
    // drawn at random.
    TavrinChip();
    // Deletes the pictures; a running "bonus_sp" stops emitting and lets its particles finish.
    // Taking the chip's layer out of the chips layer is the owner's task.
    ~TavrinChip() override;

    BRResultEnum Select() override;
    BRResultEnum Deselect() override;
    BRResultEnum EnterValidChain(const math::Point& cell) override;
    BRResultEnum LeaveValidChain() override;

    // A new image layer showing the texture (the board keeps it) at offset; always 0.
    BRResultEnum SetPicture(render::TextureHandle* texture, const math::Vector3& offset);
    // Readies the conversion into a bonus chip: a hidden bonus picture waits beside the old one.
    void PrepareConversion(std::uint32_t kind, render::TextureHandle* texture, const math::Vector3& offset);
    // Starts the collect animation, or the conversion of a kept chip (once).
    void StartCollect();
    // A new colour with the board's picture for it; the fade-in channel starts.
    void Recolour(std::int32_t colour);
    // The colour's sparkle at the chip in the level's screen effects; nothing for a bonus chip.
    void PlaySparkle(bool fast);
    // The fast sparkle after delay seconds (at once for a delay of 0 or less).
    void SparkleAfter(float delay);
    // Every channel, in its fixed order; always 0.
    BRResultEnum Update(float dt);

    // A collected chip's crusts and score; a bonus chip counts for the bonus quests alone.
    void OnCollect();
    // A collected bonus chip's blast: the area (computed now when it was not previewed) sets
    // the effect up, and the chip is no bonus chip any more.
    void FireBonus(const math::Point& cell, BonusEffect& effect);
    // The wave towards the bonus chips whose previewed areas hold this chip.
    void UpdatePreviewRipple();

    // A new chip of the board: the colour's kind, the colour, no bonus chip.
    void SetUp(TavrinBoard* board, std::int32_t colour);
    // A bonus chip of the kind on the board from the start (a board laid out from a description).
    void SetUpBonus(TavrinBoard* board, std::int32_t kind);
    // The chip is to turn into a bonus chip when collected: kept, its conversion not started.
    void KeepForConversion();
    // The conversion is under way: the chip stays on the board when its collect animation ends,
    // until its conversion is forgotten.
    void StartConversion() { mConverting = true; }
    // Neither kept nor converting any more: the chain or the finale that kept it is over.
    void ForgetConversion();
    // The appear channel starts from nothing after delay seconds.
    void StartAppear(float delay);
    // The shuffle's fade-out channel starts from the beginning.
    void StartShuffleFadeOut();
    // The chip may not fall for that many seconds.
    void Bump(float seconds) { mBumpTimer = seconds; }
    // A blast's push: out along vector, held for hold seconds at the far point, then back.
    void StartPop(const math::Vector3& vector, float hold);
    // The landing bounce starts: a dip, then back to rest.
    void StartBounce();
    // The bonus chip in source previews an area that holds this chip, resting at position; the
    // ripple follows.
    void AddPreviewSource(const match3::Cell* source, const math::Vector3& position);
    // That bonus chip's preview ends (the latest source is looked at first); the ripple follows.
    void RemovePreviewSource(const match3::Cell* source);

    // The fall, driven by the chip's falling segment. Aims the chip at its landing position: a
    // chip not yet falling waits delay seconds and starts from rest, a falling one keeps the
    // shorter of its own delay and delay.
    void AimFall(const math::Vector3& target, float delay);
    // Out of its segment: the chip falls no more.
    void StopFalling() { mFalling = false; }
    // One frame of the fall at the height y: once no delay, push or bump holds it, it speeds up
    // towards topSpeed and y moves down to the landing target, unless held (by the chip below:
    // it loses its speed). True when it lands this frame; the landing bounce has then started.
    bool StepFall(float dt, float acceleration, float topSpeed, bool held, float& y);

    // Ends a running "bonus_sp" at once: it stops emitting, its particles finish without the
    // chip, and the chip forgets it.
    void StopBonusSparkle();

    // False while a started conversion has not yet swapped its picture in.
    bool ConversionSettled() const { return !(mConverting && mConversionPending); }
    // The screen effects' record of "bonus_sp" ends: the chip forgets the layer.
    void OnSparkleFinished(layer::ParticlesLayer* layer);

    TavrinBoard* mBoard = nullptr;
    bool mBonus = false;
    // ChipColor: 1 to 4, 0 for a bonus chip.
    std::int32_t mColour = 0;
    // BonusKind of a bonus chip, 0 otherwise.
    std::int32_t mBonusKind = 0;
    // The cells of the bonus chips whose previewed area holds this chip.
    std::vector<const match3::Cell*> mPreviewSources;
    // The chip's own cell position, for the preview ripple.
    math::Vector3 mPreviewPosition;

    bool mAppearOn = false;
    float mAppearDelay = 0.0f;
    float mAppearProgress = 0.0f;
    bool mFadeOutOn = false;
    float mFadeOutProgress = 0.0f;
    bool mFadeInOn = false;
    float mFadeInProgress = 0.0f;

    // Turns into a bonus chip instead of leaving the board when collected.
    bool mKeep = false;
    bool mConversionPending = false;
    bool mConverting = false;
    std::int32_t mPendingBonusKind = 0;
    // The bonus picture the conversion swaps in; owned until then.
    layer::ImageLayer* mPendingImage = nullptr;
    bool mCollecting = false;
    float mCollectProgress = 0.0f;

    bool mFalling = false;
    float mFallDelay = 0.0f;
    math::Vector3 mLandingTarget;
    float mFallSpeed = 0.0f;

    bool mBounceOn = false;
    bool mBounceDip = false;
    float mBounceProgress = 0.0f;

    bool mPopOn = false;
    bool mPopOut = true;
    math::Vector3 mPopVector;
    float mPopProgress = 0.0f;
    float mPopHold = 0.0f;

    // Seconds during which the chip may not fall.
    float mBumpTimer = 0.0f;

    // The picture, a child of the chip's layer; owned.
    layer::ImageLayer* mImage = nullptr;
    // The looping "bonus_sp" of a bonus chip, held by the level's screen effects; null when none.
    layer::ParticlesLayer* mSparkleEmitter = nullptr;
    // The picture's rest position inside the chip.
    math::Vector3 mImageBasePosition;

    // The shake of a selected chip, in units and radians.
    float mShakeAmplitude = 1.0f;
    float mShakeSpeedRange = 40.0f;
    float mShakeAcceleration = 100.0f;
    float mShakeFadeTime = 0.3f;
    float mShakeOffsetX = 0.0f;
    float mShakeOffsetY = 0.0f;
    float mShakePhaseX = 0.0f;
    float mShakePhaseY = 0.0f;
    float mShakeSpeedX = 0.0f;
    float mShakeSpeedY = 0.0f;
    float mShakeTargetSpeedX = 0.0f;
    float mShakeTargetSpeedY = 0.0f;
    bool mShakeOn = false;
    float mShakeFade = 0.0f;

    // The wave of a chip inside a previewed bonus area: a circle, or a swing along mWaveDirection.
    float mWaveAmplitude = 2.0f;
    float mWaveSpeed = 10.0f;
    float mWaveFadeTime = 0.3f;
    float mWaveOffsetX = 0.0f;
    float mWaveOffsetY = 0.0f;
    math::Vector3 mWaveTargetOffset;
    float mWavePhase = 0.0f;
    math::Vector3 mWaveDirection;
    bool mWaveOn = false;
    float mWaveFade = 0.0f;

    // The bonus area of a bonus chip; empty otherwise.
    BonusLinks mLinks;

    bool mDelayedSparkle = false;
    float mDelayedSparkleDelay = 0.0f;

private:
    void UpdateShake(float dt);
    void UpdateWave(float dt);
    // The bounce and pop offsets of this frame.
    math::Vector3 UpdateBounce(float dt);
    math::Vector3 UpdatePop(float dt);
    // Each writes scale and opacity while its channel runs; false when it did not run.
    bool UpdateAppear(float dt, float& scale, float& opacity);
    bool UpdateCollect(float dt, float& scale, float& opacity);
    bool UpdateShuffleFade(float dt, float& scale, float& opacity);
    // The conversion's turning point: the bonus picture replaces the old one.
    void SwapInBonusPicture();
    void StartBonusSparkle();
    // The level controller's screen effects, or null.
    ParticlesController* ScreenParticles() const;
};

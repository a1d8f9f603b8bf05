#pragma once
// The moves and time bar beside the board: a badge that slides from the bar's top (full) to its
// bottom (empty) with the moves or whole seconds left on it, the fill below the badge, a looping
// "scroll_t1" effect running up and down the fill, and a red pulse of the number in the last ten
// seconds of a timed level.

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Play/ScreenEffects.h"

#include <cstdint>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class ParticlesLayer;
class TextLayer;
}  // namespace layer
namespace render {
class TextureHandle;
}

// What the bar needs of the level: the holder of its effect and the end of a timed level's
// clock.
class TimeLineListener : public virtual ScreenEffects {
public:
    // The clock has reached 0; called again on every later frame at 0.
    virtual void OnTimeUp() = 0;

protected:
    ~TimeLineListener() = default;
};

class TimeLine : public layer::Layer {
public:
    // Draws the part of the fill texture below the badge's middle.
    class EffectLayer : public layer::Layer {
    public:
        explicit EffectLayer(TimeLine* owner) : mOwner(owner) {}
        ~EffectLayer() override;
        BRResultEnum DoDraw(render::Graphics* graphics) override;

        TimeLine* mOwner;
    };

    TimeLine();
    // Interrupts a running effect (its end no longer calls the bar) and deletes the pictures.
    ~TimeLine() override;

    BRResultEnum InitMoves(TimeLineListener* controller, std::uint32_t moves, file::ImageContainer* layout);
    BRResultEnum InitTime(TimeLineListener* controller, file::ImageContainer* layout, float seconds);

    // One move used (a released chain, a finale meteor); the last one ends the effect.
    void UseMove();
    // Slot rewards; each does nothing in the other mode. More than the bar held makes the new
    // amount the full bar.
    void AddMoves(std::uint32_t n);
    void AddTime(float seconds);
    bool IsOutOfMoves() const { return !mTimeMode && mMovesLeft == 0; }
    // 0 in time mode.
    std::uint32_t GetMovesLeft() const { return mTimeMode ? 0 : mMovesLeft; }
    // The badge's centre (its position plus half its size).
    void GetCounterCentre(math::Vector3& out) const;
    void StartEffect();
    void StopEffect();
    // A paused clock stands still; the badge and the effect go on.
    void SetPaused(bool paused) { mPaused = paused; }
    // The badge's top edge at y at once; from there the frame's step glides it to its place for
    // the amount left.
    void PlaceCounter(float y) { mCounterY = y; }
    // The frame's step: the clock (time mode, not paused), the badge's slide, the effect's run.
    void Update(float dt);

    // The effect's end (or its removal by the holder).
    void OnEffectFinished(layer::ParticlesLayer* layer);

    // The level controller (not owned).
    TimeLineListener* mController = nullptr;
    layer::ImageLayer* mBack = nullptr;
    render::TextureHandle* mEffectTexture = nullptr;
    EffectLayer mEffectLayer;
    layer::ImageLayer* mCounter = nullptr;
    layer::TextLayer* mCounterText = nullptr;
    layer::ImageLayer* mFrame = nullptr;
    // Held by the screen particles.
    layer::ParticlesLayer* mEffect = nullptr;
    bool mPaused = false;
    bool mTimeMode = false;
    std::uint32_t mMovesMax = 0;
    std::uint32_t mMovesLeft = 0;
    float mTimeMax = 0.0f;
    float mTimeLeft = 0.0f;
    float mCounterY = 0.0f;
    float mCounterTargetY = 0.0f;
    // 1 while the effect runs towards the bar's bottom, 0 while it runs back up to the badge.
    float mEffectGoingDown = 1.0f;
    bool mWarning = false;
    float mWarningPhase = 0.0f;
    // The number's colour outside the warning, given back when the warning ends.
    math::Vector4 mPlainColour{1.0f, 1.0f, 1.0f, 1.0f};

private:
    BRResultEnum Build(file::ImageContainer* layout);
    // f = 1 puts the badge at the top, 0 at the bottom.
    void SetFraction(float f);
    void CentreCountText();
    void UpdateMovesText();
    void UpdateTimeText();
    void StartWarning();
    // Interrupts the running effect and forgets it; its end no longer reaches the bar.
    void DropEffect();
};

// left / max, 0 when max is 0.
float BarFraction(float left, float max);

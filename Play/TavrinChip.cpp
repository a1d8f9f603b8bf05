/*
 * Runs one chip's animations and its change into a bonus chip. Calls such as Select, StartCollect
 * or Recolour mostly just set flags and progress values; Update advances these channels each
 * frame, adds the moving ones up into the picture's position and lets the scaling ones write the
 * chip's scale and opacity. A conversion must be prepared before the collection starts: the chip
 * fades out, swaps pictures while invisible and comes back as a bonus chip. The bonus sparkle
 * lives in the level's effect holder, so the chip keeps only a pointer to it and must cut the link
 * before it goes.
 */
#include "Play/TavrinChip.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Kit/EffectHolders.h"
#include "Kit/LayoutHelpers.h"
#include "Play/BoardEvents.h"
#include "Play/ChipColor.h"
#include "Play/TavrinBoard.h"

#include <string>

namespace {

// Seconds of the channels.
constexpr float kBounceTime = 0.17f;
constexpr float kPopOutTime = 0.2f;
constexpr float kAppearTime = 0.2f;
constexpr float kCollectTime = 0.4f;
constexpr float kShuffleFadeTime = 0.4f;
// Units per second at which the wave's offset follows its target.
constexpr float kWaveFollowRate = 50.0f;

// Indexed by colour minus one, since colour 0 means none; both lists need the same order.
const char* const kSparkleNames[4] = {"red_t", "blue_t", "green_t", "yellow_t"};
const char* const kFastSparkleNames[4] = {"red_t_fast", "blue_t_fast", "green_t_fast", "yellow_t_fast"};
const char* const kBonusSparkle = "bonus_sp";

// Takes the pointer by reference and clears it, so a second call for the same picture does
// nothing.
void DeleteImage(layer::Layer* owner, layer::ImageLayer*& image) {
    if (image == nullptr) return;
    owner->RemoveChild(image);
    delete image;
    image = nullptr;
}

layer::ImageLayer* NewImage(layer::Layer* owner, render::TextureHandle* texture, const math::Vector3& offset) {
    auto* image = new layer::ImageLayer;
    image->SetImage(texture, false);
    image->mHitTestable = false;
    image->SetPosition(offset);
    owner->AddChild(image);
    return image;
}

}  // namespace

TavrinChip::TavrinChip() {
    mHitTestable = false;
    // Random speeds keep neighbouring chips from shaking in step.
    mShakeTargetSpeedX = math::RandomRange(20.0f, 40.0f);
    mShakeTargetSpeedY = math::RandomRange(20.0f, 40.0f);
    mShakeSpeedX = mShakeTargetSpeedX;
    mShakeSpeedY = mShakeTargetSpeedY;
}

TavrinChip::~TavrinChip() {
    DeleteImage(this, mImage);
    DeleteImage(this, mPendingImage);
    // The effect can outlive the chip, and its finish callback would reach a destroyed object.
    StopBonusSparkle();
}

ParticlesController* TavrinChip::ScreenParticles() const {
    BoardEvents* level = mBoard != nullptr ? mBoard->Events() : nullptr;
    return level != nullptr ? level->GetEffectHolder(BoardEffectLayer::OverBoard) : nullptr;
}

BRResultEnum TavrinChip::Select() {
    mShakeOn = true;
    mWaveOn = false;
    return BR_OK;
}

BRResultEnum TavrinChip::Deselect() {
    mShakeOn = false;
    // A selected chip shakes instead of waving; if bonus previews still cover it, the wave resumes
    // here.
    mWaveOn = !mPreviewSources.empty();
    return BR_OK;
}

BRResultEnum TavrinChip::EnterValidChain(const math::Point& cell) {
    if (mBonus && mBoard != nullptr) mBoard->ApplyBonus(static_cast<std::uint32_t>(mBonusKind), cell, true, mLinks);
    return BR_OK;
}

BRResultEnum TavrinChip::LeaveValidChain() {
    if (mLinks.IsEmpty()) return BR_OK;
    // The preview has to end before the links are cleared, because the board reads the affected
    // cells from them.
    if (mBoard != nullptr) mBoard->RemoveBonusPreview(mLinks);
    mLinks.Clear();
    return BR_OK;
}

BRResultEnum TavrinChip::SetPicture(render::TextureHandle* texture, const math::Vector3& offset) {
    DeleteImage(this, mImage);
    mImage = NewImage(this, texture, offset);
    // The resting place of the picture: Update sets the position from it each frame, so offsets do
    // not add up over time.
    mImageBasePosition = offset;
    return BR_OK;
}

// The new picture waits invisibly beside the old one, and the chip keeps its colour and kind until
// SwapInBonusPicture. Preparing again replaces the waiting picture and kind.
void TavrinChip::PrepareConversion(std::uint32_t kind, render::TextureHandle* texture, const math::Vector3& offset) {
    mConversionPending = true;
    mPendingBonusKind = static_cast<std::int32_t>(kind);
    DeleteImage(this, mPendingImage);
    mPendingImage = NewImage(this, texture, offset);
    mPendingImage->mAlpha = 0.0f;
}

void TavrinChip::StartCollect() {
    // A chip without mKeep is collected and then removed by the board. One with mKeep converts
    // instead, and a repeated call while it is converting changes nothing.
    if (!mKeep) {
        mCollecting = true;
    } else if (!mConverting) {
        StartConversion();
        mCollecting = true;
    }
}

// Swaps the picture and starts the fade-in from zero opacity. A value that is no chip colour
// leaves the picture alone, but kind, colour and fade are still set.
void TavrinChip::Recolour(std::int32_t colour) {
    if (mBoard != nullptr && IsChipColor(colour)) {
        const math::Vector3 offset = mBoard->mChipOffsets[colour];
        if (mImage != nullptr) {
            mImage->SetImage(mBoard->mChipTextures[colour], false);
            mImage->mContentBoxValid = false;
            mImage->SetPosition(offset);
        }
        mImageBasePosition = offset;
    }
    mBonus = false;
    mKind = KindOfColor(colour);
    mColour = colour;
    mFadeInOn = true;
    mFadeInProgress = 0.0f;
}

void TavrinChip::PlaySparkle(bool fast) {
    if (mBonus || !IsChipColor(mColour)) return;
    ParticlesController* particles = ScreenParticles();
    if (particles == nullptr) return;
    const char* name = (fast ? kFastSparkleNames : kSparkleNames)[mColour - 1];
    ParticlesController::Spawn(particles, mPosition.x, mPosition.y, name, nullptr);
}

// A zero or negative delay plays at once; a new positive delay replaces one still running.
void TavrinChip::SparkleAfter(float delay) {
    if (delay > 0.0f) {
        mDelayedSparkle = true;
        mDelayedSparkleDelay = delay;
        return;
    }
    PlaySparkle(true);
}

void TavrinChip::OnSparkleFinished(layer::ParticlesLayer* layer) {
    // An effect other than the current one must not clear the pointer.
    if (layer == mSparkleEmitter) mSparkleEmitter = nullptr;
}

void TavrinChip::StartBonusSparkle() {
    if (mSparkleEmitter != nullptr) return;
    ParticlesController* particles = ScreenParticles();
    if (particles == nullptr) return;
    using Finished = base::MemberDelegate1<TavrinChip, layer::ParticlesLayer*, void>;
    // The delegate points back at this chip without keeping it alive, which is why
    // StopBonusSparkle releases it.
    const RefCountedPtr<ParticleFinishDelegate> onFinished(new Finished(this, &TavrinChip::OnSparkleFinished));
    layer::ParticlesLayer* layer = nullptr;
    if (ParticlesController::SpawnTimed(particles, mPosition.x, mPosition.y, kBonusSparkle, 0.0f, false, onFinished,
                                        &layer) != BR_OK) {
        return;
    }
    mSparkleEmitter = layer;
    if (render::ParticleEmitter* emitter = layer->GetEmitter()) {
        emitter->SetLoopMode(1);
        emitter->SetState(1);
    }
}

void TavrinChip::StopBonusSparkle() {
    if (mSparkleEmitter == nullptr) return;
    if (render::ParticleEmitter* emitter = mSparkleEmitter->GetEmitter()) {
        emitter->SetLoopMode(0);
        emitter->SetState(2);
    }
    // The effect plays out without the chip: its record must not call back into it.
    if (ParticlesController* particles = ScreenParticles()) {
        for (ParticleRecord& record : particles->mRecords) {
            if (record.mLayer == mSparkleEmitter) record.mOnFinished.Release();
        }
    }
    // Cleared last, as the loop above finds the record by this pointer.
    mSparkleEmitter = nullptr;
}

void TavrinChip::UpdateShake(float dt) {
    if (mShakeFade == 0.0f && !mShakeOn) return;
    math::Approach(mShakeFade, dt / mShakeFadeTime, mShakeOn ? 1.0f : 0.0f);
    if (math::Approach(mShakeSpeedX, mShakeAcceleration * dt, mShakeTargetSpeedX)) {
        mShakeTargetSpeedX = math::RandomRange(mShakeSpeedRange / 2.0f, mShakeSpeedRange);
    }
    if (math::Approach(mShakeSpeedY, mShakeAcceleration * dt, mShakeTargetSpeedY)) {
        mShakeTargetSpeedY = math::RandomRange(mShakeSpeedRange / 2.0f, mShakeSpeedRange);
    }
    // The phase adds up speed times dt, so a change of speed bends the motion without a jump.
    // Scaling by the fade lets the shake start and end at rest.
    mShakePhaseX += dt * mShakeSpeedX;
    mShakePhaseY += dt * mShakeSpeedY;
    mShakeOffsetX = math::Sin(mShakePhaseX) * mShakeAmplitude * mShakeFade;
    mShakeOffsetY = math::Sin(mShakePhaseY) * mShakeAmplitude * mShakeFade;
}

void TavrinChip::UpdateWave(float dt) {
    if (mWaveFade != 0.0f || mWaveOn) {
        math::Approach(mWaveFade, dt / mWaveFadeTime, mWaveOn ? 1.0f : 0.0f);
        mWavePhase += mWaveSpeed * dt;
        const float swing = math::Sin(mWavePhase) * mWaveAmplitude * mWaveFade;
        // Without a direction the picture circles, with sine across and cosine down; with one it
        // swings along that line.
        if (mWaveDirection.x == 0.0f && mWaveDirection.y == 0.0f) {
            mWaveTargetOffset = math::Vector3(swing, math::Cos(mWavePhase) * mWaveAmplitude * mWaveFade, 0.0f);
        } else {
            mWaveTargetOffset = mWaveDirection * swing;
        }
    }
    // Outside the branch, so the offset still settles after the wave has ended. A target that
    // jumps by 5 units is reached in 0.1 seconds.
    math::Approach(mWaveOffsetX, kWaveFollowRate * dt, mWaveTargetOffset.x);
    math::Approach(mWaveOffsetY, kWaveFollowRate * dt, mWaveTargetOffset.y);
}

// Moves the picture down by a tenth of the cell height and back, 0.17 seconds each way; with a
// cell 60 high that is 6 units.
math::Vector3 TavrinChip::UpdateBounce(float dt) {
    if (!mBounceOn) return math::Vector3();
    float value = 0.0f;
    if (mBounceDip) {
        if (math::Approach(mBounceProgress, dt / kBounceTime, 1.0f)) mBounceDip = false;
        value = EaseOutSine(mBounceProgress);
    } else {
        if (math::Approach(mBounceProgress, dt / kBounceTime, 0.0f)) mBounceOn = false;
        value = EaseInOutSine(mBounceProgress);
    }
    const float cellHeight = mBoard != nullptr ? mBoard->mCellHeight : 0.0f;
    return math::Vector3(0.0f, 0.1f * cellHeight * value, 0.0f);
}

math::Vector3 TavrinChip::UpdatePop(float dt) {
    if (!mPopOn) return math::Vector3();
    float value = 0.0f;
    if (mPopOut) {
        // The hold counts down only once the push is complete, thanks to the order of the two
        // calls. With the 0.2 seconds PopChipAt passes, a push takes about 0.2 + 0.2 + 0.5 = 0.9
        // seconds.
        if (math::Approach(mPopProgress, dt / kPopOutTime, 1.0f) && math::Approach(mPopHold, dt, 0.0f)) {
            mPopOut = false;
        }
        value = EaseOutSine(mPopProgress);
    } else {
        if (math::Approach(mPopProgress, dt * 2.0f, 0.0f)) mPopOn = false;
        value = EaseInOutSine(mPopProgress);
    }
    return mPopVector * value;
}

bool TavrinChip::UpdateAppear(float dt, float& scale, float& opacity) {
    if (!mAppearOn) return false;
    // While the delay runs nothing is written, so the chip keeps the scale and opacity it has.
    if (!math::Approach(mAppearDelay, dt, 0.0f)) return false;
    if (math::Approach(mAppearProgress, dt / kAppearTime, 1.0f)) {
        mAppearOn = false;
        PlaySparkle(true);
    }
    const float v = mAppearProgress;
    // Grows from 0.8 to 1.2 over the first 70 percent, then settles at 1.0; both halves give 1.2
    // at 0.7. The last frame is still written, so the chip ends at exactly full size.
    scale = v < 0.7f ? 0.8f + 0.4f * EaseInOutSine(v / 0.7f) : 1.2f - 0.2f * EaseInSine((v - 0.7f) / 0.3f);
    opacity = v < 0.3f ? v / 0.3f : 1.0f;
    return true;
}

void TavrinChip::SwapInBonusPicture() {
    DeleteImage(this, mImage);
    mImage = mPendingImage;
    // Ownership has moved to mImage; a pointer left here would get the picture deleted twice.
    mPendingImage = nullptr;
    if (mImage != nullptr) {
        mImageBasePosition = mImage->mPosition;
        mImage->mAlpha = 1.0f;
    }
    mBonus = true;
    mColour = kColorNone;
    mKind = match3::kWildcardKind;
    mBonusKind = mPendingBonusKind;
    StartBonusSparkle();
}

// One progress value serves both directions. An ordinary chip runs from 0 to 1 in 0.4 seconds and
// stays there until the board removes it; a converting chip swaps its picture at 1, runs back to 0
// and only then ends its conversion.
bool TavrinChip::UpdateCollect(float dt, float& scale, float& opacity) {
    const bool converting = mConversionPending && mConverting;
    if (!mCollecting && !converting) return false;
    const float target = mCollecting ? 1.0f : 0.0f;
    if (math::Approach(mCollectProgress, dt / kCollectTime, target) && mConversionPending) {
        if (mCollecting) {
            // Shrunk away: the bonus picture takes over and the chip grows back.
            mCollecting = false;
            SwapInBonusPicture();
        } else {
            mConversionPending = false;
        }
    }
    const float v = mCollectProgress;
    // Going forward, the chip dips to 0.8 at 30 percent, then swells to 1.5 while the last 30
    // percent fade it out, so at 1 it is invisible. A conversion plays the same curve backwards.
    scale = v < 0.3f ? 1.0f - 0.2f * EaseInOutSine(v / 0.3f) : 0.8f + 0.7f * EaseInSine((v - 0.3f) / 0.7f);
    opacity = v <= 0.7f ? 1.0f : 1.0f - (v - 0.7f) / 0.3f;
    return true;
}

bool TavrinChip::UpdateShuffleFade(float dt, float& scale, float& opacity) {
    // The fade-out goes first: a fade-in requested meanwhile waits with its progress untouched.
    if (mFadeOutOn) {
        if (math::Approach(mFadeOutProgress, dt / kShuffleFadeTime, 1.0f)) mFadeOutOn = false;
        const float p = mFadeOutProgress;
        scale = 1.0f - 0.2f * EaseInSine(p);
        opacity = p <= 0.7f ? 1.0f : 1.0f - (p - 0.7f) / 0.3f;
        return true;
    }
    if (mFadeInOn) {
        if (math::Approach(mFadeInProgress, dt / kShuffleFadeTime, 1.0f)) {
            mFadeInOn = false;
            SparkleAfter(0.0f);
        }
        const float p = mFadeInProgress;
        scale = 0.8f + 0.2f * EaseOutSine(p);
        opacity = p < 0.3f ? p / 0.3f : 1.0f;
        return true;
    }
    return false;
}

BRResultEnum TavrinChip::Update(float dt) {
    UpdateShake(dt);
    UpdateWave(dt);
    math::Approach(mBumpTimer, dt, 0.0f);
    const math::Vector3 bounce = UpdateBounce(dt);
    const math::Vector3 pop = UpdatePop(dt);
    if (mImage != nullptr) {
        const math::Vector3 offset(mShakeOffsetX + mWaveOffsetX, mShakeOffsetY + mWaveOffsetY, 0.0f);
        // The offsets go to the picture alone, so the chip's own position stays valid for the
        // board and the effects.
        mImage->SetPosition(mImageBasePosition + offset + bounce + pop);
    }

    // Later channels win the chip's scale and opacity.
    float scale = 0.0f;
    float opacity = 0.0f;
    bool written = UpdateAppear(dt, scale, opacity);
    // The call stands before the "or" so that each channel advances even when an earlier one has
    // written.
    written = UpdateCollect(dt, scale, opacity) || written;
    written = UpdateShuffleFade(dt, scale, opacity) || written;
    // With no channel active the last values stay, which keeps a faded-out chip invisible until it
    // is recoloured.
    if (written) {
        SetScaleX(scale);
        SetScaleY(scale);
        mAlpha = opacity;
    }

    if (mSparkleEmitter != nullptr) {
        if (render::ParticleEmitter* emitter = mSparkleEmitter->GetEmitter()) {
            // The emitter is not a child of the chip, so a moving chip has to carry it along.
            emitter->SetPosition(mPosition.x, mPosition.y, 1);
        }
    }
    if (mDelayedSparkle && math::Approach(mDelayedSparkleDelay, dt, 0.0f)) {
        mDelayedSparkle = false;
        PlaySparkle(true);
    }
    return BR_OK;
}

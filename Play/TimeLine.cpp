/*
 * Turns an amount left and its maximum into the position of a sliding badge, with the fill and a
 * particle effect following it. InitMoves or InitTime picks the mode and builds the pictures. A
 * changed amount goes through BarFraction to SetFraction, which moves only mCounterTargetY; Update
 * then glides mCounterY there frame by frame and, in time mode, also runs the clock and the
 * warning. EffectLayer cuts the fill at the same mCounterY. mController must stay valid while an
 * effect runs, because DropEffect asks it for the particle holder, even from the destructor.
 */
#include "Play/TimeLine.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Kit/EffectHolders.h"
#include "Kit/LayoutHelpers.h"

#include <cmath>
#include <string>

namespace {

// Both speeds are in layer units per second, as Update multiplies them by dt: a step of 0.02 s
// moves the badge by at most 2 units.
constexpr float kCounterSpeed = 100.0f;
constexpr float kEffectSpeed = 200.0f;
constexpr float kWarningSeconds = 10.0f;

// A missing layer or picture counts as size 0, so the layout arithmetic also works on a bar that
// is not fully built.
float Width(const layer::ImageLayer* image) {
    return image != nullptr && image->GetImage() != nullptr ? static_cast<float>(image->GetImage()->GetWidth()) : 0.0f;
}

float Height(const layer::ImageLayer* image) {
    return image != nullptr && image->GetImage() != nullptr ? static_cast<float>(image->GetImage()->GetHeight())
                                                            : 0.0f;
}

}  // namespace

// The result is not clamped. It stays at or below 1 because AddMoves and AddTime raise the maximum
// whenever the amount overtakes it.
float BarFraction(float left, float max) { return max > 0.0f ? left / max : 0.0f; }

TimeLine::EffectLayer::~EffectLayer() = default;

BRResultEnum TimeLine::EffectLayer::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || mOwner == nullptr || mOwner->mEffectTexture == nullptr) return BR_OK;
    render::TextureHandle* texture = mOwner->mEffectTexture;
    const float width = static_cast<float>(texture->GetWidth());
    const float height = static_cast<float>(texture->GetHeight());
    const float backY = mOwner->mBack != nullptr ? mOwner->mBack->mPosition.y : 0.0f;
    // The counter's y is its top edge: the fill starts at the badge's middle, under the badge.
    float cut = (mOwner->mCounterY - backY) + Height(mOwner->mCounter) * 0.5f;
    // With a texture 200 high and a badge 40 high whose top is 50 below the back's top, cut is 70
    // and visible 130: rows 70 to 200 are drawn, moved down by 70, so the picture stays in place
    // while its top is cut away.
    float visible = height - cut;
    // A badge far enough above the back makes cut negative; the whole texture is then drawn
    // unshifted.
    if (visible > height) {
        cut = 0.0f;
        visible = height;
    }
    if (visible <= 0.0f) return BR_OK;
    layer::LayerDrawState state(graphics, *this);
    const float source[4] = {0.0f, height - visible, width, visible};
    graphics->DrawImageRect(texture, source).Translate(0.0f, cut);
    return BR_OK;
}

TimeLine::TimeLine() : mEffectLayer(this) { mHitTestable = false; }

TimeLine::~TimeLine() {
    // Comes first, so that the effect's end cannot call back into a bar that is being destroyed.
    DropEffect();
    DestroyTypedLayer(mFrame);
    DestroyTypedLayer(mCounterText);
    DestroyTypedLayer(mCounter);
    if (mEffectTexture != nullptr) {
        mEffectTexture->Release();
        delete mEffectTexture;
        mEffectTexture = nullptr;
    }
    // This layer is a member, not a heap object, so it is taken out of its parent instead of being
    // deleted.
    if (mEffectLayer.GetParent() != nullptr) mEffectLayer.GetParent()->RemoveChild(&mEffectLayer);
    DestroyTypedLayer(mBack);
}

// A failure returns at once and leaves the pieces already made in their members, where the
// destructor disposes of them.
BRResultEnum TimeLine::Build(file::ImageContainer* layout) {
    BRResultEnum result = gui::CreateImageLayer(gRender, L"timer/timer_back", layout, mBack, true, nullptr);
    if (result != BR_OK) return result;
    AddChild(mBack);

    base::ImageInfo effect;
    if (gRender == nullptr) return BR_FAIL;
    result = gRender->GetTexture(L"timer/timer_effect", layout, &mEffectTexture, &effect);
    if (result != BR_OK) {
        mEffectTexture = nullptr;
        return result;
    }
    mEffectLayer.SetX(static_cast<float>(effect.mX));
    mEffectLayer.SetY(static_cast<float>(effect.mY));
    AddChild(&mEffectLayer);

    if ((result = gui::CreateImageLayer(gRender, L"timer/timer_count", layout, mCounter, true, nullptr)) != BR_OK)
        return result;
    AddChild(mCounter);

    mCounterText = new layer::TextLayer(GetGameFont(L"data/font/32"), L"");
    CentreTextLayer(mCounterText);
    mCounter->AddChild(mCounterText);

    if ((result = gui::CreateImageLayer(gRender, L"frame/frame__up", layout, mFrame, true, nullptr)) != BR_OK)
        return result;
    AddChild(mFrame);

    // Needs the heights of the back and the badge, so it follows their creation. PlaceCounter then
    // skips the glide, and the bar starts full.
    SetFraction(1.0f);
    PlaceCounter(mCounterTargetY);
    return BR_OK;
}

BRResultEnum TimeLine::InitMoves(TimeLineListener* controller, std::uint32_t moves, file::ImageContainer* layout) {
    mController = controller;
    mTimeMode = false;
    mMovesLeft = mMovesMax = moves;
    const BRResultEnum result = Build(layout);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"the moves bar could not be built (%d)\n") % static_cast<int>(result);
        return result;
    }
    UpdateMovesText();
    CentreCountText();
    return BR_OK;
}

BRResultEnum TimeLine::InitTime(TimeLineListener* controller, file::ImageContainer* layout, float seconds) {
    mTimeLeft = mTimeMax = seconds;
    mController = controller;
    mTimeMode = true;
    const BRResultEnum result = Build(layout);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"the time bar could not be built (%d)\n") % static_cast<int>(result);
        return result;
    }
    UpdateTimeText();
    CentreCountText();
    return BR_OK;
}

void TimeLine::SetFraction(float f) {
    const float backY = mBack != nullptr ? mBack->mPosition.y : 0.0f;
    // The badge travels the back's height less its own. With the back at y 100 and 400 high and a
    // badge 40 high, f = 0.25 gives 100 + 360 * 0.75 = 370, and f = 0 gives 460, where the bottom
    // edges meet.
    mCounterTargetY = backY + (Height(mBack) - Height(mCounter)) * (1.0f - f);
}

void TimeLine::CentreCountText() {
    if (mCounterText == nullptr) return;
    mCounterText->SetPosition(math::Vector3(Width(mCounter) * 0.5f, Height(mCounter) * 0.5f - 1.0f, 0.0f));
    mCounterText->SnapToPixels();
}

void TimeLine::UpdateMovesText() {
    if (mCounterText != nullptr) mCounterText->SetText(std::to_wstring(mMovesLeft));
}

void TimeLine::UpdateTimeText() {
    // The cast drops the fraction: 9.8 shows as 9, and 0 already shows during the last second.
    if (mCounterText != nullptr) mCounterText->SetText(std::to_wstring(static_cast<std::int32_t>(mTimeLeft)));
}

void TimeLine::StartWarning() {
    mWarning = true;
    if (mCounterText == nullptr) return;
    // Saved before the red overwrites it. Update calls this only while mWarning is false, so red
    // is not stored as the plain colour.
    mPlainColour = mCounterText->mColor;
    mCounterText->mTinted = true;
    mCounterText->mColor = math::Vector4(1.0f, 0.0f, 0.0f, 1.0f);
    mCounterText->mTintAmount = 0.0f;
}

void TimeLine::UseMove() {
    // The zero test also keeps the unsigned count from wrapping round.
    if (mTimeMode || mMovesLeft == 0) return;
    --mMovesLeft;
    if (mMovesLeft == 0) DropEffect();
    SetFraction(BarFraction(static_cast<float>(mMovesLeft), static_cast<float>(mMovesMax)));
    UpdateMovesText();
}

void TimeLine::AddMoves(std::uint32_t n) {
    if (mTimeMode) return;
    mMovesLeft += n;
    // 5 of 30 plus 10 gives 15 of 30, half the bar; 28 of 30 plus 5 gives 33 of 33, and later
    // moves are measured against 33.
    if (mMovesLeft >= mMovesMax) mMovesMax = mMovesLeft;
    SetFraction(BarFraction(static_cast<float>(mMovesLeft), static_cast<float>(mMovesMax)));
    UpdateMovesText();
    CentreCountText();
    StartEffect();
}

void TimeLine::AddTime(float seconds) {
    if (!mTimeMode) return;
    mTimeLeft += seconds;
    if (mTimeMax <= mTimeLeft) mTimeMax = mTimeLeft;
    // The complement of the test in Update, so the warning does not flicker at exactly 10. Going
    // from 4 to 9 seconds keeps it on.
    if (mWarning && mTimeLeft > kWarningSeconds) {
        mWarning = false;
        mWarningPhase = 0.0f;
        if (mCounterText != nullptr) {
            mCounterText->mTintAmount = 0.0f;
            mCounterText->mTinted = false;
            mCounterText->mColor = mPlainColour;
        }
    }
    SetFraction(BarFraction(mTimeLeft, mTimeMax));
    UpdateTimeText();
    StartEffect();
}

void TimeLine::GetCounterCentre(math::Vector3& out) const {
    // The caller's z is kept; without a badge the whole vector is left unchanged.
    const float z = out.z;
    if (mCounter == nullptr) return;
    out = mCounter->mPosition + math::Vector3(Width(mCounter) * 0.5f, Height(mCounter) * 0.5f, 0.0f);
    out.z = z;
}

void TimeLine::StartEffect() {
    if (mEffect != nullptr || mController == nullptr) return;
    const float x = (mBack != nullptr ? mBack->mPosition.x : 0.0f) + Width(mBack) * 0.5f;
    RefCountedPtr<ParticleFinishDelegate> onFinished(
        new base::MemberDelegate1<TimeLine, layer::ParticlesLayer*, void>(this, &TimeLine::OnEffectFinished));
    if (ParticlesController::SpawnTimed(mController->GetScreenParticles(), x, mCounterY, "scroll_t1", 0.0f, false,
                                        onFinished, &mEffect) != BR_OK) {
        mEffect = nullptr;
        return;
    }
    if (mEffect->GetEmitter() != nullptr) mEffect->GetEmitter()->SetLoopMode(1);
}

void TimeLine::StopEffect() {
    if (mEffect == nullptr) return;
    if (mEffect->GetEmitter() != nullptr) mEffect->GetEmitter()->SetLoopMode(1);
    DropEffect();
}

void TimeLine::DropEffect() {
    if (mEffect == nullptr) return;
    ParticlesController* holder = mController != nullptr ? mController->GetScreenParticles() : nullptr;
    // The delegate is cleared before the interruption, so that the ending effect does not report
    // to the bar. The layer is only forgotten, not deleted, since the holder keeps it.
    if (holder != nullptr) holder->ClearDelegate(mEffect);
    if (mEffect->GetEmitter() != nullptr) mEffect->GetEmitter()->SetState(render::PARTICLE_STATE_INTERRUPTED);
    mEffect = nullptr;
}

void TimeLine::OnEffectFinished(layer::ParticlesLayer* layer) {
    // The comparison keeps the end of an earlier effect from clearing a newer one.
    if (layer == mEffect) mEffect = nullptr;
}

void TimeLine::Update(float dt) {
    if (mTimeMode && !mPaused) {
        if (math::Approach(mTimeLeft, dt, 0.0f)) {
            DropEffect();
            // The rest of this method still uses the bar, so the listener must not delete it
            // inside this call.
            if (mController != nullptr) mController->OnTimeUp();
        }
        if (!mWarning && mTimeLeft <= kWarningSeconds) StartWarning();
        if (mWarning) {
            mWarningPhase += dt * 10.0f;
            // The tint swings between 0 and 1; at 10 radians a second one pulse lasts about 0.63
            // s.
            if (mCounterText != nullptr) mCounterText->mTintAmount = 0.5f + 0.5f * std::sin(mWarningPhase);
        }
        SetFraction(BarFraction(mTimeLeft, mTimeMax));
        UpdateTimeText();
    }
    if (mCounterY != mCounterTargetY) {
        // Approach must stay on the left of the test, as it does the sliding in both modes.
        // UseMove changes the number without placing it again, so it is centred here on arrival.
        if (math::Approach(mCounterY, kCounterSpeed * dt, mCounterTargetY) && !mTimeMode) CentreCountText();
    }
    if (mCounter != nullptr) mCounter->SetY(mCounterY);
    if (mEffect != nullptr && mEffect->GetEmitter() != nullptr) {
        render::ParticleEmitter* emitter = mEffect->GetEmitter();
        float x = 0.0f, y = 0.0f;
        emitter->GetPosition(x, y);
        const float backBottom = (mBack != nullptr ? mBack->mPosition.y : 0.0f) + Height(mBack);
        // The upper turning point is the badge's bottom edge and moves with it. The direction is
        // not reset by StartEffect, so a new effect carries on in the last one.
        const float target = mEffectGoingDown != 0.0f ? backBottom : mCounterY + Height(mCounter);
        if (math::Approach(y, kEffectSpeed * dt, target)) mEffectGoingDown = mEffectGoingDown != 0.0f ? 0.0f : 1.0f;
        emitter->SetPosition(x, y, 0);
    }
}

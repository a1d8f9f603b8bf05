/*
 * Copies the envelope values of one animated object into a drawable and runs lists of such
 * animations from a shared clock. AnimController::Update reads the clock and passes that time to
 * each Apply, so the clock has to be moved before the update.
 */
#include "Core/Animation/LayerAnim.h"

#include "Core/Animation/AnimData.h"
#include "Core/Base/Log.h"
#include "Core/Layer/Drawable.h"

namespace animation {

namespace {

// NaN passes through.
float Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

}  // namespace

BRResultEnum LayerAnim::Apply(float time) {
    layer::Drawable& target = *mTarget;
    const auto& envelopes = mObject->mEnvelopes;
    struct Mapping {
        float* component;
        AnimChannel channel;
    };
    // Rotation runs pitch, heading, bank, while the file puts heading first, so components are
    // paired with channels by name.
    const Mapping mappings[] = {
        {&target.mPosition.x, kChannelPositionX}, {&target.mPosition.y, kChannelPositionY},
        {&target.mPosition.z, kChannelPositionZ}, {&target.mRotation.x, kChannelPitch},
        {&target.mRotation.y, kChannelHeading},   {&target.mRotation.z, kChannelBank},
        {&target.mScale.x, kChannelScaleX},       {&target.mScale.y, kChannelScaleY},
        {&target.mScale.z, kChannelScaleZ},
    };
    for (const Mapping& mapping : mappings) {
        // The comparison is with the drawable's present value, so a change made elsewhere is
        // overwritten by the next Apply.
        const float value = envelopes[mapping.channel].Evaluate(time);
        // A NaN never equals, so it is always written.
        if (value == *mapping.component) continue;
        *mapping.component = value;
        target.mTransformSet = true;
        target.mParentBoxValid = false;
    }
    // Dissolve is the reverse of opacity: 0.25 gives an alpha of 0.75.
    target.mAlpha = 1.0f - Clamp01(envelopes[kChannelDissolve].Evaluate(time));
    if (mObject->mHasColour && mObject->mColourEnvelopes) {
        const auto& colour = *mObject->mColourEnvelopes;
        target.mColor.r = Clamp01(colour[kColourRed].Evaluate(time));
        target.mColor.g = Clamp01(colour[kColourGreen].Evaluate(time));
        target.mColor.b = Clamp01(colour[kColourBlue].Evaluate(time));
        target.mTintAmount = Clamp01(colour[kColourTintAmount].Evaluate(time));
    }
    return BR_OK;
}

BRResultEnum AnimController::Update() {
    if (mTimeSource == nullptr) {
        BR_LOG_ERROR(L"an animation controller without a clock was updated\n");
        return BR_FAIL;
    }
    const float time = mTimeSource->GetTime();
    for (Anim* anim : mAnims) {
        // Animations ahead of a failing one have already been applied and stay so.
        const BRResultEnum result = anim->Apply(time);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

// Each entry must come from new and be listed once, since every pointer is deleted.
void AnimController::DeleteAnims() {
    for (Anim* anim : mAnims) delete anim;
    mAnims.clear();
}

}  // namespace animation

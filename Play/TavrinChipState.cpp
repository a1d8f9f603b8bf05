// The chip's state changes that its board, its falling segment, the chain executions and the
// level start: set-up, conversion marks, the channels they start, the fall and the preview
// sources. How each channel then moves over time is the chip's Update.

#include "Core/Base/MathUtil.h"
#include "Play/ChipColor.h"
#include "Play/TavrinChip.h"

#include <algorithm>

void TavrinChip::SetUp(TavrinBoard* board, std::int32_t colour) {
    mBoard = board;
    mKind = KindOfColor(colour);
    mColour = colour;
    mBonus = false;
}

void TavrinChip::SetUpBonus(TavrinBoard* board, std::int32_t kind) {
    // SetUp clears mBonus, so it has to run before the bonus fields are set.
    SetUp(board, kColorNone);
    mBonus = true;
    mBonusKind = kind;
}

void TavrinChip::KeepForConversion() {
    mKeep = true;
    mConverting = false;
}

void TavrinChip::ForgetConversion() {
    mKeep = false;
    mConverting = false;
}

void TavrinChip::StartAppear(float delay) {
    mAppearOn = true;
    mAppearDelay = delay;
    mAppearProgress = 0.0f;
}

void TavrinChip::StartShuffleFadeOut() {
    mFadeOutOn = true;
    mFadeOutProgress = 0.0f;
}

// While the push is on its way out, StepFall keeps the chip from falling; on the way back it may
// fall again.
void TavrinChip::StartPop(const math::Vector3& vector, float hold) {
    mPopVector = vector;
    mPopProgress = 0.0f;
    mPopHold = hold;
    mPopOn = true;
    mPopOut = true;
}

void TavrinChip::StartBounce() {
    mBounceProgress = 0.0f;
    mBounceOn = true;
    mBounceDip = true;
}

void TavrinChip::AddPreviewSource(const match3::Cell* source, const math::Vector3& position) {
    mPreviewPosition = position;
    mPreviewSources.push_back(source);
    UpdatePreviewRipple();
}

void TavrinChip::RemovePreviewSource(const match3::Cell* source) {
    // The latest source is simply popped; any other is erased with the order of the rest kept, and
    // a source not in the list changes nothing.
    if (!mPreviewSources.empty() && mPreviewSources.back() == source) {
        mPreviewSources.pop_back();
    } else {
        mPreviewSources.erase(std::remove(mPreviewSources.begin(), mPreviewSources.end(), source),
                              mPreviewSources.end());
    }
    UpdatePreviewRipple();
}

void TavrinChip::AimFall(const math::Vector3& target, float delay) {
    mLandingTarget = target;
    if (!mFalling) {
        mFallDelay = delay;
        mFallSpeed = 0.0f;
    } else {
        // A new target never makes a falling chip wait longer: with 0.05 seconds left and a new
        // delay of 0.14 it keeps 0.05, and it keeps its speed too.
        mFallDelay = std::min(mFallDelay, delay);
    }
    mFalling = true;
}

bool TavrinChip::StepFall(float dt, float acceleration, float topSpeed, bool held, float& y) {
    // The delay runs down even while a push or a bump holds the chip, so these waits overlap
    // rather than add up. The exact test against zero below relies on Approach ending on its
    // target.
    math::Approach(mFallDelay, dt, 0.0f);
    const bool popping = mPopOn && mPopOut;
    // The bump timer is only read here, not counted down.
    if (mFallDelay != 0.0f || popping || mBumpTimer != 0.0f) return false;
    if (held) {
        mFallSpeed = 0.0f;
        return false;
    }
    // Speed grows before the move: from rest, with dt 0.02 and an acceleration of 1000, the speed
    // becomes 20 and y moves 0.4 units in the first frame.
    math::Approach(mFallSpeed, acceleration * dt, topSpeed);
    if (!math::Approach(y, mFallSpeed * dt, mLandingTarget.y)) return false;
    mFalling = false;
    StartBounce();
    return true;
}

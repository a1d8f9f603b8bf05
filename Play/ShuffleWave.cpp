/*
 * Runs the shuffle as two waves over the diagonals, whose index is column plus row. The caller
 * fills mEntries and mCount after Init, then calls Start, and Update steps the fade-out wave and,
 * after the delay, the recolouring one until no chip is still fading in.
 */
#include "Play/ShuffleWave.h"

#include "Core/Base/MathUtil.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"

namespace {

// Seconds per diagonal, and before the in-wave.
constexpr float kDiagonalTime = 0.1f;
constexpr float kInDelay = 1.0f;

}  // namespace

void ShuffleWave::Init(TavrinBoard* board, std::uint32_t cells) {
    mBoard = board;
    mEntries.assign(cells, ShuffleEntry());
    mCount = 0;
}

void ShuffleWave::Start() {
    mOutIndex = 0;
    mOutTimer = 0.0f;
    mInIndex = 0;
    mInTimer = 0.0f;
    mDelay = kInDelay;
    mDone = false;
}

void ShuffleWave::Update(float dt) {
    if (mDone || mBoard == nullptr) return;
    // On an 8 by 8 board this gives 16 steps, while the last cell lies on diagonal 14, so the
    // final step touches no chip.
    const std::uint32_t diagonals = mBoard->mColumns + mBoard->mRows;
    const auto chipOf = [this](const ShuffleEntry& entry) {
        return static_cast<TavrinChip*>(mBoard->GetChip(math::Point(entry.mColumn, entry.mRow)));
    };
    // The timer runs from 0 to 1 and restarts at 0, so a long frame still fades only one diagonal
    // and the excess time is dropped.
    if (mOutIndex < diagonals && math::Approach(mOutTimer, dt / kDiagonalTime, 1.0f)) {
        mOutTimer = 0.0f;
        for (std::uint32_t i = 0; i < mCount; ++i) {
            const ShuffleEntry& entry = mEntries[i];
            if (static_cast<std::uint32_t>(entry.mColumn + entry.mRow) != mOutIndex) continue;
            if (TavrinChip* chip = chipOf(entry)) chip->StartShuffleFadeOut();
        }
        ++mOutIndex;
    }
    // Only the second wave waits here; the fade-out above keeps running during the delay.
    if (!math::Approach(mDelay, dt, 0.0f)) return;
    if (mInIndex < diagonals) {
        if (!math::Approach(mInTimer, dt / kDiagonalTime, 1.0f)) return;
        mInTimer = 0.0f;
        for (std::uint32_t i = 0; i < mCount; ++i) {
            const ShuffleEntry& entry = mEntries[i];
            if (static_cast<std::uint32_t>(entry.mColumn + entry.mRow) != mInIndex) continue;
            if (TavrinChip* chip = chipOf(entry)) chip->Recolour(entry.mNewColour);
        }
        ++mInIndex;
    }
    if (mInIndex < diagonals) return;
    for (const auto& chip : mBoard->mChips) {
        if (static_cast<const TavrinChip*>(chip.get())->mFadeInOn) return;
    }
    mDone = true;
}

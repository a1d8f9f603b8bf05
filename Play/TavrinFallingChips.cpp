/*
 * Drops the chips of one column span to their landing cells and hands them back to the board. The
 * chip list runs top to bottom, and landing rows, spacing and the final hand-over all rest on that
 * order. Refill has to come before SetTargets, because each landing row is counted from the end of
 * the list. Update then moves the chips frame by frame, with each chip's own StepFall deciding
 * whether it moves or lands, and GiveBack writes them into the cells.
 */
#include "Play/TavrinFallingChips.h"

#include "Core/Base/MathUtil.h"
#include "Core/Sound/SoundTable.h"
#include "Play/ChainExecution.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"

#include <algorithm>

namespace {

// Closest a falling chip comes to the chip below it, in cell heights.
constexpr float kGap = 0.97f;
// Units per second per second, and the top speed.
constexpr float kFallAcceleration = 1000.0f;
constexpr float kFallSpeed = 1000.0f;
// The lowest chip waits 0.1 seconds, the next one up 0.14, then 0.18, so the column starts to move
// from the bottom.
constexpr float kFirstDelay = 0.1f;
constexpr float kDelayStep = 0.04f;
constexpr float kSoundInterval = 0.1f;
// Half the side of the square a chip of a segment is looked for in, in cells.
constexpr float kSquareHalf = 0.51f;

}  // namespace

TavrinFallingChips::TavrinFallingChips(TavrinBoard* board, std::int32_t column, std::int32_t top, std::int32_t bottom)
    : mTopColumn(column), mTopRow(top), mBottomColumn(column), mBottomRow(bottom), mBoard(board) {}

TavrinFallingChips::~TavrinFallingChips() = default;

void TavrinFallingChips::Refill(ChainExecution& execution) {
    (void)execution;
    if (mTopRow != 0) return;
    // Rows 0 to mBottomRow need one chip each: with a bottom row of 4 and 3 chips, 2 are missing.
    const std::int32_t missing = mBottomRow - static_cast<std::int32_t>(mChips.size()) + 1;
    if (missing <= 0) return;
    const math::Vector3 top = mBoard->GetCell(math::Point(mTopColumn, 0)).mPosition;
    float y0 = top.y;
    // y grows downwards. If the top chip is still above row 0, the new ones stack above it instead
    // of overlapping it.
    if (!mChips.empty() && mChips.front()->mPosition.y < y0) y0 = mChips.front()->mPosition.y;
    std::vector<TavrinChip*> fresh;
    for (std::int32_t i = 0; i < missing; ++i) {
        TavrinChip* chip = nullptr;
        if (mBoard->CreateRandomChip(chip) != BR_OK) break;
        // With 2 missing, the first chip goes two cell heights above y0 and the second one height
        // above, so fresh is already in top to bottom order.
        chip->SetPosition(math::Vector3(top.x, y0 + mBoard->mCellHeight * static_cast<float>(i - missing), top.z));
        chip->mAlpha = 0.0f;
        fresh.push_back(chip);
    }
    mChips.insert(mChips.begin(), fresh.begin(), fresh.end());
}

void TavrinFallingChips::SetTargets(ChainExecution& execution) {
    (void)execution;
    const std::int32_t n = static_cast<std::int32_t>(mChips.size());
    for (std::int32_t i = 0; i < n; ++i) {
        TavrinChip* chip = mChips[static_cast<std::size_t>(i)];
        const std::int32_t k = n - 1 - i;
        // With 3 chips and a bottom row of 4, the last chip lands in row 4 and the first in row 2.
        // Chips beyond the span's room are clamped to row 0.
        const std::int32_t row = std::max(mBottomRow - k, 0);
        chip->AimFall(mBoard->GetCell(math::Point(mBottomColumn, row)).mPosition,
                      kFirstDelay + kDelayStep * static_cast<float>(k));
    }
}

void TavrinFallingChips::Update(float dt) {
    mDone = true;
    const float gap = kGap * mBoard->mCellHeight;
    const float originY = mBoard->mOrigin.y;
    const float top = originY - gap / 2.0f;
    // From the bottom up, so each chip is measured against the place its lower neighbour has
    // already reached this frame.
    for (std::size_t index = mChips.size(); index-- > 0;) {
        TavrinChip* chip = mChips[index];
        if (!chip->mFalling) continue;
        const TavrinChip* below = index + 1 < mChips.size() ? mChips[index + 1] : nullptr;
        float y = chip->mPosition.y;
        bool held = false;
        // A chip closer than 0.97 cell heights to the one below is set back to that distance and
        // loses its speed. Landed chips are skipped as movers but still block those above.
        if (below != nullptr && y > below->mPosition.y - gap) {
            y = below->mPosition.y - gap;
            held = true;
        }
        if (chip->StepFall(dt, kFallAcceleration, kFallSpeed, held, y)) PlayChipFallSound(chip->mColour);
        if (y != chip->mPosition.y) chip->SetPosition(math::Vector3(chip->mPosition.x, y, chip->mPosition.z));
        // Chips fade in over the last half gap above the board's origin: with a cell height of 100
        // and the origin at 0, alpha is 0 at -48.5, one half at -24.25 and 1 from 0 on.
        if (y <= top) {
            chip->mAlpha = 0.0f;
        } else if (y >= originY) {
            chip->mAlpha = 1.0f;
        } else {
            chip->mAlpha = (y - top) / (originY - top);
        }
        if (chip->mFalling) mDone = false;
    }
}

std::int32_t TavrinFallingChips::ChipInSquare(const math::Vector3& centre) const {
    const float halfWidth = kSquareHalf * mBoard->mCellWidth;
    const float halfHeight = kSquareHalf * mBoard->mCellHeight;
    // The squares of neighbouring cells overlap slightly; when two chips fit, the upper one is
    // found.
    for (std::size_t i = 0; i < mChips.size(); ++i) {
        const math::Vector3& p = mChips[i]->mPosition;
        if (p.x >= centre.x - halfWidth && p.x < centre.x + halfWidth && p.y >= centre.y - halfHeight &&
            p.y < centre.y + halfHeight) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void TavrinFallingChips::GiveBack() {
    for (std::int32_t row = mTopRow; row <= mBottomRow; ++row) {
        match3::Cell& cell = mBoard->GetCell(math::Point(mTopColumn, row));
        // A cell that now names another segment keeps that mark.
        if (cell.mFalling == this) cell.mFalling = nullptr;
    }
    std::int32_t row = mBottomRow;
    // Filled from the bottom row up until the chips or the rows run out; cells above the last chip
    // are not written.
    for (std::size_t index = mChips.size(); index-- > 0 && row >= 0; --row) {
        mBoard->GetCell(math::Point(mBottomColumn, row)).mChip = mChips[index];
    }
}

void TavrinFallingChips::ExtendUp(std::int32_t top, const std::vector<TavrinChip*>& chips) {
    mTopRow = top;
    mChips.insert(mChips.begin(), chips.begin(), chips.end());
}

// Landing rows count from the bottom, so a longer span moves the target of the chips already in
// it; SetTargets has to run again for them to aim there.
void TavrinFallingChips::ExtendDown(std::int32_t bottom, const std::vector<TavrinChip*>& chips) {
    mBottomRow = bottom;
    mChips.insert(mChips.end(), chips.begin(), chips.end());
}

// The index must be valid, so a -1 from ChipInSquare may not be passed on. The remaining chips
// keep their targets until SetTargets runs again.
void TavrinFallingChips::RemoveChip(std::int32_t index) {
    TavrinChip* chip = mChips[static_cast<std::size_t>(index)];
    mChips.erase(mChips.begin() + index);
    chip->StopFalling();
}

void PlayChipFallSound(std::int32_t colour) {
    static const wchar_t* const kNames[5] = {L"game_chip_fall_bonus", L"game_chip_fall_red", L"game_chip_fall_blue",
                                              L"game_chip_fall_green", L"game_chip_fall_yellow"};
    // The range test guards the name table, whose index is the colour itself; without a sound
    // table the landing is silent.
    if (colour < 0 || colour > 4 || gSoundTable == nullptr) return;
    gSoundTable->PlaySoundLimited(kNames[colour], kSoundInterval);
}

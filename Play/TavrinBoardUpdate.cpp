// The board's frame and its shuffle.

#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"
#include "Play/BoardEvents.h"
#include "Play/ChipColor.h"
#include "Play/PathArrows.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"

#include <algorithm>

namespace {

// Draws of a shuffle before it gives up on that way of leaving a move.
constexpr std::uint32_t kShuffleAttempts = 100;
// Seconds per diagonal of the idle sweep.
constexpr float kSweepStep = 0.1f;
// Seconds per diagonal of the chips' appearance.
constexpr float kAppearStep = 0.07f;

TavrinChip* ChipIn(const match3::Cell& cell) { return static_cast<TavrinChip*>(cell.mChip); }

}  // namespace

// The order of the steps matters: executions run first, so a chip they change is updated in the
// same frame, and the end of the appearance is judged after the chips have advanced. A failing
// chip update ends the frame at that point, leaving flights, idle effects, appearance and shuffle
// for the next call.
BRResultEnum TavrinBoard::OnUpdate(float dt) {
    if (mPathArrows != nullptr) mPathArrows->Update(dt);
    if (!mExecutions.empty()) {
        mIdleTimer = 0.0f;
        for (std::size_t i = 0; i < mExecutions.size();) {
            mExecutions[i]->Step(dt, mShapeManager);
            // Erasing moves the next execution to the same index, so the index advances only past
            // one that goes on.
            if (mExecutions[i]->mDone) {
                mExecutions.erase(mExecutions.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Being inside the branch for a non-empty list, this runs once, in the frame that removes
        // the last execution.
        if (mExecutions.empty()) FinishExecutions();
    }
    const BRResultEnum result = UpdateChips(dt);
    if (result != BR_OK) return result;
    mShapeManager.UpdateFlights(dt);
    // Otherwise both idle timers hold their values; a running execution has also set the idle
    // clock back to zero above.
    if (mExecutions.empty() && !IsDisabled() && !mAppearing && mShuffle.mDone) UpdateIdle(dt);

    if (mAppearing) {
        mAppearing = std::any_of(mChips.begin(), mChips.end(),
                                 [](const auto& chip) { return static_cast<const TavrinChip*>(chip.get())->mAppearOn; });
        if (!mAppearing && mGameField != nullptr) mGameField->ShowStartText();
    }
    if (!mShuffle.mDone) {
        mShuffle.Update(dt);
        if (mShuffle.mDone) {
            // The lock is lifted after the level has been told, so a lock set during this call
            // does not last. The groups are found last because the ones at hand still stem from
            // the kinds before the shuffle.
            if (mGameField != nullptr) mGameField->OnShuffleDone();
            mInputLocked = false;
            FindGroups();
        }
    }
    return BR_OK;
}

void TavrinBoard::ApplyInputLock(BoardInputLock lock) {
    if (lock != BoardInputLock::Unchanged) mInputLocked = lock == BoardInputLock::Locked;
}

void TavrinBoard::SetIdleClock(float idle, float sparkleIn, float sweepAfter) {
    mIdleTimer = idle;
    mSparkleTimer = sparkleIn;
    mIdleThreshold = sweepAfter;
}

void TavrinBoard::StartAppearing() {
    mAppearing = true;
    for (std::uint32_t column = 0; column < mColumns; ++column) {
        for (std::uint32_t row = 0; row < mRows; ++row) {
            TavrinChip* chip = ChipIn(mCells[column][row]);
            // Cells on one diagonal share a delay: (3, 2) and (2, 3) both wait 5 * 0.07 = 0.35
            // seconds, and (0, 0) starts at once.
            if (chip != nullptr) chip->StartAppear(static_cast<float>(column + row) * kAppearStep);
        }
    }
}

// The groups are rebuilt before the level checks for its end, and the level's lock is applied
// before the remembered press is replayed, so a level that locks input also keeps that press from
// starting a chain.
void TavrinBoard::FinishExecutions() {
    for (std::uint32_t column = 0; column < mColumns; ++column) {
        for (std::uint32_t row = 0; row < mRows; ++row) {
            TavrinChip* chip = ChipIn(mCells[column][row]);
            if (chip == nullptr) {
                BR_LOG_ERROR(L"board cell (%u, %u) has no chip after the chain\n") % column % row;
                continue;
            }
            chip->ForgetConversion();
        }
    }
    FindGroups();
    BR_LOG(L"the board after the chain, by rows %s\n") % DescribeRows();
    if (mGameField != nullptr) {
        const LevelEndDecision decision = mGameField->CheckLevelEnd();
        ApplyInputLock(decision.lock);
        if (decision.result != BR_OK) BR_LOG_ERROR(L"the level's end check failed\n");
    }
    ReplayPendingPress();
}

void TavrinBoard::ReplayPendingPress() {
    // The flag is left set here; the release of the press clears it, or disabling the board does.
    if (!mPendingPress || !AcceptsChainInput()) return;
    if (mGameField != nullptr && !mGameField->IsInPlay()) return;
    mPath.Start(mPressCell.x, mPressCell.y);
    // The pointer may have moved while the board was busy, with mCurrentCell following it, so the
    // chain is brought from the pressed cell to where the pointer is now.
    if (!(mCurrentCell == mPressCell)) mPath.DragTo(mCurrentCell.x, mCurrentCell.y);
    mShapeManager.FindFigures(mPath.GetCellData(), mPath.GetLength());
}

BRResultEnum TavrinBoard::UpdateChips(float dt) {
    for (std::size_t i = 0; i < mChips.size();) {
        auto* chip = static_cast<TavrinChip*>(mChips[i].get());
        const BRResultEnum result = chip->Update(dt);
        if (result != BR_OK) return result;
        // A chip that turns into a bonus chip also reaches 1.0, but its conversion is still
        // pending then, so it stays. An ordinary one leaves its parent layer before the list lets
        // go of it; the index stays for the chip that moves up.
        if (chip->mCollecting && chip->mCollectProgress == 1.0f && !chip->mConversionPending && !chip->mConverting) {
            mChipsLayer.RemoveChild(chip);
            mChips.erase(mChips.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return BR_OK;
}

void TavrinBoard::UpdateIdle(float dt) {
    if (math::Approach(mSparkleTimer, dt, 0.0f)) {
        mSparkleTimer = math::RandomRange(1.0f, 2.0f);
        const std::uint32_t column = math::Random() % mColumns;
        const std::uint32_t row = math::Random() % mRows;
        if (TavrinChip* chip = ChipIn(mCells[column][row])) chip->PlaySparkle(false);
    }
    // A held press stops the sweep's clock but not the random sparkles above.
    if (mPressed) return;
    mIdleTimer += dt;
    if (mIdleTimer <= mIdleThreshold) return;
    mIdleTimer = 0.0f;
    mIdleThreshold = math::RandomRange(5.0f, 10.0f);
    // Two random bits choose the corner where the sweep starts: bit 0 mirrors the columns, bit 1
    // the rows. On an 8 by 8 board with corner 3, cell (7, 7) sparkles at once and cell (0, 0)
    // after 14 * 0.1 = 1.4 seconds.
    const std::uint32_t corner = math::Random() & 3;
    const std::int32_t lastColumn = static_cast<std::int32_t>(mColumns) - 1;
    const std::int32_t lastRow = static_cast<std::int32_t>(mRows) - 1;
    for (std::int32_t column = 0; column <= lastColumn; ++column) {
        for (std::int32_t row = 0; row <= lastRow; ++row) {
            TavrinChip* chip = ChipIn(mCells[column][row]);
            if (chip == nullptr) continue;
            const std::int32_t across = (corner & 1) != 0 ? lastColumn - column : column;
            const std::int32_t down = (corner & 2) != 0 ? lastRow - row : row;
            chip->SparkleAfter(static_cast<float>(across + down) * kSweepStep);
        }
    }
}

// Tries the arrangement on the real chips: their kinds are replaced, the board's own search runs,
// and the old kinds return. Only mKind changes, never mColour or the picture, so the player sees
// nothing. The entries must name cells that hold a chip.
bool TavrinBoard::ShuffleLeavesMove() {
    std::vector<match3::ChipKind> kinds;
    kinds.reserve(mShuffle.mCount);
    for (std::uint32_t i = 0; i < mShuffle.mCount; ++i) {
        const ShuffleEntry& entry = mShuffle.mEntries[i];
        match3::Chip* chip = GetChip(math::Point(entry.mColumn, entry.mRow));
        kinds.push_back(chip->mKind);
        chip->mKind = KindOfColor(entry.mNewColour);
    }
    FindGroups();
    const bool move = HasMove();
    for (std::uint32_t i = 0; i < mShuffle.mCount; ++i) {
        const ShuffleEntry& entry = mShuffle.mEntries[i];
        GetChip(math::Point(entry.mColumn, entry.mRow))->mKind = kinds[i];
    }
    // The groups must match the restored kinds again, as the chips keep them until the wave
    // recolours them.
    FindGroups();
    return move;
}

void TavrinBoard::ShuffleChips() {
    ShuffleWave& wave = mShuffle;
    wave.mCount = 0;
    for (std::uint32_t column = 0; column < mColumns; ++column) {
        for (std::uint32_t row = 0; row < mRows; ++row) {
            const TavrinChip* chip = ChipIn(mCells[column][row]);
            if (chip == nullptr || chip->mBonus || wave.mCount >= wave.mEntries.size()) continue;
            const std::int32_t c = static_cast<std::int32_t>(column);
            const std::int32_t r = static_cast<std::int32_t>(row);
            // Each entry starts as its own source, so the swaps below only ever permute the
            // sources and every colour keeps its count.
            wave.mEntries[wave.mCount++] = ShuffleEntry{c, r, c, r, 0};
        }
    }
    const std::uint32_t count = wave.mCount;
    const auto colourAt = [this](std::int32_t column, std::int32_t row) {
        return static_cast<const TavrinChip*>(GetChip(math::Point(column, row)))->mColour;
    };
    // Another permutation is drawn until one leaves a move: a shuffle is only asked for when
    // no move is left, and nothing else would give one back.
    bool move = false;
    for (std::uint32_t attempt = 0; attempt < kShuffleAttempts && !move && count > 0; ++attempt) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t j = math::Random() % count;
            std::swap(wave.mEntries[i].mSourceColumn, wave.mEntries[j].mSourceColumn);
            std::swap(wave.mEntries[i].mSourceRow, wave.mEntries[j].mSourceRow);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            ShuffleEntry& entry = wave.mEntries[i];
            // Every attempt can read the colours from the chips, because trying an arrangement
            // leaves mColour alone.
            entry.mNewColour = colourAt(entry.mSourceColumn, entry.mSourceRow);
        }
        move = ShuffleLeavesMove();
    }
    // Counts that allow no move at all get fresh colours from the level's list.
    for (std::uint32_t attempt = 0; attempt < kShuffleAttempts && !move && count > 0 && !mColours.empty(); ++attempt) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // Here the counts of the colours may change; a colour listed twice is drawn twice as
            // often.
            wave.mEntries[i].mNewColour = mColours[math::Random() % static_cast<std::uint32_t>(mColours.size())];
        }
        move = ShuffleLeavesMove();
    }
    if (!move) BR_LOG_ERROR(L"the shuffle found no arrangement with a move\n");
    // The wave runs even if no attempt left a move, then with the colours drawn last.
    wave.Start();
}

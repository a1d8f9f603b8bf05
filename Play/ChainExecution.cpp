/*
 * Carries a chain from its first cell to the landing of the last chip it set moving. Step reaches
 * the cells on a timer, then updates the bonus effects and then the falling segments, so chips
 * released in a frame already move in it. Chain steps and effect hits meet in Collect, and
 * StartFalling hands the run above a hole to a segment. A resting chip is found through its cell's
 * mChip and a falling one through mFalling; wherever a segment claims a cell here, mChip is
 * cleared. Init has to run first, as it stores the board and blocks the cells.
 */
#include "Play/ChainExecution.h"

#include "Core/Sound/SoundTable.h"
#include "Play/BonusEffect.h"
#include "Play/PathExecutionLightning.h"
#include "Play/ShapeManager.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "Play/TavrinFallingChips.h"

#include <algorithm>

namespace {

// Seconds between two collection steps.
constexpr float kStepTime = 0.04f;
// Seconds the lightning waits to light the second segment of a step.
constexpr float kLightningDelay = 0.02f;
// Seconds a bumped chip waits before it may fall.
constexpr float kBumpTime = 0.14f;
constexpr float kCollectSoundInterval = 0.1f;

TavrinChip* ChipIn(const match3::Cell& cell) { return static_cast<TavrinChip*>(cell.mChip); }
TavrinFallingChips* SegmentIn(const match3::Cell& cell) { return static_cast<TavrinFallingChips*>(cell.mFalling); }

}  // namespace

ChainExecution::ChainExecution() = default;

ChainExecution::~ChainExecution() {
    // The layer was given a raw pointer to the lightning, so it is taken out of its parent before
    // being deleted.
    if (mLightning != nullptr && mLightning->GetParent() != nullptr) mLightning->GetParent()->RemoveChild(mLightning.get());
    mLightning.reset();
    mEffects.clear();
    mFalling.clear();
}

BRResultEnum ChainExecution::Init(TavrinBoard* board, const math::Point* cells, std::uint32_t count) {
    mBoard = board;
    mCount = count;
    mCells.assign(cells, cells + count);
    for (const math::Point& cell : mCells) {
        match3::Cell& boardCell = board->GetCell(cell);
        // A blocked cell neither falls nor lets a run pass, so the columns hold still at the
        // chain's cells until Step reaches them.
        boardCell.mBlocked = true;
        if (TavrinChip* chip = ChipIn(boardCell)) chip->Deselect();
    }
    if (count < 2) return BR_OK;
    auto lightning = std::make_unique<PathExecutionLightning>();
    const BRResultEnum result = lightning->Build(board, mCells.data(), count);
    // Without its lightning the chain is still collected.
    if (result != BR_OK) return result;
    // Kept only after a successful build; on failure the local pointer deletes it and mLightning
    // stays null, which Step checks for.
    mLightning = std::move(lightning);
    board->layer::Layer::AddChild(mLightning.get());
    return BR_OK;
}

bool ChainExecution::IsConverting(const TavrinChip* chip) { return chip->mKeep && chip->mConverting; }

void ChainExecution::Step(float dt, ShapeManager& figures) {
    mStepTimer += dt;
    // A long frame takes several steps: 0.1 s on an empty timer reaches two cells and leaves 0.02
    // s for the next frame.
    while (mStepTimer >= kStepTime && mNextIndex < mCount) {
        const math::Point cell = mCells[mNextIndex];
        match3::Cell& boardCell = mBoard->GetCell(cell);
        if (mLightning != nullptr) mLightning->Advance(mNextIndex == 0, mNextIndex + 1 == mCount, kLightningDelay);
        // Unblocked before the chip is handled, because StartFalling returns at once for a blocked
        // cell.
        boardCell.mBlocked = false;
        if (mCount != 1) figures.Step();
        TavrinChip* chip = ChipIn(boardCell);
        if (chip == nullptr || IsConverting(chip)) {
            StartFalling(cell);
        } else {
            // The cell is emptied first so that StartFalling does not pick up the collected chip.
            // A kept chip stays in its cell and falls with the run.
            if (!chip->mKeep) boardCell.mChip = nullptr;
            Collect(cell, chip, true, false);
        }
        ++mNextIndex;
        mStepTimer -= kStepTime;
    }

    // An effect appended meanwhile is reached by the same walk.
    for (std::size_t i = 0; i < mEffects.size();) {
        // Update may append to mEffects and move its storage, but the effect itself stays where it
        // is, so this pointer remains valid while the vector's elements do not.
        BonusEffect* effect = mEffects[i].get();
        effect->Update(dt);
        if (effect->mDone) {
            mEffects.erase(mEffects.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    // StepFalling clears this for each segment still moving, so it must be set before that call
    // and combined with the other conditions after it.
    mDone = true;
    StepFalling(dt);
    if (mLightning != nullptr) mLightning->Fade(dt);
    mDone = mDone && mNextIndex >= mCount && mEffects.empty() && mFalling.empty();
    if (mDone) {
        // A pending conversion of any chip on the board, not just one from this chain, holds the
        // execution open.
        for (const auto& chip : mBoard->mChips) {
            const auto* tavrin = static_cast<const TavrinChip*>(chip.get());
            if (tavrin->mConverting && tavrin->mConversionPending) {
                mDone = false;
                break;
            }
        }
    }
}

void ChainExecution::StepFalling(float dt) {
    for (std::size_t i = 0; i < mFalling.size();) {
        TavrinFallingChips* segment = mFalling[i].get();
        segment->Update(dt);
        if (!segment->mDone) {
            mDone = false;
            ++i;
            continue;
        }
        segment->GiveBack();
        mFalling.erase(mFalling.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ChainExecution::Collect(const math::Point& cell, TavrinChip* chip, bool startFalling, bool bumpAbove) {
    // CollectFalling calls back with the chip it found and returns early when there is none, so
    // the two cannot loop.
    if (chip == nullptr) {
        CollectFalling(cell, bumpAbove);
        return;
    }
    if (gSoundTable != nullptr) gSoundTable->PlaySoundLimited(L"game_chip_collect", kCollectSoundInterval);
    chip->OnCollect();
    chip->StartCollect();
    if (chip->mBonus) {
        auto effect = std::make_unique<BonusEffect>(this, mBoard);
        chip->FireBonus(cell, *effect);
        mEffects.push_back(std::move(effect));
    }
    // Row 0 has nothing above it. The bump comes before StartFalling, which empties the cells this
    // lookup reads.
    if (bumpAbove && cell.y > 0) {
        const math::Point up(cell.x, cell.y - 1);
        const match3::Cell& above = mBoard->GetCell(up);
        if (TavrinChip* resting = ChipIn(above)) {
            resting->Bump(kBumpTime);
        } else if (TavrinChip* falling = FallingChipAt(up, nullptr, nullptr)) {
            falling->Bump(kBumpTime);
        }
    }
    if (startFalling) StartFalling(cell);
}

void ChainExecution::CollectCell(const math::Point& cell, bool bumpAbove) {
    match3::Cell& boardCell = mBoard->GetCell(cell);
    TavrinChip* chip = ChipIn(boardCell);
    if (chip != nullptr && IsConverting(chip)) {
        StartFalling(cell);
        return;
    }
    // An effect may hit a chain cell that is still blocked. Its chip is collected now,
    // StartFalling does nothing, and Step later finds the cell empty and starts the fall.
    if (chip != nullptr && !chip->mKeep) boardCell.mChip = nullptr;
    Collect(cell, chip, true, bumpAbove);
}

TavrinChip* ChainExecution::FallingChipAt(const math::Point& cell, TavrinFallingChips** segment,
                                          std::int32_t* index) const {
    const match3::Cell& boardCell = mBoard->GetCell(cell);
    TavrinFallingChips* through = SegmentIn(boardCell);
    if (through == nullptr) return nullptr;
    const std::int32_t found = through->ChipInSquare(boardCell.mPosition);
    if (found < 0) return nullptr;
    // The outputs are written only when a chip is found.
    if (segment != nullptr) *segment = through;
    if (index != nullptr) *index = found;
    return through->mChips[static_cast<std::size_t>(found)];
}

void ChainExecution::CollectFalling(const math::Point& cell, bool bumpAbove) {
    TavrinFallingChips* segment = nullptr;
    std::int32_t index = -1;
    TavrinChip* chip = FallingChipAt(cell, &segment, &index);
    if (chip == nullptr || IsConverting(chip)) return;
    if (chip->mKeep) {
        Collect(cell, chip, false, false);
        return;
    }
    // Segment chips run from top to bottom, so the one above has the lower index. It is fetched
    // before RemoveChip changes the list.
    TavrinChip* above = index > 0 ? segment->mChips[static_cast<std::size_t>(index - 1)] : nullptr;
    segment->RemoveChip(index);
    Collect(cell, chip, false, false);
    // The segment already covers this cell, so it is refilled and retargeted in place instead of
    // going through StartFalling.
    segment->Refill(*this);
    segment->SetTargets(*this);
    if (bumpAbove && above != nullptr) above->Bump(kBumpTime);
}

void ChainExecution::StartFalling(const math::Point& cell) {
    const std::int32_t c = cell.x;
    const std::int32_t r = cell.y;
    if (mBoard->GetCell(cell).mBlocked) return;
    std::int32_t top = r;
    TavrinFallingChips* above = nullptr;
    // Climbs over resting chips and stops at a blocked or empty cell, noting a segment there. With
    // a hole in row 4, chips in rows 2 and 3, rows 1 and 5 empty and a chip in row 6, top becomes
    // 2 and bottom 5.
    while (top > 0) {
        const match3::Cell& up = mBoard->GetCell(math::Point(c, top - 1));
        if (up.mBlocked) break;
        if (up.mChip == nullptr) {
            above = SegmentIn(up);
            break;
        }
        --top;
    }
    std::int32_t bottom = r;
    TavrinFallingChips* below = nullptr;
    for (std::int32_t row = r + 1; row < static_cast<std::int32_t>(mBoard->mRows); ++row) {
        const match3::Cell& down = mBoard->GetCell(math::Point(c, row));
        if (down.mBlocked || down.mChip != nullptr) break;
        if (down.mFalling != nullptr) {
            below = SegmentIn(down);
            break;
        }
        bottom = row;
    }
    // The chips resting in cells top .. r, top to bottom.
    std::vector<TavrinChip*> run;
    // Row r is included because a kept chip still rests there and has to fall with the others.
    for (std::int32_t row = top; row <= r; ++row) {
        match3::Cell& here = mBoard->GetCell(math::Point(c, row));
        if (TavrinChip* chip = ChipIn(here)) run.push_back(chip);
        here.mChip = nullptr;
    }
    TavrinFallingChips* segment = nullptr;
    if (above == nullptr && below == nullptr) {
        auto created = std::make_unique<TavrinFallingChips>(mBoard, c, top, bottom);
        segment = created.get();
        segment->ExtendUp(top, run);
        mFalling.push_back(std::move(created));
    } else if (above == nullptr) {
        // A neighbouring segment may belong to another execution. It stays there, and that
        // execution then waits for these chips to land.
        segment = below;
        segment->ExtendUp(top, run);
    } else if (below == nullptr) {
        segment = above;
        segment->ExtendDown(bottom, run);
    } else {
        // The run lies between the two: in front of the lower one's chips, the merge keeps it.
        segment = below;
        segment->ExtendUp(segment->mTopRow, run);
        MergeFalling(above, below);
        return;
    }
    for (std::int32_t row = segment->mTopRow; row <= segment->mBottomRow; ++row) {
        match3::Cell& here = mBoard->GetCell(math::Point(c, row));
        here.mChip = nullptr;
        here.mFalling = segment;
    }
    segment->Refill(*this);
    segment->SetTargets(*this);
}

TavrinFallingChips* ChainExecution::MergeFalling(TavrinFallingChips* above, TavrinFallingChips* below) {
    const std::int32_t c = below->mBottomColumn;
    // Copied because above is deleted below. When StartFalling calls this, it has already emptied
    // the run's cells, so the loop does not add those chips twice.
    std::vector<TavrinChip*> chips = above->mChips;
    for (std::int32_t row = above->mBottomRow + 1; row < below->mTopRow; ++row) {
        match3::Cell& here = mBoard->GetCell(math::Point(c, row));
        if (TavrinChip* chip = ChipIn(here)) chips.push_back(chip);
        here.mChip = nullptr;
    }
    below->ExtendUp(above->mTopRow, chips);
    // The joined cells are pointed at below before above is deleted, so they keep no pointer to a
    // dead segment.
    for (std::int32_t row = below->mTopRow; row <= below->mBottomRow; ++row) {
        match3::Cell& here = mBoard->GetCell(math::Point(c, row));
        here.mChip = nullptr;
        here.mFalling = below;
    }
    DeleteSegment(above);
    below->Refill(*this);
    below->SetTargets(*this);
    return below;
}

void ChainExecution::DeleteSegment(TavrinFallingChips* segment) {
    const auto take = [segment](std::vector<std::unique_ptr<TavrinFallingChips>>& list) {
        const auto it = std::find_if(list.begin(), list.end(), [segment](const auto& s) { return s.get() == segment; });
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    };
    if (take(mFalling)) return;
    for (const auto& execution : mBoard->mExecutions) {
        if (execution.get() != this && take(execution->mFalling)) return;
    }
}

#include "Play/ChainExecution.h"

#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"

namespace {

// Seconds between two collection steps.
constexpr float kStepTime = 0.04f;

}  // namespace

ChainExecution::ChainExecution() = default;

ChainExecution::~ChainExecution() = default;

BRResultEnum ChainExecution::Init(TavrinBoard* board, const math::Point* cells, std::uint32_t count) {
    mBoard = board;
    mCount = count;
    mCells.assign(cells, cells + count);
    for (const math::Point& cell : mCells) {
        match3::Cell& boardCell = board->GetCell(cell);
        boardCell.mBlocked = true;
        auto* chip = static_cast<TavrinChip*>(boardCell.mChip);
        if (chip == nullptr) continue;
        if (chip->mBonus) board->RemoveBonusPreview(chip->mLinks);
        chip->Deselect();
    }
    return BR_OK;
}

void ChainExecution::Step(float dt) {
    mStepTimer += dt;
    while (mStepTimer >= kStepTime && mNextIndex < mCount) {
        mBoard->GetCell(mCells[mNextIndex]).mBlocked = false;
        ++mNextIndex;
        mStepTimer -= kStepTime;
    }
    mDone = mNextIndex >= mCount;
}

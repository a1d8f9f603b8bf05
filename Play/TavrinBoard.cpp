#include "Play/TavrinBoard.h"

#include "Play/ChipColor.h"

#include <algorithm>
#include <cstdint>

namespace {

// An upgrade value below the smallest area still collects the bonus cell itself.
std::uint32_t AreaSize(std::int64_t cells) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(cells, 1, UINT32_MAX));
}

}  // namespace

BRResultEnum TavrinBoard::Init(std::uint32_t columns, std::uint32_t rows, const math::Vector3& origin,
                               const math::Vector3& cellSize) {
    const BRResultEnum result = match3::Board::Init(columns, rows, origin, cellSize);
    mBonusAreas.Init(this);
    return result;
}

void TavrinBoard::PathCellAdded(std::int32_t column, std::int32_t row) {
    (void)column;
    (void)row;
}

void TavrinBoard::PathCellRemoved() {}

void TavrinBoard::ApplyBonus(std::uint32_t kind, const math::Point& cell, bool preview, BonusLinks& links) {
    (void)preview;
    links.mStrikes.clear();
    links.mKind = kind;
    switch (kind) {
        case kBonusBomb:
            mBonusAreas.BombArea(links.mStrikes.emplace_back(), cell, AreaSize(std::int64_t{mBonusValues.mBomb} + 1));
            break;
        case kBonusLightning:
            mBonusAreas.LightningArea(links.mStrikes.emplace_back(), cell, AreaSize(std::int64_t{mBonusValues.mLightning} + 1));
            break;
        case kBonusChainedBomb:
        case kBonusChainedLightning: {
            const bool bomb = kind == kBonusChainedBomb;
            std::vector<std::int32_t> sizes = bomb ? mBonusValues.mChainedBomb : mBonusValues.mChainedLightning;
            // No chained values count as one strike of the bonus cell alone.
            if (sizes.empty()) sizes.push_back(0);
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                // The first strike counts the bonus cell on top; later ones count their own centre.
                const math::Point centre = i == 0 ? cell : mBonusAreas.RandomStrikeCell();
                const std::uint32_t n = AreaSize(std::int64_t{sizes[i]} + (i == 0 ? 1 : 0));
                BonusStrike& strike = links.mStrikes.emplace_back();
                if (bomb) {
                    mBonusAreas.BombArea(strike, centre, n);
                } else {
                    mBonusAreas.LightningArea(strike, centre, n);
                }
            }
            break;
        }
        default:
            break;
    }
}

math::Point TavrinBoard::CellUnderPoint(const math::Vector2& point) const {
    const math::Point cell(math::Vector2(point.x / mCellWidth, point.y / mCellHeight));
    return math::Point(cell.x - 1, cell.y - 1);
}

BRResultEnum TavrinBoard::OnWidgetMouseDown(const math::Vector2& point, std::int32_t button) {
    (void)button;
    mPressCell = CellUnderPoint(point);
    mCurrentCell = mPressCell;
    if (!IsInside(mPressCell)) return BR_OK;
    if (AcceptsChainInput()) {
        mPath.Start(mPressCell.x, mPressCell.y);
    } else {
        mPendingPress = true;
    }
    return BR_OK;
}

BRResultEnum TavrinBoard::OnWidgetMouseMove(const math::Vector2& point) {
    mCurrentCell = CellUnderPoint(point);
    return BR_OK;
}

BRResultEnum TavrinBoard::OnCapturedMouseDrag(const math::Vector2& point) {
    const math::Point cell = CellUnderPoint(point);
    const std::int32_t columns = static_cast<std::int32_t>(mColumns);
    const std::int32_t rows = static_cast<std::int32_t>(mRows);
    if (cell.x < -1 || cell.x > columns || cell.y < -1 || cell.y > rows || cell == mCurrentCell) return BR_OK;
    mCurrentCell = cell;
    if (AcceptsChainInput()) mPath.DragTo(cell.x, cell.y);
    return BR_OK;
}

BRResultEnum TavrinBoard::OnCapturedMouseUp(const math::Vector2& point, std::int32_t button) {
    (void)point;
    (void)button;
    mPendingPress = false;
    mIdleTimer = 0.0f;
    if (!AcceptsChainInput()) return BR_OK;
    if (mPath.GetLength() < 3) {
        mPath.Clear(true);
        return BR_OK;
    }
    // The chain's chips keep their valid-chain state (and bonus areas) for the execution.
    mPath.Clear(false);
    return BR_OK;
}

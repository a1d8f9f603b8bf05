/*
 * Sets up the grid and derives the groups of matching chips from it. Init lays out the cells,
 * sizes the chain's workspace, lets CreateChips fill the cells and then runs FindGroups, which has
 * to run again for the groups to follow a change of chips. Cells hold raw pointers to groups that
 * the board owns.
 */
#include "Core/Match3/Board.h"

#include "Core/Base/MathUtil.h"

namespace match3 {

Board::Board() : mPath(this) {
    mWidget = this;
    SetLayer(static_cast<layer::Layer*>(this), false, true);
    SetListener(static_cast<widget::WidgetListener*>(this), true);
}

Board::~Board() = default;

BRResultEnum Board::Init(std::uint32_t columns, std::uint32_t rows, const math::Vector3& origin,
                         const math::Vector3& cellSize) {
    mOrigin = origin;
    mCellSize = cellSize;
    mColumns = columns;
    mRows = rows;
    mCells.assign(columns, std::vector<Cell>(rows));
    for (std::uint32_t column = 0; column < columns; ++column) {
        for (std::uint32_t row = 0; row < rows; ++row) {
            mCells[column][row].mPosition =
                CellPosition(math::Point(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)));
        }
    }
    mPath.AllocateWorkspace(columns * rows);
    const BRResultEnum result = CreateChips();
    if (result != BR_OK) return result;
    FindGroups();
    return BR_OK;
}

math::Vector3 Board::CellPosition(const math::Point& cell) const {
    // Stored into floats before rounding up, so no wider intermediate decides the result.
    const float x = mOrigin.x + mCellSize.x * static_cast<float>(cell.x);
    const float y = mOrigin.y + mCellSize.y * static_cast<float>(cell.y);
    return math::Vector3(math::Ceil(x), math::Ceil(y), 0.0f);
}

void Board::FindGroups() {
    mGroups.clear();
    // The old groups are gone at this point, so the counts are zeroed to keep their pointers from
    // being read.
    for (auto& column : mCells) {
        for (Cell& cell : column) cell.mGroupCount = 0;
    }
    for (std::uint32_t column = 0; column < mColumns; ++column) {
        for (std::uint32_t row = 0; row < mRows; ++row) {
            const math::Point position(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            const Cell& cell = GetCell(position);
            // A wildcard starts no group but can be drawn into several: in a row of kinds 3, 1, 5
            // the middle cell joins both. A coloured chip enters a group of its own kind alone, so
            // a non-zero count means its region is done.
            if (cell.mChip == nullptr || cell.mChip->mKind == kWildcardKind || cell.mGroupCount != 0) continue;
            auto group = std::make_unique<Group>(this, cell.mChip->mKind);
            group->Build(position);
            mGroups.push_back(std::move(group));
        }
    }
}

bool Board::HasMove() const {
    // A connected region of three cells holds a path through three, so the size is enough.
    for (const auto& group : mGroups) {
        if (group->mMembers.size() >= 3) return true;
    }
    return false;
}

}  // namespace match3

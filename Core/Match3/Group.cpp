/*
 * Grows a connected region of matching chips and links its cells. Build flood-fills from the start
 * cell, then looks at the four sides of each member: a neighbour in the region becomes a link, any
 * other position goes into the border.
 */
#include "Core/Match3/Group.h"

#include "Core/Match3/Board.h"
#include "Core/Match3/Chip.h"
#include "Core/Match3/Path.h"

namespace match3 {

void GroupLinks::Add(const math::Point& cell) {
    if (Contains(cell) || mCount == 4) return;
    mCells[mCount++] = cell;
}

bool GroupLinks::Contains(const math::Point& cell) const {
    for (std::uint32_t i = 0; i < mCount; ++i) {
        if (mCells[i] == cell) return true;
    }
    return false;
}

void Group::Build(const math::Point& start) {
    mMembers.clear();
    mBorder.clear();
    FloodFill(start);
    for (auto& [cell, links] : mMembers) {
        for (std::uint32_t direction = 0; direction < 4; ++direction) {
            math::Point next;
            const bool inside = StepCell(cell, direction, next, *mBoard);
            if (inside && HasMember(next)) {
                links.Add(next);
                // Pairs are met from both ends; Add ignores the repeat.
                mMembers.find(next)->second.Add(cell);
            } else {
                // StepCell writes next even off the grid, so edge positions land in the border
                // too.
                mBorder[next].Add(cell);
            }
        }
    }
}

void Group::FloodFill(const math::Point& cell) {
    // Joining before the recursion stops the fill from coming back to this cell.
    mMembers.emplace(cell, GroupLinks());
    Cell& here = mBoard->GetCell(cell);
    // A cell records a bounded number of groups; membership itself is the member map's.
    if (here.mGroupCount < kMaxCellGroups) here.mGroups[here.mGroupCount++] = this;
    for (std::uint32_t direction = 0; direction < 4; ++direction) {
        math::Point next;
        if (!StepCell(cell, direction, next, *mBoard)) continue;
        if (HasMember(next)) continue;
        const Chip* chip = mBoard->GetCell(next).mChip;
        if (chip == nullptr) continue;
        // Wildcards carry the fill onwards: kinds 3, 1, 3 in a row form one group.
        if (chip->mKind == kWildcardKind || chip->mKind == mKind || mKind == kWildcardKind) {
            FloodFill(next);
        }
    }
}

}  // namespace match3

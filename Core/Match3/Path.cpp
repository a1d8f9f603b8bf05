/*
 * Keeps a chain of neighbouring cells, extends or shortens it as the drag moves, and tells the
 * chips and the board about the changes. Start copies the groups of the pressed cell into search
 * nodes; DragTo then tries, in this order, stepping back along the chain, adding one neighbour and
 * searching the copied groups for a route. Append and RemoveLast keep the chosen kind and the
 * three-chip state in step with the length. The first mLength entries of mCells are the chain, and
 * AllocateWorkspace has to come before Start.
 */
#include "Core/Match3/Path.h"

#include "Core/Match3/Board.h"

#include <algorithm>

namespace match3 {

namespace {

const char* const kSelectSound = "game_chip_select";

// Chips are expected in every cell while a chain is drawn; an empty cell is skipped quietly.
Chip* ChipAt(Board& board, const math::Point& cell) { return board.GetChip(cell); }

}  // namespace

// The directions are column - 1, row - 1, column + 1, row + 1. out is written even when the step
// leaves the grid, which Group::Build relies on for border positions.
bool StepCell(const math::Point& cell, std::uint32_t direction, math::Point& out, const Board& board) {
    static constexpr std::int32_t kStep[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    out = math::Point(cell.x + kStep[direction & 3][0], cell.y + kStep[direction & 3][1]);
    return board.IsInside(out);
}

// Each array gets room for the whole grid, since a group has at most one node per cell. Start and
// the searches do not resize them, so node pointers held as neighbours, parents and list entries
// stay valid.
void Path::AllocateWorkspace(std::uint32_t cellCount) {
    mCells.assign(cellCount, math::Point());
    for (std::uint32_t i = 0; i < kMaxCandidateGroups; ++i) {
        mNodes[i].assign(cellCount, PathNode());
        mLists[i].assign(cellCount, nullptr);
        mNodeOfCell[i].assign(cellCount, -1);
        mNodeCount[i] = 0;
        mListCount[i] = 0;
    }
    mLength = 0;
    mCandidateGroupCount = 0;
}

// Counts column by column: with 8 rows, cell (2, 3) is 2 * 8 + 3 = 19.
std::uint32_t Path::CellIndex(const math::Point& cell) const {
    return static_cast<std::uint32_t>(cell.x) * mBoard->mRows + static_cast<std::uint32_t>(cell.y);
}

PathNode* Path::FindNode(std::uint32_t groupIndex, const math::Point& cell) {
    if (!mBoard->IsInside(cell)) return nullptr;
    const std::int32_t node = mNodeOfCell[groupIndex][CellIndex(cell)];
    return node < 0 ? nullptr : &mNodes[groupIndex][static_cast<std::uint32_t>(node)];
}

bool Path::InChain(const math::Point& cell) const {
    return std::find(mCells.begin(), mCells.begin() + mLength, cell) != mCells.begin() + mLength;
}

void Path::PlaySelectSound() { base::CallDelegate(mPlaySound, kSelectSound); }

void Path::Start(std::int32_t column, std::int32_t row) {
    const math::Point start(column, row);
    if (mCells.empty() || !mBoard->IsInside(start)) return;
    // A chain left from an earlier press would keep its chips selected.
    if (mLength > 0) Clear(true);
    PlaySelectSound();
    mLength = 1;
    mCells[0] = start;
    if (Chip* chip = ChipAt(*mBoard, start)) chip->Select();
    mBoard->PathCellAdded(column, row);

    mCandidateKindCount = 0;
    mChosenKind = 0;
    mFixedAt = 0;
    const Cell& cell = mBoard->GetCell(start);
    mCandidateGroupCount = std::min(cell.mGroupCount, kMaxCandidateGroups);
    for (std::uint32_t i = 0; i < mCandidateGroupCount; ++i) {
        const Group& group = *cell.mGroups[i];
        // Undoes just the entries of the previous start, so it must run before the node count is
        // reset.
        for (std::uint32_t n = 0; n < mNodeCount[i]; ++n) mNodeOfCell[i][CellIndex(mNodes[i][n].mCell)] = -1;
        mNodeCount[i] = 0;
        for (const auto& [member, links] : group.mMembers) {
            PathNode& node = mNodes[i][mNodeCount[i]];
            node = PathNode();
            node.mCell = member;
            mNodeOfCell[i][CellIndex(member)] = static_cast<std::int32_t>(mNodeCount[i]);
            ++mNodeCount[i];
        }
        for (const auto& [member, links] : group.mMembers) {
            PathNode* node = FindNode(i, member);
            for (std::uint32_t l = 0; l < links.mCount; ++l) {
                if (PathNode* neighbour = FindNode(i, links.mCells[l])) {
                    node->mNeighbours[node->mNeighbourCount++] = neighbour;
                }
            }
        }
        // Group i and kind i share an index, which DragTo depends on.
        mCandidateKinds[mCandidateKindCount++] = group.mKind;
    }
}

void Path::DragTo(std::int32_t column, std::int32_t row) {
    const math::Point target(column, row);
    if (mLength == 0 || !mBoard->IsInside(target)) return;

    // Membership and kinds come from the copies taken at the start, so the chain never reads a
    // group that a regrouping has since replaced.
    std::uint32_t listed[kMaxCandidateGroups];
    std::uint32_t listedCount = 0;
    for (std::uint32_t i = 0; i < mCandidateGroupCount; ++i) {
        if (FindNode(i, target) == nullptr) continue;
        // Once the chain's kind is fixed, candidate groups of another kind drop out.
        if (mCandidateKindCount >= 2 && IsKindFixed() && !KindsMatch(mCandidateKinds[i], GetChosenKind())) continue;
        listed[listedCount++] = i;
    }
    if (listedCount == 0) return;
    if (BackTo(target)) return;
    if (TryNeighbour(target)) return;

    // Search every listed group; keep the one that cuts least, then the one with the shorter way.
    bool found = false;
    std::uint32_t best = 0;
    std::uint32_t bestCut = 0;
    for (std::uint32_t l = 0; l < listedCount; ++l) {
        const std::uint32_t i = listed[l];
        // The search runs from the target outwards, so parents lead towards the target and a route
        // from a chain cell comes out in append order.
        ResetSearch(i, target);
        while (ExpandSearch(i)) {
        }
        std::uint32_t cut = 0;
        bool routed = false;
        // Tries the chain's last cell first, then earlier ones. Two or more nodes mean the target
        // was reached; one is a cell without a parent, zero a cell outside the group. If C in A,
        // B, C has no way but B has, cut is 1 and C is dropped.
        for (; cut < mLength; ++cut) {
            BuildRoute(i, mCells[mLength - 1 - cut]);
            if (mListCount[i] >= 2) {
                routed = true;
                break;
            }
        }
        if (!routed) continue;
        // Each group has its own list, so the best route survives the searches after it.
        if (!found || cut < bestCut || (cut == bestCut && mListCount[i] < mListCount[best])) {
            found = true;
            best = i;
            bestCut = cut;
        }
    }
    if (!found) return;
    for (std::uint32_t k = 0; k < bestCut; ++k) RemoveLast();
    for (std::uint32_t k = 1; k < mListCount[best]; ++k) Append(mLists[best][k]->mCell);
    PlaySelectSound();
}

bool Path::BackTo(const math::Point& cell) {
    for (std::uint32_t d = 0; d < mLength; ++d) {
        // d counts back from the end: in a chain of five, the third cell has d = 2 and two cells
        // go. Distance 0 removes nothing but still ends the drag step.
        if (mCells[mLength - 1 - d] == cell) {
            for (std::uint32_t k = 0; k < d; ++k) RemoveLast();
            return true;
        }
    }
    return false;
}

// Expects a target that DragTo has found in a candidate group; until the kind is fixed, adjacency
// alone decides.
bool Path::TryNeighbour(const math::Point& cell) {
    if (mLength == 0) return false;
    bool adjacent = false;
    for (std::uint32_t direction = 0; direction < 4 && !adjacent; ++direction) {
        math::Point next;
        adjacent = StepCell(cell, direction, next, *mBoard) && next == mCells[mLength - 1];
    }
    if (!adjacent) return false;
    if (IsKindFixed()) {
        const Chip* chip = ChipAt(*mBoard, cell);
        // A wildcard joins a fixed chain through the search instead.
        if (chip == nullptr || chip->mKind == kWildcardKind) return false;
        if (!KindsMatch(chip->mKind, GetChosenKind())) return false;
    }
    Append(cell);
    PlaySelectSound();
    return true;
}

void Path::Append(const math::Point& cell) {
    if (mLength >= mCells.size()) return;
    Chip* chip = ChipAt(*mBoard, cell);
    // With several candidate kinds, the first coloured chip settles which one holds. Starting on a
    // wildcard with kinds 3 and 5, a second cell of kind 5 gives mChosenKind 1 and mFixedAt 1, the
    // index it is about to take.
    if (mCandidateKindCount > 1 && !IsKindFixed() && chip != nullptr && chip->mKind != kWildcardKind) {
        for (std::uint32_t k = 0; k < mCandidateKindCount; ++k) {
            if (KindsMatch(mCandidateKinds[k], chip->mKind)) {
                mChosenKind = k;
                mFixedAt = mLength;
                break;
            }
        }
    }
    mCells[mLength++] = cell;
    if (chip != nullptr) chip->Select();
    mBoard->PathCellAdded(cell.x, cell.y);
    if (mLength == 3) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            if (Chip* member = ChipAt(*mBoard, mCells[k])) member->EnterValidChain(mCells[k]);
        }
    } else if (mLength > 3 && chip != nullptr) {
        chip->EnterValidChain(cell);
    }
}

void Path::RemoveLast() {
    if (mLength == 0) return;
    const std::uint32_t oldLength = mLength--;
    // Removing the cell that fixed the kind frees it again.
    if (IsKindFixed() && mFixedAt == mLength) {
        mChosenKind = 0;
        mFixedAt = 0;
    }
    const math::Point removed = mCells[mLength];
    Chip* chip = ChipAt(*mBoard, removed);
    if (chip != nullptr) chip->Deselect();
    mBoard->PathCellRemoved();
    // mCells[2] still holds the removed cell, so its chip is told along with the two that remain.
    if (oldLength == 3) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            if (Chip* member = ChipAt(*mBoard, mCells[k])) member->LeaveValidChain();
        }
    } else if (oldLength > 3 && chip != nullptr) {
        chip->LeaveValidChain();
    }
}

// Works from the end backwards. Unlike in RemoveLast, mLength keeps its old value while the chips
// and the board are called.
void Path::Clear(bool leaveValid) {
    for (std::uint32_t k = mLength; k-- > 0;) {
        if (Chip* chip = ChipAt(*mBoard, mCells[k])) {
            chip->Deselect();
            if (leaveValid) chip->LeaveValidChain();
        }
        mBoard->PathCellRemoved();
    }
    mLength = 0;
    mChosenKind = 0;
    mFixedAt = 0;
}

void Path::ResetSearch(std::uint32_t groupIndex, const math::Point& target) {
    for (std::uint32_t n = 0; n < mNodeCount[groupIndex]; ++n) {
        PathNode& node = mNodes[groupIndex][n];
        node.mDistance = 0;
        node.mParent = nullptr;
        node.mVisited = false;
        node.mBlocked = InChain(node.mCell);
    }
    mListCount[groupIndex] = 0;
    PathNode* start = FindNode(groupIndex, target);
    if (start == nullptr) return;
    // Marked visited up front so that it never gets a parent; routes end there.
    start->mVisited = true;
    mLists[groupIndex][mListCount[groupIndex]++] = start;
}

bool Path::ExpandSearch(std::uint32_t groupIndex) {
    std::vector<PathNode*>& open = mLists[groupIndex];
    std::uint32_t& count = mListCount[groupIndex];
    if (count == 0) return false;
    std::uint32_t taken = 0;
    // Picks the nearest open node. As a step costs 1, a node's first visit gives its shortest
    // distance, and marking it then lists it at most once.
    for (std::uint32_t k = 1; k < count; ++k) {
        if (open[k]->mDistance < open[taken]->mDistance) taken = k;
    }
    PathNode* node = open[taken];
    for (std::uint32_t k = 0; k < node->mNeighbourCount; ++k) {
        PathNode* neighbour = node->mNeighbours[k];
        if (neighbour->mVisited) continue;
        neighbour->mVisited = true;
        neighbour->mDistance = node->mDistance + 1;
        neighbour->mParent = node;
        // Chain cells learn their way to the target but the search does not run through them.
        if (!neighbour->mBlocked) open[count++] = neighbour;
    }
    // The entry appended last (possibly a neighbour just added) takes the taken node's place.
    open[taken] = open[count - 1];
    // Taking A from A, B while adding C leaves C, B.
    --count;
    return true;
}

// Reuses the search list for the route, so the search must have run to its end. The parents stay,
// which lets DragTo call this for one chain cell after another.
void Path::BuildRoute(std::uint32_t groupIndex, const math::Point& from) {
    mListCount[groupIndex] = 0;
    for (PathNode* node = FindNode(groupIndex, from); node != nullptr; node = node->mParent) {
        mLists[groupIndex][mListCount[groupIndex]++] = node;
    }
}

}  // namespace match3

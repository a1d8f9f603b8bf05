#pragma once
// The chain the player draws, with the workspace of its path search.

#include "Core/Base/Delegate.h"
#include "Core/Base/Point.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Match3/ChipKind.h"

#include <cstdint>
#include <vector>

namespace match3 {

class Board;
class Group;

// How many groups a chain can grow in: the groups of its start cell.
inline constexpr std::uint32_t kMaxCandidateGroups = 4;

// One member of a candidate group in the search graph.
struct PathNode {
    math::Point mCell;
    // Nodes of the 4-adjacent members, in the order of the member's links.
    PathNode* mNeighbours[4] = {};
    std::uint32_t mNeighbourCount = 0;
    // The cell is in the chain: the search records a way to it but does not pass through it.
    bool mBlocked = false;
    bool mVisited = false;
    // Steps from the search's start (the drag target).
    std::uint32_t mDistance = 0;
    PathNode* mParent = nullptr;
};

// The neighbour of a cell in direction 0 left, 1 up, 2 right, 3 down; false when it lies outside
// the grid (out is written all the same).
bool StepCell(const math::Point& cell, std::uint32_t direction, math::Point& out, const Board& board);

class Path {
public:
    using SoundDelegate = base::Delegate1<const char*, BRResultEnum>;

    explicit Path(Board* board) : mBoard(board) {}

    // Sizes the workspace for a grid of that many cells; nothing allocates while a chain is drawn.
    void AllocateWorkspace(std::uint32_t cellCount);

    // Starts a new chain on the cell, ending the one being drawn first.
    void Start(std::int32_t column, std::int32_t row);
    // The pointer has moved onto the cell: grows, cuts or leaves the chain.
    void DragTo(std::int32_t column, std::int32_t row);
    // Cuts back to a cell already in the chain; false when it is not in it.
    bool BackTo(const math::Point& cell);
    // Appends a 4-neighbour of the last cell when the chain's kind allows it.
    bool TryNeighbour(const math::Point& cell);
    void Append(const math::Point& cell);
    void RemoveLast();
    // Ends the chain, last cell first; with leaveValid the chips also leave the valid-chain state.
    void Clear(bool leaveValid);

    // Breadth-first search in candidate group i (its graph as copied when the chain started),
    // from the target towards the chain.
    void ResetSearch(std::uint32_t groupIndex, const math::Point& target);
    bool ExpandSearch(std::uint32_t groupIndex);
    // The route from a chain cell to the target into list i; empty when the cell is no node.
    void BuildRoute(std::uint32_t groupIndex, const math::Point& from);

    std::uint32_t GetLength() const { return mLength; }
    const math::Point& GetCell(std::uint32_t index) const { return mCells[index]; }
    // The chain's cells as an array of GetLength entries; null before the workspace exists.
    const math::Point* GetCellData() const { return mCells.empty() ? nullptr : mCells.data(); }
    // The chain's cells in the order they were added.
    std::vector<math::Point> GetCells() const { return {mCells.begin(), mCells.begin() + mLength}; }
    bool IsKindFixed() const { return mFixedAt != 0; }
    // The kind the chain is fixed to; meaningful while IsKindFixed.
    ChipKind GetChosenKind() const { return mCandidateKinds[mChosenKind]; }
    std::uint32_t GetCandidateGroupCount() const { return mCandidateGroupCount; }

    // Plays a named sound; the game binds it to its sound table. Empty: silent.
    RefCountedPtr<SoundDelegate> mPlaySound;

private:
    void PlaySelectSound();
    // The node of a cell in candidate group i, or null.
    PathNode* FindNode(std::uint32_t groupIndex, const math::Point& cell);
    bool InChain(const math::Point& cell) const;
    std::uint32_t CellIndex(const math::Point& cell) const;

    Board* mBoard;
    std::vector<math::Point> mCells;
    std::uint32_t mLength = 0;
    ChipKind mCandidateKinds[kMaxCandidateGroups];
    std::uint32_t mCandidateKindCount = 0;
    // Index into mCandidateKinds.
    std::uint32_t mChosenKind = 0;
    // Index of the cell that fixed the kind; 0 while it is free (the start cell never fixes it).
    std::uint32_t mFixedAt = 0;
    std::vector<PathNode> mNodes[kMaxCandidateGroups];
    std::uint32_t mNodeCount[kMaxCandidateGroups] = {};
    // The open list during a search, the found route after it.
    std::vector<PathNode*> mLists[kMaxCandidateGroups];
    std::uint32_t mListCount[kMaxCandidateGroups] = {};
    // Per group, the node index of every grid cell (column-major), -1 for non-members.
    std::vector<std::int32_t> mNodeOfCell[kMaxCandidateGroups];
    std::uint32_t mCandidateGroupCount = 0;
};

}  // namespace match3

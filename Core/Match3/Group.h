#pragma once
// A group: a connected region of chips whose kinds match, with its adjacency graph.

#include "Core/Base/Point.h"
#include "Core/Match3/ChipKind.h"

#include <cstdint>
#include <map>

namespace match3 {

class Board;

// Up to four cells adjacent to one position.
struct GroupLinks {
    math::Point mCells[4];
    std::uint32_t mCount = 0;

    // Adds the cell unless it is already there.
    void Add(const math::Point& cell);
    bool Contains(const math::Point& cell) const;
};

// Orders cells by column, then by row: a walk visits a region column by column, top to bottom.
struct CellOrder {
    bool operator()(const math::Point& a, const math::Point& b) const {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
};

using GroupMap = std::map<math::Point, GroupLinks, CellOrder>;

class Group {
public:
    Group(Board* board, ChipKind kind) : mBoard(board), mKind(kind) {}

    // Grows the group from a start cell: the flood fill, then the links of members and border.
    void Build(const math::Point& start);
    // Adds the cell and, depth first in direction order, every matching neighbour not yet in.
    void FloodFill(const math::Point& cell);

    bool HasMember(const math::Point& cell) const { return mMembers.contains(cell); }

    Board* mBoard;
    // Every member; a member's links are its 4-adjacent members.
    GroupMap mMembers;
    // Every position next to the group that is not a member, off-grid positions included; the
    // links of a border position are the members adjacent to it.
    GroupMap mBorder;
    // The kind of the chip the group was grown from; never the wildcard.
    ChipKind mKind;
};

}  // namespace match3

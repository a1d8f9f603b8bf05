#pragma once
// One grid position of the board.

#include "Core/Base/Vector.h"

#include <cstdint>

namespace match3 {

class Chip;
class FallingChips;
class Group;

// How many group references a cell records. Only a run of wildcard chips can belong to several
// groups, at most one per kind that reaches it.
inline constexpr std::uint32_t kMaxCellGroups = 4;

struct Cell {
    // The chip resting here, or null while the cell is empty; the board's chip list owns it.
    Chip* mChip = nullptr;
    // The falling column segment passing through the cell, or null.
    FallingChips* mFalling = nullptr;
    // The cell's position in the board layer's space.
    math::Vector3 mPosition;
    // The groups this cell belongs to, in the order they were found.
    Group* mGroups[kMaxCellGroups] = {};
    std::uint32_t mGroupCount = 0;
    // Set while the cell belongs to a chain that is being executed.
    bool mBlocked = false;
};

}  // namespace match3

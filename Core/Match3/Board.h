#pragma once
// The board core: a grid of cells with one chip each, the chips, their groups and the chain.
// The board is a widget that is its own listener and hit-test listener, and its layer part is
// its root layer (installed without ownership).

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"
#include "Core/Match3/Cell.h"
#include "Core/Match3/Chip.h"
#include "Core/Match3/Group.h"
#include "Core/Match3/Path.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace match3 {

class Board : public widget::Widget,
              public widget::WidgetListener,
              public widget::WidgetHitTestListener,
              public layer::Layer {
public:
    Board();
    virtual ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Builds the grid, allocates the chain's workspace, fills the cells (CreateChips) and groups
    // them. A failing CreateChips is returned unchanged and leaves no groups. Called once.
    virtual BRResultEnum Init(std::uint32_t columns, std::uint32_t rows, const math::Vector3& origin,
                              const math::Vector3& cellSize);
    // The chain has appended this cell.
    virtual void PathCellAdded(std::int32_t column, std::int32_t row) = 0;
    // The chain has removed its last cell.
    virtual void PathCellRemoved() = 0;
    // Puts a chip into every cell.
    virtual BRResultEnum CreateChips() { return BR_OK; }

    // The centre of a cell, rounded up to whole units (each sum taken in float first).
    math::Vector3 CellPosition(const math::Point& cell) const;
    // Rebuilds the groups and every cell's group references from the chips now in the cells.
    void FindGroups();
    // True when some group has at least three members.
    bool HasMove() const;

    bool IsInside(const math::Point& cell) const {
        return cell.x >= 0 && cell.y >= 0 && static_cast<std::uint32_t>(cell.x) < mColumns &&
               static_cast<std::uint32_t>(cell.y) < mRows;
    }
    // The cell at a position inside the grid.
    Cell& GetCell(const math::Point& cell) { return mCells[cell.x][cell.y]; }
    const Cell& GetCell(const math::Point& cell) const { return mCells[cell.x][cell.y]; }
    // The chip at a position inside the grid, or null.
    Chip* GetChip(const math::Point& cell) const { return mCells[cell.x][cell.y].mChip; }

    std::uint32_t mColumns = 0;
    std::uint32_t mRows = 0;
    // Position of cell (0, 0).
    math::Vector3 mOrigin;
    // Distance between neighbouring cells: x per column, y per row.
    math::Vector3 mCellSize;
    // Addressed as mCells[column][row].
    std::vector<std::vector<Cell>> mCells;
    // Every chip of the board, resting or falling.
    std::vector<std::unique_ptr<Chip>> mChips;
    // The groups of the arrangement when FindGroups last ran, in the order they were found.
    std::vector<std::unique_ptr<Group>> mGroups;
    // The chain being drawn.
    Path mPath;
};

}  // namespace match3

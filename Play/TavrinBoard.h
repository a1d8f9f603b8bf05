#pragma once
// The game's board: the chain input on the grid and the bonus areas. Its look (chip pictures,
// path arrows, effects) builds on this class.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Match3/Board.h"
#include "Play/BonusAreas.h"
#include "Play/BonusLinks.h"

#include <cstdint>
#include <list>

class ChainExecution;

class TavrinBoard : public match3::Board {
public:
    TavrinBoard() = default;

    BRResultEnum Init(std::uint32_t columns, std::uint32_t rows, const math::Vector3& origin,
                      const math::Vector3& cellSize) override;
    void PathCellAdded(std::int32_t column, std::int32_t row) override;
    void PathCellRemoved() override;

    // Computes the area of a bonus of that kind centred on the cell into links, sized by the
    // upgrade values in mBonusValues.
    virtual void ApplyBonus(std::uint32_t kind, const math::Point& cell, bool preview, BonusLinks& links);

    // The cell under a point of the hit layer, whose origin lies 1.5 cells before cell (0, 0):
    // the margin around the grid gives column -1 or mColumns (row -1 or mRows).
    math::Point CellUnderPoint(const math::Vector2& point) const;

    // A press on the board: starts a chain, or is remembered while chains are executing.
    BRResultEnum OnWidgetMouseDown(const math::Vector2& point, std::int32_t button);
    // The pointer moving over the board without capture.
    BRResultEnum OnWidgetMouseMove(const math::Vector2& point);
    // A captured drag: the chain follows the pointer from cell to cell.
    BRResultEnum OnCapturedMouseDrag(const math::Vector2& point);
    // The release: a chain of fewer than three chips is cancelled, a longer one is played.
    BRResultEnum OnCapturedMouseUp(const math::Vector2& point, std::int32_t button);

    // True while the player may draw: no chain is executing and the controller has not locked input.
    bool AcceptsChainInput() const { return mExecutions.empty() && !mInputLocked; }

    BonusAreas mBonusAreas;
    BonusValues mBonusValues;
    // The hit geometry: the size of one cell in the hit layer's space.
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    math::Point mPressCell;
    math::Point mCurrentCell;
    // A press inside the grid arrived while input was not accepted.
    bool mPendingPress = false;
    // Set and cleared by the level controller.
    bool mInputLocked = false;
    // The running chain executions, oldest first.
    std::list<ChainExecution*> mExecutions;
    // Seconds since the player last released the pointer.
    float mIdleTimer = 0.0f;
};

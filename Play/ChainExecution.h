#pragma once
// The collection of one released chain, one cell every 0.04 s in path order. Each collected
// chip scores and leaves a hole that a falling segment closes; a collected bonus chip starts
// its effect, which collects further chips the same way. The board owns its running
// executions and steps them once per frame; an execution is done when every cell has been
// reached, every effect has ended and every chip it set moving has landed.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"

#include <cstdint>
#include <memory>
#include <vector>

class BonusEffect;
class PathExecutionLightning;
class ShapeManager;
class TavrinBoard;
class TavrinChip;
class TavrinFallingChips;

class ChainExecution {
public:
    ChainExecution();
    // Takes the lightning out of the board's layer; the segments and effects go with it.
    ~ChainExecution();
    ChainExecution(const ChainExecution&) = delete;
    ChainExecution& operator=(const ChainExecution&) = delete;

    // Blocks the chain's cells and deselects their chips (the board has ended the bonus chips'
    // previews); copies the cells; from two cells, the lightning along the chain. 0, or the
    // lightning's failure (the execution then runs without it).
    BRResultEnum Init(TavrinBoard* board, const math::Point* cells, std::uint32_t count);
    // One frame: the cells whose step has come are collected (each step of a chain of two or
    // more cells steps the board's figures), then the effects, the falling and the lightning's
    // fade.
    void Step(float dt, ShapeManager& figures);
    // Collects the chip (sound, score, its animation, a bonus chip's effect), then bumps the
    // chip above and starts the cell's falling as asked. A null chip: the chip falling through
    // the cell's square, if any.
    void Collect(const math::Point& cell, TavrinChip* chip, bool startFalling, bool bumpAbove);
    // A bonus effect's hit: the cell's chip (it stays in its cell when kept) is collected.
    void CollectCell(const math::Point& cell, bool bumpAbove);
    // The cell has just lost or collected its chip: its column's run above falls into it.
    void StartFalling(const math::Point& cell);
    // Joins the segment above into the one below it, with the chips resting between them.
    TavrinFallingChips* MergeFalling(TavrinFallingChips* above, TavrinFallingChips* below);

    TavrinBoard* mBoard = nullptr;
    bool mDone = false;
    // Seconds gathered towards the next step.
    float mStepTimer = 0.0f;
    // Index in mCells of the next cell to reach.
    std::uint32_t mNextIndex = 0;
    // The falling column segments it started, owned.
    std::vector<std::unique_ptr<TavrinFallingChips>> mFalling;
    std::vector<std::unique_ptr<BonusEffect>> mEffects;
    std::vector<math::Point> mCells;
    std::uint32_t mCount = 0;
    // A child of the board's layer; null for one cell or when it could not be built.
    std::unique_ptr<PathExecutionLightning> mLightning;

private:
    // A kept chip whose conversion has started is not collected again.
    static bool IsConverting(const TavrinChip* chip);
    // The chip of the segment through the cell lying in that cell's square, or null.
    TavrinChip* FallingChipAt(const math::Point& cell, TavrinFallingChips** segment, std::int32_t* index) const;
    void CollectFalling(const math::Point& cell, bool bumpAbove);
    // Removes the segment from whichever execution of the board owns it, and deletes it.
    void DeleteSegment(TavrinFallingChips* segment);
    void StepFalling(float dt);
};

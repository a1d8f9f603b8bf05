#pragma once
// The collection of one released chain, one cell every 0.04 s in path order. The board owns
// its running executions and steps them once per frame; an execution reports done when every
// cell has been reached.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"

#include <cstdint>
#include <vector>

class TavrinBoard;

class ChainExecution {
public:
    ChainExecution();
    ~ChainExecution();
    ChainExecution(const ChainExecution&) = delete;
    ChainExecution& operator=(const ChainExecution&) = delete;

    // Blocks the chain's cells, ends their bonus previews and deselects their chips; copies the
    // cells. 0.
    BRResultEnum Init(TavrinBoard* board, const math::Point* cells, std::uint32_t count);
    // One frame: the cells whose step has come are unblocked.
    void Step(float dt);

    TavrinBoard* mBoard = nullptr;
    bool mDone = false;
    // Seconds gathered towards the next step.
    float mStepTimer = 0.0f;
    // Index in mCells of the next cell to reach.
    std::uint32_t mNextIndex = 0;
    std::vector<math::Point> mCells;
    std::uint32_t mCount = 0;
};

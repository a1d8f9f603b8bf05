#pragma once
// The area a bonus chip hits: its strikes, each a set of collected cells and pushed cells.

#include "Core/Base/Point.h"

#include <cstdint>
#include <vector>

struct BonusStrike {
    // Cells the strike collects, all inside the grid, in the order they were chosen.
    std::vector<math::Point> mArea;
    // Cells the strike pushes; they may lie outside the grid and may repeat.
    std::vector<math::Point> mOuter;
    // Bomb: index of the last ring used. Lightning: number of arm stages.
    std::uint32_t mExtent = 0;
    // Lightning only: cells added to each arm (inside the grid).
    std::uint32_t mLeft = 0;
    std::uint32_t mRight = 0;
    std::uint32_t mUp = 0;
    std::uint32_t mDown = 0;
};

struct BonusLinks {
    // One strike for bomb and lightning, one per chained value otherwise; the first is centred
    // on the bonus chip. Empty for ordinary chips.
    std::vector<BonusStrike> mStrikes;
    // The BonusKind of the area.
    std::uint32_t mKind = 0;

    bool IsEmpty() const { return mStrikes.empty(); }
    void Clear() {
        mStrikes.clear();
        mKind = 0;
    }
};

// The sizes of the bonus areas at the player's upgrade levels.
struct BonusValues {
    // Cells a bomb or a lightning collects besides the bonus cell.
    std::int32_t mBomb = 0;
    std::int32_t mLightning = 0;
    // One entry per strike; the first counts the cells besides the bonus cell, the later ones
    // count their own centre.
    std::vector<std::int32_t> mChainedBomb;
    std::vector<std::int32_t> mChainedLightning;
};

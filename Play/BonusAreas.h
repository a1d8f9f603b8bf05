#pragma once
// The geometry of bonus areas: rings of offsets by distance, bomb and lightning strikes, and the
// random centres of chained strikes.

#include "Core/Base/Point.h"
#include "Play/BonusLinks.h"

#include <cstdint>
#include <vector>

namespace match3 {
class Board;
}

// Offsets of one squared distance from a centre, in the order they were found.
struct BonusRing {
    std::vector<math::Point> mOffsets;
    float mRadius = 0.0f;
};

class BonusAreas {
public:
    // Stores the board, builds the rings for its size and the scratch array.
    void Init(match3::Board* board);

    // The n cells nearest the centre, ring by ring; a partial last ring is chosen at random.
    void BombArea(BonusStrike& strike, const math::Point& centre, std::uint32_t n);
    // A cross of n cells whose four arms grow together; a partial last stage picks random arms.
    void LightningArea(BonusStrike& strike, const math::Point& centre, std::uint32_t n);
    // A random unblocked cell holding an ordinary (not bonus) chip; any random cell when there
    // is none. The board's chips are the game's chips.
    math::Point RandomStrikeCell();

    // Ring i holds every offset at the i-th smallest distance.
    std::vector<BonusRing> mRings;
    match3::Board* mBoard = nullptr;
    std::vector<math::Point> mScratch;

private:
    // Adds centre + offset to the area when it lies inside the grid.
    bool TryAdd(BonusStrike& strike, const math::Point& centre, const math::Point& offset) const;
};

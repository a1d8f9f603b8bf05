#pragma once
// A falling column segment: the chips taken out of a span of one column's cells, top to
// bottom, each falling to its own landing cell. The chain execution that made it owns it and
// gives its chips back to the cells when none is falling any more.

#include "Core/Base/Vector.h"
#include "Core/Match3/FallingChips.h"

#include <cstdint>
#include <vector>

class ChainExecution;
class TavrinBoard;
class TavrinChip;

class TavrinFallingChips : public match3::FallingChips {
public:
    TavrinFallingChips(TavrinBoard* board, std::int32_t column, std::int32_t top, std::int32_t bottom);
    ~TavrinFallingChips() override;

    // A span reaching row 0 gets new random chips above the board for the cells its chips do
    // not cover.
    void Refill(ChainExecution& execution);
    // Every chip its landing cell, counted from the bottom, and its delay.
    void SetTargets(ChainExecution& execution);
    // One frame of falling; mDone when no chip is falling any more.
    void Update(float dt);
    // The index of the first chip lying in the square of 1.02 cells centred on the point (left
    // and top edges in), or -1.
    std::int32_t ChipInSquare(const math::Vector3& centre) const;
    // Every cell of the span forgets the segment; the chips rest in the bottom cells.
    void GiveBack();
    // The span grows up to the row top (or keeps its top); chips, top to bottom, go above the
    // segment's own.
    void ExtendUp(std::int32_t top, const std::vector<TavrinChip*>& chips);
    // The span grows down to the row bottom; chips, top to bottom, go below the segment's own.
    void ExtendDown(std::int32_t bottom, const std::vector<TavrinChip*>& chips);
    // The chip at index leaves the segment (collected on its way down) and falls no more.
    void RemoveChip(std::int32_t index);

    std::int32_t mTopColumn = 0;
    std::int32_t mTopRow = 0;
    std::int32_t mBottomColumn = 0;
    std::int32_t mBottomRow = 0;
    // Top to bottom; the board owns them.
    std::vector<TavrinChip*> mChips;
    TavrinBoard* mBoard = nullptr;
    bool mDone = false;
};

// The landing sound of a chip of that colour (0: a bonus chip), at most ten a second each.
void PlayChipFallSound(std::int32_t colour);

#pragma once
// A chip of the board: its match kind, and the chain's notifications to it.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Match3/ChipKind.h"

namespace match3 {

class Chip {
public:
    virtual ~Chip() = default;
    // The chip has joined the chain being drawn.
    virtual BRResultEnum Select() = 0;
    // The chip has left the chain being drawn.
    virtual BRResultEnum Deselect() = 0;
    // The chain holding the chip has reached three chips (or the chip joined such a chain).
    virtual BRResultEnum EnterValidChain(const math::Point& cell) = 0;
    // The chain holding the chip dropped below three chips, or the chip left it.
    virtual BRResultEnum LeaveValidChain() = 0;

    // Wildcard until the owner gives the chip its colour.
    ChipKind mKind = kWildcardKind;
};

}  // namespace match3

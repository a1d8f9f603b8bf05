#pragma once
// A column segment of chips falling through the board's cells; the game's segments derive
// from it. Cells only point to it.

namespace match3 {

class FallingChips {
public:
    virtual ~FallingChips() = default;
};

}  // namespace match3

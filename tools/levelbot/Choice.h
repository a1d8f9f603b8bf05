#pragma once
// The level bot's choice of a chain: what a player sees of the board and the panels, and the
// board's own rules. Every simple path of 3 to 10 4-neighbour cells from every cell (columns
// outer, rows inner; neighbours left, up, right, down) whose coloured cells share one kind, at
// most 500 a start, is valued by what it does for the unfinished quests, the bonuses its
// figures earn, the bonus chips it fires and its length; the best wins, ties to the earliest.
// No look-ahead: the coming refills are unknown.

#include "Core/Base/Point.h"

#include <cstdint>
#include <vector>

class GameField;
class TavrinBoard;

namespace levelbot {

inline constexpr std::uint32_t kMinPath = 3;
inline constexpr std::uint32_t kMaxPath = 10;
inline constexpr std::uint32_t kPathsPerStart = 500;

// The parts of a path's value.
struct ValueTerms {
    // Sum over the unfinished quests of 1000 x the share of what is left that the path does.
    double quests = 0.0;
    // Bonus chips the release earns through the figure panel (300 each).
    std::uint32_t bonusesEarned = 0;
    // Bonus chips in the path (50 each).
    std::uint32_t bonusChips = 0;
    // Cells (10 each).
    std::uint32_t cells = 0;

    double Total() const { return quests + 300.0 * bonusesEarned + 50.0 * bonusChips + 10.0 * cells; }
};

struct Choice {
    // Empty when the board holds no path.
    std::vector<math::Point> path;
    ValueTerms terms;
    double value = 0.0;
    // Paths valued.
    std::uint32_t considered = 0;
};

// The value of one path on the level's board: its quests from the level's quest panel, its
// figures as the board finds them (the level's unlocked figures), the bonuses the level's
// figure panel would give them, its chips' score and the slot machine's charge.
ValueTerms ValuePath(const TavrinBoard& board, const GameField& level, const std::vector<math::Point>& path);

// The best path of the board.
Choice ChooseChain(const TavrinBoard& board, const GameField& level);

}  // namespace levelbot

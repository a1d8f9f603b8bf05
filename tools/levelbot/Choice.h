#pragma once
// The level bot's choice of a chain: what a player sees of the board and the panels, and the
// board's own rules. No player looks ahead: the coming refills are unknown. Three players:
//   strong   every simple path of 3 to 10 4-neighbour cells from every cell (columns outer,
//            rows inner; neighbours left, up, right, down) whose coloured cells share one kind,
//            at most 500 a start, valued by what it does for the unfinished quests, the bonuses
//            its figures earn, the bonus chips it fires and its length (ValueTerms); the best
//            wins, ties to the earliest.
//   typical  the strong player's walk and valuation on paths of 3 to 6 cells only: people
//            rarely see a longer chain at a glance.
//   casual   looks at 4 random cells that start a path of 3 or more, walks up to 20 random
//            paths of 3 to 6 cells from them (5 from each, each step to a random neighbour that
//            keeps the path one kind, until a drawn length of 3 to 6 or a dead end), values each
//            by its cells plus 3 when it does something for an unfinished quest, and takes one
//            of the best 3 (distinct paths) at random.
// The casual player's draws come from a Draws the game seeds with its seed and level, so a
// game replays.
//
// Their pace (Runner.h), in game time from the moment the board takes a chain again:
//   strong   a pause of 1 s, then the drag at 0.05 s a cell: the upper bound of what a fast
//            player does (about 2.3 s a chain on the timed levels, its long chains' falls and
//            bonus chips included).
//   typical  a pause of 0.25 s and 0.15 s for each bit of the board's options (log2 of 1 + the
//            cells a chain of 3 or more starts from: 1.0-1.15 s on a full board), times a factor
//            drawn between 0.8 and 1.2, then the drag at 0.2 s a cell: 3.0 s a chain on the
//            timed levels.
//   casual   a pause of 0.9 s and 0.22 s a bit (2.1-2.2 s on a full board), times the same
//            drawn factor, then the drag at 0.25 s a cell: 4.0 s a chain.
// Why these: a person needs a fraction of a second to take in a board that has settled, and
// then chooses among its chains, which takes longer the more there are to choose from (a
// choice's time grows with the log of its options); dragging a finger or a mouse from cell to
// cell along a path is aimed movement, about a fifth of a second a cell, a quarter for a
// player who checks each step. Played by eye, careful people took 3-4 s of game time a chain;
// the typical player sits at the quicker end, the casual player at the slower one. The chain's
// own collection and falls take the rest (about 0.9 s a chain). The pause's factor comes from
// a Draws of its own (PaceDraws), so the choices' draws stay as they were and every game still
// replays.

#include "Core/Base/Point.h"

#include <cstdint>
#include <string>
#include <vector>

class GameField;
class TavrinBoard;

namespace levelbot {

inline constexpr std::uint32_t kMinPath = 3;
inline constexpr std::uint32_t kMaxPath = 10;
inline constexpr std::uint32_t kPathsPerStart = 500;
inline constexpr std::uint32_t kTypicalMaxPath = 6;
inline constexpr std::uint32_t kCasualStarts = 4;
inline constexpr std::uint32_t kCasualPaths = 20;
inline constexpr std::uint32_t kCasualMaxPath = 6;
inline constexpr std::uint32_t kCasualQuestBonus = 3;
inline constexpr std::uint32_t kCasualPick = 3;

enum class Player { Strong, Typical, Casual };

// "strong", "typical", "casual"; false for anything else.
bool ParsePlayer(const std::string& name, Player& player);
const char* PlayerName(Player player);

// The casual player's random draws (splitmix64): one stream a game, from its seed and level.
class Draws {
public:
    // stream keeps apart the draws of different uses in one game.
    Draws(std::uint32_t seed, std::int32_t level, std::uint64_t stream = 0);
    std::uint64_t Next();
    // Uniform in 0 .. count - 1 (count > 0).
    std::uint32_t Below(std::uint32_t count);

private:
    std::uint64_t mState;
};

// The pace's draws of a game: a stream apart from the choices'.
Draws PaceDraws(std::uint32_t seed, std::int32_t level);

// A player's pace: the pause before a chain is (think + thinkPerBit x log2(1 + the cells a
// chain starts from)) seconds times a factor drawn in 1 - spread .. 1 + spread, the drag
// framesPerCell frames a cell (the game runs at 60 frames a second).
struct Pace {
    double think = 0.0;
    double thinkPerBit = 0.0;
    double spread = 0.0;
    int framesPerCell = 0;
};
inline constexpr int kFramesPerSecond = 60;
inline constexpr Pace kStrongPace{1.0, 0.0, 0.0, 3};
inline constexpr Pace kTypicalPace{0.25, 0.15, 0.2, 12};
inline constexpr Pace kCasualPace{0.9, 0.22, 0.2, 15};
const Pace& PaceOf(Player player);

// The cells a path of kMinPath cells or more of one kind starts from, columns outer.
std::vector<math::Point> ChainStarts(const TavrinBoard& board);
// The frames the player looks at the board before its chain; draws serves the drawn factor
// (the strong player draws nothing).
int ThinkFrames(Player player, const TavrinBoard& board, Draws& draws);

// The parts of a path's value.
struct ValueTerms {
    // Sum over the unfinished quests of 1000 x the share of what is left that the path does; a
    // bonus-chip quest counts the chips of its kind the path fires and a quarter chip for each
    // figure in it that makes that kind (four figures earn a chip).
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

// The best path of the board, as the strong player sees it.
Choice ChooseChain(const TavrinBoard& board, const GameField& level);
// The player's path; draws serves the casual player (the others draw nothing).
Choice ChooseChain(const TavrinBoard& board, const GameField& level, Player player, Draws& draws);

}  // namespace levelbot

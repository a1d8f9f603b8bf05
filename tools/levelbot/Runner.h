#pragma once
// One game of the level bot: the level's play screen with the seed, and then, whenever the
// level is in play and the board takes a chain, the player's pause (its pace, Choice.h), its
// chain drawn through the frame manager at its pace's time a cell, and the release, until the
// level summary shows the result.

#include "Core/Base/Point.h"
#include "Kit/LevelResult.h"
#include "tools/levelbot/Choice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace levelbot {

class Stage;

// 10 minutes of play at 60 frames a second.
inline constexpr std::uint64_t kFrameCap = 60ull * 60 * 10;

struct GameOutcome {
    std::int32_t level = 0;
    std::uint32_t seed = 0;
    std::int32_t upgrades = 0;
    Player player = Player::Strong;
    // The summary came; otherwise failure says why.
    bool finished = false;
    std::string failure;
    LevelResult result;
    bool timeMode = false;
    // Chip colours of the level; its move or second limit.
    std::int32_t colours = 0;
    double limit = 0.0;
    // Moves (or seconds, in time mode) left when every quest was done; 0 when they never were.
    double left = 0.0;
    // Moves (or seconds) used when the quests first earned a star; -1 when they never did. A
    // seed plays the same chains whatever the limit, so the game wins with any limit from this
    // one up.
    double firstStar = -1.0;
    // Moves (or seconds) used when every quest was done (the level cleared); -1 when never.
    double cleared = -1.0;
    // Chains whose cells on the board differed from the chosen path at the release.
    std::uint32_t mismatches = 0;
    // Chains released while the level was in play, and the moves (or seconds) its limit ran
    // down in play: on a timed level, used over chains is the player's seconds a chain.
    std::uint32_t chains = 0;
    double used = 0.0;
    std::vector<std::vector<math::Point>> moves;
    std::uint64_t frames = 0;

    // At least one star: the next level opens.
    bool Won() const { return finished && result.stars >= 1; }
    // Every quest done: three stars.
    bool Cleared() const { return finished && result.stars == 3; }
};

// The player's draws come from the seed and the level.
GameOutcome PlayGame(Stage& stage, std::int32_t level, std::uint32_t seed, std::int32_t upgrades,
                     Player player = Player::Strong, std::uint64_t frameCap = kFrameCap);

}  // namespace levelbot

#pragma once
// What the bot's games say about the levels: per (level, upgrade level) the win rate, the
// stars and what was left, beside the plan W; the check of ./test (a level no seed wins, a
// tutorial level some seed loses), the curve's CSV and chart, and the curve targets.

#include "tools/levelbot/Runner.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace levelbot {

struct LevelStats {
    std::int32_t level = 0;
    std::int32_t upgrades = 0;
    bool timeMode = false;
    std::int32_t colours = 0;
    double limit = 0.0;
    // "AA=30 F2=2"
    std::string quests;
    double plan = 0.0;
    std::uint32_t games = 0;
    double winRate = 0.0;
    double meanStars = 0.0;
    double threeStarRate = 0.0;
    // Per level, the mean over disjoint seed triples (in seed order) of each triple's best stars.
    double bestOfThree = 0.0;
    double meanLeft = 0.0;
    double meanScore = 0.0;
    std::uint32_t mismatches = 0;
    std::vector<std::uint32_t> wonSeeds;
    std::vector<std::uint32_t> lostSeeds;
};

// Per (upgrade level, level), in that order; the outcomes of one pair in seed order.
std::vector<LevelStats> Summarise(const std::vector<GameOutcome>& outcomes);

// The check: each failing level as a line naming the level and its seeds (empty when it
// passes); failed games (no summary, a dead worker) are named with their level, seed and state.
std::vector<std::string> CheckLevels(const std::vector<LevelStats>& stats, const std::vector<GameOutcome>& outcomes);

bool WriteCsv(const std::filesystem::path& file, const std::vector<LevelStats>& stats);
// Win rate and mean stars per level at upgrade level 0 against W; chapters and tutorial levels
// marked.
bool WriteChart(const std::filesystem::path& file, const std::vector<LevelStats>& stats, std::uint32_t seeds,
                double gamesPerSecond);
// The curve targets, one line each, with their figures and whether they hold.
std::vector<std::string> CurveTargets(const std::vector<LevelStats>& stats);

}  // namespace levelbot

#pragma once
// What the bot's games say about the levels: per (player, upgrade level, level) the clear rate
// (every quest done, three stars), the one-star rate ("win rate": the next level opens), the
// stars and what was left, beside the plan C; the check of ./test and the chance that a random
// seed set passes it; each chapter's clear rate with its interval and its stars at one try and
// at the best of three; the curve's CSV and chart, and the curve targets.

#include "tools/levelbot/Runner.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace levelbot {

struct LevelStats {
    Player player = Player::Strong;
    std::int32_t level = 0;
    std::int32_t upgrades = 0;
    bool timeMode = false;
    std::int32_t colours = 0;
    double limit = 0.0;
    // "AA=30 F2=2"
    std::string quests;
    double plan = 0.0;
    std::uint32_t games = 0;
    // At least one star.
    double winRate = 0.0;
    // Every quest done.
    double clearRate = 0.0;
    double meanStars = 0.0;
    double threeStarRate = 0.0;
    double meanLeft = 0.0;
    double meanScore = 0.0;
    std::uint32_t mismatches = 0;
    // Over the games: chains released in play and the moves (or seconds) the limit ran down in
    // play; on a timed level their ratio is the player's seconds a chain.
    std::uint32_t chains = 0;
    double used = 0.0;
    std::vector<std::uint32_t> wonSeeds;
    std::vector<std::uint32_t> lostSeeds;
    // Every seed played, ascending, and its stars.
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint32_t> stars;
    // The chapter's expected stars from this level at the best of three tries (three seeds
    // drawn at random).
    double bestOfThree = 0.0;
};

// Per (player, upgrade level, level), in that order; the outcomes of one in seed order.
std::vector<LevelStats> Summarise(const std::vector<GameOutcome>& outcomes);

// The check: every level cleared by at least one seed and given a star by at least 14 in 16
// of them, every tutorial level cleared by every seed. Each failing level as a line naming the
// level and its seeds (empty when it passes); failed games (no summary, a dead worker) are named
// with their level, seed and state.
std::vector<std::string> CheckLevels(const std::vector<LevelStats>& stats, const std::vector<GameOutcome>& outcomes);

// The share of random sets of setSize seeds, drawn without repeats from the seeds played at
// upgrade level 0, on which the check passes; draws sets drawn by a fixed generator.
double PassChance(const std::vector<LevelStats>& stats, std::size_t setSize, std::uint32_t draws = 10000);

// A chapter's mean clear rate (or one-star rate) for one player at upgrade level 0 with its 95 %
// interval: the 2.5 and 97.5 % points of the mean over 2000 resamples of whole seeds (a seed's
// luck carries across the chapter's levels, so the seeds, not the games, are the draws). C's
// chapter mean beside it.
struct ChapterRate {
    double mean = -1.0;
    double low = -1.0;
    double high = -1.0;
    double plan = 0.0;
};
ChapterRate ChapterRateOf(const std::vector<LevelStats>& stats, Player player, int chapter, bool cleared);

bool WriteCsv(const std::filesystem::path& file, const std::vector<LevelStats>& stats);
// At upgrade level 0: the typical player's clear rate per level against C, each chapter's mean
// with its interval against C's, the casual player's one-star rate; chapters and tutorial
// levels marked, the seed sets named.
bool WriteChart(const std::filesystem::path& file, const std::vector<LevelStats>& stats, const std::string& seedSet,
                double gamesPerSecond);
// A player's seconds a chain over the timed levels played at upgrade level 0 (all their games'
// seconds over all their chains), and the levels' lowest and highest; -1 when none was played.
struct ChainPace {
    double seconds = -1.0;
    double lowest = -1.0;
    double highest = -1.0;
    int levels = 0;
};
ChainPace ChainPaceOf(const std::vector<LevelStats>& stats, Player player);

// The curve targets, one line each, with their figures and whether they hold (and each player's
// seconds a chain on the timed levels); seedSet names the seeds played.
std::vector<std::string> CurveTargets(const std::vector<LevelStats>& stats, const std::string& seedSet);

}  // namespace levelbot

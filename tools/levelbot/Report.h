#pragma once
// What the bot's games say about the levels: per (level, upgrade level) the win rate, the
// stars and what was left, beside the plan W; the check of ./test (a level no seed wins, a
// tutorial level some seed loses) and the chance that a random seed set passes it; each
// chapter's win rate with its interval; the curve's CSV and chart, and the curve targets.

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

// The share of random sets of setSize seeds, drawn without repeats from the seeds played at
// upgrade level 0, on which the check passes; draws sets drawn by a fixed generator.
double PassChance(const std::vector<LevelStats>& stats, std::size_t setSize, std::uint32_t draws = 10000);

// A chapter's mean win rate at upgrade level 0 with its 95 % interval: the 2.5 and 97.5 %
// points of the mean over 2000 resamples of whole seeds (a seed's luck carries across the
// chapter's levels, so the seeds, not the games, are the draws). W's chapter mean beside it.
struct ChapterRate {
    double mean = -1.0;
    double low = -1.0;
    double high = -1.0;
    double plan = 0.0;
};
ChapterRate ChapterWinRate(const std::vector<LevelStats>& stats, int chapter);

bool WriteCsv(const std::filesystem::path& file, const std::vector<LevelStats>& stats);
// Win rate and mean stars per level at upgrade level 0 against W, each chapter's mean with its
// interval against W's; chapters and tutorial levels marked, the seed sets named.
bool WriteChart(const std::filesystem::path& file, const std::vector<LevelStats>& stats, const std::string& seedSet,
                double gamesPerSecond);
// The curve targets, one line each, with their figures and whether they hold; seedSet names
// the seeds played.
std::vector<std::string> CurveTargets(const std::vector<LevelStats>& stats, const std::string& seedSet);

}  // namespace levelbot

#pragma once
// Tuning a level's limit to the plan W from one set of games: a seed plays the same chains
// whatever the limit, so a set played once with wide limits tells, per seed, the moves or
// seconds it needed for a star, and with them the win rate at every smaller limit.

#include "tools/levelbot/Runner.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace levelbot {

// The bounds a level's win rate at upgrade level 0 keeps: max(W - 0.15, 0.30) to W + 0.20, and
// at least 0.97 on a tutorial level.
double LowestWinRate(std::int32_t level);
double HighestWinRate(std::int32_t level);

// A level's limit in levels.xml: moves, or seconds when moves is 0.
struct Limit {
    bool timeMode = false;
    double value = 0.0;
};

// The limit of each level between first and last (indices) in the levels file's text.
std::map<std::int32_t, Limit> ReadLimits(const std::string& levels, std::int32_t first, std::int32_t last);
// The text with the given levels' moves or seconds replaced; nothing else changes.
std::string WriteLimits(std::string levels, const std::map<std::int32_t, Limit>& limits);
// Wide limits to play the set with: 1.3 times the moves and 2 more, 1.25 times the seconds.
Limit Widened(const Limit& limit);

struct TunedLevel {
    std::int32_t level = 0;
    Limit before;
    Limit after;
    // The set's win rate at the chosen limit; whether even the wide limit wins 0.05 less than W.
    double rate = 0.0;
    bool capped = false;
};

// Per level the limit whose win rate on the games' seeds is nearest its aim, and of those within
// 0.03 of it the one nearest the level's limit now (the tutorial levels: 1.3 times the smallest
// limit every seed wins, rounded up, or their own when larger), then per chapter the limits moved
// a step at a time until the chapter's mean is within 0.005 of W's, each level kept within 0.07
// of its aim and its limit within a quarter (and one) of its own. A level aims at the middle of its bounds, less the chapter's mean of that
// lift: a chapter aims at W's mean, and a level whose lower bound is near W (0.30 under a W of
// 0.35) aims above W, where the others leave room. games were played with the wide limits;
// current holds the levels' limits now.
// The aim of each level of current (tutorial levels excepted), by the rule above.
std::map<std::int32_t, double> AimedWinRates(const std::map<std::int32_t, Limit>& current);

std::vector<TunedLevel> TuneLimits(const std::vector<GameOutcome>& games, const std::map<std::int32_t, Limit>& current);

}  // namespace levelbot

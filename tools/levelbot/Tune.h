#pragma once
// Tuning a level's limit to the plan C (Plan.h) from one set of games: a seed plays the same
// chains whatever the limit, so a set played once with wide limits tells, per seed, the moves
// or seconds it needed to clear the level (every quest done), and with them the clear rate
// ("win rate" below) at every smaller limit.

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
// Wide limits to play the set with: 2.5 times the moves and 3 more, 2.5 times the seconds.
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
// of its aim and its limit within a quarter (and one) of its own pick. A level aims at the middle of its bounds, less the chapter's mean of that
// lift: a chapter aims at W's mean, and a level whose lower bound is near W (0.30 under a W of
// 0.35) aims above W, where the others leave room. games were played with the wide limits;
// current holds the levels' limits now.
// The aim of each level of current (tutorial levels excepted), by the rule above.
std::map<std::int32_t, double> AimedWinRates(const std::map<std::int32_t, Limit>& current);

std::vector<TunedLevel> TuneLimits(const std::vector<GameOutcome>& games, const std::map<std::int32_t, Limit>& current);

// Tuning a level's targets, before its limit: a game played at the level's own limit reached
// the least, over its quests, of what it did over the target (a quest done counts 1). Scaled by
// f, the targets would have been cleared by the games that reached f or more, had they played
// the same chains (a game that finishes a quest turns to the others, so it clears at least as
// often). Per level (tutorial levels excepted) the f whose share of the games is its aim: the
// reached shares in descending order, the one at the aim's count; at most 1.
double ReachedShare(const GameOutcome& game);
std::map<std::int32_t, double> TargetScales(const std::vector<GameOutcome>& games,
                                            const std::map<std::int32_t, double>& aims);
// The text with each given level's quest targets times its scale, rounded down, at least 1;
// nothing else changes.
std::string ScaleTargets(std::string levels, const std::map<std::int32_t, double>& scales);

}  // namespace levelbot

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

// Tuning a level's targets, before its limit: a game played at the level's own limit did, of
// each quest, a share of its target (a quest done counts 1). Scaled by f_q, the targets would
// have been cleared by the games whose shares reach every f_q, had they played the same chains
// (a game that finishes a quest turns to the others, so it clears at least as often). Per level
// (tutorial levels excepted) f_q is, for each quest alike, the k-th largest of its games'
// shares, with the smallest k at which the aim's share of the games reach every f_q; at most 1.
using TargetScale = std::map<QuestKind, double>;
std::map<std::int32_t, TargetScale> TargetScales(const std::vector<GameOutcome>& games,
                                                 const std::map<std::int32_t, double>& aims);
// The levels file's key of a quest kind ("AA", "F2", "C1").
const char* QuestKey(QuestKind kind);
// The text with each given level's quest targets times their scales, rounded down, at least 1;
// nothing else changes.
std::string ScaleTargets(std::string levels, const std::map<std::int32_t, TargetScale>& scales);

}  // namespace levelbot

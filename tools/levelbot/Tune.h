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

// Per level the limit whose win rate on the games' seeds is nearest W (the tutorial levels:
// the smallest that every seed wins, and one more), then per chapter the limits moved a step
// at a time until the chapter's mean is within 0.005 of W's, each level kept within W - 0.08 to
// W + 0.10. games were played with the wide limits; current holds the levels' limits now.
std::vector<TunedLevel> TuneLimits(const std::vector<GameOutcome>& games, const std::map<std::int32_t, Limit>& current);

}  // namespace levelbot

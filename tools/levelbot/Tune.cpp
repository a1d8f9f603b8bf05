/*
 * Picks level limits and quest targets from the outcomes of played games, and reads and writes
 * them in the text of the levels file. For limits, ReadLimits gives the current ones, TuneLimits
 * turns the games into a win rate per limit and chooses, and WriteLimits puts the choice back;
 * TargetScales and ScaleTargets do the same for targets. The text is searched as plain characters,
 * not parsed, so it must keep its form: num first in each element, double quotes, and "/>" at the
 * end. Levels are numbered from 1 in the file and from 0 in the code.
 */
#include "tools/levelbot/Tune.h"

#include "Kit/Progression.h"
#include "tools/levelbot/Plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace levelbot {

namespace {

// A win rate this near a level's aim needs no other limit.
constexpr double kClose = 0.03;

// The win rate a limit e times the level's own is worth.
constexpr double kFarCost = 0.1;

// A game crossing a star in the clock's last frame still wins.
constexpr double kSecondsSlack = 0.2;

// The attribute's value in one element's text, from its quote; npos when absent.
std::size_t ValueAt(const std::string& element, const std::string& name) {
    // The leading space makes the whole name match: "time" is not found inside a longer name that
    // ends in it.
    const std::string key = " " + name + "=\"";
    const std::size_t found = element.find(key);
    return found == std::string::npos ? found : found + key.size();
}

std::string Number(double value) {
    char text[32];
    // Whole values come out without a decimal point, 12.0 as "12". %g keeps six significant
    // digits, so a value from a million up would be written with an exponent.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Calls visit(index, begin, end) for each level element of the text.
template <typename Visit>
void ForEachLevel(const std::string& levels, Visit visit) {
    for (std::size_t begin = levels.find("<Element num=\""); begin != std::string::npos;
         begin = levels.find("<Element num=\"", begin + 1)) {
        const std::size_t end = levels.find("/>", begin);
        if (end == std::string::npos) return;
        // 14 is the length of the searched text up to and including the quote, so atoi starts at
        // the number itself: num="1" gives index 0.
        const std::int32_t index = std::atoi(levels.c_str() + begin + 14) - 1;
        visit(index, begin, end);
    }
}

// The text with attributes of level elements replaced: edit(index, element) gives each level's
// attribute names and new values; an attribute the element lacks is left out.
template <typename Edit>
std::string EditLevels(std::string levels, Edit edit) {
    // Edits are only collected during the walk, since replacing text there would shift the
    // positions the walk still uses. spans[i] and values[i] belong together.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::string> values;
    ForEachLevel(levels, [&](std::int32_t index, std::size_t begin, std::size_t end) {
        const std::string element = levels.substr(begin, end - begin);
        for (const auto& [name, value] : edit(index, element)) {
            const std::size_t at = ValueAt(element, name);
            if (at == std::string::npos) continue;
            spans.emplace_back(begin + at, element.find('"', at) - at);
            values.push_back(value);
        }
    });
    std::vector<std::size_t> order(spans.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Replacing runs from the back of the text to the front. A new value of another length moves
    // only what follows it, so with spans at 50 and 100 the one at 100 goes first and 50 still
    // holds.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return spans[a].first > spans[b].first; });
    for (std::size_t i : order) levels.replace(spans[i].first, spans[i].second, values[i]);
    return levels;
}

// What each game of a level needed to clear it, in moves or seconds, with -1 for a game that did
// not. Such a game never wins but still counts in the total: needs of 10, 12, 20 and -1 give a
// rate of 0.5 at a limit of 12 moves. The rate never falls as the limit grows, which the search in
// TuneLimits relies on.
struct Curve {
    std::vector<double> needed;
    double Rate(const Limit& limit) const {
        const double slack = limit.timeMode ? kSecondsSlack : 1e-6;
        std::size_t wins = 0;
        for (double n : needed) wins += n >= 0 && n <= limit.value + slack ? 1 : 0;
        return needed.empty() ? 0.0 : static_cast<double>(wins) / needed.size();
    }
};

}  // namespace

double LowestWinRate(std::int32_t level) {
    // A planned 0.80 gives 0.65; a planned 0.35 would give 0.20 and is held at 0.30.
    return IsTutorialLevel(level) ? 0.97 : std::max(PlannedWinRate(level) - 0.15, 0.30);
}

double HighestWinRate(std::int32_t level) { return PlannedWinRate(level) + 0.20; }

std::map<std::int32_t, double> AimedWinRates(const std::map<std::int32_t, Limit>& current) {
    std::map<std::int32_t, double> lift;
    std::map<std::int32_t, std::pair<double, int>> chapters;
    for (const auto& [level, limit] : current) {
        if (IsTutorialLevel(level)) continue;
        lift[level] = (LowestWinRate(level) + HighestWinRate(level)) / 2 - PlannedWinRate(level);
        chapters[level / kLevelsPerChapter].first += lift[level];
        chapters[level / kLevelsPerChapter].second += 1;
    }
    std::map<std::int32_t, double> aims;
    for (const auto& [level, up] : lift) {
        const auto& [sum, count] = chapters[level / kLevelsPerChapter];
        aims[level] = PlannedWinRate(level) + up - sum / count;
    }
    return aims;
}

std::map<std::int32_t, Limit> ReadLimits(const std::string& levels, std::int32_t first, std::int32_t last) {
    std::map<std::int32_t, Limit> limits;
    ForEachLevel(levels, [&](std::int32_t index, std::size_t begin, std::size_t end) {
        if (index < first || index > last) return;
        const std::string element = levels.substr(begin, end - begin);
        const std::size_t moves = ValueAt(element, "moves");
        const std::size_t time = ValueAt(element, "time");
        // A level lacking either attribute gets no entry, and TuneLimits then passes over its
        // games.
        if (moves == std::string::npos || time == std::string::npos) return;
        Limit limit;
        limit.value = std::atof(element.c_str() + moves);
        if (limit.value == 0) {
            limit.timeMode = true;
            limit.value = std::atof(element.c_str() + time);
        }
        limits[index] = limit;
    });
    return limits;
}

std::string WriteLimits(std::string levels, const std::map<std::int32_t, Limit>& limits) {
    return EditLevels(std::move(levels), [&](std::int32_t index, const std::string&) {
        std::vector<std::pair<std::string, std::string>> edits;
        if (const auto found = limits.find(index); found != limits.end()) {
            // Only the attribute of the level's mode is written; the other keeps its text.
            edits.emplace_back(found->second.timeMode ? "time" : "moves", Number(found->second.value));
        }
        return edits;
    });
}

Limit Widened(const Limit& limit) {
    // 21 moves become 53 + 3 = 56, and 30 seconds become 75.
    return Limit{limit.timeMode, limit.timeMode ? std::ceil(limit.value * 2.5) : std::ceil(limit.value * 2.5) + 3};
}

std::vector<TunedLevel> TuneLimits(const std::vector<GameOutcome>& games, const std::map<std::int32_t, Limit>& current) {
    std::map<std::int32_t, Curve> curves;
    std::map<std::int32_t, double> widest;
    for (const GameOutcome& game : games) {
        curves[game.level].needed.push_back(game.finished ? game.cleared : -1.0);
        // The widest limit played bounds the search below: the games say nothing about what a
        // larger one would have won.
        widest[game.level] = std::max(widest[game.level], game.limit);
    }
    const std::map<std::int32_t, double> aims = AimedWinRates(current);
    std::vector<TunedLevel> tuned;
    // Each level's own pick, which the chapter's steps keep near.
    std::map<std::int32_t, double> picked;
    for (const auto& [level, curve] : curves) {
        const auto found = current.find(level);
        if (found == current.end()) continue;
        TunedLevel entry;
        entry.level = level;
        entry.before = found->second;
        entry.after = found->second;
        const double plan = PlannedWinRate(level);
        // at() cannot miss: the level was just found in current, and AimedWinRates leaves out only
        // tutorial levels.
        const double aim = IsTutorialLevel(level) ? 1.0 : aims.at(level);
        double bestError = 2.0;
        for (double value = 1; value <= widest[level]; value += 1) {
            const Limit limit{found->second.timeMode, value};
            const double rate = curve.Rate(limit);
            if (IsTutorialLevel(level)) {
                // Every seed of the set wins: a third more for seeds the set does not hold.
                if (rate >= 1.0) {
                    // If 12 is the smallest limit that wins every game, 15.6 rounds up to 16, but
                    // a level already at 20 stays at 20. When no limit wins them all, the level
                    // keeps its own.
                    entry.after = Limit{limit.timeMode, std::max(std::ceil(value * 1.3), found->second.value)};
                    bestError = 0;
                    break;
                }
                continue;
            }
            // Within kClose of the aim is as good as on it, and a limit far from the level's own
            // costs: 0.1 of win rate for a limit e times (or 1/e of) its own.
            const double error = std::max(0.0, std::fabs(rate - aim) - kClose) +
                                 kFarCost * std::fabs(std::log(value / std::max(1.0, found->second.value)));
            // Costs within 1e-9 of each other count as equal, and the limit nearer the level's own
            // then wins.
            if (error < bestError - 1e-9 ||
                (error < bestError + 1e-9 &&
                 std::fabs(value - found->second.value) < std::fabs(entry.after.value - found->second.value))) {
                bestError = error;
                entry.after = limit;
            }
        }
        entry.rate = curve.Rate(entry.after);
        picked[level] = entry.after.value;
        entry.capped = curve.Rate(Limit{found->second.timeMode, widest[level]}) < plan - 0.05;
        tuned.push_back(entry);
    }
    // Each chapter's mean onto W's, a step at a time, on the level the step suits best.
    for (int chapter = 0; chapter < kChapterCount; ++chapter) {
        for (int step = 0; step < 40; ++step) {
            // Tutorial levels count in the chapter's mean here although the steps below never move
            // them, so the other levels make up for their gap.
            double gap = 0.0;
            int count = 0;
            for (const TunedLevel& entry : tuned) {
                if (entry.level / kLevelsPerChapter != chapter) continue;
                gap += entry.rate - PlannedWinRate(entry.level);
                ++count;
            }
            if (count == 0) break;
            gap /= count;
            if (std::fabs(gap) <= 0.005) break;
            // Winning too often calls for smaller limits, too seldom for larger ones.
            const double direction = gap > 0 ? -1.0 : 1.0;
            TunedLevel* best = nullptr;
            double bestCost = 1e9;
            Limit bestLimit;
            double bestRate = 0.0;
            for (TunedLevel& entry : tuned) {
                if (entry.level / kLevelsPerChapter != chapter || IsTutorialLevel(entry.level)) continue;
                // The nearest limit that way with another win rate.
                Limit moved{entry.after.timeMode, entry.after.value + direction};
                // Limits with the same rate are passed over, as they would not move the mean. If
                // 20 and 21 both win 0.60 and 22 wins 0.62, a step up from 20 lands on 22.
                while (moved.value >= 1 && moved.value <= widest[entry.level] &&
                       curves[entry.level].Rate(moved) == entry.rate) {
                    moved.value += direction;
                }
                if (moved.value < 1 || moved.value > widest[entry.level]) continue;
                // A step of the chapter's mean keeps the level's limit within a quarter of its pick.
                const double pick = picked[entry.level];
                // Measured from the first pick and not from the limit as moved so far, so repeated
                // steps cannot drift away: a pick of 20 stays between 14 and 26.
                if (std::fabs(moved.value - pick) > 0.25 * pick + 1) continue;
                const double rate = curves[entry.level].Rate(moved);
                const double aim = aims.at(entry.level);
                if (rate < aim - 0.07 || rate > aim + 0.07) continue;
                // One level's change moves the mean by its share. With a gap of 0.04 over 10
                // levels, a rate going from 0.60 to 0.50 leaves 0.03. Steps that do not shrink the
                // gap are refused, so the loop cannot swing back and forth.
                const double newGap = std::fabs(gap + (rate - entry.rate) / count);
                if (newGap >= std::fabs(gap)) continue;
                const double cost = std::fabs(rate - aim);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = &entry;
                    bestLimit = moved;
                    bestRate = rate;
                }
            }
            // No level can take a step within its bounds, so the chapter keeps the gap that is
            // left.
            if (best == nullptr) break;
            best->after = bestLimit;
            best->rate = bestRate;
        }
    }
    return tuned;
}

const char* QuestKey(QuestKind kind) {
    static const char* const keys[] = {"AA", "A1", "A2", "A3", "A4", "FF", "F1", "F2", "F3",
                                       "F4", "BB", "B1", "B2", "B3", "B4", "S1", "C1"};
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(keys) ? keys[index] : "??";
}

std::map<std::int32_t, TargetScale> TargetScales(const std::vector<GameOutcome>& games,
                                                 const std::map<std::int32_t, double>& aims) {
    // Per level, per quest kind, each game's share in game order.
    std::map<std::int32_t, std::map<QuestKind, std::vector<double>>> shares;
    for (const GameOutcome& game : games) {
        if (!game.finished) continue;
        for (const QuestResult& quest : game.result.quests) {
            // Reaching 30 of 40 is a share of 0.75. Going past the target still counts 1, so a
            // scale taken from the shares never raises a target.
            shares[game.level][quest.kind].push_back(
                quest.target == 0 ? 1.0 : std::min(1.0, static_cast<double>(quest.current) / quest.target));
        }
    }
    std::map<std::int32_t, TargetScale> scales;
    for (const auto& [level, quests] : shares) {
        const auto aim = aims.find(level);
        if (aim == aims.end() || IsTutorialLevel(level) || quests.empty()) continue;
        // Position g in every list must mean the same game, which holds when each finished game of
        // a level reports the same quest kinds, once each.
        const std::size_t n = quests.begin()->second.size();
        const auto wanted = static_cast<std::size_t>(std::lround(aim->second * n));
        // A larger k lowers every scale and lets more games through. Take shares of 1, 0.8, 0.5
        // for one quest and 0.6, 1, 0.9 for another over three games, with two clears wanted: k =
        // 1 clears none, k = 2 (0.8 and 0.9) clears one, k = 3 (0.5 and 0.6) clears all three and
        // ends the search.
        for (std::size_t k = 1; k <= n; ++k) {
            TargetScale scale;
            for (const auto& [kind, list] : quests) {
                // Sorted as a copy, because the count below needs the shares in game order.
                std::vector<double> sorted = list;
                std::sort(sorted.begin(), sorted.end(), std::greater<>());
                scale[kind] = sorted[std::min(k, sorted.size()) - 1];
            }
            std::size_t cleared = 0;
            for (std::size_t g = 0; g < n; ++g) {
                bool all = true;
                for (const auto& [kind, list] : quests) all = all && g < list.size() && list[g] >= scale[kind];
                cleared += all ? 1 : 0;
            }
            scales[level] = scale;
            if (cleared >= wanted) break;
        }
    }
    return scales;
}

std::string ScaleTargets(std::string levels, const std::map<std::int32_t, TargetScale>& scales) {
    return EditLevels(std::move(levels), [&](std::int32_t index, const std::string& element) {
        std::vector<std::pair<std::string, std::string>> edits;
        const auto found = scales.find(index);
        if (found == scales.end()) return edits;
        for (const auto& [kind, scale] : found->second) {
            const std::size_t at = ValueAt(element, QuestKey(kind));
            if (at == std::string::npos) continue;
            const double target = std::atof(element.c_str() + at);
            // A target of 40 at a scale of 0.76 is 30.4 and becomes 30. The 1e-9 keeps a product
            // that rounding left just under a whole number from losing one, and a scale of 0 still
            // leaves a target of 1.
            edits.emplace_back(QuestKey(kind), Number(std::max(1.0, std::floor(target * std::min(1.0, scale) + 1e-9))));
        }
        return edits;
    });
}

}  // namespace levelbot

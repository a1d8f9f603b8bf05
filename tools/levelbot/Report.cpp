/*
 * Turns the outcomes of played games into figures for each level, and those into verdicts, a
 * table, a chart and lines of text. Summarise comes first: the other public functions work on the
 * LevelStats it makes, and CheckLevels also takes the outcomes themselves. ByLevel picks one
 * player's entries at one upgrade level and hands out pointers into the caller's vector, which
 * must stay unchanged meanwhile. Level indexes count from 0 inside and are printed from 1. The
 * random draws start from fixed seeds, so the same stats give the same figures.
 */
#include "tools/levelbot/Report.h"

#include "tools/levelbot/Plan.h"
#include "tools/levelbot/Seeds.h"
#include "tools/levelbot/Tune.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

namespace levelbot {

namespace {

// The chart's axis and the chapter loops cover this many levels, played or not: kLevels / kChapter
// is 8 at 20 levels a chapter.
constexpr int kLevels = 160;
constexpr int kChapter = kLevelsPerChapter;

// "tuning and check sets": the sets the levels as they stand were tuned on.
std::string TunedOn() {
    std::string text;
    const std::size_t count = std::size(kTunedOn);
    for (std::size_t i = 0; i < count; ++i) {
        // The test for the first name comes before the one for the last, so a single name gets no
        // " and ": one name gives "a set", three give "a, b and c sets".
        text += (i == 0 ? "" : i + 1 == count ? " and " : ", ") + std::string(kTunedOn[i]);
    }
    return text + (count == 1 ? " set" : " sets");
}

std::size_t TunedOnCount() {
    std::size_t seeds = 0;
    for (const char* name : kTunedOn) seeds += NamedSeeds(name).size();
    return seeds;
}

// Gives texts like "key=30 key=5", one entry a quest. Summarise reads an empty text as a sign that
// no finished game has filled the entry yet.
std::string QuestKeys(const LevelResult& result) {
    std::string text;
    for (const QuestResult& quest : result.quests) {
        if (!text.empty()) text += ' ';
        text += std::string(QuestKey(quest.kind)) + "=" + std::to_string(quest.target);
    }
    return text;
}

std::string Seeds(const std::vector<std::uint32_t>& seeds) {
    std::string text;
    for (std::uint32_t seed : seeds) text += (text.empty() ? "" : ",") + std::to_string(seed);
    return text;
}

// Rounds for print only; the verdicts compare the unrounded figures, so a printed 0.95 may stand
// for 0.946 and miss a bound of 0.95. snprintf cuts what does not fit in the 32 bytes.
std::string Fixed(double value, int digits = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// The stats of one player at one upgrade level by level index; null where none.
std::map<std::int32_t, const LevelStats*> ByLevel(const std::vector<LevelStats>& stats, Player player,
                                                  std::int32_t upgrades) {
    std::map<std::int32_t, const LevelStats*> levels;
    for (const LevelStats& entry : stats) {
        // The map points into stats and must not outlive it. Its rising order of levels is what
        // lets WriteChart join the points from left to right.
        if (entry.upgrades == upgrades && entry.player == player) levels[entry.level] = &entry;
    }
    return levels;
}

// The players with games at upgrade level 0, strong first.
std::vector<Player> PlayersPlayed(const std::vector<LevelStats>& stats) {
    std::vector<Player> players;
    for (Player player : {Player::Strong, Player::Typical, Player::Casual}) {
        if (!ByLevel(stats, player, 0).empty()) players.push_back(player);
    }
    return players;
}

// The expected best of three stars drawn from the seeds' stars.
double BestOfThree(const std::vector<std::uint32_t>& stars) {
    if (stars.empty()) return 0.0;
    double expected = 0.0;
    for (std::uint32_t k = 1; k <= 3; ++k) {
        const double below = static_cast<double>(std::count_if(stars.begin(), stars.end(), [k](std::uint32_t s) {
                                 return s < k;
                             })) /
                             static_cast<double>(stars.size());
        // The best of three draws reaches k unless all three fall below it, and the sum of these
        // chances over k = 1 to 3 is the expected best. Two seeds with 3 and 0 stars give below =
        // 0.5 each time, so 3 * (1 - 0.125) = 2.625.
        expected += 1.0 - below * below * below;
    }
    return expected;
}

// The fewest seeds of n that must give a level a star: 14 in 16.
std::size_t StarsNeeded(std::size_t n) { return (n * 14 + 15) / 16; }

}  // namespace

// Groups the games by player, upgrade level and level, so stats comes out in that order with one
// entry a group. Within a group the games are sorted by seed, which makes the result independent
// of the order of the outcomes as long as no seed repeats in a group.
std::vector<LevelStats> Summarise(const std::vector<GameOutcome>& outcomes) {
    std::map<std::tuple<int, std::int32_t, std::int32_t>, std::vector<const GameOutcome*>> groups;
    for (const GameOutcome& outcome : outcomes) {
        groups[{static_cast<int>(outcome.player), outcome.upgrades, outcome.level}].push_back(&outcome);
    }
    std::vector<LevelStats> stats;
    for (auto& [key, games] : groups) {
        std::sort(games.begin(), games.end(), [](const GameOutcome* a, const GameOutcome* b) { return a->seed < b->seed; });
        LevelStats entry;
        entry.player = static_cast<Player>(std::get<0>(key));
        entry.upgrades = std::get<1>(key);
        entry.level = std::get<2>(key);
        entry.plan = PlannedWinRate(entry.level);
        entry.games = static_cast<std::uint32_t>(games.size());
        for (std::size_t i = 0; i < games.size(); ++i) {
            const GameOutcome& game = *games[i];
            if (game.finished && entry.quests.empty()) {
                entry.quests = QuestKeys(game.result);
                entry.timeMode = game.timeMode;
                entry.colours = game.colours;
                entry.limit = game.limit;
            }
            // A game that did not finish counts as 0 stars but still counts among the games, so it
            // lowers the mean stars.
            const std::uint32_t stars = game.finished ? game.result.stars : 0;
            (game.Won() ? entry.wonSeeds : entry.lostSeeds).push_back(game.seed);
            // seeds[i] and stars[i] describe the same game; CheckLevels and BaseStars depend on
            // the two lists keeping step.
            entry.seeds.push_back(game.seed);
            entry.stars.push_back(stars);
            entry.winRate += game.Won() ? 1.0 : 0.0;
            entry.clearRate += game.Cleared() ? 1.0 : 0.0;
            entry.meanStars += stars;
            entry.threeStarRate += stars == 3 ? 1.0 : 0.0;
            entry.meanLeft += game.left;
            entry.meanScore += game.result.score;
            entry.mismatches += game.mismatches;
            entry.chains += game.chains;
            entry.used += game.used;
        }
        // Only the rates and means are divided. mismatches, chains and used stay sums, because
        // ChainPaceOf needs total time over total chains.
        const double n = std::max<double>(1.0, static_cast<double>(games.size()));
        entry.winRate /= n;
        entry.clearRate /= n;
        entry.meanStars /= n;
        entry.threeStarRate /= n;
        entry.meanLeft /= n;
        entry.meanScore /= n;
        entry.bestOfThree = BestOfThree(entry.stars);
        stats.push_back(entry);
    }
    return stats;
}

// Collects the messages of unfinished games first, then those of the levels; an empty list means
// that the check passed. Every entry is judged the same way, whatever its player or upgrade level,
// and the message names the level only.
std::vector<std::string> CheckLevels(const std::vector<LevelStats>& stats, const std::vector<GameOutcome>& outcomes) {
    std::vector<std::string> failures;
    for (const GameOutcome& outcome : outcomes) {
        if (!outcome.finished) failures.push_back(outcome.failure);
    }
    for (const LevelStats& entry : stats) {
        const std::string level = "level " + std::to_string(entry.level + 1);
        std::vector<std::uint32_t> notCleared;
        for (std::size_t i = 0; i < entry.seeds.size(); ++i) {
            if (entry.stars[i] < 3) notCleared.push_back(entry.seeds[i]);
        }
        // The three cases run from worst to mildest and at most one is reported; otherwise a level
        // that no seed wins would also be listed as one that no seed clears.
        if (entry.wonSeeds.empty()) {
            failures.push_back(level + ": no seed wins (seeds " + Seeds(entry.lostSeeds) + ")");
        } else if (notCleared.size() == entry.seeds.size()) {
            failures.push_back(level + ": no seed clears it (seeds " + Seeds(notCleared) + ")");
        } else if (IsTutorialLevel(entry.level) && !notCleared.empty()) {
            failures.push_back(level + ": a tutorial level not cleared with seeds " + Seeds(notCleared));
        }
        // Stands apart from the chain above, so a level can get both messages. StarsNeeded rounds
        // up: 16 seeds need 14, and 10 seeds need (140 + 15) / 16 = 9. A level without a single
        // win was reported already.
        if (!entry.wonSeeds.empty() && entry.wonSeeds.size() < StarsNeeded(entry.seeds.size())) {
            failures.push_back(level + ": a star with only " + std::to_string(entry.wonSeeds.size()) + " of " +
                               std::to_string(entry.seeds.size()) + " seeds (at least " +
                               std::to_string(StarsNeeded(entry.seeds.size())) + "; no star with seeds " +
                               Seeds(entry.lostSeeds) + ")");
        }
    }
    return failures;
}

namespace {

// One player's games at upgrade level 0 as a table: the seeds played, and per level each seed's
// stars.
struct StarTable {
    // Rising and free of repeats, as BaseStars finds a seed's place by binary search. Place i of a
    // row in stars belongs to seeds[i].
    std::vector<std::uint32_t> seeds;
    std::map<std::int32_t, std::vector<std::uint32_t>> stars;
};

StarTable BaseStars(const std::vector<LevelStats>& stats, Player player) {
    StarTable table;
    const auto levels = ByLevel(stats, player, 0);
    // The columns are the union of the seeds over all levels, so that every row has the same
    // length even when levels were played with different seeds.
    for (const auto& [level, entry] : levels) table.seeds.insert(table.seeds.end(), entry->seeds.begin(), entry->seeds.end());
    std::sort(table.seeds.begin(), table.seeds.end());
    table.seeds.erase(std::unique(table.seeds.begin(), table.seeds.end()), table.seeds.end());
    for (const auto& [level, entry] : levels) {
        std::vector<std::uint32_t>& row = table.stars[level];
        // A seed the level was not played with keeps 0 stars and so counts as a lost game.
        row.assign(table.seeds.size(), 0);
        for (std::size_t i = 0; i < entry->seeds.size(); ++i) {
            row[static_cast<std::size_t>(std::lower_bound(table.seeds.begin(), table.seeds.end(), entry->seeds[i]) -
                                         table.seeds.begin())] = entry->stars[i];
        }
    }
    return table;
}

}  // namespace

// Estimates how often a set of setSize seeds, drawn from those played, would pass the star and
// clear limits of CheckLevels for one player. -1 means no answer: nobody played at upgrade level
// 0, there are fewer seeds than a set needs, or the set size or number of draws is 0.
double PassChance(const std::vector<LevelStats>& stats, std::size_t setSize, std::uint32_t draws) {
    const std::vector<Player> players = PlayersPlayed(stats);
    if (players.empty()) return -1.0;
    // The check's player: typical when it played.
    const Player player =
        std::find(players.begin(), players.end(), Player::Typical) != players.end() ? Player::Typical : players[0];
    const StarTable table = BaseStars(stats, player);
    if (table.seeds.size() < setSize || setSize == 0 || draws == 0) return -1.0;
    std::mt19937 random(20261224u);
    std::vector<std::size_t> order(table.seeds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::uint32_t passed = 0;
    for (std::uint32_t draw = 0; draw < draws; ++draw) {
        // A shuffle cut short after setSize places: place i swaps with one picked from i to the
        // end, which draws a set without repeats. order is not reset between draws; any starting
        // order gives an equally fair draw.
        for (std::size_t i = 0; i < setSize; ++i) {
            std::uniform_int_distribution<std::size_t> pick(i, order.size() - 1);
            std::swap(order[i], order[pick(random)]);
        }
        bool passes = true;
        for (const auto& [level, row] : table.stars) {
            std::size_t won = 0;
            std::size_t cleared = 0;
            for (std::size_t i = 0; i < setSize; ++i) {
                won += row[order[i]] >= 1 ? 1 : 0;
                cleared += row[order[i]] == 3 ? 1 : 0;
            }
            // The same limits as in CheckLevels: in a set of 16 at least one seed with three
            // stars, 14 with a star, and all 16 with three stars on a tutorial level. One failing
            // level fails the set.
            if (cleared == 0 || won < StarsNeeded(setSize) || (IsTutorialLevel(level) && cleared < setSize)) {
                passes = false;
                break;
            }
        }
        passed += passes ? 1 : 0;
    }
    return static_cast<double>(passed) / draws;
}

// The share of won or cleared games over a chapter's played levels, with a 95 % interval from
// resampling. A chapter without games returns rate as it was made, and the callers skip it by a
// mean below 0.
ChapterRate ChapterRateOf(const std::vector<LevelStats>& stats, Player player, int chapter, bool cleared) {
    ChapterRate rate;
    const StarTable table = BaseStars(stats, player);
    std::vector<double> perSeed(table.seeds.size(), 0.0);
    int levels = 0;
    for (const auto& [level, row] : table.stars) {
        if (level / kChapter != chapter) continue;
        ++levels;
        rate.plan += PlannedWinRate(level);
        // perSeed[i] counts the levels of the chapter on which seed i got three stars or, with
        // cleared false, at least one.
        for (std::size_t i = 0; i < row.size(); ++i) perSeed[i] += row[i] >= (cleared ? 3u : 1u) ? 1.0 : 0.0;
    }
    if (levels == 0 || perSeed.empty()) return rate;
    rate.plan /= levels;
    const double games = static_cast<double>(levels) * static_cast<double>(perSeed.size());
    double sum = 0.0;
    for (double wins : perSeed) sum += wins;
    rate.mean = sum / games;
    std::mt19937 random(20261224u + static_cast<std::uint32_t>(chapter));
    std::uniform_int_distribution<std::size_t> pick(0, perSeed.size() - 1);
    std::vector<double> means(2000);
    // Each of the 2000 rounds draws as many seeds as were played, with repeats, and takes a seed's
    // whole chapter at once. Drawing single games instead would treat the games of one seed as
    // unrelated.
    for (double& mean : means) {
        double resampled = 0.0;
        for (std::size_t i = 0; i < perSeed.size(); ++i) resampled += perSeed[pick(random)];
        mean = resampled / games;
    }
    std::sort(means.begin(), means.end());
    // Of the 2000 sorted means 50 lie before means[50] and 50 after means[1949], which cuts 2.5 %
    // off each end.
    rate.low = means[50];
    rate.high = means[1949];
    return rate;
}

bool WriteCsv(const std::filesystem::path& file, const std::vector<LevelStats>& stats) {
    std::ofstream out(file);
    if (!out) return false;
    out << "player,level,chapter,upgrades,mode,limit,colours,quests,plan_c,games,clear_rate,one_star_rate,mean_stars,"
           "best_of_3_stars,mean_left,mean_score,mismatches,seconds_a_chain\n";
    for (const LevelStats& entry : stats) {
        // The fields must keep the order of the header line. Level and chapter are printed from 1:
        // index 20 becomes level 21 in chapter 2 at 20 levels a chapter. The quests stand in
        // quotes to stay one column. Levels counted in moves, or without a chain, leave the last
        // column empty.
        out << PlayerName(entry.player) << ',' << entry.level + 1 << ',' << entry.level / kChapter + 1 << ','
            << entry.upgrades << ',' << (entry.timeMode ? "seconds" : "moves") << ',' << entry.limit << ','
            << entry.colours << ",\"" << entry.quests << "\"," << Fixed(entry.plan) << ',' << entry.games << ','
            << Fixed(entry.clearRate, 3) << ',' << Fixed(entry.winRate, 3) << ',' << Fixed(entry.meanStars, 3) << ','
            << Fixed(entry.bestOfThree, 3) << ',' << Fixed(entry.meanLeft, 1) << ',' << Fixed(entry.meanScore, 0)
            << ',' << entry.mismatches << ','
            << (entry.timeMode && entry.chains > 0 ? Fixed(entry.used / entry.chains) : std::string()) << '\n';
    }
    return static_cast<bool>(out);
}

// Draws in layers, each covering what came before: background, grid, plan, chapter means, stars,
// level points, then title and legend. The main figures are the typical player's if that one
// played. False means that the PNG could not be written.
bool WriteChart(const std::filesystem::path& file, const std::vector<LevelStats>& stats, const std::string& seedSet,
                double gamesPerSecond) {
    constexpr int kWidth = 1800;
    constexpr int kHeight = 700;
    constexpr double left = 90, right = 90, top = 90, bottom = 90;
    const double plotWidth = kWidth - left - right;
    const double plotHeight = kHeight - top - bottom;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // A level sits in the middle of its slot of 1620 / 160 = 10.125 pixels, so index 0 lands at
    // about 90 + 5.06.
    const auto x = [&](double level) { return left + (level + 0.5) * plotWidth / kLevels; };
    // Cairo's y grows downwards: a rate of 1 lies at 90 and a rate of 0 at 610. Mean stars use the
    // same scale after division by 3.
    const auto y = [&](double rate) { return top + (1.0 - rate) * plotHeight; };

    // A warm paper background and alternating chapter bands.
    cairo_set_source_rgb(cr, 1.0, 0.98, 0.94);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
        const double x0 = left + chapter * kChapter * plotWidth / kLevels;
        const double w = kChapter * plotWidth / kLevels;
        if (chapter % 2 == 1) {
            cairo_set_source_rgb(cr, 0.97, 0.92, 0.84);
            cairo_rectangle(cr, x0, top, w, plotHeight);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.45, 0.30, 0.20);
        cairo_set_font_size(cr, 16);
        const std::string label = "Chapter " + std::to_string(chapter + 1);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        cairo_move_to(cr, x0 + (w - extents.width) / 2, top - 10);
        cairo_show_text(cr, label.c_str());
    }
    // Grid and axes: the win rate on the left, the stars on the right.
    cairo_set_line_width(cr, 1.0);
    cairo_set_font_size(cr, 14);
    for (int tick = 0; tick <= 10; ++tick) {
        const double rate = tick / 10.0;
        cairo_set_source_rgba(cr, 0.45, 0.30, 0.20, tick % 5 == 0 ? 0.45 : 0.18);
        cairo_move_to(cr, left, y(rate));
        cairo_line_to(cr, left + plotWidth, y(rate));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.35, 0.22, 0.15);
        const std::string label = Fixed(rate, 1);
        cairo_move_to(cr, left - 40, y(rate) + 5);
        cairo_show_text(cr, label.c_str());
        if (tick % 10 == 0 || tick == 5) {
            const std::string stars = Fixed(rate * 3.0, 1);
            cairo_move_to(cr, left + plotWidth + 10, y(rate) + 5);
            cairo_show_text(cr, stars.c_str());
        }
    }
    for (int level = 0; level < kLevels; level += 10) {
        cairo_set_source_rgb(cr, 0.35, 0.22, 0.15);
        const std::string label = std::to_string(level + 1);
        cairo_move_to(cr, x(level) - 6, top + plotHeight + 20);
        cairo_show_text(cr, label.c_str());
    }
    cairo_set_font_size(cr, 16);
    cairo_move_to(cr, left + plotWidth / 2 - 20, kHeight - 40);
    cairo_show_text(cr, "level");
    cairo_save(cr);
    cairo_move_to(cr, 30, top + plotHeight / 2 + 30);
    // Rotating after the move keeps the text's starting point where it was set, since Cairo stores
    // the point in device space; the restore brings back upright text for what follows.
    cairo_rotate(cr, -M_PI / 2);
    cairo_show_text(cr, "rate");
    cairo_restore(cr);
    cairo_save(cr);
    cairo_move_to(cr, kWidth - 30, top + plotHeight / 2 - 40);
    cairo_rotate(cr, M_PI / 2);
    cairo_show_text(cr, "mean stars");
    cairo_restore(cr);

    const std::vector<Player> players = PlayersPlayed(stats);
    // Falls back to the first player that did play, strong before casual. If nobody played it
    // stays typical, and the chart still shows the plan.
    const Player main =
        std::find(players.begin(), players.end(), Player::Typical) != players.end() || players.empty() ? Player::Typical
                                                                                                   : players[0];
    const auto levels = ByLevel(stats, main, 0);
    const auto casual = ByLevel(stats, Player::Casual, 0);
    // The plan.
    cairo_set_source_rgb(cr, 0.25, 0.45, 0.25);
    cairo_set_line_width(cr, 2.5);
    for (int level = 0; level < kLevels; ++level) {
        const double px = x(level);
        if (level == 0) {
            cairo_move_to(cr, px, y(PlannedWinRate(level)));
        } else {
            cairo_line_to(cr, px, y(PlannedWinRate(level)));
        }
    }
    cairo_stroke(cr);
    // Each chapter's mean win rate across its band, its 95 % interval shaded, and W's chapter
    // mean dashed.
    for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
        const ChapterRate rate = ChapterRateOf(stats, main, chapter, true);
        if (rate.mean < 0) continue;
        const double x0 = left + chapter * kChapter * plotWidth / kLevels + 4;
        const double w = kChapter * plotWidth / kLevels - 8;
        cairo_set_source_rgba(cr, 0.90, 0.40, 0.15, 0.22);
        cairo_rectangle(cr, x0, y(rate.high), w, y(rate.low) - y(rate.high));
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.90, 0.40, 0.15, 0.9);
        cairo_set_line_width(cr, 2.0);
        cairo_move_to(cr, x0, y(rate.mean));
        cairo_line_to(cr, x0 + w, y(rate.mean));
        cairo_stroke(cr);
        const double dashes[] = {8.0, 5.0};
        cairo_set_dash(cr, dashes, 2, 0.0);
        cairo_set_source_rgb(cr, 0.25, 0.45, 0.25);
        cairo_move_to(cr, x0, y(rate.plan));
        cairo_line_to(cr, x0 + w, y(rate.plan));
        cairo_stroke(cr);
        // The dash pattern stays in the context until it is cleared; otherwise the strokes after
        // this would be dashed as well.
        cairo_set_dash(cr, nullptr, 0, 0.0);
        cairo_set_source_rgb(cr, 0.45, 0.30, 0.20);
        cairo_set_font_size(cr, 13);
        const std::string figure = Fixed(rate.mean) + " (" + Fixed(rate.low) + "-" + Fixed(rate.high) + ")";
        cairo_move_to(cr, x0 + 2, top + 16);
        cairo_show_text(cr, figure.c_str());
    }
    // Mean stars (scaled to the right axis) as a soft blue line.
    cairo_set_source_rgba(cr, 0.20, 0.40, 0.75, 0.85);
    cairo_set_line_width(cr, 1.8);
    // Levels without games have no point, and the line runs straight across the gap.
    bool first = true;
    for (const auto& [level, entry] : levels) {
        const double px = x(level);
        const double py = y(entry->meanStars / 3.0);
        if (first) {
            cairo_move_to(cr, px, py);
        } else {
            cairo_line_to(cr, px, py);
        }
        first = false;
    }
    cairo_stroke(cr);
    // The casual player's one-star rate per level, as small blue squares.
    cairo_set_source_rgb(cr, 0.15, 0.35, 0.70);
    for (const auto& [level, entry] : casual) {
        cairo_rectangle(cr, x(level) - 3.5, y(entry->winRate) - 3.5, 7, 7);
        cairo_fill(cr);
    }
    // The clear rate per level; tutorial levels ringed and marked under the axis.
    for (const auto& [level, entry] : levels) {
        const double px = x(level);
        const double py = y(entry->clearRate);
        cairo_arc(cr, px, py, 4.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.90, 0.40, 0.15);
        cairo_fill(cr);
        if (IsTutorialLevel(level)) {
            cairo_set_source_rgb(cr, 0.55, 0.15, 0.45);
            cairo_set_line_width(cr, 2.0);
            cairo_arc(cr, px, py, 8.0, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, px, top + plotHeight + 28);
            cairo_line_to(cr, px - 6, top + plotHeight + 40);
            cairo_line_to(cr, px + 6, top + plotHeight + 40);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    // Title and legend.
    cairo_set_source_rgb(cr, 0.30, 0.18, 0.12);
    cairo_set_font_size(cr, 20);
    const std::string title = "Level bot at upgrade level 0 on " + seedSet + "; tuned on the " + TunedOn() + " (" +
                              std::to_string(TunedOnCount()) + " seeds); " + Fixed(gamesPerSecond, 1) +
                              " games per second";
    cairo_move_to(cr, left, 30);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 15);
    // The legend's places are fixed offsets from lx, and its colours repeat those used in the
    // plot, so a change there has to be made here too.
    const double lx = left + 10;
    const double ly = 56;
    // A legend entry's label in the text colour, beside its mark.
    const auto label = [cr, ly](double x, const std::string& text) {
        cairo_set_source_rgb(cr, 0.30, 0.18, 0.12);
        cairo_move_to(cr, x, ly + 5);
        cairo_show_text(cr, text.c_str());
    };
    // A line mark 30 pixels long, in the colour already set.
    const auto line = [cr, ly](double x) {
        cairo_move_to(cr, x, ly);
        cairo_line_to(cr, x + 30, ly);
        cairo_stroke(cr);
    };
    cairo_set_source_rgb(cr, 0.90, 0.40, 0.15);
    cairo_arc(cr, lx, ly, 5, 0, 2 * M_PI);
    cairo_fill(cr);
    label(lx + 12, std::string(PlayerName(main)) + " clear rate");
    cairo_set_source_rgb(cr, 0.25, 0.45, 0.25);
    cairo_set_line_width(cr, 2.5);
    line(lx + 150);
    label(lx + 186, "plan C");
    cairo_set_source_rgba(cr, 0.20, 0.40, 0.75, 0.85);
    line(lx + 255);
    label(lx + 291, "its mean stars (right)");
    cairo_set_source_rgb(cr, 0.15, 0.35, 0.70);
    cairo_rectangle(cr, lx + 470, ly - 3.5, 7, 7);
    cairo_fill(cr);
    label(lx + 484, "casual one-star rate");
    cairo_set_source_rgb(cr, 0.55, 0.15, 0.45);
    cairo_set_line_width(cr, 2.0);
    // Drawing a label leaves the current point at its end. Without a new path the arc would be
    // joined to that point by a line, and the stroke would draw it.
    cairo_new_path(cr);
    cairo_arc(cr, lx + 650, ly, 8, 0, 2 * M_PI);
    cairo_stroke(cr);
    label(lx + 664, "tutorial level");
    cairo_set_source_rgba(cr, 0.90, 0.40, 0.15, 0.22);
    cairo_rectangle(cr, lx + 780, ly - 7, 30, 14);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.90, 0.40, 0.15, 0.9);
    line(lx + 780);
    label(lx + 816, "chapter mean clear rate and its 95 % interval (seeds resampled)");
    const double dashes[] = {8.0, 5.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_source_rgb(cr, 0.25, 0.45, 0.25);
    line(lx + 1310);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    label(lx + 1346, "C's chapter mean");

    cairo_destroy(cr);
    // If the surface could not be made, Cairo hands back one in an error state and this call
    // returns that error, so one test covers both.
    const bool written = cairo_surface_write_to_png(surface, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// The overall pace is total time over total chains, so levels with many chains weigh more. A level
// with 20 seconds in 10 chains and one with 90 in 30 give 110 / 40 = 2.75, not the 2.5 midway
// between their own 2.0 and 3.0. If no timed level has a chain, pace.levels is not raised, and
// CurveTargets then leaves the line out.
ChainPace ChainPaceOf(const std::vector<LevelStats>& stats, Player player) {
    ChainPace pace;
    double used = 0.0;
    double chains = 0.0;
    for (const auto& [level, entry] : ByLevel(stats, player, 0)) {
        if (!entry->timeMode || entry->chains == 0) continue;
        const double seconds = entry->used / entry->chains;
        pace.lowest = pace.levels == 0 ? seconds : std::min(pace.lowest, seconds);
        pace.highest = pace.levels == 0 ? seconds : std::max(pace.highest, seconds);
        ++pace.levels;
        used += entry->used;
        chains += entry->chains;
    }
    if (chains > 0) pace.seconds = used / chains;
    return pace;
}

// Sets the figures beside their targets as text and acts on none of them: a missed target only
// shows as "MISSED" in its line. Each player gets the general figures, and typical and casual have
// targets of their own.
std::vector<std::string> CurveTargets(const std::vector<LevelStats>& stats, const std::string& seedSet) {
    std::vector<std::string> lines;
    const auto verdict = [](bool holds) { return std::string(holds ? "holds" : "MISSED"); };
    // The sum (or mean) over a chapter's levels of one figure; -1 when the chapter has none.
    const auto chapterOf = [](const std::map<std::int32_t, const LevelStats*>& levels, int chapter, auto field,
                              bool mean) {
        double sum = 0.0;
        int count = 0;
        // Levels that were not played are left out of both sum and count. -1 can serve as the sign
        // for none because no figure summed here is below 0.
        for (int level = chapter * kChapter; level < (chapter + 1) * kChapter; ++level) {
            if (auto found = levels.find(level); found != levels.end()) {
                sum += field(*found->second);
                ++count;
            }
        }
        return count == 0 ? -1.0 : mean ? sum / count : sum;
    };
    // The levels of a player whose figure misses its bound, as "12 (0.43)".
    const auto outside = [](const std::map<std::int32_t, const LevelStats*>& levels, auto field, auto bad) {
        std::string text;
        for (const auto& [level, entry] : levels) {
            if (bad(level, field(*entry))) {
                text += (text.empty() ? "" : ", ") + std::to_string(level + 1) + " (" + Fixed(field(*entry)) + ")";
            }
        }
        // The word "none" is also the signal for the verdicts below, which compare the text with
        // it.
        return text.empty() ? std::string("none") : text;
    };
    const auto clear = [](const LevelStats& s) { return s.clearRate; };
    const auto star = [](const LevelStats& s) { return s.winRate; };
    lines.push_back("seeds played: " + seedSet + "; the levels were tuned on the " + TunedOn() +
                    "; upgrade level 0; C is the planned clear rate; 35 stars open the next chapter");
    for (Player player : PlayersPlayed(stats)) {
        const auto levels = ByLevel(stats, player, 0);
        const std::string name = PlayerName(player);
        if (const ChainPace pace = ChainPaceOf(stats, player); pace.levels > 0) {
            lines.push_back(name + " seconds a chain on the timed levels (" + std::to_string(pace.levels) + " played): " +
                            Fixed(pace.seconds) + " (a level's from " + Fixed(pace.lowest) + " to " +
                            Fixed(pace.highest) + ")");
        }
        for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
            const ChapterRate rate = ChapterRateOf(stats, player, chapter, true);
            if (rate.mean < 0) continue;
            const double one = chapterOf(levels, chapter, star, true);
            const double stars = chapterOf(levels, chapter, [](const LevelStats& s) { return s.meanStars; }, false);
            const double best = chapterOf(levels, chapter, [](const LevelStats& s) { return s.bestOfThree; }, false);
            // stars is a sum over the chapter, so the mean divides it by kChapter: 45 stars over
            // 20 levels print as 2.25.
            lines.push_back(name + " chapter " + std::to_string(chapter + 1) + ": clear rate " + Fixed(rate.mean) +
                            " (95 % " + Fixed(rate.low) + " to " + Fixed(rate.high) + ", C " + Fixed(rate.plan) +
                            "), one-star rate " + Fixed(one) + ", mean stars " + Fixed(stars / kChapter) +
                            ", chapter stars at one try " + Fixed(stars, 1) + " and at the best of 3 " +
                            Fixed(best, 1) + " against 35");
        }
        if (player == Player::Typical) {
            for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
                const ChapterRate rate = ChapterRateOf(stats, player, chapter, true);
                if (rate.mean < 0) continue;
                const double stars = chapterOf(levels, chapter, [](const LevelStats& s) { return s.meanStars; }, false);
                // The 1e-9 here and in the tests below keeps a figure that sits on its bound from
                // missing it through rounding in binary fractions.
                lines.push_back("typical chapter " + std::to_string(chapter + 1) + " clear rate within 0.04 of C's " +
                                "mean: " + verdict(std::fabs(rate.mean - rate.plan) <= 0.04 + 1e-9) +
                                "; its stars at one try at least 40: " + verdict(stars >= 40 - 1e-9));
            }
            // Tutorial levels must be cleared in every game; the others have a lower and an upper
            // bound. The bounds named in the line are plain text, so they have to be changed along
            // with LowestWinRate and HighestWinRate.
            const std::string clearOut = outside(levels, clear, [](std::int32_t level, double rate) {
                return IsTutorialLevel(level) ? rate < 1.0 - 1e-9
                                              : rate < LowestWinRate(level) - 1e-9 || rate > HighestWinRate(level) + 1e-9;
            });
            lines.push_back("typical levels whose clear rate lies outside max(C - 0.15, 0.30) to C + 0.20 (tutorial "
                            "levels: below 1.00): " + clearOut + ": " + verdict(clearOut == "none"));
            const std::string starOut =
                outside(levels, star, [](std::int32_t, double rate) { return rate < 0.95 - 1e-9; });
            lines.push_back("typical levels with a star in fewer than 0.95 of games: " + starOut + ": " +
                            verdict(starOut == "none"));
        }
        if (player == Player::Casual) {
            // Levels of the first two chapters, indexes 0 to 39 at 20 a chapter, have the higher
            // bound.
            const std::string starOut = outside(levels, star, [](std::int32_t level, double rate) {
                return rate < (level < 2 * kChapter ? 0.50 : 0.25) - 1e-9;
            });
            lines.push_back("casual levels with a star in fewer than 0.50 of games (chapters 1 and 2) or 0.25 (the "
                            "others): " + starOut + ": " + verdict(starOut == "none"));
            const std::string tutorials = outside(levels, clear, [](std::int32_t level, double rate) {
                return IsTutorialLevel(level) && rate < 0.95 - 1e-9;
            });
            lines.push_back("casual tutorial levels cleared in fewer than 0.95 of games: " + tutorials + ": " +
                            verdict(tutorials == "none"));
            for (int chapter = 0; chapter < 2; ++chapter) {
                const double best = chapterOf(levels, chapter, [](const LevelStats& s) { return s.bestOfThree; }, false);
                // -1 marks a chapter without games, which would otherwise be printed as a miss.
                if (best < 0) continue;
                lines.push_back("casual chapter " + std::to_string(chapter + 1) + " stars at the best of 3 tries " +
                                Fixed(best, 1) + " (at least 35): " + verdict(best >= 35 - 1e-9));
            }
        }
    }
    const auto strong = ByLevel(stats, Player::Strong, 0);
    const auto typical = ByLevel(stats, Player::Typical, 0);
    if (!strong.empty() && !typical.empty()) {
        std::string below;
        // Only levels that both players have played are compared, and the list carries no verdict.
        for (const auto& [level, entry] : typical) {
            const auto found = strong.find(level);
            if (found != strong.end() && found->second->clearRate < entry->clearRate - 1e-9) {
                below += (below.empty() ? "" : ", ") + std::to_string(level + 1) + " (" +
                         Fixed(found->second->clearRate) + " < " + Fixed(entry->clearRate) + ")";
            }
        }
        lines.push_back("levels the strong player clears less often than the typical one: " +
                        (below.empty() ? std::string("none") : below));
    }
    // Upgrades help: each chapter's one-star rate and stars at upgrade level 5 against 0.
    for (Player player : PlayersPlayed(stats)) {
        const auto base = ByLevel(stats, player, 0);
        const auto upgraded = ByLevel(stats, player, 5);
        for (int chapter = 0; chapter < kLevels / kChapter && !upgraded.empty(); ++chapter) {
            // Means, not sums, so that a chapter played in part at one upgrade level can still be
            // compared.
            const double low = chapterOf(base, chapter, star, true);
            const double high = chapterOf(upgraded, chapter, star, true);
            if (low < 0 || high < 0) continue;
            const double lowStars = chapterOf(base, chapter, [](const LevelStats& s) { return s.meanStars; }, true);
            const double highStars = chapterOf(upgraded, chapter, [](const LevelStats& s) { return s.meanStars; }, true);
            lines.push_back(std::string(PlayerName(player)) + " chapter " + std::to_string(chapter + 1) +
                            " at u=5: one-star rate " + Fixed(high) + " (u=0 " + Fixed(low) + "), mean stars " +
                            Fixed(highStars) + " (u=0 " + Fixed(lowStars) + "): " +
                            verdict(high >= low && highStars >= lowStars));
        }
    }
    // With just 16 seeds played each draw is the same set, so the chance is 0 or 1; more seeds
    // make it telling. The 10000 in the line is fixed text and has to match the default number of
    // draws.
    const double chance = PassChance(stats, 16);
    if (chance >= 0) {
        lines.push_back("a random 16-seed set of these seeds passes the level check (typical): " + Fixed(chance, 3) +
                        " of 10000 draws (at least 0.9): " + verdict(chance >= 0.9));
    }
    return lines;
}

}  // namespace levelbot

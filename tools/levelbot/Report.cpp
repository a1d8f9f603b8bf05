#include "tools/levelbot/Report.h"

#include "tools/levelbot/Plan.h"
#include "tools/levelbot/Seeds.h"
#include "tools/levelbot/Tune.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace levelbot {

namespace {

// The quest keys of the level data, in quest-kind order.
const char* const kKeys[] = {"AA", "A1", "A2", "A3", "A4", "FF", "F1", "F2", "F3",
                             "F4", "BB", "B1", "B2", "B3", "B4", "S1", "C1"};

constexpr int kLevels = 160;
constexpr int kChapter = kLevelsPerChapter;

std::string QuestKeys(const LevelResult& result) {
    std::string text;
    for (const QuestResult& quest : result.quests) {
        const auto kind = static_cast<std::size_t>(quest.kind);
        if (!text.empty()) text += ' ';
        text += std::string(kind < std::size(kKeys) ? kKeys[kind] : "??") + "=" + std::to_string(quest.target);
    }
    return text;
}

std::string Seeds(const std::vector<std::uint32_t>& seeds) {
    std::string text;
    for (std::uint32_t seed : seeds) text += (text.empty() ? "" : ",") + std::to_string(seed);
    return text;
}

std::string Fixed(double value, int digits = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// The stats of one upgrade level by level index; null where none.
std::map<std::int32_t, const LevelStats*> ByLevel(const std::vector<LevelStats>& stats, std::int32_t upgrades) {
    std::map<std::int32_t, const LevelStats*> levels;
    for (const LevelStats& entry : stats) {
        if (entry.upgrades == upgrades) levels[entry.level] = &entry;
    }
    return levels;
}

}  // namespace

std::vector<LevelStats> Summarise(const std::vector<GameOutcome>& outcomes) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<const GameOutcome*>> groups;
    for (const GameOutcome& outcome : outcomes) groups[{outcome.upgrades, outcome.level}].push_back(&outcome);
    std::vector<LevelStats> stats;
    for (auto& [key, games] : groups) {
        std::sort(games.begin(), games.end(), [](const GameOutcome* a, const GameOutcome* b) { return a->seed < b->seed; });
        LevelStats entry;
        entry.upgrades = key.first;
        entry.level = key.second;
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
            const std::uint32_t stars = game.finished ? game.result.stars : 0;
            (game.Won() ? entry.wonSeeds : entry.lostSeeds).push_back(game.seed);
            entry.winRate += game.Won() ? 1.0 : 0.0;
            entry.meanStars += stars;
            entry.threeStarRate += stars == 3 ? 1.0 : 0.0;
            entry.meanLeft += game.left;
            entry.meanScore += game.result.score;
            entry.mismatches += game.mismatches;
        }
        const double n = std::max<double>(1.0, static_cast<double>(games.size()));
        entry.winRate /= n;
        entry.meanStars /= n;
        entry.threeStarRate /= n;
        entry.meanLeft /= n;
        entry.meanScore /= n;
        stats.push_back(entry);
    }
    return stats;
}

std::vector<std::string> CheckLevels(const std::vector<LevelStats>& stats, const std::vector<GameOutcome>& outcomes) {
    std::vector<std::string> failures;
    for (const GameOutcome& outcome : outcomes) {
        if (!outcome.finished) failures.push_back(outcome.failure);
    }
    for (const LevelStats& entry : stats) {
        const std::string level = "level " + std::to_string(entry.level + 1);
        if (entry.wonSeeds.empty()) {
            failures.push_back(level + ": no seed wins (seeds " + Seeds(entry.lostSeeds) + ")");
        } else if (IsTutorialLevel(entry.level) && !entry.lostSeeds.empty()) {
            failures.push_back(level + ": a tutorial level lost with seeds " + Seeds(entry.lostSeeds));
        }
    }
    return failures;
}

namespace {

// The games at upgrade level 0 as a table: the seeds played, and per level whether each won.
struct WinTable {
    std::vector<std::uint32_t> seeds;
    std::map<std::int32_t, std::vector<bool>> won;
};

WinTable BaseWins(const std::vector<LevelStats>& stats) {
    WinTable table;
    const auto levels = ByLevel(stats, 0);
    for (const auto& [level, entry] : levels) {
        table.seeds.insert(table.seeds.end(), entry->wonSeeds.begin(), entry->wonSeeds.end());
        table.seeds.insert(table.seeds.end(), entry->lostSeeds.begin(), entry->lostSeeds.end());
    }
    std::sort(table.seeds.begin(), table.seeds.end());
    table.seeds.erase(std::unique(table.seeds.begin(), table.seeds.end()), table.seeds.end());
    for (const auto& [level, entry] : levels) {
        std::vector<bool>& row = table.won[level];
        row.assign(table.seeds.size(), false);
        for (std::uint32_t seed : entry->wonSeeds) {
            row[static_cast<std::size_t>(std::lower_bound(table.seeds.begin(), table.seeds.end(), seed) - table.seeds.begin())] = true;
        }
    }
    return table;
}

}  // namespace

double PassChance(const std::vector<LevelStats>& stats, std::size_t setSize, std::uint32_t draws) {
    const WinTable table = BaseWins(stats);
    if (table.seeds.size() < setSize || setSize == 0 || draws == 0) return -1.0;
    std::mt19937 random(20261224u);
    std::vector<std::size_t> order(table.seeds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::uint32_t passed = 0;
    for (std::uint32_t draw = 0; draw < draws; ++draw) {
        for (std::size_t i = 0; i < setSize; ++i) {
            std::uniform_int_distribution<std::size_t> pick(i, order.size() - 1);
            std::swap(order[i], order[pick(random)]);
        }
        bool passes = true;
        for (const auto& [level, row] : table.won) {
            std::size_t wins = 0;
            for (std::size_t i = 0; i < setSize; ++i) wins += row[order[i]] ? 1 : 0;
            if (wins == 0 || (IsTutorialLevel(level) && wins < setSize)) {
                passes = false;
                break;
            }
        }
        passed += passes ? 1 : 0;
    }
    return static_cast<double>(passed) / draws;
}

ChapterRate ChapterWinRate(const std::vector<LevelStats>& stats, int chapter) {
    ChapterRate rate;
    const WinTable table = BaseWins(stats);
    std::vector<double> perSeed(table.seeds.size(), 0.0);
    int levels = 0;
    for (const auto& [level, row] : table.won) {
        if (level / kChapter != chapter) continue;
        ++levels;
        rate.plan += PlannedWinRate(level);
        for (std::size_t i = 0; i < row.size(); ++i) perSeed[i] += row[i] ? 1.0 : 0.0;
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
    for (double& mean : means) {
        double resampled = 0.0;
        for (std::size_t i = 0; i < perSeed.size(); ++i) resampled += perSeed[pick(random)];
        mean = resampled / games;
    }
    std::sort(means.begin(), means.end());
    rate.low = means[50];
    rate.high = means[1949];
    return rate;
}

bool WriteCsv(const std::filesystem::path& file, const std::vector<LevelStats>& stats) {
    std::ofstream out(file);
    if (!out) return false;
    out << "level,chapter,upgrades,mode,limit,colours,quests,plan_w,games,win_rate,mean_stars,three_star_rate,"
           "mean_left,mean_score,mismatches\n";
    for (const LevelStats& entry : stats) {
        out << entry.level + 1 << ',' << entry.level / kChapter + 1 << ',' << entry.upgrades << ','
            << (entry.timeMode ? "seconds" : "moves") << ',' << entry.limit << ',' << entry.colours << ",\""
            << entry.quests << "\"," << Fixed(entry.plan) << ',' << entry.games << ',' << Fixed(entry.winRate, 3)
            << ',' << Fixed(entry.meanStars, 3) << ',' << Fixed(entry.threeStarRate, 3) << ','
            << Fixed(entry.meanLeft, 1) << ',' << Fixed(entry.meanScore, 0) << ','
            << entry.mismatches << '\n';
    }
    return static_cast<bool>(out);
}

bool WriteChart(const std::filesystem::path& file, const std::vector<LevelStats>& stats, const std::string& seedSet,
                double gamesPerSecond) {
    constexpr int kWidth = 1800;
    constexpr int kHeight = 700;
    constexpr double left = 90, right = 90, top = 90, bottom = 90;
    const double plotWidth = kWidth - left - right;
    const double plotHeight = kHeight - top - bottom;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    const auto x = [&](double level) { return left + (level + 0.5) * plotWidth / kLevels; };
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
    cairo_rotate(cr, -M_PI / 2);
    cairo_show_text(cr, "win rate");
    cairo_restore(cr);
    cairo_save(cr);
    cairo_move_to(cr, kWidth - 30, top + plotHeight / 2 - 40);
    cairo_rotate(cr, M_PI / 2);
    cairo_show_text(cr, "mean stars");
    cairo_restore(cr);

    const auto levels = ByLevel(stats, 0);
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
        const ChapterRate rate = ChapterWinRate(stats, chapter);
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
    // The win rate per level; tutorial levels ringed and marked under the axis.
    for (const auto& [level, entry] : levels) {
        const double px = x(level);
        const double py = y(entry->winRate);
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
    const std::string title = "Level bot at upgrade level 0 on " + seedSet + "; tuned on the " + kTuningSet + " set (" +
                              std::to_string(NamedSeeds(kTuningSet).size()) + " seeds); " + Fixed(gamesPerSecond, 1) +
                              " games per second";
    cairo_move_to(cr, left, 30);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 15);
    const double lx = left + 10;
    const double ly = 56;
    // A legend entry's label in the text colour, beside its mark.
    const auto label = [cr, ly](double x, const char* text) {
        cairo_set_source_rgb(cr, 0.30, 0.18, 0.12);
        cairo_move_to(cr, x, ly + 5);
        cairo_show_text(cr, text);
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
    label(lx + 12, "win rate");
    cairo_set_source_rgb(cr, 0.25, 0.45, 0.25);
    cairo_set_line_width(cr, 2.5);
    line(lx + 100);
    label(lx + 136, "plan W");
    cairo_set_source_rgba(cr, 0.20, 0.40, 0.75, 0.85);
    line(lx + 210);
    label(lx + 246, "mean stars (right)");
    cairo_set_source_rgb(cr, 0.55, 0.15, 0.45);
    cairo_set_line_width(cr, 2.0);
    cairo_new_path(cr);
    cairo_arc(cr, lx + 430, ly, 8, 0, 2 * M_PI);
    cairo_stroke(cr);
    label(lx + 444, "tutorial level");
    cairo_set_source_rgba(cr, 0.90, 0.40, 0.15, 0.22);
    cairo_rectangle(cr, lx + 570, ly - 7, 30, 14);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.90, 0.40, 0.15, 0.9);
    line(lx + 570);
    label(lx + 606, "chapter mean and its 95 % interval (seeds resampled)");
    const double dashes[] = {8.0, 5.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_source_rgb(cr, 0.25, 0.45, 0.25);
    line(lx + 1050);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    label(lx + 1086, "W's chapter mean");

    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::vector<std::string> CurveTargets(const std::vector<LevelStats>& stats, const std::string& seedSet) {
    std::vector<std::string> lines;
    const auto base = ByLevel(stats, 0);
    const auto best = ByLevel(stats, 5);
    const auto mean = [](const std::map<std::int32_t, const LevelStats*>& levels, int chapter, auto field) {
        double sum = 0.0;
        int count = 0;
        for (int level = chapter * kChapter; level < (chapter + 1) * kChapter; ++level) {
            if (auto found = levels.find(level); found != levels.end()) {
                sum += field(*found->second);
                ++count;
            }
        }
        return count > 0 ? sum / count : -1.0;
    };
    lines.push_back("seeds played: " + seedSet + "; the levels were tuned on the " + kTuningSet + " set");
    for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
        const ChapterRate rate = ChapterWinRate(stats, chapter);
        if (rate.mean < 0) continue;
        // The first chapter holds its tutorial levels at 0.97 or more, above their W.
        const double within = chapter == 0 ? 0.06 : 0.03;
        lines.push_back("chapter " + std::to_string(chapter + 1) + " win rate at u=0 " + Fixed(rate.mean) + " (95 % " +
                        Fixed(rate.low) + " to " + Fixed(rate.high) + ") against W " + Fixed(rate.plan) +
                        " (within " + Fixed(within) + "): " +
                        (std::fabs(rate.mean - rate.plan) <= within + 1e-9 ? "holds" : "MISSED"));
    }
    std::string outside;
    for (const auto& [level, entry] : base) {
        if (entry->winRate < LowestWinRate(level) - 1e-9 || entry->winRate > HighestWinRate(level) + 1e-9) {
            outside += (outside.empty() ? "" : ", ") + std::to_string(level + 1) + " (" + Fixed(entry->winRate) +
                       ", W " + Fixed(entry->plan) + ")";
        }
    }
    lines.push_back("levels outside max(W - 0.15, 0.30) to W + 0.20, tutorial levels below 0.97: " +
                    (outside.empty() ? std::string("none") : outside));
    for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
        const double stars = mean(base, chapter, [](const LevelStats& s) { return s.meanStars; });
        if (stars < 0) continue;
        const double three = mean(base, chapter, [](const LevelStats& s) { return s.threeStarRate; });
        lines.push_back("chapter " + std::to_string(chapter + 1) + " at u=0: mean stars " + Fixed(stars) +
                        ", 3-star rate " + Fixed(three));
    }
    for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
        const double low = mean(base, chapter, [](const LevelStats& s) { return s.winRate; });
        const double high = mean(best, chapter, [](const LevelStats& s) { return s.winRate; });
        if (low < 0 || high < 0) continue;
        const double lowStars = mean(base, chapter, [](const LevelStats& s) { return s.meanStars; });
        const double highStars = mean(best, chapter, [](const LevelStats& s) { return s.meanStars; });
        const double highThree = mean(best, chapter, [](const LevelStats& s) { return s.threeStarRate; });
        lines.push_back("chapter " + std::to_string(chapter + 1) + " at u=5: win rate " + Fixed(high) + " (u=0 " +
                        Fixed(low) + "), mean stars " + Fixed(highStars) + " (u=0 " + Fixed(lowStars) +
                        "), 3-star rate " + Fixed(highThree) + ": " +
                        (high >= low && highStars >= lowStars ? "holds" : "MISSED"));
    }
    const double chance = PassChance(stats, 16);
    if (chance >= 0) {
        lines.push_back("a random 16-seed set of these seeds passes the level check: " + Fixed(chance, 3) +
                        " of 10000 draws (at least 0.9): " + (chance >= 0.9 ? "holds" : "MISSED"));
    }
    return lines;
}

}  // namespace levelbot

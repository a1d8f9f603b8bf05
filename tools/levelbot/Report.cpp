#include "tools/levelbot/Report.h"

#include "tools/levelbot/Plan.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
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
        double triples = 0.0;
        std::uint32_t tripleCount = 0;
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
            if (i % 3 == 2) {
                std::uint32_t best = 0;
                for (std::size_t j = i - 2; j <= i; ++j) best = std::max(best, games[j]->finished ? games[j]->result.stars : 0u);
                triples += best;
                ++tripleCount;
            }
        }
        const double n = std::max<double>(1.0, static_cast<double>(games.size()));
        entry.winRate /= n;
        entry.meanStars /= n;
        entry.threeStarRate /= n;
        entry.meanLeft /= n;
        entry.meanScore /= n;
        entry.bestOfThree = tripleCount > 0 ? triples / tripleCount : entry.meanStars;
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

bool WriteCsv(const std::filesystem::path& file, const std::vector<LevelStats>& stats) {
    std::ofstream out(file);
    if (!out) return false;
    out << "level,chapter,upgrades,mode,limit,colours,quests,plan_w,games,win_rate,mean_stars,three_star_rate,"
           "best_of_3_stars,mean_left,mean_score,mismatches\n";
    for (const LevelStats& entry : stats) {
        out << entry.level + 1 << ',' << entry.level / kChapter + 1 << ',' << entry.upgrades << ','
            << (entry.timeMode ? "seconds" : "moves") << ',' << entry.limit << ',' << entry.colours << ",\""
            << entry.quests << "\"," << Fixed(entry.plan) << ',' << entry.games << ',' << Fixed(entry.winRate, 3)
            << ',' << Fixed(entry.meanStars, 3) << ',' << Fixed(entry.threeStarRate, 3) << ','
            << Fixed(entry.bestOfThree, 3) << ',' << Fixed(entry.meanLeft, 1) << ',' << Fixed(entry.meanScore, 0) << ','
            << entry.mismatches << '\n';
    }
    return static_cast<bool>(out);
}

bool WriteChart(const std::filesystem::path& file, const std::vector<LevelStats>& stats, std::uint32_t seeds,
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
    cairo_set_font_size(cr, 22);
    const std::string title = "Level bot at upgrade level 0: " + std::to_string(seeds) + " seeds a level, " +
                              Fixed(gamesPerSecond, 1) + " games per second";
    cairo_move_to(cr, left, 40);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 15);
    const double lx = kWidth - right - 600;
    const double ly = 30;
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

    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::vector<std::string> CurveTargets(const std::vector<LevelStats>& stats) {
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
    for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
        const double rate = mean(base, chapter, [](const LevelStats& s) { return s.winRate; });
        if (rate < 0) continue;
        const double plan = mean(base, chapter, [](const LevelStats& s) { return s.plan; });
        lines.push_back("chapter " + std::to_string(chapter + 1) + " win rate at u=0 " + Fixed(rate) + " against W " +
                        Fixed(plan) + ": " + (std::fabs(rate - plan) <= 0.10 ? "holds" : "MISSED"));
    }
    for (int level = 0; level < kLevels; ++level) {
        if (!IsTutorialLevel(level)) continue;
        if (auto found = base.find(level); found != base.end()) {
            lines.push_back("tutorial level " + std::to_string(level + 1) + " win rate " +
                            Fixed(found->second->winRate) + " (at least 0.90): " +
                            (found->second->winRate >= 0.9 ? "holds" : "MISSED"));
        }
    }
    for (int chapter = 0; chapter + 1 < kLevels / kChapter; ++chapter) {
        const auto upgraded = ByLevel(stats, std::min(chapter, 3));
        double sum = 0.0;
        int count = 0;
        for (int level = chapter * kChapter; level < (chapter + 1) * kChapter; ++level) {
            if (auto found = upgraded.find(level); found != upgraded.end()) {
                sum += found->second->bestOfThree;
                ++count;
            }
        }
        if (count == 0) continue;
        lines.push_back("chapter " + std::to_string(chapter + 1) + " best-of-3 stars at u=" +
                        std::to_string(std::min(chapter, 3)) + " " + Fixed(sum, 1) + " (at least 40, 35 opens the next): " +
                        (sum >= 40.0 ? "holds" : sum >= 35.0 ? "MISSED (opens the next)" : "MISSED"));
    }
    for (int chapter = 0; chapter < kLevels / kChapter; ++chapter) {
        const double low = mean(base, chapter, [](const LevelStats& s) { return s.winRate; });
        const double high = mean(best, chapter, [](const LevelStats& s) { return s.winRate; });
        if (low < 0 || high < 0) continue;
        const double lowStars = mean(base, chapter, [](const LevelStats& s) { return s.meanStars; });
        const double highStars = mean(best, chapter, [](const LevelStats& s) { return s.meanStars; });
        lines.push_back("chapter " + std::to_string(chapter + 1) + " at u=5: win rate " + Fixed(high) + " (u=0 " +
                        Fixed(low) + "), mean stars " + Fixed(highStars) + " (u=0 " + Fixed(lowStars) + "): " +
                        (high >= low && highStars >= lowStars ? "holds" : "MISSED"));
    }
    std::string off;
    for (const auto& [level, entry] : base) {
        if (std::fabs(entry->winRate - entry->plan) > 0.2) {
            off += (off.empty() ? "" : ", ") + std::to_string(level + 1) + " (" + Fixed(entry->winRate) + " against " +
                   Fixed(entry->plan) + ")";
        }
    }
    lines.push_back("levels more than 0.2 off W: " + (off.empty() ? std::string("none") : off));
    return lines;
}

}  // namespace levelbot

// The level bot's seed sets and its tuning of a level's limit: the sets stay apart and fixed,
// a set is read from the command line in each of its forms, and limits are chosen from made-up
// games and written back into a levels file without touching anything else.
#include "tools/levelbot/Plan.h"
#include "tools/levelbot/Seeds.h"
#include "tools/levelbot/Tune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using levelbot::Limit;

TEST(LevelBotSeeds, TheSetsAreFixedSpreadAndApart) {
    struct Row {
        const char* name;
        std::size_t size;
        // The first seed drawn: a changed rule would quietly change every set.
        std::uint32_t first;
    };
    const Row rows[] = {{"test", 16, 1430394432u}, {"tuning", 64, 3428884121u}, {"check", 128, 2945247904u},
                      {"report", 128, 2478575176u}, {"report3", 128, 3971372822u},
                      {"report4", 128, 2010529850u}, {"survey", 1024, 2502633556u},
                      {"report5", 128, 2551898945u}, {"report6", 128, 3946603366u},
                      {"report7", 128, 1519386038u}, {"report8", 128, 2826807555u}};
    std::set<std::uint32_t> all;
    std::size_t total = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint32_t> seeds = levelbot::NamedSeeds(row.name);
        ASSERT_EQ(seeds.size(), row.size);
        EXPECT_EQ(seeds[0], row.first);
        std::sort(seeds.begin(), seeds.end());
        EXPECT_NE(seeds[0], 0u);
        // Every quarter of the 32-bit range holds some of the set, and no two seeds neighbour.
        for (std::uint64_t quarter = 0; quarter < 4; ++quarter) {
            EXPECT_TRUE(std::any_of(seeds.begin(), seeds.end(),
                                    [&](std::uint32_t seed) { return seed >> 30 == quarter; }))
                << "quarter " << quarter;
        }
        for (std::size_t i = 1; i < seeds.size(); ++i) EXPECT_GT(seeds[i] - seeds[i - 1], 1u) << seeds[i];
        all.insert(seeds.begin(), seeds.end());
        total += seeds.size();
    }
    EXPECT_EQ(all.size(), total) << "a seed is in two sets";
    EXPECT_TRUE(levelbot::NamedSeeds("checks").empty());
}

TEST(LevelBotSeeds, ASetFromTheCommandLine) {
    struct Row {
        const char* text;
        bool valid;
        std::vector<std::uint32_t> seeds;
        const char* name;
    };
    const Row rows[] = {
        {"4", true, {1, 2, 3, 4}, "seeds 1 to 4"},
        {"90,5,17,5", true, {5, 17, 90}, "3 seeds listed"},
        {"4294967295,", true, {4294967295u}, "1 seeds listed"},
        {"0", false, {}, ""},
        // A seed given without a comma is a count, and one this large is refused, not allocated.
        {"1037892132", false, {}, ""},
        {"4294967296,1", false, {}, ""},
        {"-3", false, {}, ""},
        {"1,,2", false, {}, ""},
        {"five", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        levelbot::SeedSet set;
        std::string failure;
        ASSERT_EQ(levelbot::ParseSeedSet(row.text, set, failure), row.valid);
        if (!row.valid) {
            EXPECT_FALSE(failure.empty());
            continue;
        }
        EXPECT_EQ(set.seeds, row.seeds);
        EXPECT_EQ(set.name, row.name);
    }
    levelbot::SeedSet check;
    std::string failure;
    ASSERT_TRUE(levelbot::ParseSeedSet("check", check, failure));
    EXPECT_EQ(check.name, "check");
    EXPECT_EQ(check.seeds, levelbot::NamedSeeds("check"));
}

TEST(LevelBotTuning, LimitsAreReadAndWrittenAlone) {
    const std::string levels = "<DataSheet id=\"levels\">\n"
                               "  <!-- num=\"99\" -->\n"
                               "  <Element num=\"2\" moves=\"12\" time=\"0\" chips=\"3\" AA=\"30\"/>\n"
                               "  <Element num=\"3\" moves=\"0\" time=\"35\" chips=\"4\" A1=\"12\"/>\n"
                               "  <Element num=\"4\" moves=\"9\" time=\"0\" chips=\"3\" S1=\"900\"/>\n"
                               "</DataSheet>\n";
    const auto limits = levelbot::ReadLimits(levels, 1, 2);
    ASSERT_EQ(limits.size(), 2u);
    EXPECT_FALSE(limits.at(1).timeMode);
    EXPECT_EQ(limits.at(1).value, 12);
    EXPECT_TRUE(limits.at(2).timeMode);
    EXPECT_EQ(limits.at(2).value, 35);
    const std::string written = levelbot::WriteLimits(levels, {{1, Limit{false, 104}}, {2, Limit{true, 7.5}}});
    EXPECT_EQ(written, "<DataSheet id=\"levels\">\n"
                       "  <!-- num=\"99\" -->\n"
                       "  <Element num=\"2\" moves=\"104\" time=\"0\" chips=\"3\" AA=\"30\"/>\n"
                       "  <Element num=\"3\" moves=\"0\" time=\"7.5\" chips=\"4\" A1=\"12\"/>\n"
                       "  <Element num=\"4\" moves=\"9\" time=\"0\" chips=\"3\" S1=\"900\"/>\n"
                       "</DataSheet>\n");
    EXPECT_EQ(levelbot::Widened(Limit{false, 10}).value, 28);
    EXPECT_EQ(levelbot::Widened(Limit{true, 35}).value, 88);
}

// Games of one level on 100 seeds, seed s needing needed(s) moves or seconds to clear it (its
// first star came at half of them: the tuning aims at the clear rate, not the one-star rate).
template <typename Needed>
std::vector<levelbot::GameOutcome> Games(std::int32_t level, double wideLimit, bool timeMode, Needed needed) {
    std::vector<levelbot::GameOutcome> games;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        levelbot::GameOutcome game;
        game.level = level;
        game.seed = seed;
        game.finished = true;
        game.timeMode = timeMode;
        game.limit = wideLimit;
        game.cleared = needed(seed);
        game.firstStar = game.cleared < 0 ? -1.0 : game.cleared / 2;
        games.push_back(game);
    }
    return games;
}

TEST(LevelBotTuning, TheLimitIsTheOneWhoseWinRateIsNearestThePlan) {
    struct Row {
        const char* name;
        std::int32_t level;
        Limit current;
        double wide;
        // Moves or seconds seed s needs, -1 for never.
        double (*needed)(std::uint32_t);
        double limit;
        double rate;
        bool capped;
    };
    const Row rows[] = {
        // C 0.89: seed s needs s moves to clear. A chapter of one level: its mean, and so the
        // level, goes onto C. The steps keep within a quarter of the level's own pick (86 from a
        // limit of 40: 0.03 short of C, and a far limit's cost), not of its old limit.
        {"fewer moves", 22, {false, 120}, 130, [](std::uint32_t s) { return double(s); }, 89, 0.89, false},
        {"more moves", 22, {false, 40}, 130, [](std::uint32_t s) { return double(s); }, 89, 0.89, false},
        // Seeds that never earn a star lose at any limit: the widest limit, and it is too small.
        {"capped", 22, {false, 40}, 60, [](std::uint32_t s) { return s <= 50 ? double(s) : -1.0; }, 50, 0.50, true},
        // A star in the clock's last frame wins.
        {"seconds", 22, {true, 80}, 130, [](std::uint32_t s) { return s + 0.1; }, 89, 0.89, false},
        // A tutorial level: a third more than every seed needs, and never fewer than it had.
        {"tutorial", 4, {false, 20}, 45, [](std::uint32_t s) { return 10.0 + s % 30; }, 51, 1.0, false},
        {"tutorial keeps its limit", 4, {false, 60}, 65, [](std::uint32_t s) { return 10.0 + s % 30; }, 60, 1.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto tuned = levelbot::TuneLimits(Games(row.level, row.wide, row.current.timeMode, row.needed),
                                                {{row.level, row.current}});
        ASSERT_EQ(tuned.size(), 1u);
        EXPECT_EQ(tuned[0].after.timeMode, row.current.timeMode);
        EXPECT_EQ(tuned[0].after.value, row.limit);
        EXPECT_DOUBLE_EQ(tuned[0].rate, row.rate);
        EXPECT_EQ(tuned[0].capped, row.capped);
    }
}

TEST(LevelBotTuning, AChapterMeanIsBroughtOntoThePlan) {
    // Levels 23 and 26 (W 0.89 and 0.86): 10 moves win 0.02 more than W, 9 moves 0.02 less; each
    // alone takes 10, which sets the chapter 0.02 high, until one of them takes a step down.
    std::vector<levelbot::GameOutcome> games;
    for (std::int32_t level : {22, 25}) {
        const int plan = level == 22 ? 89 : 86;
        for (const auto& game : Games(level, 40, false, [plan](std::uint32_t s) {
                 return static_cast<int>(s) <= plan - 2 ? 9.0 : static_cast<int>(s) <= plan + 2 ? 10.0 : 30.0;
             })) {
            games.push_back(game);
        }
    }
    const auto tuned = levelbot::TuneLimits(games, {{22, Limit{false, 12}}, {25, Limit{false, 12}}});
    ASSERT_EQ(tuned.size(), 2u);
    // 12 moves win as many as 10: the step goes on to the next limit that wins fewer, 9.
    EXPECT_EQ(tuned[0].after.value + tuned[1].after.value, 21);
    EXPECT_NEAR(tuned[0].rate + tuned[1].rate, 0.89 + 0.86, 1e-9);
}

TEST(LevelBotTuning, AChapterAimsAtThePlanAndItsLevelsAwayFromTheirBounds) {
    std::map<std::int32_t, Limit> chapter;
    for (std::int32_t level = 140; level < 160; ++level) chapter[level] = Limit{false, 20};
    const auto aims = levelbot::AimedWinRates(chapter);
    double aimed = 0.0;
    double planned = 0.0;
    for (const auto& [level, aim] : aims) {
        aimed += aim / 20;
        planned += levelbot::PlannedWinRate(level) / 20;
    }
    EXPECT_NEAR(aimed, planned, 1e-9);
    // Level 160 (W 0.35, bounds 0.30 to 0.55) aims above W; level 141 (W 0.61, bounds 0.46 to
    // 0.81) a little below, both the same way off their bounds' middle.
    EXPECT_GT(aims.at(159), 0.35 + 0.02);
    EXPECT_LT(aims.at(140), levelbot::PlannedWinRate(140));
    EXPECT_NEAR(aims.at(159) - 0.425, aims.at(140) - 0.635, 1e-9);
    EXPECT_EQ(levelbot::LowestWinRate(159), 0.30);
    EXPECT_NEAR(levelbot::LowestWinRate(140), levelbot::PlannedWinRate(140) - 0.15, 1e-9);
    EXPECT_EQ(levelbot::LowestWinRate(5), 0.97);
}

TEST(LevelBotTuning, TargetsAreScaledToTheSharesTheAimsGamesReached) {
    // Level 23 (chips and score, its aim given as 0.75) on 4 games. Chip shares 0.5 0.9 1 0.25,
    // score shares 0.9 0.4 1 1: at k = 2 the scales 0.9 and 1 clear one game, at k = 3 the scales
    // 0.5 and 0.9 clear two (games 1 and 3), at k = 4 the scales 0.25 and 0.4 clear all four,
    // the first k with 3 of 4. A tutorial level (1) keeps its targets.
    const auto game = [](std::int32_t level, std::uint32_t a, std::uint32_t b) {
        levelbot::GameOutcome outcome;
        outcome.level = level;
        outcome.finished = true;
        QuestResult chips, score;
        chips.kind = kQuestAnyChips;
        chips.target = 200;
        chips.current = a;
        score.kind = kQuestScores;
        score.target = 10000;
        score.current = b;
        outcome.result.quests = {chips, score};
        return outcome;
    };
    const std::vector<levelbot::GameOutcome> games = {game(22, 100, 9000), game(22, 180, 4000),
                                                      game(22, 200, 10000), game(22, 50, 10000), game(0, 1, 1)};
    const auto scales = levelbot::TargetScales(games, {{22, 0.75}, {0, 0.97}});
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales.at(22), (levelbot::TargetScale{{kQuestAnyChips, 0.25}, {kQuestScores, 0.4}}));
    EXPECT_EQ(levelbot::TargetScales(games, {{22, 0.5}})
                  .at(22),
              (levelbot::TargetScale{{kQuestAnyChips, 0.5}, {kQuestScores, 0.9}}));
    const std::string levels = "<Element num=\"23\" moves=\"12\" time=\"0\" chips=\"3\" AA=\"249\" S1=\"14600\"/>\n"
                               "<Element num=\"24\" moves=\"0\" time=\"37\" chips=\"3\" A4=\"94\" B4=\"2\"/>\n";
    EXPECT_EQ(levelbot::ScaleTargets(levels, {{22, {{kQuestAnyChips, 0.4}, {kQuestScores, 0.5}}},
                                              {23, {{kQuestYellowChip, 0.3}, {kQuestChainLight, 0.3}}}}),
              "<Element num=\"23\" moves=\"12\" time=\"0\" chips=\"3\" AA=\"99\" S1=\"7300\"/>\n"
              "<Element num=\"24\" moves=\"0\" time=\"37\" chips=\"3\" A4=\"28\" B4=\"1\"/>\n");
}

}  // namespace

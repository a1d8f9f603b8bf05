// The level bot's choice on drawn boards: the path it takes and the parts of its value, for
// boards and quests that each show one rule of the choice.
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ShapePanel.h"
#include "tests/Play/DrawnBoard.h"
#include "tests/Support/QuestSetup.h"
#include "tests/Support/TestLevel.h"
#include "tools/levelbot/Choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Quest = gvtest::QuestRow;

struct Row {
    const char* name;
    std::vector<std::string> drawing;
    std::vector<Quest> quests;
    // Unlocked figures, and the quarters the figure panel holds of each (index = figure).
    std::vector<std::int32_t> figures;
    std::vector<std::uint32_t> committed;
    // The path as "column,row" names; empty for none.
    std::vector<std::string> path;
    double questsTerm;
    std::uint32_t earned, bonusChips;
    // Paths valued over the whole board.
    std::uint32_t considered;
};

std::vector<std::string> Names(const std::vector<math::Point>& cells) {
    std::vector<std::string> names;
    for (const math::Point& cell : cells) names.push_back(gridboard::CellName(cell));
    return names;
}

TEST(LevelBotChoice, BoardsAndQuestsToPathAndValue) {
    const Row rows[] = {
        {"a colour quest takes its colour over longer chains",
         {"rrrgy",
          "bbbbg",
          "yrygg"},
         {{kQuestRedChip, 10, 0}}, {}, {}, {"0,0", "1,0", "2,0"}, 300.0, 0, 0, 0},
        {"a finished quest counts nothing: the longest chain",
         {"rrrgy",
          "bbbbg",
          "yrygg"},
         {{kQuestRedChip, 10, 10}}, {}, {}, {"0,1", "1,1", "2,1", "3,1"}, 0.0, 0, 0, 0},
        {"a figure earning a bonus wins by its 300",
         {"rrgby",
          "yrrry",
          "bbbbg"},
         {}, {2}, {0, 0, 3, 0, 0}, {"0,2", "1,2", "2,2", "3,2"}, 0.0, 1, 0, 0},
        {"the same figure earning nothing loses to the longer chain",
         {"rrgby",
          "yrrry",
          "bbbbg"},
         {}, {2}, {0, 0, 1, 0, 0}, {"0,0", "1,0", "1,1", "2,1", "3,1"}, 0.0, 0, 0, 0},
        {"a path through a wildcard, never mixing two colours",
         {"rr*rr",
          "gbbgy",
          "ygyby"},
         {{kQuestBomb, 2, 0}}, {}, {}, {"0,0", "1,0", "2,0", "3,0", "4,0"}, 500.0, 0, 1, 0},
        {"a bomb quest takes the square that makes a quarter of its bomb over a longer chain",
         {"rrgby",
          "rrygy",
          "bbbbb"},
         {{kQuestBomb, 1, 0}}, {4}, {0, 0, 0, 0, 0}, {"0,0", "1,0", "1,1", "0,1"}, 250.0, 0, 0, 0},
        {"any bonus quest: the same quarter for a figure of any unlocked kind",
         {"rrgby",
          "rrygy",
          "bbbbb"},
         {{kQuestAnyBonus, 2, 0}}, {4}, {0, 0, 0, 0, 0}, {"0,0", "1,0", "1,1", "0,1"}, 125.0, 0, 0, 0},
        {"a lightning quest counts nothing for the square: the longer chain",
         {"rrgby",
          "rrygy",
          "bbbbb"},
         {{kQuestLightning, 1, 0}}, {4}, {0, 0, 0, 0, 0}, {"0,2", "1,2", "2,2", "3,2", "4,2"}, 0.0, 0, 0, 0},
        {"ties go to the earliest start, columns outer",
         {"rgbr",
          "rgbr",
          "ryyr"},
         {}, {}, {}, {"0,0", "0,1", "0,2"}, 0.0, 0, 0, 0},
        {"never a path of 2",
         {"rrbb",
          "bbrr",
          "rrbb"},
         {{kQuestAnyChips, 30, 0}}, {}, {}, {}, 0.0, 0, 0, 0},
        {"at most 500 paths a start; the first ten-cell walk",
         Filled('r'), {}, {}, {},
         {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0", "7,0", "7,1", "6,1"}, 0.0, 0, 0, 64 * 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawnBoard board(row.drawing);
        ASSERT_EQ(board.InitGrid(), BR_OK);
        gvtest::TestLevel level;
        auto quests = std::make_unique<QuestPanel>();
        gvtest::SetQuests(*quests, row.quests);
        level.WithQuestPanel(std::move(quests));
        level.WithFigures(row.figures);
        auto figures = std::make_unique<ShapePanel>();
        for (std::size_t f = 0; f < row.committed.size(); ++f) figures->mFigures[f].committed = row.committed[f];
        level.WithFigurePanel(std::move(figures));

        const levelbot::Choice choice = levelbot::ChooseChain(board, level);
        EXPECT_EQ(Names(choice.path), row.path);
        EXPECT_DOUBLE_EQ(choice.terms.quests, row.questsTerm);
        EXPECT_EQ(choice.terms.bonusesEarned, row.earned);
        EXPECT_EQ(choice.terms.bonusChips, row.bonusChips);
        EXPECT_EQ(choice.terms.cells, row.path.size());
        if (row.considered != 0) {
            EXPECT_EQ(choice.considered, row.considered);
        }
        // The value is the sum of its parts, and ValuePath agrees with the walk.
        EXPECT_DOUBLE_EQ(choice.value, choice.terms.Total());
        if (!choice.path.empty()) {
            EXPECT_DOUBLE_EQ(levelbot::ValuePath(board, level, choice.path).Total(), choice.value);
        }
    }
}

// A board whose chains are known: one red row of 7, every other cell in no path of 3.
const std::vector<std::string> kSevenReds = {"rrrrrrrg",
                                             "bgbgbgby",
                                             "gbgbgbgb"};

std::vector<std::string> Row0(std::uint32_t from, std::uint32_t count) {
    std::vector<std::string> names;
    for (std::uint32_t x = from; x < from + count; ++x) names.push_back(std::to_string(x) + ",0");
    return names;
}

TEST(LevelBotPlayers, EachPlayerOnBoardsWhoseBestChainsAreKnown) {
    struct Case {
        const char* name;
        levelbot::Player player;
        std::vector<std::string> drawing;
        std::vector<std::string> path;
    };
    const Case cases[] = {
        {"strong takes the 7 reds", levelbot::Player::Strong, kSevenReds, Row0(0, 7)},
        {"typical stops at 6 of them", levelbot::Player::Typical, kSevenReds, Row0(0, 6)},
        {"typical on a red board: 6 cells, the first walk", levelbot::Player::Typical, Filled('r'),
         {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0"}},
        {"strong on a red board: 10", levelbot::Player::Strong, Filled('r'),
         {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0", "7,0", "7,1", "6,1"}},
    };
    gvtest::TestLevel level;
    level.WithQuestPanel(std::make_unique<QuestPanel>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnBoard board(c.drawing);
        ASSERT_EQ(board.InitGrid(), BR_OK);
        levelbot::Draws draws(1, 0);
        EXPECT_EQ(Names(levelbot::ChooseChain(board, level, c.player, draws).path), c.path);
    }
}

TEST(LevelBotPlayers, TheCasualPlayerTakesShortPathsThatRepeatForASeed) {
    DrawnBoard board(kSevenReds);
    ASSERT_EQ(board.InitGrid(), BR_OK);
    gvtest::TestLevel level;
    level.WithQuestPanel(std::make_unique<QuestPanel>());
    std::set<std::vector<std::string>> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        levelbot::Draws draws(seed, 7);
        const levelbot::Choice first = levelbot::ChooseChain(board, level, levelbot::Player::Casual, draws);
        const levelbot::Choice second = levelbot::ChooseChain(board, level, levelbot::Player::Casual, draws);
        levelbot::Draws again(seed, 7);
        const std::vector<std::string> path = Names(first.path);
        EXPECT_EQ(Names(levelbot::ChooseChain(board, level, levelbot::Player::Casual, again).path), path);
        EXPECT_EQ(Names(levelbot::ChooseChain(board, level, levelbot::Player::Casual, again).path), Names(second.path));
        // 3 to 6 neighbouring reds of the row, and never more than 20 paths looked at.
        ASSERT_GE(first.path.size(), 3u);
        ASSERT_LE(first.path.size(), 6u);
        for (std::size_t i = 0; i < first.path.size(); ++i) {
            EXPECT_EQ(first.path[i].y, 0);
            if (i > 0) {
                EXPECT_EQ(std::abs(first.path[i].x - first.path[i - 1].x), 1);
            }
        }
        EXPECT_LE(first.considered, 20u);
        seen.insert(path);
    }
    // Another seed, another look: the choice is drawn, not fixed.
    EXPECT_GE(seen.size(), 5u);
    // A level of its own draws apart from another level's with the same seed.
    std::set<std::vector<std::string>> levels;
    for (std::int32_t other = 0; other < 10; ++other) {
        levelbot::Draws draws(3, other);
        levels.insert(Names(levelbot::ChooseChain(board, level, levelbot::Player::Casual, draws).path));
    }
    EXPECT_GE(levels.size(), 3u);
}

TEST(LevelBotPlayers, TheCasualPlayerLeansToAnUnfinishedQuest) {
    // A red row of 6 and a blue row of 3: with a blue quest open the blue 3 (3 cells + 3) ranks
    // with the red 6 whenever a blue cell is among the four looked at; once the quest is done it
    // ranks below the red paths of 4 or more and is hardly ever taken.
    DrawnBoard board({"rrrrrr",
                      "gygygy",
                      "bbbygy"});
    ASSERT_EQ(board.InitGrid(), BR_OK);
    gvtest::TestLevel level;
    level.WithQuestPanel(std::make_unique<QuestPanel>());
    gvtest::SetQuests(*level.GetQuestPanel(), {{kQuestBlueChip, 10, 0}});
    // Of 60 seeds, the choices that take the blue row.
    const auto blueChoices = [&] {
        std::uint32_t blue = 0;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            levelbot::Draws draws(seed, 0);
            const levelbot::Choice choice = levelbot::ChooseChain(board, level, levelbot::Player::Casual, draws);
            if (!choice.path.empty() && choice.path[0].y == 2) ++blue;
        }
        return blue;
    };
    const std::uint32_t blue = blueChoices();
    gvtest::CountForQuest(*level.GetQuestPanel(), kQuestBlueChip, 10);
    const std::uint32_t blueDone = blueChoices();
    EXPECT_GT(blue, blueDone + 10);
}

TEST(LevelBotPlayers, APersonLooksLongerAtMoreChainsAndEachGameReplaysItsPauses) {
    DrawnBoard sevenReds(kSevenReds);
    ASSERT_EQ(sevenReds.InitGrid(), BR_OK);
    DrawnBoard allRed(Filled('r'));
    ASSERT_EQ(allRed.InitGrid(), BR_OK);
    // The options looked at: the cells a chain of 3 starts from.
    EXPECT_EQ(Names(levelbot::ChainStarts(sevenReds)), Row0(0, 7));
    EXPECT_EQ(levelbot::ChainStarts(allRed).size(), 64u);
    const auto pauses = [](levelbot::Player player, const TavrinBoard& board, std::uint32_t seed) {
        levelbot::Draws draws = levelbot::PaceDraws(seed, 3);
        std::vector<int> frames;
        for (int chain = 0; chain < 50; ++chain) frames.push_back(levelbot::ThinkFrames(player, board, draws));
        return frames;
    };
    // The strong player keeps its second before every chain.
    for (int frames : pauses(levelbot::Player::Strong, allRed, 1)) EXPECT_EQ(frames, 60);
    for (levelbot::Player player : {levelbot::Player::Typical, levelbot::Player::Casual}) {
        SCOPED_TRACE(levelbot::PlayerName(player));
        const levelbot::Pace& pace = levelbot::PaceOf(player);
        double fewer = 0.0;
        double more = 0.0;
        std::set<int> seen;
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            const std::vector<int> few = pauses(player, sevenReds, seed);
            const std::vector<int> many = pauses(player, allRed, seed);
            // The same game pauses alike when it is played again.
            EXPECT_EQ(pauses(player, sevenReds, seed), few);
            for (const auto& [frames, options] : {std::pair{&few, 7.0}, std::pair{&many, 64.0}}) {
                const double mean = (pace.think + pace.thinkPerBit * std::log2(1.0 + options)) * levelbot::kFramesPerSecond;
                for (int pause : *frames) {
                    EXPECT_GE(pause, std::floor(mean * (1.0 - pace.spread))) << options;
                    EXPECT_LE(pause, std::ceil(mean * (1.0 + pace.spread))) << options;
                }
            }
            for (int pause : few) fewer += pause;
            for (int pause : many) more += pause;
            seen.insert(few.begin(), few.end());
        }
        // More chains to choose from, a longer look; and the pause varies from chain to chain.
        EXPECT_GT(more, fewer * 1.1);
        EXPECT_GE(seen.size(), 10u);
    }
    // The pauses' draws leave the casual player's choices as they were.
    levelbot::Draws choices(5, 8);
    levelbot::Draws paces = levelbot::PaceDraws(5, 8);
    EXPECT_NE(choices.Next(), paces.Next());
}

TEST(LevelBotPlayers, PlayersByName) {
    const struct {
        const char* name;
        bool known;
        levelbot::Player player;
    } rows[] = {{"strong", true, levelbot::Player::Strong},
                {"typical", true, levelbot::Player::Typical},
                {"casual", true, levelbot::Player::Casual},
                {"Typical", false, levelbot::Player::Strong},
                {"", false, levelbot::Player::Strong},
                {"novice", false, levelbot::Player::Strong}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        levelbot::Player player = levelbot::Player::Strong;
        EXPECT_EQ(levelbot::ParsePlayer(row.name, player), row.known);
        EXPECT_EQ(player, row.player);
        if (row.known) {
            EXPECT_STREQ(levelbot::PlayerName(player), row.name);
        }
    }
}

}  // namespace

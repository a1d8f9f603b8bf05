// The level bot's choice on drawn boards: the path it takes and the parts of its value, for
// boards and quests that each show one rule of the choice.
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ShapePanel.h"
#include "tests/Play/DrawnBoard.h"
#include "tools/levelbot/Choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Quest {
    QuestKind kind;
    std::uint32_t target, current;
};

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
        GameField level;
        level.mQuestPanel = std::make_unique<QuestPanel>();
        for (const Quest& quest : row.quests) {
            QuestEntry& entry = level.mQuestPanel->mEntries[level.mQuestPanel->mCount++];
            entry.kind = quest.kind;
            entry.target = quest.target;
            entry.current = quest.current;
        }
        for (std::int32_t figure : row.figures) level.mFigures[level.mFigureCount++] = figure;
        level.mShapePanel = std::make_unique<ShapePanel>();
        for (std::size_t f = 0; f < row.committed.size(); ++f) level.mShapePanel->mFigures[f].committed = row.committed[f];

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

}  // namespace

/*
 * Builds small boards from text drawings and checks how neighbouring chips are gathered into
 * groups. Init lays out the cells, has the test board create its chips and then finds the groups,
 * which the tests read as members, links between members, border positions and the references kept
 * in each cell. A wildcard can belong to several groups at once, so most drawings turn on where
 * wildcards sit. Later tests cover regrouping after a chip changes, the rounding of cell positions
 * and a failure while chips are created.
 */
#include "tests/Core/Match3/GridBoard.h"

#include <gtest/gtest.h>

namespace {

using gridboard::CellName;

// Each group as "kind: members in key order".
std::vector<std::string> DescribeGroups(const match3::Board& board) {
    std::vector<std::string> groups;
    for (const auto& group : board.mGroups) {
        std::string text = std::to_string(group->mKind.mValue) + ":";
        // Members are keyed by column first and then row, so a two by two group reads 0,0 0,1 1,0
        // 1,1. Groups keep the board's own order, which makes their numbering part of the
        // comparison.
        for (const auto& [cell, links] : group->mMembers) {
            text += ' ';
            text += CellName(cell);
        }
        groups.push_back(text);
    }
    return groups;
}

struct GroupCase {
    const char* name;
    std::vector<std::string> drawing;
    std::vector<std::string> groups;
    bool hasMove;
};

TEST(BoardGroups, TableOfDrawings) {
    // Cells are scanned down each column in turn. In the last drawing the red chip at 0,1 is
    // therefore met before the blue one at 1,0, and red is the first group. In this table a move
    // exists exactly where some group has at least three members, wildcards included: r*r has
    // three, while r*b gives two groups of two.
    const GroupCase cases[] = {
        {"one colour is one group", {"rrr", "rrr"}, {"3: 0,0 0,1 1,0 1,1 2,0 2,1"}, true},
        {"no two neighbours match", {"rb", "br"}, {"3: 0,0", "4: 0,1", "4: 1,0", "3: 1,1"}, false},
        {"wildcard between red and blue joins both", {"r*b"}, {"3: 0,0 1,0", "4: 1,0 2,0"}, false},
        {"two reds through a wildcard make a move", {"r*r"}, {"3: 0,0 1,0 2,0"}, true},
        {"regions touching only through wildcards merge", {"rr*", "b*r"},
         {"3: 0,0 1,0 1,1 2,0 2,1", "4: 0,1 1,1"}, true},
        {"wildcards alone form no group", {"**", "**"}, {}, false},
        {"groups are numbered by their first coloured cell", {"*b", "r*"},
         {"3: 0,0 0,1 1,1", "4: 0,0 1,0 1,1"}, true},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        gridboard::Board board(c.drawing);
        ASSERT_EQ(board.Init(), BR_OK);
        EXPECT_EQ(DescribeGroups(board), c.groups);
        EXPECT_EQ(board.HasMove(), c.hasMove);
    }
}

TEST(BoardGroups, WildcardCellRecordsEveryGroupInOrder) {
    gridboard::Board board({"r*b"});
    ASSERT_EQ(board.Init(), BR_OK);
    const match3::Cell& middle = board.GetCell(math::Point(1, 0));
    ASSERT_EQ(middle.mGroupCount, 2u);
    EXPECT_EQ(middle.mGroups[0]->mKind, match3::ChipKind(3));
    EXPECT_EQ(middle.mGroups[1]->mKind, match3::ChipKind(4));
    EXPECT_EQ(board.GetCell(math::Point(0, 0)).mGroupCount, 1u);
}

// Five kinds reach one run of wildcards: the cells keep four references, the fifth group still
// holds the run as members and the fill ends.
TEST(BoardGroups, MoreGroupsThanACellRecords) {
    gridboard::Board board({"r**b", "g**y", "7777"});
    ASSERT_EQ(board.Init(), BR_OK);
    ASSERT_EQ(board.mGroups.size(), 5u);
    const match3::Cell& run = board.GetCell(math::Point(1, 1));
    EXPECT_EQ(run.mGroupCount, match3::kMaxCellGroups);
    // Scanning by columns meets red, green and kind 7 in column 0, then blue and yellow in column
    // 3. Yellow is thus the fifth group, the one for which the wildcards have no reference left.
    // Its members are the four wildcards and its own chip.
    const match3::Group& yellow = *board.mGroups[4];
    EXPECT_EQ(yellow.mKind, match3::ChipKind(6));
    EXPECT_EQ(yellow.mMembers.size(), 5u);
    EXPECT_TRUE(yellow.HasMember(math::Point(1, 1)));
    // Links come from membership, not from the cell's references.
    EXPECT_EQ(yellow.mMembers.at(math::Point(2, 1)).mCount, 3u);
}

TEST(BoardGroups, LinksFollowDirectionOrderAndBorderIncludesOffGrid) {
    gridboard::Board board({"rr", "rb"});
    ASSERT_EQ(board.Init(), BR_OK);
    const match3::Group& red = *board.mGroups[0];
    const match3::GroupLinks& corner = red.mMembers.at(math::Point(0, 0));
    ASSERT_EQ(corner.mCount, 2u);
    EXPECT_EQ(corner.mCells[0], math::Point(1, 0));
    EXPECT_EQ(corner.mCells[1], math::Point(0, 1));
    const match3::GroupLinks& top = red.mMembers.at(math::Point(1, 0));
    ASSERT_EQ(top.mCount, 1u);
    EXPECT_EQ(top.mCells[0], math::Point(0, 0));

    // Left of column 0 lies outside the grid, and is a border position linked to its member.
    const match3::GroupLinks& outside = red.mBorder.at(math::Point(-1, 1));
    ASSERT_EQ(outside.mCount, 1u);
    EXPECT_EQ(outside.mCells[0], math::Point(0, 1));
    // The blue cell touches two red members.
    const match3::GroupLinks& blue = red.mBorder.at(math::Point(1, 1));
    EXPECT_EQ(blue.mCount, 2u);
    // A member is never also a border position of its own group.
    EXPECT_FALSE(red.mBorder.contains(math::Point(0, 0)));
}

TEST(BoardGroups, RegroupingFollowsChangedChips) {
    gridboard::Board board({"rrb"});
    ASSERT_EQ(board.Init(), BR_OK);
    EXPECT_FALSE(board.HasMove());
    board.GetChip(math::Point(2, 0))->mKind = match3::ChipKind(3);
    // Changing a chip's kind does not regroup by itself. FindGroups rebuilds the groups from the
    // current kinds and resets the cells' references, so the changed cell ends with one group, not
    // its old one plus the new one.
    board.FindGroups();
    EXPECT_EQ(DescribeGroups(board), std::vector<std::string>{"3: 0,0 1,0 2,0"});
    EXPECT_EQ(board.GetCell(math::Point(2, 0)).mGroupCount, 1u);
    EXPECT_TRUE(board.HasMove());
}

TEST(BoardInit, CellPositionsRoundUpAfterTheFloatSum) {
    gridboard::Board board({"rr", "rr"});
    // The base class is named because the test board's own Init without arguments hides this one.
    // For column 1 the sum 100.2 + 60.5 = 160.7 rounds up to 161; rounding the origin first would
    // give 101 + 60.5 = 161.5 and then 162.
    ASSERT_EQ(board.match3::Board::Init(2, 2, math::Vector3(100.2f, 50.0f, 0.0f), math::Vector3(60.5f, 60.5f, 0.0f)),
              BR_OK);
    const math::Vector3 cell = board.GetCell(math::Point(1, 1)).mPosition;
    EXPECT_FLOAT_EQ(cell.x, 161.0f);
    EXPECT_FLOAT_EQ(cell.y, 111.0f);
    EXPECT_FLOAT_EQ(cell.z, 0.0f);
    const math::Vector3 first = board.CellPosition(math::Point(0, 0));
    EXPECT_FLOAT_EQ(first.x, 101.0f);
    EXPECT_FLOAT_EQ(first.y, 50.0f);
}

TEST(BoardInit, FailingChipCreationLeavesCellsAndNoGroups) {
    gridboard::Board board({"rr", "rr"});
    // Makes CreateChips return before it adds a chip. The cells are laid out before that call and
    // so remain, while grouping, which needs the chips, must not run.
    board.mCreateResult = BR_FAIL;
    EXPECT_EQ(board.Init(), BR_FAIL);
    EXPECT_EQ(board.mCells.size(), 2u);
    EXPECT_TRUE(board.mGroups.empty());
    EXPECT_FALSE(board.HasMove());
}

}  // namespace

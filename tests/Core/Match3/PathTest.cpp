/*
 * Presses and drags on small drawn boards and checks the chain of cells that results. Start puts
 * down the first cell, and each DragTo may extend the chain, cut it back or leave it alone,
 * depending on the groups the start belongs to. The test board and its chips write their
 * notifications into one journal, so the tests can check the order of events as well as the final
 * chain. The sound hook, the stepping from cell to cell and a regrouping in the middle of a drag
 * are covered separately.
 */
#include "tests/Core/Match3/GridBoard.h"

#include <gtest/gtest.h>

namespace {

using math::Point;

// One drawing, a press and the drags that follow it in order. Points are column then row, so {3,
// 0} is the fourth chip of the top row.
struct DragCase {
    const char* name;
    std::vector<std::string> drawing;
    Point start;
    std::vector<Point> drags;
    // The chain afterwards, as "c,r c,r ...".
    const char* chain;
    // The kind the chain is fixed to, 0 when it is free.
    std::int32_t fixedKind;
};

TEST(PathDrag, TableOfSequences) {
    // When extending, a route may not cross cells already in the chain, and keeping more of the
    // chain comes before a shorter route. With 1,0 0,0 drawn in the ring open on the left, 2,0 can
    // be reached only by cutting back to 1,0. In the closed ring the whole chain is kept and goes
    // the long way round. From 1,0 to 3,2 in that ring, the right side takes five cells and the
    // left seven, so the right one is used.
    const DragCase cases[] = {
        {"append neighbours", {"rrrr"}, {0, 0}, {{1, 0}, {2, 0}}, "0,0 1,0 2,0", 0},
        {"back up onto the start", {"rrrr"}, {0, 0}, {{1, 0}, {2, 0}, {0, 0}}, "0,0", 0},
        {"back up onto the second to last", {"rrrr"}, {0, 0}, {{1, 0}, {2, 0}, {3, 0}, {2, 0}}, "0,0 1,0 2,0", 0},
        {"another colour is ignored", {"rrbr"}, {0, 0}, {{1, 0}, {2, 0}}, "0,0 1,0", 0},
        {"the same colour in another group is ignored", {"rrbr"}, {0, 0}, {{1, 0}, {3, 0}}, "0,0 1,0", 0},
        {"off the grid changes nothing", {"rrr"}, {0, 0}, {{1, 0}, {3, 0}, {-1, 0}, {1, -1}}, "0,0 1,0", 0},
        {"a diagonal jump goes around through the group", {"rr", "rb"}, {0, 1}, {{1, 0}}, "0,1 0,0 1,0", 0},
        {"a far jump appends the shortest way", {"rrrr", "rbbr", "rrrr"}, {1, 0}, {{3, 2}},
         "1,0 2,0 3,0 3,1 3,2", 0},
        {"a target reached only from an earlier chip cuts back to it", {"rrr", "bbr", "rrr"}, {1, 0},
         {{0, 0}, {2, 0}}, "1,0 2,0", 0},
        {"keeping the chain beats a shorter way from an earlier chip", {"rrrr", "rbbr", "rrrr"}, {1, 0},
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {3, 0}}, "1,0 0,0 0,1 0,2 1,2 2,2 3,2 3,1 3,0", 0},
        {"the first coloured chip fixes the kind", {"rr*bb"}, {2, 0}, {{1, 0}}, "2,0 1,0", 3},
        {"a fixed kind ignores the other group", {"rr*bb"}, {2, 0}, {{1, 0}, {3, 0}}, "2,0 1,0", 3},
        {"backing over the fixing chip frees the kind", {"rr*bb"}, {2, 0}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}},
         "2,0 3,0 4,0", 4},
        {"a fixed chain takes an adjacent wildcard through the search", {"b*r*"}, {1, 0}, {{2, 0}, {3, 0}},
         "1,0 2,0 3,0", 3},
        {"a wildcard start joins the group with the shorter way", {"*r*", "bbb"}, {0, 0}, {{2, 0}},
         "0,0 1,0 2,0", 3},
        {"equal ways keep the earlier group", {"*r", "b*"}, {0, 0}, {{1, 1}}, "0,0 0,1 1,1", 4},
        // Blue reaches the target only from the start (a cut of one, two cells); red keeps the
        // whole chain by the long way round.
        {"a group that cuts less beats a shorter way in a later group", {"***r", "rbbr", "rrrr"}, {1, 0},
         {{2, 0}, {0, 0}}, "1,0 2,0 3,0 3,1 3,2 2,2 1,2 0,2 0,1 0,0", 3},
        {"a wildcard in no group cannot grow", {"**", "**"}, {0, 0}, {{1, 0}, {0, 1}}, "0,0", 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        gridboard::Board board(c.drawing);
        ASSERT_EQ(board.Init(), BR_OK);
        // The chain is carried from one drag to the next, so a case depends on its order: in
        // rr*bb, backing from the red chip onto the wildcard is what lets the blue chips join
        // afterwards.
        board.mPath.Start(c.start.x, c.start.y);
        for (const Point& drag : c.drags) board.mPath.DragTo(drag.x, drag.y);
        EXPECT_EQ(board.Chain(), c.chain);
        // A chain that starts on a coloured chip is not reported as fixed, since its start has a
        // single group to begin with. The kind becomes fixed when a wildcard start takes its first
        // coloured chip, and the chosen kind is compared just in that case.
        EXPECT_EQ(board.mPath.IsKindFixed(), c.fixedKind != 0);
        if (c.fixedKind != 0) {
            EXPECT_EQ(board.mPath.GetChosenKind(), match3::ChipKind(c.fixedKind));
        }
    }
}

// The search takes the open node of least distance, earliest first, and removes it by moving the
// list's last entry into its place: in a 2 x 2 square the target's upper neighbour (appended last)
// is expanded first, so the way runs through it.
TEST(PathSearch, TiesFollowTheOpenListOrder) {
    // Each target here has several equally short ways, so the chain shows which one wins a tie.
    // The result is not symmetric: 0,0 to 1,1 goes through 1,0, but the way back goes through 0,1.
    // It also depends on the size of the group, as the same two cells in a board three columns
    // wide are joined through 0,1 instead.
    const struct {
        std::vector<std::string> drawing;
        Point start;
        Point target;
        const char* chain;
    } cases[] = {
        {{"rr", "rr"}, {0, 0}, {1, 1}, "0,0 1,0 1,1"},
        {{"rr", "rr"}, {1, 1}, {0, 0}, "1,1 0,1 0,0"},
        {{"rrr", "rrr"}, {0, 0}, {1, 1}, "0,0 0,1 1,1"},
        {{"rrr", "rrr", "rrr"}, {0, 0}, {2, 2}, "0,0 1,0 2,0 2,1 2,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        gridboard::Board board(c.drawing);
        ASSERT_EQ(board.Init(), BR_OK);
        board.Draw({c.start, c.target});
        EXPECT_EQ(board.Chain(), c.chain);
    }
}

TEST(PathNotifications, ValidChainEntersAtThreeAndLeavesBelow) {
    gridboard::Board board({"rrrr"});
    ASSERT_EQ(board.Init(), BR_OK);
    board.mJournal.clear();
    board.mPath.Start(0, 0);
    board.mPath.DragTo(1, 0);
    board.mPath.DragTo(2, 0);
    board.mPath.DragTo(3, 0);
    // The third cell brings the chain to the valid length, so all three chips are told at that
    // moment, after the third has been selected and added. The fourth is told alone. Each valid
    // entry gives the cell passed to the chip and then the chip's name, which are the same here.
    EXPECT_EQ(board.mJournal, (std::vector<std::string>{
                                  "sel 0,0", "add 0,0", "sel 1,0", "add 1,0", "sel 2,0", "add 2,0",
                                  "valid 0,0 0,0", "valid 1,0 1,0", "valid 2,0 2,0", "sel 3,0", "add 3,0",
                                  "valid 3,0 3,0"}));
    board.mJournal.clear();
    board.mPath.DragTo(1, 0);
    // Cutting from four cells to two removes from the end. After the first removal three cells are
    // left, so just the removed chip leaves the valid state. The second takes the chain below
    // three, and the two remaining chips leave it along with the removed one.
    EXPECT_EQ(board.mJournal, (std::vector<std::string>{"desel 3,0", "rem", "leave 3,0", "desel 2,0", "rem",
                                                        "leave 0,0", "leave 1,0", "leave 2,0"}));
}

TEST(PathNotifications, ClearEndsLastCellFirst) {
    const struct {
        bool leaveValid;
        std::vector<std::string> journal;
    } cases[] = {
        {true, {"desel 2,0", "leave 2,0", "rem", "desel 1,0", "leave 1,0", "rem", "desel 0,0", "leave 0,0", "rem"}},
        {false, {"desel 2,0", "rem", "desel 1,0", "rem", "desel 0,0", "rem"}},
    };
    for (const auto& c : cases) {
        gridboard::Board board({"rrr"});
        ASSERT_EQ(board.Init(), BR_OK);
        board.Draw({{0, 0}, {1, 0}, {2, 0}});
        board.mJournal.clear();
        // Here each chip leaves the valid state before its cell is removed, unlike when backing
        // up. With false the chips are deselected but get no leave call, so they keep whatever
        // valid state they were in. The chain is empty either way.
        board.mPath.Clear(c.leaveValid);
        EXPECT_EQ(board.mJournal, c.journal);
        EXPECT_EQ(board.mPath.GetLength(), 0u);
    }
}

// A new start ends a chain still being drawn, so none of its chips stays selected.
TEST(PathNotifications, StartEndsTheChainBeingDrawn) {
    gridboard::Board board({"rrrr"});
    ASSERT_EQ(board.Init(), BR_OK);
    board.Draw({{0, 0}, {1, 0}, {2, 0}});
    board.mJournal.clear();
    board.mPath.Start(3, 0);
    // The old chain is ended completely, with its leave calls, before the new chip is selected.
    // Mixing the two would let the removals count against the new chain.
    EXPECT_EQ(board.mJournal,
              (std::vector<std::string>{"desel 2,0", "leave 2,0", "rem", "desel 1,0", "leave 1,0", "rem", "desel 0,0",
                                        "leave 0,0", "rem", "sel 3,0", "add 3,0"}));
    EXPECT_EQ(board.Chain(), "3,0");
}

// Receives the path's sound requests and keeps their names in order, so a test can tell how many
// were made and which one came first.
class SoundCounter {
public:
    BRResultEnum Play(const char* name) {
        mSounds.push_back(name);
        return BR_OK;
    }
    std::vector<std::string> mSounds;
};

TEST(PathSounds, EveryGrowthSoundsButBackingUpIsSilent) {
    gridboard::Board board({"rrr", "rrr"});
    ASSERT_EQ(board.Init(), BR_OK);
    SoundCounter counter;
    // The delegate keeps a pointer to counter, so counter must be alive whenever the path may ask
    // for a sound.
    board.mPath.mPlaySound.Reset(
        new base::MemberDelegate1<SoundCounter, const char*, BRResultEnum>(&counter, &SoundCounter::Play));
    board.mPath.Start(0, 0);
    EXPECT_EQ(counter.mSounds.size(), 1u);
    board.mPath.DragTo(1, 0);
    EXPECT_EQ(counter.mSounds.size(), 2u);
    // A joined route of two cells sounds once.
    board.mPath.DragTo(2, 1);
    EXPECT_EQ(board.Chain(), "0,0 1,0 2,0 2,1");
    EXPECT_EQ(counter.mSounds.size(), 3u);
    // Cuts the chain from four cells back to its start, which changes it but must not sound.
    board.mPath.DragTo(0, 0);
    EXPECT_EQ(counter.mSounds.size(), 3u);
    // Ignored targets are silent too.
    board.mPath.DragTo(5, 5);
    // Column 5, row 5 is outside this board of three columns and two rows, so the drag is dropped
    // before anything could sound.
    EXPECT_EQ(counter.mSounds.size(), 3u);
    EXPECT_EQ(counter.mSounds[0], "game_chip_select");
}

TEST(PathStep, NeighboursInDirectionOrder) {
    gridboard::Board board({"rr", "rr"});
    ASSERT_EQ(board.Init(), BR_OK);
    // Directions 0 to 3 are left, up, right and down, with rows growing downwards. The stepped
    // position is written to out even when it lies off the grid, and the return value is what
    // tells whether it is inside. Border positions beyond the edge depend on getting that
    // position.
    const struct {
        Point cell;
        std::uint32_t direction;
        Point out;
        bool inside;
    } cases[] = {
        {{0, 0}, 0, {-1, 0}, false}, {{0, 0}, 1, {0, -1}, false}, {{0, 0}, 2, {1, 0}, true},
        {{0, 0}, 3, {0, 1}, true},   {{1, 1}, 2, {2, 1}, false},  {{1, 1}, 3, {1, 2}, false},
    };
    for (const auto& c : cases) {
        Point out;
        EXPECT_EQ(match3::StepCell(c.cell, c.direction, out, board), c.inside);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace

namespace {

// The chain grows in the graphs copied when it started, even when the board regroups under it
// (the old groups are gone by then).
TEST(PathDrag, RegroupingWhileDrawingKeepsTheStartGraphs) {
    gridboard::Board board({"r*bb"});
    ASSERT_EQ(board.Init(), BR_OK);
    board.mPath.Start(1, 0);
    // The wildcard at 1,0 touches red on its left and blue on its right, so the chain starts with
    // both groups as candidates.
    ASSERT_EQ(board.mPath.GetCandidateGroupCount(), 2u);
    board.GetChip(math::Point(0, 0))->mKind = match3::kWildcardKind;
    board.FindGroups();
    // With the red chip turned into a wildcard, no red group is left and the cell refers to blue
    // alone. The chain still has its two copied graphs, and the drags that follow must find blue
    // in them and fix the kind to 4 without touching the replaced groups.
    ASSERT_EQ(board.GetCell(math::Point(1, 0)).mGroupCount, 1u);
    board.mPath.DragTo(2, 0);
    board.mPath.DragTo(3, 0);
    EXPECT_EQ(board.Chain(), "1,0 2,0 3,0");
    EXPECT_EQ(board.mPath.GetChosenKind(), match3::ChipKind(4));
}

}  // namespace

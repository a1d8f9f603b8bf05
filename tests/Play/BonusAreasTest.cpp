/*
 * Checks which cells a bonus strikes, on boards that have only their grid set up and need no
 * layout or pictures. ApplyBonus turns a bonus kind and the level's bonus values into a BonusLinks
 * with one strike per list entry; BombArea and LightningArea fill a strike around its centre, and
 * RandomStrikeCell picks the centres of later strikes. Expected cells are compared in order, and
 * partial areas depend on random draws, so the seed has to be set before the call under test.
 */
#include "Core/Base/Random.h"
#include "Play/BonusEffect.h"
#include "Play/ChipColor.h"
#include "tests/Play/DrawnBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using math::Point;
using Cells = std::vector<Point>;

// Every case starts from the same place in the random sequence.
class BonusAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mBoard.InitGrid(), BR_OK);
        math::GetRandomSeed() = 0;
    }
    BonusAreas& Areas() { return mBoard.mBonusAreas; }

    DrawnBoard mBoard{Filled('r')};
};

// A ring holds the offsets with the same dx * dx + dy * dy, sorted by x and then y. Offsets of 0
// to 7 form 36 unordered pairs, but 25 comes from both (0, 5) and (3, 4), and 50 from both (1, 7)
// and (5, 5), which leaves 34 distances.
TEST_F(BonusAreasTest, RingsGroupOffsetsBySquaredDistance) {
    const std::vector<BonusRing>& rings = Areas().mRings;
    ASSERT_EQ(rings.size(), 34u);
    const std::size_t sizes[] = {1, 4, 4, 4, 8, 4, 4, 8, 8, 4, 8, 4};
    for (std::size_t i = 0; i < std::size(sizes); ++i) EXPECT_EQ(rings[i].mOffsets.size(), sizes[i]) << "ring " << i;
    EXPECT_EQ(rings[0].mOffsets, (Cells{{0, 0}}));
    EXPECT_EQ(rings[1].mOffsets, (Cells{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));
    EXPECT_EQ(rings[2].mOffsets, (Cells{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}));
    EXPECT_EQ(rings[3].mOffsets, (Cells{{-2, 0}, {0, -2}, {0, 2}, {2, 0}}));
    EXPECT_FLOAT_EQ(rings[2].mRadius, 1.41421354f);
    EXPECT_FLOAT_EQ(rings[4].mRadius, 2.23606801f);
    // The farthest offsets are 7 both ways, so the rings reach from one corner of the grid to the
    // opposite one.
    EXPECT_EQ(rings.back().mOffsets, (Cells{{-7, -7}, {-7, 7}, {7, -7}, {7, 7}}));
    EXPECT_EQ(Areas().mScratch.size(), 64u);
}

// One call and the strike it must give. The cell lists are compared element by element, so their
// order matters.
struct AreaCase {
    const char* name;
    Point centre;
    // The size includes the centre and counts the offsets tried, so a cell off the grid uses up
    // one of it without being collected.
    std::uint32_t n;
    Cells area;
    // Surrounding cells, including ones off the grid and repeats. For a bomb of 7 at (3, 3), the
    // unpicked diagonals (4, 2) and (2, 4) come first and then appear again within their whole
    // ring.
    Cells outer;
    // For a bomb, the last ring reached: 0, 1 and 2 for sizes 1, 5 and 7. For lightning, the
    // stages of four arms rounded up, at least 1: size 7 gives 6 / 4, so 2.
    std::uint32_t extent;
    // Lightning arms: right, down, left, up (a bomb leaves them at 0).
    std::uint32_t arms[4] = {};
};

using AreaFunction = void (BonusAreas::*)(BonusStrike&, const Point&, std::uint32_t);

// Bomb and lightning areas share a signature, so one checker runs both through a member pointer.
// The seed is reset for each case, which keeps the expected draws independent of the cases before
// it.
void CheckAreas(BonusAreas& areas, AreaFunction function, const std::vector<AreaCase>& cases) {
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        math::GetRandomSeed() = 0;
        BonusStrike strike;
        (areas.*function)(strike, c.centre, c.n);
        EXPECT_EQ(strike.mArea, c.area);
        EXPECT_EQ(strike.mOuter, c.outer);
        EXPECT_EQ(strike.mExtent, c.extent);
        const std::uint32_t arms[4] = {strike.mRight, strike.mDown, strike.mLeft, strike.mUp};
        EXPECT_TRUE(std::equal(arms, arms + 4, c.arms));
    }
}

TEST_F(BonusAreasTest, BombAreasBySize) {
    CheckAreas(Areas(), &BonusAreas::BombArea, {
        {"the bonus cell alone", {3, 3}, 1, {{3, 3}}, {{3, 3}}, 0},
        {"a size of 0 still collects the centre", {3, 3}, 0, {{3, 3}}, {{3, 3}}, 0},
        {"the bonus cell and its edge neighbours", {3, 3}, 5, {{3, 3}, {2, 3}, {3, 2}, {3, 4}, {4, 3}},
         {{2, 3}, {3, 2}, {3, 4}, {4, 3}, {2, 2}, {2, 4}, {4, 2}, {4, 4}}, 1},
        // Random() gives 3 of 4 left, then 0 of 3: the diagonals (1, 1) and (-1, -1).
        {"a partial ring picks at random", {3, 3}, 7,
         {{3, 3}, {2, 3}, {3, 2}, {3, 4}, {4, 3}, {4, 4}, {2, 2}},
         {{4, 2}, {2, 4}, {2, 2}, {2, 4}, {4, 2}, {4, 4}, {1, 3}, {3, 1}, {3, 5}, {5, 3}}, 2},
        {"off-grid offsets use up the size in a corner", {0, 0}, 5, {{0, 0}, {0, 1}, {1, 0}},
         {{-1, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}, 1},
        // The same draws as above: (1, 1) is collected, (-1, -1) lies off the grid and is used up.
        {"a partial ring at the edge", {0, 3}, 7, {{0, 3}, {0, 2}, {0, 4}, {1, 3}, {1, 4}},
         {{1, 2}, {-1, 4}, {-1, 2}, {-1, 4}, {1, 2}, {1, 4}, {-2, 3}, {0, 1}, {0, 5}, {2, 3}}, 2},
    });
}

// The rings hold 15 * 15 = 225 offsets, so a size of 1000 runs out of them. By then all 64 cells
// are collected, and the outer cells and the extent stay empty and 0.
TEST_F(BonusAreasTest, BombLargerThanTheRingsKeepsWhatItHas) {
    BonusStrike strike;
    Areas().BombArea(strike, Point(2, 5), 1000);
    EXPECT_EQ(strike.mArea.size(), 64u);
    EXPECT_TRUE(strike.mOuter.empty());
    EXPECT_EQ(strike.mExtent, 0u);
}

TEST_F(BonusAreasTest, LightningAreasBySize) {
    // The diagonal neighbours of (3, 3), which open the outer list of every case centred there.
    // The cases at (7, 3) and (0, 0) write out their own.
    const Cells diagonals = {{4, 4}, {4, 2}, {2, 4}, {2, 2}};
    auto with = [&](Cells more) {
        Cells cells = diagonals;
        cells.insert(cells.end(), more.begin(), more.end());
        return cells;
    };
    // The size is unsigned, so taking the centre off a size of 0 would wrap to 4294967295; 0 has
    // to give the same as 1. The huge size shows that the extent is not cut to the grid:
    // 4000000000 / 4 is 1000000000, though the longest arm has 4 cells.
    CheckAreas(Areas(), &BonusAreas::LightningArea, {
        {"the centre alone", {3, 3}, 1, {{3, 3}}, with({{4, 3}, {3, 4}, {2, 3}, {3, 2}}), 1, {0, 0, 0, 0}},
        {"a size of 0 does not wrap around", {3, 3}, 0, {{3, 3}}, with({{4, 3}, {3, 4}, {2, 3}, {3, 2}}), 1,
         {0, 0, 0, 0}},
        {"one full stage", {3, 3}, 5, {{3, 3}, {4, 3}, {3, 4}, {2, 3}, {3, 2}},
         with({{5, 3}, {3, 5}, {1, 3}, {3, 1}}), 1, {1, 1, 1, 1}},
        // Random() gives 3 of 4 arms left (up), then 0 of 3 (right).
        {"a partial stage picks random arms", {3, 3}, 7, {{3, 3}, {4, 3}, {3, 4}, {2, 3}, {3, 2}, {3, 1}, {5, 3}},
         with({{6, 3}, {3, 5}, {1, 3}, {3, 0}, {5, 4}, {5, 2}, {4, 1}, {2, 1}}), 2, {2, 1, 1, 2}},
        // The same draws as above: up grows, right lies off the grid and is used up.
        {"a partial stage at the edge", {7, 3}, 7, {{7, 3}, {7, 4}, {6, 3}, {7, 2}, {7, 1}},
         {{8, 4}, {8, 2}, {6, 4}, {6, 2}, {8, 3}, {7, 5}, {5, 3}, {7, 0}, {8, 1}, {6, 1}}, 2, {0, 1, 1, 2}},
        {"arms stop at the edge of a corner", {0, 0}, 9, {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}},
         {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {3, 0}, {0, 3}, {-1, 0}, {0, -1}, {2, 1}, {2, -1}, {1, 2}, {-1, 2}}, 2,
         {2, 2, 0, 0}},
        {"a huge size ends where the arms leave the grid", {3, 3}, 4000000001u,
         {{3, 3}, {4, 3}, {3, 4}, {2, 3}, {3, 2}, {5, 3}, {3, 5}, {1, 3}, {3, 1}, {6, 3}, {3, 6}, {0, 3}, {3, 0}, {7, 3}, {3, 7}},
         with({{8, 3}, {3, 8}, {-1, 3}, {3, -1}, {5, 4}, {5, 2}, {6, 4}, {6, 2}, {7, 4}, {7, 2}, {4, 5}, {2, 5}, {4, 6},
               {2, 6}, {4, 7}, {2, 7}, {1, 4}, {1, 2}, {0, 4}, {0, 2}, {4, 1}, {2, 1}, {4, 0}, {2, 0}}),
         1000000000u, {4, 4, 3, 3}},
    });
}

TEST_F(BonusAreasTest, RandomStrikeCellSkipsBlockedCellsAndBonusChips) {
    DrawnBoard board({"r*", "rr"});
    ASSERT_EQ(board.InitGrid(), BR_OK);
    board.GetCell(Point(0, 0)).mBlocked = true;
    // Candidates in column order: (0, 1), (1, 1). Random() at seed 0 is odd, at seed 2 even.
    math::GetRandomSeed() = 0;
    EXPECT_EQ(board.mBonusAreas.RandomStrikeCell(), Point(1, 1));
    math::GetRandomSeed() = 2;
    EXPECT_EQ(board.mBonusAreas.RandomStrikeCell(), Point(0, 1));
}

TEST_F(BonusAreasTest, AFiredBonusChipIsAnOrdinaryChipForTheStrikes) {
    DrawnBoard board({"r*", "rr"});
    ASSERT_EQ(board.InitGrid(), BR_OK);
    // With the other three cells blocked, the fired bomb's cell is the single candidate.
    for (const Point cell : {Point(0, 0), Point(0, 1), Point(1, 1)}) board.GetCell(cell).mBlocked = true;
    // The bomb has fired: it keeps its wildcard kind, but it is no bonus chip any more.
    BonusEffect blast(nullptr, &board);
    board.ChipAt(1, 0)->FireBonus(Point(1, 0), blast);
    ASSERT_FALSE(board.ChipAt(1, 0)->mBonus);
    math::GetRandomSeed() = 0;
    EXPECT_EQ(board.mBonusAreas.RandomStrikeCell(), Point(1, 0));
}

TEST_F(BonusAreasTest, RandomStrikeCellWithoutCandidatesIsAnyCell) {
    for (auto& column : mBoard.mCells) {
        for (match3::Cell& cell : column) cell.mBlocked = true;
    }
    // Column from the first Random() (0x20B1B623 % 8), row from the second (0x71CABD6F % 8).
    EXPECT_EQ(Areas().RandomStrikeCell(), Point(3, 7));
    // Each Random() moves the seed on by one, so 2 means exactly two draws were made.
    EXPECT_EQ(math::GetRandomSeed(), 2u);
}

// The board with a single ordinary chip at (6, 6): every later strike is centred there.
class ChainedBonusTest : public ::testing::Test {
protected:
    // Bonus chips are no candidates for a random strike, so (6, 6) is the only choice whatever the
    // draw gives. The seed still decides which neighbours a partial ring or stage takes.
    void SetUp() override {
        std::vector<std::string> drawing = Filled('*');
        drawing[6][6] = 'r';
        mBoard = std::make_unique<DrawnBoard>(drawing);
        ASSERT_EQ(mBoard->InitGrid(), BR_OK);
        math::GetRandomSeed() = 0;
    }
    std::unique_ptr<DrawnBoard> mBoard;
};

// The first entry gets one more for the bonus cell, while later entries already include their
// centre: 3;2;2 gives areas of 4, 2 and 2 cells. Both later strikes land on (6, 6), so a chain may
// strike the same centre twice.
TEST_F(ChainedBonusTest, StrikesPerListEntry) {
    const struct {
        const char* name;
        std::uint32_t kind;
        std::vector<std::int32_t> list;
        std::vector<std::size_t> areaSizes;
    } cases[] = {
        {"chained bomb 3;2;2", kBonusChainedBomb, {3, 2, 2}, {4, 2, 2}},
        {"an empty list is one strike of the bonus cell", kBonusChainedBomb, {}, {1}},
        {"a later entry of 0 collects its centre", kBonusChainedBomb, {2, 0}, {3, 1}},
        {"chained lightning 4;3", kBonusChainedLightning, {4, 3}, {5, 3}},
        {"a lightning entry of 0 does not wrap around", kBonusChainedLightning, {1, 0}, {2, 1}},
        {"an empty lightning list", kBonusChainedLightning, {}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both chained kinds get the same list, so the kind alone decides how it is used.
        mBoard->SetBonusValues(BonusSizes(0, 0, c.list, c.list));
        BonusLinks links;
        mBoard->ApplyBonus(c.kind, Point(1, 1), false, links);
        EXPECT_EQ(links.mKind, c.kind);
        ASSERT_EQ(links.mStrikes.size(), c.areaSizes.size());
        for (std::size_t i = 0; i < c.areaSizes.size(); ++i) {
            const Cells& area = links.mStrikes[i].mArea;
            EXPECT_EQ(area.size(), c.areaSizes[i]) << "strike " << i;
            ASSERT_FALSE(area.empty());
            EXPECT_EQ(area[0], i == 0 ? Point(1, 1) : Point(6, 6)) << "strike " << i;
        }
    }
}

// A kind reads only its own value, and a negative value counts as 0. INT32_MAX plus one must not
// overflow: the bomb takes all 64 cells, and lightning from (3, 3) takes 1 + 4 + 4 + 3 + 3 = 15.
TEST_F(ChainedBonusTest, SingleBonusesUseTheirValuePlusTheBonusCell) {
    const struct {
        std::uint32_t kind;
        std::int32_t bomb;
        std::int32_t lightning;
        std::size_t areaSize;
    } cases[] = {
        {kBonusBomb, 4, 0, 5},      {kBonusBomb, 0, 9, 1},    {kBonusBomb, -3, 0, 1},
        {kBonusLightning, 0, 4, 5}, {kBonusLightning, 9, 0, 1}, {kBonusLightning, 0, -5, 1},
        {kBonusBomb, INT32_MAX, 0, 64}, {kBonusLightning, 0, INT32_MAX, 15},
    };
    for (const auto& c : cases) {
        mBoard->SetBonusValues(BonusSizes(c.bomb, c.lightning));
        BonusLinks links;
        mBoard->ApplyBonus(c.kind, Point(3, 3), false, links);
        ASSERT_EQ(links.mStrikes.size(), 1u);
        EXPECT_EQ(links.mStrikes[0].mArea.size(), c.areaSize) << "kind " << c.kind << " bomb " << c.bomb;
        EXPECT_EQ(links.mStrikes[0].mArea[0], Point(3, 3));
    }
}

// The same links object is used three times. The three strikes of the chained bomb must give way
// to the single one of the plain bomb, whose value of 0 leaves just its own cell, and kBonusNone
// must clear that too.
TEST_F(ChainedBonusTest, ApplyingAgainReplacesTheArea) {
    mBoard->SetBonusValues(BonusSizes(0, 0, {3, 2, 2}));
    BonusLinks links;
    mBoard->ApplyBonus(kBonusChainedBomb, Point(1, 1), false, links);
    mBoard->ApplyBonus(kBonusBomb, Point(2, 2), false, links);
    EXPECT_EQ(links.mKind, static_cast<std::uint32_t>(kBonusBomb));
    ASSERT_EQ(links.mStrikes.size(), 1u);
    EXPECT_EQ(links.mStrikes[0].mArea, (Cells{{2, 2}}));
    mBoard->ApplyBonus(kBonusNone, Point(2, 2), false, links);
    EXPECT_TRUE(links.IsEmpty());
}

}  // namespace

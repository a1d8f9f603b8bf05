#include "Core/Base/Random.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/ResourceManager.h"
#include "tests/Play/execution/ExecutionFixture.h"

#include <set>

namespace {

using math::Point;

class ChainCollection : public executiontest::ExecutionTest {};

// Fixed frames of 0.01 s on drawn boards of 60-unit cells.
TEST_F(ChainCollection, ChainsScoreByTheChainCounterAndBlastsJoinTheCount) {
    std::vector<std::string> bombRow = Filled('r');
    bombRow[7][2] = '*';
    std::vector<std::string> lightningRow = Filled('r');
    lightningRow[0][1] = '+';
    const struct {
        const char* name;
        std::vector<std::string> drawing;
        std::vector<Point> cells;
        std::uint32_t score;
        float shortest;
    } cases[] = {
        {"three", Filled('r'), {{0, 0}, {1, 0}, {2, 0}}, 150, 0.12f},
        {"five", Filled('r'), {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 280, 0.2f},
        // Ring 1 takes the chip falling from above the bomb (50) and its right neighbour (60);
        // the left neighbour's cell holds nothing in its square yet.
        {"red, red, bomb of 4", bombRow, {{0, 7}, {1, 7}, {2, 7}}, 210, 0.26f},
        // The lightning scores nothing and holds the execution one second after its step.
        {"red, lightning of 0, red", lightningRow, {{0, 0}, {1, 0}, {2, 0}}, 100, 1.08f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(c.drawing);
        mBoard->SetBonusValues(BonusSizes(4, 0));
        mField.WithScorePanel();
        // A chain released: its chip count starts again.
        mField.OnChainPlayed();
        Execute(c.cells);
        const float took = RunUntilIdle();
        EXPECT_EQ(Score(), c.score);
        EXPECT_GE(took, c.shortest - 0.011f);
        EXPECT_LT(took, 3.0f);
    }
}

TEST_F(ChainCollection, StepsCarryTheirTimeAndEmptiedCellsOnlyFall) {
    MakeBoard(Filled('r'));
    ChainExecution& chain = Execute({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_NE(chain.mLightning, nullptr);
    chain.Step(0.1f, mBoard->mShapeManager);
    EXPECT_EQ(chain.mNextIndex, 2u);
    EXPECT_NEAR(chain.mStepTimer, 0.02f, 1e-5f);
    EXPECT_FALSE(mBoard->GetCell(Point(1, 0)).mBlocked);
    EXPECT_TRUE(mBoard->GetCell(Point(2, 0)).mBlocked);
    EXPECT_EQ(Score(), 100u);

    ChainExecution& slow = Execute({{5, 5}, {6, 5}, {7, 5}});
    slow.Step(0.039f, mBoard->mShapeManager);
    EXPECT_EQ(slow.mNextIndex, 0u);

    // One cell: no lightning along it.
    ChainExecution& single = Execute({{4, 4}});
    EXPECT_EQ(single.mLightning, nullptr);

    // Nothing falls through (7, 7)'s square: a null collect does nothing.
    const std::size_t chips = mBoard->mChips.size();
    chain.Collect(Point(7, 7), nullptr, true, true);
    EXPECT_EQ(Score(), 100u);
    EXPECT_EQ(mBoard->mChips.size(), chips);

    // A blast takes the chain's last chip before its step: the step only starts its falling.
    chain.CollectCell(Point(2, 0), false);
    EXPECT_EQ(Score(), 150u);
    EXPECT_EQ(mBoard->GetChip(Point(2, 0)), nullptr);
    chain.Step(0.02f, mBoard->mShapeManager);
    EXPECT_EQ(chain.mNextIndex, 3u);
    EXPECT_EQ(Score(), 150u);
    EXPECT_NE(SegmentAt(2, 0), nullptr);
    RunUntilIdle();
    // The other two go on with the same chain counter: 60, 70, 80 and 90.
    EXPECT_EQ(Score(), 150u + 300u);
}

class Falling : public executiontest::ExecutionTest {
protected:
    // An execution without cells, for blasts by hand.
    ChainExecution& Blasts() { return Execute({}); }
};

TEST_F(Falling, SegmentsTable) {
    // Row 0: one new chip a cell above the board, falling from 0.1 s into row 0.
    {
        SCOPED_TRACE("row 0");
        MakeBoard(Filled('r'));
        Blasts().CollectCell(Point(3, 0), false);
        TavrinFallingChips* segment = SegmentAt(3, 0);
        ASSERT_NE(segment, nullptr);
        ASSERT_EQ(segment->mChips.size(), 1u);
        TavrinChip* fresh = segment->mChips[0];
        EXPECT_FLOAT_EQ(fresh->mPosition.y, 80.0f - 60.0f);
        EXPECT_FLOAT_EQ(fresh->mFallDelay, 0.1f);
        Run(0.1f);
        EXPECT_FLOAT_EQ(fresh->mPosition.y, 20.0f);
        RunUntilIdle();
        EXPECT_EQ(mBoard->ChipAt(3, 0), fresh);
        EXPECT_FLOAT_EQ(fresh->mPosition.y, 80.0f);
        EXPECT_FLOAT_EQ(fresh->mAlpha, 1.0f);
    }
    // Row 5: the five above and one new chip, landing from the bottom up.
    {
        SCOPED_TRACE("row 5");
        MakeBoard(Filled('r'));
        TavrinChip* above = mBoard->ChipAt(3, 4);
        Blasts().CollectCell(Point(3, 5), false);
        TavrinFallingChips* segment = SegmentAt(3, 5);
        ASSERT_NE(segment, nullptr);
        ASSERT_EQ(segment->mChips.size(), 6u);
        EXPECT_EQ(segment->mTopRow, 0);
        EXPECT_EQ(segment->mBottomRow, 5);
        EXPECT_EQ(segment->mChips[5], above);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(segment->mChips[i]->mFallDelay, 0.3f - 0.04f * i, 1e-6f);
        for (std::int32_t row = 0; row <= 5; ++row) EXPECT_EQ(SegmentAt(3, row), segment);
        RunUntilIdle();
        EXPECT_EQ(mBoard->ChipAt(3, 5), above);
        EXPECT_EQ(SegmentAt(3, 0), nullptr);
    }
    // A vertical chain of three: one segment that grows, three new chips.
    {
        SCOPED_TRACE("vertical chain");
        MakeBoard(Filled('r'));
        ChainExecution& chain = Execute({{3, 0}, {3, 1}, {3, 2}});
        const std::size_t chips = mBoard->mChips.size();
        Run(0.13f);
        ASSERT_EQ(chain.mFalling.size(), 1u);
        EXPECT_EQ(chain.mFalling[0]->mChips.size(), 3u);
        EXPECT_EQ(mBoard->mChips.size(), chips + 3);
    }
    // A blocked cell stops the fall above it and the refill.
    {
        SCOPED_TRACE("blocked");
        MakeBoard(Filled('r'));
        mBoard->GetCell(Point(3, 2)).mBlocked = true;
        TavrinChip* three = mBoard->ChipAt(3, 3);
        TavrinChip* four = mBoard->ChipAt(3, 4);
        Blasts().CollectCell(Point(3, 5), false);
        TavrinFallingChips* segment = SegmentAt(3, 5);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->mTopRow, 3);
        EXPECT_EQ(segment->mChips.size(), 2u);
        RunUntilIdle();
        EXPECT_EQ(mBoard->ChipAt(3, 3), nullptr);
        EXPECT_EQ(mBoard->ChipAt(3, 4), three);
        EXPECT_EQ(mBoard->ChipAt(3, 5), four);
        mBoard->GetCell(Point(3, 2)).mBlocked = false;
    }
    // Two segments of one column merge when the chips resting between them fall.
    {
        SCOPED_TRACE("merge");
        MakeBoard(Filled('r'));
        ChainExecution& blasts = Blasts();
        mBoard->GetCell(Point(3, 4)).mBlocked = true;
        blasts.CollectCell(Point(3, 6), false);
        blasts.CollectCell(Point(3, 2), false);
        ASSERT_NE(SegmentAt(3, 2), SegmentAt(3, 6));
        mBoard->GetCell(Point(3, 4)).mBlocked = false;
        blasts.CollectCell(Point(3, 4), false);
        TavrinFallingChips* merged = SegmentAt(3, 0);
        ASSERT_NE(merged, nullptr);
        for (std::int32_t row = 0; row <= 6; ++row) EXPECT_EQ(SegmentAt(3, row), merged);
        EXPECT_EQ(merged->mChips.size(), 7u);
        EXPECT_EQ(blasts.mFalling.size(), 1u);
        RunUntilIdle();
        for (std::int32_t row = 0; row < 8; ++row) EXPECT_NE(mBoard->ChipAt(3, row), nullptr);
    }
    // A bumped chip and a chip pushed out hold their place, and the chips above them wait.
    {
        SCOPED_TRACE("bump and pop");
        MakeBoard(Filled('r'));
        Blasts().CollectCell(Point(3, 5), false);
        Blasts().CollectCell(Point(5, 5), false);
        TavrinChip* bumped = SegmentAt(3, 5)->mChips.back();
        TavrinChip* pushed = SegmentAt(5, 5)->mChips.back();
        bumped->Bump(0.5f);
        pushed->StartPop(pushed->mPopVector, 0.5f);
        const float y = bumped->mPosition.y;
        Run(0.4f);
        EXPECT_FLOAT_EQ(bumped->mPosition.y, y);
        EXPECT_FLOAT_EQ(pushed->mPosition.y, y);
        RunUntilIdle();
        EXPECT_EQ(mBoard->ChipAt(3, 5), bumped);
        EXPECT_EQ(mBoard->ChipAt(5, 5), pushed);
    }
    // A kept chip stays and lands in place with the chips above it.
    {
        SCOPED_TRACE("kept");
        MakeBoard(Filled('r'));
        TavrinChip* kept = mBoard->ChipAt(3, 5);
        mBoard->MakeBonusChip(Point(3, 5), kBonusBomb, false);
        Blasts().CollectCell(Point(3, 5), false);
        EXPECT_EQ(SegmentAt(3, 5)->mChips.size(), 6u);
        RunUntilIdle();
        EXPECT_EQ(mBoard->ChipAt(3, 5), kept);
        EXPECT_TRUE(kept->mBonus);
        EXPECT_EQ(kept->mBonusKind, kBonusBomb);
        EXPECT_FLOAT_EQ(kept->mPosition.y, mBoard->GetCell(Point(3, 5)).mPosition.y);
    }
}

// F7: a kept chip whose conversion has begun is not collected again.
TEST_F(ChainCollection, AKeptChipBlastedAfterItsSwapScoresOnceAndStaysABonusChip) {
    MakeBoard(Filled('r'));
    ChainExecution& blasts = Execute({});
    TavrinChip* kept = mBoard->ChipAt(3, 5);
    mBoard->MakeBonusChip(Point(3, 5), kBonusBomb, false);
    blasts.CollectCell(Point(3, 5), false);
    EXPECT_EQ(Score(), 50u);
    // While it falls in place, and once it rests again after its swap.
    blasts.CollectCell(Point(3, 5), true);
    EXPECT_EQ(Score(), 50u);
    Run(0.5f);
    ASSERT_EQ(mBoard->ChipAt(3, 5), kept);
    ASSERT_TRUE(kept->mBonus);
    blasts.CollectCell(Point(3, 5), true);
    EXPECT_EQ(Score(), 50u);
    EXPECT_TRUE(blasts.mEffects.empty());
    RunUntilIdle();
    EXPECT_EQ(mBoard->ChipAt(3, 5), kept);
    EXPECT_TRUE(kept->mBonus);
    EXPECT_EQ(kept->mBonusKind, kBonusBomb);
}

// Seeded boards with bonus chips and kept chips, random chains: after the last execution
// every cell holds its own chip and nothing is left falling.
TEST_F(ChainCollection, AfterTheLastExecutionEveryCellHoldsOneChip) {
    const char symbols[] = "rbgyrbgyrbgy*+#@";
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        math::GetRandomSeed() = seed * 7919u;
        std::vector<std::string> drawing(8, std::string(8, 'r'));
        for (auto& row : drawing) {
            for (char& c : row) c = symbols[math::Random() % 16];
        }
        MakeBoard(drawing);
        mBoard->SetBonusValues(BonusValues{4, 4, {2, 2, 1}, {2, 1, 1}});
        // A random walk of distinct cells.
        std::vector<Point> cells{Point(static_cast<std::int32_t>(math::Random() % 8), static_cast<std::int32_t>(math::Random() % 8))};
        const std::uint32_t length = 3 + math::Random() % 6;
        for (std::uint32_t tries = 0; cells.size() < length && tries < 100; ++tries) {
            static constexpr std::int32_t kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
            const auto* step = kSteps[math::Random() % 4];
            const Point next(cells.back().x + step[0], cells.back().y + step[1]);
            if (!mBoard->IsInside(next) || std::find(cells.begin(), cells.end(), next) != cells.end()) continue;
            cells.push_back(next);
        }
        if (seed % 2 == 0) mBoard->MakeBonusChip(cells.back(), 1 + seed % 4, false);
        Execute(cells);
        if (seed % 3 == 0) Execute({Point(static_cast<std::int32_t>(seed % 8), 7)});
        RunUntilIdle(30.0f);
        ASSERT_TRUE(mBoard->mExecutions.empty());
        Run(0.5f);
        std::set<const match3::Chip*> seen;
        for (std::int32_t column = 0; column < 8; ++column) {
            for (std::int32_t row = 0; row < 8; ++row) {
                const match3::Cell& cell = mBoard->GetCell(Point(column, row));
                EXPECT_NE(cell.mChip, nullptr) << column << "," << row;
                EXPECT_EQ(cell.mFalling, nullptr) << column << "," << row;
                EXPECT_TRUE(seen.insert(cell.mChip).second) << column << "," << row;
            }
        }
        EXPECT_EQ(mBoard->mChips.size(), 64u);
    }
}

}  // namespace

namespace {

// The board fixture alone: no lightning picture, no crusts, no blasts in its particle file.
// A resource manager of its own, made before the board fixture and gone after it (so after
// everything that holds the case's resources): the missing picture is said once a run, and the
// run here is the case.
struct OwnResources {
    base::SingletoneRegistry mSingletons;
    resource::ResourceManager mResources{mSingletons};
};
class MissingContent : protected OwnResources, public boardtest::BoardTest {};

TEST_F(MissingContent, EachMissingNameIsLoggedOnceAndPlayGoesOn) {
    std::vector<std::string> drawing = Filled('r');
    drawing[0][4] = '+';
    MakeBoard(drawing);
    mField.WithScorePanel();
    mBoard->SetBonusValues(BonusSizes(0, 4));
    // The one-cell bolt's set does not attach.
    mBoard->mLineScenes[0].Release();
    mLog.mText.clear();
    const std::vector<Point> first{{0, 0}, {1, 0}, {2, 0}};
    const std::vector<Point> second{{3, 0}, {4, 0}, {5, 0}};
    for (const auto* cells : {&first, &second}) {
        auto execution = std::make_unique<ChainExecution>();
        EXPECT_NE(execution->Init(mBoard.get(), cells->data(), 3), BR_OK);
        EXPECT_EQ(execution->mLightning, nullptr);
        mBoard->mExecutions.push_back(std::move(execution));
        for (int frame = 0; frame < 500 && !mBoard->mExecutions.empty(); ++frame) ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
        EXPECT_TRUE(mBoard->mExecutions.empty());
    }
    EXPECT_EQ(mLog.Count(L"the chain's lightning picture data/fx/lightning did not load"), 1u) << mLog.mText;
    EXPECT_EQ(mLog.Count(L"red_crust_a"), 1u);
    EXPECT_EQ(mLog.Count(L"red_crust_b"), 1u);
    // Three arms in the grid (right, down, left), three bolts whose set does not attach.
    EXPECT_EQ(mLog.Count(L"a played scene did not attach its set"), 3u);
    // The first chain 50 three times; then (3, 0) 60, and the lightning's right and down arms
    // 70 and 80 (the left arm's cell is empty, its new chip still above the board).
    EXPECT_EQ(mField.View().Score(), 360u);
    for (std::int32_t column = 0; column < 8; ++column) EXPECT_NE(mBoard->ChipAt(column, 0), nullptr);
}

}  // namespace

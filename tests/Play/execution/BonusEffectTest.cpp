#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Play/PathExecutionLightning.h"
#include "tests/Play/execution/ExecutionFixture.h"

#include <cmath>
#include <vector>

namespace {

using math::Point;
using math::Vector3;

class BonusEffects : public executiontest::ExecutionTest {
protected:
    ChainExecution& Blasts() { return Execute({}); }
    // An effect of the links in an execution without cells.
    BonusEffect& Fire(const BonusLinks& links) {
        ChainExecution& execution = Blasts();
        auto effect = std::make_unique<BonusEffect>(&execution, mBoard.get());
        effect->Init(links);
        execution.mEffects.push_back(std::move(effect));
        return *execution.mEffects.back();
    }
    // Two strikes of one cell each.
    static BonusLinks TwoStrikes(std::uint32_t kind, const Point& first, const Point& second) {
        BonusLinks links;
        links.mKind = kind;
        links.mStrikes.resize(2);
        links.mStrikes[0].mArea = {first};
        links.mStrikes[1].mArea = {second};
        return links;
    }
    std::vector<TavrinChip*> ChipsAt(const std::vector<Point>& cells) {
        std::vector<TavrinChip*> chips;
        for (const Point& cell : cells) chips.push_back(mBoard->ChipAt(cell.x, cell.y));
        return chips;
    }
    // The time of the frame (0.01 s each) in which each chip started its collection; -1: never.
    std::vector<float> CollectTimes(const std::vector<TavrinChip*>& chips, float seconds) {
        std::vector<float> times(chips.size(), -1.0f);
        for (int frame = 1; frame * 0.01f < seconds + 0.005f; ++frame) {
            EXPECT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
            for (std::size_t i = 0; i < chips.size(); ++i) {
                if (times[i] < 0.0f && chips[i]->mCollecting) times[i] = frame * 0.01f;
            }
        }
        return times;
    }
};

TEST_F(BonusEffects, ABombCollectsItsRingsOutwardsAtPoint14SecondsACell) {
    std::vector<std::string> drawing = Filled('r');
    drawing[3][3] = '*';
    MakeBoard(drawing);
    // 13 cells: rings 0 to 3, the last at distance 2.
    mBoard->mBonusValues.mBomb = 12;
    const std::vector<TavrinChip*> chips = ChipsAt({{3, 3}, {4, 3}, {4, 4}, {5, 3}, {6, 3}});
    ChainExecution& blasts = Blasts();
    blasts.CollectCell(Point(3, 3), false);
    ASSERT_EQ(blasts.mEffects.size(), 1u);
    const std::vector<float> times = CollectTimes(chips, 0.35f);
    EXPECT_NEAR(times[1], 0.14f, 0.011f);
    EXPECT_NEAR(times[2], 0.2f, 0.011f);
    EXPECT_NEAR(times[3], 0.28f, 0.011f);
    EXPECT_LT(times[4], 0.0f);
    EXPECT_TRUE(chips[0]->mCollecting);
    // Twelve chips besides the bomb, which scores nothing: 50 three times, then 60 to 140.
    RunUntilIdle();
    EXPECT_EQ(Score(), 1050u);
}

TEST_F(BonusEffects, ALightningTakesItsCrossInOneFrameAndHoldsTheExecutionASecond) {
    std::vector<std::string> drawing = Filled('r');
    drawing[3][3] = '+';
    MakeBoard(drawing);
    mBoard->mBonusValues.mLightning = 4;
    const std::vector<TavrinChip*> chips = ChipsAt({{4, 3}, {3, 4}, {2, 3}, {3, 2}, {5, 3}});
    Blasts().CollectCell(Point(3, 3), false);
    ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(chips[i]->mCollecting) << i;
    EXPECT_FALSE(chips[4]->mCollecting);
    // One bolt of one cell along each arm.
    EXPECT_EQ(mField.mMovies.mRecords.size(), 4u);
    const float took = 0.01f + RunUntilIdle();
    EXPECT_GE(took, 1.0f);
    EXPECT_LT(took, 1.6f);
}

TEST_F(BonusEffects, ChainedStrikesFollowEachOtherByTheirDistance) {
    // A meteor flies from centre to centre, 0.14 s a cell, and fades after the last.
    {
        SCOPED_TRACE("meteor");
        MakeBoard(Filled('r'));
        BonusEffect& effect = Fire(TwoStrikes(kBonusChainedBomb, Point(1, 1), Point(4, 5)));
        ASSERT_NE(effect.mMeteor, nullptr);
        render::ParticleEmitter* meteor = effect.mMeteor->GetEmitter();
        ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
        EXPECT_NEAR(effect.mStrikeInterval, 0.7f, 1e-5f);
        Run(0.34f);
        float x = 0.0f;
        float y = 0.0f;
        meteor->GetPosition(x, y);
        // Half way from (160, 140) to (340, 380).
        EXPECT_NEAR(x, 250.0f, 3.0f);
        EXPECT_NEAR(y, 260.0f, 4.0f);
        EXPECT_EQ(effect.mNext, 1u);
        // The last strike lets the meteor go: it stops emitting (the effect may be gone).
        EXPECT_EQ(meteor->GetState(), 1u);
        Run(0.38f);
        EXPECT_EQ(meteor->GetState(), 2u);
        RunUntilIdle();
    }
    // Chained lightning strikes one cell apart: 0.14 s, no bolt between them.
    {
        SCOPED_TRACE("chained lightning");
        MakeBoard(Filled('r'));
        BonusEffect& effect = Fire(TwoStrikes(kBonusChainedLightning, Point(3, 3), Point(4, 3)));
        ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
        EXPECT_EQ(effect.mNext, 1u);
        EXPECT_NEAR(effect.mStrikeTimer, 0.14f, 1e-5f);
        Run(0.13f);
        EXPECT_EQ(effect.mNext, 1u);
        Run(0.02f);
        EXPECT_EQ(effect.mNext, 2u);
        EXPECT_TRUE(mField.mMovies.mRecords.empty());
        RunUntilIdle();
    }
}

TEST_F(BonusEffects, APushMovesTheChipItFindsTwelveUnitsAwayFromTheBlast) {
    const struct {
        const char* name;
        Point cell;
        // The falling chip's offset from the cell, in units, or none for the resting chip.
        bool falling;
        Vector3 offset;
        bool refilling;
        bool pushed;
    } cases[] = {
        {"resting", {4, 3}, false, {}, false, true},
        {"falling, left edge in", {4, 3}, true, {-30.6f, 0.0f, 0.0f}, false, true},
        {"falling, right edge out", {4, 3}, true, {30.6f, 0.0f, 0.0f}, false, false},
        {"falling, top edge in", {4, 3}, true, {0.0f, -30.6f, 0.0f}, false, true},
        {"above the board, refilling", {4, -1}, true, {}, true, true},
        {"above the board, resting top cell", {4, -1}, false, {}, false, true},
        {"outside the columns", {8, 3}, false, {}, false, false},
        {"below the board", {4, 8}, false, {}, false, false},
        {"on the centre", {3, 3}, false, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(Filled('r'));
        TavrinChip* chip = nullptr;
        if (c.falling) {
            Blasts().CollectCell(Point(c.cell.x, c.refilling ? 0 : c.cell.y + 1), false);
            TavrinFallingChips* segment = SegmentAt(c.cell.x, 0);
            ASSERT_NE(segment, nullptr);
            // The chip from the cell, or the new one a cell above the board.
            chip = c.refilling ? segment->mChips.front() : segment->mChips[static_cast<std::size_t>(c.cell.y)];
            chip->SetPosition(mBoard->GetCell(Point(c.cell.x, std::max(c.cell.y, 0))).mPosition +
                              (c.refilling ? Vector3(0.0f, -60.0f, 0.0f) : c.offset));
        } else if (mBoard->IsInside(Point(c.cell.x, std::max(c.cell.y, 0)))) {
            chip = mBoard->ChipAt(c.cell.x, std::max(c.cell.y, 0));
        }
        mBoard->PopChipAt(Point(3, 3), c.cell);
        if (chip == nullptr) continue;
        EXPECT_EQ(chip->mPopOn, c.pushed);
        if (!c.pushed) continue;
        EXPECT_NEAR(chip->mPopVector.Length(), 12.0f, 1e-3f);
        EXPECT_FLOAT_EQ(chip->mPopHold, 0.2f);
        EXPECT_TRUE(chip->mPopOut);
        EXPECT_FLOAT_EQ(chip->mPopProgress, 0.0f);
    }
}

TEST_F(BonusEffects, APreviewedAreaRipplesTowardsItsBonusChips) {
    std::vector<std::string> drawing = Filled('r');
    drawing[0][2] = '*';
    drawing[1][3] = '*';
    MakeBoard(drawing);
    mBoard->mBonusValues.mBomb = 4;
    Show();
    // A chain of three with the bomb previews ring 1: the chip left of it swings towards it.
    TavrinChip* bomb = mBoard->ChipAt(2, 0);
    mBoard->mPath.Start(0, 0);
    mBoard->mPath.DragTo(1, 0);
    mBoard->mPath.DragTo(2, 0);
    ASSERT_FALSE(bomb->mLinks.IsEmpty());
    TavrinChip* below = mBoard->ChipAt(2, 1);
    EXPECT_TRUE(below->mWaveOn);
    EXPECT_NEAR(below->mWaveDirection.y, -1.0f, 1e-5f);
    EXPECT_NEAR(below->mWavePhase, 0.3f, 1e-5f);
    // The bomb itself circles.
    EXPECT_TRUE(bomb->mWaveOn || bomb->mShakeOn);
    // A chip in both bombs' areas swings along the mean of both directions.
    mBoard->ApplyBonus(kBonusBomb, Point(3, 1), true, mBoard->ChipAt(3, 1)->mLinks);
    EXPECT_EQ(below->mPreviewSources.size(), 2u);
    EXPECT_NEAR(below->mWaveDirection.x, 0.70711f, 1e-4f);
    EXPECT_NEAR(below->mWaveDirection.y, -0.70711f, 1e-4f);
    EXPECT_NEAR(below->mWavePhase, 0.3f, 1e-5f);
    // Backing up to two chips ends the preview.
    mBoard->mPath.DragTo(1, 0);
    EXPECT_TRUE(bomb->mLinks.IsEmpty());
    EXPECT_EQ(below->mPreviewSources.size(), 1u);
    BonusLinks empty;
    mBoard->RemoveBonusPreview(empty);
}

TEST_F(BonusEffects, TheChainsLightningHasTwoSegmentsALinkLitInOrder) {
    MakeBoard(Filled('r'));
    // Right, right, down: first, straight, turning and last cells.
    const std::vector<Point> cells{{0, 0}, {1, 0}, {2, 0}, {2, 1}};
    PathExecutionLightning lightning;
    ASSERT_EQ(lightning.Build(mBoard.get(), cells.data(), 4), BR_OK);
    ASSERT_EQ(lightning.mSegments.size(), 6u);
    const float pi = 3.14159265f;
    const struct {
        float x, y, sx, sy, sw, sh, rotation;
    } expected[] = {
        {100, 80, 0, 0, 32, 16, 0.0f},
        {145, 80, 32, 0, 16, 16, 0.0f},
        {175, 80, 48, 0, 16, 16, 0.0f},
        {220, 80, 32, 16, 32, 16, std::atan2(-60.0f, 0.0f)},
        {220, 80, 0, 16, 32, 16, std::atan2(-60.0f, 0.0f)},
        {220, 140, 0, 0, 32, 16, pi / 2.0f},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const LightningSegment& s = lightning.mSegments[i];
        EXPECT_NEAR(s.mPosition.x, expected[i].x, 1e-3f);
        EXPECT_NEAR(s.mPosition.y, expected[i].y, 1e-3f);
        EXPECT_FLOAT_EQ(s.mSource[0], expected[i].sx);
        EXPECT_FLOAT_EQ(s.mSource[1], expected[i].sy);
        EXPECT_FLOAT_EQ(s.mSource[2], expected[i].sw);
        EXPECT_FLOAT_EQ(s.mSource[3], expected[i].sh);
        EXPECT_NEAR(s.mRotation, expected[i].rotation, 1e-5f);
        EXPECT_FLOAT_EQ(s.mScaleX, 120.0f / 64.0f);
        EXPECT_FLOAT_EQ(s.mAlpha, 0.0f);
    }
    // The ends light one segment, the cells between two, the second 0.02 s later.
    lightning.Advance(true, false, 0.02f);
    EXPECT_EQ(lightning.mNextSegment, 1u);
    lightning.Advance(false, false, 0.02f);
    EXPECT_EQ(lightning.mNextSegment, 3u);
    lightning.Fade(0.05f);
    EXPECT_NEAR(lightning.mSegments[0].mAlpha, 0.5f, 1e-5f);
    EXPECT_NEAR(lightning.mSegments[1].mAlpha, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(lightning.mSegments[2].mAlpha, 0.0f);
    lightning.Fade(0.05f);
    lightning.Fade(0.05f);
    EXPECT_TRUE(lightning.mSegments[0].mFading);
    EXPECT_GT(lightning.mSegments[2].mAlpha, 0.0f);
    EXPECT_FLOAT_EQ(lightning.mSegments[3].mAlpha, 0.0f);
}

}  // namespace

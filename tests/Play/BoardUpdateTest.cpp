#include "Core/Base/Random.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Play/PathArrows.h"
#include "tests/Play/BoardFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using math::Point;
using math::Vector3;

// The centre of a cell in the hit layer's space (60-unit cells, 1.5 cells of margin).
Vector3 HitPoint(std::int32_t column, std::int32_t row) {
    return Vector3((static_cast<float>(column) + 1.5f) * 60.0f, (static_cast<float>(row) + 1.5f) * 60.0f, 0.0f);
}

std::string ChainOf(const TavrinBoard& board) {
    std::string text;
    for (const Point& cell : board.mPath.GetCells()) {
        if (!text.empty()) text += ' ';
        text += gridboard::CellName(cell);
    }
    return text;
}

class BoardUpdate : public boardtest::BoardTest {
protected:
    void Press(std::int32_t column, std::int32_t row) { mBoard->OnWidgetMouseDown(HitPoint(column, row), 1); }
    void Drag(std::int32_t column, std::int32_t row) { mBoard->OnCapturedMouseDrag(mCapture, HitPoint(column, row)); }
    void Release(std::int32_t column, std::int32_t row) { mBoard->OnCapturedMouseUp(mCapture, HitPoint(column, row), 1); }
    // An execution of the cells, as a release would start it.
    void Execute(const std::vector<Point>& cells) {
        auto execution = std::make_unique<ChainExecution>();
        execution->Init(mBoard.get(), cells.data(), static_cast<std::uint32_t>(cells.size()));
        mBoard->mExecutions.push_back(std::move(execution));
    }

    widget::MouseCapture mCapture;
};

TEST_F(BoardUpdate, AnExecutionOfThreeEndsOnceItsChipsHaveLanded) {
    // The new chips are red too.
    MakeBoard(Filled('r'), {kColorRed});
    Press(0, 0);
    Drag(1, 0);
    Drag(2, 0);
    Release(2, 0);
    ASSERT_EQ(mBoard->mExecutions.size(), 1u);
    mBoard->ChipAt(5, 5)->KeepForConversion();
    mBoard->ChipAt(6, 6)->StartConversion();
    // A chip that changed meanwhile shows in the groups only after the execution.
    mBoard->ChipAt(7, 7)->SetUp(mBoard.get(), kColorBlue);
    mBoard->ApplyInputLock(BoardInputLock::Locked);
    mBoard->SetIdleClock(4.0f, mBoard->mSparkleTimer, mBoard->mIdleThreshold);
    for (int frame = 1; frame <= 2; ++frame) {
        ASSERT_EQ(mBoard->OnUpdate(0.04f), BR_OK);
        EXPECT_EQ(mBoard->mExecutions.size(), 1u);
        EXPECT_EQ(mBoard->mIdleTimer, 0.0f);
        EXPECT_FALSE(mBoard->GetCell(Point(frame - 1, 0)).mBlocked);
        EXPECT_TRUE(mBoard->GetCell(Point(2, 0)).mBlocked);
    }
    EXPECT_EQ(mBoard->mGroups.size(), 1u);
    // A cell left without a chip is named in the log and skipped.
    match3::Chip* missing = mBoard->GetCell(Point(4, 6)).mChip;
    mBoard->GetCell(Point(4, 6)).mChip = nullptr;
    mLog.mText.clear();
    // The third cell at 0.12 s, then the three new chips fall into row 0.
    for (int frame = 0; frame < 100 && !mBoard->mExecutions.empty(); ++frame) ASSERT_EQ(mBoard->OnUpdate(0.04f), BR_OK);
    EXPECT_EQ(mLog.Count(L"board cell (4, 6) has no chip after the chain"), 1u);
    mBoard->GetCell(Point(4, 6)).mChip = missing;
    EXPECT_TRUE(mBoard->mExecutions.empty());
    EXPECT_FALSE(mBoard->GetCell(Point(2, 0)).mBlocked);
    EXPECT_FALSE(mBoard->ChipAt(5, 5)->mKeep);
    EXPECT_FALSE(mBoard->ChipAt(6, 6)->mConverting);
    EXPECT_EQ(mBoard->mGroups.size(), 2u);
    // The level's end check ran and let the input go.
    EXPECT_FALSE(mBoard->IsInputLocked());
}

TEST_F(BoardUpdate, APressHeldThroughTheExecutionIsReplayed) {
    const struct {
        const char* name;
        bool released;
        bool disabled;
        GameFieldState state;
        const char* chain;
        // The end check locks the input: the chain used the last move.
        bool lastMove = false;
    } cases[] = {
        {"held", false, false, GameFieldState::Playing, "0,1 1,1 2,1"},
        {"released before the end", true, false, GameFieldState::Playing, ""},
        {"board disabled", false, true, GameFieldState::Playing, ""},
        {"shuffle banner", false, false, GameFieldState::ShuffleBanner, ""},
        {"quests done", false, false, GameFieldState::QuestsDoneBanner, ""},
        {"locked by the last move", false, false, GameFieldState::Playing, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case a level of its own, its bar with ten moves or none left.
        gvtest::TestLevel level;
        ASSERT_EQ(level.WithMoves(c.lastMove ? 0 : 10, mLayout.get()), BR_OK);
        MakeBoard(Filled('r'), level);
        level.InState(c.state);
        Execute({{0, 0}, {1, 0}, {2, 0}});
        Press(0, 1);
        EXPECT_TRUE(mBoard->mPendingPress);
        Drag(2, 1);
        EXPECT_EQ(ChainOf(*mBoard), "");
        if (c.released) Release(2, 1);
        mBoard->SetBoardDisabled(c.disabled);
        Run(1.0f);
        EXPECT_EQ(ChainOf(*mBoard), c.chain);
        EXPECT_EQ(mBoard->IsInputLocked(), c.lastMove);
        EXPECT_EQ(mBoard->GetPathArrows()->GetCount(), mBoard->mPath.GetLength());
        level.RemoveBanner();
        // The board goes before the level it reports to.
        mFrames.RemoveAllFrames(false, false);
        if (mBoard->widget::Widget::GetParent() != nullptr) mFrame->RemoveChild(mBoard.get());
        mBoard.reset();
    }
}

TEST_F(BoardUpdate, HeldReplaysNeverOverrunTheArrows) {
    MakeBoard(Filled('r'));
    Press(0, 0);
    Drag(7, 7);
    // The same press again while the first execution runs: it waits, with the drag.
    Execute({{0, 7}});
    Press(0, 0);
    ASSERT_TRUE(mBoard->mPendingPress);
    Drag(7, 7);
    for (int replay = 0; replay < 30; ++replay) {
        if (replay > 0) Execute({{replay % 8, 7}});
        Run(0.05f);
        ASSERT_GT(mBoard->mPath.GetLength(), 1u);
        EXPECT_EQ(mBoard->GetPathArrows()->GetCount(), mBoard->mPath.GetLength());
        EXPECT_LE(mBoard->GetPathArrows()->GetCount(), 64u);
    }
}

TEST_F(BoardUpdate, IdleEffectsWaitWhileTheBoardIsBusy) {
    const struct {
        const char* name;
        bool sparkles;
        bool sweeps;
    } cases[] = {
        {"idle", true, true},           {"appearing", false, false}, {"disabled", false, false},
        {"shuffling", false, false},    {"executing", false, false}, {"held", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(Filled('r'));
        mField.ScreenParticles().DeleteChildren(false);
        mField.ScreenParticles().mRecords.clear();
        const std::string name = c.name;
        if (name == "appearing") {
            // Every chip but one has appeared, and their sparkles are gone.
            mBoard->StartAppearing();
            mBoard->ChipAt(0, 0)->StartAppear(100.0f);
            Run(1.3f);
            mField.ScreenParticles().DeleteChildren(false);
            mField.ScreenParticles().mRecords.clear();
        }
        mBoard->SetBoardDisabled(name == "disabled");
        if (name == "shuffling") mBoard->ShuffleChips();
        if (name == "executing") Execute(std::vector<Point>(100, Point(0, 0)));
        mBoard->mPressed = name == "held";
        mBoard->SetIdleClock(0.0f, 0.3f, 0.5f);
        bool sparkled = false;
        bool swept = false;
        // Short of the shuffle's fade-ins, which sparkle as they end.
        for (int frame = 0; frame < 140; ++frame) {
            ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
            sparkled = sparkled || !mField.ScreenParticles().mRecords.empty();
            for (const auto& chip : mBoard->mChips) swept = swept || static_cast<TavrinChip*>(chip.get())->mDelayedSparkle;
        }
        EXPECT_EQ(sparkled, c.sparkles);
        EXPECT_EQ(swept, c.sweeps);
    }
}

TEST_F(BoardUpdate, SweepFromTheBottomRightCorner) {
    MakeBoard(Filled('r'));
    // The sweep draws its next threshold, then its corner.
    std::uint32_t seed = 0;
    while ((math::Hash(seed + 2) & 3) != 3) ++seed;
    math::GetRandomSeed() = seed;
    mBoard->SetIdleClock(0.0f, 100.0f, 0.005f);
    ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
    EXPECT_GE(mBoard->mIdleThreshold, 5.0f);
    // The corner chip sparkles at once, the rest a diagonal later each.
    ASSERT_EQ(mField.ScreenParticles().mRecords.size(), 1u);
    float x = 0.0f;
    float y = 0.0f;
    mField.ScreenParticles().mRecords[0].mLayer->GetEmitter()->GetPosition(x, y);
    EXPECT_EQ(Vector3(x, y, 0), Vector3(520, 500, 0));
    EXPECT_FALSE(mBoard->ChipAt(7, 7)->mDelayedSparkle);
    EXPECT_FLOAT_EQ(mBoard->ChipAt(0, 0)->mDelayedSparkleDelay, 1.4f);
    EXPECT_FLOAT_EQ(mBoard->ChipAt(7, 0)->mDelayedSparkleDelay, 0.7f);
    EXPECT_FLOAT_EQ(mBoard->ChipAt(6, 7)->mDelayedSparkleDelay, 0.1f);
    float t = 0.0f;
    while (mBoard->ChipAt(0, 0)->mDelayedSparkle && t < 2.0f) {
        ASSERT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
        t += 0.01f;
    }
    EXPECT_NEAR(t, 1.4f, 0.015f);
}

// The colours of a board's chips by colour.
std::map<std::int32_t, int> Counts(const DrawnBoard& board) {
    std::map<std::int32_t, int> counts;
    for (const auto& chip : board.mChips) ++counts[static_cast<const TavrinChip*>(chip.get())->mColour];
    return counts;
}

// The drawing the shuffle's first permutation gives, drawn as it draws it from the seed.
std::vector<std::string> FirstDraw(const std::vector<std::string>& drawing, std::uint32_t seed) {
    std::vector<Point> cells;
    for (std::size_t column = 0; column < drawing[0].size(); ++column)
        for (std::size_t row = 0; row < drawing.size(); ++row)
            if (drawing[row][column] != '*') cells.push_back(Point(static_cast<int>(column), static_cast<int>(row)));
    std::vector<Point> sources = cells;
    math::GetRandomSeed() = seed;
    for (std::size_t i = 0; i < sources.size(); ++i) std::swap(sources[i], sources[math::Random() % sources.size()]);
    std::vector<std::string> result = drawing;
    for (std::size_t i = 0; i < cells.size(); ++i) result[cells[i].y][cells[i].x] = drawing[sources[i].y][sources[i].x];
    return result;
}

bool DrawingHasMove(const std::vector<std::string>& drawing) {
    gridboard::Board board(drawing);
    board.Init();
    return board.HasMove();
}

TEST_F(BoardUpdate, ShuffleKeepsCountsAndBonusChipsAndLeavesAMove) {
    // Three of each colour on three by four, with a bomb that stays put.
    const std::vector<std::string> drawing = {"rgb*", "byrg", "gbyr", "yrgb"};
    std::uint32_t seed = 0;
    while (DrawingHasMove(FirstDraw(drawing, seed))) ++seed;
    MakeBoard(drawing);
    const auto before = Counts(*mBoard);
    TavrinChip* bomb = mBoard->ChipAt(3, 0);
    math::GetRandomSeed() = seed;
    mBoard->ShuffleChips();
    EXPECT_EQ(mBoard->mShuffle.mCount, 15u);
    mField.InState(GameFieldState::Shuffling);
    mBoard->ApplyInputLock(BoardInputLock::Locked);
    Run(3.0f);
    ASSERT_TRUE(mBoard->mShuffle.mDone);
    EXPECT_EQ(Counts(*mBoard), before);
    EXPECT_EQ(mBoard->ChipAt(3, 0), bomb);
    EXPECT_TRUE(bomb->mBonus);
    EXPECT_TRUE(mBoard->HasMove());
    EXPECT_EQ(mField.View().State(), GameFieldState::Playing);
    EXPECT_FALSE(mBoard->IsInputLocked());
}

TEST_F(BoardUpdate, CountsThatAllowNoMoveTakeFreshColours) {
    MakeBoard({"rb", "br"}, {kColorRed, kColorBlue});
    mBoard->ShuffleChips();
    Run(2.5f);
    ASSERT_TRUE(mBoard->mShuffle.mDone);
    // Two of each colour never make three in a row: the chips take colours of the level anew.
    EXPECT_TRUE(mBoard->HasMove());
    for (const auto& [colour, count] : Counts(*mBoard)) EXPECT_TRUE(colour == kColorRed || colour == kColorBlue);
}

TEST_F(BoardUpdate, ShuffleWaveTimesAndItsEnd) {
    MakeBoard(Filled('r'));
    mBoard->ChipAt(0, 0)->SetUp(mBoard.get(), kColorBlue);
    // A restart asked for during the shuffle keeps its state.
    mField.InState(GameFieldState::RestartRequested);
    mBoard->ApplyInputLock(BoardInputLock::Locked);
    mBoard->ShuffleChips();
    std::map<int, float> out;
    std::map<int, float> in;
    float done = -1.0f;
    float t = 0.0f;
    // Sixty frames a second.
    const float frame = 1.0f / 60.0f;
    for (int n = 0; n < 400 && done < 0.0f; ++n) {
        ASSERT_EQ(mBoard->OnUpdate(frame), BR_OK);
        t += frame;
        for (int k = 0; k < 8; ++k) {
            const TavrinChip* chip = mBoard->ChipAt(k, 0);
            if (chip->mFadeOutOn && !out.contains(k)) out[k] = t;
            if (chip->mFadeInOn && !in.contains(k)) in[k] = t;
        }
        if (mBoard->mShuffle.mDone) done = t;
    }
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(out[k], 0.1f * (k + 1), frame * 1.1f) << k;
        EXPECT_NEAR(in[k], 1.0f + 0.1f * (k + 1), frame * 1.1f) << k;
    }
    EXPECT_NEAR(done, 2.9f, frame * 1.1f);
    EXPECT_EQ(mField.View().State(), GameFieldState::RestartRequested);
    EXPECT_FALSE(mBoard->IsInputLocked());
    EXPECT_EQ(Counts(*mBoard)[kColorBlue], 1);
}

TEST_F(BoardUpdate, TheEndOfTheAppearanceStartsTheBanner) {
    MakeBoard(Filled('r'));
    mField.InState(GameFieldState::Appearing);
    mBoard->StartAppearing();
    Run(1.15f);
    EXPECT_EQ(mField.View().State(), GameFieldState::Appearing);
    Run(0.05f);
    EXPECT_FALSE(mBoard->IsAppearing());
    EXPECT_EQ(mField.View().State(), GameFieldState::StartBanner);
}

}  // namespace

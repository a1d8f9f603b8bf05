// Figures on the game board: a chain drawn through the frame manager finds its shapes, its
// release turns the chips of completed sets into bonus chips, and the board's own frames fly the
// shapes to the level's figure panel as the collection reaches their fourth cells. Executions of
// one cell (the finale's) take no figure step.
#include "Kit/LevelData.h"
#include "Play/FigureQueue.h"
#include "Play/QuestPanel.h"
#include "Play/Shape.h"
#include "Play/ShapePanel.h"
#include "tests/Play/FigurePanelElements.h"
#include "tests/Play/execution/ExecutionFixture.h"
#include "tests/Support/QuestSetup.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using math::Point;

// "sq_01" plays longer than the panel keeps it; "la_target_3" ends by itself.
const char* const kFigureEffects = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="sq_01" duration="2" step_ms="10" interpolation="1"><Type rate="100" life="0.1"/></Emitter>
  <Emitter name="la_target_3" duration="0.2" step_ms="10" interpolation="1"><Type rate="100" life="0.1"/></Emitter>
</Particles>)";

// The figure panel right of the board (figure 2's pieces centred on (710, 120)) and one quest row.
std::vector<boardtest::Element> PanelElements() {
    std::vector<boardtest::Element> elements = figuretest::FigurePanelElements<boardtest::Element>(600, 100, 90);
    elements.push_back({"quests/quests_back", 600, 300, 200, 100});
    elements.push_back({"quests/quest1/galka", 610, 310, 30, 30});
    elements.push_back({"quests/quest1/90_90", 650, 312, 90, 40});
    elements.push_back({"quest_icon/line_figure", 0, 0, 44, 44});
    return elements;
}

// The board fixture with a level that has the line and the square unlocked, its figure panel and
// a line-figure quest; cell (c, r) is centred on the screen point (100 + 60 c, 80 + 60 r).
class BoardFigures : public executiontest::ExecutionTest {
protected:
    void SetUp() override {
        ExecutionTest::SetUp();
        std::vector<boardtest::Element> elements = boardtest::BoardElements();
        for (boardtest::Element& e : PanelElements()) elements.push_back(std::move(e));
        WriteLayout(elements);
        OpenLayout();
        mScratch.Put("data/fx/figures.ptc", kFigureEffects);
        render::ParticleSystem::Instance().Load("figures", &mRender);
        mField.WithFigures({2, 4});
        ASSERT_EQ(mField.WithFigurePanel(mLayout.get()), BR_OK);
        ASSERT_EQ(mField.WithQuests(mLayout.get(), mLayout.get(), {{kQuestLineFigure, 5}}), BR_OK);
        MakeBoard(Filled('r'));
        Show();
    }
    void TearDown() override {
        // The board's shapes and the panels before the particles and the renderer they use.
        if (mBoard != nullptr) mFrame->RemoveChild(mBoard.get());
        mBoard.reset();
        mField.WithoutFigurePanel();
        mField.WithoutQuests();
        ExecutionTest::TearDown();
    }

    static math::Vector2 Screen(const Point& cell) {
        return math::Vector2(100.0f + 60.0f * static_cast<float>(cell.x), 80.0f + 60.0f * static_cast<float>(cell.y));
    }
    // The bottom row drawn left to right: two lines.
    std::vector<Point> DrawBottomRow() {
        std::vector<Point> cells;
        for (std::int32_t column = 0; column < 8; ++column) cells.emplace_back(column, 7);
        EXPECT_EQ(mFrames.OnMouseDown(Screen(cells[0]), 1), BR_OK);
        for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_EQ(mFrames.OnMouseDrag(Screen(cells[i])), BR_OK);
        return cells;
    }
    void Release(const Point& cell) { ASSERT_EQ(mFrames.OnMouseUp(Screen(cell), 1), BR_OK); }

    // Board frames of 0.01 s while an execution runs: the chain's collected cells at each frame
    // in which another shape took off.
    std::vector<std::uint32_t> CellsCollectedAtTakeOffs() {
        std::vector<std::uint32_t> cells;
        std::size_t flying = Queue().mFlying.size();
        for (int frame = 0; frame < 1000 && !mBoard->mExecutions.empty(); ++frame) {
            EXPECT_EQ(mBoard->OnUpdate(0.01f), BR_OK);
            if (Queue().mFlying.size() > flying && !mBoard->mExecutions.empty()) {
                cells.push_back(mBoard->mExecutions.front()->mNextIndex);
            }
            flying = Queue().mFlying.size();
        }
        return cells;
    }

    FigureQueue& Queue() { return *mBoard->mShapeManager.mQueue; }
    ShapePanel& Panel() { return *mField.GetShapePanel(); }
    // With no shape in flight, every figure's lit quarters are those its released chains counted.
    void ExpectPanelInStep() {
        ASSERT_TRUE(Queue().mFlying.empty()) << "shapes still in flight";
        for (int figure = 1; figure <= 4; ++figure) {
            EXPECT_EQ(Panel().mFigures[figure].quarters, Panel().mFigures[figure].committed) << "figure " << figure;
        }
    }
    std::vector<bool> Lit(int figure) {
        std::vector<bool> lit;
        for (const layer::ImageLayer* piece : Panel().mFigures[figure].pieces) lit.push_back(piece->mVisible);
        return lit;
    }
};

TEST_F(BoardFigures, AReleaseCompletingALineSetConvertsTheLastChipAndTheBoardFliesTheShapesToThePanel) {
    // Two quarters of the line are lit and committed from earlier chains.
    std::uint32_t counter = 0;
    Panel().AdvanceFigure(2, counter);
    Panel().AdvanceFigure(2, counter);
    Panel().OnShapeArrived(2);
    Panel().OnShapeArrived(2);

    const std::vector<Point> cells = DrawBottomRow();
    ASSERT_EQ(Queue().mQueue.size(), 2u);
    EXPECT_EQ(mBoard->mShapeManager.GetChildren().size(), 2u) << "each line shown over its cells";
    Release(cells.back());
    ASSERT_EQ(mBoard->mExecutions.size(), 1u);
    EXPECT_EQ(Panel().mFigures[2].committed, 0u) << "the set is complete";

    // The set's bonus goes to the chain's last chip; the others leave the board.
    TavrinChip* last = mBoard->ChipAt(7, 7);
    EXPECT_TRUE(last->mKeep);
    EXPECT_TRUE(last->mConversionPending);
    EXPECT_EQ(last->mPendingBonusKind, kBonusLightning);
    for (std::int32_t column = 0; column < 7; ++column) EXPECT_FALSE(mBoard->ChipAt(column, 7)->mKeep) << column;

    // Only the board's frames from here: each line takes off at the step of its fourth cell and
    // counts for the quest then.
    EXPECT_EQ(CellsCollectedAtTakeOffs(), (std::vector<std::uint32_t>{4, 8}));
    EXPECT_EQ(mField.GetQuestPanel()->mEntries[0].current, 2u);
    EXPECT_TRUE(mBoard->mExecutions.empty());
    EXPECT_EQ(mBoard->ChipAt(7, 7), last) << "the kept chip never left its cell";
    EXPECT_TRUE(last->mBonus);
    EXPECT_EQ(last->mBonusKind, kBonusLightning);
    EXPECT_FALSE(last->mKeep || last->mConverting || last->mConversionPending);
    for (std::int32_t column = 0; column < 7; ++column) EXPECT_FALSE(mBoard->ChipAt(column, 7)->mBonus) << column;

    // The board goes on flying them after the chain has ended: 500 units a second, then the fade.
    ASSERT_EQ(Queue().mFlying.size(), 2u);
    EXPECT_EQ(Panel().mFigures[2].quarters, 2u);
    Run(0.3f);
    EXPECT_EQ(Queue().mFlying.size(), 2u) << "a flight of over 470 units is not over yet";
    Run(1.5f);
    EXPECT_TRUE(Queue().mFlying.empty());
    EXPECT_TRUE(mBoard->mShapeManager.GetChildren().empty()) << "arrived shapes are deleted";
    EXPECT_EQ(Panel().mFigures[2].quarters, 0u) << "the fourth arrival wrapped";
    ExpectPanelInStep();
    EXPECT_EQ(Lit(2), std::vector<bool>(4, true)) << "lit while their sparkles play";
    std::size_t sparkles = 0;
    for (const ParticleRecord& record : mField.ScreenParticles().mRecords) sparkles += record.mTimed ? 1 : 0;
    EXPECT_EQ(sparkles, 4u) << "one on each piece";
    for (int i = 0; i < 10; ++i) mField.ScreenParticles().Advance(0.1f);
    EXPECT_EQ(Lit(2), std::vector<bool>(4, false));
}

TEST_F(BoardFigures, AOneCellExecutionBesideAChainTakesNoFigureStep) {
    const std::vector<Point> cells = DrawBottomRow();
    Release(cells.back());
    ASSERT_EQ(mBoard->mExecutions.size(), 1u);
    // The finale's kind of execution, stepping in the same frames as the chain.
    auto single = std::make_unique<ChainExecution>();
    const Point cell(3, 2);
    ASSERT_EQ(single->Init(mBoard.get(), &cell, 1), BR_OK);
    EXPECT_EQ(single->mLightning, nullptr);
    mBoard->mExecutions.push_back(std::move(single));

    Run(0.045f);
    EXPECT_EQ(mBoard->mExecutions[0]->mNextIndex, 1u);
    EXPECT_EQ(mBoard->mExecutions[1]->mNextIndex, 1u) << "both took their first step";
    EXPECT_EQ(Queue().mStepCount, 1u) << "the chain's step alone";
    EXPECT_EQ(CellsCollectedAtTakeOffs(), (std::vector<std::uint32_t>{4, 8}));
    EXPECT_EQ(mField.GetQuestPanel()->mEntries[0].current, 2u);

    // Alone, with a figure still queued: its steps leave the queue as it is.
    std::vector<Point> square = {{4, 4}, {5, 4}, {5, 5}, {4, 5}};
    mBoard->mShapeManager.FindFigures(square.data(), 4);
    ASSERT_EQ(Queue().mQueue.size(), 1u);
    for (const Point& one : square) {
        auto execution = std::make_unique<ChainExecution>();
        execution->Init(mBoard.get(), &one, 1);
        mBoard->mExecutions.push_back(std::move(execution));
    }
    RunUntilIdle();
    EXPECT_EQ(Queue().mStepCount, 0u);
    EXPECT_EQ(Queue().mQueue.size(), 1u);
    mBoard->mShapeManager.Clear();
    Run(2.0f);
    ExpectPanelInStep();
}

TEST_F(BoardFigures, ATapWhileAChainIsCollectedKeepsThatChainsFigures) {
    const struct {
        const char* why;
        Point press, release;
    } taps[] = {
        {"a tap on a chip", {3, 2}, {3, 2}},
        {"a press on a chip let go outside the grid", {3, 2}, {9, 2}},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.why);
        // A fresh board and panel for the row.
        mFrame->RemoveChild(mBoard.get());
        MakeBoard(Filled('r'));
        Show();
        for (FigureRecord& record : Panel().mFigures) record.quarters = record.committed = 0;
        gvtest::SetQuests(*mField.GetQuestPanel(), {{kQuestLineFigure, 5, 0}});

        const std::vector<Point> cells = DrawBottomRow();
        Release(cells.back());
        ASSERT_EQ(mBoard->mExecutions.size(), 1u);
        EXPECT_EQ(Panel().mFigures[2].committed, 2u) << "two lines released";
        Run(0.1f);
        ASSERT_FALSE(mBoard->mExecutions.empty()) << "the tap comes while the chain is collected";
        ASSERT_EQ(mFrames.OnMouseDown(Screen(tap.press), 1), BR_OK);
        ASSERT_EQ(mFrames.OnMouseUp(Screen(tap.release), 1), BR_OK);
        RunUntilIdle();
        Run(2.0f);
        EXPECT_EQ(mField.GetQuestPanel()->mEntries[0].current, 2u) << "both lines counted for the quest";
        EXPECT_EQ(Panel().mFigures[2].quarters, 2u);
        ExpectPanelInStep();
    }
}

}  // namespace

#include "Play/PathArrows.h"
#include "tests/Play/BoardFixture.h"
#include "tests/Play/DrawnBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using math::Point;
using math::Vector3;

constexpr float kCell = 10.0f;

// The centre of a cell in the hit layer's space, whose origin lies 1.5 cells before cell (0, 0).
Vector3 Centre(std::int32_t column, std::int32_t row) {
    return Vector3((static_cast<float>(column) + 1.5f) * kCell, (static_cast<float>(row) + 1.5f) * kCell, 0.0f);
}

std::string ChainOf(const TavrinBoard& board) {
    std::string text;
    for (const Point& cell : board.mPath.GetCells()) {
        if (!text.empty()) text += ' ';
        text += gridboard::CellName(cell);
    }
    return text;
}

class BoardInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mBoard.InitGrid(kCell), BR_OK);
    }
    bool Journaled(const std::string& event) const {
        return std::find(mBoard.mJournal.begin(), mBoard.mJournal.end(), event) != mBoard.mJournal.end();
    }
    void Press(std::int32_t column, std::int32_t row) { mBoard.OnWidgetMouseDown(Centre(column, row), 1); }
    void Drag(std::int32_t column, std::int32_t row) { mBoard.OnCapturedMouseDrag(mCapture, Centre(column, row)); }
    void Release(std::int32_t column, std::int32_t row) { mBoard.OnCapturedMouseUp(mCapture, Centre(column, row), 1); }

    widget::MouseCapture mCapture;
    DrawnBoard mBoard{{"rrrr", "bbbb"}};
};

TEST_F(BoardInput, CellUnderPointTruncatesTowardZero) {
    const struct {
        Vector3 point;
        Point cell;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, {-1, -1}},   {{9.9f, 9.9f, 0.0f}, {-1, -1}},  {{10.0f, 10.0f, 0.0f}, {0, 0}},
        {{15.0f, 25.0f, 0.0f}, {0, 1}},   {{49.9f, 29.9f, 0.0f}, {3, 1}},  {{50.0f, 30.0f, 0.0f}, {4, 2}},
        {{-5.0f, -5.0f, 0.0f}, {-1, -1}}, {{-10.0f, 0.0f, 0.0f}, {-2, -1}},
    };
    for (const auto& c : cases) EXPECT_EQ(mBoard.CellUnderPoint(c.point), c.cell);
}

TEST_F(BoardInput, MarginAndOutsideDrags) {
    Press(0, 0);
    Drag(1, 0);
    // The margin cell above is taken as the current cell but grows nothing.
    Drag(1, -1);
    EXPECT_EQ(mBoard.mCurrentCell, Point(1, -1));
    EXPECT_EQ(ChainOf(mBoard), "0,0 1,0");
    // Beyond the margin the drag is ignored altogether.
    Drag(6, 0);
    EXPECT_EQ(mBoard.mCurrentCell, Point(1, -1));
    Drag(2, 0);
    EXPECT_EQ(ChainOf(mBoard), "0,0 1,0 2,0");
}

TEST_F(BoardInput, PressInTheMarginStartsNothing) {
    Press(-1, 0);
    EXPECT_EQ(mBoard.mPressCell, Point(-1, 0));
    EXPECT_EQ(mBoard.mPath.GetLength(), 0u);
    EXPECT_FALSE(mBoard.mPendingPress);
    Drag(0, 0);
    EXPECT_EQ(mBoard.mPath.GetLength(), 0u);
}

TEST_F(BoardInput, LockedInputRemembersThePressAndEndsTheChainOnRelease) {
    Press(0, 0);
    Drag(1, 0);
    mBoard.ApplyInputLock(BoardInputLock::Locked);
    Drag(2, 0);
    EXPECT_EQ(mBoard.mCurrentCell, Point(2, 0));
    EXPECT_EQ(ChainOf(mBoard), "0,0 1,0");
    mBoard.mJournal.clear();
    // A release that plays nothing ends the chain: no chip stays selected.
    Release(2, 0);
    EXPECT_EQ(ChainOf(mBoard), "");
    EXPECT_EQ(mBoard.mJournal, (std::vector<std::string>{"desel 1,0", "leave 1,0", "desel 0,0", "leave 0,0"}));
    EXPECT_FALSE(mBoard.ChipAt(0, 0)->mShakeOn);

    Press(3, 1);
    EXPECT_TRUE(mBoard.mPendingPress);
    EXPECT_EQ(ChainOf(mBoard), "");
    mBoard.OnWidgetMouseMove(Centre(2, 1));
    EXPECT_EQ(mBoard.mCurrentCell, Point(2, 1));
    // The release forgets the pending press.
    Release(2, 1);
    EXPECT_FALSE(mBoard.mPendingPress);
}

// The board in a frame, driven through the frame manager in screen points: cell (c, r) is
// centred on (100 + 60 c, 80 + 60 r).
class BoardThroughFrames : public boardtest::BoardTest {
protected:
    static math::Vector2 Screen(std::int32_t column, std::int32_t row) {
        return math::Vector2(100.0f + 60.0f * static_cast<float>(column), 80.0f + 60.0f * static_cast<float>(row));
    }
    void Draw(const std::vector<Point>& cells) {
        ASSERT_EQ(mFrames.OnMouseDown(Screen(cells[0].x, cells[0].y), 1), BR_OK);
        for (std::size_t i = 1; i < cells.size(); ++i) ASSERT_EQ(mFrames.OnMouseDrag(Screen(cells[i].x, cells[i].y)), BR_OK);
    }
};

TEST_F(BoardThroughFrames, OnlyAPressInsideTheGridCaptures) {
    MakeBoard(Filled('r'));
    Show();
    // Half a cell into the margin: the hit layer gets it, but no capture and no chain.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(45.0f, 200.0f), 1), BR_OK);
    EXPECT_EQ(mFrames.GetCapture().mWidget, nullptr);
    EXPECT_EQ(mBoard->mPressCell, Point(-1, 2));
    EXPECT_EQ(mBoard->mPath.GetLength(), 0u);
    mFrames.OnMouseUp(math::Vector2(45.0f, 200.0f), 1);

    ASSERT_EQ(mFrames.OnMouseDown(Screen(2, 3) + math::Vector2(10.0f, -5.0f), 1), BR_OK);
    const widget::MouseCapture& capture = mFrames.GetCapture();
    EXPECT_EQ(capture.mWidget, static_cast<widget::Widget*>(mBoard.get()));
    EXPECT_EQ(capture.mLayer, &mBoard->mHitLayer);
    EXPECT_FALSE(capture.mParentSpace);
    // The grab point in the hit layer's space: 1.5 cells of margin before cell (0, 0).
    EXPECT_FLOAT_EQ(capture.mGrabPoint.x, 3.5f * 60.0f + 10.0f);
    EXPECT_FLOAT_EQ(capture.mGrabPoint.y, 4.5f * 60.0f - 5.0f);
    EXPECT_EQ(mBoard->mPressCell, Point(2, 3));
    EXPECT_EQ(ChainOf(*mBoard), "2,3");
    EXPECT_EQ(shelltest::RecordedSounds(), (std::vector<std::wstring>{L"game_chip_select"}));

    // Captured drags arrive in the same space.
    ASSERT_EQ(mFrames.OnMouseDrag(Screen(3, 3)), BR_OK);
    ASSERT_EQ(mFrames.OnMouseDrag(Screen(3, 4)), BR_OK);
    EXPECT_EQ(ChainOf(*mBoard), "2,3 3,3 3,4");
    ASSERT_EQ(mFrames.OnMouseUp(Screen(3, 4), 1), BR_OK);
    EXPECT_EQ(mFrames.GetCapture().mWidget, nullptr);
}

TEST_F(BoardThroughFrames, ReleaseTable) {
    const struct {
        const char* name;
        std::vector<Point> cells;
        bool busy;
        bool locked;
        std::size_t executions;
        // The widget disabled under the held chain, as a pause that did not end it would leave it.
        bool disabled;
        std::uint32_t movesLeft;
        std::uint32_t counter;
    } cases[] = {
        {"one chip", {{0, 0}}, false, false, 0, false, 10, 7},
        {"two chips", {{0, 0}, {1, 0}}, false, false, 0, false, 10, 7},
        {"three chips play", {{0, 0}, {1, 0}, {2, 0}}, false, false, 1, false, 9, 0},
        {"five chips play", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, false, false, 1, false, 9, 0},
        {"an execution started meanwhile", {{0, 0}, {1, 0}, {2, 0}}, true, false, 1, false, 10, 7},
        {"input locked meanwhile", {{0, 0}, {1, 0}, {2, 0}}, false, true, 0, false, 10, 7},
        {"board disabled meanwhile", {{0, 0}, {1, 0}, {2, 0}}, false, false, 0, true, 10, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mFrames.RemoveAllFrames(false, false);
        if (mBoard != nullptr) mFrame->RemoveChild(mBoard.get());
        ASSERT_EQ(mFrames.ShowFrame(mFrame, false, true, false), BR_OK);
        // A new bar each case, as every level start makes one.
        // The chain before ended (its count back to 0) and seven chips of this one have scored.
        mField.OnChainPlayed();
        ASSERT_EQ(mField.WithMoves(10, mLayout.get()), BR_OK);
        mField.ScoreChips(7);
        MakeBoard(Filled('r'));
        Show();
        Draw(c.cells);
        ASSERT_EQ(mBoard->mPath.GetLength(), c.cells.size());
        if (c.busy) {
            auto other = std::make_unique<ChainExecution>();
            const Point cell(7, 7);
            other->Init(mBoard.get(), &cell, 1);
            mBoard->mExecutions.push_back(std::move(other));
        }
        mBoard->ApplyInputLock(c.locked ? BoardInputLock::Locked : BoardInputLock::Free);
        ASSERT_EQ(mBoard->SetDisabled(c.disabled), BR_OK);
        ASSERT_EQ(mFrames.OnMouseUp(Screen(c.cells.back().x, c.cells.back().y), 1), BR_OK);
        EXPECT_EQ(mBoard->mExecutions.size(), c.executions);
        EXPECT_EQ(mField.View().MovesLeft(), c.movesLeft);
        EXPECT_EQ(mField.View().ChainCount(), c.counter);
        // Whatever happened, the chain is over, no chip is left selected and no arrow remains.
        EXPECT_EQ(mBoard->mPath.GetLength(), 0u);
        EXPECT_EQ(mBoard->GetPathArrows()->GetCount(), 0u);
        for (const Point& cell : c.cells) EXPECT_FALSE(mBoard->ChipAt(cell.x, cell.y)->mShakeOn);
        if (c.executions == 1 && !c.busy) {
            // The played chain's cells wait blocked for their collection.
            for (const Point& cell : c.cells) EXPECT_TRUE(mBoard->GetCell(cell).mBlocked);
        }
    }
}

TEST_F(BoardThroughFrames, DisablingTheBoardLetsItsHeldChainGoAndADisabledBoardTakesNone) {
    mField.ScoreChips(7);
    MakeBoard(Filled('r'));
    Show();
    Draw({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_EQ(ChainOf(*mBoard), "0,0 1,0 2,0");
    // A second press while the input is locked waits, as behind a running execution.
    mBoard->ApplyInputLock(BoardInputLock::Locked);
    mBoard->OnWidgetMouseDown(math::Vector3(3.5f * 60.0f, 1.5f * 60.0f, 0.0f), 1);
    mBoard->ApplyInputLock(BoardInputLock::Free);
    ASSERT_TRUE(mBoard->mPendingPress);
    ASSERT_EQ(mBoard->SetBoardDisabled(true), BR_OK);
    EXPECT_TRUE(mBoard->IsDisabled());
    // The chain ends as a cancelled one, the pointer is free and no press waits.
    EXPECT_EQ(ChainOf(*mBoard), "");
    EXPECT_EQ(mBoard->GetPathArrows()->GetCount(), 0u);
    for (std::int32_t column = 0; column < 3; ++column) EXPECT_FALSE(mBoard->ChipAt(column, 0)->mShakeOn);
    EXPECT_EQ(mFrames.GetCapture().mWidget, nullptr);
    EXPECT_FALSE(mBoard->mPressed);
    EXPECT_FALSE(mBoard->mPendingPress);

    // The held button goes on and lets go; then a new drag on the disabled board.
    ASSERT_EQ(mFrames.OnMouseDrag(Screen(3, 0)), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(Screen(3, 0), 1), BR_OK);
    Draw({{0, 1}, {1, 1}, {2, 1}});
    EXPECT_EQ(mFrames.GetCapture().mWidget, nullptr);
    ASSERT_EQ(mFrames.OnMouseUp(Screen(2, 1), 1), BR_OK);
    EXPECT_EQ(ChainOf(*mBoard), "");
    EXPECT_FALSE(mBoard->mPendingPress);
    EXPECT_TRUE(mBoard->mExecutions.empty());
    EXPECT_EQ(mField.View().MovesLeft(), 10u);
    EXPECT_EQ(mField.View().ChainCount(), 7u);

    // Enabled again, the board takes chains as before.
    ASSERT_EQ(mBoard->SetBoardDisabled(false), BR_OK);
    Draw({{0, 1}, {1, 1}, {2, 1}});
    ASSERT_EQ(mFrames.OnMouseUp(Screen(2, 1), 1), BR_OK);
    EXPECT_EQ(mBoard->mExecutions.size(), 1u);
    EXPECT_EQ(mField.View().MovesLeft(), 9u);
}

}  // namespace

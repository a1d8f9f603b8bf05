#include "tests/Play/DrawnBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using math::Point;
using math::Vector2;

constexpr float kCell = 10.0f;

// The centre of a cell in the hit layer's space, whose origin lies 1.5 cells before cell (0, 0).
Vector2 Centre(std::int32_t column, std::int32_t row) {
    return Vector2((static_cast<float>(column) + 1.5f) * kCell, (static_cast<float>(row) + 1.5f) * kCell);
}

class BoardInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mBoard.Init(), BR_OK);
        mBoard.mCellWidth = kCell;
        mBoard.mCellHeight = kCell;
    }
    bool Journaled(const std::string& event) const {
        return std::find(mBoard.mJournal.begin(), mBoard.mJournal.end(), event) != mBoard.mJournal.end();
    }
    std::string Chain() const {
        std::string text;
        for (const Point& cell : mBoard.mPath.GetCells()) text += (text.empty() ? "" : " ") + gridboard::CellName(cell);
        return text;
    }

    DrawnBoard mBoard{{"rrrr", "bbbb"}};
};

TEST_F(BoardInput, CellUnderPointTruncatesTowardZero) {
    const struct {
        Vector2 point;
        Point cell;
    } cases[] = {
        {{0.0f, 0.0f}, {-1, -1}},   {{9.9f, 9.9f}, {-1, -1}},  {{10.0f, 10.0f}, {0, 0}},
        {{15.0f, 25.0f}, {0, 1}},   {{49.9f, 29.9f}, {3, 1}},  {{50.0f, 30.0f}, {4, 2}},
        {{-5.0f, -5.0f}, {-1, -1}}, {{-10.0f, 0.0f}, {-2, -1}},
    };
    for (const auto& c : cases) EXPECT_EQ(mBoard.CellUnderPoint(c.point), c.cell);
}

TEST_F(BoardInput, PressDragAndReleaseOfAValidChain) {
    mBoard.OnWidgetMouseDown(Centre(0, 0), 1);
    EXPECT_EQ(mBoard.mPressCell, Point(0, 0));
    mBoard.OnCapturedMouseDrag(Centre(1, 0));
    mBoard.OnCapturedMouseDrag(Centre(2, 0));
    EXPECT_EQ(Chain(), "0,0 1,0 2,0");
    EXPECT_EQ(mBoard.mCurrentCell, Point(2, 0));
    mBoard.mJournal.clear();
    mBoard.mIdleTimer = 3.0f;
    EXPECT_EQ(mBoard.OnCapturedMouseUp(Centre(2, 0), 1), BR_OK);
    EXPECT_EQ(mBoard.mPath.GetLength(), 0u);
    EXPECT_EQ(mBoard.mIdleTimer, 0.0f);
    // A played chain keeps its chips in the valid-chain state for the execution.
    EXPECT_TRUE(Journaled("desel 0,0"));
    EXPECT_FALSE(Journaled("leave 0,0"));
}

TEST_F(BoardInput, ReleaseBelowThreeCancels) {
    mBoard.OnWidgetMouseDown(Centre(0, 0), 1);
    mBoard.OnCapturedMouseDrag(Centre(1, 0));
    mBoard.mJournal.clear();
    mBoard.OnCapturedMouseUp(Centre(1, 0), 1);
    EXPECT_EQ(mBoard.mPath.GetLength(), 0u);
    EXPECT_EQ(mBoard.mJournal,
              (std::vector<std::string>{"desel 1,0", "leave 1,0", "desel 0,0", "leave 0,0"}));
}

TEST_F(BoardInput, MarginAndOutsideDrags) {
    mBoard.OnWidgetMouseDown(Centre(0, 0), 1);
    mBoard.OnCapturedMouseDrag(Centre(1, 0));
    // The margin cell above is taken as the current cell but grows nothing.
    mBoard.OnCapturedMouseDrag(Centre(1, -1));
    EXPECT_EQ(mBoard.mCurrentCell, Point(1, -1));
    EXPECT_EQ(Chain(), "0,0 1,0");
    // Beyond the margin the drag is ignored altogether.
    mBoard.OnCapturedMouseDrag(Centre(6, 0));
    EXPECT_EQ(mBoard.mCurrentCell, Point(1, -1));
    mBoard.OnCapturedMouseDrag(Centre(2, 0));
    EXPECT_EQ(Chain(), "0,0 1,0 2,0");
}

TEST_F(BoardInput, PressInTheMarginStartsNothing) {
    mBoard.OnWidgetMouseDown(Centre(-1, 0), 1);
    EXPECT_EQ(mBoard.mPressCell, Point(-1, 0));
    EXPECT_EQ(mBoard.mPath.GetLength(), 0u);
    EXPECT_FALSE(mBoard.mPendingPress);
    mBoard.OnCapturedMouseDrag(Centre(0, 0));
    EXPECT_EQ(mBoard.mPath.GetLength(), 0u);
}

TEST_F(BoardInput, LockedInputRemembersThePressAndKeepsTheChain) {
    mBoard.OnWidgetMouseDown(Centre(0, 0), 1);
    mBoard.OnCapturedMouseDrag(Centre(1, 0));
    mBoard.mInputLocked = true;
    mBoard.OnCapturedMouseDrag(Centre(2, 0));
    EXPECT_EQ(mBoard.mCurrentCell, Point(2, 0));
    EXPECT_EQ(Chain(), "0,0 1,0");
    mBoard.OnCapturedMouseUp(Centre(2, 0), 1);
    EXPECT_EQ(Chain(), "0,0 1,0");

    mBoard.OnWidgetMouseDown(Centre(3, 1), 1);
    EXPECT_TRUE(mBoard.mPendingPress);
    EXPECT_EQ(Chain(), "0,0 1,0");
    mBoard.OnWidgetMouseMove(Centre(2, 1));
    EXPECT_EQ(mBoard.mCurrentCell, Point(2, 1));
    // The release forgets the pending press.
    mBoard.OnCapturedMouseUp(Centre(2, 1), 1);
    EXPECT_FALSE(mBoard.mPendingPress);
}

}  // namespace

#include "Core/Base/MathUtil.h"
#include "Play/PathArrows.h"

#include <gtest/gtest.h>

namespace {

using math::Vector3;

// Three chain cells 60 units apart: right, then down.
class PathArrowsTest : public ::testing::Test {
protected:
    void SetUp() override { mArrows.SetCapacity(4); }
    void Add(std::initializer_list<Vector3> points) {
        for (const Vector3& point : points) mArrows.AddPoint(point);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 0.005f; t += 0.01f) mArrows.Update(0.01f);
    }

    PathArrows mArrows;
};

TEST_F(PathArrowsTest, TwoCellsGiveOneStillArrowAtTheMidpoint) {
    Add({{100, 80, 0}, {160, 80, 0}});
    Run(1.0f);
    EXPECT_EQ(mArrows.mTimer, 0.0f);
    EXPECT_EQ(mArrows.mBob, 0.0f);
    Vector3 position;
    float rotation = 0.0f;
    mArrows.GetArrow(1, position, rotation);
    EXPECT_EQ(position, Vector3(130, 80, 0));
    // The picture points down at rest: a link to the right turns it a quarter.
    EXPECT_FLOAT_EQ(rotation, math::kHalfPi);
    mArrows.AddPoint({160, 140, 0});
    mArrows.GetArrow(2, position, rotation);
    EXPECT_FLOAT_EQ(rotation, 0.0f);
}

TEST_F(PathArrowsTest, FromThreeCellsEveryArrowBobsOutOfPhase) {
    Add({{100, 80, 0}, {160, 80, 0}, {160, 140, 0}});
    Run(0.1f);
    EXPECT_FLOAT_EQ(mArrows.mBob, 1.0f);
    float largest = 0.0f;
    for (int frame = 0; frame < 100; ++frame) {
        mArrows.Update(0.01f);
        Vector3 first;
        Vector3 second;
        float rotation = 0.0f;
        mArrows.GetArrow(1, first, rotation);
        mArrows.GetArrow(2, second, rotation);
        // Along its link, 3 % of the link at full strength, each link 0.5 rad behind the one before.
        EXPECT_FLOAT_EQ(first.y, 80.0f);
        EXPECT_NEAR(first.x, 130.0f - 60.0f * 0.03f * std::sin(mArrows.mTimer * 10.0f + 0.5f), 1e-3f);
        EXPECT_FLOAT_EQ(second.x, 160.0f);
        EXPECT_NEAR(second.y, 110.0f - 60.0f * 0.03f * std::sin(mArrows.mTimer * 10.0f + 1.0f), 1e-3f);
        largest = std::max(largest, std::abs(first.x - 130.0f));
    }
    EXPECT_NEAR(largest, 1.8f, 0.01f);
}

TEST_F(PathArrowsTest, BelowThreeTheClockStopsAndTheBobFades) {
    Add({{100, 80, 0}, {160, 80, 0}, {160, 140, 0}});
    Run(0.5f);
    mArrows.RemovePoint();
    mArrows.Update(0.01f);
    EXPECT_EQ(mArrows.mTimer, 0.0f);
    EXPECT_GT(mArrows.mBob, 0.5f);
    Run(0.09f);
    EXPECT_LE(mArrows.mBob, 0.011f);
    Run(0.02f);
    EXPECT_EQ(mArrows.mBob, 0.0f);
}

TEST_F(PathArrowsTest, PointsStayWithinTheirRoom) {
    Add({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(mArrows.GetCount(), 4u);
    EXPECT_EQ(mArrows.mPoints[3], Vector3(4, 0, 0));
    for (int i = 0; i < 6; ++i) mArrows.RemovePoint();
    EXPECT_EQ(mArrows.GetCount(), 0u);
    mArrows.AddPoint({7, 0, 0});
    EXPECT_EQ(mArrows.mPoints[0], Vector3(7, 0, 0));
}

}  // namespace

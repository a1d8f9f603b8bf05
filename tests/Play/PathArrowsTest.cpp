/*
 * Checks the arrows drawn between neighbouring points of a chain: where they sit, how they turn
 * and bob, how many points are held, and what reaches the renderer. The fixture adds points and
 * advances the clock in steps of 0.01 s, then compares GetArrow and the timer and bob fields with
 * values worked out by hand. The drawing test has its own PathArrows and measures the recorded
 * vertices against GetArrow, so it relies on the positions the earlier tests establish.
 */
#include "Core/Base/MathUtil.h"
#include "Core/Render/TextureHandle.h"
#include "Play/PathArrows.h"
#include "tests/Core/Render/DrawFixture.h"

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
        // Stopping half a step early keeps float rounding from adding or losing an update: 0.1 s
        // gives exactly 10 updates.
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
    // Arrow i lies between points i - 1 and i, so the first index is 1; here x is (100 + 160) / 2
    // = 130.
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
    // The ten updates above are enough for the bob to grow from 0 to full strength, which the
    // formulas below assume.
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
    // The 100 frames sweep about 10 rad, more than a full swing, in steps of 0.1 rad. Some frame
    // is therefore within 0.05 rad of a peak, close enough to 60 * 0.03 = 1.8 for the tolerance.
    EXPECT_NEAR(largest, 1.8f, 0.01f);
}

TEST_F(PathArrowsTest, BelowThreeTheClockStopsAndTheBobFades) {
    Add({{100, 80, 0}, {160, 80, 0}, {160, 140, 0}});
    Run(0.5f);
    mArrows.RemovePoint();
    mArrows.Update(0.01f);
    // The timer drops to 0 at the first update, while the bob fades over several, so the arrows
    // settle without a jump.
    EXPECT_EQ(mArrows.mTimer, 0.0f);
    EXPECT_GT(mArrows.mBob, 0.5f);
    Run(0.09f);
    EXPECT_LE(mArrows.mBob, 0.011f);
    Run(0.02f);
    EXPECT_EQ(mArrows.mBob, 0.0f);
}

TEST_F(PathArrowsTest, PointsStayWithinTheirRoom) {
    Add({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    // The fifth point is dropped and the fourth stays in its slot.
    EXPECT_EQ(mArrows.GetCount(), 4u);
    EXPECT_EQ(mArrows.mPoints[3], Vector3(4, 0, 0));
    // Two of the six removals meet an empty chain; the unsigned count must stay at 0, so that the
    // next point lands in slot 0.
    for (int i = 0; i < 6; ++i) mArrows.RemovePoint();
    EXPECT_EQ(mArrows.GetCount(), 0u);
    mArrows.AddPoint({7, 0, 0});
    EXPECT_EQ(mArrows.mPoints[0], Vector3(7, 0, 0));
}

}  // namespace

namespace {

// Drawn through a recording renderer: one quad per link, centred where GetArrow says, the
// picture's length (its height: it points down at rest) along the link.
TEST(PathArrowsDraw, OneQuadPerLinkAlongItsLink) {
    render::test::DrawFixture f;
    auto* texture = new render::test::FakeTexture(&f.mRender, 6, 10);
    auto* handle = new render::TextureHandle;
    handle->SetOwnTexture(texture);
    PathArrows arrows;
    arrows.SetTexture(handle);
    arrows.SetCapacity(8);
    arrows.AddPoint({100, 80, 0});
    ASSERT_EQ(arrows.Draw(f.mGraphics.get()), BR_OK);
    EXPECT_TRUE(f.Vertices2D().empty());

    arrows.AddPoint({160, 80, 0});
    arrows.AddPoint({160, 140, 0});
    // Moves the arrows off their midpoints, so the quads must follow the bob and not just the
    // links.
    for (int i = 0; i < 23; ++i) arrows.Update(0.01f);
    ASSERT_EQ(arrows.Draw(f.mGraphics.get()), BR_OK);
    const std::vector<render::SVertex2D> vertices = f.Vertices2D();
    ASSERT_EQ(vertices.size(), 8u);
    for (std::uint32_t link = 1; link <= 2; ++link) {
        SCOPED_TRACE(link);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (std::uint32_t k = 0; k < 4; ++k) {
            const render::SVertex2D& v = vertices[(link - 1) * 4 + k];
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        Vector3 position;
        float rotation = 0.0f;
        arrows.GetArrow(link, position, rotation);
        // The device's half pixel moves every vertex by (-0.5, -0.5).
        EXPECT_NEAR((minX + maxX) / 2.0f + 0.5f, position.x, 1e-3f);
        EXPECT_NEAR((minY + maxY) / 2.0f + 0.5f, position.y, 1e-3f);
        // The 6 by 10 picture lies on its side for the link to the right and stands upright for
        // the link down.
        EXPECT_NEAR(maxX - minX, link == 1 ? 10.0f : 6.0f, 1e-3f);
        EXPECT_NEAR(maxY - minY, link == 1 ? 6.0f : 10.0f, 1e-3f);
    }
    ASSERT_EQ(f.Replay(), BR_OK);
    // Two quads of two triangles each.
    EXPECT_EQ(f.DrawnPrimitives(), 4u);
    ASSERT_FALSE(f.mRender.mDraws.empty());
    EXPECT_EQ(f.mRender.mDraws.back().mState.mBlendMode, 1u);
}

}  // namespace

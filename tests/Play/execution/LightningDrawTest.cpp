/*
 * Builds three lightning segments by hand, draws them into a recording fixture and checks the
 * recorded vertices, then replays the recording to check the blend state of the last draw.
 */
#include "Core/Render/TextureHandle.h"
#include "Play/PathExecutionLightning.h"
#include "tests/Core/Render/DrawFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Only lit segments are drawn, additively, each its part of the picture scaled, turned and
// centred on its position.
TEST(LightningDraw, LitSegmentsOnlyAdditiveCentredOnTheirPositions) {
    render::test::DrawFixture f;
    auto* texture = new render::test::FakeTexture(&f.mRender, 64, 32);
    auto* handle = new render::TextureHandle;
    handle->SetOwnTexture(texture);
    PathExecutionLightning lightning;
    lightning.mTexture = handle;
    for (const float alpha : {0.0f, 0.5f, 1.0f}) {
        LightningSegment& s = lightning.mSegments.emplace_back();
        s.mAlpha = alpha;
        s.mScaleX = s.mScaleY = 2.0f;
        s.mSource[2] = 32.0f;
        s.mSource[3] = 16.0f;
        // The size already counts the segment just added, so the centres fall at x = 160, 220 and
        // 280.
        s.mPosition = math::Vector3(100.0f + 60.0f * static_cast<float>(lightning.mSegments.size()), 80.0f, 0.0f);
        // The last one turned down.
        s.mRotation = alpha == 1.0f ? -1.5707963f : 0.0f;
    }
    ASSERT_EQ(lightning.Draw(f.mGraphics.get()), BR_OK);
    const std::vector<render::SVertex2D> vertices = f.Vertices2D();
    // Four vertices per quad: the segment with alpha 0 adds none, the other two give 8.
    ASSERT_EQ(vertices.size(), 8u);
    for (std::uint32_t quad = 0; quad < 2; ++quad) {
        SCOPED_TRACE(quad);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (std::uint32_t k = 0; k < 4; ++k) {
            const render::SVertex2D& v = vertices[quad * 4 + k];
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        // Quad 0 belongs to segment 1, because the unlit segment 0 has no quad.
        const math::Vector3& position = lightning.mSegments[quad + 1].mPosition;
        // The vertices lie half a unit below the position on both axes, so the half is added back.
        EXPECT_NEAR((minX + maxX) / 2.0f + 0.5f, position.x, 1e-3f);
        EXPECT_NEAR((minY + maxY) / 2.0f + 0.5f, position.y, 1e-3f);
        // 32 by 16 scaled by 2 is 64 by 32; the quarter turn swaps the sides.
        EXPECT_NEAR(maxX - minX, quad == 0 ? 64.0f : 32.0f, 1e-3f);
        EXPECT_NEAR(maxY - minY, quad == 0 ? 32.0f : 64.0f, 1e-3f);
    }
    ASSERT_EQ(f.Replay(), BR_OK);
    ASSERT_FALSE(f.mRender.mDraws.empty());
    EXPECT_EQ(f.mRender.mDraws.back().mState.mBlendMode, 2u);
}

}  // namespace

// The recording renderer's fill figure: what a frame's draws cover in pixels of their target,
// clipped to it, summed over every draw (overlaps count each time), and in screens; worked out
// only for a renderer asked for it.
#include "DrawFixture.h"

#include "Core/Render/TextureHandle.h"

#include <gtest/gtest.h>

#include <memory>

namespace render::test {
namespace {

TEST(FillFigureTest, DrawsAddTheirClippedAreaInPixelsOfTheTarget) {
    struct Row {
        const char* name;
        float rect[4];  // x, y, width, height in game units (1:1 pixels here)
        double pixels;
    };
    const Row rows[] = {
        {"the whole back buffer", {0, 0, 1024, 768}, 1024.0 * 768.0},
        {"a small rectangle", {100, 200, 30, 40}, 1200.0},
        {"half of it beyond the right edge", {512, 0, 1024, 768}, 512.0 * 768.0},
        {"wholly outside", {-500, -500, 100, 100}, 0.0},
        {"across a corner", {-10, -10, 20, 20}, 100.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawFixture f;
        f.mRender.mMeasuresFill = true;
        const float colour[4] = {1, 1, 1, 1};
        f.mGraphics->SetColor(colour);
        f.mGraphics->DrawRect(row.rect);
        f.mGraphics.reset();
        ASSERT_EQ(f.Replay(), BR_OK);
        // The half-pixel offset moves the rectangle but keeps its area.
        EXPECT_NEAR(f.mRender.mFilledPixels, row.pixels, 1.0 + row.pixels * 1e-5);
    }
}

TEST(FillFigureTest, ImagesAndOverlapsCountEachDrawInScreens) {
    DrawFixture f;
    f.mRender.mMeasuresFill = true;
    auto handle = std::make_unique<TextureHandle>();
    handle->SetOwnTexture(new FakeTexture(&f.mRender, 256, 128));
    // Three times at the same place.
    for (int i = 0; i < 3; ++i) f.mGraphics->DrawImage(handle.get());
    const float colour[4] = {0, 0, 0, 1};
    const float screen[4] = {0, 0, 1024, 768};
    f.mGraphics->SetColor(colour);
    f.mGraphics->DrawRect(screen);
    f.mGraphics.reset();
    ASSERT_EQ(f.Replay(), BR_OK);
    EXPECT_NEAR(f.mRender.mFilledPixels, 3 * 256.0 * 128.0 + 1024.0 * 768.0, 4.0);
    EXPECT_NEAR(f.mRender.FillScreens(), 1.0 + 3 * 256.0 * 128.0 / (1024.0 * 768.0), 1e-5);
}

// Every test and the level bot replay on this renderer: reading each draw's vertices back is
// left to those that ask for the figure.
TEST(FillFigureTest, ARendererNotAskedForTheFigureWorksNoneOut) {
    DrawFixture f;
    const float colour[4] = {1, 1, 1, 1};
    const float screen[4] = {0, 0, 1024, 768};
    f.mGraphics->SetColor(colour);
    f.mGraphics->DrawRect(screen);
    f.mGraphics.reset();
    ASSERT_EQ(f.Replay(), BR_OK);
    EXPECT_EQ(f.DrawnPrimitives(), 2u);
    EXPECT_EQ(f.mRender.mFilledPixels, 0.0);
}

}  // namespace
}  // namespace render::test

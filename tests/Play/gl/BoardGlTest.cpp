// The board on the device, built from the generated content set: the title screen's sky
// behind the chessboard, the four gems and the four bonus chips, and a chain of five being
// drawn with its bobbing arrows. Written to board_chain.png in the build folder.

#include "Core/Base/Random.h"
#include "Play/PathArrows.h"
#include "tests/Play/gl/BoardDeviceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using boardgl::kTick;
using boardgl::Screen;

class BoardGlTest : public boardgl::BoardDeviceTest {};

TEST_F(BoardGlTest, AChainOfFiveWithItsArrows) {
    layer::Layer* root = mFrame->GetLayer();
    ASSERT_NO_FATAL_FAILURE(AddBackground());

    math::GetRandomSeed() = 7;
    mBoard = std::make_unique<DrawnBoard>(std::vector<std::string>{
        "bgybgybg",
        "yrrrgb#y",
        "gbyrybgb",
        "bgyrgyby",
        "ybgbyrgb",
        "gyrgb*yg",
        "b+ybgryb",
        "ygbyr@gy",
    });
    ASSERT_EQ(mBoard->Init(mLayout.get(), &mField), BR_OK);
    ASSERT_EQ(mFrame->AddChild(mBoard.get(), root), BR_OK);
    root->AddChild(&mField.ScreenParticles());

    ASSERT_EQ(mFrames.OnMouseDown(Screen(1, 1), 1), BR_OK);
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {3, 2}, {3, 3}}) {
        ASSERT_EQ(mFrames.OnMouseDrag(Screen(column, row)), BR_OK);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    }
    ASSERT_EQ(mBoard->mPath.GetLength(), 5u);
    ASSERT_EQ(mBoard->GetPathArrows()->GetCount(), 5u);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    EXPECT_GT(mBoard->GetPathArrows()->mBob, 0.99f);
    ASSERT_NO_FATAL_FAILURE(mDevice.DrawAndCapture(mFrames, boardgl::fs::path(GV_BUILD_FOLDER) / "board_chain.png", mPixels));

    // The arrow between two chips is drawn in its cream over the board; a plain gem's centre
    // keeps the colour of its gem.
    const std::uint32_t arrow = Pixel((Screen(1, 1) + Screen(2, 1)) * 0.5f);
    EXPECT_GT(gvtest::Channel(arrow, 16), 0xC0);
    EXPECT_GT(gvtest::Channel(arrow, 8), 0xA0);
    const std::uint32_t green = Pixel(Screen(0, 2) + math::Vector2(0.0f, 10.0f));
    EXPECT_GT(gvtest::Channel(green, 8), gvtest::Channel(green, 16));
    mFrames.OnMouseUp(Screen(3, 3), 1);
    root->RemoveChild(&mField.ScreenParticles());
}

}  // namespace

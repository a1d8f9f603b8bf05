// A chain executing on the device, from the generated content set: seven chips with a bomb
// fifth are released, the lightning runs along the chain as its chips are collected with their
// crusts, and the bomb blasts its rings. Written to board_chain_lightning.png and
// board_blast.png in the build folder.

#include "Core/Base/Random.h"
#include "Play/PathExecutionLightning.h"
#include "tests/Play/gl/BoardDeviceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using boardgl::kTick;
using boardgl::Screen;

class ExecutionGlTest : public boardgl::BoardDeviceTest {
protected:
    // The frame with the level's effect holders advanced as the level controller does.
    void Tick() {
        ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
        mField.FieldParticles().Advance(kTick);
        mField.ScreenParticles().Advance(kTick);
        mField.Movies().Advance(kTick);
    }
};

TEST_F(ExecutionGlTest, TheChainsLightningAndABombBlast) {
    layer::Layer* root = mFrame->GetLayer();
    ASSERT_NO_FATAL_FAILURE(AddBackground());

    math::GetRandomSeed() = 11;
    mBoard = std::make_unique<DrawnBoard>(std::vector<std::string>{
        "bgybgybg",
        "yrrrgbgy",
        "gbyrybgb",
        "bgy*gyby",
        "ybgrrygb",
        "gyrgbryg",
        "b+ybgryb",
        "ygbyr@gy",
    });
    ASSERT_EQ(mBoard->Init(mLayout.get(), &mField), BR_OK);
    mBoard->SetBonusValues(BonusSizes(8, 0));
    mField.WithScorePanel();
    mField.InState(GameFieldState::Playing);
    root->AddChild(&mField.FieldParticles());
    ASSERT_EQ(mFrame->AddChild(mBoard.get(), root), BR_OK);
    root->AddChild(&mField.Movies());
    root->AddChild(&mField.ScreenParticles());

    ASSERT_EQ(mFrames.OnMouseDown(Screen(1, 1), 1), BR_OK);
    for (const auto& [column, row] :
         std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 4}}) {
        ASSERT_EQ(mFrames.OnMouseDrag(Screen(column, row)), BR_OK);
        Tick();
    }
    ASSERT_EQ(mBoard->mPath.GetLength(), 7u);
    ASSERT_EQ(mFrames.OnMouseUp(Screen(4, 4), 1), BR_OK);
    ASSERT_EQ(mBoard->mExecutions.size(), 1u);
    const ChainExecution& execution = *mBoard->mExecutions.front();
    ASSERT_NE(execution.mLightning, nullptr);
    // The lightning has run along the first three chips at 0.12 s.
    for (int i = 0; i < 9; ++i) Tick();
    ASSERT_NO_FATAL_FAILURE(
        mDevice.DrawAndCapture(mFrames, boardgl::fs::path(GV_BUILD_FOLDER) / "board_chain_lightning.png", mPixels));
    // The bomb, fifth, goes at 0.2 s; the lightning runs on to the last chip at 0.28 s.
    for (int i = 0; i < 8; ++i) Tick();
    ASSERT_FALSE(execution.mEffects.empty());
    ASSERT_NO_FATAL_FAILURE(mDevice.DrawAndCapture(mFrames, boardgl::fs::path(GV_BUILD_FOLDER) / "board_blast.png", mPixels));
    // Six rubies: 50 three times, 60, 70, 80; the bomb scores nothing.
    EXPECT_EQ(mField.View().Score(), 360u);

    for (int i = 0; i < 240 && !mBoard->mExecutions.empty(); ++i) Tick();
    EXPECT_TRUE(mBoard->mExecutions.empty());
    root->RemoveChild(&mField.ScreenParticles());
    root->RemoveChild(&mField.Movies());
    root->RemoveChild(&mField.FieldParticles());
}

}  // namespace

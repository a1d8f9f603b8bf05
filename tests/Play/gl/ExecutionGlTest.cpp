// A chain executing on the device, from the generated content set: seven chips with a bomb
// fifth are released, the lightning runs along the chain as its chips are collected with their
// crusts, and the bomb blasts its rings. Written to board_chain_lightning.png and
// board_blast.png in the build folder.

#include "Core/Base/Random.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Play/GameField.h"
#include "Play/PathExecutionLightning.h"
#include "Shell/LayoutHelpers.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tests/Play/DrawnBoard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kTick = 1.0f / 60.0f;

math::Vector2 Screen(std::int32_t column, std::int32_t row) {
    return math::Vector2(494.0f + 60.0f * static_cast<float>(column), 174.0f + 60.0f * static_cast<float>(row));
}

class ExecutionGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = fs::current_path();
        fs::current_path(GV_BUILD_FOLDER);
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        ASSERT_NO_FATAL_FAILURE(mDevice.Open(L"GleamvaleBlastTest", kWidth, kHeight));
        gRender = mDevice.Render();
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        particles.mFolder = "data/fx/";
        particles.Load("fx2.ptc", mDevice.Render());
        mLayout.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/interface"));
        ASSERT_NE(mLayout, nullptr);
        mSky.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/main_menu"));
        ASSERT_NE(mSky, nullptr);
        mFrame = new widget::BaseBoard;
        mFrame->SetRect(math::Vector4(0, 0, kWidth, kHeight));
        ASSERT_EQ(mFrames.ShowFrame(mFrame, false, true, false), BR_OK);
    }
    void TearDown() override {
        mFrames.RemoveAllFrames(false, false);
        if (mBoard != nullptr) mFrame->RemoveChild(mBoard.get());
        mBoard.reset();
        for (LayoutItem& item : mItems) LayoutItem::Release(item);
        mFrame->ClearChildren(false, false);
        delete mFrame;
        mLayout.reset();
        mSky.reset();
        render::ParticleSystem::Instance().ClearAtlases();
        gRender = nullptr;
        file::FileManager::Instance().mMounts.clear();
        fs::current_path(mPrevious);
    }
    // The frame with the level's effect holders advanced as the level controller does.
    void Tick() {
        ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
        mField.mFieldParticles.Advance(kTick);
        mField.mScreenParticles.Advance(kTick);
        mField.mMovies.Advance(kTick);
    }

    fs::path mPrevious;
    gvtest::DeviceScene mDevice;
    std::unique_ptr<file::ImageContainer> mLayout;
    std::unique_ptr<file::ImageContainer> mSky;
    widget::FrameManager mFrames;
    widget::BaseBoard* mFrame = nullptr;
    std::vector<LayoutItem> mItems;
    GameField mField;
    std::unique_ptr<DrawnBoard> mBoard;
    std::vector<std::uint32_t> mPixels;
};

TEST_F(ExecutionGlTest, TheChainsLightningAndABombBlast) {
    layer::Layer* root = mFrame->GetLayer();
    for (const wchar_t* element : {L"back/back", L"back/ground"}) mItems.push_back(CreateLayoutImage(mSky.get(), element, root));
    mItems.push_back(CreateLayoutImage(mLayout.get(), L"field/chess/chees", root));
    for (const LayoutItem& item : mItems) ASSERT_NE(static_cast<layer::ImageLayer*>(item.layer)->GetImage(), nullptr);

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
    mBoard->mBonusValues.mBomb = 8;
    mField.mScorePanel = std::make_unique<ScorePanel>();
    mField.mState = GameFieldState::Playing;
    root->AddChild(&mField.mFieldParticles);
    ASSERT_EQ(mFrame->AddChild(mBoard.get(), root), BR_OK);
    root->AddChild(&mField.mMovies);
    root->AddChild(&mField.mScreenParticles);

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
        mDevice.DrawAndCapture(mFrames, fs::path(GV_BUILD_FOLDER) / "board_chain_lightning.png", mPixels));
    // The bomb, fifth, goes at 0.2 s; the lightning runs on to the last chip at 0.28 s.
    for (int i = 0; i < 8; ++i) Tick();
    ASSERT_FALSE(execution.mEffects.empty());
    ASSERT_NO_FATAL_FAILURE(mDevice.DrawAndCapture(mFrames, fs::path(GV_BUILD_FOLDER) / "board_blast.png", mPixels));
    // Six rubies: 50 three times, 60, 70, 80; the bomb scores nothing.
    EXPECT_EQ(mField.mScorePanel->mScore, 360u);

    for (int i = 0; i < 240 && !mBoard->mExecutions.empty(); ++i) Tick();
    EXPECT_TRUE(mBoard->mExecutions.empty());
    root->RemoveChild(&mField.mScreenParticles);
    root->RemoveChild(&mField.mMovies);
    root->RemoveChild(&mField.mFieldParticles);
}

}  // namespace

// The board on the device, built from the generated content set: the title screen's sky
// behind the chessboard, the four gems and the four bonus chips, and a chain of five being
// drawn with its bobbing arrows. Written to board_chain.png in the build folder.

#include "Core/Base/Random.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Play/GameField.h"
#include "Play/PathArrows.h"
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

// Cell (c, r) in screen points: the grid's top-left centre at (494, 174), 60 units apart.
math::Vector2 Screen(std::int32_t column, std::int32_t row) {
    return math::Vector2(494.0f + 60.0f * static_cast<float>(column), 174.0f + 60.0f * static_cast<float>(row));
}

class BoardGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = fs::current_path();
        fs::current_path(GV_BUILD_FOLDER);
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        ASSERT_NO_FATAL_FAILURE(mDevice.Open(L"GleamvaleBoardTest", kWidth, kHeight));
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
    // The pixel at a screen point, as 0xAARRGGBB.
    std::uint32_t Pixel(const math::Vector2& point) const {
        return mPixels[static_cast<std::size_t>(point.y) * kWidth + static_cast<std::size_t>(point.x)];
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

TEST_F(BoardGlTest, AChainOfFiveWithItsArrows) {
    layer::Layer* root = mFrame->GetLayer();
    for (const wchar_t* element : {L"back/back", L"back/ground"}) mItems.push_back(CreateLayoutImage(mSky.get(), element, root));
    mItems.push_back(CreateLayoutImage(mLayout.get(), L"field/chess/chees", root));
    for (const LayoutItem& item : mItems) ASSERT_NE(static_cast<layer::ImageLayer*>(item.layer)->GetImage(), nullptr);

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
    root->AddChild(&mField.mScreenParticles);

    ASSERT_EQ(mFrames.OnMouseDown(Screen(1, 1), 1), BR_OK);
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {3, 2}, {3, 3}}) {
        ASSERT_EQ(mFrames.OnMouseDrag(Screen(column, row)), BR_OK);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    }
    ASSERT_EQ(mBoard->mPath.GetLength(), 5u);
    ASSERT_EQ(mBoard->GetPathArrows()->GetCount(), 5u);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    EXPECT_GT(mBoard->GetPathArrows()->mBob, 0.99f);
    ASSERT_NO_FATAL_FAILURE(mDevice.DrawAndCapture(mFrames, fs::path(GV_BUILD_FOLDER) / "board_chain.png", mPixels));

    // The arrow between two chips is drawn in its cream over the board; a plain gem's centre
    // keeps the colour of its gem.
    const std::uint32_t arrow = Pixel((Screen(1, 1) + Screen(2, 1)) * 0.5f);
    EXPECT_GT(gvtest::Channel(arrow, 16), 0xC0);
    EXPECT_GT(gvtest::Channel(arrow, 8), 0xA0);
    const std::uint32_t green = Pixel(Screen(0, 2) + math::Vector2(0.0f, 10.0f));
    EXPECT_GT(gvtest::Channel(green, 8), gvtest::Channel(green, 16));
    mFrames.OnMouseUp(Screen(3, 3), 1);
    root->RemoveChild(&mField.mScreenParticles);
}

}  // namespace

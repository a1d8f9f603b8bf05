#pragma once
// The board on the device over the generated content set: the working folder is the build
// folder with data.dat mounted, the particle file and the interface and main menu layouts
// loaded, and a full-screen frame to put the board in.

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/LayoutHelpers.h"
#include "Play/GameField.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tests/Play/DrawnBoard.h"
#include "tests/Support/TestLevel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace boardgl {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kTick = 1.0f / 60.0f;

// Cell (c, r) in screen points: the grid's top-left centre at (494, 174), 60 units apart.
inline math::Vector2 Screen(std::int32_t column, std::int32_t row) {
    return math::Vector2(494.0f + 60.0f * static_cast<float>(column), 174.0f + 60.0f * static_cast<float>(row));
}

class BoardDeviceTest : public ::testing::Test {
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
    // The title screen's sky and the chessboard under the board.
    void AddBackground() {
        layer::Layer* root = mFrame->GetLayer();
        for (const wchar_t* element : {L"back/back", L"back/ground"}) {
            mItems.push_back(CreateLayoutImage(mSky.get(), element, root));
        }
        mItems.push_back(CreateLayoutImage(mLayout.get(), L"field/chess/chees", root));
        for (const LayoutItem& item : mItems) ASSERT_NE(static_cast<layer::ImageLayer*>(item.layer)->GetImage(), nullptr);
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
    gvtest::TestLevel mField;
    std::unique_ptr<DrawnBoard> mBoard;
    std::vector<std::uint32_t> mPixels;
};

}  // namespace boardgl

#pragma once
// Play-screen parts from the generated content on the device: the build folder as the working
// folder with data.dat mounted, the particle file loaded, the interface, quest icons and main
// menu layouts open; Shot writes a drawn picture into the build folder.

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Kit/GameButtons.h"
#include "Kit/QuestCells.h"
#include "tests/CairoArt.h"
#include "tests/Core/Widget/gl/DeviceScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace playtest {

class ContentScene : public ::testing::Test {
public:
    // The picture's size: the design screen.
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

protected:
    // For a derived SetUp: the window captioned so, the content and its layouts.
    void OpenScene(const wchar_t* caption) {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(GV_BUILD_FOLDER);
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        mDevice = std::make_unique<gvtest::DeviceScene>();
        ASSERT_NO_FATAL_FAILURE(mDevice->Open(caption, kWidth, kHeight));
        gRender = mDevice->Render();
        gGuiSoundPlayer = nullptr;
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        particles.mFolder = "data/fx/";
        particles.Load("fx2.ptc", mDevice->Render());
        mInterface.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/interface"));
        mIcons.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/quest_icons"));
        mMenu.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/main_menu"));
        ASSERT_NE(mInterface, nullptr);
        ASSERT_NE(mIcons, nullptr);
        ASSERT_NE(mMenu, nullptr);
    }
    // For a derived TearDown: everything OpenScene made, and the fonts the panels loaded.
    void CloseScene() {
        mInterface.reset();
        mIcons.reset();
        mMenu.reset();
        QuestIcons::Instance().Unload();
        render::ParticleSystem::Instance().ClearAtlases();
        for (const wchar_t* name : {L"data/font/24", L"data/font/32"})
            resource::ResourceManager::GetResource<render::BMFont>(name)->UnLoad();
        gRender = nullptr;
        mDevice.reset();
        file::FileManager::Instance().mMounts.clear();
        std::filesystem::current_path(mPrevious);
    }
    void Shot(const std::function<void(render::Graphics&)>& draw, const std::string& name,
              std::vector<std::uint32_t>& pixels) {
        ASSERT_NO_FATAL_FAILURE(mDevice->DrawAndRead(draw, pixels));
        EXPECT_TRUE(gvtest::WritePixelsPng((std::filesystem::path(GV_BUILD_FOLDER) / name).string(), pixels,
                                           kWidth, kHeight));
    }
    void Shot(layer::Layer& root, const std::string& name, std::vector<std::uint32_t>& pixels) {
        Shot([&](render::Graphics& graphics) { ASSERT_EQ(root.Draw(&graphics), BR_OK); }, name, pixels);
    }

    std::filesystem::path mPrevious;
    std::unique_ptr<gvtest::DeviceScene> mDevice;
    std::unique_ptr<file::ImageContainer> mInterface;
    std::unique_ptr<file::ImageContainer> mIcons;
    std::unique_ptr<file::ImageContainer> mMenu;
};

}  // namespace playtest

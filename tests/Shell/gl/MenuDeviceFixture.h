#pragma once
// The generated content on the device: the packed content set of the build folder mounted, a
// window and a Direct3D 9 renderer for the whole suite, the language, particles and dialog
// effects loaded, the game's queue and frame manager, and screenshots written to the build
// folder.

#include "Core/App/Window.h"
#include "Core/Data/Lang.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/ScreenLayout.h"
#include "Kit/CommonDialog.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "Shell/Game.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/MainMenu.h"
#include "Shell/SplashScreen.h"
#include "tests/CairoArt.h"
#include "tests/CapturedLog.h"
#include "tests/ScratchFolder.h"
#include "tests/Support/ProfileStore.h"
#include "tests/Shell/GameRelease.h"
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace shelltest {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kTick = 1.0f / 32.0f;

class MainMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        render::RenderInitParam params;
        params.mWidth = kWidth;
        params.mHeight = kHeight;
        params.mWindowed = 1;
        params.mUseOrthoProjection = 1;
        OpenDevice(params);
    }
    // The content mounted, a window of the back buffer's size with a renderer on it, the
    // language and the particles.
    static void OpenDevice(const render::RenderInitParam& params) {
        sPrevious = fs::current_path();
        fs::current_path(GV_BUILD_FOLDER);
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        win32::WNDCLASSEXW windowClass;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &win32::DefWindowProcW;
        windowClass.lpszClassName = L"GleamvaleMainMenuTest";
        win32::RegisterClassExW(&windowClass);
        sWidth = static_cast<int>(params.mWidth);
        sHeight = static_cast<int>(params.mHeight);
        sHandle = win32::CreateWindowExW(0, L"GleamvaleMainMenuTest", L"main menu", 0x82CA0000u, 0, 0, sWidth, sHeight,
                                         nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(sHandle, nullptr);
        sWindow = new app::Window{nullptr, false, false, false};
        sWindow->mHandle = sHandle;
        sWindow->mWindowed = true;
        sWindow->mActive = true;
        sRender = new render::RenderDX9;
        ASSERT_EQ(sRender->InitRender(sWindow, params), BR_OK);
        gRender = sRender;
        lang::Lang::Instance().Load(L"data/lang.xml");
        lang::Lang::Instance().mMissingText.clear();
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        particles.mFolder = "data/fx/";
        particles.Load("fx2.ptc", sRender);
    }
    // The game's full-screen layout of the design on a monitor of that size, in a window of it.
    static framework::ScreenLayout FullScreen(int width, int height) {
        framework::MonitorList monitors;
        framework::MonitorInfo monitor;
        monitor.mWidth = monitor.mWorkWidth = width;
        monitor.mHeight = monitor.mWorkHeight = height;
        monitor.mPrimary = 1;
        monitors.Add(monitor);
        framework::ScreenLayout layout;
        framework::ViewLayout view;
        EXPECT_EQ(framework::LayoutScreen(framework::DesignSizes{}, monitors, false, nullptr, nullptr, layout, view),
                  BR_OK);
        return layout;
    }
    // The device on a full screen of that size (kept in sParams). A screen taller than the
    // design the game draws through a 1:1 off-screen target; here the 1366 x 768 view is drawn
    // straight onto it instead, so the pictures are magnified in their own draws.
    static void OpenFullScreen(int width, int height) {
        framework::ScreenLayout layout = FullScreen(width, height);
        if (layout.mOffscreen) {
            layout = FullScreen(1366, 768);
            ASSERT_FALSE(layout.mOffscreen);
            layout.mParams.mScaleX *= static_cast<float>(width) / 1366.0f;
            layout.mParams.mScaleY *= static_cast<float>(height) / 768.0f;
            layout.mParams.mWidth = width;
            layout.mParams.mHeight = height;
        }
        layout.mParams.mWindowed = 1;
        sParams = layout.mParams;
        OpenDevice(layout.mParams);
    }
    static void TearDownTestSuite() {
        render::ParticleSystem::Instance().ClearAtlases();
        gRender = nullptr;
        delete sRender;
        sRender = nullptr;
        delete sWindow;
        win32::DestroyWindow(sHandle);
        file::FileManager::Instance().mMounts.clear();
        fs::current_path(sPrevious);
    }

    void SetUp() override {
        mEffects = std::make_unique<widget::DialogEffectsManager>(mSingletons);
        const std::string game = file::ReadTextFile(L"data/game.xml", nullptr);
        ASSERT_EQ(mGameDocument.Parse(game.c_str()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* effects = mGameDocument.RootElement()->FirstChildElement("DialogEffects");
        ASSERT_NE(effects, nullptr);
        ASSERT_EQ(mEffects->Load(*effects), BR_OK);
        gDialogQueue = &mQueue;
        gFrameManager = &mFrames;
        gPlayerProfile = &mProfile;
    }
    void TearDown() override {
        mFrames.RemoveAllFrames(true, false);
        gDialogQueue = nullptr;
        gFrameManager = nullptr;
        gPlayerProfile = nullptr;
        mEffects.reset();
        if (mUserFolder != nullptr) gvtest::ForgetProfileStore();
        mUserFolder.reset();
    }

    // The player's record as a profile store in a user folder of the case's own, loaded as the
    // game loads it at start; stored full screen, as the device's window is.
    void LoadProfile(gvtest::StoredProfile record) {
        if (mUserFolder == nullptr) mUserFolder = std::make_unique<gvtest::ScratchFolder>();
        file::UserDataFileContainer::Instance().SetRootPath(mUserFolder->Path("user/"));
        record.windowed = false;
        ASSERT_EQ(gvtest::LoadStoredProfile(record, mProfile), BR_OK);
    }

    // No game behind it: its options have no screen mode to switch.
    MainMenu* ShowMenu() {
        auto* menu = new MainMenu(OptionsScreen{});
        EXPECT_EQ(menu->Init(), BR_OK);
        EXPECT_EQ(mFrames.ShowFrame(menu, false, true, false), BR_OK);
        return menu;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    }
    // The first frame of that type on the stack, or null.
    template <class DialogType>
    DialogType* Find() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* found = dynamic_cast<DialogType*>(entry.mFrame)) return found;
        }
        return nullptr;
    }
    // The frame manager's picture on the back buffer, presented and replayed.
    void DrawFrame() {
        ASSERT_TRUE(sRender->BeginFrame());
        ASSERT_EQ(sRender->BeginScene(), BR_OK);
        const float black[4] = {0, 0, 0, 1};
        ASSERT_EQ(sRender->Clear(3, black, 1.0f, 0), BR_OK);
        {
            render::Graphics graphics(sRender);
            ASSERT_EQ(mFrames.Draw(&graphics), BR_OK);
        }
        ASSERT_EQ(sRender->EndScene(), BR_OK);
        ASSERT_EQ(sRender->Present(), BR_OK);
        ASSERT_EQ(sRender->ExecuteCommands(), BR_OK);
    }
    // One frame drawn and its back buffer read.
    void Read(std::vector<std::uint32_t>& pixels) {
        DrawFrame();
        if (::testing::Test::HasFatalFailure()) return;
        d3d9::UINT width = 0, height = 0;
        ASSERT_EQ(d3d9::ReadPixels(sRender->GetBackBufferSurface(), pixels, width, height), d3d9::D3D_OK);
        ASSERT_EQ(width, static_cast<d3d9::UINT>(sWidth));
        ASSERT_EQ(height, static_cast<d3d9::UINT>(sHeight));
    }
    void Shot(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(Read(mPixels));
        EXPECT_TRUE(gvtest::WritePixelsPng((fs::path(GV_BUILD_FOLDER) / name).string(), mPixels, sWidth, sHeight)) << name;
    }

    static inline fs::path sPrevious;
    // The device's parameters after OpenFullScreen.
    static inline render::RenderInitParam sParams;
    // The back buffer's size.
    static inline int sWidth = kWidth;
    static inline int sHeight = kHeight;
    static inline win32::HWND sHandle = nullptr;
    static inline app::Window* sWindow = nullptr;
    static inline render::RenderDX9* sRender = nullptr;

    base::SingletoneRegistry mSingletons;
    std::unique_ptr<widget::DialogEffectsManager> mEffects;
    tinyxml2::XMLDocument mGameDocument;
    widget::FrameManager mFrames;
    DialogQueue mQueue;
    PlayerProfile mProfile;
    std::unique_ptr<gvtest::ScratchFolder> mUserFolder;
    std::vector<std::uint32_t> mPixels;
};

// The game's levels loaded, and the level dialogs' actions leading nowhere: nothing leaves the
// screens under test.
class LevelScreensTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        mLevels = std::make_unique<LevelData>(&mGameDocument);
        ASSERT_EQ(mLevels->Load(), BR_OK);
        gLevelData = mLevels.get();
        LevelDialogActions& actions = GetLevelDialogActions();
        actions.openPlayScreen = [](std::int32_t) { return BR_OK; };
        actions.showMainMenu = [] { return BR_OK; };
        actions.playMusic = [](const std::string&) {};
    }
    void TearDown() override {
        MainMenuTest::TearDown();
        ResetLevelDialogActions();
        gLevelData = nullptr;
    }

    std::unique_ptr<LevelData> mLevels;
};

// Start-up on a loose copy of the generated content in a scratch folder, one step's file
// broken at a time.
class GameInitTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        if (HasFatalFailure()) return;
        mScratch = std::make_unique<gvtest::ScratchFolder>();
        fs::copy(fs::path(GV_BUILD_FOLDER) / "data", mScratch->Root() / "data", fs::copy_options::recursive);
        fs::copy(fs::path(GV_BUILD_FOLDER) / "logo", mScratch->Root() / "logo", fs::copy_options::recursive);
        mScratch->Put("user/profiles.xml", kStoredProfiles);
        fs::current_path(mScratch->Root());
        file::FileManager::Instance().mMounts.clear();
        file::UserDataFileContainer::Instance().SetRootPath(mScratch->Path("user/"));
        file::Profiles::Instance().Load();
        static bool factorySet = false;
        if (!factorySet) app::SetApplicationFactory(&Game::CreateInstance);
        factorySet = true;
        mGame = static_cast<Game*>(&app::Application::Instance());
        mGame->UseGameDocument(mGameDocument);
        mGame->mRender = sRender;
        mGame->mFrameManager = &mFrames;
        const float rect[4] = {-171.0f, 0.0f, 1366.0f, 768.0f};
        std::copy(rect, rect + 4, mGame->mScreenRect);
        mGame->mFailureReason.clear();
        gDialogQueue = &mGame->mDialogQueue;
        UnloadFonts();
    }
    static void UnloadFonts() { UnloadGameFonts(); }
    void TearDown() override {
        mFrames.RemoveAllFrames(true, false);
        // A set-up that failed before the game was made leaves nothing of it to release. The
        // game outlives the case: the dialogs its queue counts open (a map left showing) went
        // with the frames, or the next case would find its screen dimmed and deaf.
        if (mGame != nullptr) ReleaseGameRun(*mGame);
        fs::current_path(GV_BUILD_FOLDER);
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        mScratch.reset();
        MainMenuTest::TearDown();
        gDialogQueue = nullptr;
    }
    std::string Stored() const { return mScratch->Get("user/profiles.xml"); }

    static constexpr const char* kStoredProfiles =
        "<Profiles currentProfile=\"Ann\">\n    <Profile name=\"Ann\">\n        <GameProfile crystals=\"7\" "
        "sounds_volume=\"0.250000\" music_volume=\"0.750000\" is_windowed=\"1\"/>\n    </Profile>\n</Profiles>\n";
    std::unique_ptr<gvtest::ScratchFolder> mScratch;
    Game* mGame = nullptr;
};

}  // namespace shelltest

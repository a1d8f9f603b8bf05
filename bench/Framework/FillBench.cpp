// What one frame at rest of the real main menu, of the exit confirmation over it and of the
// chapter map over it (a player with level 1 won, as Play opens it) shades, from the generated
// content set: the recording renderer sums the area of every drawn primitive in pixels of its
// target; the counter "screens" is that fill in 1366 x 768 back buffers ("screens of fill per
// frame"), "draws" the device draws, both of the last frame replayed; "replayed" the share of
// the frames replayed (a frame that repeats the one on screen is not). The time is the CPU cost
// of recording and replaying the frame without a device. The textures decode their images as
// the device's do, so image layers draw only their visible cells; the "whole" rows draw every
// picture as one quad. Run from the build folder (it reads data.dat there).

#include "Core/Data/Lang.h"
#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/ScreenLayout.h"
#include "Kit/CommonDialog.h"
#include "Kit/DialogQueue.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/MainMenu.h"
#include "tests/Support/RecordingRender.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <memory>

namespace {

constexpr float kTick = 1.0f / 32.0f;

// The menu on a recording renderer laid out as the game's 1366 x 768 window is.
class MenuScene {
public:
    bool Start() {
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        framework::MonitorList monitors;
        framework::MonitorInfo monitor;
        monitor.mWidth = monitor.mWorkWidth = 1366;
        monitor.mHeight = monitor.mWorkHeight = 768;
        monitor.mPrimary = 1;
        monitors.Add(monitor);
        framework::ScreenLayout layout;
        framework::ViewLayout view;
        if (framework::LayoutScreen(framework::DesignSizes{}, monitors, false, nullptr, &mRender, layout, view) != BR_OK)
            return false;
        if (mRender.InitRender(nullptr, layout.mParams) != BR_OK) return false;
        mRender.mLogCalls = false;
        mRender.mDecodesImages = true;
        mRender.mMeasuresFill = true;
        gRender = &mRender;
        lang::Lang::Instance().Load(L"data/lang.xml");
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        particles.mFolder = "data/fx/";
        particles.Load("fx2.ptc", &mRender);
        mEffects = std::make_unique<widget::DialogEffectsManager>(mSingletons);
        const std::string game = file::ReadTextFile(L"data/game.xml", nullptr);
        if (mGameDocument.Parse(game.c_str()) != tinyxml2::XML_SUCCESS) return false;
        const tinyxml2::XMLElement* effects = mGameDocument.RootElement()->FirstChildElement("DialogEffects");
        if (effects == nullptr || mEffects->Load(*effects) != BR_OK) return false;
        mLevels = std::make_unique<LevelData>(&mGameDocument);
        if (mLevels->Load() != BR_OK) return false;
        gRender = &mRender;
        gDialogQueue = &mQueue;
        gFrameManager = &mFrames;
        gPlayerProfile = &mProfile;
        gLevelData = mLevels.get();
        auto* menu = new MainMenu(OptionsScreen{});
        if (menu->Init() != BR_OK || mFrames.ShowFrame(menu, false, true, false) != BR_OK) return false;
        return Ticks(8);
    }
    bool Ticks(int count) {
        for (int i = 0; i < count; ++i)
            if (mFrames.Tick(kTick) != BR_OK) return false;
        return true;
    }
    // One frame: update, record, replay as the game does (a frame that repeats the one last
    // presented is not replayed: counted in mRepeated); the fill, draws and triangles of the
    // frame last replayed are kept.
    bool Frame() {
        if (!Ticks(1) || !mRender.BeginFrame() || mRender.BeginScene() != BR_OK) return false;
        const float black[4] = {0, 0, 0, 1};
        {
            render::Graphics graphics(&mRender);
            if (graphics.Clear(1, black, 1.0f, 0) != BR_OK || mFrames.Draw(&graphics) != BR_OK) return false;
        }
        mRender.mFilledPixels = 0.0;
        mRender.mDraws.clear();
        bool repeated = false;
        if (mRender.EndScene() != BR_OK || mRender.Present() != BR_OK || mRender.ExecuteFrame(repeated) != BR_OK)
            return false;
        ++mFramesRun;
        if (repeated) {
            ++mRepeated;
            return true;
        }
        mFill = mRender.FillScreens();
        mDrawCount = mRender.mDraws.size();
        mTriangles = 0;
        for (const auto& draw : mRender.mDraws) mTriangles += draw.mCount;
        return true;
    }

    render::test::RecordingRender mRender;
    std::size_t mTriangles = 0;
    double mFill = 0.0;
    std::size_t mDrawCount = 0;
    std::uint64_t mFramesRun = 0;
    std::uint64_t mRepeated = 0;
    base::SingletoneRegistry mSingletons;
    std::unique_ptr<widget::DialogEffectsManager> mEffects;
    tinyxml2::XMLDocument mGameDocument;
    std::unique_ptr<LevelData> mLevels;
    widget::FrameManager mFrames;
    DialogQueue mQueue;
    PlayerProfile mProfile;
};

enum class Screen { kMenu, kExitDialog, kMap };

// One scene, kept for the program's life (the singletons it fills go at exit), brought forward
// to the screen asked for: the menu, the exit confirmation over it, then (the confirmation
// closed) the chapter map over the menu. Null when a step failed or an earlier screen is asked.
MenuScene* Scene(Screen screen) {
    static MenuScene* scene = nullptr;
    static bool tried = false;
    static Screen shown = Screen::kMenu;
    if (!tried) {
        tried = true;
        auto* started = new MenuScene;
        // Level 1 won: Play opens the map.
        started->mProfile.SetLevelStars(0, 3);
        if (started->Start()) scene = started;
    }
    if (scene == nullptr || screen < shown) return nullptr;
    if (shown < Screen::kExitDialog && screen >= Screen::kExitDialog) {
        shown = Screen::kExitDialog;
        if (ShowExitConfirmation() != BR_OK || !scene->Ticks(40)) scene = nullptr;
    }
    if (scene != nullptr && shown < Screen::kMap && screen == Screen::kMap) {
        shown = Screen::kMap;
        widget::Frame* top = scene->mFrames.GetStack().back().mFrame;
        auto* confirmation = dynamic_cast<widget::Dialog*>(top);
        if (confirmation == nullptr || confirmation->Hide(true) != BR_OK || !scene->Ticks(48) ||
            LevelSelectDialog::Show(nullptr) != BR_OK || !scene->Ticks(64)) {
            scene = nullptr;
        }
    }
    return scene;
}

void Run(benchmark::State& state, Screen screen, bool whole) {
    MenuScene* scene = Scene(screen);
    if (scene == nullptr) {
        state.SkipWithError("the screen did not open (run from the build folder, with data.dat; the rows in order)");
        return;
    }
    layer::ImageLayer::DrawPicturesWhole(whole);
    scene->mFramesRun = scene->mRepeated = 0;
    for (auto _ : state) {
        if (!scene->Frame()) {
            layer::ImageLayer::DrawPicturesWhole(false);
            state.SkipWithError("frame failed");
            return;
        }
    }
    layer::ImageLayer::DrawPicturesWhole(false);
    state.counters["screens"] = scene->mFill;
    state.counters["draws"] = static_cast<double>(scene->mDrawCount);
    state.counters["triangles"] = static_cast<double>(scene->mTriangles);
    // The share of the frames that were replayed (the others repeated what the screen showed).
    state.counters["replayed"] =
        scene->mFramesRun != 0 ? static_cast<double>(scene->mFramesRun - scene->mRepeated) / scene->mFramesRun : 0.0;
}

void BM_MainMenuFill(benchmark::State& state) { Run(state, Screen::kMenu, false); }
void BM_MainMenuFillWhole(benchmark::State& state) { Run(state, Screen::kMenu, true); }
void BM_ExitDialogFill(benchmark::State& state) { Run(state, Screen::kExitDialog, false); }
void BM_ExitDialogFillWhole(benchmark::State& state) { Run(state, Screen::kExitDialog, true); }
void BM_MapFill(benchmark::State& state) { Run(state, Screen::kMap, false); }
BENCHMARK(BM_MainMenuFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuFillWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExitDialogFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExitDialogFillWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFill)->Unit(benchmark::kMicrosecond);

}  // namespace

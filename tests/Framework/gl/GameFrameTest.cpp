// The application's turn on the device: frames drawn through the frame manager, a frame whose
// drawing fails ends its scene and drops its recording (the next one draws again), Alt+Enter
// replaces a turn's frame with the switch, the mouse reaches the frame manager in game units,
// and after a close the window's turns draw nothing.

#include "Core/Layer/Layer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Fills the design area with one colour, or fails while told to.
class FillLayer : public layer::Layer {
public:
    BRResultEnum Draw(render::Graphics* graphics) override {
        if (mFail) return BR_FAIL;
        const float colour[4] = {0.9f, 0.5f, 0.2f, 1.0f};
        const float rect[4] = {0.0f, 0.0f, 1024.0f, 768.0f};
        graphics->SetColor(colour);
        return graphics->DrawRect(rect).Draw();
    }
    bool mFail = false;
};

class Screen : public widget::BaseBoard {
public:
    ~Screen() override { GetLayer()->DeleteChildren(true); }
};

class FrameGame : public framework::GameApplication {
public:
    BRResultEnum PreInit() override {
        mCaption = L"Gleamvale frame test";
        return BR_OK;
    }
    BRResultEnum InitGame() override {
        mScreen = new Screen;
        mFill = new FillLayer;
        mScreen->GetLayer()->AddChild(mFill);
        return ShowScreen(mScreen);
    }
    BRResultEnum UpdateGame(float) override { return BR_OK; }
    Screen* mScreen = nullptr;
    FillLayer* mFill = nullptr;
};

std::uint32_t PixelAt(render::Render* render, int x, int y) {
    std::vector<std::uint32_t> pixels;
    d3d9::UINT width = 0, height = 0;
    auto* dx9 = static_cast<render::RenderDX9*>(render);
    if (d3d9::ReadPixels(dx9->GetBackBufferSurface(), pixels, width, height) != d3d9::D3D_OK) return 0xDEADBEEFu;
    return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu;
}

// Turns until one presents a frame (at most limit; 0 when none did). Going full screen can
// take the device through a lost and reset turn or two, as the focus settles.
int TurnsUntilAFrameIsPresented(framework::GameWindow* window, framework::GameApplication* game, int limit) {
    const std::uint64_t presented = game->mFramesPresented;
    for (int turn = 1; turn <= limit; ++turn) {
        if (window->Update(0.016f) != BR_OK) return 0;
        if (game->mFramesPresented != presented) return turn;
    }
    return 0;
}

// The test game started on an empty content folder, its window open; null when it did not start.
// Torn down at exit with the other singletons.
FrameGame* StartGame(gvtest::ScratchFolder& scratch) {
    auto* game = new FrameGame;
    game->mArguments = {L"--data_path", scratch.Path("")};
    game->mAppDataFolder = scratch.Path("user") + L"/";
    if (game->Init() != BR_OK || game->mWindow == nullptr || !game->mWindow->mCreated) return nullptr;
    return game;
}

TEST(GameFrame, DrawFailSwitchMouseAndClose) {
    gvtest::ScratchFolder scratch;
    FrameGame* game = StartGame(scratch);
    ASSERT_NE(game, nullptr);
    framework::GameWindow* window = game->mWindow;
    ASSERT_FALSE(game->mView.mLetterboxed);

    // The deferred show, then a drawn frame: the design area is orange, the wide margins black.
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_EQ(game->mFramesPresented, 2u);
    const std::uint32_t orange = PixelAt(game->mRender, 683, 384);
    EXPECT_EQ(orange >> 16, 0xE5u);
    EXPECT_EQ(PixelAt(game->mRender, 10, 384), 0u);

    // A failing draw ends the frame with its result, closes the scene and presents nothing.
    game->mFill->mFail = true;
    EXPECT_EQ(game->Frame(0.016f), BR_FAIL);
    EXPECT_FALSE(game->mRender->IsInScene());
    EXPECT_EQ(game->mFramesPresented, 2u);
    game->mFill->mFail = false;
    EXPECT_EQ(game->Frame(0.016f), BR_OK);
    EXPECT_EQ(game->mFramesPresented, 3u);
    EXPECT_EQ(PixelAt(game->mRender, 683, 384), orange);

    // Alt+Enter: that turn switches and draws no frame; the turns after it draw again.
    window->mSwitchScreenModeRequested = true;
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_FALSE(window->mWindowed);
    EXPECT_FALSE(window->mSwitchScreenModeRequested);
    EXPECT_EQ(game->mFramesPresented, 3u);
    EXPECT_GT(TurnsUntilAFrameIsPresented(window, game, 60), 0);
    window->mSwitchScreenModeRequested = true;
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_TRUE(window->mWindowed);

    // The window's pixel (171, 0) is the design area's corner; (683, 384) its centre.
    math::Vector2 converted;
    game->ConvertPoint(converted, math::Vector2(171.0f, 0.0f));
    EXPECT_FLOAT_EQ(converted.x, 0.0f);
    EXPECT_FLOAT_EQ(converted.y, 0.0f);
    ASSERT_EQ(game->OnMouseMove(game->ConvertPoint(converted, math::Vector2(683.0f, 384.0f))), BR_OK);
    EXPECT_FLOAT_EQ(game->mFrameManager->GetLastMousePosition().x, 512.0f);
    EXPECT_FLOAT_EQ(game->mFrameManager->GetLastMousePosition().y, 384.0f);

    // A close: the next turn destroys the window and draws nothing, nor does any turn after it.
    const std::uint64_t presented = game->mFramesPresented;
    window->RequestClose();
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_TRUE(window->mDestroyed);
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_EQ(game->mFramesPresented, presented);
    EXPECT_FALSE(game->mRender->BeginFrame());
}

}  // namespace

namespace {

// The first fit test runs before the window exists, when the window manager's frame is not
// known yet. Once the shown window's frame is known, a window taller than the work area with it
// goes full screen (that turn draws no frame); one that fits stays; when no frame is known
// within the wait, the test is given up and a frame known later changes nothing.
struct RefitCase {
    const char* name;
    int workHeight;
    // The turn at which the frame becomes known (-1: never within the wait).
    int frameKnownAtTurn;
    bool windowedAfter;
};

void PrintTo(const RefitCase& c, std::ostream* out) { *out << c.name; }

class Refit : public ::testing::TestWithParam<RefitCase> {};

TEST_P(Refit, TheFitTestIsRedoneOnceTheWindowManagersFrameIsKnown) {
    const RefitCase& c = GetParam();
    gvtest::ScratchFolder scratch;
    win32::test::SetFrameOverride(nullptr);
    FrameGame* game = StartGame(scratch);
    ASSERT_NE(game, nullptr);
    framework::GameWindow* window = game->mWindow;
    ASSERT_TRUE(window->mWindowed);
    // The same displays with a work area of the case's height (the window is 768 high inside).
    framework::MonitorList monitors;
    for (std::size_t i = 0; i < game->mMonitors.Count(); ++i) {
        framework::MonitorInfo monitor = *game->mMonitors.Get(i);
        monitor.mWorkHeight = c.workHeight;
        monitors.Add(monitor);
    }
    game->mMonitors = monitors;

    // A first long turn (the loading) counts as a short one towards the wait.
    ASSERT_EQ(window->Update(5.0f), BR_OK);
    EXPECT_GT(game->mRefitWaitLeft, 0.0f);
    const win32::RECT frame{2, 30, 3, 4};
    bool switchedAlone = false;
    for (int turn = 1; turn < 40 && window->mWindowed; ++turn) {
        if (turn == (c.frameKnownAtTurn < 0 ? 30 : c.frameKnownAtTurn)) win32::test::SetFrameOverride(&frame);
        const std::uint64_t presented = game->mFramesPresented;
        ASSERT_EQ(window->Update(0.1f), BR_OK);
        if (!window->mWindowed) switchedAlone = game->mFramesPresented == presented;
    }
    EXPECT_EQ(game->mRefitWaitLeft, 0.0f);
    EXPECT_EQ(window->mWindowed, c.windowedAfter);
    if (!c.windowedAfter) {
        EXPECT_TRUE(switchedAlone) << "the turn that switched also drew a frame";
        // The window still would not fit: Alt+Enter keeps full screen.
        window->mSwitchScreenModeRequested = true;
        ASSERT_EQ(window->Update(0.016f), BR_OK);
        EXPECT_FALSE(window->mWindowed);
    }
    // The frames draw on in the mode the refit left.
    EXPECT_GT(TurnsUntilAFrameIsPresented(window, game, 60), 0);
    win32::test::SetFrameOverride(nullptr);
    window->RequestClose();
    ASSERT_EQ(window->Update(0.016f), BR_OK);
}

INSTANTIATE_TEST_SUITE_P(GameFrame, Refit,
                         ::testing::Values(RefitCase{"TallerWithItsFrame", 800, 3, false},
                                           RefitCase{"FitsWithItsFrame", 1040, 3, true},
                                           RefitCase{"NoFrameWithinTheWait", 800, -1, true}),
                         [](const ::testing::TestParamInfo<RefitCase>& info) { return info.param.name; });

}  // namespace

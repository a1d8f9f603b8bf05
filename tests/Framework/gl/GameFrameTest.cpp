// The application's turn on the device: frames drawn through the frame manager, a frame whose
// drawing fails ends its scene and drops its recording (the next one draws again), Alt+Enter
// replaces a turn's frame with the switch, the mouse reaches the frame manager in game units,
// and after a close the window's turns draw nothing; where switches to windowed put the window
// once the window manager's frame is known.

#include "Core/Layer/Layer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "tests/CapturedLog.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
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
        mWindowed = mStartWindowed;
        // The tests read presented frames back, full screen too.
        d3d9::KeepPresentedFrames(true);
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
    bool mStartWindowed = true;
};

std::uint32_t PixelAt(render::Render* render, int x, int y) {
    std::vector<std::uint32_t> pixels;
    d3d9::UINT width = 0, height = 0;
    auto* dx9 = static_cast<render::RenderDX9*>(render);
    if (d3d9::ReadPixels(dx9->GetBackBufferSurface(), pixels, width, height) != d3d9::D3D_OK) return 0xDEADBEEFu;
    return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu;
}

// The frames the game's turns drew: presented, or dropped because the screen showed them already.
std::uint64_t FramesShown(framework::GameApplication* game) {
    return game->mFramesPresented + game->mRender->GetFrameCounts().mRepeated;
}

// Turns until one presents a frame (at most limit; 0 when none did), or with shown, until one
// draws a frame, presented or not. Going full screen can take the device through a lost and
// reset turn or two, as the focus settles.
int TurnsUntilAFrameIsPresented(framework::GameWindow* window, framework::GameApplication* game, int limit,
                                bool shown = false) {
    auto count = [game, shown] { return shown ? FramesShown(game) : game->mFramesPresented; };
    const std::uint64_t before = count();
    for (int turn = 1; turn <= limit; ++turn) {
        if (window->Update(0.016f) != BR_OK) return 0;
        if (count() != before) return turn;
    }
    return 0;
}

// The game works inside its content folder (--data_path): the working folder the case began in
// is taken back when the case ends, after its scratch folder is gone, so the next case does not
// start in a removed folder.
class WorkingFolderKept {
public:
    WorkingFolderKept() : mFolder(std::filesystem::current_path()) {}
    ~WorkingFolderKept() {
        std::error_code ignored;
        std::filesystem::current_path(mFolder, ignored);
    }
    WorkingFolderKept(const WorkingFolderKept&) = delete;
    WorkingFolderKept& operator=(const WorkingFolderKept&) = delete;

private:
    std::filesystem::path mFolder;
};

// The test game started on an empty content folder, its window open; null when it did not start.
// Torn down at exit with the other singletons.
FrameGame* StartGame(gvtest::ScratchFolder& scratch, bool windowed = true) {
    auto* game = new FrameGame;
    game->mStartWindowed = windowed;
    game->mArguments = {L"--data_path", scratch.Path("")};
    game->mAppDataFolder = scratch.Path("user") + L"/";
    if (game->Init() != BR_OK || game->mWindow == nullptr || !game->mWindow->mCreated) return nullptr;
    return game;
}

TEST(GameFrame, DrawFailSwitchMouseAndClose) {
    const WorkingFolderKept kept;
    gvtest::ScratchFolder scratch;
    FrameGame* game = StartGame(scratch);
    ASSERT_NE(game, nullptr);
    framework::GameWindow* window = game->mWindow;
    ASSERT_FALSE(game->mView.mLetterboxed);
    // A display with room for the design-size window, whatever size the driver's has: the
    // window comes back from full screen at 1366 x 768.
    framework::MonitorInfo wide;
    wide.mWidth = wide.mWorkWidth = 1920;
    wide.mHeight = wide.mWorkHeight = 1080;
    wide.mPrimary = 1;
    game->mMonitors.Clear();
    game->mMonitors.Add(wide);
    // The window takes the design size once the refit has looked at it again.
    for (int turn = 0; turn < 100 && game->mRefitWaitLeft > 0.0f; ++turn) ASSERT_EQ(window->Update(0.1f), BR_OK);
    ASSERT_EQ(window->GetClientWidth(), 1366);
    // Frames of a still screen are drawn but not presented again.
    const std::uint64_t before = FramesShown(game);

    // The deferred show, then a drawn frame: the design area is orange, the wide margins black.
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_EQ(FramesShown(game), before + 2);
    const std::uint32_t orange = PixelAt(game->mRender, 683, 384);
    EXPECT_EQ(orange >> 16, 0xE5u);
    EXPECT_EQ(PixelAt(game->mRender, 10, 384), 0u);

    // A failing draw ends the frame with its result, closes the scene and presents nothing.
    game->mFill->mFail = true;
    EXPECT_EQ(game->Frame(0.016f), BR_FAIL);
    EXPECT_FALSE(game->mRender->IsInScene());
    EXPECT_EQ(FramesShown(game), before + 2);
    game->mFill->mFail = false;
    EXPECT_EQ(game->Frame(0.016f), BR_OK);
    EXPECT_EQ(FramesShown(game), before + 3);
    EXPECT_EQ(PixelAt(game->mRender, 683, 384), orange);

    // Alt+Enter: that turn switches and draws no frame; the turns after it draw again.
    window->mSwitchScreenModeRequested = true;
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_FALSE(window->mWindowed);
    EXPECT_FALSE(window->mSwitchScreenModeRequested);
    EXPECT_EQ(FramesShown(game), before + 3);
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
    const std::uint64_t presented = FramesShown(game);
    window->RequestClose();
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_TRUE(window->mDestroyed);
    ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_EQ(FramesShown(game), presented);
    EXPECT_FALSE(game->mRender->BeginFrame());
}

// A still screen is presented once; its turns after that keep their pace but neither replay nor
// present, until something takes the window's picture away or asks for a new one: an expose, a
// size change, a mode switch, a screenshot. The frame that follows is presented, the same picture.
TEST(GameFrame, AStillScreenIsPresentedAgainOnlyWhenItsPictureIsGoneOrAskedFor) {
    const WorkingFolderKept kept;
    gvtest::ScratchFolder scratch;
    FrameGame* game = StartGame(scratch);
    ASSERT_NE(game, nullptr);
    const render::Render::FrameCounts& counts = game->mRender->GetFrameCounts();
    framework::GameWindow* window = game->mWindow;
    // Still once the refit is over and the screen is shown.
    auto settle = [&](const char* when) {
        const std::uint64_t repeated = counts.mRepeated;
        for (int turn = 0; turn < 10 && counts.mRepeated == repeated; ++turn) ASSERT_EQ(window->Update(0.016f), BR_OK);
        ASSERT_GT(counts.mRepeated, repeated) << when << ": the still screen is not presented again";
    };
    for (int turn = 0; turn < 100 && game->mRefitWaitLeft > 0.0f; ++turn) ASSERT_EQ(window->Update(0.1f), BR_OK);
    settle("start");
    // The design area's centre, which the fill covers in every mode.
    auto centre = [&] {
        return PixelAt(game->mRender, static_cast<int>(game->mRender->GetBackBufferPixelWidth() / 2),
                       static_cast<int>(game->mRender->GetBackBufferPixelHeight() / 2));
    };
    const std::uint32_t orange = centre();
    EXPECT_EQ(orange >> 16, 0xE5u);
    const std::uint64_t presented = game->mFramesPresented;
    const std::uint64_t repeated = counts.mRepeated;
    for (int turn = 0; turn < 5; ++turn) ASSERT_EQ(window->Update(0.016f), BR_OK);
    EXPECT_EQ(game->mFramesPresented, presented);
    EXPECT_EQ(counts.mRepeated, repeated + 5);
    EXPECT_EQ(counts.mPresented, game->mFramesPresented);

    const win32::HWND handle = window->GetHandle();
    struct Case {
        const char* name;
        std::function<void()> disturb;
    };
    const Case cases[] = {
        {"an expose", [&] { win32::SendMessageW(handle, win32::WM_PAINT, 0, 0); }},
        {"a size change",
         [&] {
             win32::SendMessageW(handle, win32::WM_SIZE, win32::SIZE_RESTORED,
                                 win32::MAKELPARAM(window->GetClientWidth(), window->GetClientHeight()));
         }},
        {"a screenshot", [&] { game->mRender->ForgetPresentedFrame(); }},
        {"a switch to full screen",
         [&] {
             window->mSwitchScreenModeRequested = true;
             ASSERT_EQ(window->Update(0.016f), BR_OK);
             ASSERT_FALSE(window->mWindowed);
         }},
        {"a switch back to windowed",
         [&] {
             window->mSwitchScreenModeRequested = true;
             ASSERT_EQ(window->Update(0.016f), BR_OK);
             ASSERT_TRUE(window->mWindowed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = game->mFramesPresented;
        c.disturb();
        EXPECT_GT(TurnsUntilAFrameIsPresented(window, game, 60), 0);
        EXPECT_EQ(game->mFramesPresented, before + 1);
        EXPECT_EQ(centre(), orange);
        settle(c.name);
    }
    window->RequestClose();
    ASSERT_EQ(window->Update(0.016f), BR_OK);
}

}  // namespace

namespace {

// Where the window lands. The window manager reports its frame (faked: {2, 30, 3, 4}, so the
// 1366 x 768 client is 1371 x 802 outside) only a few turns after the window is first framed, as
// X11 does once the window is mapped; from then on the frame is remembered. A switch to windowed
// centres the window on the work area; once the frame is reported, a window that no longer fits
// shrinks to the largest of the design's ratio that does (that turn draws no frame), or goes full
// screen below half size; one that fits is centred again with it. A switch to windowed that
// cannot fit even at half size is refused. Each decision writes one line.
struct Landing {
    bool windowed;
    // The outer rectangle when windowed ({0, 0, 0, 0}: not looked at).
    win32::RECT outer;
    int clientWidth = 1366, clientHeight = 768;
};

struct PlacementCase {
    const char* name;
    int monitorWidth, monitorHeight, workHeight;
    bool startWindowed;
    // The turn, counted from the first one windowed, at which the frame is reported; past the
    // wait (20 turns) it comes too late to count.
    int frameAtTurn;
    // After the start, then after each Alt+Enter.
    std::vector<Landing> landings;
    std::size_t shrunkLines, fullScreenLines, refusedLines, centredLines;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class Placement : public ::testing::TestWithParam<PlacementCase> {};

constexpr win32::RECT kNotLooked{0, 0, 0, 0};

std::vector<Landing> RoundTrips(const win32::RECT& windowed, int trips) {
    std::vector<Landing> landings{{false, kNotLooked}};
    for (int trip = 0; trip < trips; ++trip) {
        landings.push_back({true, windowed});
        landings.push_back({false, kNotLooked});
    }
    landings.push_back({true, windowed});
    return landings;
}

TEST_P(Placement, SwitchesLandWhereThePlayerExpects) {
    const PlacementCase& c = GetParam();
    const WorkingFolderKept kept;
    gvtest::ScratchFolder scratch;
    win32::test::SetFrameOverride(nullptr);
    CapturedLog log;
    FrameGame* game = StartGame(scratch, c.startWindowed);
    ASSERT_NE(game, nullptr);
    framework::GameWindow* window = game->mWindow;
    ASSERT_EQ(window->mWindowed, c.startWindowed);
    // The case's monitor in place of the display (at the same origin), its work area from the
    // top: the layouts from now on use it.
    ASSERT_EQ(game->mMonitors.Get(0)->mX, 0);
    ASSERT_EQ(game->mMonitors.Get(0)->mY, 0);
    framework::MonitorInfo monitor;
    monitor.mWidth = monitor.mWorkWidth = c.monitorWidth;
    monitor.mHeight = c.monitorHeight;
    monitor.mWorkHeight = c.workHeight;
    monitor.mPrimary = 1;
    game->mMonitors.Clear();
    game->mMonitors.Add(monitor);

    const win32::RECT frame{2, 30, 3, 4};
    int windowedTurns = 0;
    // Turns of the frame's length after a start or a switch, enough for the wait to run out.
    auto settle = [&](const char* when) {
        for (int turn = 0; turn < 30; ++turn) {
            if (window->mWindowed && windowedTurns++ == c.frameAtTurn) win32::test::SetFrameOverride(&frame);
            const bool wasWindowed = window->mWindowed;
            const std::uint64_t presented = FramesShown(game);
            ASSERT_EQ(window->Update(turn == 0 ? 5.0f : 0.1f), BR_OK) << when;
            if (wasWindowed && !window->mWindowed) {
                EXPECT_EQ(FramesShown(game), presented) << when << ": the turn that switched also drew a frame";
            }
        }
        EXPECT_EQ(game->mRefitWaitLeft, 0.0f) << when;
    };
    auto check = [&](const Landing& landing, const std::string& when) {
        EXPECT_EQ(window->mWindowed, landing.windowed) << when;
        if (!landing.windowed || landing.outer.right == 0) return;
        win32::RECT outer, client;
        ASSERT_TRUE(win32::GetWindowRect(window->GetHandle(), &outer));
        ASSERT_TRUE(win32::GetClientRect(window->GetHandle(), &client));
        EXPECT_EQ(outer.left, landing.outer.left) << when;
        EXPECT_EQ(outer.top, landing.outer.top) << when;
        EXPECT_EQ(outer.right, landing.outer.right) << when;
        EXPECT_EQ(outer.bottom, landing.outer.bottom) << when;
        EXPECT_EQ(client.right, landing.clientWidth) << when;
        EXPECT_EQ(client.bottom, landing.clientHeight) << when;
    };

    settle("start");
    check(c.landings[0], "start");
    for (std::size_t press = 1; press < c.landings.size(); ++press) {
        const std::string when = "Alt+Enter " + std::to_string(press);
        window->mSwitchScreenModeRequested = true;
        ASSERT_EQ(window->Update(0.016f), BR_OK) << when;
        settle(when.c_str());
        check(c.landings[press], when);
    }
    const std::wstring workArea = std::to_wstring(c.monitorWidth) + L"x" + std::to_wstring(c.workHeight);
    EXPECT_EQ(log.Count(L"the 1371x802 window with its frame does not fit the " + workArea + L" work area: it shrinks to fit\n"),
              c.shrunkLines);
    EXPECT_EQ(log.Count(L"the 1371x802 window with its frame does not fit the " + workArea +
                        L" work area even at half size: full screen\n"),
              c.fullScreenLines);
    EXPECT_EQ(log.Count(L"windowed mode refused: the 1371x802 window with its frame does not fit the " + workArea +
                        L" work area even at half size\n"),
              c.refusedLines);
    EXPECT_EQ(log.Count(L"the 1371x802 window with its frame is centred again at "), c.centredLines);
    // The frames draw on in the mode the switches left (the still screen presented already).
    EXPECT_GT(TurnsUntilAFrameIsPresented(window, game, 60, true), 0);
    win32::test::SetFrameOverride(nullptr);
    window->RequestClose();
    ASSERT_EQ(window->Update(0.016f), BR_OK);
}

// 1920 x 1080: the framed window centred is 274, 139 to 1645, 941; above a 40-pixel panel,
// 274, 119 to 1645, 921. 1366 x 768: the framed window does not fit; a 1305 x 734 client does
// (1361 x 734 is the room), 1310 x 768 with its frame at 28, 0.
constexpr win32::RECT kLaptopWindow{28, 0, 1338, 768};
const Landing kLaptop{true, kLaptopWindow, 1305, 734};

INSTANTIATE_TEST_SUITE_P(
    GameFrame, Placement,
    ::testing::Values(
        PlacementCase{"Wide1920FullScreenFirstFiveRoundTrips", 1920, 1080, 1080, false, 3,
                      RoundTrips(win32::RECT{274, 139, 1645, 941}, 5), 0, 0, 0, 1},
        PlacementCase{"Laptop1366FullScreenFirst", 1366, 768, 768, false, 3,
                      {{false, kNotLooked}, kLaptop, {false, kNotLooked}, kLaptop}, 1, 0, 0, 0},
        PlacementCase{"Laptop1366WindowedFirst", 1366, 768, 768, true, 3,
                      {kLaptop, {false, kNotLooked}, kLaptop}, 1, 0, 0, 0},
        // 711 x 400 before the frame is known; with it, less than half the height is left.
        PlacementCase{"TooSmallForHalfTheWindow", 800, 600, 400, true, 3,
                      {{false, kNotLooked}, {false, kNotLooked}}, 0, 1, 1, 0},
        PlacementCase{"PanelLeavesRoomForTheFrame", 1920, 1080, 1040, true, 3,
                      {{true, win32::RECT{274, 119, 1645, 921}}, {false, kNotLooked},
                       {true, win32::RECT{274, 119, 1645, 921}}},
                      0, 0, 0, 1},
        PlacementCase{"NoFrameWithinTheWait", 1366, 768, 768, true, 25, {{true, kNotLooked}}, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace

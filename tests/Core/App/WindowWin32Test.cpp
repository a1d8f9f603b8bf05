/*
 * Drives a window task, by default on an offscreen video driver, and checks how platform messages
 * become state flags, input events and the end of the task. Messages are usually posted, then
 * taken from the queue by the task's own Update, and the outcome is read from the recorder behind
 * the input, from the callback names the window keeps, or from its public members. Cursor tests
 * place a fake cursor first and then post WM_TIMER, because the position is polled on that
 * message. The last test hands a window to an application and lets the run loop close it.
 */
#include "Core/App/Application.h"
#include "Core/App/Window.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Window.h"
#include "tests/Core/App/OwnApplication.h"
#include "tests/Core/Input/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using win32::LPARAM;
using win32::UINT;
using win32::WPARAM;

// Keeps the names of the callbacks in call order. The overrides do not call the base versions, so
// a test sees only that and when the window called them.
class TestWindow : public app::Window {
public:
    using app::Window::Window;
    void OnActivate() override { mCalls.push_back("activate"); }
    void OnDeactivate() override { mCalls.push_back("deactivate"); }
    void OnCreate() override { mCalls.push_back("create"); }
    std::vector<std::string> mCalls;
};

// One window on the offscreen driver with its input wired to a recording listener. Messages
// are posted and taken by the window task's own Update, as in the game.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment. The runtime folder below
        // is set with 1, so it replaces any earlier value and each test gets its own.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Short: the socket path inside must stay under the Unix socket limit of 108 bytes.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The remainder is below 1000000007 and so has at most ten digits: the folder name stays
        // within 16 characters however long the test's name is.
        mRuntime = fs::temp_directory_path() / ("gv-wt-" + std::to_string(std::hash<std::string>{}(name) % 1000000007u));
        fs::create_directories(mRuntime);
        setenv("XDG_RUNTIME_DIR", mRuntime.c_str(), 1);
        win32::test::ResetKeyboardState();
        ASSERT_EQ(mWindow.Create(math::Point(100, 50), math::Point(320, 200), math::Point(320, 200), true, Title()), BR_OK);
        // The tests run the cursor poll themselves, with WM_TIMER.
        win32::KillTimer(mWindow.GetHandle(), app::WindowWin32::kCursorTimerId);
        // Messages left over from creation are taken here and their input events dropped, so a
        // test starts with an empty record. mCalls is not cleared, which lets a test still check
        // for the "create" entry.
        Drain();
        mListener.mEvents.clear();
    }
    void TearDown() override {
        // Some tests have destroyed the window by now, hence the check. The window goes before the
        // runtime folder is deleted.
        if (win32::IsWindow(mWindow.GetHandle())) win32::DestroyWindow(mWindow.GetHandle());
        win32::test::SetCursorPosOverride(nullptr);
        fs::remove_all(mRuntime);
    }
    // The title carries the test's name because a second window with the same title counts as a
    // second instance and fails to be created. Widening char by char is enough for test names,
    // which are plain ASCII identifiers.
    static std::wstring Title() {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return L"Gleamvale window test " + std::wstring(name.begin(), name.end());
    }
    // Lets the window task take every waiting message, one per update.
    void Drain() {
        win32::MSG waiting;
        // PM_NOREMOVE only looks whether a message waits; taking it is left to Update. The limit
        // of 256 ends the loop should messages keep coming.
        for (int i = 0; i < 256 && win32::PeekMessageW(&waiting, mWindow.GetHandle(), 0, 0, win32::PM_NOREMOVE); ++i)
            mWindow.Update(0.0f);
    }
    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        // A failed assertion leaves only this helper, not the calling test; the queue is then not
        // drained.
        ASSERT_TRUE(win32::PostMessageW(mWindow.GetHandle(), message, wParam, lParam));
        Drain();
    }
    win32::POINT Screen(int x, int y) {
        win32::POINT point{x, y};
        win32::ClientToScreen(mWindow.GetHandle(), &point);
        return point;
    }
    void PlaceCursor(int x, int y) {
        const win32::POINT point = Screen(x, y);
        win32::test::SetCursorPosOverride(&point);
    }

    fs::path mRuntime;
    gvtest::RecordingListener mListener;
    gvtest::ScalingConverter mConverter{1.0f};
    // Members are built in order of declaration: the input takes the addresses of the listener and
    // converter above it, and the window below takes the address of the input. Moving one changes
    // which objects exist when the next is built, and destruction runs in reverse.
    input::InputWin32 mInput{&mListener, &mConverter};
    TestWindow mWindow{&mInput, false, false, true};
};

using Events = std::vector<std::string>;

TEST_F(WindowTest, CreateMakesTheWindowAndCallsOnCreate) {
    EXPECT_TRUE(mWindow.mCreated);
    EXPECT_TRUE(win32::IsWindow(mWindow.GetHandle()));
    EXPECT_EQ(mWindow.mCalls, (std::vector<std::string>{"create"}));
    EXPECT_EQ(mWindow.mClassName, L"ApplicationWindow");
    // The window's user data holds the address of the task, which ties the platform handle to its
    // C++ object.
    EXPECT_EQ(win32::GetWindowLongW(mWindow.GetHandle(), win32::GWL_USERDATA), reinterpret_cast<LPARAM>(&mWindow));
    // The window size equals the client size here: no frame is added.
    EXPECT_EQ(app::WindowWin32::GetWindowSizeForClient(math::Point(1366, 768)), math::Point(1366, 768));
    EXPECT_EQ(mWindow.GetWidth(), 320);
    EXPECT_EQ(mWindow.GetHeight(), 200);
}

TEST_F(WindowTest, ASecondWindowOfTheSameTitleRestoresTheFirstAndFails) {
    win32::ShowWindow(mWindow.GetHandle(), win32::SW_MINIMIZE);
    TestWindow second(&mInput, false, false, true);
    // The title is what makes this a second instance; position and input play no part in the
    // expected failure. The first window was minimised above, so IsIconic turning false shows that
    // it was restored.
    EXPECT_EQ(second.Create(math::Point(0, 0), math::Point(320, 200), math::Point(320, 200), true, Title()), BR_FAIL);
    EXPECT_TRUE(second.mFoundRunningInstance);
    EXPECT_FALSE(second.mCreated);
    EXPECT_EQ(second.GetHandle(), nullptr);
    EXPECT_FALSE(win32::IsIconic(mWindow.GetHandle()));
}

// In the recorded events Alt appears as keydown0, and Enter as keydown271 followed by char13. In
// the first case only keydown0 may remain, as the Enter that asks for the switch is swallowed
// whole, both key and character.
TEST_F(WindowTest, AltEnterRequestsOneSwitchAndNoEnterEvent) {
    struct Step {
        UINT message;
        WPARAM key;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool switchRequested;
        Events events;
    };
    const Case cases[] = {
        {"Alt+Enter", {{win32::WM_SYSKEYDOWN, win32::VK_MENU}, {win32::WM_SYSKEYDOWN, win32::VK_RETURN}}, true,
         {"keydown0"}},
        {"Enter alone", {{win32::WM_KEYDOWN, win32::VK_RETURN}}, false, {"keydown271", "char13"}},
        {"Alt released before Enter",
         {{win32::WM_SYSKEYDOWN, win32::VK_MENU}, {win32::WM_SYSKEYUP, win32::VK_MENU}, {win32::WM_KEYDOWN, win32::VK_RETURN}},
         false, {"keydown0", "keyup0", "keydown271", "char13"}},
        // The Alt release went to another window after Alt+Tab.
        {"Alt held when the window deactivated",
         {{win32::WM_SYSKEYDOWN, win32::VK_MENU}, {win32::WM_ACTIVATEAPP, 0}, {win32::WM_KEYDOWN, win32::VK_RETURN}},
         false, {"keydown0", "keydown271", "char13"}},
    };
    for (const Case& c : cases) {
        // All cases share one window, so the request, the held Alt, the recorded events and the
        // keyboard state are cleared before each. A held Alt left over would turn the next plain
        // Enter into a switch.
        mWindow.mSwitchScreenModeRequested = false;
        mWindow.mAltHeld = false;
        mListener.mEvents.clear();
        win32::test::ResetKeyboardState();
        for (const Step& step : c.steps) Send(step.message, step.key, 1);
        // The last case deactivates the application, so it is made active again before the next
        // use. This adds nothing to the expected events.
        Send(win32::WM_ACTIVATEAPP, 1);
        EXPECT_EQ(mWindow.mSwitchScreenModeRequested, c.switchRequested) << c.name;
        EXPECT_EQ(mListener.mEvents, c.events) << c.name;
        // The Enter after the switch is an ordinary key again.
        Send(win32::WM_KEYUP, win32::VK_RETURN, 1 | win32::KF_REPEAT_BIT | win32::KF_UP_BIT);
        // These releases come after the checks, and the next case clears the events they record.
        Send(win32::WM_KEYUP, win32::VK_MENU, 1 | win32::KF_REPEAT_BIT | win32::KF_UP_BIT);
    }
}

// The window is active only while it is not minimised and the application is active. The fifth
// step shows why both are tracked: the window is restored, but the application was deactivated in
// the third step, so it stays inactive until WM_ACTIVATEAPP 1.
TEST_F(WindowTest, ActivityFollowsMinimisingAndTheApplicationState) {
    struct Step {
        UINT message;
        WPARAM wParam;
        bool active;
    };
    const Step steps[] = {
        {win32::WM_SIZE, win32::SIZE_MINIMIZED, false},  {win32::WM_SIZE, win32::SIZE_RESTORED, true},
        {win32::WM_ACTIVATEAPP, 0, false},               {win32::WM_SIZE, win32::SIZE_MINIMIZED, false},
        {win32::WM_SIZE, win32::SIZE_RESTORED, false},   {win32::WM_ACTIVATEAPP, 1, true},
    };
    mWindow.mCalls.clear();
    for (const Step& step : steps) {
        Send(step.message, step.wParam, step.message == win32::WM_SIZE ? win32::MAKELPARAM(320, 200) : 0);
        EXPECT_EQ(mWindow.mActive, step.active) << step.message << " " << step.wParam;
    }
    // Six messages give four callbacks, because a callback comes only when the activity changes:
    // the fourth and fifth steps leave it at false.
    EXPECT_EQ(mWindow.mCalls, (std::vector<std::string>{"deactivate", "activate", "deactivate", "activate"}));
}

TEST_F(WindowTest, RestoringIsRefusedWhileDisabled) {
    const win32::HWND handle = mWindow.GetHandle();
    mWindow.WindowProc(handle, win32::WM_ENABLE, 0, 0);
    // Called directly because the answer is the return value, which a posted message cannot give
    // back: 0 refuses to open the minimised window, 1 allows it.
    EXPECT_EQ(mWindow.WindowProc(handle, win32::WM_QUERYOPEN, 0, 0), 0);
    mWindow.WindowProc(handle, win32::WM_ENABLE, 1, 0);
    EXPECT_EQ(mWindow.WindowProc(handle, win32::WM_QUERYOPEN, 0, 0), 1);
}

TEST_F(WindowTest, MouseMessagesReachTheInputInClientCoordinates) {
    // The wheel message carries screen coordinates, unlike the button and move messages. Client
    // point (30,40) is converted here and must come back as (30,40) in the event.
    const win32::POINT wheelAt = Screen(30, 40);
    Send(win32::WM_MOUSEMOVE, 0, win32::MAKELPARAM(10, 20));
    Send(win32::WM_LBUTTONDOWN, win32::MK_LBUTTON, win32::MAKELPARAM(30, 40));
    Send(win32::WM_MOUSEMOVE, win32::MK_LBUTTON, win32::MAKELPARAM(31, 41));
    Send(win32::WM_LBUTTONUP, 0, win32::MAKELPARAM(31, 41));
    // The coordinates are packed into 16 bits each, so -3 travels as 0xFFFD and has to be read
    // back as a signed value.
    Send(win32::WM_RBUTTONDBLCLK, win32::MK_RBUTTON, win32::MAKELPARAM(-3, 5));
    // Towards the user: negative; at the same place as the click.
    Send(win32::WM_MOUSEWHEEL, win32::MAKEWPARAM(0, -120), win32::MAKELPARAM(wheelAt.x, wheelAt.y));
    // The middle and extra buttons must leave no event; the expected list ends with the wheel.
    Send(win32::WM_MBUTTONDOWN, win32::MK_MBUTTON, win32::MAKELPARAM(1, 1));
    Send(win32::WM_XBUTTONDOWN, win32::MAKEWPARAM(win32::MK_XBUTTON1, 1), win32::MAKELPARAM(1, 1));
    EXPECT_EQ(mListener.mEvents, (Events{"move(10,20)", "down1(30,40)", "drag(31,41)", "up1(31,41)", "double3(-3,5)",
                                         "wheel-120(30,40)"}));
}

TEST_F(WindowTest, LeavingTheClientAreaGivesOneMoveAndALeave) {
    win32::ShowWindow(mWindow.GetHandle(), win32::SW_SHOW);
    PlaceCursor(10, 10);
    Send(win32::WM_TIMER, 100);
    EXPECT_TRUE(mWindow.mCursorInside);
    EXPECT_TRUE(mListener.mEvents.empty());
    // The client area is 320 wide, so x = 330 lies outside it. The poll is sent twice to show that
    // leaving is reported once, not on every poll.
    PlaceCursor(330, 10);
    Send(win32::WM_TIMER, 100);
    Send(win32::WM_TIMER, 100);
    EXPECT_FALSE(mWindow.mCursorInside);
    EXPECT_EQ(mListener.mEvents, (Events{"move(330,10)", "leave(330,10)"}));
    // Back in: nothing until the next mouse message.
    mListener.mEvents.clear();
    PlaceCursor(5, 5);
    Send(win32::WM_TIMER, 100);
    EXPECT_TRUE(mListener.mEvents.empty());
    // Leaving with the button down drags out.
    Send(win32::WM_LBUTTONDOWN, win32::MK_LBUTTON, win32::MAKELPARAM(5, 5));
    // A negative y is above the client area. With the button down the final move arrives as a
    // drag, still followed by the leave.
    PlaceCursor(5, -7);
    Send(win32::WM_TIMER, 100);
    EXPECT_EQ(mListener.mEvents, (Events{"down1(5,5)", "drag(5,-7)", "leave(5,-7)"}));
}

TEST_F(WindowTest, ThePollMeasuresTheCurrentClientSize) {
    win32::ShowWindow(mWindow.GetHandle(), win32::SW_SHOW);
    ASSERT_EQ(mWindow.SetWindowedSize(math::Point(400, 300)), BR_OK);
    EXPECT_EQ(mWindow.mClientSize, math::Point(400, 300));
    // Beyond the size given to Create, inside the window as it is now: no leave.
    PlaceCursor(350, 250);
    Send(win32::WM_TIMER, 100);
    EXPECT_TRUE(mWindow.mCursorInside);
    EXPECT_TRUE(mListener.mEvents.empty());

    ASSERT_EQ(mWindow.SwitchWindowMode(math::Point(1024, 768), false), BR_OK);
    win32::RECT client;
    // The full-screen client area need not be the 1024x768 asked for, so the expected size is read
    // from the window itself.
    ASSERT_TRUE(win32::GetClientRect(mWindow.GetHandle(), &client));
    EXPECT_EQ(mWindow.mClientSize, math::Point(client.right, client.bottom));
    // A size change reported later by the platform is followed as well.
    Send(win32::WM_SIZE, win32::SIZE_RESTORED, win32::MAKELPARAM(client.right, client.bottom));
    EXPECT_EQ(mWindow.mClientSize, math::Point(client.right, client.bottom));
}

// In windowed mode the cursor is hidden only when it is inside the client area and the system
// cursor is off. In full screen it is hidden even with the system cursor on, which is why that is
// switched on again before the mode changes.
TEST_F(WindowTest, TheCursorRule) {
    win32::ShowWindow(mWindow.GetHandle(), win32::SW_SHOW);
    PlaceCursor(400, 10);
    Send(win32::WM_TIMER, 100);
    Send(win32::WM_SETCURSOR);
    EXPECT_TRUE(win32::test::IsCursorShown()) << "windowed, outside";
    PlaceCursor(10, 10);
    Send(win32::WM_TIMER, 100);
    EXPECT_TRUE(win32::test::IsCursorShown()) << "windowed, inside, system cursor on";
    mWindow.ShowSystemCursor(false);
    EXPECT_FALSE(win32::test::IsCursorShown()) << "windowed, inside, system cursor off";
    PlaceCursor(400, 10);
    Send(win32::WM_TIMER, 100);
    EXPECT_TRUE(win32::test::IsCursorShown()) << "windowed, outside, system cursor off";
    mWindow.ShowSystemCursor(true);
    ASSERT_EQ(mWindow.SwitchWindowMode(math::Point(1024, 768), false), BR_OK);
    EXPECT_FALSE(win32::test::IsCursorShown()) << "full screen";
    Send(win32::WM_SETCURSOR);
    EXPECT_FALSE(win32::test::IsCursorShown()) << "full screen";
    ASSERT_EQ(mWindow.SwitchWindowMode(math::Point(320, 200), true), BR_OK);
    EXPECT_TRUE(win32::test::IsCursorShown()) << "windowed again";
}

TEST_F(WindowTest, CursorPositionIsInClientCoordinates) {
    PlaceCursor(-4, 9);
    // Positions left of the client area stay negative instead of being clamped to 0.
    EXPECT_EQ(mWindow.GetCursorPosition(), math::Vector2(-4.0f, 9.0f));
}

TEST_F(WindowTest, CloseIsNeverDoneInsideWmClose) {
    // Taking WM_CLOSE only sets flags. The queue is then empty, so Send returns with the window
    // still alive, and the next Update destroys it.
    Send(win32::WM_CLOSE);
    EXPECT_TRUE(mWindow.mCloseRequested);
    EXPECT_TRUE(mWindow.mFinished);
    EXPECT_TRUE(win32::IsWindow(mWindow.GetHandle()));
    EXPECT_FALSE(mWindow.mStopRequested);
    mWindow.Update(0.0f);
    EXPECT_FALSE(win32::IsWindow(mWindow.GetHandle()));
    EXPECT_TRUE(mWindow.mDestroyed);
    EXPECT_TRUE(mWindow.mStopRequested);
}

TEST_F(WindowTest, CommandDestroysTheWindow) {
    // Command 104 leaves the window alone. Command 105 destroys it while the message is being
    // taken, without the further Update that WM_CLOSE needs.
    Send(win32::WM_COMMAND, 104);
    EXPECT_TRUE(win32::IsWindow(mWindow.GetHandle()));
    Send(win32::WM_COMMAND, 105);
    EXPECT_FALSE(win32::IsWindow(mWindow.GetHandle()));
    EXPECT_TRUE(mWindow.mStopRequested);
}

TEST_F(WindowTest, KeysThroughTheQueueReachTheInput) {
    Send(win32::WM_KEYDOWN, 'A', 1);
    Send(win32::WM_KEYUP, 'A', 1 | win32::KF_REPEAT_BIT | win32::KF_UP_BIT);
    EXPECT_EQ(mListener.mEvents, (Events{"keydown97", "char97", "keyup0"}));
}

// The test application: one window task as its only child, closed by a posted WM_CLOSE.
class CloseApplication : public app::Application {
public:
    CloseApplication() : app::Application(true, false) {}
    // The application owns the window through mWindow, also when Create failed and it was never
    // added as a child.
    ~CloseApplication() override { delete mWindow; }

    BRResultEnum InitApplication() override {
        mWindow = new TestWindow(nullptr, false, false, true);
        if (mWindow->Create(math::Point(0, 0), math::Point(320, 200), math::Point(320, 200), true,
                            L"Gleamvale close path") != BR_OK)
            return BR_FAIL;
        mHandle = mWindow->GetHandle();
        AddChild(mWindow);
        win32::PostMessageW(mHandle, win32::WM_CLOSE, 0, 0);
        return BR_OK;
    }
    BRResultEnum Update(float dt) override {
        // The state is noted before the base Update. The second entry is already false at that
        // point, so the window task had its turn before the application's Update.
        mTurns.push_back(win32::IsWindow(mHandle) != 0);
        // A loop that never ends fails the test instead of hanging it.
        if (mTurns.size() > 1000) mWindow->mStopRequested = true;
        return app::Application::Update(dt);
    }

    TestWindow* mWindow = nullptr;
    win32::HWND mHandle = nullptr;
    std::vector<bool> mTurns;
};

TEST(WindowCloseTest, WmCloseEndsTheRunLoopThroughDestroy) {
    const apptest::OwnApplication own;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    app::SetApplicationFactory([]() -> app::Application* { return new CloseApplication; });
    // The cast holds because OwnApplication dropped any earlier application and the factory was
    // set before this first Instance().
    auto& application = static_cast<CloseApplication&>(app::Application::Instance());
    application.Execute();
    EXPECT_EQ(application.mExitCode, 0);
    // Turn 1 takes WM_CLOSE (the window stays); turn 2 destroys it and the loop ends.
    EXPECT_EQ(application.mTurns, (std::vector<bool>{true, false}));
    EXPECT_TRUE(application.mWindow->mDestroyed);
    EXPECT_TRUE(application.mWindow->mStopRequested);
    EXPECT_TRUE(application.HasNoChildren());
}

}  // namespace

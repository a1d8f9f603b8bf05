#include "WindowFixture.h"

#include "Platform/Win32/Monitor.h"
#include "Platform/Win32/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using gvtest::Received;
using gvtest::WindowFixture;
namespace fs = std::filesystem;

std::wstring UniqueTitle(const char* tag) {
    return L"Gleamvale " + std::wstring(tag, tag + std::strlen(tag)) + L" " + std::to_wstring(getpid());
}

// Points the per-user runtime folder at a scratch folder for one test.
class RuntimeFolder {
public:
    RuntimeFolder() : mPath(fs::temp_directory_path() / ("gv-runtime-" + std::to_string(getpid()))) {
        fs::remove_all(mPath);
        fs::create_directories(mPath);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) mOld = old;
        setenv("XDG_RUNTIME_DIR", mPath.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (mOld.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
        fs::remove_all(mPath);
    }
    fs::path mPath;

private:
    std::string mOld;
};

TEST_F(WindowFixture, CreateAndDestroySendTheirMessagesSynchronously) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    // MakeWindow forgets what creation sent; make a second window and watch.
    const win32::HWND second = win32::CreateWindowExW(0, kClassName, L"", 0x82CA0000u, 0, 0, 64, 64, nullptr,
                                                      nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(sReceived.empty());
    EXPECT_EQ(sReceived.front().message, win32::WM_CREATE);
    EXPECT_EQ(sReceived.front().window, second);
    // Sent before the creator could set its user data.
    EXPECT_EQ(sReceived.front().userData, 0);
    ASSERT_NE(win32::GetSdlWindow(second), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(win32::GetSdlWindow(second)) & SDL_WINDOW_OPENGL, 0u);

    ASSERT_TRUE(win32::PostMessageW(second, win32::WM_USER, 1, 2));
    ASSERT_NE(win32::SetTimer(second, 7, 10, nullptr), 0u);
    sReceived.clear();
    ASSERT_TRUE(win32::DestroyWindow(second));
    ASSERT_EQ(sReceived.size(), 1u);
    EXPECT_EQ(sReceived[0].message, win32::WM_DESTROY);
    EXPECT_FALSE(win32::IsWindow(second));
    EXPECT_FALSE(win32::PostMessageW(second, win32::WM_USER, 0, 0));
    EXPECT_FALSE(win32::DestroyWindow(second));
    // Its queued message went with it.
    for (const win32::MSG& message : Take()) EXPECT_NE(message.hwnd, second);
}

TEST_F(WindowFixture, UnknownClassOrRefusedCreationGivesNull) {
    EXPECT_EQ(win32::CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    struct Refuse {
        static win32::LRESULT Proc(win32::HWND, win32::UINT message, win32::WPARAM, win32::LPARAM) {
            return message == win32::WM_CREATE ? -1 : 0;
        }
    };
    win32::WNDCLASSEXW refusing;
    refusing.lpfnWndProc = &Refuse::Proc;
    refusing.lpszClassName = L"GleamvaleRefusing";
    win32::RegisterClassExW(&refusing);
    // A second registration of the same name fails and changes nothing.
    EXPECT_EQ(win32::RegisterClassExW(&refusing), 0);
    EXPECT_EQ(win32::CreateWindowExW(0, L"GleamvaleRefusing", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowFixture, UserDataIsPointerSized) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    const auto value = static_cast<win32::LONG_PTR>(0x7FEDCBA987654321LL);
    EXPECT_EQ(win32::SetWindowLongW(mWindow, win32::GWL_USERDATA, value), 0);
    EXPECT_EQ(win32::GetWindowLongW(mWindow, win32::GWL_USERDATA), value);
}

TEST_F(WindowFixture, StylesSwitchBetweenWindowedAndFullScreen) {
    ASSERT_NE(MakeWindow(L"", 0x82CA0000u, 30, 40, 320, 200), nullptr);
    SDL_Window* sdl = win32::GetSdlWindow(mWindow);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    // The style alone changes nothing until the frame is recomputed.
    win32::SetWindowLongW(mWindow, win32::GWL_STYLE, win32::WS_POPUP);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    win32::SetWindowPos(mWindow, nullptr, 0, 0, 1024, 768,
                        win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED | win32::SWP_SHOWWINDOW);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN, 0u);

    win32::SetWindowLongW(mWindow, win32::GWL_STYLE, 0x82CA0000u);
    win32::SetWindowPos(mWindow, win32::HWND_NOTOPMOST, 60, 70, 400, 300,
                        win32::SWP_FRAMECHANGED | win32::SWP_SHOWWINDOW);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE, 0u);
    win32::RECT client;
    ASSERT_TRUE(win32::GetClientRect(mWindow, &client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);

    win32::WINDOWPLACEMENT placement;
    ASSERT_TRUE(win32::GetWindowPlacement(mWindow, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<win32::UINT>(win32::SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.left, 60);
    EXPECT_EQ(placement.rcNormalPosition.top, 70);
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 400);

    win32::ShowWindow(mWindow, win32::SW_HIDE);
    ASSERT_TRUE(win32::GetWindowPlacement(mWindow, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<win32::UINT>(win32::SW_HIDE));

    // Made full screen from the start.
    const win32::HWND popup = win32::CreateWindowExW(0, kClassName, L"", win32::WS_POPUP, 0, 0, 1024, 768, nullptr,
                                                     nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(SDL_GetWindowFlags(win32::GetSdlWindow(popup)) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    win32::DestroyWindow(popup);
}

// Sizes given to and read from windows are outer ones; SDL's are the client area's. The
// window manager's frame is faked here (the offscreen driver has none).
TEST_F(WindowFixture, OuterSizesCountTheWindowManagersFrame) {
    constexpr win32::DWORD kFramed = 0x82CA0000u;
    // No frame known: outer equals client.
    win32::RECT rect{0, 0, 1366, 768};
    ASSERT_TRUE(win32::AdjustWindowRect(&rect, kFramed, win32::FALSE));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 1366);
    EXPECT_EQ(rect.bottom, 768);
    EXPECT_FALSE(win32::AdjustWindowRect(nullptr, kFramed, win32::FALSE));

    const win32::RECT frame{2, 30, 3, 4};
    win32::test::SetFrameOverride(&frame);
    // Known only once a framed window exists.
    rect = win32::RECT{0, 0, 1366, 768};
    win32::AdjustWindowRect(&rect, kFramed, win32::FALSE);
    EXPECT_EQ(rect.bottom - rect.top, 768);
    ASSERT_NE(MakeWindow(L""), nullptr);
    win32::AdjustWindowRect(&rect, kFramed, win32::FALSE);
    EXPECT_EQ(rect.left, -2);
    EXPECT_EQ(rect.top, -30);
    EXPECT_EQ(rect.right, 1369);
    EXPECT_EQ(rect.bottom, 772);
    // A style without a caption has no frame.
    win32::RECT popup{0, 0, 1366, 768};
    win32::AdjustWindowRect(&popup, win32::WS_POPUP, win32::FALSE);
    EXPECT_EQ(popup.bottom, 768);

    // The outer place and size asked for leave the client area inside the frame.
    win32::SetWindowPos(mWindow, nullptr, 60, 70, 405, 334, win32::SWP_NOZORDER);
    win32::RECT client, outer;
    ASSERT_TRUE(win32::GetClientRect(mWindow, &client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    ASSERT_TRUE(win32::GetWindowRect(mWindow, &outer));
    EXPECT_EQ(outer.left, 60);
    EXPECT_EQ(outer.top, 70);
    EXPECT_EQ(outer.right, 465);
    EXPECT_EQ(outer.bottom, 404);
    win32::POINT origin{0, 0};
    ASSERT_TRUE(win32::ClientToScreen(mWindow, &origin));
    EXPECT_EQ(origin.x, 62);
    EXPECT_EQ(origin.y, 100);
    win32::WINDOWPLACEMENT placement;
    ASSERT_TRUE(win32::GetWindowPlacement(mWindow, &placement));
    EXPECT_EQ(placement.rcNormalPosition.left, 60);
    EXPECT_EQ(placement.rcNormalPosition.top, 70);
    EXPECT_EQ(placement.rcNormalPosition.right, 465);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 404);
    // Moving alone keeps the outer size.
    win32::SetWindowPos(mWindow, nullptr, 0, 0, 0, 0, win32::SWP_NOZORDER | win32::SWP_NOMOVE | win32::SWP_NOSIZE);
    win32::SetWindowPos(mWindow, nullptr, 10, 20, 0, 0, win32::SWP_NOZORDER | win32::SWP_NOSIZE);
    ASSERT_TRUE(win32::GetWindowRect(mWindow, &outer));
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right - outer.left, 405);

    // A new window is made from its outer size too.
    const win32::HWND second =
        win32::CreateWindowExW(0, kClassName, L"", kFramed, 0, 0, 325, 234, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(win32::GetClientRect(second, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    win32::DestroyWindow(second);

    // Full screen has no frame, but the frame is remembered for the way back.
    win32::SetWindowLongW(mWindow, win32::GWL_STYLE, win32::WS_POPUP);
    win32::SetWindowPos(mWindow, nullptr, 0, 0, 640, 480, win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED);
    ASSERT_TRUE(win32::GetWindowRect(mWindow, &outer));
    ASSERT_TRUE(win32::GetClientRect(mWindow, &client));
    EXPECT_EQ(outer.right - outer.left, client.right);
    rect = win32::RECT{0, 0, 1366, 768};
    win32::AdjustWindowRect(&rect, kFramed, win32::FALSE);
    EXPECT_EQ(rect.bottom - rect.top, 802);

    // The window manager reports another frame: a full-screen window reports none, so the
    // remembered one holds until the window is framed again, and is forgotten then.
    const win32::RECT thinner{1, 20, 1, 1};
    win32::test::SetFrameOverride(&thinner);
    rect = win32::RECT{0, 0, 1366, 768};
    win32::AdjustWindowRect(&rect, kFramed, win32::FALSE);
    EXPECT_EQ(rect.bottom - rect.top, 802);
    win32::SetWindowLongW(mWindow, win32::GWL_STYLE, kFramed);
    win32::SetWindowPos(mWindow, nullptr, 0, 0, 402, 321, win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED);
    rect = win32::RECT{0, 0, 1366, 768};
    win32::AdjustWindowRect(&rect, kFramed, win32::FALSE);
    EXPECT_EQ(rect.right - rect.left, 1368);
    EXPECT_EQ(rect.bottom - rect.top, 789);
    ASSERT_TRUE(win32::GetClientRect(mWindow, &client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
}

// The outer rectangle and the client size, as "left,top-right,bottom widthxheight".
std::string Placement(win32::HWND window) {
    win32::RECT outer, client;
    if (!win32::GetWindowRect(window, &outer) || !win32::GetClientRect(window, &client)) return "no window";
    return std::to_string(outer.left) + "," + std::to_string(outer.top) + "-" + std::to_string(outer.right) + "," +
           std::to_string(outer.bottom) + " " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
}

// X11 reports the frame only once the window is mapped, and the window manager may have put the
// frame, or the client, at the corner asked for. Once the frame is reported, the window's outer
// corner is the one asked for and its client keeps its size; it is done once per framing.
TEST_F(WindowFixture, AFrameReportedAfterThePlacementKeepsTheCornerAskedFor) {
    constexpr win32::DWORD kFramed = 0x82CA0000u;
    ASSERT_NE(MakeWindow(L"", kFramed, 100, 50, 400, 300), nullptr);
    win32::SetWindowPos(mWindow, nullptr, 120, 60, 400, 300, win32::SWP_NOZORDER);
    const win32::RECT frame{2, 30, 3, 4};
    win32::test::SetFrameOverride(&frame);
    Take();
    EXPECT_EQ(Placement(mWindow), "120,60-525,394 400x300");

    // A move of the player's afterwards stays where it is.
    SDL_SetWindowPosition(win32::GetSdlWindow(mWindow), 300, 200);
    Take();
    EXPECT_EQ(Placement(mWindow), "298,170-703,504 400x300");

    // Full screen and back: framed anew, the frame known already; placed at once.
    win32::SetWindowLongW(mWindow, win32::GWL_STYLE, win32::WS_POPUP);
    win32::SetWindowPos(mWindow, nullptr, 0, 0, 640, 480, win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED);
    win32::SetWindowLongW(mWindow, win32::GWL_STYLE, kFramed);
    win32::SetWindowPos(mWindow, nullptr, 40, 30, 405, 334, win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED);
    Take();
    EXPECT_EQ(Placement(mWindow), "40,30-445,364 400x300");
}

// On X11, the window manager drops the frame around a hidden window while SDL may still be
// asking about it: a question about a window that is gone is passed over. Any other error still
// ends the program with Xlib's report.
// Starts X11 video, asks two questions about a destroyed window, says so when both were passed
// over, then maps it, which Xlib reports as BadWindow, ending the process with 1.
[[noreturn]] void AskAboutAGoneWindow() {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!win32::detail::EnsureVideo() || std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        std::fputs("no X11 video\n", stderr);
        std::_Exit(2);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) std::_Exit(3);
    const Window root = DefaultRootWindow(display);
    const Window gone = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    int x = 0;
    int y = 0;
    Window child = 0;
    XWindowAttributes attributes;
    if (XTranslateCoordinates(display, gone, root, 0, 0, &x, &y, &child) ||
        XGetWindowAttributes(display, gone, &attributes) != 0) {
        std::_Exit(4);
    }
    std::fputs("both questions passed over\n", stderr);
    XMapWindow(display, gone);
    XSync(display, False);
    std::_Exit(0);
}

TEST(X11Errors, AQuestionAboutAWindowThatIsGoneIsPassedOver) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
    // All of it in a process of its own: video starts once per process, and the cases after
    // this one keep the driver the program was started with.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AskAboutAGoneWindow(), ::testing::ExitedWithCode(1), "both questions passed over.*BadWindow");
}

TEST_F(WindowFixture, ClientAndScreenCoordinatesDifferByTheWindowPosition) {
    ASSERT_NE(MakeWindow(L"", 0x82CA0000u, 100, 50), nullptr);
    int x = 0, y = 0;
    SDL_GetWindowPosition(win32::GetSdlWindow(mWindow), &x, &y);
    win32::POINT point{5, 6};
    ASSERT_TRUE(win32::ClientToScreen(mWindow, &point));
    EXPECT_EQ(point.x, x + 5);
    EXPECT_EQ(point.y, y + 6);
    ASSERT_TRUE(win32::ScreenToClient(mWindow, &point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 6);
}

TEST_F(WindowFixture, WindowFromPointSeesTheVisibleWindowUnderTheCursor) {
    ASSERT_NE(MakeWindow(L"", 0x82CA0000u, 100, 50, 320, 200), nullptr);
    int x = 0, y = 0;
    SDL_GetWindowPosition(win32::GetSdlWindow(mWindow), &x, &y);
    const win32::POINT inside{x + 10, y + 10};
    win32::test::SetCursorPosOverride(&inside);
    // Hidden windows are under no point.
    EXPECT_EQ(win32::WindowFromPoint(inside), nullptr);
    win32::ShowWindow(mWindow, win32::SW_SHOW);
    EXPECT_EQ(win32::WindowFromPoint(inside), mWindow);
    EXPECT_EQ(win32::WindowFromPoint(win32::POINT{x + 320, y + 10}), nullptr);
    win32::POINT cursor;
    ASSERT_TRUE(win32::GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, inside.x);
}

TEST_F(WindowFixture, SetCursorShowsOrHidesTheSystemCursor) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    const win32::HCURSOR arrow = win32::LoadCursorA(nullptr, win32::IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    win32::SetCursor(nullptr);
    EXPECT_FALSE(win32::test::IsCursorShown());
    EXPECT_EQ(win32::SetCursor(arrow), nullptr);
    EXPECT_TRUE(win32::test::IsCursorShown());
}

TEST_F(WindowFixture, MonitorsComeFromTheDisplays) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    struct Found {
        std::vector<win32::HMONITOR> monitors;
    } found;
    const auto collect = [](win32::HMONITOR monitor, win32::HDC, win32::RECT*, win32::LPARAM data) -> win32::BOOL {
        reinterpret_cast<Found*>(data)->monitors.push_back(monitor);
        return win32::TRUE;
    };
    ASSERT_TRUE(win32::EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<win32::LPARAM>(&found)));
    ASSERT_GE(found.monitors.size(), 1u);
    win32::MONITORINFO info;
    EXPECT_EQ(sizeof info, 40u);
    ASSERT_TRUE(win32::GetMonitorInfoA(found.monitors[0], &info));
    EXPECT_EQ(info.dwFlags, win32::MONITORINFOF_PRIMARY);
    EXPECT_GT(info.rcMonitor.right - info.rcMonitor.left, 0);
    EXPECT_LE(info.rcWork.bottom - info.rcWork.top, info.rcMonitor.bottom - info.rcMonitor.top);
    EXPECT_EQ(win32::MonitorFromWindow(mWindow, win32::MONITOR_DEFAULTTONULL), found.monitors[0]);
    info.cbSize = 20;
    EXPECT_FALSE(win32::GetMonitorInfoA(found.monitors[0], &info));
    info.cbSize = sizeof info;
    EXPECT_FALSE(win32::GetMonitorInfoA(reinterpret_cast<win32::HMONITOR>(std::uintptr_t{99}), &info));
}

TEST_F(WindowFixture, FindWindowFindsThisProcessByClassAndTitle) {
    const std::wstring title = UniqueTitle("local");
    ASSERT_NE(MakeWindow(title), nullptr);
    EXPECT_EQ(win32::FindWindowW(kClassName, title.c_str()), mWindow);
    EXPECT_EQ(win32::FindWindowW(kClassName, L"another title"), nullptr);
    EXPECT_EQ(win32::FindWindowW(L"AnotherClass", title.c_str()), nullptr);
}

TEST_F(WindowFixture, TheInstanceSocketAnswersAndRestores) {
    RuntimeFolder runtime;
    const std::wstring title = UniqueTitle("socket");
    ASSERT_NE(MakeWindow(title), nullptr);
    const std::string path = win32::detail::InstanceSocketPath(kClassName, title);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), runtime.mPath);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(win32::detail::InstanceIsListening(kClassName, title));

    // A restore request is served by the next look at the queue: the hidden window shows.
    ASSERT_TRUE(win32::detail::SendRestoreRequest(kClassName, title));
    EXPECT_EQ(SDL_GetWindowFlags(win32::GetSdlWindow(mWindow)) & SDL_WINDOW_SHOWN, 0u);
    Take();
    EXPECT_NE(SDL_GetWindowFlags(win32::GetSdlWindow(mWindow)) & SDL_WINDOW_SHOWN, 0u);

    // Nobody answers once the window is gone, and the socket file is removed with it.
    win32::DestroyWindow(mWindow);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(win32::detail::InstanceIsListening(kClassName, title));
    EXPECT_EQ(win32::FindWindowW(kClassName, title.c_str()), nullptr);
}

TEST_F(WindowFixture, AStaleSocketIsRemovedAndTakenOver) {
    RuntimeFolder runtime;
    const std::wstring title = UniqueTitle("stale");
    const std::string path = win32::detail::InstanceSocketPath(kClassName, title);
    // A socket file left by a process that died: bound, never listening, closed.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_FALSE(win32::detail::InstanceIsListening(kClassName, title));
    EXPECT_FALSE(fs::exists(path));

    // Left again, then a new window of that title takes the name over.
    const int again = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(again, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(again);
    ASSERT_NE(MakeWindow(title), nullptr);
    EXPECT_TRUE(win32::detail::InstanceIsListening(kClassName, title));
}

TEST_F(WindowFixture, ABusyInstanceIsFoundWithoutWaitingForIt) {
    RuntimeFolder runtime;
    const std::wstring title = UniqueTitle("busy");
    const std::string path = win32::detail::InstanceSocketPath(kClassName, title);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A process that listens but never takes up its connections (loading, stopped, hung):
    // its queue fills.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    std::vector<int> waiting;
    for (int i = 0; i < 16; ++i) {
        const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(client);
            break;
        }
        waiting.push_back(client);
    }
    ASSERT_FALSE(waiting.empty());

    // In a child, so that a call that waits for the busy process ends by the alarm.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);
        // Found (a second start hands over), the restore request is dropped, and a window of
        // the same title does not take the name over.
        const bool found = win32::FindWindowW(kClassName, title.c_str()) != nullptr;
        const bool delivered = win32::detail::SendRestoreRequest(kClassName, title);
        win32::WindowObject window;
        window.className = kClassName;
        window.title = title;
        win32::detail::StartInstanceListener(&window);
        _exit(found && !delivered && window.instanceSocket < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "waited for the busy instance until signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_TRUE(fs::exists(path)) << "a busy socket is not stale";
    for (const int client : waiting) close(client);
    close(listener);
}

}  // namespace

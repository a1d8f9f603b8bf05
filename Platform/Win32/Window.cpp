/*
 * Maps Win32 window, cursor and capture calls onto SDL windows. A window is made from a registered
 * class, joins the LiveWindows list and gets WM_CREATE; FindLiveWindow checks handles against that
 * list until DestroyWindow takes the window out and frees it. Callers give and get outer
 * rectangles, while SDL works with client areas, so frame widths learned per display are added or
 * taken off in between. Proxies for windows of other processes sit in a list of their own, which
 * ShowWindow and SetForegroundWindow consult first. None of this shared state is locked here.
 */
#include "Platform/Win32/Window.h"

#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Shutdown.h"
#include "Platform/Win32/WindowSystem.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace win32 {

namespace {

struct WindowClass {
    WNDPROC procedure = nullptr;
    UINT style = 0;
    HINSTANCE instance = nullptr;
};

// Built on first use, so a class can be registered whatever the order of static initialization.
std::map<std::wstring, WindowClass>& Classes() {
    static std::map<std::wstring, WindowClass> classes;
    return classes;
}

// Proxies for windows of other processes, kept for the life of the process (a handle the
// engine got from FindWindowW must stay valid).
std::vector<std::unique_ptr<WindowObject>>& RemoteWindows() {
    static std::vector<std::unique_ptr<WindowObject>> windows;
    return windows;
}

bool gVideoStarted = false;
bool gVideoFailed = false;
HWND gCapture = nullptr;
// When set, it replaces the real pointer position in GetCursorPos and switches WindowFromPoint to
// a test by rectangle alone.
std::optional<POINT> gCursorOverride;
bool gCursorShown = true;
HCURSOR gCurrentCursor = nullptr;

struct Cursor {
    SDL_Cursor* sdlCursor = nullptr;
};

// The caption bits alone decide: a style with none of them is treated as full screen, so there is
// no borderless window of a chosen size.
bool IsFullScreenStyle(LONG_PTR style) { return (static_cast<DWORD>(style) & WS_CAPTION) == 0; }

// Frame widths as left, top, right, bottom, per display. The window manager reports them only
// once a framed window is on screen (never on the offscreen and dummy drivers); the last
// nonzero answer on a display is kept, so a full-screen window still knows the frame it gets
// back, and a later answer that differs replaces it.
std::map<int, RECT> gKnownFrames;
// While this is set, RefreshKnownFrame takes gFrameOverride instead of asking SDL.
bool gFrameOverridden = false;
RECT gFrameOverride{0, 0, 0, 0};

// An all-zero frame stands for "not reported yet" throughout, so one nonzero side is enough to
// count as an answer.
bool HasWidth(const RECT& frame) { return frame.left != 0 || frame.top != 0 || frame.right != 0 || frame.bottom != 0; }

// SDL returns a negative index on failure; display 0 is used then, which keeps the key of
// gKnownFrames valid.
int DisplayOfWindow(const WindowObject* window) {
    const int display = SDL_GetWindowDisplayIndex(window->sdlWindow);
    return display >= 0 ? display : 0;
}

// With nothing learned yet the frame is zero, so outer and client rectangles coincide.
RECT RememberedFrame(int display) {
    const auto found = gKnownFrames.find(display);
    return found != gKnownFrames.end() ? found->second : RECT{0, 0, 0, 0};
}

bool SameFrame(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Learns the frame from one window and settles its pending place. Full-screen windows, failed
// queries and all-zero answers leave what is known untouched. The display's entry is written even
// when this window's frame is unchanged, as the window may have moved to another display. With a
// frame of left 4 and top 30, a window asked to be at (100, 100) gets its client area at (104,
// 130).
void RefreshKnownFrame(WindowObject* window) {
    if (window == nullptr || window->fullScreen) return;
    RECT frame{0, 0, 0, 0};
    if (gFrameOverridden) {
        frame = gFrameOverride;
    } else {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window->sdlWindow, &top, &left, &bottom, &right) != 0) return;
        frame = RECT{left, top, right, bottom};
    }
    if (!HasWidth(frame)) return;
    gKnownFrames[DisplayOfWindow(window)] = frame;
    if (SameFrame(frame, window->reportedFrame)) return;
    window->reportedFrame = frame;
    // Until now the window manager placed the frame where the window was asked to be, or put the
    // client there; either way the outer corner asked for is where it goes.
    if (window->placePending) {
        // Cleared so that this correction happens once; a later report must not pull back a window
        // that has been moved since.
        window->placePending = false;
        SDL_SetWindowPosition(window->sdlWindow, window->askedPlace.x + frame.left, window->askedPlace.y + frame.top);
    }
}

// The frame around this window: none in full screen.
RECT FrameOf(WindowObject* window) {
    if (window->fullScreen) return RECT{0, 0, 0, 0};
    RefreshKnownFrame(window);
    return RememberedFrame(DisplayOfWindow(window));
}

// The frame a framed window gets on this display, after asking the live windows.
RECT KnownFrame(int display) {
    // Windows are asked in list order, so if two on the same display disagree, the later one's
    // answer stays.
    for (WindowObject* window : detail::LiveWindows())
        if (!window->destroying) RefreshKnownFrame(window);
    return RememberedFrame(display);
}

// The display of the program's first window; the primary one while there is none.
int FirstWindowDisplay() {
    for (WindowObject* window : detail::LiveWindows())
        if (!window->destroying) return DisplayOfWindow(window);
    return 0;
}

// Compares addresses only and never reads through the handle, so a null or unknown one simply
// gives false.
bool IsRemote(HWND handle) {
    for (const auto& remote : RemoteWindows())
        if (remote.get() == handle) return true;
    return false;
}

// Keeps the outer rectangle to return to. While the window is minimized, maximized or full screen
// its current rectangle is not that one, so the earlier value stays.
void RememberNormalRect(WindowObject* window) {
    const Uint32 flags = SDL_GetWindowFlags(window->sdlWindow);
    if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0 || window->fullScreen) return;
    RECT outer;
    GetWindowRect(window, &outer);
    window->normalRect = outer;
}

// Windowed: decorated, fixed size. Full screen: desktop full screen on the window's own
// display (the position and size asked for do not matter then).
void ApplyFrame(WindowObject* window) {
    const bool fullScreen = IsFullScreenStyle(window->style);
    // Nothing to do when the style already matches the state; a repeated SWP_FRAMECHANGED must not
    // throw away the reported frame below.
    if (fullScreen == window->fullScreen) return;
    if (fullScreen) {
        // Has to come before the switch: afterwards SDL would report the size of the desktop.
        RememberNormalRect(window);
        SDL_SetWindowFullscreen(window->sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window->sdlWindow, 0);
        SDL_SetWindowBordered(window->sdlWindow, SDL_TRUE);
        SDL_SetWindowResizable(window->sdlWindow, SDL_FALSE);
    }
    window->fullScreen = fullScreen;
    // Framed again: the window manager reports the frame anew.
    window->reportedFrame = RECT{0, 0, 0, 0};
    // A corner still waiting from before the switch is dropped, or the next frame report would
    // move the window there.
    window->placePending = false;
}

}  // namespace

namespace detail {

// Starts SDL video on first need. Both outcomes are remembered: after a success later calls return
// at once, and after a failure they return false without trying again. The hints are set before
// the subsystem starts, and a missing GL library is only logged.
bool EnsureVideo() {
    if (gVideoStarted) return true;
    if (gVideoFailed) return false;
    // Signals are turned into WM_CLOSE by the window layer itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without this SDL adds a quit event of its own when the last window closes.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings the window to the front also arrives as a mouse press instead of being
    // swallowed.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A second press makes a double click only within Windows' 4-pixel square around the
    // first (SDL's own 32 pixels would turn a quick second press-and-drag nearby into a
    // double click, whose held button does not drag).
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        gVideoFailed = true;
        OutputDebugStringA(("gleamvale: no video: " + std::string(SDL_GetError()) + "\n").c_str());
        return false;
    }
    gVideoStarted = true;
    PassOverVanishedWindows();
    // Hold one reference to the GL library for the whole run: otherwise it is unloaded with the
    // last GL window and loaded again with the next, and leaks inside the driver could no longer
    // be told apart from ours at exit.
    if (SDL_GL_LoadLibrary(nullptr) != 0)
        OutputDebugStringA(("gleamvale: no OpenGL library: " + std::string(SDL_GetError()) + "\n").c_str());
    SDL_StartTextInput();
    InstallCloseSignals();
    return true;
}

bool VideoStarted() { return gVideoStarted; }

std::vector<WindowObject*>& LiveWindows() {
    // Never destroyed: the exit's teardown (EndPlatform, the application's windows) looks at it
    // after the static destructors have run.
    static auto* windows = new std::vector<WindowObject*>;
    return *windows;
}

// Turns a handle into a window that may be used. The handle is only compared, not read, until it
// is found in the list. A window past its WM_DESTROY gives null, so calls made during the rest of
// its teardown behave as if it were gone already.
WindowObject* FindLiveWindow(HWND handle) {
    if (handle == nullptr) return nullptr;
    for (WindowObject* window : LiveWindows())
        if (window == handle) return window->destroying ? nullptr : window;
    return nullptr;
}

// Skips windows being torn down, so an SDL event still queued for one of them finds no target.
WindowObject* FindWindowBySdlId(std::uint32_t id) {
    for (WindowObject* window : LiveWindows())
        if (window->sdlWindowId == id && !window->destroying) return window;
    return nullptr;
}

// Also settles a pending place for a window whose rectangle nobody asks for.
void TakeFrameReports() {
    for (WindowObject* window : LiveWindows())
        if (!window->destroying) RefreshKnownFrame(window);
}

// Milliseconds in 32 bits wrap after about 49.7 days, so compare two times by unsigned
// subtraction.
DWORD MessageTime() { return gVideoStarted ? static_cast<DWORD>(SDL_GetTicks()) : 0; }

}  // namespace detail

using detail::FindLiveWindow;

namespace {

// Every shared library loaded now stays loaded until the process ends. Shutting the video down
// unloads the GL libraries, and the leak checker, which runs after that, could then no longer
// name the library of a block the driver keeps for good (its suppressions go by library).
void KeepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and needs no pinning. RTLD_NOLOAD
            // loads nothing new; it only lets RTLD_NODELETE be added to a library that is already
            // present.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on; another value would stop after the first
            // library.
            return 0;
        },
        nullptr);
}

}  // namespace

void EndPlatform() {
    // An empty mask means SDL was never started or has already been shut down, so a second call
    // does nothing.
    if (SDL_WasInit(0) == 0) return;
    // Shutting down under an open window would pull SDL and GL away from it, so one live window
    // keeps everything up. Windows already being destroyed do not count.
    for (WindowObject* window : detail::LiveWindows()) {
        if (window->destroying) continue;
        OutputDebugStringA("gleamvale: a window is still open at the end; the platform stays up\n");
        return;
    }
    // Must come before the GL library is released below, since only libraries still loaded can be
    // pinned.
    KeepLoadedLibraries();
    if (gVideoStarted) {
        SDL_StopTextInput();
        // The reference taken when the video started: the last one, as every GL window is gone.
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Lets EnsureVideo start the video again if a window is created later.
        gVideoStarted = false;
    }
    SDL_Quit();
}

// Adds a class under its name, the key CreateWindowExW looks up. A missing name or procedure is
// refused, and so is a name already in use.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // try_emplace leaves an existing entry alone, so a duplicate registration cannot replace the
    // first procedure.
    auto [it, added] = Classes().try_emplace(windowClass->lpszClassName);
    if (!added) {
        SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    it->second = WindowClass{windowClass->lpfnWndProc, windowClass->style, windowClass->hInstance};
    // The first class gives 0xC001. Classes are found by name here, so the value serves callers as
    // a nonzero sign of success.
    return static_cast<ATOM>(0xC000 + Classes().size());
}

// Windows already made from the class keep working, because each holds its own copy of the
// procedure and style.
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE) {
    if (className == nullptr) return FALSE;
    return Classes().erase(className) != 0 ? TRUE : FALSE;
}

// Creates a top-level window; a parent or WS_CHILD is refused. The steps are: find the class,
// start the video, turn the outer rectangle into a client one, create the SDL window hidden, put
// it on the list, send WM_CREATE and only then show it. On failure it returns null and leaves no
// window behind.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* parameter) {
    if (className == nullptr || parent != nullptr || (style & WS_CHILD) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto found = Classes().find(className);
    if (found == Classes().end()) {
        SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
        return nullptr;
    }
    if (!detail::EnsureVideo()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const std::wstring caption = title != nullptr ? title : L"";

    auto window = std::make_unique<WindowObject>();
    window->className = className;
    window->title = caption;
    window->procedure = found->second.procedure;
    window->classStyle = found->second.style;
    window->instance = instance;
    // WS_VISIBLE is not stored: SDL knows whether the window is shown, and GetWindowLongW adds the
    // bit from there.
    window->style = static_cast<LONG_PTR>(style & ~WS_VISIBLE);
    window->exStyle = static_cast<LONG_PTR>(exStyle);
    window->fullScreen = IsFullScreenStyle(window->style);

    // The D3D9 stand-in makes a 3.3 core context on this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Alpha and the back buffer's automatic depth-stencil, so that it can be drawn on the window itself.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The GL attributes above count only if they are set before SDL_CreateWindow. The window
    // starts hidden so that WM_CREATE is handled before anything appears.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (window->fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int left = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    const int top = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    // Each side falls back on its own: a width of 0 with a height of 600 gives 640 by 600.
    const int w = width == CW_USEDEFAULT || width <= 0 ? 640 : width;
    const int h = height == CW_USEDEFAULT || height <= 0 ? 480 : height;
    // The size and place asked for are the outer ones, as far as the frame is known yet.
    const SDL_Point corner{left, top};
    // If either coordinate is left to SDL there is no point to look up, so the first window's
    // display is assumed. A failed lookup gives a negative index, which max turns into display 0.
    const int display = left == static_cast<int>(SDL_WINDOWPOS_UNDEFINED) || top == static_cast<int>(SDL_WINDOWPOS_UNDEFINED)
                            ? FirstWindowDisplay()
                            : std::max(0, SDL_GetPointDisplayIndex(&corner));
    const RECT frame = window->fullScreen ? RECT{0, 0, 0, 0} : KnownFrame(display);
    // With side borders of 4 each, an outer width of 800 leaves 792 for the client. If the frame
    // would use up the whole size, the outer size is kept so that SDL gets a positive one.
    const int clientWidth = w - frame.left - frame.right > 0 ? w - frame.left - frame.right : w;
    const int clientHeight = h - frame.top - frame.bottom > 0 ? h - frame.top - frame.bottom : h;
    // SDL's "undefined" marker is passed on as it is; adding the frame to it would change its
    // meaning.
    const int clientLeft = left == static_cast<int>(SDL_WINDOWPOS_UNDEFINED) ? left : left + frame.left;
    const int clientTop = top == static_cast<int>(SDL_WINDOWPOS_UNDEFINED) ? top : top + frame.top;
    window->sdlWindow =
        SDL_CreateWindow(WideToUtf8(caption).c_str(), clientLeft, clientTop, clientWidth, clientHeight, flags);
    // The unique_ptr still owns the object here, so returning frees it.
    if (window->sdlWindow == nullptr) {
        OutputDebugStringA(("gleamvale: cannot create the window: " + std::string(SDL_GetError()) + "\n").c_str());
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    window->sdlWindowId = SDL_GetWindowID(window->sdlWindow);
    // The frame used above may still be unknown or out of date. The outer corner is kept until
    // this window's own frame is reported, and RefreshKnownFrame then corrects the position.
    if (!window->fullScreen && left != static_cast<int>(SDL_WINDOWPOS_UNDEFINED) &&
        top != static_cast<int>(SDL_WINDOWPOS_UNDEFINED)) {
        window->placePending = true;
        window->askedPlace = POINT{left, top};
    }
    // An outer rectangle. A coordinate left to SDL starts as 0 here until RememberNormalRect
    // measures the real place.
    window->normalRect = RECT{left == static_cast<int>(SDL_WINDOWPOS_UNDEFINED) ? 0 : left,
                              top == static_cast<int>(SDL_WINDOWPOS_UNDEFINED) ? 0 : top, 0, 0};
    window->normalRect.right = window->normalRect.left + w;
    window->normalRect.bottom = window->normalRect.top + h;
    SDL_StartTextInput();

    // Listed before WM_CREATE is sent, because calls the procedure makes with this handle go
    // through FindLiveWindow. From here on DestroyWindow is what frees the object.
    WindowObject* handle = window.release();
    detail::LiveWindows().push_back(handle);
    detail::SetLiveWindowCount(static_cast<int>(detail::LiveWindows().size()));

    CREATESTRUCTW create;
    create.lpCreateParams = parameter;
    create.hInstance = instance;
    create.hMenu = menu;
    // The size is the resolved one, while x and y below are the raw arguments, so CW_USEDEFAULT
    // can reach the procedure.
    create.cx = w;
    create.cy = h;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = handle->title.c_str();
    create.lpszClass = handle->className.c_str();
    create.dwExStyle = exStyle;
    // A procedure refuses the window by returning -1. It then still gets WM_DESTROY, as
    // DestroyWindow does the cleaning up.
    if (handle->procedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // Started only after WM_CREATE is accepted, so a refused window is not announced to other
    // instances. An untitled window has no listener, and FindWindowW does not ask for one either.
    if (!handle->title.empty()) detail::StartInstanceListener(handle);
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return handle;
}

namespace {
// May take over the SDL window when its owner is destroyed; null means nobody is asked.
DestroyObserver gDestroyObserver = nullptr;
}

void SetDestroyObserver(DestroyObserver observer) { gDestroyObserver = observer; }

// Tears a window down in a fixed order: WM_DESTROY while the handle still works, then the marking
// as destroying, then the release of everything that refers to the window, and the object itself
// last.
BOOL DestroyWindow(HWND handle) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) {
        SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
        return FALSE;
    }
    // Stops a procedure that calls DestroyWindow from within WM_DESTROY from starting the teardown
    // again.
    if (window->destroyMessageSent) return FALSE;
    window->destroyMessageSent = true;
    window->procedure(window, WM_DESTROY, 0, 0);
    // Set only after the message, since the procedure may still use the handle while handling it.
    // From here FindLiveWindow no longer returns this window.
    window->destroying = true;
    detail::StopInstanceListener(window);
    detail::ForgetWindowMessages(window);
    window->timers.clear();
    // Otherwise gCapture would go on pointing to the deleted object.
    if (gCapture == window) ReleaseCapture();
    // An observer that returns true keeps the SDL window, so it is not destroyed here.
    if (gDestroyObserver == nullptr || !gDestroyObserver(window, window->sdlWindow)) SDL_DestroyWindow(window->sdlWindow);
    auto& windows = detail::LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    detail::SetLiveWindowCount(static_cast<int>(windows.size()));
    delete window;
    return TRUE;
}

BOOL IsWindow(HWND handle) { return FindLiveWindow(handle) != nullptr ? TRUE : FALSE; }

// Gives unhandled messages their default effect. Alt+F4 is posted rather than acted on, so the
// close request passes through the window's own procedure, and the repeat bit is checked so that
// holding the keys posts it once. WM_CLOSE destroys the window, after which it must not be touched
// here.
LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return 0;
    switch (message) {
    case WM_SYSKEYDOWN:
        // Without a window manager nobody else turns Alt+F4 into a close request.
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT) != 0 && (lParam & KF_REPEAT_BIT) == 0)
            PostMessageW(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE: DestroyWindow(handle); return 0;
    // Counts as painted; if the flag stayed set, the next UpdateWindow would send WM_PAINT again.
    case WM_PAINT: window->needsPaint = false; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_QUERYOPEN: return 1;
    default: return 0;
    }
}

// Looks through this process's windows first, where a null class or title matches anything. Only
// then does it ask for another running instance, and a hit there comes back as a proxy rather than
// a real window.
HWND FindWindowW(const wchar_t* className, const wchar_t* title) {
    const std::wstring wantedClass = className != nullptr ? className : L"";
    const std::wstring wantedTitle = title != nullptr ? title : L"";
    for (WindowObject* window : detail::LiveWindows()) {
        if (window->destroying) continue;
        if (className != nullptr && window->className != wantedClass) continue;
        if (title != nullptr && window->title != wantedTitle) continue;
        return window;
    }
    // Another instance is found by class and title together, so a search that lacks either ends
    // here.
    if (className == nullptr || title == nullptr || wantedTitle.empty()) return nullptr;
    if (!detail::InstanceIsListening(wantedClass, wantedTitle)) return nullptr;
    // An existing proxy is reused, so repeated searches return the same handle and the list does
    // not grow.
    for (const auto& remote : RemoteWindows())
        if (remote->className == wantedClass && remote->title == wantedTitle) return remote.get();
    // The proxy has no SDL window and never joins LiveWindows, so FindLiveWindow rejects it.
    auto remote = std::make_unique<WindowObject>();
    remote->remote = true;
    remote->className = wantedClass;
    remote->title = wantedTitle;
    RemoteWindows().push_back(std::move(remote));
    return RemoteWindows().back().get();
}

// Only stores the value. A new GWL_STYLE changes the window on screen at the next SetWindowPos
// with SWP_FRAMECHANGED. The return value is the previous one, so 0 can mean either failure or an
// old value of 0.
LONG_PTR SetWindowLongW(HWND handle, int index, LONG_PTR value) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return 0;
    LONG_PTR* slot = nullptr;
    switch (index) {
    case GWL_STYLE: slot = &window->style; break;
    case GWL_EXSTYLE: slot = &window->exStyle; break;
    case GWL_USERDATA: slot = &window->userData; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    const LONG_PTR previous = *slot;
    *slot = value;
    return previous;
}

LONG_PTR GetWindowLongW(HWND handle, int index) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return 0;
    switch (index) {
    case GWL_STYLE: {
        // Visibility is read from SDL on each call, so it stays right after ShowWindow or
        // SetWindowPos.
        LONG_PTR style = window->style;
        if ((SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0) style |= WS_VISIBLE;
        return style;
    }
    case GWL_EXSTYLE: return window->exStyle;
    case GWL_USERDATA: return window->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// LONG_PTR is already pointer-sized in the plain versions, so both pairs can share one
// implementation.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) { return SetWindowLongW(window, index, value); }
LONG_PTR GetWindowLongPtrW(HWND window, int index) { return GetWindowLongW(window, index); }

// Shows, hides or resizes a window, or asks another instance to restore its own when the handle is
// a proxy. For a local window the result tells whether it was visible before, not whether the call
// worked: the first show of a hidden window returns FALSE.
BOOL ShowWindow(HWND handle, int command) {
    if (IsRemote(handle)) {
        WindowObject* remote = handle;
        if (command == SW_RESTORE || command == SW_SHOW || command == SW_SHOWNORMAL)
            detail::SendRestoreRequest(remote->className, remote->title);
        return TRUE;
    }
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    const BOOL wasVisible = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0 ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE: SDL_HideWindow(window->sdlWindow); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: SDL_MinimizeWindow(window->sdlWindow); break;
    case SW_MAXIMIZE: SDL_ShowWindow(window->sdlWindow); SDL_MaximizeWindow(window->sdlWindow); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        // Shown first, because restoring alone undoes minimizing or maximizing but not hiding.
        SDL_ShowWindow(window->sdlWindow);
        SDL_RestoreWindow(window->sdlWindow);
        break;
    default: SDL_ShowWindow(window->sdlWindow); break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND handle) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    // Sent at once rather than queued. The procedure has to clear needsPaint through BeginPaint or
    // DefWindowProcW, or each further call sends the message again.
    if (window->needsPaint) SendMessageW(handle, WM_PAINT, 0, 0);
    return TRUE;
}

// Moves, resizes, shows or hides a window; the window to insert after is ignored. In full screen
// the position and size have no effect, but the show and hide flags still do.
BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    // Comes first, because switching to or from full screen decides whether the rectangle below
    // applies and which frame it has.
    if ((flags & SWP_FRAMECHANGED) != 0) ApplyFrame(window);
    if (!window->fullScreen) {
        // The size and place asked for are the outer ones; SDL's are the client area's.
        const RECT frame = FrameOf(window);
        // With a frame of left 4, top 30, right 4 and bottom 4, an outer 800 by 600 becomes a
        // client area of 792 by 566. A result that is not positive is not passed to SDL.
        const int clientWidth = width - frame.left - frame.right, clientHeight = height - frame.top - frame.bottom;
        if ((flags & SWP_NOSIZE) == 0 && clientWidth > 0 && clientHeight > 0)
            SDL_SetWindowSize(window->sdlWindow, clientWidth, clientHeight);
        if ((flags & SWP_NOMOVE) == 0) {
            SDL_SetWindowPosition(window->sdlWindow, x + frame.left, y + frame.top);
            // Before the window manager reports this window's frame, where it puts the window is
            // not known: the corner is kept for the report.
            window->placePending = !HasWidth(window->reportedFrame);
            window->askedPlace = POINT{x, y};
        }
        // Rebuilds the outer rectangle from SDL's client size plus the frame; skipped when neither
        // size nor place was to change.
        if ((flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window->sdlWindow, &w, &h);
            int left = x, top = y;
            // With SWP_NOMOVE the x and y arguments mean nothing, so the place is read back and
            // the frame taken off to reach the outer corner.
            if ((flags & SWP_NOMOVE) != 0) {
                SDL_GetWindowPosition(window->sdlWindow, &left, &top);
                left -= frame.left;
                top -= frame.top;
            }
            window->normalRect =
                RECT{left, top, left + w + frame.left + frame.right, top + h + frame.top + frame.bottom};
        }
    }
    if ((flags & SWP_SHOWWINDOW) != 0) SDL_ShowWindow(window->sdlWindow);
    if ((flags & SWP_HIDEWINDOW) != 0) SDL_HideWindow(window->sdlWindow);
    return TRUE;
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr || placement == nullptr) return FALSE;
    const Uint32 flags = SDL_GetWindowFlags(window->sdlWindow);
    // Brings normalRect up to date if the window is in its normal state; otherwise the last normal
    // rectangle is reported below.
    RememberNormalRect(window);
    placement->flags = 0;
    // Minimized is tested first, so a window that was maximized before it was minimized reports as
    // minimized.
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) placement->showCmd = SW_SHOWMINIMIZED;
    else if ((flags & SDL_WINDOW_MAXIMIZED) != 0) placement->showCmd = SW_SHOWMAXIMIZED;
    else if ((flags & SDL_WINDOW_SHOWN) == 0) placement->showCmd = SW_HIDE;
    else placement->showCmd = SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = window->normalRect;
    return TRUE;
}

BOOL SetForegroundWindow(HWND handle) {
    // A proxy has no window to raise here, so the other instance is asked to do it, and the result
    // tells whether the request went out.
    if (IsRemote(handle)) {
        WindowObject* remote = handle;
        return detail::SendRestoreRequest(remote->className, remote->title) ? TRUE : FALSE;
    }
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    SDL_RaiseWindow(window->sdlWindow);
    return TRUE;
}

BOOL IsIconic(HWND handle) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MINIMIZED) != 0 ? TRUE : FALSE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr || rect == nullptr) return FALSE;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

// Widens SDL's client rectangle by the frame. A client area of 792 by 566 at (104, 130) with a
// frame of 4, 30, 4, 4 gives (100, 100) to (900, 700). In full screen the frame is zero.
BOOL GetWindowRect(HWND handle, RECT* rect) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr || rect == nullptr) return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window->sdlWindow, &x, &y);
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    const RECT frame = FrameOf(window);
    *rect = RECT{x - frame.left, y - frame.top, x + width + frame.right, y + height + frame.bottom};
    return TRUE;
}

BOOL SetWindowTextW(HWND handle, const wchar_t* title) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    // The listener goes with the title, so it is stopped before the title changes and started
    // again under the new one.
    detail::StopInstanceListener(window);
    window->title = title != nullptr ? title : L"";
    SDL_SetWindowTitle(window->sdlWindow, WideToUtf8(window->title).c_str());
    if (!window->title.empty()) detail::StartInstanceListener(window);
    return TRUE;
}

// Grows a client rectangle to the outer one. No window is given, so the first window's display
// supplies the frame. With a frame of 4, 30, 4, 4 a size of 800 by 600 becomes 808 by 634, and
// CreateWindowExW takes the same widths off again. Until a frame is known the rectangle stays as
// it is.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    if (rect == nullptr) return FALSE;
    if (IsFullScreenStyle(static_cast<LONG_PTR>(style))) return TRUE;
    const RECT frame = KnownFrame(FirstWindowDisplay());
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr || point == nullptr) return FALSE;
    int x = 0, y = 0;
    // SDL reports the corner of the client area, so no frame width is involved.
    SDL_GetWindowPosition(window->sdlWindow, &x, &y);
    point->x += x;
    point->y += y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr || point == nullptr) return FALSE;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdlWindow, &x, &y);
    point->x -= x;
    point->y -= y;
    return TRUE;
}

// The override works even before the video has started; without it, a call that early fails and
// leaves the point untouched.
BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    if (gCursorOverride) {
        *point = *gCursorOverride;
        return TRUE;
    }
    if (!gVideoStarted) return FALSE;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    if (!gVideoStarted) return nullptr;
    // SDL's mouse focus is null while another program's window is under the pointer, so a covered
    // window of ours is not returned. With an override there is no real pointer to ask about, and
    // the first visible window containing the point wins.
    SDL_Window* focus = gCursorOverride ? nullptr : SDL_GetMouseFocus();
    for (WindowObject* window : detail::LiveWindows()) {
        if (window->destroying) continue;
        if ((SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) == 0) continue;
        if (!gCursorOverride && window->sdlWindow != focus) continue;
        RECT rect;
        GetWindowRect(window, &rect);
        // Right and bottom are exclusive: a window from 0 to 800 contains 799 but not 800.
        if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) return window;
    }
    return nullptr;
}

// Marks the window as painted and reports the whole client area as the part to draw. The window
// itself serves as the nonnull device context.
void* BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    WindowObject* window = FindLiveWindow(handle);
    if (window == nullptr) return nullptr;
    window->needsPaint = false;
    if (paint != nullptr) {
        *paint = PAINTSTRUCT{};
        GetClientRect(handle, &paint->rcPaint);
    }
    return window;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

// Knows only the system arrow. The name is compared as a pointer, not as text, so it has to be
// IDC_ARROW itself.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
    if (instance != nullptr || name != IDC_ARROW || !detail::EnsureVideo()) return nullptr;
    // A driver without system cursors keeps its default one: the handle still means "shown".
    static Cursor arrow;
    // One shared cursor, created on the first call; while creation fails it is tried again on each
    // load.
    if (arrow.sdlCursor == nullptr) arrow.sdlCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return &arrow;
}

HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name) {
    // Only the pointer's value matters for the comparison, so the wide text is never read as
    // narrow characters.
    return LoadCursorA(instance, reinterpret_cast<const char*>(name));
}

HICON LoadIconW(HINSTANCE, const wchar_t*) { return nullptr; }

// Records the cursor and its visibility even before the video starts, when SDL cannot be called
// yet. A nonnull handle must come from LoadCursorA or LoadCursorW, because it is read as a Cursor;
// null hides the pointer.
HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = gCurrentCursor;
    gCurrentCursor = cursor;
    gCursorShown = cursor != nullptr;
    if (!gVideoStarted) return previous;
    if (cursor != nullptr) {
        if (SDL_Cursor* shape = static_cast<Cursor*>(cursor)->sdlCursor) SDL_SetCursor(shape);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }
    return previous;
}

HWND SetCapture(HWND handle) {
    const HWND previous = gCapture;
    // A null or dead handle leaves the current capture in place; ReleaseCapture is the way to end
    // it.
    if (FindLiveWindow(handle) == nullptr) return previous;
    gCapture = handle;
    SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture() {
    gCapture = nullptr;
    if (gVideoStarted) SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

HWND GetCapture() { return gCapture; }

namespace test {
// The point is copied, so the caller's variable need not outlive the call; null returns to the
// real mouse.
void SetCursorPosOverride(const POINT* point) {
    if (point != nullptr) gCursorOverride = *point;
    else gCursorOverride.reset();
}
bool IsCursorShown() { return gCursorShown; }
void SetFrameOverride(const RECT* frame) {
    gFrameOverridden = frame != nullptr;
    gFrameOverride = frame != nullptr ? *frame : RECT{0, 0, 0, 0};
    // Widths learned from the fake frame must not stay behind as if the window manager had
    // reported them.
    if (frame == nullptr) gKnownFrames.clear();
}
}  // namespace test

}  // namespace win32

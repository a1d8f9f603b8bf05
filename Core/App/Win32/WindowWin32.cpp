/*
 * Owns one platform window as a task and turns its messages into state flags and input calls.
 * Create registers the class and makes the window; from then on Update dispatches messages, which
 * reach WindowProc through StaticWindowProc. Closing takes two steps: a message only requests it,
 * and a later Update destroys the window, whose WM_DESTROY sets the stop flag. The active state
 * and the cursor each have one method that derives them from the flags, so handlers change a flag
 * and then call that method.
 */
#include "Core/App/Win32/WindowWin32.h"

#include "Core/Base/CriticalSection.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Window.h"

#include <cstdint>

namespace app {

// Guards sWindowBeingCreated, the single slot through which a window under creation finds its
// object.
CriticalSection WindowWin32::sCreationLock;
WindowWin32* WindowWin32::sWindowBeingCreated = nullptr;

namespace {

constexpr int kLargeIconId = 109;
constexpr int kSmallIconId = 108;

// The macros yield signed values, so a position left of or above the client area comes out
// negative rather than huge.
math::Vector2 MousePosition(win32::LPARAM lParam) {
    return math::Vector2(static_cast<float>(win32::GET_X_LPARAM(lParam)), static_cast<float>(win32::GET_Y_LPARAM(lParam)));
}

}  // namespace

WindowWin32::WindowWin32(input::InputWin32* input, bool deleteWhenDone, bool autoFinish, bool blocking)
    : base::Task(deleteWhenDone, autoFinish, blocking, true), mInput(input) {}

WindowWin32::~WindowWin32() = default;

BRResultEnum WindowWin32::Create(const math::Point& position, const math::Point& size, const math::Point& clientSize,
                                 bool windowed, const std::wstring& title) {
    mTitle = title;
    mClassName = kClassName;
    // Must come before this window is created, or the search would find the window itself.
    if (RaiseRunningInstance(mTitle)) {
        mFoundRunningInstance = true;
        return BR_FAIL;
    }
    mPosition = position;
    mSize = size;
    mClientSize = clientSize;
    mWindowed = windowed;
    mInstance = win32::GetModuleHandleW(nullptr);
    RegisterWindowClass();
    if (!CreateAppWindow(win32::SW_SHOW)) return BR_FAIL;
    // Until this is set Update does nothing, so a window that failed to be created is not polled
    // or destroyed.
    mCreated = true;
    OnCreate();
    return BR_OK;
}

bool WindowWin32::RaiseRunningInstance(const std::wstring& title) {
    // Class and title must both match; a window of the same class under another title does not
    // count as a running instance.
    const win32::HWND running = win32::FindWindowW(kClassName, title.c_str());
    if (running == nullptr) return false;
    win32::ShowWindow(running, win32::SW_RESTORE);
    return true;
}

void WindowWin32::RegisterWindowClass() {
    win32::WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    // CS_DBLCLKS is what makes the system send the double-click messages that WindowProc handles;
    // without it a double click arrives as two plain presses.
    windowClass.style = win32::CS_VREDRAW | win32::CS_HREDRAW | win32::CS_DBLCLKS | win32::CS_BYTEALIGNCLIENT |
                        win32::CS_BYTEALIGNWINDOW;
    windowClass.lpfnWndProc = &WindowWin32::StaticWindowProc;
    windowClass.hInstance = mInstance;
    windowClass.hIcon = win32::LoadIconW(mInstance, win32::MAKEINTRESOURCEW(kLargeIconId));
    windowClass.hCursor = win32::LoadCursorA(nullptr, win32::IDC_ARROW);
    // Win32 accepts a system colour number plus one in place of a brush handle.
    windowClass.hbrBackground = reinterpret_cast<win32::HBRUSH>(static_cast<std::uintptr_t>(win32::COLOR_WINDOW + 1));
    windowClass.lpszClassName = mClassName.c_str();
    windowClass.hIconSm = win32::LoadIconW(mInstance, win32::MAKEINTRESOURCEW(kSmallIconId));
    // A class left registered by an earlier window does no harm.
    win32::RegisterClassExW(&windowClass);
}

bool WindowWin32::CreateAppWindow(int showCommand) {
    sCreationLock.Enter();
    // CreateWindowExW sends messages before it returns, when the window has no object pointer yet.
    // StaticWindowProc uses this slot for them, so it must be set before the call and cleared only
    // once the pointer is stored.
    sWindowBeingCreated = this;
    const win32::HWND handle = win32::CreateWindowExW(0, mClassName.c_str(), mTitle.c_str(),
                                                     mWindowed ? kWindowedStyle : kFullScreenStyle, mPosition.x,
                                                     mPosition.y, mSize.x, mSize.y, nullptr, nullptr, mInstance, nullptr);
    if (handle == nullptr) {
        sWindowBeingCreated = nullptr;
        sCreationLock.Leave();
        return false;
    }
    mHandle = handle;
    win32::SetWindowLongW(handle, win32::GWL_USERDATA, reinterpret_cast<win32::LONG_PTR>(this));
    sWindowBeingCreated = nullptr;
    win32::SetTimer(handle, kCursorTimerId, kCursorTimerMilliseconds, nullptr);
    sCreationLock.Leave();
    // Shown only after mHandle is set, because the size, move and activation handlers compare the
    // window with it and would ignore what showing sends.
    win32::ShowWindow(handle, showCommand);
    win32::UpdateWindow(handle);
    return true;
}

win32::LRESULT WindowWin32::StaticWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                             win32::LPARAM lParam) {
    auto* object = reinterpret_cast<WindowWin32*>(win32::GetWindowLongW(window, win32::GWL_USERDATA));
    // The slot serves just the messages sent during creation. With neither a stored pointer nor a
    // slot, the message gets the default handling.
    if (object == nullptr) object = sWindowBeingCreated;
    if (object == nullptr) return win32::DefWindowProcW(window, message, wParam, lParam);
    return object->WindowProc(window, message, wParam, lParam);
}

win32::LRESULT WindowWin32::WindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                       win32::LPARAM lParam) {
    using namespace win32;
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY: mStopRequested = true; return 0;
    case WM_MOVE:
        // Moves in full screen are ignored, so mPosition keeps the place to which SwitchWindowMode
        // returns the window.
        if (window == mHandle && mWindowed) {
            WINDOWPLACEMENT placement;
            GetWindowPlacement(window, &placement);
            // A minimised or maximised window does not update the position either.
            if (placement.showCmd == static_cast<UINT>(SW_SHOWNORMAL) || placement.showCmd == static_cast<UINT>(SW_SHOW))
                mPosition = math::Point(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
        }
        return 0;
    case WM_SIZE:
        if (window == mHandle) {
            mMinimised = wParam == SIZE_MINIMIZED;
            // A minimised window has an empty client area; skipping it keeps the last real size.
            if (!mMinimised) RefreshClientSize();
        }
        UpdateActiveState();
        return 0;
    case WM_ENABLE: mDisabled = wParam == 0; return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The BeginPaint and EndPaint pair marks the area as painted. Without it the system would
        // go on sending WM_PAINT.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        // Never destroyed in here: the next Update does it.
        if (CanClose()) Finish();
        return 0;
    case WM_QUERYOPEN:
        // Answering 0 refuses to restore the minimised window while it is disabled.
        if (mDisabled) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SYSCOLORCHANGE:
    case WM_ENDSESSION:
    case WM_DISPLAYCHANGE: return 0;
    case WM_ACTIVATEAPP:
        mApplicationActive = wParam;
        if (window == mHandle) UpdateActiveState();
        return 0;
    // Handled here without DefWindowProcW, which would put the class's arrow back over a hidden
    // cursor.
    case WM_SETCURSOR: ApplyCursorRule(); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_MENU) mAltHeld = true;
        if (mAltHeld && wParam == VK_RETURN) {
            mSwitchScreenModeRequested = true;
            // Clearing the flag makes a held Return ask only once: its repeats no longer count as
            // Alt+Return until Alt goes down again. The first Return does not reach the input
            // object.
            mAltHeld = false;
            return 0;
        }
        if (mInput != nullptr) mInput->OnKey(static_cast<UINT>(wParam), lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wParam == VK_MENU) mAltHeld = false;
        if (mInput != nullptr) mInput->OnKeyUp(static_cast<UINT>(wParam), lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CHAR:
    // Characters are dropped; the input object gets its keys from the key-down and key-up
    // messages.
    case WM_SYSCHAR: return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kDestroyCommand) {
            // DestroyWindow works only on the thread that created the window, and a command
            // message brings the call there.
            DestroyWindow(window);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    // Fired by the timer that CreateAppWindow starts.
    case WM_TIMER: PollCursor(); return 0;
    case WM_MOUSEMOVE:
        if (mInput != nullptr) mInput->OnMouseMove(MousePosition(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Buttons are numbered 1 for left and 3 for right, here and in the two cases below.
        if (mInput != nullptr) mInput->OnMouseButtonDown(MousePosition(lParam), message == WM_LBUTTONDOWN ? 1 : 3);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (mInput != nullptr) mInput->OnMouseButtonUp(MousePosition(lParam), message == WM_LBUTTONUP ? 1 : 3);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        if (mInput != nullptr) mInput->OnMouseDoubleClick(MousePosition(lParam), message == WM_LBUTTONDBLCLK ? 1 : 3);
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel carries screen coordinates.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(mHandle, &point);
        // The wheel delta is passed on unscaled: one notch of an ordinary wheel is 120, positive
        // when turned away from the user.
        if (mInput != nullptr)
            mInput->OnMouseWheel(math::Vector2(static_cast<float>(point.x), static_cast<float>(point.y)),
                                 GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void WindowWin32::UpdateActiveState() {
    // Both conditions count, so minimising can change the state through WM_SIZE and WM_ACTIVATEAPP
    // alike. The comparison below lets just the first of them call the hook.
    const bool active = mApplicationActive != 0 && !mMinimised;
    if (active == mActive) return;
    mActive = active;
    if (active) {
        OnActivate();
    } else {
        // The Alt release may go to whatever window is active now; a stale flag would turn
        // the next plain Enter into a mode switch.
        mAltHeld = false;
        OnDeactivate();
        win32::ReleaseCapture();
    }
}

// The arrow is hidden over the client area when switched off, and always in full screen; elsewhere
// a windowed window shows it. ShowSystemCursor(true) therefore has no visible effect in full
// screen.
void WindowWin32::ApplyCursorRule() {
    if (!mSystemCursorShown && mCursorInside) win32::SetCursor(nullptr);
    else if (mWindowed) win32::SetCursor(win32::LoadCursorA(nullptr, win32::IDC_ARROW));
    else win32::SetCursor(nullptr);
}

void WindowWin32::ShowSystemCursor(bool show) {
    if (show == mSystemCursorShown) return;
    mSystemCursorShown = show;
    ApplyCursorRule();
}

// Polled from a timer because mouse moves stop arriving once the cursor has left the window, so a
// message alone would not reveal the exit.
void WindowWin32::PollCursor() {
    win32::POINT origin{0, 0};
    win32::ClientToScreen(mHandle, &origin);
    win32::POINT far{mClientSize.x, mClientSize.y};
    win32::ClientToScreen(mHandle, &far);
    win32::POINT cursor;
    win32::GetCursorPos(&cursor);
    // The far edge is exclusive: with the origin at x 100 and a client width of 800, 899 is inside
    // and 900 is not. The WindowFromPoint test makes a spot covered by another window count as
    // outside.
    const bool inside = win32::WindowFromPoint(cursor) == mHandle && origin.x <= cursor.x && cursor.x < far.x &&
                        origin.y <= cursor.y && cursor.y < far.y;
    if (inside == mCursorInside) return;
    // On leaving, the input object first gets a move to the real position, which may lie outside
    // the client area, and then the leave itself. Entering needs no call, as ordinary mouse moves
    // follow.
    if (!inside && mInput != nullptr) {
        const math::Vector2 position(static_cast<float>(cursor.x - origin.x), static_cast<float>(cursor.y - origin.y));
        mInput->OnMouseMove(position);
        mInput->OnMouseLeave(position);
    }
    // Set before the cursor rule is applied, since the rule reads it.
    mCursorInside = inside;
    ApplyCursorRule();
}

void WindowWin32::RefreshClientSize() {
    win32::RECT client;
    if (win32::GetClientRect(mHandle, &client)) mClientSize = math::Point(client.right - client.left, client.bottom - client.top);
}

BRResultEnum WindowWin32::Update(float) {
    if (!mCreated) return BR_OK;
    // Once stopped and childless there is nothing left to pump for this window.
    if (mStopRequested && HasNoChildren()) return BR_OK;
    if (mCloseRequested && !mDestroyed) {
        // Marked before the call, so the window is destroyed only once even if the close request
        // stays set over later updates.
        mDestroyed = true;
        // WM_DESTROY arrives inside and sets the stop flag.
        win32::DestroyWindow(mHandle);
    }
    win32::MSG message;
    // Filtered to this window, unlike the application's own step, and again at most one message
    // per update.
    if (win32::PeekMessageW(&message, mHandle, 0, 0, win32::PM_REMOVE)) {
        win32::TranslateMessage(&message);
        win32::DispatchMessageW(&message);
    }
    return BR_OK;
}

BRResultEnum WindowWin32::SwitchWindowMode(const math::Point& size, bool windowed) {
    if (windowed == mWindowed && size == mSize) return BR_OK;
    mSize = size;
    // Must change before the window moves: going to full screen at 0, 0 sends WM_MOVE, and a
    // handler that still saw windowed mode could overwrite the saved position.
    mWindowed = windowed;
    win32::ShowWindow(mHandle, win32::SW_HIDE);
    if (windowed) {
        win32::SetWindowLongW(mHandle, win32::GWL_STYLE, kWindowedStyle);
        // SWP_FRAMECHANGED is needed for the new style to take effect, because the system caches
        // the frame.
        win32::SetWindowPos(mHandle, win32::HWND_NOTOPMOST, mPosition.x, mPosition.y, size.x, size.y,
                            win32::SWP_FRAMECHANGED | win32::SWP_SHOWWINDOW);
    } else {
        win32::SetWindowLongW(mHandle, win32::GWL_STYLE, kFullScreenStyle);
        win32::SetWindowPos(mHandle, nullptr, 0, 0, size.x, size.y,
                            win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED | win32::SWP_SHOWWINDOW);
    }
    win32::ShowWindow(mHandle, win32::SW_SHOW);
    win32::SetForegroundWindow(mHandle);
    RefreshClientSize();
    // The arrow must go at once in full screen, not at the next mouse message.
    ApplyCursorRule();
    return BR_OK;
}

// The size includes the frame; GetWindowSizeForClient converts a wanted client size to it. The
// window keeps its saved position.
BRResultEnum WindowWin32::SetWindowedSize(const math::Point& size) {
    mSize = size;
    win32::SetWindowPos(mHandle, nullptr, mPosition.x, mPosition.y, size.x, size.y,
                        win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED);
    RefreshClientSize();
    return BR_OK;
}

// Asks the system instead of using the last mouse message, so the result is current and may lie
// outside the client area. The reference is to a member that the next call overwrites.
const math::Vector2& WindowWin32::GetCursorPosition() {
    win32::POINT origin{0, 0};
    win32::ClientToScreen(mHandle, &origin);
    win32::POINT cursor;
    win32::GetCursorPos(&cursor);
    mCursorPosition = math::Vector2(static_cast<float>(cursor.x - origin.x), static_cast<float>(cursor.y - origin.y));
    return mCursorPosition;
}

math::Point WindowWin32::GetWindowSizeForClient(const math::Point& clientSize) {
    win32::RECT rect{0, 0, clientSize.x, clientSize.y};
    win32::AdjustWindowRect(&rect, kWindowedStyle, win32::FALSE);
    // The adjusted rectangle starts at negative coordinates, hence the subtraction. With borders
    // of 8 and a top of 31, a client of 800 by 600 becomes -8, -31, 808, 608, which gives 816 by
    // 639.
    return math::Point(rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace app

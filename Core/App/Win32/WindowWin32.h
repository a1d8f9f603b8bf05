#pragma once
// The game's top-level window, and the task that takes its messages.

#include "Core/Base/Point.h"
#include "Core/Base/Task.h"
#include "Core/Base/Vector.h"
#include "Platform/Win32/Types.h"

#include <string>

namespace input {
class InputWin32;
}

namespace app {

class CriticalSection;

class WindowWin32 : public base::Task {
public:
    // Decorated, fixed size (WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX).
    static constexpr win32::DWORD kWindowedStyle = 0x82CA0000u;
    // WS_POPUP alone: full screen.
    static constexpr win32::DWORD kFullScreenStyle = 0x80000000u;
    // The cursor poll's timer.
    static constexpr win32::UINT_PTR kCursorTimerId = 100;
    static constexpr win32::UINT kCursorTimerMilliseconds = 10;
    // WM_COMMAND identifier that destroys the window.
    static constexpr win32::WORD kDestroyCommand = 105;

    // input receives the input messages and is not owned. The task has its own lock.
    WindowWin32(input::InputWin32* input, bool deleteWhenDone, bool autoFinish, bool blocking);
    // Does not destroy the platform window.
    ~WindowWin32() override;

    BRResultEnum Init() override { return BR_OK; }
    BRResultEnum Update(float dt) override;
    // Asks for the close; the stop flag is set once WM_DESTROY has arrived.
    void Stop() override { RequestClose(); }
    // Asked on WM_CLOSE.
    virtual bool CanClose() { return true; }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // At the end of Create.
    virtual void OnCreate() {}

    // The class of the game's window.
    static constexpr const wchar_t* kClassName = L"ApplicationWindow";
    // True when a window of this class and title runs already, in this process or another of
    // the same user; it is asked to restore and raise itself.
    static bool RaiseRunningInstance(const std::wstring& title);

    // size is the outer size, clientSize the client area. 0 when the window was made; 1 when a
    // window of this class and title exists already (it is restored, and mFoundRunningInstance
    // is set) or the platform refused the window.
    BRResultEnum Create(const math::Point& position, const math::Point& size, const math::Point& clientSize,
                        bool windowed, const std::wstring& title);
    BRResultEnum SwitchWindowMode(const math::Point& size, bool windowed);
    BRResultEnum SetWindowedSize(const math::Point& size);
    // The cursor in client coordinates; valid until the next call.
    const math::Vector2& GetCursorPosition();
    win32::HWND GetHandle() const { return mHandle; }
    // The outer size the windowed style needs around a client area of that size.
    static math::Point GetWindowSizeForClient(const math::Point& clientSize);
    void ShowSystemCursor(bool show);
    void RequestClose() { mCloseRequested = true; }

    static win32::LRESULT StaticWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                           win32::LPARAM lParam);
    virtual win32::LRESULT WindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                      win32::LPARAM lParam);

    win32::HWND mHandle = nullptr;
    std::wstring mTitle;
    // "ApplicationWindow".
    std::wstring mClassName;
    win32::HINSTANCE mInstance = nullptr;
    bool mCreated = false;
    // wParam of the last WM_ACTIVATEAPP.
    win32::WPARAM mApplicationActive = 1;
    bool mAltHeld = false;
    bool mMinimised = false;
    bool mDisabled = false;
    // Application active and not minimised.
    bool mActive = true;
    bool mWindowed = true;
    // Outer window, screen coordinates.
    math::Point mPosition;
    math::Point mSize{800, 600};
    // The client area the cursor poll measures against; follows every mode and size change.
    math::Point mClientSize{800, 600};
    bool mCloseRequested = false;
    bool mDestroyed = false;
    // Alt+Enter was pressed; the game window reads and clears it.
    bool mSwitchScreenModeRequested = false;
    bool mSystemCursorShown = true;
    bool mCursorInside = false;
    math::Vector2 mCursorPosition;
    input::InputWin32* mInput;
    // Create found another window of this class and title (in this or another process) and
    // restored it: a second start that hands over to the first rather than a failure.
    bool mFoundRunningInstance = false;

    // Held while a window is being created; the window being created gets the messages sent
    // before its user data is set.
    static CriticalSection sCreationLock;
    static WindowWin32* sWindowBeingCreated;

protected:
    void RegisterWindowClass();
    bool CreateAppWindow(int showCommand);
    void UpdateActiveState();
    void ApplyCursorRule();
    void PollCursor();
    void RefreshClientSize();
};

}  // namespace app

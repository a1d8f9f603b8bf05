#pragma once
// What an HWND is inside the platform layer. Only Platform/ (and its tests) include this.

#include "Platform/Win32/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace win32 {

struct WindowTimer {
    UINT_PTR id = 0;
    // Performance-counter ticks.
    std::int64_t interval = 0;
    std::int64_t due = 0;
};

struct WindowObject {
    // The SDL window behind this HWND; created with SDL_WINDOW_OPENGL so that the D3D9
    // stand-in can make its OpenGL context on it.
    SDL_Window* sdlWindow = nullptr;
    std::uint32_t sdlWindowId = 0;

    std::wstring className;
    std::wstring title;
    WNDPROC procedure = nullptr;
    UINT classStyle = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    LONG_PTR userData = 0;

    // Full screen as last applied (the style may have changed since).
    bool fullScreen = false;
    // The frame the window manager last reported around this window since it was last framed
    // (zero until it reports one).
    RECT reportedFrame{0, 0, 0, 0};
    // The outer top-left corner asked for before the frame was reported: once it is, the window
    // is put there with that frame (the client area keeps its size).
    bool placePending = false;
    POINT askedPlace{0, 0};
    // The outer rectangle while neither minimised nor maximised, in screen coordinates.
    RECT normalRect;
    std::vector<WindowTimer> timers;
    bool needsPaint = false;
    // Set while DestroyWindow runs: the handle answers no more calls that would re-enter it.
    bool destroying = false;
    // WM_DESTROY is being sent: a second DestroyWindow from inside it does nothing.
    bool destroyMessageSent = false;
    // MK_ bits of the mouse buttons held, as the window's mouse events reported them.
    WPARAM buttons = 0;

    // A window of another process found by FindWindowW: only asked to restore itself.
    bool remote = false;
    // The Unix socket through which other processes find this window (-1: none).
    int instanceSocket = -1;
    std::string instanceSocketPath;
};

inline SDL_Window* GetSdlWindow(WindowObject* window) { return window ? window->sdlWindow : nullptr; }

// Told when a window loses activation (focus lost, minimised) or gets it back (focus gained,
// restored), as the events arrive. The D3D9 stand-in listens so that a full-screen device goes
// lost the way Direct3D's does. One observer; null removes it.
using ActivationObserver = void (*)(WindowObject* window, bool active);
void SetActivationObserver(ActivationObserver observer);

// Told when DestroyWindow is about to free a window's SDL window. An observer that answers true
// takes the SDL window over (hidden) and destroys it itself: a GL context made on it stays
// usable for its own clean-up instead of pointing at a freed window. One observer; null removes it.
using DestroyObserver = bool (*)(WindowObject* window, SDL_Window* sdlWindow);
void SetDestroyObserver(DestroyObserver observer);

}  // namespace win32

#pragma once
// Window classes, windows, styles and placement, coordinates, the cursor and capture.
//
// A window is an SDL window made for OpenGL. As on Windows, the sizes and places given to
// CreateWindowExW, SetWindowPos and GetWindowRect are the outer ones, frame included; the
// frame is the window manager's, known once a framed window is on screen on that display (until
// then, and on drivers without a window manager, it counts as zero wide and outer equals client).

#include "Platform/Win32/Messages.h"

#include <cstdint>

namespace win32 {

using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using ATOM = WORD;

struct WNDCLASSEXW {
    UINT cbSize = 0;
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const wchar_t* lpszMenuName = nullptr;
    const wchar_t* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

struct CREATESTRUCTW {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const wchar_t* lpszName = nullptr;
    const wchar_t* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct PAINTSTRUCT {
    void* hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// Class styles; only CS_DBLCLKS changes behaviour (double clicks replace second presses).
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;

// Window styles. A window with WS_CAPTION is decorated and fixed in size; one without it is
// full screen (desktop full screen on the monitor the window is on).
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Window long indices. Every slot is pointer-sized.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_USERDATA = -21;

// ShowWindow commands (and WINDOWPLACEMENT::showCmd).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

constexpr int COLOR_WINDOW = 5;

// Resource ids passed where names are expected.
inline const char* MAKEINTRESOURCEA(int id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }
inline const wchar_t* MAKEINTRESOURCEW(int id) {
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(id));
}
inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);

// Remembers the class by name; FALSE (0) when a class of that name exists already.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE instance);

// Creates a hidden SDL window (OpenGL, 3.3 core, double buffer) at x, y with the size
// width × height, sends WM_CREATE before returning and, when the title is not empty, starts
// answering FindWindowW from other processes. Null when the class is unknown, SDL has no
// video, or WM_CREATE answers -1. The parent, menu and child styles are not supported.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* parameter);
// Sends WM_DESTROY, then destroys the SDL window, its timers and its queued messages. The
// handle is invalid afterwards.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// The default handling: Alt+F4 posts WM_CLOSE, WM_CLOSE destroys the window; else 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window of this process or of another process of the same user with this class and
// title, or null. A window of another process answers only ShowWindow(SW_RESTORE) and
// SetForegroundWindow, which ask it to restore and raise itself.
HWND FindWindowW(const wchar_t* className, const wchar_t* title);

// GWL_STYLE takes effect at the next SetWindowPos with SWP_FRAMECHANGED.
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);

BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetForegroundWindow(HWND window);
BOOL IsIconic(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL SetWindowTextW(HWND window, const wchar_t* title);
// Grows rect by the window manager's frame for a captioned style on the display of the
// program's first window (the primary one while there is none): unchanged while no frame is
// known there yet, and for a style without a caption.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL GetCursorPos(POINT* point);
// The window of this process under the point, when the pointer is over it; else null.
HWND WindowFromPoint(POINT point);

void* BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Only IDC_ARROW: SDL's system arrow.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name);
// There are no icon resources: always null.
HICON LoadIconW(HINSTANCE instance, const wchar_t* name);
// Null hides the cursor over the program's windows; a cursor shows it. Returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

namespace test {
// While set, GetCursorPos answers this point and WindowFromPoint looks only at the windows'
// screen rectangles; null goes back to the real pointer.
void SetCursorPosOverride(const POINT* point);
// Whether the system cursor is shown over the program's windows (the last SetCursor).
bool IsCursorShown();
// While set, the window manager reports these frame widths (left, top, right, bottom) for every
// framed window, replacing the remembered frame at the next report as a real one would; null
// goes back to the real reports and forgets every remembered frame.
void SetFrameOverride(const RECT* frame);
}  // namespace test

}  // namespace win32

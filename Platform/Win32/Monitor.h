#pragma once
// Monitors and their work areas, from SDL's displays.

#include "Platform/Win32/Messages.h"

namespace win32 {

// The display index + 1, as a handle.
using HMONITOR = void*;
using HDC = void*;

constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    // The monitor without panels and docks.
    RECT rcWork;
    DWORD dwFlags = 0;
};

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC context, RECT* bounds, LPARAM data);

// Calls callback for every display (display 0 is the primary one) until it returns FALSE.
// The context and clip rectangle must be null. FALSE when SDL has no video.
BOOL EnumDisplayMonitors(HDC context, const RECT* clip, MONITORENUMPROC callback, LPARAM data);
// Fills info->rcMonitor, rcWork and dwFlags; FALSE for an unknown monitor or a cbSize smaller
// than MONITORINFO's (40).
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);

}  // namespace win32

/*
 * Answers the Win32 monitor queries from SDL's display list. A handle owns no storage: it is the
 * display index shifted by one, so enumeration, window lookup and the info query agree on it
 * without a shared table.
 */
#include "Platform/Win32/Monitor.h"

#include "Platform/Win32/WindowSystem.h"

#include <SDL.h>

#include <cstdint>

namespace win32 {

namespace {

// Undoes MonitorOf. A null handle gives -1, which GetMonitorInfoA rejects with its range check.
int DisplayOf(HMONITOR monitor) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(monitor)) - 1; }
HMONITOR MonitorOf(int display) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(display + 1)); }

// SDL gives a position and a size, RECT holds edges: x 1920 with w 1280 becomes left 1920, right
// 3200.
RECT ToRect(const SDL_Rect& rect) { return RECT{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}; }

}  // namespace

BOOL EnumDisplayMonitors(HDC context, const RECT* clip, MONITORENUMPROC callback, LPARAM data) {
    if (context != nullptr || clip != nullptr || callback == nullptr || !detail::EnsureVideo()) return FALSE;
    const int count = SDL_GetNumVideoDisplays();
    if (count < 1) return FALSE;
    for (int display = 0; display < count; ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0) return FALSE;
        RECT rect = ToRect(bounds);
        if (!callback(MonitorOf(display), nullptr, &rect, data)) break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO) || !detail::EnsureVideo()) return FALSE;
    const int display = DisplayOf(monitor);
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) return FALSE;
    SDL_Rect bounds;
    SDL_Rect usable;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return FALSE;
    // Without a usable area from SDL, the work area is the whole monitor.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = bounds;
    info->rcMonitor = ToRect(bounds);
    info->rcWork = ToRect(usable);
    info->dwFlags = display == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

HMONITOR MonitorFromWindow(HWND handle, DWORD flags) {
    WindowObject* window = detail::FindLiveWindow(handle);
    // -1 covers both a handle without a live window and a failed SDL lookup; flags then decides,
    // and only MONITOR_DEFAULTTONULL keeps display 0 from being returned.
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window->sdlWindow) : -1;
    if (display >= 0) return MonitorOf(display);
    return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorOf(0);
}

}  // namespace win32

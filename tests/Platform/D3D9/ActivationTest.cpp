// A full-screen device on a real window goes lost when the window loses focus or is minimised,
// through the window slice's events, with no test hook in between.
#include "Platform/D3D9/Direct3D9.h"
#include "Platform/D3D9/Device.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowObject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace d3d9;

constexpr wchar_t kClassName[] = L"GleamvaleActivationTest";

win32::LRESULT Procedure(win32::HWND window, win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
    return win32::DefWindowProcW(window, message, wParam, lParam);
}

// Handles what is queued and returns without waiting. A WM_TIMER ends the loop and is removed
// undispatched, so a running timer cannot keep it going.
void PumpMessages() {
    win32::MSG message;
    while (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
        if (message.message == win32::WM_TIMER) break;
        win32::DispatchMessageW(&message);
    }
}

// Queues the event under the SDL id of the given window. SDL_PushEvent returns 1 when the event is
// queued, 0 when an event filter drops it.
void PushWindowEvent(win32::HWND window, SDL_WindowEventID kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(win32::GetSdlWindow(window));
    event.window.event = static_cast<Uint8>(kind);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(DeviceActivation, WindowEventsLoseAndRecoverAFullScreenDevice) {
    // The last argument 0 keeps a driver already set in the environment. This has to come before
    // the window is created, since SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win32::WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = kClassName;
    win32::RegisterClassExW(&windowClass);
    const win32::HWND window = win32::CreateWindowExW(0, kClassName, L"activation", 0, 0, 0, 64, 48, nullptr,
                                                      nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Handles the messages left by creating the window before the device exists.
    PumpMessages();

    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 48;
    params.BackBufferCount = 1;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = window;
    params.Windowed = FALSE;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);

    struct Row {
        const char* title;
        SDL_WindowEventID event;
        HRESULT expected;
    };
    // The rows run in order on one device, so each result depends on the row before: focus coming
    // back gives DEVICENOTRESET only because the device was lost, and the reset must succeed
    // before minimising can lose it anew. SDL_WINDOWEVENT_NONE marks the row that calls Reset
    // instead of sending an event.
    const Row rows[] = {
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, D3DERR_DEVICELOST},
        {"focus back", SDL_WINDOWEVENT_FOCUS_GAINED, D3DERR_DEVICENOTRESET},
        {"reset", SDL_WINDOWEVENT_NONE, D3D_OK},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, D3DERR_DEVICELOST},
        {"restored", SDL_WINDOWEVENT_RESTORED, D3DERR_DEVICENOTRESET},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        if (row.event == SDL_WINDOWEVENT_NONE) {
            ASSERT_EQ(device->Reset(&params), D3D_OK);
        } else {
            PushWindowEvent(window, row.event);
            // Pushing only queues the event, so the queue is pumped before the device is asked for
            // its state.
            PumpMessages();
        }
        EXPECT_EQ(device->TestCooperativeLevel(), row.expected);
    }

    // The device goes first, while its window still exists; the last pump handles what destroying
    // the window queued.
    device->Release();
    direct3D->Release();
    win32::DestroyWindow(window);
    PumpMessages();
}

}  // namespace

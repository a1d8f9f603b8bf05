// A device whose window is destroyed before it (a close request handled in the turn's window
// update, the renderer deleted later in the teardown): every later call fails as a lost
// device's does and nothing touches the freed window.

#include "Core/App/Window.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Platform/D3D9/Device.h"
#include "Platform/Win32/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DeviceOutlivesWindow, LostForGoodThenTornDownCleanly) {
    win32::WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcW;
    windowClass.lpszClassName = L"GleamvaleWindowGoneTest";
    win32::RegisterClassExW(&windowClass);
    win32::HWND handle = win32::CreateWindowExW(0, L"GleamvaleWindowGoneTest", L"", 0x82CA0000u, 0, 0, 320, 240,
                                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    app::Window window{nullptr, false, false, false};
    window.mHandle = handle;
    auto render = std::make_unique<render::RenderDX9>();
    render->mLostSleepMilliseconds = 0;
    render::RenderInitParam params;
    params.mWidth = 320;
    params.mHeight = 240;
    params.mWindowed = 1;
    params.mUseOrthoProjection = 1;
    ASSERT_EQ(render->InitRender(&window, params), BR_OK);
    ASSERT_TRUE(render->BeginFrame());
    render->DiscardCommands();

    ASSERT_TRUE(win32::DestroyWindow(handle));
    d3d9::IDirect3DDevice9* device = render->GetDevice();
    EXPECT_TRUE(device->WindowGone());
    EXPECT_EQ(device->TestCooperativeLevel(), d3d9::D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), d3d9::D3DERR_DEVICELOST);
    d3d9::D3DPRESENT_PARAMETERS reset = render->GetPresentParams();
    EXPECT_EQ(device->Reset(&reset), d3d9::D3DERR_DEVICELOST);
    // The frame is skipped, again and again: the window is not coming back.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(render->BeginFrame());
    EXPECT_TRUE(render->IsDeviceLost());
    render.reset();
}

}  // namespace

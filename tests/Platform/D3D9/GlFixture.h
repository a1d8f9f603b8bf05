#pragma once
// A hidden SDL window with a GL 3.3 core context behind a device, for the gl tests.

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Direct3D9.h"
#include "Platform/Win32/WindowObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace d3d9test {

class GlFixture : public ::testing::Test {
protected:
    static constexpr d3d9::UINT kWidth = 64;
    static constexpr d3d9::UINT kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    d3d9::D3DPRESENT_PARAMETERS Params(bool windowed = true) const;
    // The back buffer (or another target) as A8R8G8B8 words, row 0 at the top.
    std::vector<std::uint32_t> Pixels(d3d9::IDirect3DSurface9* surface = nullptr);
    std::uint32_t Pixel(int x, int y, d3d9::IDirect3DSurface9* surface = nullptr);

    SDL_Window* mSdlWindow = nullptr;
    win32::WindowObject mWindow;
    d3d9::IDirect3D9* mD3D = nullptr;
    d3d9::IDirect3DDevice9* mDevice = nullptr;
};

// "ARGB" of a pixel word for readable failure messages.
std::string Hex(std::uint32_t value);

}  // namespace d3d9test

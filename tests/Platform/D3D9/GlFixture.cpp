#include "GlFixture.h"

#include "Platform/D3D9/TestHooks.h"

#include <SDL.h>

#include <cstdio>

namespace d3d9test {

using namespace d3d9;

namespace {

// One GL window for the whole run keeps SDL's GL libraries loaded, so that leaks inside them
// still name their library when the leak checker runs at exit.
bool KeepGlLoaded() {
    static SDL_Window* keeper = [] {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        return SDL_Init(SDL_INIT_VIDEO) == 0
                   ? SDL_CreateWindow("gl", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)
                   : nullptr;
    }();
    return keeper != nullptr;
}

}  // namespace

void GlFixture::SetUp() {
    ClearFailures();
    ASSERT_TRUE(KeepGlLoaded()) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    mSdlWindow = SDL_CreateWindow("d3d9 test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mSdlWindow, nullptr) << SDL_GetError();
    mWindow.sdlWindow = mSdlWindow;
    mD3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(mD3D, nullptr);
    D3DPRESENT_PARAMETERS params = Params();
    ASSERT_EQ(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &mWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &params, &mDevice),
              D3D_OK);
}

void GlFixture::TearDown() {
    if (mDevice) {
        EXPECT_EQ(mDevice->Release(), 0u);
    }
    if (mD3D) mD3D->Release();
    if (mSdlWindow) SDL_DestroyWindow(mSdlWindow);
    ClearFailures();
}

D3DPRESENT_PARAMETERS GlFixture::Params(bool windowed) const {
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = kWidth;
    params.BackBufferHeight = kHeight;
    params.BackBufferCount = 1;
    params.BackBufferFormat = windowed ? D3DFMT_X8R8G8B8 : D3DFMT_X8R8G8B8;
    params.SwapEffect = windowed ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = const_cast<win32::WindowObject*>(&mWindow);
    params.Windowed = windowed ? TRUE : FALSE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

std::vector<std::uint32_t> GlFixture::Pixels(IDirect3DSurface9* surface) {
    IDirect3DSurface9* target = surface;
    if (!target) {
        EXPECT_EQ(mDevice->GetRenderTarget(0, &target), D3D_OK);
    }
    std::vector<std::uint32_t> pixels;
    UINT w = 0;
    UINT h = 0;
    EXPECT_EQ(ReadPixels(target, pixels, w, h), D3D_OK);
    if (!surface) target->Release();
    return pixels;
}

std::uint32_t GlFixture::Pixel(int x, int y, IDirect3DSurface9* surface) {
    IDirect3DSurface9* target = surface;
    if (!target) {
        EXPECT_EQ(mDevice->GetRenderTarget(0, &target), D3D_OK);
    }
    const UINT w = target->Width();
    const auto pixels = Pixels(target);
    if (!surface) target->Release();
    return pixels.at(std::size_t(y) * w + std::size_t(x));
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

}  // namespace d3d9test

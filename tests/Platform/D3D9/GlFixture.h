#pragma once
// A hidden SDL window with a GL 3.3 core context behind a device, for the gl tests.

#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Direct3D9.h"
#include "Platform/Win32/WindowObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace d3d9test {

// The engine's two drawn vertex layouts.
struct Vertex2D {
    float x, y, z, w;
    std::uint32_t diffuse, specular;
    float u, v;
};
constexpr d3d9::DWORD kFvf2D = 0x41C2;
struct VertexGeom {
    float x, y, z;
    std::uint32_t diffuse;
};
constexpr d3d9::DWORD kFvfGeom = 0x42;

// A compiled shader pair with its constant tables; released with the object.
struct ShaderPair {
    d3d9::IDirect3DVertexShader9* vs = nullptr;
    d3d9::IDirect3DPixelShader9* ps = nullptr;
    d3dx::ID3DXConstantTable* vsTable = nullptr;
    d3dx::ID3DXConstantTable* psTable = nullptr;
    ShaderPair() = default;
    ShaderPair(const ShaderPair&) = delete;
    ShaderPair& operator=(const ShaderPair&) = delete;
    ~ShaderPair() { Release(); }
    void Release();
};

// The row-vector orthographic projection the engine uses: (0,0) top-left, (w,h) bottom-right.
d3dx::D3DXMATRIX Ortho(float width, float height);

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

    // Compiles and creates a pair; false (with the compiler's message) on failure.
    ::testing::AssertionResult MakeShaders(const char* vsText, const char* psText, ShaderPair& pair);
    // Binds the pair with "Proj" set to the ortho projection of width x height.
    void UsePair(ShaderPair& pair, float width = kWidth, float height = kHeight);
    // A managed A8R8G8B8 texture filled row by row at the locked pitch (argb, row 0 at the top).
    d3d9::IDirect3DTexture9* MakeTexture(d3d9::UINT width, d3d9::UINT height, const std::vector<std::uint32_t>& argb);
    // A texture of a compressed format with level 0 set from blocks.
    d3d9::IDirect3DTexture9* MakeCompressed(d3d9::UINT width, d3d9::UINT height, d3d9::D3DFORMAT format,
                                            const std::vector<std::uint8_t>& blocks);
    // A vertex buffer holding bytes, bound as stream 0 with the given stride and FVF.
    d3d9::IDirect3DVertexBuffer9* BindVertices(const void* data, d3d9::UINT bytes, d3d9::UINT stride, d3d9::DWORD fvf,
                                               d3d9::D3DPOOL pool = d3d9::D3DPOOL_MANAGED);
    // The sampler and render states the engine's back end sets by default.
    void EngineDefaultStates();
    // A textured quad of w x h pixels drawn 1:1 with its top-left pixel at (x, y).
    d3d9::HRESULT DrawImage(d3d9::IDirect3DTexture9* texture, int x, int y, int w, int h, std::uint32_t diffuse = 0xFFFFFFFF);

    SDL_Window* mSdlWindow = nullptr;
    win32::WindowObject mWindow;
    d3d9::IDirect3D9* mD3D = nullptr;
    d3d9::IDirect3DDevice9* mDevice = nullptr;
};

// "ARGB" of a pixel word for readable failure messages.
std::string Hex(std::uint32_t value);

}  // namespace d3d9test

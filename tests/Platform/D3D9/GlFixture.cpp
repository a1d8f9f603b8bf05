/*
 * Builds a real device on a hidden SDL window for each test, then offers helpers that make
 * shaders, textures and vertex buffers, draw with them and read the result back as pixels. SetUp
 * must succeed before any helper runs, since they all go through the shared device pointer. A
 * typical test compiles a pair, binds it, draws an image and compares single pixels. Objects that
 * the helpers return belong to the test, which must release them before TearDown checks the
 * device's reference count.
 */
#include "GlFixture.h"

#include "Platform/D3D9/TestHooks.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace d3d9test {

using namespace d3d9;

namespace {

// One GL window for the whole run keeps SDL's GL libraries loaded, so that leaks inside them
// still name their library when the leak checker runs at exit.
bool KeepGlLoaded() {
    // The static initialiser runs once per process, so a failed init or window creation is
    // remembered and later calls return false without retrying. The window is deliberately never
    // destroyed.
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

// A failed ASSERT leaves SetUp at once and googletest skips the test body but still runs TearDown,
// which is why TearDown checks each pointer.
void GlFixture::SetUp() {
    ClearFailures();
    ASSERT_TRUE(KeepGlLoaded()) << SDL_GetError();
    // GL attributes are global to SDL and are read when a window is created, so they must all be
    // set before the call below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    mSdlWindow = SDL_CreateWindow("d3d9 test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mSdlWindow, nullptr) << SDL_GetError();
    // CreateDevice is handed mWindow rather than the SDL window, so the handle has to be stored in
    // it first.
    mWindow.sdlWindow = mSdlWindow;
    mD3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(mD3D, nullptr);
    D3DPRESENT_PARAMETERS params = Params();
    ASSERT_EQ(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &mWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &params, &mDevice),
              D3D_OK);
}

void GlFixture::TearDown() {
    // Both hooks are switched off first so that a test which turned them on cannot affect the next
    // one.
    SetDebugPoison(false);
    KeepPresentedFrames(false);
    if (mDevice) {
        // The fixture should hold the last reference; a count above zero means that the test, or
        // something it made, still holds the device. The device goes before the D3D object, and
        // the window goes last because both were built on top of it.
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
    // The cast is needed because this method is const while the field takes a mutable pointer.
    params.hDeviceWindow = const_cast<win32::WindowObject*>(&mWindow);
    params.Windowed = windowed ? TRUE : FALSE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

// A null surface means render target 0. GetRenderTarget adds a reference, so only that case
// releases it; a surface passed in stays the caller's.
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
    // Passing the resolved target keeps Pixels from looking it up again. The whole surface is read
    // back for one pixel, so use Pixels directly when checking many.
    const auto pixels = Pixels(target);
    if (!surface) target->Release();
    // With a width of 64, pixel (3, 2) is word 2 * 64 + 3 = 131. The bounds check covers only the
    // final index, so an x of 64 would land in the next row instead of throwing.
    return pixels.at(std::size_t(y) * w + std::size_t(x));
}

// Clearing the pointers lets a test release early, with the destructor's second call then doing
// nothing.
void ShaderPair::Release() {
    if (vs) vs->Release();
    if (ps) ps->Release();
    if (vsTable) vsTable->Release();
    if (psTable) psTable->Release();
    vs = nullptr;
    ps = nullptr;
    vsTable = psTable = nullptr;
}

// Vectors multiply from the left, so the translation sits in row 3. For a 64 x 48 target, x = 0,
// 32, 64 map to -1, 0, 1 and y = 0, 48 map to 1, -1; the negative y scale puts row 0 at the top.
d3dx::D3DXMATRIX Ortho(float width, float height) {
    d3dx::D3DXMATRIX m{};
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = -2.0f / height;
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

::testing::AssertionResult GlFixture::MakeShaders(const char* vsText, const char* psText, ShaderPair& pair) {
    // Stage 0 is the vertex shader and stage 1 the pixel shader; the sources must name their entry
    // points vertex_shader and pixel_shader. If the second stage fails, what the first one made
    // stays in the pair and is released with it.
    for (int stage = 0; stage < 2; ++stage) {
        const char* text = stage == 0 ? vsText : psText;
        d3dx::ID3DXBuffer* code = nullptr;
        d3dx::ID3DXBuffer* errors = nullptr;
        const HRESULT result = d3dx::D3DXCompileShader(
            text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, stage == 0 ? "vertex_shader" : "pixel_shader",
            stage == 0 ? "vs_1_1" : "ps_2_0", d3dx::D3DXSHADER_DEBUG, &code, &errors, stage == 0 ? &pair.vsTable : &pair.psTable);
        // The text is copied out before the buffer that owns it is released.
        std::string message = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        if (errors) errors->Release();
        if (FAILED(result)) return ::testing::AssertionFailure() << message;
        const DWORD* words = static_cast<const DWORD*>(code->GetBufferPointer());
        const HRESULT created = stage == 0 ? mDevice->CreateVertexShader(words, &pair.vs) : mDevice->CreatePixelShader(words, &pair.ps);
        code->Release();
        if (FAILED(created)) return ::testing::AssertionFailure() << "device refused the shader";
    }
    return ::testing::AssertionSuccess();
}

// The vertex shader must have a constant named Proj. An ASSERT here returns only from this helper,
// so the calling test carries on after a failure.
void GlFixture::UsePair(ShaderPair& pair, float width, float height) {
    const d3dx::D3DXMATRIX proj = Ortho(width, height);
    ASSERT_EQ(pair.vsTable->SetMatrix(mDevice, pair.vsTable->GetConstantByName(nullptr, "Proj"), &proj), D3D_OK);
    ASSERT_EQ(mDevice->SetVertexShader(pair.vs), D3D_OK);
    ASSERT_EQ(mDevice->SetPixelShader(pair.ps), D3D_OK);
}

IDirect3DTexture9* GlFixture::MakeTexture(UINT width, UINT height, const std::vector<std::uint32_t>& argb) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(mDevice->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
        // The pitch may be larger than width * 4, so each row is copied on its own. argb must hold
        // at least width * height words; its size is not checked.
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch, argb.data() + y * width, width * 4);
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

IDirect3DTexture9* GlFixture::MakeCompressed(UINT width, UINT height, D3DFORMAT format, const std::vector<std::uint8_t>& blocks) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(mDevice->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const std::size_t rowBytes = std::size_t(locked.Pitch);
    // Compressed formats store 4 x 4 blocks, so a height of 6 rounds up to 2 block rows and a
    // height of 1 to 1.
    const std::size_t rows = (height + 3) / 4;
    EXPECT_EQ(blocks.size(), rowBytes * rows);
    // EXPECT does not stop the function, so the smaller size keeps a wrongly sized block list from
    // overrunning either side.
    std::memcpy(locked.pBits, blocks.data(), std::min(blocks.size(), rowBytes * rows));
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

IDirect3DVertexBuffer9* GlFixture::BindVertices(const void* data, UINT bytes, UINT stride, DWORD fvf, D3DPOOL pool) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    // D3D9 does not allow dynamic usage in the managed pool, so only the default pool asks for it.
    const DWORD usage = pool == D3DPOOL_DEFAULT ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY;
    EXPECT_EQ(mDevice->CreateVertexBuffer(bytes, usage, fvf, pool, &buffer, nullptr), D3D_OK);
    if (!buffer) return nullptr;
    void* memory = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &memory, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(memory, data, bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(mDevice->SetFVF(fvf), D3D_OK);
    EXPECT_EQ(mDevice->SetStreamSource(0, buffer, 0, stride), D3D_OK);
    // The caller owns this reference, while the FVF and stream 0 stay set on the device for later
    // draws.
    return buffer;
}

void GlFixture::EngineDefaultStates() {
    mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    mDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    mDevice->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    // Culling counter-clockwise faces keeps the clockwise triangles that DrawImage builds.
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    mDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    // With ONE and ONE, source and destination alpha are added when blending is on; this helper
    // does not turn blending on itself.
    mDevice->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    mDevice->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
    mDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
}

HRESULT GlFixture::DrawImage(IDirect3DTexture9* texture, int x, int y, int w, int h, std::uint32_t diffuse) {
    // Corners less the engine's half pixel, clockwise on screen from the top left.
    const float l = x - 0.5f;
    const float t = y - 0.5f;
    // D3D9 pixel centres lie on whole coordinates: x = 10 and w = 4 give edges 9.5 and 13.5, which
    // cover exactly pixels 10 to 13 and sample each texel at its centre.
    const float r = l + w;
    const float b = t + h;
    const Vertex2D quad[6] = {
        {l, t, 0, 1, diffuse, 0, 0, 0}, {r, t, 0, 1, diffuse, 0, 1, 0}, {r, b, 0, 1, diffuse, 0, 1, 1},
        {l, t, 0, 1, diffuse, 0, 0, 0}, {r, b, 0, 1, diffuse, 0, 1, 1}, {l, b, 0, 1, diffuse, 0, 0, 1},
    };
    IDirect3DVertexBuffer9* buffer = BindVertices(quad, sizeof quad, sizeof(Vertex2D), kFvf2D);
    // Shaders and projection are not set here, so call UsePair first. The texture stays bound to
    // stage 0 after the draw.
    mDevice->SetTexture(0, texture);
    const HRESULT result = mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    buffer->Release();
    return result;
}

// Zero padding keeps every value at eight digits, so 0xFF becomes 000000FF.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

}  // namespace d3d9test

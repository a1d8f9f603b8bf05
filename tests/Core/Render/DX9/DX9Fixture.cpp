/*
 * Gives each render test a live renderer and a way to draw, replay and read back a small frame.
 * SetUp builds a new renderer on one window shared through sHandle; TearDown drops the renderer
 * and keeps the window. Frame records an optional off-screen pass, the shapes of Draw and the hook
 * DrawMore, then replays them on the device, after which Pixels and Pixel see the result. The
 * shapes take vertices and indices from the renderer's caches and set their whole state in mState
 * before each draw. MakeTexture has to run before a frame with textured quads, and MakeOffscreen
 * before one with the off-screen pass.
 */
#include "DX9Fixture.h"

#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace render::test {

win32::HWND DX9Fixture::sHandle = nullptr;

// Eight digits and the terminator need 9 of the 16 chars. Leading zeros stay, so 0xFF gives
// "000000FF".
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Compares byte by byte, alpha included, so that a difference in one channel cannot carry into the
// next. With tolerance 2, 0xFF4080C0 and 0xFF4180BE match: the channels differ by 2, 0, 1 and 0
// from the lowest byte up.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFFu);
        const int y = static_cast<int>((b >> shift) & 0xFFu);
        if (std::abs(x - y) > tolerance) return false;
    }
    return true;
}

// words must hold at least width * height entries, since CopyTo indexes it without a bounds check.
WordImage::WordImage(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> words)
    : mWords(std::move(words)) {
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = 4;
}

// pitch is the byte distance between destination rows and may exceed mWidth * 4, so each row
// starts at y * pitch. The mask has no such padding: its bit index is y * mWidth + x.
BRResultEnum WordImage::CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const {
    for (std::int32_t y = 0; y < mHeight; ++y) {
        for (std::int32_t x = 0; x < mWidth; ++x) {
            const std::uint32_t word = mWords[static_cast<std::size_t>(y * mWidth + x)];
            std::memcpy(static_cast<char*>(destination) + y * pitch + x * 4, &word, 4);
            // The alpha is the top byte: 0x0A sets the bit, 0x09 clears it.
            mask.Set(static_cast<std::uint64_t>(y * mWidth + x), (word >> 24) >= 10);
        }
    }
    return BR_OK;
}

// Leftover failures go first, because an armed one would hit the device creation below. The log is
// emptied before InitRender too, so the lines of that first initialisation count in each test.
void DX9Fixture::SetUp() {
    mLog.mText.clear();
    d3d9::ClearFailures();
    // The tests read presented frames back, full screen too.
    d3d9::KeepPresentedFrames(true);
    // One window for the whole run keeps the GL libraries loaded (see CMakeLists.txt).
    if (sHandle == nullptr) {
        win32::WNDCLASSEXW windowClass;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &win32::DefWindowProcW;
        windowClass.lpszClassName = L"GleamvaleRenderTest";
        win32::RegisterClassExW(&windowClass);
        sHandle = win32::CreateWindowExW(0, L"GleamvaleRenderTest", L"render test", 0x82CA0000u, 0, 0,
                                         static_cast<int>(kWidth), static_cast<int>(kHeight), nullptr, nullptr,
                                         nullptr, nullptr);
    }
    ASSERT_NE(sHandle, nullptr);
    // mWindow is a member of the fixture and so new for each test; only the handle is shared, and
    // the flags are set again each time.
    mWindow.mHandle = sHandle;
    mWindow.mWindowed = true;
    mWindow.mActive = true;
    mWindow.mMinimised = false;
    mRender = std::make_unique<RenderDX9>();
    mRender->mLostSleepMilliseconds = 0;
    ASSERT_EQ(mRender->InitRender(&mWindow, Params()), BR_OK);
}

// The texture and the target were made by the renderer, so they go before it. Failures that a test
// armed and did not use up are cleared here, so that they cannot reach the next test.
void DX9Fixture::TearDown() {
    mTexture.reset();
    mOffscreen.reset();
    mRender.reset();
    d3d9::ClearFailures();
    d3d9::KeepPresentedFrames(false);
}

RenderInitParam DX9Fixture::Params(std::uint32_t width, std::uint32_t height, bool windowed) const {
    RenderInitParam params;
    params.mWidth = width;
    params.mHeight = height;
    params.mWindowed = windowed ? 1 : 0;
    params.mUseOrthoProjection = 1;
    return params;
}

// CreateTexture hands back a raw pointer that mTexture then owns. A failed ASSERT leaves only this
// method, not the calling test.
void DX9Fixture::MakeTexture() {
    Texture* texture = nullptr;
    ASSERT_EQ(mRender->CreateTexture(texture), BR_OK);
    mTexture.reset(texture);
    ASSERT_EQ(mTexture->CreateFromImage(WordImage(2, 2, {kTexels[0], kTexels[1], kTexels[2], kTexels[3]})), BR_OK);
}

// A non-null mOffscreen is also the switch that makes Frame add its off-screen pass and the quad
// that shows it.
void DX9Fixture::MakeOffscreen(std::int32_t width, std::int32_t height) {
    RenderTarget* target = nullptr;
    ASSERT_EQ(mRender->CreateRenderTarget(width, height, target, true), BR_OK);
    mOffscreen.reset(target);
}

// The cast is unchecked and relies on the getter giving a textured shader. The local reference
// ends on return, so the caller gets a borrowed pointer that it must not release. Tint and Geom
// lend theirs in the same way.
ShaderTextured* DX9Fixture::Mult() {
    RefCountedPtr<Shader> shader;
    mRender->GetShaderTexturedMult(shader);
    return static_cast<ShaderTextured*>(shader.Get());
}

ShaderTextured* DX9Fixture::Tint() {
    RefCountedPtr<Shader> shader;
    mRender->GetShaderTexturedTint(shader);
    return static_cast<ShaderTextured*>(shader.Get());
}

Shader* DX9Fixture::Geom() {
    RefCountedPtr<Shader> shader;
    mRender->GetShaderGeom(shader);
    return shader.Get();
}

// The steps before the replay use EXPECT, since ASSERT cannot be used in a function that returns a
// value; the frame runs on after a failed step. When BeginFrame refuses, replayed and repeated are
// left untouched.
bool DX9Fixture::Frame(BRResultEnum* replayed, bool* repeated) {
    if (!mRender->BeginFrame()) return false;
    EXPECT_EQ(mRender->BeginScene(), BR_OK);
    // The off-screen clear comes first, so that the target has its colour before the quad below
    // samples it. The default RenderState then puts the back buffer in its place, as a texture
    // must not be sampled while it is the target.
    if (mOffscreen != nullptr) {
        RenderState target;
        target.mTarget = mOffscreen->GetTexture();
        EXPECT_EQ(mRender->SetTarget(target), BR_OK);
        EXPECT_EQ(mRender->Clear(1, mOffscreenColour, 1.0f, 0), BR_OK);
        EXPECT_EQ(mRender->SetTarget(RenderState()), BR_OK);
    }
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(mRender->Clear(3, black, 1.0f, 0), BR_OK);
    Draw();
    if (mOffscreen != nullptr) Quad(Mult(), 50.0f, 20.0f, 4.0f, 4.0f, 0xFFFFFFFFu, 0.0f, mOffscreen->GetTexture());
    DrawMore();
    EXPECT_EQ(mRender->EndScene(), BR_OK);
    EXPECT_EQ(mRender->Present(), BR_OK);
    // A caller that passes replayed judges the result itself, as a test that expects a device
    // failure must; otherwise anything but BR_OK fails the test.
    const BRResultEnum result = repeated != nullptr ? mRender->ExecuteFrame(*repeated) : mRender->ExecuteCommands();
    if (replayed != nullptr) {
        *replayed = result;
    } else {
        EXPECT_EQ(result, BR_OK);
    }
    return true;
}

// The shapes lie apart, also from the off-screen quad at (50, 20), so each pixel read back belongs
// to one draw. The three Tint quads differ only in place and weight.
void DX9Fixture::Draw() {
    Line(4.0f, 30.0f, 20.0f, 30.0f, 0xFFFFFF00u);
    Rect(30.0f, 4.0f, 8.0f, 8.0f, 0xFF20A040u);
    Quad(Mult(), 40.0f, 4.0f, 2.0f, 2.0f, 0xFFFFFFFFu, 0.0f);
    Quad(Tint(), 4.0f, 40.0f, 2.0f, 2.0f, kQuadColour, 0.0f);
    Quad(Tint(), 10.0f, 40.0f, 2.0f, 2.0f, kQuadColour, 0.5f);
    Quad(Tint(), 16.0f, 40.0f, 2.0f, 2.0f, kQuadColour, 1.0f);
}

// The range may start anywhere in the cache's buffer, so the draw begins at mStart. The last
// argument counts primitives, not vertices: two vertices make 1 line.
void DX9Fixture::Line(float x0, float y0, float x1, float y1, std::uint32_t colour) {
    auto* cache = mRender->GetVertexCache<SVertexGeom>();
    SVertexGeom* vertices = nullptr;
    BufferRange<VertexBuffer<SVertexGeom>> range;
    ASSERT_EQ(cache->LockRange(2, vertices, range), BR_OK);
    vertices[0] = SVertexGeom{x0, y0, 0.0f, colour};
    vertices[1] = SVertexGeom{x1, y1, 0.0f, colour};
    DrawGeom(range.mBuffer->GetImpl(), PT_LINELIST, range.mStart, 1);
}

// Starting from a default RenderState drops what the draw before left in mState, such as the index
// buffer of a Quad. SetState gets the address of the member rather than of the local, so the
// pointer stays valid after the return.
void DX9Fixture::DrawGeom(VertexBufferImpl* buffer, std::uint32_t type, std::uint32_t start, std::uint32_t count) {
    Geom()->SetProjection(&mRender->GetProjection());
    RenderState state;
    state.mShader = Geom()->GetImpl();
    state.mVertexBuffer = buffer;
    state.mBlendMode = BLEND_ALPHA;
    mState = state;
    mRender->SetState(&mState, true);
    ASSERT_EQ(mRender->DrawPrimitive(type, start, count), BR_OK);
}

void DX9Fixture::Rect(float x, float y, float width, float height, std::uint32_t colour, std::uint32_t type) {
    auto* cache = mRender->GetVertexCache<SVertexGeom>();
    SVertexGeom* vertices = nullptr;
    BufferRange<VertexBuffer<SVertexGeom>> range;
    ASSERT_EQ(cache->LockRange(6, vertices, range), BR_OK);
    // Pixel edges sit half a pixel before the pixel centres.
    const float l = x - 0.5f, t = y - 0.5f, r = x + width - 0.5f, b = y + height - 0.5f;
    // Both triangles run clockwise on screen, the winding that D3DCULL_CCW keeps. For x = 30 and
    // width 8 the edges are 29.5 and 37.5, which cover the pixel centres 30 to 37.
    const float corners[6][2] = {{l, t}, {r, t}, {l, b}, {l, b}, {r, t}, {r, b}};
    for (int i = 0; i < 6; ++i) vertices[i] = SVertexGeom{corners[i][0], corners[i][1], 0.0f, colour};
    DrawGeom(range.mBuffer->GetImpl(), type, range.mStart, 2);
}

// Four corners and six indices make two triangles that share a diagonal. tint must lie in 0 to 1.
void DX9Fixture::Quad(ShaderTextured* shader, float x, float y, float width, float height, std::uint32_t colour,
                      float tint, Texture* texture) {
    auto* cache = mRender->GetVertexCache<SVertex2D>();
    SVertex2D* vertices = nullptr;
    BufferRange<VertexBuffer<SVertex2D>> vertexRange;
    ASSERT_EQ(cache->LockRange(4, vertices, vertexRange), BR_OK);
    unsigned short* indices = nullptr;
    BufferRange<IndexBuffer<unsigned short>> indexRange;
    ASSERT_EQ(mRender->GetIndexCache16()->LockRange(6, indices, indexRange), BR_OK);
    // Tint weight t in green, 1 - t in blue of the specular colour.
    const auto green = static_cast<std::uint32_t>(tint * 255.0f) & 0xFFu;
    // The two weights add up to 255. Tint 0.5 gives 127.5, cut to 127 in green and 128 in blue:
    // 0xFF007F80.
    const std::uint32_t specular = 0xFF000000u | (green << 8) | (255u - green);
    const float l = x - 0.5f, t = y - 0.5f, r = x + width - 0.5f, b = y + height - 0.5f;
    // The texture runs from edge to edge, so on a 2 x 2 quad the pixel centres fall at 0.25 and
    // 0.75, the texel centres of the 2 x 2 texture.
    vertices[0] = SVertex2D{l, t, 0.0f, 1.0f, colour, specular, 0.0f, 0.0f};
    vertices[1] = SVertex2D{r, t, 0.0f, 1.0f, colour, specular, 1.0f, 0.0f};
    vertices[2] = SVertex2D{l, b, 0.0f, 1.0f, colour, specular, 0.0f, 1.0f};
    vertices[3] = SVertex2D{r, b, 0.0f, 1.0f, colour, specular, 1.0f, 1.0f};
    // The indices count from the start of the shared vertex buffer, so the start of the range is
    // added: from 12 they are 12, 13, 14, 14, 13, 15. The sum has to fit in 16 bits.
    const unsigned short base = static_cast<unsigned short>(vertexRange.mStart);
    const unsigned short order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<unsigned short>(base + order[i]);
    shader->SetProjection(&mRender->GetProjection());
    shader->SetTexture(texture != nullptr ? texture : mTexture.get());
    RenderState state;
    state.mShader = shader->GetImpl();
    state.mVertexBuffer = vertexRange.mBuffer->GetImpl();
    state.mIndexBuffer = indexRange.mBuffer->GetImpl();
    state.mBlendMode = BLEND_ALPHA;
    mState = state;
    mRender->SetState(&mState, true);
    ASSERT_EQ(mRender->DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, 2, vertexRange.mStart, 4), BR_OK);
}

// A null surface means the back buffer. A failed read is reported but still returns, with whatever
// the vector then holds.
std::vector<std::uint32_t> DX9Fixture::Pixels(d3d9::IDirect3DSurface9* surface) {
    std::vector<std::uint32_t> pixels;
    d3d9::UINT width = 0;
    d3d9::UINT height = 0;
    EXPECT_EQ(d3d9::ReadPixels(surface != nullptr ? surface : mRender->GetBackBufferSurface(), pixels, width, height),
              d3d9::D3D_OK);
    return pixels;
}

// Reads the whole back buffer for each call. At width 64, (3, 2) is entry 2 * 64 + 3 = 131. After
// a short read, 0xDEADBEEF comes back instead of an access past the end.
std::uint32_t DX9Fixture::Pixel(int x, int y) {
    const std::vector<std::uint32_t> pixels = Pixels();
    const std::size_t index = static_cast<std::size_t>(y) * mRender->GetBackBufferWidth() + static_cast<std::size_t>(x);
    return index < pixels.size() ? pixels[index] : 0xDEADBEEFu;
}

}  // namespace render::test

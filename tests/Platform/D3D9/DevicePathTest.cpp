// The device's two homes for the back buffer (the window's own framebuffer, and an off-screen
// one), the upload of only the bytes that draws read, and the GL state cache.
#include "BuiltinShaders.h"
#include "GlFixture.h"

#include "Platform/D3D9/Buffer.h"
#include "Platform/D3D9/TestHooks.h"

#include <cstring>

namespace d3d9test {
namespace {

using namespace d3d9;

class DevicePathTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        ASSERT_TRUE(MakeShaders(kVertexShaderGeomText, kPixelShaderGeomText, mGeom));
        EngineDefaultStates();
        UsePair(mGeom);
    }
    void TearDown() override {
        mGeom.Release();
        ForceBackBufferPath(mStartPath);
        GlFixture::TearDown();
    }

    // Resets the device onto a path.
    void UsePath(BackBufferPath path, bool windowed = true) {
        ForceBackBufferPath(path);
        D3DPRESENT_PARAMETERS params = Params(windowed);
        ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
        EngineDefaultStates();
        UsePair(mGeom);
    }

    // Writes a w x h rectangle (two triangles, clockwise on screen) at vertex index first.
    static void Rect(VertexGeom* vertices, int x, int y, int w, int h, std::uint32_t color) {
        const float l = x - 0.5f, t = y - 0.5f, r = l + w, b = t + h;
        const VertexGeom quad[6] = {{l, t, 0, color}, {r, t, 0, color}, {r, b, 0, color},
                                    {l, t, 0, color}, {r, b, 0, color}, {l, b, 0, color}};
        std::memcpy(vertices, quad, sizeof quad);
    }

    // A frame that shows row order, the viewport, the scissor rectangle, culling and a
    // render target drawn back onto the back buffer.
    std::vector<std::uint32_t> DrawFrame() {
        mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(mDevice->CreateVertexBuffer(6 * 6 * sizeof(VertexGeom), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvfGeom,
                                              D3DPOOL_DEFAULT, &buffer, nullptr),
                  D3D_OK);
        void* memory = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &memory, D3DLOCK_DISCARD), D3D_OK);
        auto* v = static_cast<VertexGeom*>(memory);
        Rect(v, 2, 1, 10, 3, 0xFFFF0000);       // near the top
        Rect(v + 6, 2, 40, 10, 6, 0xFF00FF00);  // near the bottom
        Rect(v + 12, 30, 10, 20, 20, 0xFF0000FF);
        Rect(v + 18, 0, 0, 64, 48, 0xFFFFFF00);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        mDevice->SetFVF(kFvfGeom);
        mDevice->SetStreamSource(0, buffer, 0, sizeof(VertexGeom));
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 6), D3D_OK);
        // Only the scissor's inside of the blue square turns white, cleared; the yellow
        // quad is drawn inside a viewport in the lower right.
        mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        const RECT scissor{34, 12, 44, 16};
        mDevice->SetScissorRect(&scissor);
        EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
        mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        const D3DVIEWPORT9 corner{48, 36, 16, 12, 0.0f, 1.0f};
        mDevice->SetViewport(&corner);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 18, 2), D3D_OK);
        const D3DVIEWPORT9 whole{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        mDevice->SetViewport(&whole);
        // A counter-clockwise triangle (top left, bottom left, top right) is culled on both
        // paths; the clockwise one in the same place is drawn.
        mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        EXPECT_EQ(buffer->Lock(24 * sizeof(VertexGeom), 6 * sizeof(VertexGeom), &memory, D3DLOCK_NOOVERWRITE), D3D_OK);
        v = static_cast<VertexGeom*>(memory);
        v[0] = {2.5f, 20.5f, 0, 0xFFFF00FF};
        v[1] = {2.5f, 30.5f, 0, 0xFFFF00FF};
        v[2] = {12.5f, 20.5f, 0, 0xFFFF00FF};
        v[3] = {14.5f, 20.5f, 0, 0xFF00FFFF};
        v[4] = {24.5f, 20.5f, 0, 0xFF00FFFF};
        v[5] = {14.5f, 30.5f, 0, 0xFF00FFFF};
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 24, 2), D3D_OK);
        buffer->Release();
        return Pixels();
    }

    ShaderPair mGeom;
    BackBufferPath mStartPath = BackBufferPathForced();
};

TEST_F(DevicePathTest, TheSameFrameReadsTheSameOnTheWindowAndOffScreen) {
    UsePath(BackBufferPath::OffScreen);
    EXPECT_FALSE(mDevice->BackBufferOnWindow());
    const std::vector<std::uint32_t> offScreen = DrawFrame();
    UsePath(BackBufferPath::Automatic);
    // The window has the back buffer's size and a depth-stencil buffer.
    EXPECT_TRUE(mDevice->BackBufferOnWindow());
    const std::vector<std::uint32_t> onWindow = DrawFrame();
    ASSERT_EQ(offScreen.size(), onWindow.size());
    int differing = 0;
    for (std::size_t i = 0; i < offScreen.size(); ++i) {
        if (offScreen[i] != onWindow[i] && differing++ < 4) {
            ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << "): " << Hex(offScreen[i]) << " off screen, "
                          << Hex(onWindow[i]) << " on the window";
        }
    }
    // Row 0 is the top on both: the red bar is near the top, the green one near the bottom.
    EXPECT_EQ(Hex(onWindow[2 * kWidth + 5]), "FFFF0000");
    EXPECT_EQ(Hex(onWindow[42 * kWidth + 5]), "FF00FF00");
    EXPECT_EQ(Hex(onWindow[14 * kWidth + 36]), "FFFFFFFF");
    EXPECT_EQ(Hex(onWindow[11 * kWidth + 36]), "FF0000FF");
    EXPECT_EQ(Hex(onWindow[40 * kWidth + 56]), "FFFFFF00");
    EXPECT_EQ(Hex(onWindow[30 * kWidth + 56]), "FF000000");
    EXPECT_EQ(Hex(onWindow[22 * kWidth + 4]), "FF000000");
    EXPECT_EQ(Hex(onWindow[22 * kWidth + 16]), "FF00FFFF");
}

TEST_F(DevicePathTest, FullScreenDrawsOnTheWindowAndReadsThePresentedFrameBackFromItsCopy) {
    UsePath(BackBufferPath::OffScreen, false);
    const std::vector<std::uint32_t> offScreen = DrawFrame();
    UsePath(BackBufferPath::Automatic, false);
    EXPECT_TRUE(mDevice->BackBufferOnWindow());
    const std::vector<std::uint32_t> drawn = DrawFrame();
    EXPECT_EQ(drawn, offScreen);
    // Without a kept copy the flipped back buffer is not read.
    ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<std::uint32_t> pixels;
    UINT w = 0;
    UINT h = 0;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
    EXPECT_EQ(ReadPixels(backBuffer, pixels, w, h), D3DERR_INVALIDCALL);
    backBuffer->Release();
    EXPECT_EQ(DrawFrame(), offScreen) << "a frame drawn again reads from the window";
    // The poison turns the window's back buffer magenta after the flip, as an undefined one
    // may be: the read-back finds the presented frame, rows in order.
    KeepPresentedFrames(true);
    SetDebugPoison(true);
    ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixels(), offScreen);
    EXPECT_EQ(Pixels(), offScreen) << "a second read-back reads the same copy";
    // Drawing again reads the window: the copy is of the frame before.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    const std::vector<std::uint32_t> cleared = Pixels();
    EXPECT_EQ(Hex(cleared.front()), "FF0000FF");
    EXPECT_EQ(Hex(cleared.back()), "FF0000FF");
    SetDebugPoison(false);
    KeepPresentedFrames(false);
    // Windowed, the frame stays on the window's back buffer; no copy is kept.
    UsePath(BackBufferPath::Automatic, true);
    EXPECT_EQ(mDevice->PresentedFrameCopy(), 0u);
    DrawFrame();
    ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(mDevice->PresentedFrameCopy(), 0u);
}

TEST_F(DevicePathTest, ABackBufferOfAnotherSizeStaysOffScreenAndIsStretched) {
    ForceBackBufferPath(BackBufferPath::Automatic);
    D3DPRESENT_PARAMETERS params = Params();
    params.BackBufferWidth = kWidth / 2;
    params.BackBufferHeight = kHeight / 2;
    ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
    EXPECT_FALSE(mDevice->BackBufferOnWindow());
    params = Params();
    ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
    EXPECT_TRUE(mDevice->BackBufferOnWindow());
}

TEST_F(DevicePathTest, DrawsUploadTheWrittenBytesAStepAheadAndARewrittenRangeAgain) {
    constexpr UINT kQuad = 6 * sizeof(VertexGeom);
    constexpr UINT kStep = DeviceBuffer::kUploadStep;
    constexpr UINT kQuads = kStep / kQuad + 8;
    constexpr UINT kLength = kQuads * kQuad;
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(mDevice->CreateVertexBuffer(kLength, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvfGeom, D3DPOOL_DEFAULT,
                                          &buffer, nullptr),
              D3D_OK);
    mDevice->SetFVF(kFvfGeom);
    mDevice->SetStreamSource(0, buffer, 0, sizeof(VertexGeom));
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);

    // A whole-buffer discard lock: quads at the start and one at the end, past a step.
    void* memory = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &memory, D3DLOCK_DISCARD), D3D_OK);
    auto* quads = static_cast<VertexGeom*>(memory);
    Rect(quads, 0, 0, 8, 8, 0xFFFF0000);
    Rect(quads + 6, 8, 0, 8, 8, 0xFF00FF00);
    Rect(quads + 6 * (kQuads - 1), 16, 0, 8, 8, 0xFF0000FF);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), kLength);
    // The first draw takes a step of the written bytes, its own and those after them.
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), kLength - kStep);

    // No-overwrite: the second quad, uploaded ahead but not drawn yet, is written again; it is
    // pending again and its draw reads the new bytes.
    ASSERT_EQ(buffer->Lock(kQuad, kQuad, &memory, D3DLOCK_NOOVERWRITE), D3D_OK);
    Rect(static_cast<VertexGeom*>(memory), 8, 0, 8, 8, 0xFFFFFFFF);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), kLength - kQuad);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), kLength - kQuad - kStep);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6 * (kQuads - 1), 2), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), 0u);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), 0u) << "nothing written, nothing sent";

    // Discard again: only the new quad counts, in a fresh store.
    ASSERT_EQ(buffer->Lock(0, kQuad, &memory, D3DLOCK_DISCARD), D3D_OK);
    Rect(static_cast<VertexGeom*>(memory), 24, 0, 8, 8, 0xFFFFFF00);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), kQuad);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_EQ(buffer->PendingBytes(), 0u);

    const std::vector<std::uint32_t> pixels = Pixels();
    EXPECT_EQ(Hex(pixels[4 * kWidth + 4]), "FFFF0000");
    EXPECT_EQ(Hex(pixels[4 * kWidth + 12]), "FFFFFFFF");
    EXPECT_EQ(Hex(pixels[4 * kWidth + 20]), "FF0000FF");
    EXPECT_EQ(Hex(pixels[4 * kWidth + 28]), "FFFFFF00");
    buffer->Release();
}

TEST_F(DevicePathTest, AStateSetAgainSendsNothingToGl) {
    VertexGeom quads[12];
    Rect(quads, 0, 0, 8, 8, 0xFFFF0000);
    Rect(quads + 6, 8, 0, 8, 8, 0xFF00FF00);
    IDirect3DVertexBuffer9* buffer = BindVertices(quads, sizeof quads, sizeof(VertexGeom), kFvfGeom);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    mDevice->TakeGlCallCount();
    // The same states, shader, stream and constants again: the draw call alone.
    EngineDefaultStates();
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    mDevice->SetVertexShader(mGeom.vs);
    mDevice->SetPixelShader(mGeom.ps);
    mDevice->SetStreamSource(0, buffer, 0, sizeof(VertexGeom));
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    EXPECT_EQ(mDevice->TakeGlCallCount(), 1u);
    // A changed state is sent: blending on, and its factors.
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    EXPECT_GT(mDevice->TakeGlCallCount(), 1u);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    EXPECT_EQ(mDevice->TakeGlCallCount(), 1u);
    // New constants are sent once.
    UsePair(mGeom);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    EXPECT_EQ(mDevice->TakeGlCallCount(), 2u);
    const std::vector<std::uint32_t> pixels = Pixels();
    EXPECT_EQ(Hex(pixels[4 * kWidth + 4]), "FFFF0000");
    EXPECT_EQ(Hex(pixels[4 * kWidth + 12]), "FF00FF00");
    buffer->Release();
}

}  // namespace
}  // namespace d3d9test

#include "BuiltinShaders.h"
#include "GlFixture.h"

#include "Platform/D3D9/TestHooks.h"

#include <cstdlib>

namespace d3d9test {
namespace {

using namespace d3d9;

class DrawTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        ASSERT_TRUE(MakeShaders(kVertexShaderTexturedMultText, kPixelShaderTexturedMultText, mTextured));
        ASSERT_TRUE(MakeShaders(kVertexShaderGeomText, kPixelShaderGeomText, mGeom));
        EngineDefaultStates();
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    }
    void TearDown() override {
        mTextured.Release();
        mGeom.Release();
        GlFixture::TearDown();
    }

    // Every pixel outside the rectangle [x, x+w) x [y, y+h) is opaque black.
    void ExpectBlackOutside(const std::vector<std::uint32_t>& pixels, int x, int y, int w, int h, int width = kWidth,
                            int height = kHeight) {
        int wrong = 0;
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                if (px >= x && px < x + w && py >= y && py < y + h) continue;
                if (pixels[std::size_t(py) * width + px] != 0xFF000000u && wrong++ < 4) {
                    ADD_FAILURE() << "pixel (" << px << ", " << py << ") = " << Hex(pixels[std::size_t(py) * width + px]);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // An untextured w x h rectangle with its top-left pixel at (x, y), clockwise on screen.
    HRESULT DrawRect(int x, int y, int w, int h, std::uint32_t color) {
        const float l = x - 0.5f;
        const float t = y - 0.5f;
        const float r = l + w;
        const float b = t + h;
        const VertexGeom quad[6] = {{l, t, 0, color}, {r, t, 0, color}, {r, b, 0, color},
                                    {l, t, 0, color}, {r, b, 0, color}, {l, b, 0, color}};
        IDirect3DVertexBuffer9* buffer = BindVertices(quad, sizeof quad, sizeof(VertexGeom), kFvfGeom);
        const HRESULT result = mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        buffer->Release();
        return result;
    }

    // The engine's blend modes: 0 opaque, 1 alpha, 2 additive.
    void BlendMode(int mode) {
        mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, mode != 0);
        mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        mDevice->SetRenderState(D3DRS_DESTBLEND, mode == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    }

    ShaderPair mTextured;
    ShaderPair mGeom;
};

int Channel(std::uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

TEST_F(DrawTest, BlendModesMixColourByTheModeAndAddAlphas) {
    struct Case {
        int mode;
        std::uint32_t src;
        std::uint32_t dst;
    };
    const Case cases[] = {
        {0, 0x80FF8040, 0xFF204060}, {0, 0x00FFFFFF, 0x40102030},
        {1, 0x80FF8040, 0xFF204060}, {1, 0x40FFFFFF, 0x10000000}, {1, 0xFF336699, 0x80FFFFFF},
        {2, 0x80FF8040, 0xFF204060}, {2, 0xC0808080, 0x80A0A0A0}, {2, 0x00FFFFFF, 0x00101010},
    };
    UsePair(mGeom);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " src " + Hex(c.src) + " dst " + Hex(c.dst));
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, c.dst, 1.0f, 0), D3D_OK);
        BlendMode(c.mode);
        ASSERT_EQ(DrawRect(4, 4, 3, 3, c.src), D3D_OK);
        const std::uint32_t got = Pixel(5, 5);
        const double a = Channel(c.src, 24) / 255.0;
        for (int shift : {16, 8, 0}) {
            const double s = Channel(c.src, shift);
            const double d = Channel(c.dst, shift);
            double want = s;
            if (c.mode == 1) want = s * a + d * (1.0 - a);
            if (c.mode == 2) want = std::min(255.0, s * a + d);
            EXPECT_NEAR(Channel(got, shift), want, 1.0) << "channel " << shift << " of " << Hex(got);
        }
        // Separate alpha blending with ONE/ONE: target alpha is the saturated sum.
        const int wantAlpha = c.mode == 0 ? Channel(c.src, 24) : std::min(255, Channel(c.src, 24) + Channel(c.dst, 24));
        EXPECT_NEAR(Channel(got, 24), wantAlpha, 1.0) << Hex(got);
    }
}

TEST_F(DrawTest, CullingFollowsD3DWindingOnScreen) {
    struct Case {
        DWORD mode;
        bool clockwise;
        bool drawn;
    };
    const Case cases[] = {{D3DCULL_CCW, true, true},  {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
                          {D3DCULL_CW, false, true},  {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true}};
    UsePair(mGeom);
    for (const Case& c : cases) {
        SCOPED_TRACE("cull " + std::to_string(c.mode) + (c.clockwise ? " clockwise" : " counter-clockwise"));
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        mDevice->SetRenderState(D3DRS_CULLMODE, c.mode);
        // Top-left, top-right, bottom-left: clockwise with y pointing down.
        VertexGeom tri[3] = {{9.5f, 9.5f, 0, 0xFFFFFFFF}, {29.5f, 9.5f, 0, 0xFFFFFFFF}, {9.5f, 29.5f, 0, 0xFFFFFFFF}};
        if (!c.clockwise) std::swap(tri[1], tri[2]);
        IDirect3DVertexBuffer9* buffer = BindVertices(tri, sizeof tri, sizeof(VertexGeom), kFvfGeom);
        ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        EXPECT_EQ(Hex(Pixel(12, 12)), c.drawn ? "FFFFFFFF" : "FF000000");
        buffer->Release();
    }
}

TEST_F(DrawTest, RenderTargetRoundTripKeepsRowsAndResetsViewportAndScissor) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);

    const RECT small{1, 1, 3, 3};
    mDevice->SetScissorRect(&small);
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    ASSERT_EQ(mDevice->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 viewport;
    RECT scissor;
    mDevice->GetViewport(&viewport);
    mDevice->GetScissorRect(&scissor);
    EXPECT_EQ(viewport.Width, 16u);
    EXPECT_EQ(viewport.Height, 8u);
    EXPECT_EQ(scissor.right, 16);
    EXPECT_EQ(scissor.bottom, 8);
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);

    // Green target with a red 4 x 2 block in its top-left corner.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    UsePair(mGeom, 16, 8);
    ASSERT_EQ(DrawRect(0, 0, 4, 2, 0xFFFF0000), D3D_OK);
    EXPECT_EQ(Hex(Pixel(0, 0, surface)), "FFFF0000");
    EXPECT_EQ(Hex(Pixel(3, 1, surface)), "FFFF0000");
    EXPECT_EQ(Hex(Pixel(4, 0, surface)), "FF00FF00");
    EXPECT_EQ(Hex(Pixel(0, 2, surface)), "FF00FF00");

    ASSERT_EQ(mDevice->SetRenderTarget(0, backBuffer), D3D_OK);
    mDevice->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kWidth);
    EXPECT_EQ(viewport.Height, kHeight);
    UsePair(mTextured);
    ASSERT_EQ(DrawImage(target, 30, 10, 16, 8), D3D_OK);
    const auto pixels = Pixels();
    EXPECT_EQ(Hex(pixels[10 * kWidth + 30]), "FFFF0000");
    EXPECT_EQ(Hex(pixels[11 * kWidth + 33]), "FFFF0000");
    EXPECT_EQ(Hex(pixels[12 * kWidth + 30]), "FF00FF00");
    EXPECT_EQ(Hex(pixels[17 * kWidth + 45]), "FF00FF00");
    ExpectBlackOutside(pixels, 30, 10, 16, 8);

    // Render target 0 is never null, and a plain texture is no target.
    EXPECT_EQ(mDevice->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    IDirect3DTexture9* plain = MakeTexture(1, 1, {0});
    IDirect3DSurface9* plainSurface = nullptr;
    ASSERT_EQ(plain->GetSurfaceLevel(0, &plainSurface), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderTarget(0, plainSurface), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    plainSurface->Release();
    plain->Release();
    mDevice->SetTexture(0, nullptr);
    backBuffer->Release();
    surface->Release();
    target->Release();
}

// DXT colour block: two RGB565 end points, then 2-bit indices, row by row, low bits first.
void ColourBlock(std::vector<std::uint8_t>& out, std::uint16_t c0, std::uint16_t c1, const int (&index)[16]) {
    out.push_back(std::uint8_t(c0));
    out.push_back(std::uint8_t(c0 >> 8));
    out.push_back(std::uint8_t(c1));
    out.push_back(std::uint8_t(c1 >> 8));
    for (int row = 0; row < 4; ++row) {
        std::uint8_t bits = 0;
        for (int col = 0; col < 4; ++col) bits |= std::uint8_t(index[row * 4 + col] << (2 * col));
        out.push_back(bits);
    }
}

TEST_F(DrawTest, DxtBlocksDecodeIncludingDxt1PunchThrough) {
    constexpr std::uint16_t kRed = 0xF800;
    constexpr std::uint16_t kBlue = 0x001F;
    const int indices[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    struct Case {
        const char* name;
        D3DFORMAT format;
        std::vector<std::uint8_t> blocks;
        std::uint32_t expect[4];  // the four pixels of the top row, ARGB
        int tolerance;
    };
    std::vector<Case> cases;
    {
        // Four-colour mode (c0 > c1).
        Case c{"DXT1 opaque", D3DFMT_DXT1, {}, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}, 2};
        ColourBlock(c.blocks, kRed, kBlue, indices);
        cases.push_back(c);
    }
    {
        // c0 <= c1: index 2 is the midpoint, index 3 transparent black.
        Case c{"DXT1 punch-through", D3DFMT_DXT1, {}, {0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000}, 2};
        ColourBlock(c.blocks, kBlue, kRed, indices);
        cases.push_back(c);
    }
    {
        // Explicit 4-bit alpha, row by row, low nibble first: F, 0, 8, 4 on each row.
        Case c{"DXT3", D3DFMT_DXT3, {}, {0xFFFF0000, 0x000000FF, 0x88AA0055, 0x445500AA}, 2};
        for (int row = 0; row < 4; ++row) {
            c.blocks.push_back(0x0F);
            c.blocks.push_back(0x48);
        }
        ColourBlock(c.blocks, kRed, kBlue, indices);
        cases.push_back(c);
    }
    // Interpolated alpha with 3-bit indices per pixel, the same four on each row.
    auto dxt5 = [&](const char* name, std::uint8_t a0, std::uint8_t a1, const int (&alphaIndex)[4], const std::uint32_t (&expect)[4]) {
        Case c{name, D3DFMT_DXT5, {a0, a1}, {expect[0], expect[1], expect[2], expect[3]}, 2};
        std::uint64_t bits = 0;
        for (int pixel = 0; pixel < 16; ++pixel) bits |= std::uint64_t(alphaIndex[pixel % 4]) << (3 * pixel);
        for (int b = 0; b < 6; ++b) c.blocks.push_back(std::uint8_t(bits >> (8 * b)));
        ColourBlock(c.blocks, kRed, kBlue, indices);
        cases.push_back(c);
    };
    // a0 > a1: eight steps; index 2 = (6 a0 + a1) / 7, index 7 = (a0 + 6 a1) / 7.
    dxt5("DXT5 eight alphas", 200, 0, {0, 1, 2, 7}, {0xC8FF0000, 0x000000FF, 0xABAA0055, 0x1D5500AA});
    // a0 <= a1: six steps, then index 6 = 0 and index 7 = 255.
    dxt5("DXT5 six alphas", 0, 200, {0, 1, 6, 7}, {0x00FF0000, 0xC80000FF, 0x00AA0055, 0xFF5500AA});
    UsePair(mTextured);
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        IDirect3DTexture9* texture = MakeCompressed(4, 4, c.format, c.blocks);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(DrawImage(texture, 8, 8, 4, 4), D3D_OK);
        const auto pixels = Pixels();
        for (int col = 0; col < 4; ++col) {
            const std::uint32_t got = pixels[8 * kWidth + 8 + col];
            for (int shift : {24, 16, 8, 0}) {
                EXPECT_NEAR(Channel(got, shift), Channel(c.expect[col], shift), c.tolerance)
                    << "pixel " << col << " is " << Hex(got) << ", want " << Hex(c.expect[col]);
            }
            // Rows repeat the top row.
            EXPECT_EQ(pixels[11 * kWidth + 8 + col], got);
        }
        mDevice->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(DrawTest, ATexelMapsOneToOneOntoItsPixelWithTheHalfPixelOffset) {
    // Pins the half pixel, the row order, BGRA byte order and the matrix convention at once.
    IDirect3DTexture9* texture = MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456});
    UsePair(mTextured);
    ASSERT_EQ(DrawImage(texture, 10, 20, 2, 2), D3D_OK);
    const auto pixels = Pixels();
    EXPECT_EQ(Hex(pixels[20 * kWidth + 10]), "FFFF0000");
    EXPECT_EQ(Hex(pixels[20 * kWidth + 11]), "FF00FF00");
    EXPECT_EQ(Hex(pixels[21 * kWidth + 10]), "FF0000FF");
    EXPECT_EQ(Hex(pixels[21 * kWidth + 11]), "FF123456");
    ExpectBlackOutside(pixels, 10, 20, 2, 2);
    texture->Release();
}

}  // namespace
}  // namespace d3d9test

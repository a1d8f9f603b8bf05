/*
 * Draws small shapes through the Direct3D 9 device and compares the pixels read back with values
 * worked out by hand or in the test. A typical test makes a shader pair current with UsePair,
 * binds geometry with BindVertices or uses DrawRect or DrawImage, and reads the target with Pixel
 * or Pixels. The tests cover blending, depth, culling, render targets, compressed textures,
 * primitive types, shader constants and the refusal of draws that leave their buffers. Buffers
 * from BindVertices belong to the caller and are released after the draw. Textures are unbound
 * where a test changes or drops them, because the device keeps what is bound.
 */
#include "BuiltinShaders.h"
#include "GlFixture.h"

#include "Platform/D3D9/TestHooks.h"

#include <algorithm>
#include <cstring>

namespace d3d9test {
namespace {

using namespace d3d9;

// Adds two ready shader pairs, a black target and drawing helpers to GlFixture. The helpers draw
// with whatever pair is current, so a test has to call UsePair first.
class DrawTest : public GlFixture {
protected:
    void SetUp() override {
        // The base class goes first, because the shaders and the clear below need mDevice.
        GlFixture::SetUp();
        ASSERT_TRUE(MakeShaders(kVertexShaderTexturedMultText, kPixelShaderTexturedMultText, mTextured));
        ASSERT_TRUE(MakeShaders(kVertexShaderGeomText, kPixelShaderGeomText, mGeom));
        EngineDefaultStates();
        // Leaves the target opaque black, the background that ExpectBlackOutside looks for, and
        // the depth at its far end.
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    }
    void TearDown() override {
        // Reverse order of SetUp: the shader pairs are let go before the base class tears down.
        mTextured.Release();
        mGeom.Release();
        GlFixture::TearDown();
    }

    // Every pixel outside the rectangle [x, x+w) x [y, y+h) is opaque black.
    void ExpectBlackOutside(const std::vector<std::uint32_t>& pixels, int x, int y, int w, int h, int width = kWidth,
                            int height = kHeight) {
        // Counts the bad pixels, but just the first four get a message of their own, so a wrongly
        // filled target does not flood the log. The final check reports the total.
        int wrong = 0;
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                // An empty rectangle skips nothing, so passing zero width and height checks the
                // whole target.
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
        // Direct3D 9 puts pixel centres on whole coordinates, so edges are moved half a pixel to
        // run between centres. With x = 4 and w = 3 the quad spans 3.5 to 6.5 and covers the
        // centres 4, 5 and 6.
        const float l = x - 0.5f;
        const float t = y - 0.5f;
        const float r = l + w;
        const float b = t + h;
        const VertexGeom quad[6] = {{l, t, 0, color}, {r, t, 0, color}, {r, b, 0, color},
                                    {l, t, 0, color}, {r, b, 0, color}, {l, b, 0, color}};
        IDirect3DVertexBuffer9* buffer = BindVertices(quad, sizeof quad, sizeof(VertexGeom), kFvfGeom);
        // The result is kept rather than asserted, so the buffer is released even if the draw is
        // refused.
        const HRESULT result = mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        buffer->Release();
        return result;
    }

    // The engine's blend modes: 0 opaque, 1 alpha, 2 additive.
    void BlendMode(int mode) {
        // Mode 1 gives src * a + dst * (1 - a) and mode 2 gives src * a + dst. In mode 0 the
        // factors are still set but have no effect while blending is off. The alpha factors are
        // left alone.
        mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, mode != 0);
        mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        mDevice->SetRenderState(D3DRS_DESTBLEND, mode == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    }

    // For textured quads such as those of DrawImage.
    ShaderPair mTextured;
    // For VertexGeom vertices, which carry a position and a colour but no texture coordinates;
    // DrawRect draws these.
    ShaderPair mGeom;
};

// Extracts one 8-bit channel: shift 24 is alpha, 16 red, 8 green and 0 blue. Channel(0x80FF8040,
// 8) is 0x80, or 128.
int Channel(std::uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

TEST_F(DrawTest, BlendModesMixColourByTheModeAndAddAlphas) {
    struct Case {
        int mode;
        std::uint32_t src;
        std::uint32_t dst;
    };
    // The rows include sums that saturate and sums that do not. Alphas 0xC0 + 0x80 make 320,
    // stored as 255, while 0x40 + 0x10 stays 0x50. In the same additive row colour is 128 * 192 /
    // 255 + 160 = 256.4, which is also cut to 255.
    const Case cases[] = {
        {0, 0x80FF8040, 0xFF204060}, {0, 0x00FFFFFF, 0x40102030},
        {1, 0x80FF8040, 0xFF204060}, {1, 0x40FFFFFF, 0x10000000}, {1, 0xFF336699, 0x80FFFFFF},
        {2, 0x80FF8040, 0xFF204060}, {2, 0xC0808080, 0x80A0A0A0}, {2, 0x00FFFFFF, 0x00101010},
    };
    UsePair(mGeom);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " src " + Hex(c.src) + " dst " + Hex(c.dst));
        // The clear colour is the blend destination, its alpha included, so it has to be written
        // afresh for each case.
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, c.dst, 1.0f, 0), D3D_OK);
        BlendMode(c.mode);
        // Covers pixels 4 to 6 in both directions; the test reads the middle one, away from the
        // edges.
        ASSERT_EQ(DrawRect(4, 4, 3, 3, c.src), D3D_OK);
        const std::uint32_t got = Pixel(5, 5);
        const double a = Channel(c.src, 24) / 255.0;
        for (int shift : {16, 8, 0}) {
            const double s = Channel(c.src, shift);
            const double d = Channel(c.dst, shift);
            // Computed in units of 0 to 255. For mode 1 with source 0x80FF8040 over 0xFF204060,
            // red is 255 * 128 / 255 + 32 * 127 / 255 = 143.9; additive gives 128 + 32 = 160.
            double want = s;
            if (c.mode == 1) want = s * a + d * (1.0 - a);
            if (c.mode == 2) want = std::min(255.0, s * a + d);
            // One step of slack for rounding to 8 bits.
            EXPECT_NEAR(Channel(got, shift), want, 1.0) << "channel " << shift << " of " << Hex(got);
        }
        // Separate alpha blending with ONE/ONE: target alpha is the saturated sum.
        const int wantAlpha = c.mode == 0 ? Channel(c.src, 24) : std::min(255, Channel(c.src, 24) + Channel(c.dst, 24));
        EXPECT_NEAR(Channel(got, 24), wantAlpha, 1.0) << Hex(got);
    }
}

TEST_F(DrawTest, ClearWritesDepthWhateverZWriteEnableAndDepthMapsZeroToOne) {
    UsePair(mGeom);
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    mDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Depth writes are off at this point, so the comparisons below work only if Clear stores 0.25
    // regardless.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.25f, 0), D3D_OK);
    struct Case {
        float z;
        bool drawn;
    };
    int x = 2;
    // 0.25 equals the stored depth and is drawn, so the comparison in force accepts equality. The
    // 0.2 case pins the range: taken as a GL depth from -1 to 1 it would become (0.2 + 1) / 2 =
    // 0.6 and be hidden behind 0.25.
    for (const Case& c : {Case{0.5f, false}, Case{0.3f, false}, Case{0.2f, true}, Case{0.25f, true}}) {
        SCOPED_TRACE(c.z);
        const float l = x - 0.5f, t = 2 - 0.5f, r = l + 2, b = t + 2;
        const VertexGeom quad[4] = {{l, t, c.z, 0xFFFFFFFF}, {r, t, c.z, 0xFFFFFFFF}, {r, b, c.z, 0xFFFFFFFF},
                                    {l, b, c.z, 0xFFFFFFFF}};
        IDirect3DVertexBuffer9* vb = BindVertices(quad, sizeof quad, sizeof(VertexGeom), kFvfGeom);
        // A fan of four vertices gives two triangles, the same quad without repeated corners.
        ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        EXPECT_EQ(Hex(Pixel(x, 2)), c.drawn ? "FFFFFFFF" : "FF000000");
        vb->Release();
        // The quads are 2 pixels wide and 4 apart, so no case draws over another and one clear
        // serves them all.
        x += 4;
    }
}

TEST_F(DrawTest, CullingFollowsD3DWindingOnScreen) {
    struct Case {
        DWORD mode;
        bool clockwise;
        bool drawn;
    };
    // The cull mode names the winding that is dropped: D3DCULL_CCW keeps clockwise triangles.
    const Case cases[] = {{D3DCULL_CCW, true, true},  {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
                          {D3DCULL_CW, false, true},  {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true}};
    UsePair(mGeom);
    for (const Case& c : cases) {
        SCOPED_TRACE("cull " + std::to_string(c.mode) + (c.clockwise ? " clockwise" : " counter-clockwise"));
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        mDevice->SetRenderState(D3DRS_CULLMODE, c.mode);
        // Top-left, top-right, bottom-left: clockwise with y pointing down.
        VertexGeom tri[3] = {{9.5f, 9.5f, 0, 0xFFFFFFFF}, {29.5f, 9.5f, 0, 0xFFFFFFFF}, {9.5f, 29.5f, 0, 0xFFFFFFFF}};
        // Swapping two corners reverses the winding without changing the covered area. Pixel (12,
        // 12) is therefore inside in both cases, and a black result can be put down to culling.
        if (!c.clockwise) std::swap(tri[1], tri[2]);
        IDirect3DVertexBuffer9* buffer = BindVertices(tri, sizeof tri, sizeof(VertexGeom), kFvfGeom);
        ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        EXPECT_EQ(Hex(Pixel(12, 12)), c.drawn ? "FFFFFFFF" : "FF000000");
        buffer->Release();
    }
}

// Draws into a 16 x 8 texture, then draws that texture onto the back buffer. GL counts rows from
// the bottom and D3D from the top, so a flip missed on either leg would move the red block to the
// wrong end.
TEST_F(DrawTest, RenderTargetRoundTripKeepsRowsAndResetsViewportAndScissor) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);

    // Deliberately smaller than the new target, so the full-size scissor read back after
    // SetRenderTarget can come only from the reset.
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
    // The projection has to match the size of the target being drawn to, hence the explicit 16 x
    // 8. The default size is restored by the later UsePair(mTextured).
    UsePair(mGeom, 16, 8);
    ASSERT_EQ(DrawRect(0, 0, 4, 2, 0xFFFF0000), D3D_OK);
    // The block covers x 0 to 3 and y 0 to 1. The four probes are its first and last pixels and
    // the nearest ones to its right and below.
    EXPECT_EQ(Hex(Pixel(0, 0, surface)), "FFFF0000");
    EXPECT_EQ(Hex(Pixel(3, 1, surface)), "FFFF0000");
    EXPECT_EQ(Hex(Pixel(4, 0, surface)), "FF00FF00");
    EXPECT_EQ(Hex(Pixel(0, 2, surface)), "FF00FF00");

    // Going back to the back buffer resets the viewport again, this time to the fixture's full
    // size.
    ASSERT_EQ(mDevice->SetRenderTarget(0, backBuffer), D3D_OK);
    mDevice->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kWidth);
    EXPECT_EQ(viewport.Height, kHeight);
    UsePair(mTextured);
    ASSERT_EQ(DrawImage(target, 30, 10, 16, 8), D3D_OK);
    const auto pixels = Pixels();
    // The image starts at (30, 10), so these four pixels show the texels (0, 0), (3, 1), (0, 2)
    // and (15, 7). Flipped rows would put red on row 17 instead of row 10.
    EXPECT_EQ(Hex(pixels[10 * kWidth + 30]), "FFFF0000");
    EXPECT_EQ(Hex(pixels[11 * kWidth + 33]), "FFFF0000");
    EXPECT_EQ(Hex(pixels[12 * kWidth + 30]), "FF00FF00");
    EXPECT_EQ(Hex(pixels[17 * kWidth + 45]), "FF00FF00");
    ExpectBlackOutside(pixels, 30, 10, 16, 8);

    // Render target 0 is never null, and a plain texture is no target.
    EXPECT_EQ(mDevice->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    // A managed texture made without D3DUSAGE_RENDERTARGET.
    IDirect3DTexture9* plain = MakeTexture(1, 1, {0});
    IDirect3DSurface9* plainSurface = nullptr;
    ASSERT_EQ(plain->GetSurfaceLevel(0, &plainSurface), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderTarget(0, plainSurface), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked;
    // A render target texture in the default pool cannot be locked for reading or writing.
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    plainSurface->Release();
    plain->Release();
    // The target texture is still bound from DrawImage; unbinding it lets the releases below be
    // the last ones.
    mDevice->SetTexture(0, nullptr);
    backBuffer->Release();
    surface->Release();
    target->Release();
}

// DXT colour block: two RGB565 end points, then 2-bit indices, row by row, low bits first.
void ColourBlock(std::vector<std::uint8_t>& out, std::uint16_t c0, std::uint16_t c1, const int (&index)[16]) {
    // End points are stored low byte first, so 0xF800 becomes 00 F8.
    out.push_back(std::uint8_t(c0));
    out.push_back(std::uint8_t(c0 >> 8));
    out.push_back(std::uint8_t(c1));
    out.push_back(std::uint8_t(c1 >> 8));
    for (int row = 0; row < 4; ++row) {
        std::uint8_t bits = 0;
        // The leftmost pixel takes the lowest two bits. A row with indices 0, 1, 2, 3 gives 0 + 4
        // + 32 + 192 = 0xE4.
        for (int col = 0; col < 4; ++col) bits |= std::uint8_t(index[row * 4 + col] << (2 * col));
        out.push_back(bits);
    }
}

TEST_F(DrawTest, DxtBlocksDecodeIncludingDxt1PunchThrough) {
    // RGB565 keeps red in the top five bits and blue in the low five, so red is numerically the
    // larger. The order in which the two are stored selects the DXT1 mode.
    constexpr std::uint16_t kRed = 0xF800;
    constexpr std::uint16_t kBlue = 0x001F;
    // Each row uses all four indices, so the top row alone shows the whole palette of the block.
    const int indices[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    struct Case {
        const char* name;
        D3DFORMAT format;
        std::vector<std::uint8_t> blocks;
        std::uint32_t expect[4];  // the four pixels of the top row, ARGB
        // Allowed difference per channel, as decoders may round interpolated colours differently.
        int tolerance;
    };
    std::vector<Case> cases;
    {
        // Four-colour mode (c0 > c1).
        Case c{"DXT1 opaque", D3DFMT_DXT1, {}, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}, 2};
        // Index 2 is (2 c0 + c1) / 3 and index 3 is (c0 + 2 c1) / 3. From red to blue that gives
        // red 170 and blue 85, or AA0055, and then 5500AA.
        ColourBlock(c.blocks, kRed, kBlue, indices);
        cases.push_back(c);
    }
    {
        // c0 <= c1: index 2 is the midpoint, index 3 transparent black.
        Case c{"DXT1 punch-through", D3DFMT_DXT1, {}, {0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000}, 2};
        // Swapped end points make c0 = 0x001F the smaller one. The midpoint of 255 and 0 is 127.5,
        // expected as 0x80.
        ColourBlock(c.blocks, kBlue, kRed, indices);
        cases.push_back(c);
    }
    {
        // Explicit 4-bit alpha, row by row, low nibble first: F, 0, 8, 4 on each row.
        Case c{"DXT3", D3DFMT_DXT3, {}, {0xFFFF0000, 0x000000FF, 0x88AA0055, 0x445500AA}, 2};
        // The alpha block comes before the colour block. A 4-bit alpha is widened by repeating the
        // digit, so 8 becomes 0x88 and 4 becomes 0x44.
        for (int row = 0; row < 4; ++row) {
            c.blocks.push_back(0x0F);
            c.blocks.push_back(0x48);
        }
        ColourBlock(c.blocks, kRed, kBlue, indices);
        cases.push_back(c);
    }
    // Interpolated alpha with 3-bit indices per pixel, the same four on each row.
    auto dxt5 = [&](const char* name, std::uint8_t a0, std::uint8_t a1, const int (&alphaIndex)[4], const std::uint32_t (&expect)[4]) {
        // The two alpha end points open the block, followed by 48 index bits. With 200 and 0,
        // index 2 is 1200 / 7 = 171 (0xAB) and index 7 is 200 / 7 = 29 (0x1D).
        Case c{name, D3DFMT_DXT5, {a0, a1}, {expect[0], expect[1], expect[2], expect[3]}, 2};
        std::uint64_t bits = 0;
        // Pixel 0 takes the lowest three bits and pixel 15 ends at bit 47. The loop below writes
        // those 48 bits as six bytes, lowest first.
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
    // With blending off, the decoded alpha reaches the target unchanged and can be compared like
    // the colours.
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        IDirect3DTexture9* texture = MakeCompressed(4, 4, c.format, c.blocks);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(DrawImage(texture, 8, 8, 4, 4), D3D_OK);
        const auto pixels = Pixels();
        for (int col = 0; col < 4; ++col) {
            // The image starts at (8, 8), so this is its top row, columns 8 to 11.
            const std::uint32_t got = pixels[8 * kWidth + 8 + col];
            for (int shift : {24, 16, 8, 0}) {
                EXPECT_NEAR(Channel(got, shift), Channel(c.expect[col], shift), c.tolerance)
                    << "pixel " << col << " is " << Hex(got) << ", want " << Hex(c.expect[col]);
            }
            // Rows repeat the top row.
            EXPECT_EQ(pixels[11 * kWidth + 8 + col], got);
        }
        // Unbound before the release, so the texture is not kept by the device into the next case.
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
    // This texel has three different channel values. With red and blue swapped it would read
    // FF563412.
    EXPECT_EQ(Hex(pixels[21 * kWidth + 11]), "FF123456");
    ExpectBlackOutside(pixels, 10, 20, 2, 2);
    texture->Release();
}

// One way of covering the same 4 x 4 cell with two triangles, given as the order in which the
// corners are sent.
struct PrimitiveCase {
    const char* name;
    D3DPRIMITIVETYPE type;
    int indexSize;  // 0: not indexed
    // A list needs three corners per triangle, six here; strips and fans reuse corners and need
    // four. The strip order 0, 1, 3, 2 makes the triangles 0-1-3 and 1-3-2.
    std::vector<int> corners;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left of the cell
    UINT primitives;
};

TEST_F(DrawTest, PrimitiveTableHonoursStartVertexStartIndexAndIndexSize) {
    const PrimitiveCase cases[] = {
        {"list", D3DPT_TRIANGLELIST, 0, {0, 1, 2, 0, 2, 3}, 2},
        {"strip", D3DPT_TRIANGLESTRIP, 0, {0, 1, 3, 2}, 2},
        {"fan", D3DPT_TRIANGLEFAN, 0, {0, 1, 2, 3}, 2},
        {"indexed list 16", D3DPT_TRIANGLELIST, 2, {0, 1, 2, 0, 2, 3}, 2},
        {"indexed list 32", D3DPT_TRIANGLELIST, 4, {0, 1, 2, 0, 2, 3}, 2},
        {"indexed strip 16", D3DPT_TRIANGLESTRIP, 2, {0, 1, 3, 2}, 2},
        {"indexed fan 32", D3DPT_TRIANGLEFAN, 4, {0, 1, 2, 3}, 2},
    };
    UsePair(mGeom);
    // Number of leading red vertices, and also of leading indices, that a correct draw skips.
    constexpr UINT kJunk = 3;
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        const float l = 20 - 0.5f;
        const float t = 10 - 0.5f;
        const VertexGeom corners[4] = {{l, t, 0, 0xFF00FF00}, {l + 4, t, 0, 0xFF00FF00}, {l + 4, t + 4, 0, 0xFF00FF00},
                                       {l, t + 4, 0, 0xFF00FF00}};
        // Leading vertices cover the whole target: drawing them shows a start that was ignored.
        std::vector<VertexGeom> vertices = {{-1, -1, 0, 0xFFFF0000}, {99, -1, 0, 0xFFFF0000}, {-1, 99, 0, 0xFFFF0000}};
        std::vector<std::uint32_t> indices = {0, 1, 2};  // likewise before the start index
        if (c.indexSize == 0) {
            // Without indices the corners are written out in drawing order, repeats included.
            for (int corner : c.corners) vertices.push_back(corners[corner]);
        } else {
            for (const VertexGeom& v : corners) vertices.push_back(v);
            // The cell's corners follow the junk vertices, so corner 0 is vertex 3. The list case
            // ends up with the indices 0, 1, 2, 3, 4, 5, 3, 5, 6.
            for (int corner : c.corners) indices.push_back(kJunk + UINT(corner));
        }
        IDirect3DVertexBuffer9* vb =
            BindVertices(vertices.data(), UINT(vertices.size() * sizeof(VertexGeom)), sizeof(VertexGeom), kFvfGeom);
        IDirect3DIndexBuffer9* ib = nullptr;
        if (c.indexSize == 0) {
            ASSERT_EQ(mDevice->DrawPrimitive(c.type, kJunk, c.primitives), D3D_OK);
        } else {
            // Size of the buffer in bytes: nine 16-bit indices take 18.
            const UINT bytes = UINT(indices.size()) * c.indexSize;
            ASSERT_EQ(mDevice->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, c.indexSize == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
                                                 D3DPOOL_MANAGED, &ib, nullptr),
                      D3D_OK);
            void* memory = nullptr;
            ASSERT_EQ(ib->Lock(0, 0, &memory, 0), D3D_OK);
            for (std::size_t i = 0; i < indices.size(); ++i) {
                // The element width must agree with the format given at creation. Reading one
                // width as the other would name the wrong vertices.
                if (c.indexSize == 2) static_cast<std::uint16_t*>(memory)[i] = std::uint16_t(indices[i]);
                else static_cast<std::uint32_t*>(memory)[i] = indices[i];
            }
            ASSERT_EQ(ib->Unlock(), D3D_OK);
            ASSERT_EQ(mDevice->SetIndices(ib), D3D_OK);
            // Base vertex 0, lowest index kJunk and four vertices from there on, starting at index
            // 3 to skip the three junk indices.
            ASSERT_EQ(mDevice->DrawIndexedPrimitive(c.type, 0, kJunk, 4, 3, c.primitives), D3D_OK);
        }
        const auto pixels = Pixels();
        // Green in the cell shows that the right vertices were used. The black check after it
        // shows that neither the red triangle nor a stray corner was drawn.
        for (int y = 10; y < 14; ++y) {
            for (int x = 20; x < 24; ++x) EXPECT_EQ(Hex(pixels[std::size_t(y) * kWidth + x]), "FF00FF00") << x << "," << y;
        }
        ExpectBlackOutside(pixels, 20, 10, 4, 4);
        // Unbound first, so the index buffer is not carried into the next case; ib stays null in
        // the cases without indices.
        mDevice->SetIndices(nullptr);
        if (ib) ib->Release();
        vb->Release();
    }
}

TEST_F(DrawTest, LinesAndPointsCoverTheirPixels) {
    UsePair(mGeom);
    // Vertices on D3D pixel centres: a horizontal line on row 30 and a point at (40, 20).
    const VertexGeom vertices[3] = {{2, 30, 0, 0xFFFFFFFF}, {14, 30, 0, 0xFFFFFFFF}, {40, 20, 0, 0xFFFFFFFF}};
    IDirect3DVertexBuffer9* vb = BindVertices(vertices, sizeof vertices, sizeof(VertexGeom), kFvfGeom);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
    // Starts at vertex 2, past the two that form the line.
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_POINTLIST, 2, 1), D3D_OK);
    const auto pixels = Pixels();
    // Line ends rasterise slightly differently from D3D's rule; the inside must match.
    for (int x = 4; x < 12; ++x) EXPECT_EQ(Hex(pixels[30 * kWidth + x]), "FFFFFFFF") << x;
    // The rows above and below stay black, so the line is one pixel thick and not shifted.
    EXPECT_EQ(Hex(pixels[29 * kWidth + 8]), "FF000000");
    EXPECT_EQ(Hex(pixels[31 * kWidth + 8]), "FF000000");
    // The point fills its own pixel, and its right and lower neighbours stay black.
    EXPECT_EQ(Hex(pixels[20 * kWidth + 40]), "FFFFFFFF");
    EXPECT_EQ(Hex(pixels[20 * kWidth + 41]), "FF000000");
    EXPECT_EQ(Hex(pixels[21 * kWidth + 40]), "FF000000");
    vb->Release();
}

TEST_F(DrawTest, DrawsOutsideTheirBuffersAreInvalidCalls) {
    UsePair(mGeom);
    // Three vertices are spelled out and the other three are zero. The buffer thus holds six for
    // the range checks, while its second triangle has no area.
    const VertexGeom vertices[6] = {{0, 0, 0, 0xFFFFFFFF}, {60, 0, 0, 0xFFFFFFFF}, {0, 40, 0, 0xFFFFFFFF}};
    IDirect3DVertexBuffer9* vb = BindVertices(vertices, sizeof vertices, sizeof(VertexGeom), kFvfGeom);
    IDirect3DIndexBuffer9* ib = nullptr;
    // Twelve bytes hold six 16-bit indices.
    ASSERT_EQ(mDevice->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* memory = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &memory, 0), D3D_OK);
    const std::uint16_t indices[6] = {0, 1, 2, 3, 4, 6};  // the last one names no vertex
    std::memcpy(memory, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), D3D_OK);

    EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 1), D3DERR_INVALIDCALL)
        << "no index buffer bound";
    ASSERT_EQ(mDevice->SetIndices(ib), D3D_OK);
    struct Case {
        const char* name;
        bool indexed;
        D3DPRIMITIVETYPE type;
        UINT start;
        UINT count;
        HRESULT expect;
    };
    // A list of n triangles reads 3n vertices and a strip n + 2. Start 1 with two list triangles
    // ends at 7, past the 6 available, and start 2 with a strip of three does too. For 0xFFFFFFFF
    // strip triangles n + 2 wraps to 1, which would seem to fit, so the count must be checked
    // before the sum is trusted. Start 3 in the index buffer reads 3, 4, 6, and vertex 6 does not
    // exist.
    const Case cases[] = {
        {"whole buffer", false, D3DPT_TRIANGLELIST, 0, 2, D3D_OK},
        {"one vertex past the end", false, D3DPT_TRIANGLELIST, 1, 2, D3DERR_INVALIDCALL},
        {"strip past the end", false, D3DPT_TRIANGLESTRIP, 2, 3, D3DERR_INVALIDCALL},
        {"unknown type", false, static_cast<D3DPRIMITIVETYPE>(7), 0, 1, D3DERR_INVALIDCALL},
        {"too many primitives", false, D3DPT_POINTLIST, 0, 0x100000, D3DERR_INVALIDCALL},
        {"underflowed primitive count", false, D3DPT_TRIANGLESTRIP, 0, 0xFFFFFFFFu, D3DERR_INVALIDCALL},
        {"no primitives", false, D3DPT_TRIANGLELIST, 0, 0, D3D_OK},
        {"indices in range", true, D3DPT_TRIANGLELIST, 0, 1, D3D_OK},
        {"index naming no vertex", true, D3DPT_TRIANGLELIST, 3, 1, D3DERR_INVALIDCALL},
        {"indices past the end", true, D3DPT_TRIANGLELIST, 4, 1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HRESULT result = c.indexed ? mDevice->DrawIndexedPrimitive(c.type, 0, 0, 6, c.start, c.count)
                                         : mDevice->DrawPrimitive(c.type, c.start, c.count);
        EXPECT_EQ(result, c.expect);
    }
    // Fixed function is not emulated: without a shader pair a draw succeeds and draws nothing.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    // Taking away one half of the pair is enough to leave the device without a usable one.
    ASSERT_EQ(mDevice->SetPixelShader(nullptr), D3D_OK);
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // The empty rectangle makes this check the entire target.
    ExpectBlackOutside(Pixels(), 0, 0, 0, 0);
    // A locked buffer cannot be drawn from.
    ASSERT_EQ(vb->Lock(0, 0, &memory, D3DLOCK_DISCARD), D3D_OK);
    // The pixel shader is still unset here. The draw just before succeeded in that state, so the
    // refusal comes from the lock.
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    // The refused draw does not end the lock, so the buffer still counts as locked.
    EXPECT_EQ(vb->Lock(0, 0, &memory, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    mDevice->SetIndices(nullptr);
    ib->Release();
    vb->Release();
}

TEST_F(DrawTest, TintShaderBlendsTextureTowardsVertexColourBySpecularGreen) {
    ShaderPair tint;
    ASSERT_TRUE(MakeShaders(kVertexShaderTexturedTintText, kPixelShaderTexturedTintText, tint));
    // A single blue texel with alpha 0x80.
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0x800000FF});
    // Proj is set through the other pair's table only: constants are device registers.
    UsePair(mTextured);
    // Replaces the shaders but keeps the constants that UsePair wrote. This relies on both vertex
    // shaders having Proj in the same registers.
    ASSERT_EQ(mDevice->SetVertexShader(tint.vs), D3D_OK);
    ASSERT_EQ(mDevice->SetPixelShader(tint.ps), D3D_OK);
    mDevice->SetTexture(0, texture);
    struct Case {
        std::uint32_t green;
        std::uint32_t expect;
    };
    // Green 0 shows the texture's blue, 255 the vertex's red, and 128 a mix of 128 red and 127
    // blue. Alpha is the product of the two alphas whatever the weight: 128 * 128 / 255 = 64, or
    // 0x40.
    for (const Case& c : {Case{0, 0x400000FF}, Case{255, 0x40FF0000}, Case{128, 0x4080007F}}) {
        SCOPED_TRACE(c.green);
        // Weight in green, its complement in blue; vertex colour red with alpha 0.5.
        const std::uint32_t specular = (c.green << 8) | (255 - c.green);
        const std::uint32_t red = 0x80FF0000;
        // From 4.5 to 6.5, which covers the pixel centres 5 and 6.
        const float l = 4.5f, t = 4.5f, r = 6.5f, b = 6.5f;
        const Vertex2D quad[4] = {{l, t, 0, 1, red, specular, 0, 0}, {r, t, 0, 1, red, specular, 1, 0},
                                  {r, b, 0, 1, red, specular, 1, 1}, {l, b, 0, 1, red, specular, 0, 1}};
        IDirect3DVertexBuffer9* vb = BindVertices(quad, sizeof quad, sizeof(Vertex2D), kFvf2D);
        ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        const std::uint32_t got = Pixel(5, 5);
        for (int shift : {24, 16, 8, 0}) EXPECT_NEAR(Channel(got, shift), Channel(c.expect, shift), 1) << Hex(got);
        vb->Release();
    }
    mDevice->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DrawTest, PixelConstantsAndTheWiderSubsetRunOnTheDevice) {
    // Combines uniforms, swizzles, nested intrinsics and compound assignment in one shader. The
    // dot product reads the input colour c, not r, so the lerp does not affect it.
    const char* pixel = R"(
float4 Tint;
float Gain;
float4 pixel_shader(float4 c : COLOR0) : COLOR0
{
    float4 r = c;
    r.rgb = saturate(lerp(r.rgb, Tint.rgb, 0.5) * Gain);
    r.a = max(min(r.a, 1.0), abs(-0.25));
    r += float4(0, 0, 0, dot(c.rg, c.rg));
    r.b /= 2;
    return r;
}
)";
    ShaderPair pair;
    ASSERT_TRUE(MakeShaders(kVertexShaderGeomText, pixel, pair));
    UsePair(pair);
    const d3dx::D3DXVECTOR4 tint{1.0f, 0.0f, 1.0f, 1.0f};
    // Handles come from this pair's own pixel table, since a name is looked up among the constants
    // of the shader it belongs to.
    ASSERT_EQ(pair.psTable->SetVector(mDevice, pair.psTable->GetConstantByName(nullptr, "Tint"), &tint), D3D_OK);
    ASSERT_EQ(pair.psTable->SetFloat(mDevice, pair.psTable->GetConstantByName(nullptr, "Gain"), 1.5f), D3D_OK);
    // Colour (0, 0.4, 0.8, 0.1): lerp to tint (0.5, 0.2, 0.9) * 1.5 = (0.75, 0.3, 1.35 -> 1 -> 0.5),
    // alpha 0.25 plus the dot product 0 x 0 + 0.4 x 0.4 = 0.41.
    ASSERT_EQ(DrawRect(3, 3, 2, 2, 0x1A0066CC), D3D_OK);
    const std::uint32_t got = Pixel(3, 3);
    // The values traced above in 8 bits: 0.41 is 0x69, 0.75 is 0xBF, 0.3 is 0x4D and 0.5 is 0x80.
    const std::uint32_t want = 0x69BF4D80;
    for (int shift : {24, 16, 8, 0}) EXPECT_NEAR(Channel(got, shift), Channel(want, shift), 1) << Hex(got);
}

// mul(M, v) takes v as a column (M's rows dotted with v), mul(v, M) as a row (v dotted with M's
// columns): with one red vertex colour (1, 0, 0, 1) the first gives M's first plus last column,
// the second its first plus last row.
TEST_F(DrawTest, MulTakesTheVectorAsAColumnOnTheRightAndAsARowOnTheLeft) {
    // Starts as all zeros. The three entries go into the first column, so the matrix differs from
    // its transpose and the two products cannot agree.
    d3dx::D3DXMATRIX m{};
    m.m[0][0] = 0.5f;
    m.m[1][0] = 0.25f;
    m.m[2][0] = 0.75f;
    m.m[3][3] = 1.0f;
    struct Case {
        const char* product;
        std::uint32_t expect;
    };
    // The column form gives (0.5, 0.25, 0.75, 1), which is FF8040BF; the row form gives (0.5, 0,
    // 0, 1), which is FF800000.
    for (const Case& c : {Case{"mul(M, c)", 0xFF8040BFu}, Case{"mul(c, M)", 0xFF800000u}}) {
        SCOPED_TRACE(c.product);
        // The product is pasted into the shader text, so each case compiles a shader of its own.
        const std::string pixel = std::string("float4x4 M;\nfloat4 pixel_shader(float4 c : COLOR0) : COLOR0 { return ") +
                                  c.product + "; }\n";
        ShaderPair pair;
        ASSERT_TRUE(MakeShaders(kVertexShaderGeomText, pixel.c_str(), pair));
        UsePair(pair);
        ASSERT_EQ(pair.psTable->SetMatrix(mDevice, pair.psTable->GetConstantByName(nullptr, "M"), &m), D3D_OK);
        ASSERT_EQ(DrawRect(2, 2, 2, 2, 0xFFFF0000), D3D_OK);
        const std::uint32_t got = Pixel(2, 2);
        for (int shift : {24, 16, 8, 0}) EXPECT_NEAR(Channel(got, shift), Channel(c.expect, shift), 1) << Hex(got);
    }
}

TEST_F(DrawTest, ConstantTableWritesMatrixColumnsVectorsAndFloatsIntoRegisters) {
    // UsePair is not called in this test: the table writes to the device's registers whether or
    // not its shader is current.
    d3dx::ID3DXConstantTable* table = mGeom.vsTable;
    const d3dx::D3DXHANDLE proj = table->GetConstantByName(nullptr, "Proj");
    d3dx::D3DXMATRIX m{};
    for (int r = 0; r < 4; ++r) {
        // Sixteen different values, with row and column readable from the digits, so a transposed
        // or shifted write is visible at once.
        for (int c = 0; c < 4; ++c) m.m[r][c] = float(10 * r + c);
    }
    ASSERT_EQ(table->SetMatrix(mDevice, proj, &m), D3D_OK);
    float registers[16];
    // Reads four registers from c0, where Proj is expected to start. Each one holds a column of
    // the matrix: c1 is (1, 11, 21, 31).
    ASSERT_EQ(mDevice->GetVertexShaderConstantF(0, registers, 4), D3D_OK);
    for (int reg = 0; reg < 4; ++reg) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(registers[4 * reg + k], m.m[k][reg]) << "c" << reg << "[" << k << "]";
    }
    const d3dx::D3DXVECTOR4 v{1, 2, 3, 4};
    // Overwrites the first register of Proj. SetFloat then replaces just the first component,
    // which leaves (9, 2, 3, 4).
    ASSERT_EQ(table->SetVector(mDevice, proj, &v), D3D_OK);
    ASSERT_EQ(table->SetFloat(mDevice, proj, 9.0f), D3D_OK);
    ASSERT_EQ(mDevice->GetVertexShaderConstantF(0, registers, 1), D3D_OK);
    EXPECT_EQ(registers[0], 9.0f);
    EXPECT_EQ(registers[1], 2.0f);
    EXPECT_EQ(registers[3], 4.0f);
    // A null handle is refused, and so is whatever the lookup of an unknown name returns, so a
    // misspelt constant surfaces as an error.
    EXPECT_EQ(table->SetMatrix(mDevice, nullptr, &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(table->SetFloat(mDevice, table->GetConstantByName(nullptr, "Missing"), 1.0f), D3DERR_INVALIDCALL);
    // The sampler of a pixel table is no float register.
    EXPECT_EQ(mTextured.psTable->SetFloat(mDevice, "TextureSampler", 1.0f), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3d9test

// A whole frame through the three built-in shaders, read back from the back buffer.

#include "DX9Fixture.h"

#include "Core/Render/DX9/ShaderImplDX9.h"
#include "Platform/D3D9/TestHooks.h"

namespace render::test {
namespace {

using FrameTest = DX9Fixture;

// The tint shader's colour: texture x blue weight + vertex colour x green weight, per channel.
std::uint32_t Tinted(std::uint32_t texel, std::uint32_t colour, float tint) {
    const std::uint32_t g = static_cast<std::uint32_t>(tint * 255.0f) & 0xFFu;
    const std::uint32_t b = 255u - g;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double t = ((texel >> shift) & 0xFFu) / 255.0;
        const double c = ((colour >> shift) & 0xFFu) / 255.0;
        const double v = t * b / 255.0 + c * g / 255.0;
        out |= static_cast<std::uint32_t>(v * 255.0 + 0.5) << shift;
    }
    return out;
}

TEST_F(FrameTest, InitFillsTheCapsAndTheBuiltInShadersCompile) {
    EXPECT_GE(mRender->mCaps.mMaxVertexIndex, 65535u);
    EXPECT_EQ(mRender->mCaps.mScissorTest, 1);
    EXPECT_GT(mRender->mCaps.mMaxTextureWidth, 0u);
    EXPECT_EQ(mRender->mCaps.mVertexShader20, 1);
    EXPECT_EQ(mRender->mCaps.mPixelShader20, 1);
    // The premultiplied DXT formats have no counterpart here.
    EXPECT_EQ(mRender->mCaps.mDXT[1], 0);
    EXPECT_EQ(mRender->mCaps.mDXT[3], 0);
    ASSERT_NE(mRender->GetDevice(), nullptr);
    ASSERT_NE(mRender->GetBackBufferSurface(), nullptr);
    EXPECT_EQ(mRender->GetPresentParams().BackBufferWidth, kWidth);
    EXPECT_EQ(mRender->GetPresentParams().Windowed, d3d9::TRUE);
    EXPECT_EQ(mRender->GetPresentParams().SwapEffect, d3d9::D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(mRender->GetPresentParams().PresentationInterval, d3d9::D3DPRESENT_INTERVAL_IMMEDIATE);
    for (Shader* shader : {static_cast<Shader*>(Geom()), static_cast<Shader*>(Mult()), static_cast<Shader*>(Tint())}) {
        auto* impl = static_cast<ShaderImplDX9*>(shader->GetImpl());
        ASSERT_NE(impl, nullptr);
        EXPECT_NE(impl->GetVertexShader(), nullptr);
        EXPECT_NE(impl->GetPixelShader(), nullptr);
        EXPECT_NE(shader->GetProjectionVariable(), nullptr);
    }
    EXPECT_NE(Mult()->GetTextureVariable(), nullptr);
    EXPECT_NE(Tint()->GetTextureVariable(), nullptr);
}

TEST_F(FrameTest, ALineARectangleAndTexturedQuadsLandOnTheirPixels) {
    MakeTexture();
    ASSERT_TRUE(Frame());
    const std::vector<std::uint32_t> pixels = Pixels();
    auto at = [&](int x, int y) { return pixels.at(static_cast<std::size_t>(y) * kWidth + x) & 0x00FFFFFFu; };

    // The line: its inner pixels lit, the rows beside it black (end pixels depend on the
    // line rule).
    for (int x = 6; x <= 18; ++x) {
        EXPECT_EQ(at(x, 30), 0xFFFF00u) << "line at x " << x;
        EXPECT_EQ(at(x, 29), 0u) << "above the line at x " << x;
        EXPECT_EQ(at(x, 31), 0u) << "below the line at x " << x;
    }
    // The rectangle covers exactly pixels 30..37 x 4..11.
    for (int y = 3; y <= 12; ++y) {
        for (int x = 29; x <= 38; ++x) {
            const bool inside = x >= 30 && x <= 37 && y >= 4 && y <= 11;
            EXPECT_EQ(at(x, y), inside ? 0x20A040u : 0u) << "rectangle at " << x << ", " << y;
        }
    }
    // The multiplied quad shows each texel on its own pixel, row 0 on top.
    EXPECT_EQ(at(40, 4), kTexels[0] & 0xFFFFFFu);
    EXPECT_EQ(at(41, 4), kTexels[1] & 0xFFFFFFu);
    EXPECT_EQ(at(40, 5), kTexels[2] & 0xFFFFFFu);
    EXPECT_EQ(at(41, 5), kTexels[3] & 0xFFFFFFu);
    EXPECT_EQ(at(42, 4), 0u);
    EXPECT_EQ(at(40, 6), 0u);
    // Tint 0 shows the texture, 1 the vertex colour, 0.5 a blend of both.
    const struct {
        int x;
        float tint;
    } tints[] = {{4, 0.0f}, {10, 0.5f}, {16, 1.0f}};
    for (const auto& tint : tints) {
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t expected = Tinted(kTexels[i], kQuadColour, tint.tint) & 0xFFFFFFu;
            const std::uint32_t got = at(tint.x + i % 2, 40 + i / 2);
            EXPECT_TRUE(Near(got, expected, 2)) << "tint " << tint.tint << " texel " << i << ": " << Hex(got)
                                                << " expected " << Hex(expected);
        }
    }
}

TEST_F(FrameTest, ABuiltInShaderWithoutItsConstantsFailsItsVariables) {
    // The projection and the sampler are both looked up; either missing fails the creation.
    const std::string noProjection = "// no projection\n"
                                     "struct VO { float4 pos : POSITION; float4 col : COLOR0; };\n"
                                     "VO vertex_shader(float4 pos : POSITION, float4 col : COLOR0)\n"
                                     "{ VO o; o.pos = pos; o.col = col; return o; }\n";
    const std::string geomPixel = "// pixel\nfloat4 pixel_shader(float4 col : COLOR0) : COLOR0 { return col; }\n";
    ShaderImpl* impl = nullptr;
    ASSERT_EQ(mRender->CreateShader(noProjection, geomPixel, impl), BR_OK);
    Shader geom(impl, mRender.get());
    EXPECT_EQ(geom.CreateVariables(), BR_FAIL);

    ShaderImpl* mult = nullptr;
    ASSERT_EQ(mRender->CreateShader(
                  "// vs\nfloat4x4 Proj;\nfloat4 vertex_shader(float4 pos : POSITION) : POSITION { return mul(pos, Proj); }\n",
                  geomPixel, mult),
              BR_OK);
    ShaderTextured textured(mult, mRender.get());
    EXPECT_EQ(textured.CreateVariables(), BR_FAIL);
    EXPECT_NE(textured.GetProjectionVariable(), nullptr);
    EXPECT_EQ(textured.GetTextureVariable(), nullptr);
    geom.UnLoad();
    textured.UnLoad();
}

}  // namespace
}  // namespace render::test

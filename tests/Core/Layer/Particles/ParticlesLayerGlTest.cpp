// A particles layer drawn into an off-screen target on the real device: the particles show up
// where the layer's transform puts the emitter, soft and additive over a dark ground. The
// drawing is written to particles_layer.png in the build folder.

#include "DX9Fixture.h"
#include "tests/Support/ImageFixtures.h"

#include "Core/Base/Singletone.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Platform/D3D9/TestHooks.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace render::test {
namespace {

constexpr int kTargetWidth = 256;
constexpr int kTargetHeight = 192;
// In 8-bit channels this is 20, 15 and 46, the 0xFF140F2E that both tests expect where nothing was
// drawn.
constexpr float kGround[4] = {0.08f, 0.06f, 0.18f, 1.0f};

// The names in here are tied to the test code: the atlas file must match the picture that SetUp
// stores, and "sparkle" is the name asked of CreateEmitter.
constexpr const char* kEffects = R"(<Particles version="1">
  <Atlas file="blob.png"/>
  <Emitter name="sparkle" duration="1" step_ms="10">
    <Type name="glow" intense="1" burst="1" life="3" size="150" color="#FFFFB050" alpha="0.8"/>
    <Type name="core" intense="1" burst="1" life="3" size="48" color="#FFFFF0D0" alpha="0.9"/>
    <Type name="sparks" intense="1" burst="40" max="96" life="1.6 2.2" area="circle 4" speed="90 170" spread="360"
          drag="1.6" size="0:20 1:8" scale="0.6 1.2" spin="-90 90" color="0:#FFFFFFFF 1:#FFFFA030" alpha="0:1 1:0.4"/>
    <Type name="petals" rate="60" life="1.4" area="ring 46" speed="6 14" direction="-90" spread="60" size="12"
          color="#FF90D0FF" alpha="0:0 0.3:0.8 1:0"/>
  </Emitter>
</Particles>)";

// A white disc whose alpha falls off smoothly to its edge.
Picture SoftBlob() {
    constexpr int kSize = 64;
    Picture blob{kSize, kSize, std::vector<Rgba>(kSize * kSize)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Adding a half samples the centre of the pixel, so the disc is symmetric and the
            // range runs from about -0.98 to 0.98.
            const float dx = (static_cast<float>(x) + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float dy = (static_cast<float>(y) + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            // The clamp must come before the squaring. At a corner the distance is about 1.39, and
            // squaring the resulting -0.39 would give an alpha near 39 instead of 0.
            const float falloff = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            blob.pixels[static_cast<std::size_t>(y * kSize + x)] =
                Rgba{255, 255, 255, static_cast<std::uint8_t>(std::lround(falloff * falloff * 255.0f))};
        }
    }
    return blob;
}

// The sum of the three colour channels, from 0 to 765, with alpha left out. The ground comes to 20
// + 15 + 46 = 81.
int Brightness(std::uint32_t pixel) {
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

class ParticlesLayerGlTest : public DX9Fixture {
protected:
    void SetUp() override {
        DX9Fixture::SetUp();
        // The folder is remembered before it is changed, since the effect files are found by paths
        // relative to the current folder. TearDown goes back to it.
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mScratch.Root());
        mScratch.Put("data/fx/test.ptc", kEffects);
        const Bytes8 png = MakePng(SoftBlob());
        mScratch.Put("data/fx/blob.png", std::string(png.begin(), png.end()));
        mSystem = std::make_unique<ParticleSystem>(mRegistry);
        mSystem->mFolder = "data/fx/";
    }
    void TearDown() override {
        // The atlases and the system are let go while the device still exists; the base TearDown
        // comes last. The current folder is restored before the scratch folder is destroyed with
        // the fixture.
        mSystem->ClearAtlases();
        mSystem.reset();
        std::filesystem::current_path(mPrevious);
        DX9Fixture::TearDown();
    }

    // The layer drawn over the ground into an off-screen target of that size, read back.
    void DrawOnGround(layer::Layer& layer, int width, int height, std::vector<std::uint32_t>& pixels) {
        MakeOffscreen(width, height);
        ASSERT_TRUE(mRender->BeginFrame());
        {
            // The context lives only inside this block, so it is gone before the pixels are read
            // back.
            Graphics graphics(mOffscreen.get());
            // A failed ASSERT leaves only this function, so callers wrap the call in
            // ASSERT_NO_FATAL_FAILURE. ASSERT also needs a void function, which is why the pixels
            // come back through a parameter.
            ASSERT_EQ(graphics.Clear(1, kGround, 1.0f, 0), BR_OK);
            ASSERT_EQ(layer.Draw(&graphics), BR_OK);
        }
        d3d9::UINT readWidth = 0;
        d3d9::UINT readHeight = 0;
        auto* texture = static_cast<TextureDX9*>(mOffscreen->GetTexture());
        ASSERT_EQ(d3d9::ReadPixels(texture->GetSurface(), pixels, readWidth, readHeight), d3d9::D3D_OK);
        // Callers index the pixels as y * width + x, so a different size read back would make them
        // look at the wrong places.
        ASSERT_EQ(readWidth, static_cast<d3d9::UINT>(width));
        ASSERT_EQ(readHeight, static_cast<d3d9::UINT>(height));
    }

    gvtest::ScratchFolder mScratch;
    std::filesystem::path mPrevious;
    // Declared before the system that is built with it, so it is destroyed after it.
    base::SingletoneRegistry mRegistry;
    std::unique_ptr<ParticleSystem> mSystem;
};

TEST_F(ParticlesLayerGlTest, TheEmitterDrawsSoftParticlesWhereTheLayerPutsIt) {
    mSystem->Load("test", mRender.get());
    ASSERT_EQ(mSystem->mAtlases.size(), 1u);
    ASSERT_NE(mSystem->mAtlases[0], nullptr);
    ParticleEmitter* emitter = mSystem->CreateEmitter("sparkle");
    ASSERT_NE(emitter, nullptr);
    emitter->SetRandomMode(0);
    // The layer at (40, 20) and the emitter at (88, 76) in it: the effect is centred on the
    // target's pixel (128, 96).
    emitter->SetPosition(88, 76, 1);
    emitter->SetState(PARTICLE_STATE_PLAYING);
    // 24 steps of 1/60 make 0.4 seconds, while the shortest life in the effect is 1.4. The burst
    // particles have spread out but none has expired.
    for (int frame = 0; frame < 24; ++frame) emitter->Update(1.0 / 60.0);
    layer::ParticlesLayer layer;
    layer.SetEmitter(emitter, true);
    layer.SetPosition(math::Vector3(40.0f, 20.0f, 0.0f));

    std::vector<std::uint32_t> pixels;
    ASSERT_NO_FATAL_FAILURE(DrawOnGround(layer, kTargetWidth, kTargetHeight, pixels));

    Picture picture{kTargetWidth, kTargetHeight, {}};
    for (const std::uint32_t pixel : pixels) {
        // The pixels are packed with red in bits 16 to 23, green in 8 to 15 and blue lowest. Alpha
        // is set to 255 so the picture is opaque whatever the target holds there.
        picture.pixels.push_back(Rgba{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                      static_cast<std::uint8_t>(pixel), 255});
    }
    const Bytes8 png = MakePng(picture);
    // Written before the checks on the pixels, so the picture is there to look at even when they
    // fail.
    std::ofstream(std::filesystem::path(GV_BUILD_DIR) / "particles_layer.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kTargetWidth + x)]; };
    // A corner pixel, about 157 pixels from the effect's centre, stands for the untouched ground
    // in the comparisons below.
    const std::uint32_t ground = at(2, 2);
    EXPECT_TRUE(Near(ground, 0xFF140F2Eu, 2)) << Hex(ground);
    EXPECT_TRUE(Near(at(kTargetWidth - 3, kTargetHeight - 3), ground, 0)) << "far from the emitter";
    // The centre glows, far brighter than the ground, and the glow around it is warm.
    const std::uint32_t centre = at(128, 96);
    // With the ground at 81, the centre has to exceed 381 of the possible 765.
    EXPECT_GT(Brightness(centre), Brightness(ground) + 300) << Hex(centre);
    long red = 0, blue = 0;
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
            // Comparing squared distances avoids a root. The ring from 20 to 40 pixels leaves out
            // the almost white middle and takes in the glow, whose colour has red 255 against blue
            // 80.
            const int d2 = (x - 128) * (x - 128) + (y - 96) * (y - 96);
            if (d2 < 20 * 20 || d2 > 40 * 40) continue;
            red += (at(x, y) >> 16) & 0xFF;
            blue += at(x, y) & 0xFF;
        }
    }
    // Red must exceed blue by a quarter. Multiplying before dividing matters with integers, as 5 /
    // 4 alone would be 1.
    EXPECT_GT(red, blue * 5 / 4);
    // The light is centred where the emitter is: the brightness-weighted mean of the lit pixels.
    double sum = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
            const int light = Brightness(at(x, y)) - Brightness(ground);
            // Pixels barely above the ground are left out, so that rounding over a wide area
            // cannot pull the mean.
            if (light <= 30) continue;
            sum += light;
            sumX += light * x;
            sumY += light * y;
        }
    }
    // Stops the test before the divisions below if no pixel is lit.
    ASSERT_GT(sum, 0);
    // The sparks fly in random directions, so the mean may be a few pixels off the centre.
    EXPECT_NEAR(sumX / sum, 128, 6);
    EXPECT_NEAR(sumY / sum, 96, 6);
    // Soft: from the centre outwards the light falls off over many pixels, not at one edge.
    int lit = 0;
    // Counts lit pixels from the centre to the right edge, at most 128. A hard small dot would
    // stay at or under 25, and light filling the row would reach 110 or more.
    for (int x = 128; x < kTargetWidth; ++x) lit += Brightness(at(x, 96)) > Brightness(ground) + 30 ? 1 : 0;
    EXPECT_GT(lit, 25);
    EXPECT_LT(lit, 110);
}

TEST_F(ParticlesLayerGlTest, ALayerWithoutAnEmitterDrawsNothing) {
    layer::ParticlesLayer layer;
    std::vector<std::uint32_t> pixels;
    // The helper also asserts that the draw returns BR_OK, so a missing emitter must not count as
    // a failure.
    ASSERT_NO_FATAL_FAILURE(DrawOnGround(layer, 16, 16, pixels));
    for (const std::uint32_t pixel : pixels) EXPECT_TRUE(Near(pixel, 0xFF140F2Eu, 2)) << Hex(pixel);
}

}  // namespace
}  // namespace render::test

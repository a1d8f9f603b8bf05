// A scene layer drawn on the device: a backdrop and a cluster of glossy gems animated through
// a parent chain, drawn farthest first, with a tinted gem and an additive glow. The frame is
// kept as scene_layer.png in the test's build folder.
#include "Core/Animation/AnimData.h"
#include "Core/Animation/LoadAnimData.h"
#include "Core/Animation/SceneLWLayer.h"
#include "Core/Render/Render.h"
#include "tests/Support/ImageFixtures.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace layer {
namespace {

namespace sw = scenewriter;
using render::test::Picture;
using render::test::Rgba;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Clamps before the cast, because converting a float that does not fit the byte is undefined.
// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Channel(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A glossy round gem: a soft-edged disc shaded from a light top left, with a highlight.
Picture Gem(float r, float g, float b) {
    Picture picture{64, 64, std::vector<Rgba>(64 * 64)};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Measures from the pixel's centre in units of the 30-pixel radius, so distance 1 is
            // the gem's edge and a margin of 2 pixels stays clear around it.
            const float dx = (static_cast<float>(x) + 0.5f - 32.0f) / 30.0f;
            const float dy = (static_cast<float>(y) + 0.5f - 32.0f) / 30.0f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Fully opaque up to 14/15 of the radius (28 pixels), then fades to nothing over the
            // last 2, which gives the soft edge.
            const float alpha = std::clamp((1.0f - distance) * 15.0f, 0.0f, 1.0f);
            // Brightness is 1.0 at a point up and to the left of the centre and falls to a floor
            // of 0.55 at a distance of 1.25, so the far side is never black.
            const float light = 0.55f + 0.45f * std::clamp(1.0f - std::sqrt((dx + 0.45f) * (dx + 0.45f) +
                                                                            (dy + 0.45f) * (dy + 0.45f)) * 0.8f,
                                                           0.0f, 1.0f);
            const float hx = dx + 0.35f;
            const float hy = dy + 0.4f;
            // The vertical offset weighs more than the horizontal one, so the highlight is wider
            // than it is tall.
            const float highlight = std::clamp(1.0f - std::sqrt(hx * hx * 2.0f + hy * hy * 4.0f) * 3.0f, 0.0f, 1.0f);
            // Darkening starts at 0.8 of the radius and reaches (1 - 0.8) * 4 * 0.35 = 0.28 at the
            // edge.
            const float rim = std::clamp((distance - 0.8f) * 4.0f, 0.0f, 1.0f) * 0.35f;
            // The highlight is added after the shading and can push a channel above 1; Channel
            // clamps it.
            auto shade = [&](float c) { return c * light * (1.0f - rim) + highlight * 0.85f; };
            picture.pixels[static_cast<std::size_t>(y * 64 + x)] =
                Rgba{Channel(shade(r)), Channel(shade(g)), Channel(shade(b)), Channel(alpha)};
        }
    }
    return picture;
}

// A soft radial glow for additive drawing.
Picture Glow() {
    Picture picture{32, 32, std::vector<Rgba>(32 * 32)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 16.0f) / 16.0f;
            const float dy = (static_cast<float>(y) + 0.5f - 16.0f) / 16.0f;
            const float v = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Alpha fades together with the colour and reaches 0 at 16 pixels from the centre, so
            // the quad's corners add nothing.
            picture.pixels[static_cast<std::size_t>(y * 32 + x)] = Rgba{Channel(v), Channel(v * 0.9f), Channel(v * 0.6f), Channel(v)};
        }
    }
    return picture;
}

// The backdrop: a vertical dusk gradient with a lighter band in the middle.
Picture Backdrop() {
    Picture picture{64, 64, std::vector<Rgba>(64 * 64)};
    for (int y = 0; y < 64; ++y) {
        const float t = static_cast<float>(y) / 63.0f;
        // A bell curve around t = 0.55, a little below the middle, which adds at most 0.18 to each
        // channel.
        const float band = std::exp(-((t - 0.55f) * (t - 0.55f)) * 18.0f) * 0.18f;
        for (int x = 0; x < 64; ++x) {
            const float s = static_cast<float>(x) / 63.0f;
            // 1.0 in the middle column and 1 - 0.25 * 0.25 * 4 = 0.75 at the left and right edges.
            const float vignette = 1.0f - 0.25f * (s - 0.5f) * (s - 0.5f) * 4.0f;
            picture.pixels[static_cast<std::size_t>(y * 64 + x)] =
                Rgba{Channel((0.30f + 0.25f * t + band) * vignette), Channel((0.22f + 0.12f * t + band) * vignette),
                     Channel((0.48f - 0.10f * t + band) * vignette), 255};
        }
    }
    return picture;
}

std::string Png(const Picture& picture) {
    const render::test::Bytes8 bytes = render::test::MakePng(picture);
    return std::string(bytes.begin(), bytes.end());
}

class SceneDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside Open would only return from Open. The macro ends SetUp as well,
        // before the renderer is used.
        ASSERT_NO_FATAL_FAILURE(mDevice.Open(L"GleamvaleSceneTest", kWidth, kHeight));
        mDevice.Render()->mLostSleepMilliseconds = 0;
        gRender = mDevice.Render();
    }
    void TearDown() override { gRender = nullptr; }

    void PutScene() {
        sw::Library library;
        sw::AddQuad(library, "backdrop", "backdrop.png", 0.0f, 0.0f, static_cast<float>(kWidth),
                    static_cast<float>(kHeight));
        sw::AddQuad(library, "ruby", "ruby.png", 0.0f, 0.0f, 72.0f, 72.0f);
        sw::AddQuad(library, "sapphire", "sapphire.png", 0.0f, 0.0f, 72.0f, 72.0f);
        sw::AddQuad(library, "emerald", "emerald.png", 0.0f, 0.0f, 72.0f, 72.0f);
        sw::AddQuad(library, "pearl", "pearl.png", 0.0f, 0.0f, 56.0f, 56.0f);
        sw::AddQuad(library, "glow", "glow.png", 0.0f, 0.0f, 64.0f, 64.0f);
        mScratch.Put("scene/gems.lib", sw::WriteLibrary(library));
        mScratch.Put("scene/images/backdrop.png", Png(Backdrop()));
        mScratch.Put("scene/images/ruby.png", Png(Gem(0.92f, 0.22f, 0.30f)));
        mScratch.Put("scene/images/sapphire.png", Png(Gem(0.25f, 0.45f, 0.95f)));
        mScratch.Put("scene/images/emerald.png", Png(Gem(0.20f, 0.80f, 0.45f)));
        mScratch.Put("scene/images/pearl.png", Png(Gem(1.0f, 1.0f, 1.0f)));
        mScratch.Put("scene/images/glow.png", Png(Glow()));

        auto meshed = [](const char* name, const char* mesh, std::uint32_t parent, float x, float y, float z) {
            sw::Object object;
            object.name = name;
            object.library = "gems";
            object.mesh = mesh;
            object.parent = parent;
            object.channels[sw::kPositionX] = sw::Constant(x);
            object.channels[sw::kPositionY] = sw::Constant(y);
            object.channels[sw::kPositionZ] = sw::Constant(z);
            return object;
        };
        sw::Scene scene;
        scene.endTime = 1.0f;
        // The quad is centred on its object, so half of 320 x 240 makes it cover the whole frame.
        // At z -100 it is the farthest layer and is drawn first.
        sw::Object backdrop = meshed("backdrop", "backdrop", 0, 160.0f, 120.0f, -100.0f);
        sw::Object cluster;
        cluster.name = "cluster";
        // The test looks at time 1, where the last keys put the cluster at x 160 with a bank of
        // 0.2.
        cluster.channels[sw::kPositionX] = sw::Linear({{0.0f, 100.0f}, {1.0f, 160.0f}});
        cluster.channels[sw::kPositionY] = sw::Constant(118.0f);
        cluster.channels[sw::kBank] = sw::Linear({{0.0f, 0.0f}, {1.0f, 0.2f}});
        // Object 2 is the cluster: word 2 names it.
        sw::Object ruby = meshed("ruby", "ruby", 2, -62.0f, 8.0f, -30.0f);
        // Depths add up along the parent chain and the cluster itself has none, so the order is
        // pearl (-40), ruby (-30), sapphire (-20), emerald (-10).
        sw::Object sapphire = meshed("sapphire", "sapphire", 2, -8.0f, -14.0f, -20.0f);
        sw::Object emerald = meshed("emerald", "emerald", 2, 40.0f, 10.0f, -10.0f);
        emerald.channels[sw::kScaleX] = sw::Linear({{0.0f, 0.6f}, {1.0f, 1.1f}});
        // Copies the x channel so that the emerald grows evenly, from 0.6 to 1.1 of its size.
        emerald.channels[sw::kScaleY] = emerald.channels[sw::kScaleX];
        sw::Object pearl = meshed("pearl", "pearl", 2, 96.0f, -18.0f, -40.0f);
        pearl.hasColour = 1;
        pearl.colour[0] = sw::Constant(1.0f);
        pearl.colour[1] = sw::Constant(0.78f);
        pearl.colour[2] = sw::Constant(0.25f);
        // The tint amount. The pearl's texture is plain white, so any hue in the frame comes from
        // this colour.
        pearl.colour[3] = sw::Constant(0.65f);
        // Parent 5 is the emerald, counting from one. The glow's depth is -10 + 6 = -4: in front
        // of the emerald but not past the eye at 0, where it would be skipped.
        sw::Object glow = meshed("glow", "glow", 5, -14.0f, -16.0f, 6.0f);
        glow.additive = 1;
        // Invisible at time 0 and at opacity 1 - 0.35 = 0.65 at time 1.
        glow.channels[sw::kDissolve] = sw::Linear({{0.0f, 1.0f}, {1.0f, 0.35f}});
        // The parent numbers above count positions in this list, so inserting or moving an object
        // means renumbering them.
        scene.objects = {backdrop, cluster, ruby, sapphire, emerald, pearl, glow};
        mScratch.Put("scene/gems.scn", sw::WriteScene(scene));
    }

    // One frame; the back buffer afterwards.
    std::vector<std::uint32_t> DrawFrame(Layer& root) {
        std::vector<std::uint32_t> pixels;
        mDevice.DrawAndRead([&](render::Graphics& graphics) { EXPECT_EQ(root.Draw(&graphics), BR_OK); }, pixels);
        // At computes an index without a bounds check, so the test relies on one value for each
        // pixel of the frame.
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
        return pixels;
    }

    void Keep(const std::vector<std::uint32_t>& pixels, const std::string& name) const {
        EXPECT_TRUE(gvtest::WritePixelsPng((mOutput / name).string(), pixels, kWidth, kHeight)) << name;
    }

    // The build folder, where the picture is kept; the test works in a scratch folder.
    const std::filesystem::path mOutput = std::filesystem::current_path();
    // Members are built in the order they are declared: mOutput has to read the current path
    // before the scratch folder exists, and mScratch refers into mFolder, so neither may move.
    gvtest::SceneFolder mFolder;
    gvtest::ScratchFolder& mScratch = mFolder.Scratch();
    gvtest::DeviceScene mDevice;
};

// Pixels are stored row by row: (2, 2) is entry 2 * 320 + 2 = 642.
std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<std::size_t>(y * kWidth + x)];
}
// Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest 8: 0x00C84020 gives 200, 64
// and 32.
int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFFu); }
int Green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFFu); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFFu); }

TEST_F(SceneDraw, GemsDrawFarthestFirstOverTheBackdrop) {
    PutScene();
    RefCountedPtr<animation::AnimData> set;
    ASSERT_EQ(LoadAnimData(L"scene/gems.scn", set), BR_OK);
    {
        // The inner scope destroys the scene before the set is released at the end.
        SceneLWLayer scene;
        ASSERT_EQ(scene.SetAnimData(set), BR_OK);
        // Applies the last keys directly; no Update or playing clock is involved.
        ASSERT_EQ(scene.SetTime(1.0f), BR_OK);
        const std::vector<std::uint32_t> pixels = DrawFrame(scene);
        Keep(pixels, "scene_layer.png");

        // The backdrop covers the corners (nothing black is left).
        EXPECT_GT(Red(At(pixels, 2, 2)) + Green(At(pixels, 2, 2)) + Blue(At(pixels, 2, 2)), 120);
        // The cluster at x 160, y 118, turned by 0.2: the emerald (nearest of the three) lies over
        // the sapphire where they meet, and the sapphire over the ruby.
        const float angle = 0.2f;
        // Takes a point in the cluster's own coordinates, turns it by the bank, moves it to the
        // cluster's place and cuts it to whole pixels.
        auto place = [&](float x, float y) {
            return std::pair<int, int>(static_cast<int>(160.0f + x * std::cos(angle) - y * std::sin(angle)),
                                       static_cast<int>(118.0f + x * std::sin(angle) + y * std::cos(angle)));
        };
        // The local point (16, 4) lands on pixel (174, 125). With the order reversed the sapphire
        // would cover it and blue would win.
        const auto [ex, ey] = place(40.0f - 24.0f, 10.0f - 6.0f);  // inside both emerald and sapphire
        EXPECT_GT(Green(At(pixels, ex, ey)), Blue(At(pixels, ex, ey))) << std::hex << At(pixels, ex, ey);
        // Halfway between the centres of the two gems, landing on pixel (126, 108), so only the
        // drawing order decides which colour shows.
        const auto [sx, sy] = place(-35.0f, -3.0f);  // inside both sapphire and ruby
        EXPECT_GT(Blue(At(pixels, sx, sy)), Red(At(pixels, sx, sy))) << std::hex << At(pixels, sx, sy);
        // The white pearl is tinted gold.
        const auto [px, py] = place(96.0f, -8.0f);
        const std::uint32_t pearl = At(pixels, px, py);
        // An untinted white gem has equal red and blue, so a margin of 60 has to come from the
        // tint.
        EXPECT_GT(Red(pearl), Blue(pearl) + 60) << std::hex << pearl;
    }
    set.Release();
}

}  // namespace
}  // namespace layer

// The main menu and the exit confirmation over it, drawn on the device from the generated
// content twice at the same moment: image layers drawing only their visible cells, and every
// picture drawn whole (the test switch); and cached layers drawn from their kept pictures, and
// every cached layer drawn live (the other test switch), also after a screen-mode switch and a
// device reset. Each pair must be the same pixels (±1, a lone pixel ±2), at 1:1 (1366 x 768),
// magnified (1920 x 1080) and reduced (1024 x 576, the game's own layout there). The frames go
// to the build folder as cells_/whole_<screen>_<size>.png and cached_/live_<screen>_<size>.png.

#include "Core/Layer/LayerCache.h"
#include "Core/Render/TextureHandle.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

#include <cstdlib>

namespace {

using shelltest::MainMenuTest;

template <int Width, int Height>
class CulledPictures : public MainMenuTest {
protected:
    static void SetUpTestSuite() { OpenFullScreen(Width, Height); }

    // The screen as it stands, culled and whole; both written, compared channel by channel.
    void CompareBothWays(const std::string& screen) {
        std::vector<std::uint32_t> cells, whole;
        ASSERT_NO_FATAL_FAILURE(Read(cells));
        layer::ImageLayer::DrawPicturesWhole(true);
        Read(whole);
        layer::ImageLayer::DrawPicturesWhole(false);
        ASSERT_FALSE(HasFatalFailure());
        ExpectSamePicture(screen, "cells_", cells, "whole_", whole);
    }

    // Both written; the same pixels channel by channel within the tolerance.
    void ExpectSamePicture(const std::string& screen, const std::string& firstName,
                           const std::vector<std::uint32_t>& cells, const std::string& secondName,
                           const std::vector<std::uint32_t>& whole) {
        const std::string name = screen + "_" + std::to_string(Width) + "x" + std::to_string(Height) + ".png";
        const std::string folder = GV_BUILD_FOLDER;
        EXPECT_TRUE(gvtest::WritePixelsPng(folder + "/" + firstName + name, cells, Width, Height));
        EXPECT_TRUE(gvtest::WritePixelsPng(folder + "/" + secondName + name, whole, Width, Height));
        ASSERT_EQ(cells.size(), whole.size());
        std::size_t differing = 0, lit = 0;
        int largest = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            int difference = 0;
            for (int shift : {0, 8, 16, 24}) {
                difference = std::max(difference, std::abs(static_cast<int>((cells[i] >> shift) & 0xFFu) -
                                                           static_cast<int>((whole[i] >> shift) & 0xFFu)));
            }
            largest = std::max(largest, difference);
            differing += difference > 1;
            lit += (whole[i] & 0xFFFFFFu) != 0;
        }
        // The pieces read the same texels as the whole quad; only the rounding of the texture
        // coordinate's interpolation over smaller triangles differs (about 1e-4 texel), which
        // can move a bilinear weight one step at a sharp edge: a lone pixel may be 2 off.
        EXPECT_LE(differing, cells.size() / 100000) << screen << ": pixels more than 1 off";
        EXPECT_LE(largest, 2) << screen;
        EXPECT_GT(lit, cells.size() * 9 / 10) << screen << " is drawn over the whole window";
    }

    void Check() {
        MainMenu* menu = ShowMenu();
        Ticks(8);
        // The menu's glows and trees really are drawn in pieces on this device.
        std::size_t cut = 0;
        std::vector<render::TexelRect> pieces;
        for (layer::Layer* owned : menu->GetOwnedLayers()) {
            auto* image = dynamic_cast<layer::ImageLayer*>(owned);
            if (image != nullptr && image->GetImage() != nullptr && image->GetImage()->CoverVisible(pieces)) ++cut;
        }
        EXPECT_GE(cut, 4u);
        CompareBothWays("main_menu");
        ASSERT_EQ(ShowExitConfirmation(), BR_OK);
        Ticks(40);
        CompareBothWays("exit_confirmation");
    }

    static void CollectCaches(layer::Layer& layer, std::vector<layer::LayerCache*>& out) {
        if (layer.GetCache() != nullptr) out.push_back(layer.GetCache());
        for (layer::Layer* child : layer.GetChildren()) CollectCaches(*child, out);
    }
    // Every cached layer of the screen went that way in the last frame.
    void ExpectOutcome(layer::LayerCache::Outcome outcome, const std::string& when) {
        for (layer::LayerCache* cache : mCaches) {
            EXPECT_EQ(cache->GetLastOutcome(), outcome) << when;
        }
    }
    // The screen drawn from the kept pictures (outcome asked of the first frame, then one frame
    // reusing them) and drawn live; the two compared.
    void CompareCachedAndLive(const std::string& screen, layer::LayerCache::Outcome first) {
        std::vector<std::uint32_t> cached, reused, live;
        ASSERT_NO_FATAL_FAILURE(Read(cached));
        ExpectOutcome(first, screen + ", first frame");
        ASSERT_NO_FATAL_FAILURE(Read(reused));
        ExpectOutcome(layer::LayerCache::Outcome::Reused, screen + ", second frame");
        EXPECT_EQ(cached, reused) << screen;
        layer::LayerCache::DrawAllLive(true);
        Read(live);
        layer::LayerCache::DrawAllLive(false);
        ASSERT_FALSE(HasFatalFailure());
        ExpectSamePicture(screen, "cached_", reused, "live_", live);
    }

    void CheckCached() {
        MainMenu* menu = ShowMenu();
        Ticks(8);
        CollectCaches(*menu->GetLayer(), mCaches);
        ASSERT_FALSE(mCaches.empty()) << "the menu's landscape is cached";
        CompareCachedAndLive("main_menu", layer::LayerCache::Outcome::Redrawn);
        // A screen-mode switch releases and makes again every device object: the pictures too.
        ASSERT_EQ(sRender->PrepareSwitchScreenMode(), BR_OK);
        ASSERT_EQ(sRender->SwitchScreenMode(sParams), BR_OK);
        CompareCachedAndLive("main_menu_switched", layer::LayerCache::Outcome::Redrawn);
        // A device lost and reset: the frames while it is lost are skipped.
        d3d9::ForceLost(sRender->GetDevice());
        EXPECT_FALSE(sRender->BeginFrame());
        d3d9::ForceNotReset(sRender->GetDevice());
        bool ready = false;
        for (int attempt = 0; attempt < 5 && !ready; ++attempt) ready = sRender->BeginFrame();
        ASSERT_TRUE(ready);
        ASSERT_EQ(sRender->BeginScene(), BR_OK);
        ASSERT_EQ(sRender->EndScene(), BR_OK);
        ASSERT_EQ(sRender->Present(), BR_OK);
        ASSERT_EQ(sRender->ExecuteCommands(), BR_OK);
        CompareCachedAndLive("main_menu_reset", layer::LayerCache::Outcome::Redrawn);
        ASSERT_EQ(ShowExitConfirmation(), BR_OK);
        Ticks(40);
        CompareCachedAndLive("exit_confirmation_cached", layer::LayerCache::Outcome::Reused);
    }

    // Changes inside the menu's cached landscape: each shows in the very next frame, as the live
    // drawing shows it; a layer moving frame after frame makes the landscape draw live, logged once.
    void CheckChanges() {
        MainMenu* menu = ShowMenu();
        Ticks(8);
        layer::Layer* landscape = nullptr;
        std::vector<layer::Layer*> pending = {menu->GetLayer()};
        while (!pending.empty() && landscape == nullptr) {
            layer::Layer* layer = pending.back();
            pending.pop_back();
            if (layer->GetCache() != nullptr && layer->GetChildren().size() >= 3) landscape = layer;
            for (layer::Layer* child : layer->GetChildren()) pending.push_back(child);
        }
        ASSERT_NE(landscape, nullptr);
        mCaches = {landscape->GetCache()};
        std::vector<std::uint32_t> before, after, live;
        auto liveFrame = [&] {
            layer::LayerCache::DrawAllLive(true);
            Read(live);
            layer::LayerCache::DrawAllLive(false);
        };
        ASSERT_NO_FATAL_FAILURE(Read(before));
        ASSERT_NO_FATAL_FAILURE(Read(before));
        ExpectOutcome(layer::LayerCache::Outcome::Reused, "still");

        // A glow at half its opacity.
        layer::Layer* glow = landscape->GetChildren()[2];
        glow->mAlpha = 0.5f;
        ASSERT_NO_FATAL_FAILURE(Read(after));
        ExpectOutcome(layer::LayerCache::Outcome::Redrawn, "opacity changed");
        EXPECT_NE(after, before);
        ASSERT_NO_FATAL_FAILURE(liveFrame());
        ExpectSamePicture("changed_opacity", "cached_", after, "live_", live);
        ASSERT_NO_FATAL_FAILURE(Read(before));
        ExpectOutcome(layer::LayerCache::Outcome::Reused, "opacity kept");
        EXPECT_EQ(after, before);

        // A child added: the ground's picture once more, higher up.
        auto* ground = dynamic_cast<layer::ImageLayer*>(landscape->GetChildren()[0]);
        ASSERT_NE(ground, nullptr);
        auto* added = new layer::ImageLayer;
        added->SetImage(ground->GetImage(), false);
        added->SetPosition(ground->mPosition - math::Vector3(0.0f, 250.0f, 0.0f));
        landscape->AddChild(added);
        before = after;
        ASSERT_NO_FATAL_FAILURE(Read(after));
        ExpectOutcome(layer::LayerCache::Outcome::Redrawn, "child added");
        EXPECT_NE(after, before);
        ASSERT_NO_FATAL_FAILURE(liveFrame());
        ExpectSamePicture("added_child", "cached_", after, "live_", live);
        ASSERT_NO_FATAL_FAILURE(Read(before));
        ExpectOutcome(layer::LayerCache::Outcome::Reused, "child kept");

        // The added child moving frame after frame: live from its second step, said once.
        CapturedLog log;
        const layer::LayerCache::Outcome expected[] = {
            layer::LayerCache::Outcome::Redrawn, layer::LayerCache::Outcome::Live,
            layer::LayerCache::Outcome::Live, layer::LayerCache::Outcome::Live};
        for (int step = 0; step < 4; ++step) {
            added->SetX(added->mPosition.x + 7.0f);
            ASSERT_NO_FATAL_FAILURE(Read(after));
            ExpectOutcome(expected[step], "moving, step " + std::to_string(step));
        }
        EXPECT_EQ(log.Count(L"is drawn live: something inside it moves or fades"), 1u);
        // Still again: drawn once more, then kept.
        ASSERT_NO_FATAL_FAILURE(Read(after));
        ExpectOutcome(layer::LayerCache::Outcome::Redrawn, "still again");
        ASSERT_NO_FATAL_FAILURE(Read(before));
        ExpectOutcome(layer::LayerCache::Outcome::Reused, "kept");
        EXPECT_EQ(after, before);
        layer::Layer* owned = added;
        layer::DestroyLayer(owned);

        // A layer that draws by itself (particles) inside: live for as long as it is there, said once.
        layer::Layer* particles = new layer::ParticlesLayer;
        landscape->AddChild(particles);
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_NO_FATAL_FAILURE(Read(after));
            ExpectOutcome(layer::LayerCache::Outcome::Live, "particles inside, frame " + std::to_string(frame));
        }
        EXPECT_EQ(log.Count(L"is drawn live: a layer inside draws by itself"), 1u);
        layer::DestroyLayer(particles);
        ASSERT_NO_FATAL_FAILURE(Read(after));
        ExpectOutcome(layer::LayerCache::Outcome::Redrawn, "particles gone");
    }

    std::vector<layer::LayerCache*> mCaches;
};

using CulledPictures1366x768 = CulledPictures<1366, 768>;
using CulledPictures1920x1080 = CulledPictures<1920, 1080>;
using CulledPictures1024x576 = CulledPictures<1024, 576>;

TEST_F(CulledPictures1366x768, MenuAndExitDialogAreTheSamePixelsAsWithWholePictures) { Check(); }
TEST_F(CulledPictures1920x1080, MenuAndExitDialogAreTheSamePixelsAsWithWholePictures) { Check(); }
TEST_F(CulledPictures1024x576, MenuAndExitDialogAreTheSamePixelsAsWithWholePictures) { Check(); }
TEST_F(CulledPictures1366x768, CachedLayersAreTheSamePixelsAsLiveOnesThroughAModeSwitchAndAReset) { CheckCached(); }
TEST_F(CulledPictures1366x768, AChangeInsideACachedLayerShowsInTheNextFrame) { CheckChanges(); }
TEST_F(CulledPictures1920x1080, CachedLayersAreTheSamePixelsAsLiveOnesThroughAModeSwitchAndAReset) { CheckCached(); }
TEST_F(CulledPictures1024x576, CachedLayersAreTheSamePixelsAsLiveOnesThroughAModeSwitchAndAReset) { CheckCached(); }

}  // namespace

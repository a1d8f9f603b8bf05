// The main menu and the exit confirmation over it, drawn on the device from the generated
// content twice at the same moment: image layers drawing only their visible cells, and every
// picture drawn whole (the test switch). The two frames must be the same pixels (±1, a lone
// pixel ±2), at 1:1
// (1366 x 768), magnified (1920 x 1080) and reduced (1024 x 576, the game's own layout there).
// Both frames go to the build folder as cells_<screen>_<size>.png and whole_<screen>_<size>.png.

#include "Core/Render/TextureHandle.h"
#include "Framework/ScreenLayout.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

#include <cstdlib>

namespace {

using shelltest::MainMenuTest;

template <int Width, int Height>
class CulledPictures : public MainMenuTest {
protected:
    static framework::ScreenLayout FullScreen(int width, int height) {
        framework::MonitorList monitors;
        framework::MonitorInfo monitor;
        monitor.mWidth = monitor.mWorkWidth = width;
        monitor.mHeight = monitor.mWorkHeight = height;
        monitor.mPrimary = 1;
        monitors.Add(monitor);
        framework::ScreenLayout layout;
        framework::ViewLayout view;
        EXPECT_EQ(framework::LayoutScreen(framework::DesignSizes{}, monitors, false, nullptr, nullptr, layout, view),
                  BR_OK);
        return layout;
    }
    // The game's full-screen layout of the design on a monitor of that size, in a window of it.
    // A screen taller than the design the game draws through a 1:1 off-screen target; here the
    // 1366 x 768 view is drawn straight onto it instead, so the pictures are magnified in their
    // own draws.
    static void SetUpTestSuite() {
        framework::ScreenLayout layout = FullScreen(Width, Height);
        if (layout.mOffscreen) {
            layout = FullScreen(1366, 768);
            ASSERT_FALSE(layout.mOffscreen);
            layout.mParams.mScaleX *= static_cast<float>(Width) / 1366.0f;
            layout.mParams.mScaleY *= static_cast<float>(Height) / 768.0f;
            layout.mParams.mWidth = Width;
            layout.mParams.mHeight = Height;
        }
        layout.mParams.mWindowed = 1;
        OpenDevice(layout.mParams);
    }

    void Read(std::vector<std::uint32_t>& pixels) {
        DrawFrame();
        if (HasFatalFailure()) return;
        d3d9::UINT width = 0, height = 0;
        ASSERT_EQ(d3d9::ReadPixels(sRender->GetBackBufferSurface(), pixels, width, height), d3d9::D3D_OK);
        ASSERT_EQ(width, static_cast<d3d9::UINT>(Width));
        ASSERT_EQ(height, static_cast<d3d9::UINT>(Height));
    }

    // The screen as it stands, culled and whole; both written, compared channel by channel.
    void CompareBothWays(const std::string& screen) {
        std::vector<std::uint32_t> cells, whole;
            ASSERT_NO_FATAL_FAILURE(Read(cells));
        layer::ImageLayer::DrawPicturesWhole(true);
        Read(whole);
        layer::ImageLayer::DrawPicturesWhole(false);
        ASSERT_FALSE(HasFatalFailure());
        const std::string name = screen + "_" + std::to_string(Width) + "x" + std::to_string(Height) + ".png";
        const std::string folder = GV_BUILD_FOLDER;
        EXPECT_TRUE(gvtest::WritePixelsPng(folder + "/cells_" + name, cells, Width, Height));
        EXPECT_TRUE(gvtest::WritePixelsPng(folder + "/whole_" + name, whole, Width, Height));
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
};

using CulledPictures1366x768 = CulledPictures<1366, 768>;
using CulledPictures1920x1080 = CulledPictures<1920, 1080>;
using CulledPictures1024x576 = CulledPictures<1024, 576>;

TEST_F(CulledPictures1366x768, MenuAndExitDialogAreTheSamePixelsAsWithWholePictures) { Check(); }
TEST_F(CulledPictures1920x1080, MenuAndExitDialogAreTheSamePixelsAsWithWholePictures) { Check(); }
TEST_F(CulledPictures1024x576, MenuAndExitDialogAreTheSamePixelsAsWithWholePictures) { Check(); }

}  // namespace

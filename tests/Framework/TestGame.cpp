// A small game on the application framework, run as a whole program by the framework's game
// tests. "--make-content <folder>" writes its test content (one screen picture) and exits;
// otherwise it starts as the game does, shows that picture as its only screen and, when
// GV_TEST_SCRIPT is set, runs a script of checks from its per-frame update: a frame's pixels
// are read back (the picture, black bars where the layout has them), Alt+Enter is posted and
// the mode checked, Alt+Enter again, and WM_CLOSE. Check results go to standard output as
// "check: ..." or "FAIL: ..." lines; GV_TEST_SHOT names a PNG for the frame read back.

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Widget/Frame.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Process.h"
#include "tests/CairoArt.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 1366;
constexpr int kPictureHeight = 768;

// The title screen picture: a dusk sky with soft glows, a warm card with a row of gems, the title.
bool MakeContent(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "data");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPictureWidth, kPictureHeight);
    cairo_t* cr = cairo_create(surface);
    gvtest::DuskSky(cr, kPictureHeight);
    const double glows[4][3] = {{200, 150, 260}, {1150, 560, 320}, {1100, 110, 160}, {420, 650, 200}};
    for (const auto& glow : glows) gvtest::SoftGlow(cr, glow[0], glow[1], glow[2], 0.25);
    gvtest::CardShadow(cr, 383, 240, 600, 330, 36, 8);
    gvtest::WarmCard(cr, 383, 230, 600, 330, 36, 5);
    const double gems[5][3] = {{0.90, 0.18, 0.25}, {0.98, 0.62, 0.12}, {0.98, 0.85, 0.15}, {0.20, 0.75, 0.30}, {0.22, 0.45, 0.95}};
    for (int i = 0; i < 5; ++i) gvtest::GlossyGem(cr, 483 + 100 * i, 450, 36, gems[i][0], gems[i][1], gems[i][2]);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 72);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Gleamvale", &extents);
    const double x = 683 - extents.width / 2 - extents.x_bearing;
    cairo_move_to(cr, x + 3, 345 + 4);
    cairo_set_source_rgba(cr, 0.35, 0.15, 0.30, 0.35);
    cairo_show_text(cr, "Gleamvale");
    cairo_move_to(cr, x, 345);
    cairo_set_source_rgb(cr, 0.45, 0.20, 0.55);
    cairo_show_text(cr, "Gleamvale");
    cairo_destroy(cr);
    const bool written =
        cairo_surface_write_to_png(surface, (folder / "data" / "title.png").string().c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::FILE* xml = std::fopen((folder / "data" / "game.xml").string().c_str(), "wb");
    if (xml == nullptr) return false;
    std::fputs("<Game><DialogEffects/></Game>\n", xml);
    std::fclose(xml);
    return written;
}

// The screen owns the layers it was given.
class PictureScreen : public widget::BaseBoard {
public:
    ~PictureScreen() override { GetLayer()->DeleteChildren(true); }
};

class TestGame : public framework::GameApplication {
public:
    TestGame() {
        mScript = std::getenv("GV_TEST_SCRIPT") != nullptr;
        // The script reads presented frames back, full screen too.
        d3d9::KeepPresentedFrames(mScript);
    }
    ~TestGame() override { BR_LOG(L"test game: destroyed\n"); }

    BRResultEnum PreInit() override {
        // As the game does: "data/" reads from "data.dat" once that is packed.
        file::FileManager::Instance().mMounts[L"data/"] = L"data.dat";
        mCaption = L"Gleamvale framework test";
        return BR_OK;
    }

    BRResultEnum InitGame() override {
        auto* screen = new PictureScreen;
        auto* picture = new layer::ImageLayer;
        render::TextureHandle* texture = GetTexture(L"data/title.png", nullptr);
        if (texture == nullptr) {
            delete picture;
            delete screen;
            return BR_FAIL;
        }
        picture->SetImage(texture, true);
        picture->SetPosition(math::Vector3(mScreenRect[0], mScreenRect[1], 0));
        screen->GetLayer()->AddChild(picture);
        return ShowScreen(screen);
    }

    BRResultEnum UpdateGame(float) override {
        if (!mScript) return BR_OK;
        ++mTurn;
        // The frame of the turn before a check is read back: like any screenshot, the check asks
        // for it to be presented even when it draws what the screen shows already.
        if (mTurn == 2 || mTurn == 7 || mTurn == 11) mRender->ForgetPresentedFrame();
        // Frames are drawn from the second update on; the back buffer then holds the last one.
        if (mTurn == 3) CheckFrame("windowed");
        if (mTurn == 4) PostAltEnter();
        if (mTurn == 8) {
            Check(!mWindow->mWindowed, "Alt+Enter switched to full screen");
            CheckFrame("full screen");
            PostAltEnter();
        }
        if (mTurn == 12) {
            Check(mWindow->mWindowed, "Alt+Enter switched back to windowed");
            CheckFrame("windowed again");
            win32::PostMessageW(mWindow->GetHandle(), win32::WM_CLOSE, 0, 0);
        }
        return BR_OK;
    }

private:
    void Check(bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "check" : "FAIL", what.c_str());
        std::fflush(stdout);
    }

    void PostAltEnter() {
        const win32::HWND window = mWindow->GetHandle();
        win32::PostMessageW(window, win32::WM_SYSKEYDOWN, win32::VK_MENU, 0x20000000);
        win32::PostMessageW(window, win32::WM_SYSKEYDOWN, win32::VK_RETURN, 0x20000000);
        win32::PostMessageW(window, win32::WM_SYSKEYUP, win32::VK_RETURN, 0xE0000000);
        win32::PostMessageW(window, win32::WM_KEYUP, win32::VK_MENU, 0xC0000000);
    }

    void CheckFrame(const std::string& mode) {
        auto* render = static_cast<render::RenderDX9*>(mRender);
        std::vector<std::uint32_t> pixels;
        d3d9::UINT width = 0, height = 0;
        if (d3d9::ReadPixels(render->GetBackBufferSurface(), pixels, width, height) != d3d9::D3D_OK || width == 0) {
            Check(false, mode + ": the back buffer reads back");
            return;
        }
        const int w = static_cast<int>(width), h = static_cast<int>(height);
        std::printf("frame %s: %dx%d, view %.1f wide at %.1f, %s, %s\n", mode.c_str(), w, h, mView.mViewWidth,
                    mView.mViewX, mView.mLetterboxed ? (mView.mBarsAtSides ? "side bars" : "top and bottom bars") : "no bars",
                    mOffscreenTarget != nullptr ? "off-screen target" : "drawn directly");
        auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; };
        auto channel = [](std::uint32_t word, int shift) { return static_cast<int>((word >> shift) & 0xFFu); };
        // The card's warm centre (game 512, 300) and the sky's blue-violet at the top left of the view.
        const float scaleX = mView.mMouseScaleX, scaleY = mView.mMouseScaleY;
        const int cardX = static_cast<int>(512.0f / scaleX - mView.mMouseOffsetX);
        const int cardY = static_cast<int>(300.0f / scaleY - mView.mMouseOffsetY);
        const std::uint32_t card = at(cardX, cardY);
        Check(channel(card, 16) > 220 && channel(card, 8) > 200, mode + ": the card is drawn at its place");
        const int skyX = static_cast<int>((mView.mViewX + 4.0f) / scaleX - mView.mMouseOffsetX);
        const int skyY = static_cast<int>(4.0f / scaleY - mView.mMouseOffsetY);
        const std::uint32_t sky = at(skyX, skyY);
        Check(channel(sky, 0) > channel(sky, 8) && channel(sky, 0) > 60, mode + ": the sky fills the view's corner");
        if (mView.mLetterboxed) {
            bool black = true;
            const int probes[4][2] = {{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}};
            for (const auto& probe : probes) black = black && (at(probe[0], probe[1]) & 0xFFFFFFu) == 0;
            Check(black, mode + ": the letterbox bars are black");
        }
        if (const char* shot = std::getenv("GV_TEST_SHOT"); shot != nullptr && mode == "full screen")
            gvtest::WritePixelsPng(shot, pixels, w, h);
        if (const char* shot = std::getenv("GV_TEST_SHOT_WINDOWED"); shot != nullptr && mode == "windowed")
            gvtest::WritePixelsPng(shot, pixels, w, h);
    }

    bool mScript = false;
    int mTurn = 0;
};

app::Application* CreateTestGame() { return new TestGame; }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-content") return MakeContent(argv[2]) ? 0 : 1;
    win32::SetProcessArguments(argc, argv);
    app::SetApplicationFactory(&CreateTestGame);
    return app::WinMain();
}

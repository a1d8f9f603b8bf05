// The game's GUI kit drawn through the whole stack: an options dialog shown through the dialog
// queue over the dimmed menu, built from a layout folder with a caption, a volume slider at 0.3
// and a button under the resting pointer, on the Direct3D 9 back end on GL. The back buffer is
// written to gui_kit.png in the test's build folder; the dimming alone is read back over black.

#include "Core/App/Window.h"
#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "Shell/DialogQueue.h"
#include "Shell/GameButtons.h"
#include "Shell/LayoutHelpers.h"
#include "Shell/TavrinSlider.h"
#include "tests/Core/Widget/gl/CasualArt.h"
#include "tests/ScratchFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using gvtest::MakeImage;
using gvtest::RoundedRect;

// The window, back buffer, menu picture and both boards share this size, so a layout unit in the
// XML below is one pixel in the frame that is read back. The pixel positions checked in the test
// rest on that.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Draws a shaded ball from a base colour of three channels in 0 to 1. The gradient runs from a
// brightened spot up and left of the centre to a rim at 0.55 of the colour. For the knob's gold
// (0.98, 0.78, 0.18) the spot is (1, 1, 0.63), the first two channels held at 1, and the rim about
// (0.54, 0.43, 0.10).
void Gem(cairo_t* cr, double cx, double cy, double radius, const double* c) {
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.35, 2, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(body, 0, std::min(1.0, c[0] + 0.45), std::min(1.0, c[1] + 0.45),
                                     std::min(1.0, c[2] + 0.45));
    cairo_pattern_add_color_stop_rgb(body, 0.7, c[0], c[1], c[2]);
    cairo_pattern_add_color_stop_rgb(body, 1, c[0] * 0.55, c[1] * 0.55, c[2] * 0.55);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // The fill above has used up its path, so this arc starts a fresh one and the glint is not
    // joined to the body.
    cairo_arc(cr, cx - radius * 0.3, cy - radius * 0.4, radius * 0.28, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
}

// The main menu behind the dialog: a dusk sky, soft glows, hills and a few large gems.
void MenuBackground(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.18, 0.11, 0.36);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.36, 0.30, 0.62);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.96, 0.62, 0.55);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    const double glows[3][3] = {{160, 120, 260}, {860, 200, 300}, {520, 700, 380}};
    for (const auto& glow : glows) {
        cairo_pattern_t* light = cairo_pattern_create_radial(glow[0], glow[1], 0, glow[0], glow[1], glow[2]);
        // Both stops share one colour and only the alpha falls to 0. Cairo extends a gradient's
        // last stop outwards, so painting the whole surface leaves everything beyond the glow's
        // radius as it was.
        cairo_pattern_add_color_stop_rgba(light, 0, 1.0, 0.86, 0.95, 0.25);
        cairo_pattern_add_color_stop_rgba(light, 1, 1.0, 0.86, 0.95, 0.0);
        cairo_set_source(cr, light);
        cairo_paint(cr);
        cairo_pattern_destroy(light);
    }
    const double hills[2][3] = {{0.30, 0.52, 0.42}, {0.20, 0.40, 0.34}};
    // The second hill is painted over the first. Both curves start in the bottom left corner, and
    // at the right edge the first ends at y 560 and the second at 620, so the farther hill stays
    // visible above the nearer one there.
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 0, kHeight);
        cairo_curve_to(cr, 200, 560 + i * 50, 520, 640 - i * 40, kWidth, 560 + i * 60);
        cairo_line_to(cr, kWidth, kHeight);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, hills[i][0], hills[i][1], hills[i][2]);
        cairo_fill(cr);
    }
    const double colours[4][3] = {{0.90, 0.20, 0.28}, {0.22, 0.72, 0.32}, {0.22, 0.46, 0.95}, {0.98, 0.78, 0.18}};
    const double gems[5][3] = {{140, 560, 46}, {260, 620, 34}, {800, 590, 52}, {920, 650, 36}, {520, 90, 30}};
    // Five gems share four colours, so the index wraps and the fifth gem is red like the first.
    for (int i = 0; i < 5; ++i) Gem(cr, gems[i][0], gems[i][1], gems[i][2], colours[i % 4]);
}

// The card with a well for the slider.
void Panel(cairo_t* cr) {
    // A soft shadow made of eight nested shapes, the largest first, each at 5 percent. The
    // outermost rim gets one coat, while the middle gets all eight, about 1 - 0.95^8 = 0.34
    // opaque. The shapes sit lower than the card, so the shadow shows mostly below it.
    for (int i = 8; i > 0; --i) {
        RoundedRect(cr, 12 - i, 18 - i, 460 + 2 * i - 24, 420 + 2 * i - 24, 30 + i);
        cairo_set_source_rgba(cr, 0.04, 0.02, 0.12, 0.05);
        cairo_fill(cr);
    }
    RoundedRect(cr, 8, 6, 444, 400, 30);
    cairo_pattern_t* card = cairo_pattern_create_linear(0, 6, 0, 406);
    cairo_pattern_add_color_stop_rgb(card, 0, 1.0, 0.97, 0.91);
    cairo_pattern_add_color_stop_rgb(card, 1, 0.98, 0.84, 0.69);
    cairo_set_source(cr, card);
    // The path is kept so that the border below strokes the same outline. A plain fill would clear
    // it and leave the stroke nothing to draw.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(card);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.87, 0.60, 0.38);
    cairo_stroke(cr);
    // The slider's trough, at the bar's place (bar at panel-relative 80, 171).
    RoundedRect(cr, 78, 169, 304, 32, 16);
    // The tint is part transparent, so the warm card shows through and the trough keeps more red
    // than blue. The test's check on the empty side of the slider depends on this.
    cairo_set_source_rgba(cr, 0.55, 0.33, 0.30, 0.35);
    cairo_fill(cr);
}

// Draws the two tails first and the band over them. The tails mirror each other about x = 235, the
// middle of the 470 wide picture, and their inner edges at 74 and 396 lie under the band, which
// spans 36 to 434.
void Ribbon(cairo_t* cr) {
    for (int side = 0; side < 2; ++side) {
        // Each tail's notch at its outer end.
        const double inner = side == 0 ? 74 : 396;
        const double outer = side == 0 ? 4 : 466;
        const double notch = side == 0 ? 22 : 448;
        cairo_move_to(cr, inner, 22);
        cairo_line_to(cr, outer, 22);
        cairo_line_to(cr, notch, 46);
        cairo_line_to(cr, outer, 70);
        cairo_line_to(cr, inner, 70);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.62, 0.14, 0.36);
        cairo_fill(cr);
    }
    // The band lies where the layout puts the title: 313 - 277 = 36 across and 148 - 142 = 6 down
    // from the ribbon's corner. Moving either one shifts the caption off the band.
    RoundedRect(cr, 36, 6, 398, 56, 14);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 6, 0, 62);
    cairo_pattern_add_color_stop_rgb(band, 0, 0.97, 0.42, 0.62);
    cairo_pattern_add_color_stop_rgb(band, 1, 0.78, 0.20, 0.45);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    RoundedRect(cr, 48, 10, 374, 16, 8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
}

// The blue must stay well above the red halfway down, because the test samples the fill there:
// about 0.96 against 0.41.
void Bar(cairo_t* cr) {
    RoundedRect(cr, 1, 1, 298, 26, 13);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 1, 0, 27);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.62, 0.88, 1.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.20, 0.50, 0.92);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    RoundedRect(cr, 8, 4, 282, 8, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

// Strokes an outline without filling it, so the bar in the layer below shows through. The 4 pixel
// line is centred 2 pixels in, which keeps it whole inside the 312 by 40 picture. Its inner edge
// falls at x = 356 + 4 = 360, the same place as the trough's left edge, 282 + 78.
void Frame(cairo_t* cr) {
    RoundedRect(cr, 2, 2, 308, 36, 18);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.80, 0.52, 0.36);
    cairo_stroke(cr);
}

// The dark disc is one pixel larger in radius than the gem and three pixels lower, so it shows as
// a shadow under the gem.
void Knob(cairo_t* cr) {
    cairo_arc(cr, 22, 24, 19, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.3);
    cairo_fill(cr);
    const double gold[3] = {0.98, 0.78, 0.18};
    Gem(cr, 22, 21, 18, gold);
}

// Both states use the same outline, so the button keeps its shape when hovered and differs in
// brightness, gloss and a pale rim. The lift is small enough that no channel passes 1; the highest
// is green at 0.86 + 0.05 = 0.91.
void ButtonImage(cairo_t* cr, bool active) {
    const double lift = active ? 0.10 : 0.0;
    RoundedRect(cr, 2, 2, 196, 56, 28);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 2, 0, 58);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.47 + lift, 0.86 + lift / 2, 0.36 + lift);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.16 + lift, 0.58 + lift, 0.20 + lift);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    RoundedRect(cr, 16, 6, 168, 18, 9);
    cairo_set_source_rgba(cr, 1, 1, 1, active ? 0.40 : 0.28);
    cairo_fill(cr);
    if (active) {
        RoundedRect(cr, 2, 2, 196, 56, 28);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, 1.0, 0.97, 0.75, 0.9);
        cairo_stroke(cr);
    }
}

// Same outline as the button body. The layout sets this layer at y 476 and the button at 470, so
// six pixels of it show below the button.
void Shadow(cairo_t* cr) {
    RoundedRect(cr, 2, 2, 196, 56, 28);
    cairo_set_source_rgba(cr, 0.15, 0.08, 0.05, 0.30);
    cairo_fill(cr);
}

// A layer's name is also its picture's path inside the layout folder: bg here is gui/menu/bg.png,
// and ok/in in the options layout is gui/options/ok/in.png. The sizes written here match those
// given to MakeImage.
const char* const kMenuLayers = R"(<Layers>
    <Layer name="bg" x="0" y="0" width="1024" height="768" opacity="255" ind="0"/>
</Layers>)";

// The options dialog, in game units.
const char* const kOptionsLayers = R"(<Layers>
    <Layer name="panel" x="282" y="170" width="460" height="420" opacity="255" ind="0"/>
    <Layer name="ribbon" x="277" y="142" width="470" height="80" opacity="255" ind="1"/>
    <Layer name="title" x="313" y="148" width="397" height="56" opacity="255" ind="2"/>
    <Layer name="music" x="362" y="270" width="300" height="40" opacity="255" ind="3"/>
    <Layer name="bar" x="362" y="341" width="300" height="28" opacity="255" ind="4"/>
    <Layer name="frame" x="356" y="335" width="312" height="40" opacity="255" ind="5"/>
    <Layer name="knob" x="362" y="331" width="44" height="48" opacity="255" ind="6"/>
    <Layer name="ok/sh" x="412" y="476" width="200" height="60" opacity="255" ind="7"/>
    <Layer name="ok/in" x="412" y="470" width="200" height="60" opacity="255" ind="8"/>
    <Layer name="ok/ac" x="412" y="470" width="200" height="60" opacity="255" ind="9"/>
</Layers>)";

// Stands for the screen under the dialog. The test shows it as a frame and also hands it to the
// queue as mScreen, then expects it to be no longer interactive while the dialog is up.
class MenuBoard : public widget::BaseBoard, public CoveredScreen {
public:
    MenuBoard() { SetRect(math::Vector4(0, 0, kWidth, kHeight)); }
    BRResultEnum Init() override {
        BRResultEnum result = mHelper.Init(L"gui/menu", this, nullptr, nullptr, true);
        if (result == BR_OK) result = mHelper.AddImageLayer(L"bg", gui::kHitNone, nullptr, nullptr);
        return result;
    }
    gui::GameControlHelper mHelper;
};

// The constructor stores the fonts and sets the rectangle; Init builds the layers and child
// widgets. The test calls Init on the menu but not on the dialog, yet reads mOk and mSlider after
// Show, so it counts on the queue having run Init.
class OptionsDialog : public TavrinDialog {
public:
    OptionsDialog(RefCountedPtr<render::Font> title, RefCountedPtr<render::Font> label)
        : mTitleFont(std::move(title)), mLabelFont(std::move(label)) {
        SetRect(math::Vector4(0, 0, kWidth, kHeight));
    }
    ~OptionsDialog() override {
        ReleaseButton(this, mOk);
        // The slider leaves the child list before it is deleted, so the dialog does not keep a
        // pointer to freed memory. It is null when Init stopped before creating it.
        if (mSlider != nullptr) RemoveChild(mSlider);
        delete mSlider;
    }
    BRResultEnum Init() override {
        auto* listener = static_cast<widget::WidgetHitTestListener*>(this);
        BRResultEnum result = gui::GameControlHelper::Init(L"gui/options", this, listener, nullptr, true);
        for (const wchar_t* name : {L"panel", L"ribbon"}) {
            if (result == BR_OK) result = AddImageLayer(name, gui::kHitTrap, nullptr, nullptr);
        }
        if (result == BR_OK) result = AddDialogCaption(*this, L"title", L"Options", mTitleFont);
        // This caption has to be added last: its colour is set below through the back of the owned
        // layers, which would otherwise be another layer.
        if (result == BR_OK) result = AddDialogCaption(*this, L"music", L"Music", mLabelFont);
        // Stops before the owned layers are touched, since after a failure the last one may not be
        // the label, or there may be none.
        if (result != BR_OK) return result;
        // The label in the card's plum ink.
        GetOwnedLayers().back()->mColor = math::Vector4(0.45f, 0.20f, 0.42f, 1.0f);
        // The member is set before any step that can fail, so an early return still leaves the
        // slider for the destructor to free.
        mSlider = new TavrinSlider;
        if ((result = mSlider->Init(GetLayout(), L"bar", L"knob", L"frame")) != BR_OK) return result;
        if ((result = AddChild(mSlider, nullptr)) != BR_OK) return result;
        mSlider->SetValue(0.3f, true);
        mOk = new TavrinButton;
        if ((result = mOk->Init(GetLayout(), L"ok/in", L"ok/ac", L"ok/sh")) != BR_OK) return result;
        // The label is centred on the control layer, so it comes after the button's Init, which is
        // given the layers by name.
        if ((result = CreateCenteredText(*mOk, mLabelFont, L"Done", mOk->GetControlLayer(), nullptr)) != BR_OK) {
            return result;
        }
        return AddChild(mOk, nullptr);
    }
    RefCountedPtr<render::Font> mTitleFont;
    RefCountedPtr<render::Font> mLabelFont;
    TavrinSlider* mSlider = nullptr;
    TavrinButton* mOk = nullptr;
};

// Runs one complete frame around the callback and returns the back buffer row by row, kWidth words
// to a row. The checks are EXPECT because gtest's ASSERT needs a function that returns void.
// Clearing to black first means a layer drawn alone can be measured by itself.
std::vector<std::uint32_t> DrawAndRead(render::RenderDX9& render, const std::function<void(render::Graphics&)>& draw) {
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(render.BeginFrame());
    EXPECT_EQ(render.BeginScene(), BR_OK);
    const float black[4] = {0, 0, 0, 1};
    EXPECT_EQ(render.Clear(3, black, 1.0f, 0), BR_OK);
    {
        // The inner block ends the Graphics object's life before the scene is closed.
        render::Graphics graphics(&render);
        draw(graphics);
    }
    EXPECT_EQ(render.EndScene(), BR_OK);
    EXPECT_EQ(render.Present(), BR_OK);
    EXPECT_EQ(render.ExecuteCommands(), BR_OK);
    d3d9::UINT width = 0, height = 0;
    EXPECT_EQ(d3d9::ReadPixels(render.GetBackBufferSurface(), pixels, width, height), d3d9::D3D_OK);
    EXPECT_EQ(width, static_cast<d3d9::UINT>(kWidth));
    EXPECT_EQ(height, static_cast<d3d9::UINT>(kHeight));
    return pixels;
}

// Cairo's RGB24 keeps a pixel in a 32-bit word with red in bits 16 to 23, the layout Channel reads
// too, so rows are copied unchanged. They go one at a time because the surface has its own stride.
// Direct writes need the flush before and the dirty mark after.
void WritePng(const std::vector<std::uint32_t>& pixels, const std::filesystem::path& path) {
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_surface_flush(shot);
    unsigned char* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    for (int row = 0; row < kHeight; ++row) {
        std::memcpy(data + row * stride, &pixels[static_cast<std::size_t>(row) * kWidth], kWidth * 4);
    }
    cairo_surface_mark_dirty(shot);
    EXPECT_EQ(cairo_surface_write_to_png(shot, path.string().c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(shot);
}

// Shift 16 gives red, 8 green and 0 blue: 0x00FF8040 yields 255, 128 and 64.
int Channel(std::uint32_t word, int shift) { return static_cast<int>((word >> shift) & 0xFFu); }

TEST(GuiKitScene, AnOptionsDialogOverTheDimmedMenu) {
    // Taken as a full path before the working directory moves to the scratch folder, so the
    // picture ends up in the build folder.
    const std::filesystem::path output = std::filesystem::current_path() / "gui_kit.png";
    gvtest::ScratchFolder scratch;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Root());
    file::FileManager::Instance().mMounts.clear();
    scratch.Put("gui/menu/layers.xml", kMenuLayers);
    MakeImage("gui/menu/bg.png", kWidth, kHeight, MenuBackground);
    scratch.Put("gui/options/layers.xml", kOptionsLayers);
    MakeImage("gui/options/panel.png", 460, 420, Panel);
    MakeImage("gui/options/ribbon.png", 470, 80, Ribbon);
    // The caption layers get fully transparent pictures, so they give the text its box and add
    // nothing visible of their own.
    MakeImage("gui/options/title.png", 397, 56, [](cairo_t*) {});
    MakeImage("gui/options/music.png", 300, 40, [](cairo_t*) {});
    MakeImage("gui/options/bar.png", 300, 28, Bar);
    MakeImage("gui/options/frame.png", 312, 40, Frame);
    MakeImage("gui/options/knob.png", 44, 48, Knob);
    MakeImage("gui/options/ok/sh.png", 200, 60, Shadow);
    MakeImage("gui/options/ok/in.png", 200, 60, [](cairo_t* cr) { ButtonImage(cr, false); });
    MakeImage("gui/options/ok/ac.png", 200, 60, [](cairo_t* cr) { ButtonImage(cr, true); });
    // Sizes whose printable ASCII fits the fixture font's one 256-pixel page.
    gvtest::MakeFont("font", "title", 28);
    gvtest::MakeFont("font", "label", 22);

    win32::WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcW;
    windowClass.lpszClassName = L"GleamvaleGuiKitTest";
    win32::RegisterClassExW(&windowClass);
    win32::HWND handle = win32::CreateWindowExW(0, L"GleamvaleGuiKitTest", L"gui kit", 0x82CA0000u, 0, 0, kWidth,
                                                kHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    app::Window window{nullptr, false, false, false};
    window.mHandle = handle;
    window.mWindowed = true;
    window.mActive = true;
    auto render = std::make_unique<render::RenderDX9>();
    render::RenderInitParam params;
    params.mWidth = kWidth;
    params.mHeight = kHeight;
    params.mWindowed = 1;
    params.mUseOrthoProjection = 1;
    ASSERT_EQ(render->InitRender(&window, params), BR_OK);
    // Set before the fonts and boards load, and cleared at the end before the renderer is
    // destroyed.
    gRender = render.get();
    auto font = [&](const std::wstring& name) {
        RefCountedPtr<render::BMFont> bm = resource::ResourceManager::GetResource<render::BMFont>(L"font/" + name);
        bm->SetRenderer(render.get());
        EXPECT_EQ(bm->Load(), BR_OK);
        return RefCountedPtr<render::Font>(bm);
    };
    RefCountedPtr<render::Font> titleFont = font(L"title");
    RefCountedPtr<render::Font> labelFont = font(L"label");
    gGuiSoundPlayer = nullptr;
    {
        // The manager and the queue live in this inner block so that they are gone before the
        // fonts and the renderer are released. The two globals point at them and are reset before
        // the block ends.
        widget::FrameManager manager;
        DialogQueue queue;
        gFrameManager = &manager;
        gDialogQueue = &queue;
        auto* menu = new MenuBoard;
        ASSERT_EQ(menu->Init(), BR_OK);
        queue.mScreen = menu;
        ASSERT_EQ(manager.ShowFrame(menu, false, true, false), BR_OK);
        auto* dialog = new OptionsDialog(titleFont, labelFont);
        ASSERT_EQ(queue.Show(dialog, nullptr), BR_OK);
        // The button under a resting pointer; a full second of fading and hovering.
        for (int tick = 0; tick < 2; ++tick) ASSERT_EQ(manager.Tick(1.0f / 16.0f), BR_OK);
        // The point lies inside the button, which covers x 412 to 612 and y 470 to 530.
        ASSERT_EQ(manager.OnMouseMove(math::Vector2(560, 500)), BR_OK);
        // A sixteenth is exact in binary, so the sixteen steps add up to exactly one second,
        // enough for the fade and the hover to reach the full 1.0 checked below.
        for (int tick = 0; tick < 16; ++tick) ASSERT_EQ(manager.Tick(1.0f / 16.0f), BR_OK);
        ASSERT_NE(queue.mFade, nullptr);
        EXPECT_EQ(queue.mFade->mAlpha, 1.0f);
        EXPECT_FALSE(menu->mInteractive);
        EXPECT_EQ(dialog->mOk->widget::Button::mState, widget::kButtonMouseOver);
        EXPECT_EQ(dialog->mOk->mHover, 1.0f);
        EXPECT_FLOAT_EQ(dialog->mSlider->GetValue(), 0.3f);

        const std::vector<std::uint32_t> pixels =
            DrawAndRead(*render, [&](render::Graphics& graphics) { ASSERT_EQ(manager.Draw(&graphics), BR_OK); });
        WritePng(pixels, output);
        auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; };
        // The warm card, the hovered green button, the blue fill left of the knob and the empty
        // trough right of it.
        EXPECT_GT(Channel(at(300, 420), 16), 170);
        // Left of the button's middle at x 512, where the label is centred, and below the gloss,
        // so the green body is what gets sampled.
        const std::uint32_t button = at(470, 500);
        EXPECT_GT(Channel(button, 8), Channel(button, 16) + 40);
        // At 0.3 the fill covers about 90 of the bar's 300 pixels, up to roughly x 452. So 390 is
        // on the filled side and 620 on the empty one, both near the bar's middle height.
        const std::uint32_t filled = at(390, 355);
        EXPECT_GT(Channel(filled, 0), Channel(filled, 16) + 60);
        const std::uint32_t empty = at(620, 355);
        EXPECT_GT(Channel(empty, 16), Channel(empty, 0));

        // The dimming alone over black: (0, 0.03, 0.12) at half opacity.
        const std::vector<std::uint32_t> dim = DrawAndRead(
            *render, [&](render::Graphics& graphics) { ASSERT_EQ(queue.mFade->Draw(&graphics), BR_OK); });
        const std::uint32_t veil = dim[static_cast<std::size_t>(10) * kWidth + 10];
        EXPECT_LE(Channel(veil, 16), 1);
        // Half of 0.03 is 0.015, or about 3.8 of 255, and half of 0.12 is 0.06, or 15.3. The
        // tolerance leaves room for rounding to whole channel values.
        EXPECT_NEAR(Channel(veil, 8), 0.015 * 255, 1.5);
        EXPECT_NEAR(Channel(veil, 0), 0.06 * 255, 1.5);

        // The frames are taken down while the manager, the queue and both globals are still valid,
        // as the boards' teardown may reach for them.
        manager.RemoveAllFrames(true, false);
        gFrameManager = nullptr;
        gDialogQueue = nullptr;
    }
    gGuiSoundPlayer = nullptr;
    // The fonts were given the raw renderer pointer, so the test lets go of them before destroying
    // the renderer, and the window goes after the renderer that was set up on it.
    titleFont.Release();
    labelFont.Release();
    gRender = nullptr;
    render.reset();
    win32::DestroyWindow(handle);
    std::filesystem::current_path(previous);
}

}  // namespace

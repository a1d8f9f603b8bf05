// The game's GUI kit drawn through the whole stack: an options dialog shown through the dialog
// queue over the dimmed menu, built from a layout folder with a caption, a volume slider at 0.3
// and a button under the resting pointer, on the Direct3D 9 back end on GL. The back buffer is
// written to gui_kit.png in the test's build folder; the dimming alone is read back over black.

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/TavrinSlider.h"
#include "tests/Core/Widget/gl/CasualArt.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tests/ScratchFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using gvtest::MakeImage;
using gvtest::RoundedRect;

// One size serves the window, the menu picture, both boards' rectangles and the pixel lookups, so
// a layout position is also a back buffer pixel and the checks below can use layout coordinates
// directly.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The main menu behind the dialog: a dusk sky, soft glows, hills and a few large gems.
void MenuBackground(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.18, 0.11, 0.36);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.36, 0.30, 0.62);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.96, 0.62, 0.55);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // cairo_set_source takes its own reference to the pattern, so the one held here is dropped as
    // soon as the painting is done.
    cairo_pattern_destroy(sky);
    const double glows[3][3] = {{160, 120, 260}, {860, 200, 300}, {520, 700, 380}};
    for (const auto& glow : glows) gvtest::SoftGlow(cr, glow[0], glow[1], glow[2], 0.25);
    const double hills[2][3] = {{0.30, 0.52, 0.42}, {0.20, 0.40, 0.34}};
    // Each pass closes its curve along the bottom edge into a filled shape. The second hill is
    // painted over the first, so the order sets which one is in front.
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
    // There are five gems and four colours, so the index wraps: the last gem takes the first
    // colour again.
    for (int i = 0; i < 5; ++i) {
        const double* c = colours[i % 4];
        gvtest::GlossyGem(cr, gems[i][0], gems[i][1], gems[i][2], c[0], c[1], c[2]);
    }
}

// The card with a well for the slider.
void Panel(cairo_t* cr) {
    gvtest::CardShadow(cr, 12, 18, 436, 396, 30, 8);
    gvtest::WarmCard(cr, 8, 6, 444, 400, 30, 4);
    // The slider's trough, at the bar's place (bar at panel-relative 80, 171).
    RoundedRect(cr, 78, 169, 304, 32, 16);
    // The trough reaches 2 units past the 300 x 28 bar on each side. Its red is stronger than its
    // blue, like the card it is blended over, and the check right of the knob relies on that.
    cairo_set_source_rgba(cr, 0.55, 0.33, 0.30, 0.35);
    cairo_fill(cr);
}

void Bar(cairo_t* cr) {
    RoundedRect(cr, 1, 1, 298, 26, 13);
    // Blue stays far above red over the whole gradient (1.0 against 0.62 at the top, 0.92 against
    // 0.20 at the bottom). The pixel check left of the knob needs that gap.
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

// The outline is inset by 2 and stroked 4 wide, so its outer edge just meets the borders of the
// 312 x 40 picture. The inside is left transparent for the bar to show through.
void Frame(cairo_t* cr) {
    RoundedRect(cr, 2, 2, 308, 36, 18);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.80, 0.52, 0.36);
    cairo_stroke(cr);
}

void Knob(cairo_t* cr) {
    // The dark disc is centred 3 units below the gem and is 1 unit larger, so a rim of it shows
    // under the gem as a shadow.
    cairo_arc(cr, 22, 24, 19, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.3);
    cairo_fill(cr);
    const double gold[3] = {0.98, 0.78, 0.18};
    gvtest::GlossyGem(cr, 22, 21, 18, gold[0], gold[1], gold[2]);
}

void ButtonImage(cairo_t* cr, bool active) {
    // The active picture is the same shape in lighter colours. Green rises by only half the lift
    // at the top, but it stays well above red in both pictures, as the button's pixel check
    // requires.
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

void Shadow(cairo_t* cr) {
    // The same outline as the button. The layout puts "ok/sh" at y 476 and the button at 470, so a
    // 6 unit strip shows below it.
    RoundedRect(cr, 2, 2, 196, 56, 28);
    cairo_set_source_rgba(cr, 0.15, 0.08, 0.05, 0.30);
    cairo_fill(cr);
}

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

// It is both a board for the frame manager and the screen that the dialog queue covers. The dialog
// below inherits its layout helper; this board keeps one as a member.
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

class OptionsDialog : public TavrinDialog {
public:
    OptionsDialog(RefCountedPtr<render::Font> title, RefCountedPtr<render::Font> label)
        : mTitleFont(std::move(title)), mLabelFont(std::move(label)) {
        SetRect(math::Vector4(0, 0, kWidth, kHeight));
    }
    // The button and the slider are taken out of the dialog before they are destroyed, because the
    // base destructors run later. The slider is still null when Init failed before creating it.
    ~OptionsDialog() override {
        ReleaseButton(this, mOk);
        if (mSlider != nullptr) RemoveChild(mSlider);
        delete mSlider;
    }
    BRResultEnum Init() override {
        auto* listener = static_cast<widget::WidgetHitTestListener*>(this);
        // The call is qualified because this class's own Init() hides the helper's overload with
        // arguments.
        BRResultEnum result = gui::GameControlHelper::Init(L"gui/options", this, listener, nullptr, true);
        for (const wchar_t* name : {L"panel", L"ribbon"}) {
            if (result == BR_OK) result = AddImageLayer(name, gui::kHitTrap, nullptr, nullptr);
        }
        if (result == BR_OK) result = AddDialogCaption(*this, L"title", L"Options", mTitleFont);
        if (result == BR_OK) result = AddDialogCaption(*this, L"music", L"Music", mLabelFont);
        // The next step colours the last owned layer, which is the "Music" label only if both
        // captions were added, so a failure has to leave here.
        if (result != BR_OK) return result;
        // The label in the card's plum ink.
        GetOwnedLayers().back()->mColor = math::Vector4(0.45f, 0.20f, 0.42f, 1.0f);
        // Stored in the member before its Init runs, so the destructor also frees a slider whose
        // Init failed.
        mSlider = new TavrinSlider;
        // Init fails for a bar no wider than its knob; here they are 300 and 44.
        if ((result = mSlider->Init(GetLayout(), L"bar", L"knob", L"frame")) != BR_OK) return result;
        if ((result = AddChild(mSlider, nullptr)) != BR_OK) return result;
        mSlider->SetValue(0.3f, true);
        mOk = std::make_unique<TavrinButton>();
        if ((result = mOk->Init(GetLayout(), L"ok/in", L"ok/ac", L"ok/sh")) != BR_OK) return result;
        if ((result = CreateCenteredText(*mOk, mLabelFont, L"Done", mOk->GetControlLayer(), nullptr)) != BR_OK) {
            return result;
        }
        // The dialog's child list gets a plain pointer while mOk keeps ownership, hence the
        // release in the destructor.
        return AddChild(mOk.get(), nullptr);
    }
    RefCountedPtr<render::Font> mTitleFont;
    RefCountedPtr<render::Font> mLabelFont;
    TavrinSlider* mSlider = nullptr;
    std::unique_ptr<TavrinButton> mOk;
};

using gvtest::Channel;

TEST(GuiKitScene, AnOptionsDialogOverTheDimmedMenu) {
    // The full path is fixed before the scene folder is set up, so the picture lands in the folder
    // the test started in.
    const std::filesystem::path output = std::filesystem::current_path() / "gui_kit.png";
    gvtest::SceneFolder folder;
    gvtest::ScratchFolder& scratch = folder.Scratch();
    scratch.Put("gui/menu/layers.xml", kMenuLayers);
    MakeImage("gui/menu/bg.png", kWidth, kHeight, MenuBackground);
    scratch.Put("gui/options/layers.xml", kOptionsLayers);
    MakeImage("gui/options/panel.png", 460, 420, Panel);
    MakeImage("gui/options/ribbon.png", 470, 80, [](cairo_t* cr) { gvtest::TitleRibbon(cr, 470, 80); });
    // The caption elements have empty pictures: they give the text its place and add nothing
    // visible of their own.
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

    gvtest::DeviceScene device;
    // A fatal assertion inside a helper only leaves that helper, so the wrapper is needed to stop
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(device.Open(L"GleamvaleGuiKitTest", kWidth, kHeight));
    gRender = device.Render();
    RefCountedPtr<render::Font> titleFont = device.LoadFont(L"title");
    RefCountedPtr<render::Font> labelFont = device.LoadFont(L"label");
    gGuiSoundPlayer = nullptr;
    {
        // The manager and the queue live in this inner block so that they are gone before the
        // fonts, gRender and the device.
        widget::FrameManager manager;
        DialogQueue queue;
        gFrameManager = &manager;
        gDialogQueue = &queue;
        auto* menu = new MenuBoard;
        ASSERT_EQ(menu->Init(), BR_OK);
        queue.SetScreen(menu);
        ASSERT_EQ(manager.ShowFrame(menu, false, true, false), BR_OK);
        auto* dialog = new OptionsDialog(titleFont, labelFont);
        ASSERT_EQ(queue.Show(dialog, nullptr), BR_OK);
        // The button under a resting pointer; a full second of fading and hovering.
        for (int tick = 0; tick < 2; ++tick) ASSERT_EQ(manager.Tick(1.0f / 16.0f), BR_OK);
        // The point lies inside the button, which spans 412 to 612 by 470 to 530.
        ASSERT_EQ(manager.OnMouseMove(math::Vector2(560, 500)), BR_OK);
        for (int tick = 0; tick < 16; ++tick) ASSERT_EQ(manager.Tick(1.0f / 16.0f), BR_OK);
        ASSERT_NE(queue.mFade, nullptr);
        // Exact equality holds only if the fade stops at its maximum, since 18 ticks of 1/16 s
        // have run by now.
        EXPECT_EQ(queue.mFade->mAlpha, 1.0f);
        EXPECT_FALSE(menu->mInteractive);
        EXPECT_EQ(dialog->mOk->widget::Button::mState, widget::kButtonMouseOver);
        EXPECT_EQ(dialog->mOk->mHover, 1.0f);
        EXPECT_FLOAT_EQ(dialog->mSlider->GetValue(), 0.3f);

        std::vector<std::uint32_t> pixels;
        ASSERT_NO_FATAL_FAILURE(device.DrawAndCapture(manager, output, pixels));
        // Pixels are stored row by row, so (300, 420) is entry 420 * 1024 + 300 = 430380. In the
        // checks, shift 16 selects red, 8 green and 0 blue.
        auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; };
        // The warm card, the hovered green button, the blue fill left of the knob and the empty
        // trough right of it.
        EXPECT_GT(Channel(at(300, 420), 16), 170);
        // This point is left of the centred label, below the gloss and halfway down the gradient.
        // The hovered picture has green near 203 and red near 106 there, well past the margin of
        // 40.
        const std::uint32_t button = at(470, 500);
        EXPECT_GT(Channel(button, 8), Channel(button, 16) + 40);
        // The knob's travel starts at 362 + 22 = 384 and ends at 384 + 300 - 44 - 2 = 638, so 0.3
        // puts it near 460. With a knob 44 wide, x 390 is clearly on the fill and x 620 clearly on
        // the empty trough.
        const std::uint32_t filled = at(390, 355);
        EXPECT_GT(Channel(filled, 0), Channel(filled, 16) + 60);
        const std::uint32_t empty = at(620, 355);
        EXPECT_GT(Channel(empty, 16), Channel(empty, 0));

        // The dimming alone over black: (0, 0.03, 0.12) at half opacity.
        std::vector<std::uint32_t> dim;
        // The fade layer is drawn by itself, so the menu's colours cannot affect the reading.
        ASSERT_NO_FATAL_FAILURE(device.DrawAndRead(
            [&](render::Graphics& graphics) { ASSERT_EQ(queue.mFade->Draw(&graphics), BR_OK); }, dim));
        const std::uint32_t veil = dim[static_cast<std::size_t>(10) * kWidth + 10];
        EXPECT_LE(Channel(veil, 16), 1);
        // Half of 0.03 is 0.015, about 3.8 of 255, and half of 0.12 is 0.06, about 15.3. The
        // tolerance leaves room for rounding to whole channel values.
        EXPECT_NEAR(Channel(veil, 8), 0.015 * 255, 1.5);
        EXPECT_NEAR(Channel(veil, 0), 0.06 * 255, 1.5);

        // The frames go while the manager, the queue and the global pointers to them are still
        // valid. The pointers are cleared next because both objects end with this block.
        manager.RemoveAllFrames(true, false);
        gFrameManager = nullptr;
        gDialogQueue = nullptr;
    }
    gGuiSoundPlayer = nullptr;
    // The test's own font references are given up while the device still exists; it closes only
    // when the test returns.
    titleFont.Release();
    labelFont.Release();
    gRender = nullptr;
}

}  // namespace

// A level-summary dialog caught in the middle of its show effect, drawn through the whole
// stack: a layout folder read into image layers by element name, a button control centred on
// its state images, bitmap-font texts, the "Anim" effect dropping and fading the dialog in over
// a veiled screen, the Direct3D 9 back end on GL. The back buffer is written to
// dialog_show.png in the test's build folder.

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/GameControl.h"
#include "tests/Core/Widget/TwoStateControl.h"
#include "tests/Core/Widget/gl/CasualArt.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using gvtest::Channel;
using gvtest::GlossyGem;
using gvtest::MakeImage;
using gvtest::RoundedRect;

// The window, the frames' rectangles, the full-screen pictures and the pixel lookup share this
// size. The layout texts repeat 640 and 360 as plain numbers, so a change here has to be made
// there too.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

void Background(cairo_t* cr) {
    gvtest::DuskSky(cr, kHeight);
    const double glows[3][3] = {{90, 70, 150}, {560, 290, 190}, {540, 50, 90}};
    for (const auto& glow : glows) gvtest::SoftGlow(cr, glow[0], glow[1], glow[2], 0.24);
    // The board behind the dialog: rows of glossy gems on a soft tray.
    RoundedRect(cr, 110, 40, 420, 300, 26);
    cairo_set_source_rgba(cr, 0.08, 0.05, 0.22, 0.45);
    cairo_fill(cr);
    const double colours[4][3] = {{0.90, 0.20, 0.28}, {0.22, 0.72, 0.32}, {0.22, 0.46, 0.95}, {0.98, 0.78, 0.18}};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            // The product term makes the pattern differ from row to row: row 0 cycles through
            // colours 0, 1, 2, 3, row 1 alternates 3 and 1, and row 3 is colour 1 throughout,
            // since 9 + 8 x column always leaves 1.
            const double* c = colours[(row * 3 + column * 5 + row * column) % 4];
            // Centres run from 146 to 496 across and from 70 to 310 down, which keeps the gems
            // inside the tray. The pixel checks in the test rely on this spacing.
            GlossyGem(cr, 146 + column * 50, 70 + row * 48, 18, c[0], c[1], c[2]);
        }
    }
}

// The picture is itself translucent at 0.55, and its layer in the layout has an opacity of 140
// besides.
void Veil(cairo_t* cr) {
    cairo_set_source_rgba(cr, 0.06, 0.03, 0.14, 0.55);
    cairo_paint(cr);
}

// Drawn in the picture's own 300 x 260 units. The layout puts the picture at (170, 56), so the
// well's middle, (150, 143) here, falls at (320, 199) on screen, where the score text is centred.
void Panel(cairo_t* cr) {
    gvtest::CardShadow(cr, 10, 16, 280, 238, 24, 7);
    gvtest::WarmCard(cr, 6, 4, 288, 246, 24, 3);
    // The score well.
    RoundedRect(cr, 40, 118, 220, 50, 16);
    cairo_set_source_rgba(cr, 0.80, 0.52, 0.36, 0.22);
    cairo_fill(cr);
}

void Star(cairo_t* cr, bool earned) {
    cairo_move_to(cr, 28, 3);
    // Ten corners, 36 degrees apart, alternate between the inner radius 11.5 at odd steps and the
    // outer radius 25 at even ones. Step 0 is the move above: its tip is 27 above the centre at
    // (28, 30), a little longer than the others.
    for (int i = 1; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 1 ? 11.5 : 25;
        cairo_line_to(cr, 28 + radius * std::cos(angle), 30 + radius * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(24, 20, 2, 28, 30, 26);
    if (earned) {
        cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.97, 0.62);
        cairo_pattern_add_color_stop_rgb(body, 0.6, 1.0, 0.78, 0.16);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.90, 0.52, 0.08);
    } else {
        cairo_pattern_add_color_stop_rgb(body, 0, 0.86, 0.80, 0.88);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.62, 0.55, 0.68);
    }
    cairo_set_source(cr, body);
    // The path is kept for the outline stroked below. The context holds its own reference to the
    // pattern, so ours can be dropped right after the fill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, earned ? 0.80 : 0.50, earned ? 0.42 : 0.44, earned ? 0.06 : 0.56, 0.9);
    cairo_stroke(cr);
}

void ButtonImage(cairo_t* cr, bool pressed) {
    // Pressing lowers every colour component by 0.10 and moves the face 2 pixels down. The shadow
    // stays put, so the rim showing under the face shrinks from 6 pixels to 4.
    const double shade = pressed ? -0.10 : 0.0;
    RoundedRect(cr, 2, 6, 176, 48, 24);
    cairo_set_source_rgba(cr, 0.05, 0.2, 0.05, 0.35);
    cairo_fill(cr);
    RoundedRect(cr, 2, pressed ? 4 : 2, 176, 46, 23);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 2, 0, 48);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.47 + shade, 0.86 + shade, 0.36 + shade);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.16 + shade, 0.58 + shade, 0.20 + shade);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    RoundedRect(cr, 14, 5, 152, 16, 8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
}

// The summary layout: elements in screen units, the dialog's rest position.
const char* const kSummaryLayers = R"(<Layers>
    <Layer name="panel" x="170" y="56" width="300" height="260" opacity="255" ind="0"/>
    <Layer name="ribbon" x="150" y="34" width="340" height="64" opacity="255" ind="1"/>
    <Layer name="star/1" x="236" y="110" width="56" height="56" opacity="255" ind="2"/>
    <Layer name="star/2" x="292" y="100" width="56" height="56" opacity="255" ind="3"/>
    <Layer name="star/3" x="348" y="110" width="56" height="56" opacity="255" ind="4"/>
    <Layer name="button/normal" x="230" y="244" width="180" height="56" opacity="255" ind="5"/>
    <Layer name="button/pressed" x="230" y="244" width="180" height="56" opacity="255" ind="6"/>
</Layers>)";

// The names are those ScreenBoard::Init asks for, and each has a picture of the same name written
// beside this text.
const char* const kScreenLayers = R"(<Layers>
    <Layer name="bg" x="0" y="0" width="640" height="360" opacity="255" ind="0"/>
    <Layer name="veil" x="0" y="0" width="640" height="360" opacity="140" ind="1"/>
</Layers>)";

// Dropped from 320 units above while fading in, overshooting a little before it settles.
std::string DropSet() {
    scenewriter::Scene scene;
    scene.header = "dialog drop";
    scene.endTime = 0.5f;
    scenewriter::Object object;
    object.name = "dialog";
    // The dialog falls 332 units in 0.4 s, ends 12 units too low, then rises to its rest position
    // in the last 0.1 s.
    object.channels[scenewriter::kPositionY] = scenewriter::Linear({{0.0f, -320.0f}, {0.4f, 12.0f}, {0.5f, 0.0f}});
    // The dissolve reaches 0 at 0.45 s, before the end, so the last of the settling is seen fully
    // opaque.
    object.channels[scenewriter::kDissolve] = scenewriter::Linear({{0.0f, 1.0f}, {0.45f, 0.0f}});
    scene.objects.push_back(object);
    return scenewriter::WriteScene(scene);
}

// The hide set: the dialog rises by 360 units, the height of the screen, while it dissolves
// completely. Both channels end exactly at the set's end time.
std::string LiftSet() {
    scenewriter::Scene scene;
    scene.endTime = 0.3f;
    scenewriter::Object object;
    object.name = "dialog";
    object.channels[scenewriter::kPositionY] = scenewriter::Linear({{0.0f, 0.0f}, {0.3f, -360.0f}});
    object.channels[scenewriter::kDissolve] = scenewriter::Linear({{0.0f, 0.0f}, {0.3f, 1.0f}});
    scene.objects.push_back(object);
    return scenewriter::WriteScene(scene);
}

// With both alignments centred, x and y give the middle of the text, not its corner. The layer is
// newly allocated, and the callers hand it straight to AddLayer without keeping a pointer.
layer::TextLayer* Text(const RefCountedPtr<render::Font>& font, const std::wstring& text, float x, float y,
                       const math::Vector4& colour) {
    auto* layer = new layer::TextLayer(font, text);
    layer->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
    layer->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;
    layer->mColor = colour;
    layer->SetPosition(math::Vector3(x, y, 0));
    return layer;
}

// The screen under the dialog. Init is separate from construction because it reads the layout and
// can fail; the first failure skips the remaining steps and is what the caller gets.
class ScreenBoard : public widget::BaseBoard {
public:
    ScreenBoard() { SetRect(math::Vector4(0, 0, kWidth, kHeight)); }
    BRResultEnum Init() override {
        BRResultEnum result = mHelper.Init(L"gui/screen", this, nullptr, nullptr, true);
        if (result == BR_OK) result = mHelper.AddImageLayer(L"bg", gui::kHitNone, nullptr, nullptr);
        if (result == BR_OK) result = mHelper.AddImageLayer(L"veil", gui::kHitNone, nullptr, nullptr);
        return result;
    }
    gui::GameControlHelper mHelper;
};

using SummaryButton = widgettest::TwoStateControl;

// The modal dialog under test. Its layers come from the summary layout by element name, so the
// names asked for in Init have to match that text and the picture files.
class SummaryDialog : public widget::Dialog {
public:
    SummaryDialog(RefCountedPtr<render::Font> title, RefCountedPtr<render::Font> label)
        : mTitleFont(std::move(title)), mLabelFont(std::move(label)) {
        // The effects are found by this name: it has to equal the element under Dialogs in the
        // test's configuration, or the dialog is not given the drop effect.
        mName = "LevelSummary";
        SetRect(math::Vector4(0, 0, kWidth, kHeight));
    }
    BRResultEnum Init() override {
        // The dialog is passed on as its hit-test listener base, both to its own layout helper and
        // to the button.
        auto* listener = static_cast<widget::WidgetHitTestListener*>(this);
        BRResultEnum result = mHelper.Init(L"gui/summary", this, listener, nullptr, true);
        for (const wchar_t* name : {L"panel", L"ribbon", L"star/1", L"star/2", L"star/3"}) {
            if (result == BR_OK) result = mHelper.AddImageLayer(name, gui::kHitTrap, nullptr, nullptr);
        }
        if (result != BR_OK) return result;
        const math::Vector4 white(1, 1, 1, 1);
        mHelper.AddLayer(Text(mTitleFont, L"Level Complete!", 320, 63, white), gui::kHitNone, nullptr);
        mHelper.AddLayer(Text(mLabelFont, L"Score  12,480", 320, 200, math::Vector4(0.45f, 0.20f, 0.42f, 1)),
                         gui::kHitNone, nullptr);
        mButton = new SummaryButton;
        // The button reads from the dialog's layout rather than opening one of its own, which is
        // why its state images are listed among the dialog's elements.
        mButton->InitWithContainer(mHelper.GetLayout(), this, listener, nullptr, false);
        result = mButton->LoadStateImage(0, L"button/normal", nullptr);
        if (result == BR_OK) result = mButton->LoadStateImage(1, L"button/pressed", nullptr);
        if (result != BR_OK) {
            delete mButton;
            return result;
        }
        // Both state images have to be loaded before they are arranged.
        mButton->ArrangeStates();
        // The two states share one rectangle, so the pressed image is hidden to leave only the
        // normal one showing.
        mButton->mStates[1]->mVisible = false;
        // The label is placed relative to the button's middle, which lies at (320, 272) on screen.
        // It is raised by 2 because the button's face sits slightly above the middle of its
        // picture, with the shadow below.
        mButton->AddLayer(Text(mLabelFont, L"Continue", 0, -2, white), gui::kHitNone, mButton);
        return mHelper.AddLayer(mButton, gui::kHitKeep, nullptr);
    }

    // Counted references, so the fonts last at least as long as the dialog whose texts use them.
    RefCountedPtr<render::Font> mTitleFont;
    RefCountedPtr<render::Font> mLabelFont;
    gui::GameControlHelper mHelper;
    // Null until Init creates the button.
    SummaryButton* mButton = nullptr;
};

TEST(DialogShow, ALevelSummaryDropsInOverTheVeiledBoard) {
    // Taken before the scratch folder becomes the working folder; otherwise the picture would be
    // written there and not in the build folder.
    const std::filesystem::path output = std::filesystem::current_path() / "dialog_show.png";
    gvtest::SceneFolder folder;
    gvtest::ScratchFolder& scratch = folder.Scratch();

    // Relative paths from here on resolve inside the scratch folder. Everything the layouts, fonts
    // and effects name has to be written before it is loaded below.
    scratch.Put("gui/screen/layers.xml", kScreenLayers);
    MakeImage("gui/screen/bg.png", kWidth, kHeight, Background);
    MakeImage("gui/screen/veil.png", kWidth, kHeight, Veil);
    scratch.Put("gui/summary/layers.xml", kSummaryLayers);
    MakeImage("gui/summary/panel.png", 300, 260, Panel);
    MakeImage("gui/summary/ribbon.png", 340, 64, [](cairo_t* cr) { gvtest::TitleRibbon(cr, 340, 64); });
    for (int i = 1; i <= 3; ++i) {
        // Stars 1 and 2 are drawn as earned and star 3 as grey.
        MakeImage("gui/summary/star/" + std::to_string(i) + ".png", 56, 56, [i](cairo_t* cr) { Star(cr, i < 3); });
    }
    MakeImage("gui/summary/button/normal.png", 180, 56, [](cairo_t* cr) { ButtonImage(cr, false); });
    MakeImage("gui/summary/button/pressed.png", 180, 56, [](cairo_t* cr) { ButtonImage(cr, true); });
    gvtest::MakeFont("font", "title", 26);
    gvtest::MakeFont("font", "label", 20);
    scratch.Put("scene/drop.scn", DropSet());
    scratch.Put("scene/lift.scn", LiftSet());

    // Declared after the folder, so the device and its window go before the old working folder is
    // restored.
    gvtest::DeviceScene device;
    ASSERT_NO_FATAL_FAILURE(device.Open(L"GleamvaleDialogShowTest", kWidth, kHeight));
    gRender = device.Render();

    {
        // The inner scope ends the managers while the device and the global renderer are still in
        // place. The registry is declared before the effects manager that is built on it, so it
        // also outlives it.
        base::SingletoneRegistry singletons;
        widget::DialogEffectsManager effects(singletons);
        tinyxml2::XMLDocument config;
        ASSERT_EQ(config.Parse(R"(<DialogEffects>
            <Data><Anim name="drop" show_anim_data="scene/drop.scn" hide_anim_data="scene/lift.scn" preload="1"/></Data>
            <Dialogs><LevelSummary effects="drop"/></Dialogs></DialogEffects>)"),
                  tinyxml2::XML_SUCCESS);
        ASSERT_EQ(effects.Load(*config.RootElement()), BR_OK);

        widget::FrameManager manager;
        auto* screen = new ScreenBoard;
        ASSERT_EQ(screen->Init(), BR_OK);
        auto* dialog = new SummaryDialog(device.LoadFont(L"title"), device.LoadFont(L"label"));
        ASSERT_EQ(dialog->Init(), BR_OK);
        ASSERT_EQ(manager.ShowFrame(screen, false, true, false), BR_OK);
        // The screen is shown first, then the dialog modally over it; the effect starts only
        // during the ticks that follow.
        ASSERT_EQ(manager.ShowModalFrame(dialog, true), BR_OK);
        // The show request, the effects joining, then 11 / 32 s of the drop.
        for (int tick = 0; tick < 13; ++tick) ASSERT_EQ(manager.Tick(1.0f / 32.0f), BR_OK);
        auto* anim = dynamic_cast<widget::DialogAnimEffects*>(dialog->mEffects);
        ASSERT_NE(anim, nullptr);
        // At 11 / 32 = 0.34375 s the set is still on its first stretch, before the overshoot at
        // 0.4 s.
        EXPECT_EQ(anim->GetState(), widget::DialogAnimEffects::kShowing);
        // -320 + 332 x (11 / 32) / 0.4 units, and a dissolve of 1 - (11 / 32) / 0.45.
        const float y = dialog->GetLayer()->mPosition.y;
        EXPECT_NEAR(y, -34.6875f, 1e-3f);
        // The alpha is one minus the dissolve, about 0.764 here.
        EXPECT_NEAR(dialog->GetLayer()->mAlpha, (11.0f / 32.0f) / 0.45f, 1e-4f);

        std::vector<std::uint32_t> pixels;
        ASSERT_NO_FATAL_FAILURE(device.DrawAndCapture(manager, output, pixels));

        // Pixels are stored row by row from the top, so the row is multiplied by the width.
        auto at = [&](int x, int row) { return pixels[static_cast<std::size_t>(row) * kWidth + x]; };
        // Below the raised panel, where it will rest: the veiled board, dark.
        const std::uint32_t veiled = at(221, 286);
        // The point lies in the gap between four gems, midway between columns at 196 and 246 and
        // rows at 262 and 310. The panel picture would cover it at rest, down to 316, but now ends
        // near 281. The sum of channels can reach 765, so 300 means dark.
        EXPECT_LT(Channel(veiled, 16) + Channel(veiled, 8) + Channel(veiled, 0), 300);
        // The card, light through the fade, inside the panel's raised rectangle only.
        EXPECT_GT(Channel(at(190, 240), 16), 170);
        // The green button, raised by the same amount.
        const std::uint32_t button = at(250, 244 + 28 - 35);
        EXPECT_GT(Channel(button, 8), Channel(button, 16) + 40);

        // The manager has to drop both frames before the test, which created them and still owns
        // them, deletes them.
        manager.RemoveAllFrames(false, false);
        delete dialog;
        delete screen;
    }
    // The global must not keep pointing to the device, which is destroyed when the test returns.
    gRender = nullptr;
}

}  // namespace

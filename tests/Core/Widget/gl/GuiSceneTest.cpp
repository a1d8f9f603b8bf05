// A small GUI drawn through the whole stack: frames and widgets of image and text layers, a
// button hovered through the frame manager, a bitmap font, the Direct3D 9 back end on GL. The
// back buffer is written to gui_scene.png in the test's build folder.

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/CursorWidget.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "tests/Core/Widget/gl/CasualArt.h"
#include "tests/Core/Widget/gl/DeviceScene.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using gvtest::Channel;
using gvtest::GlossyGem;
using gvtest::MakeFont;
using gvtest::MakeImage;
using gvtest::RoundedRect;

// The window, the background image, the screen's rectangle and the row length used to index the
// captured pixels share this size, so they have to change together.
constexpr int kWidth = 480;
constexpr int kHeight = 270;

void Background(cairo_t* cr) {
    gvtest::DuskSky(cr, kHeight);
    // Soft glows.
    const double glows[3][3] = {{70, 60, 110}, {420, 220, 140}, {400, 40, 70}};
    for (const auto& glow : glows) gvtest::SoftGlow(cr, glow[0], glow[1], glow[2], 0.22);
}

void Panel(cairo_t* cr) {
    // A shadow, then the card with a warm gradient and a light rim.
    gvtest::CardShadow(cr, 8, 12, 284, 164, 20, 6);
    gvtest::WarmCard(cr, 6, 4, 288, 166, 20, 3);
}

// Both states use the same shapes, so the two images can replace each other without anything
// moving; hover only lightens the body. Its top green goes from 0.85 to 0.91 and its bottom green
// from 0.58 to 0.70, both still well above red, as the colour check in the test needs.
void ButtonImage(cairo_t* cr, bool hover) {
    const double lift = hover ? 0.12 : 0.0;
    // Painted first, 3 pixels below the body's top edge. It ends at y 50 and the body at y 45, so
    // a dark strip shows underneath.
    RoundedRect(cr, 2, 4, 156, 46, 22);
    cairo_set_source_rgba(cr, 0.05, 0.2, 0.05, 0.35);
    cairo_fill(cr);
    RoundedRect(cr, 2, 1, 156, 44, 22);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, 45);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.45 + lift, 0.85 + lift / 2, 0.35 + lift);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.16 + lift, 0.58 + lift, 0.20 + lift);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    // The context took its own reference in cairo_set_source, so this drops only the one held
    // here.
    cairo_pattern_destroy(body);
    RoundedRect(cr, 12, 4, 136, 16, 8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
}

// The tip is 2 pixels in from the image's corner, which leaves room for the half of the outline
// that falls outside the path.
void Arrow(cairo_t* cr) {
    cairo_move_to(cr, 2, 2);
    cairo_line_to(cr, 2, 22);
    cairo_line_to(cr, 8, 17);
    cairo_line_to(cr, 12, 25);
    cairo_line_to(cr, 15, 24);
    cairo_line_to(cr, 11, 16);
    cairo_line_to(cr, 18, 16);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The path has to survive the fill, because the stroke below outlines the same shape; a plain
    // cairo_fill would clear it.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.15, 0.08, 0.25);
    cairo_stroke(cr);
}

// A button showing one of two images by its state, with a label.
class SceneButton : public widget::Button, public widget::ButtonMediator {
public:
    // The root layer must exist before it is positioned or given children. The textures come in as
    // plain pointers that the caller keeps alive for as long as the button draws.
    SceneButton(render::TextureHandle* normal, render::TextureHandle* hover, const RefCountedPtr<render::Font>& font,
                const std::wstring& label, float x, float y) {
        CreateLayer();
        GetLayer()->SetPosition(math::Vector3(x, y, 0));
        mNormal->SetImage(normal, false);
        mHover->SetImage(hover, false);
        mHover->mVisible = false;
        mLabel->mFont = font;
        mLabel->mHasContentBox = true;
        mLabel->SetText(label);
        mLabel->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
        mLabel->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;
        // The middle of the button for centred text: the body runs from x 2 to 158, so 80 is its
        // exact centre, and 22 is within a pixel of its vertical centre.
        mLabel->SetPosition(math::Vector3(80, 22, 0));
        mLabel->mColor = math::Vector4(1, 1, 1, 1);
        // The casts give the list one element type. Each part reports hits to this object, so the
        // pointer counts as on the button whether it meets an image or the label.
        for (layer::Layer* part : {static_cast<layer::Layer*>(mNormal), static_cast<layer::Layer*>(mHover),
                                   static_cast<layer::Layer*>(mLabel)}) {
            GetLayer()->AddChild(part);
            part->mHitTestListener = static_cast<widget::WidgetHitTestListener*>(this);
        }
        // The object is button and mediator at once, so it passes itself.
        SetWidget(this, false);
    }
    // Runs before the base destructors, while the root layer can still be reached.
    ~SceneButton() override { GetLayer()->DeleteChildren(false); }
    BRResultEnum OnStateChanged(std::uint32_t state) override {
        // Any state other than normal shows the hover image. The normal image is never hidden; the
        // hover image has the same outline.
        mHover->mVisible = state != widget::kButtonNormal;
        return BR_OK;
    }

    // Children of the root layer, deleted with the button.
    layer::ImageLayer* mNormal = new layer::ImageLayer;
    layer::ImageLayer* mHover = new layer::ImageLayer;
    layer::TextLayer* mLabel = new layer::TextLayer;
};

TEST(GuiScene, FramesWidgetsAndTextOnTheDevice) {
    // Taken before the scratch folder is set up, so that the picture lands in the build folder and
    // not among the temporary files.
    const std::filesystem::path output = std::filesystem::current_path() / "gui_scene.png";
    gvtest::SceneFolder folder;

    MakeImage("gui/bg.png", kWidth, kHeight, Background);
    MakeImage("gui/panel.png", 300, 180, Panel);
    MakeImage("gui/button.png", 160, 50, [](cairo_t* cr) { ButtonImage(cr, false); });
    MakeImage("gui/button_hover.png", 160, 50, [](cairo_t* cr) { ButtonImage(cr, true); });
    const double gems[4][3] = {{0.90, 0.18, 0.25}, {0.20, 0.75, 0.30}, {0.20, 0.45, 0.95}, {0.98, 0.78, 0.15}};
    for (int i = 0; i < 4; ++i) {
        MakeImage("gui/gem" + std::to_string(i) + ".png", 40, 40,
                  [&](cairo_t* cr) { GlossyGem(cr, 20, 20, 18, gems[i][0], gems[i][1], gems[i][2]); });
    }
    MakeImage("gui/cursor.png", 24, 28, Arrow);
    MakeFont("font", "title", 26);
    MakeFont("font", "label", 19);

    gvtest::DeviceScene device;
    // A fatal failure inside a helper only returns from that helper; the macro makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(device.Open(L"GleamvaleGuiSceneTest", kWidth, kHeight));
    render::RenderDX9* render = device.Render();

    std::vector<std::unique_ptr<render::TextureHandle>> images;
    // Loads a texture and keeps it in images, so the returned pointer stays valid until images is
    // cleared. A failed load is recorded with EXPECT, since ASSERT cannot be used in a lambda that
    // returns a value.
    auto image = [&](const std::wstring& name) {
        render::TextureHandle* texture = nullptr;
        EXPECT_EQ(render->GetTexture(L"gui/" + name + L".png", nullptr, &texture, nullptr), BR_OK) << name.size();
        images.emplace_back(texture);
        return texture;
    };
    RefCountedPtr<render::Font> titleFont = device.LoadFont(L"title");
    RefCountedPtr<render::Font> labelFont = device.LoadFont(L"label");

    {
        // The inner block destroys the manager before the fonts and textures are released below.
        widget::FrameManager manager;
        auto* screen = new widget::BaseBoard;
        screen->SetRect(math::Vector4(0, 0, kWidth, kHeight));
        auto* background = new layer::ImageLayer;
        background->SetImage(image(L"bg"), false);
        screen->GetLayer()->AddChild(background);

        auto* dialog = new widget::BaseBoard;
        dialog->SetRect(math::Vector4(90, 40, 300, 180));
        auto* panel = new layer::ImageLayer;
        panel->SetImage(image(L"panel"), false);
        // The panel repeats the dialog's origin because the layer is placed in screen coordinates.
        // Its own children are relative to it: the title at x 150 is centred on screen x 240.
        panel->SetPosition(math::Vector3(90, 40, 0));
        dialog->GetLayer()->AddChild(panel);
        auto* title = new layer::TextLayer(titleFont, L"Level 12");
        title->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
        title->mColor = math::Vector4(0.36f, 0.16f, 0.45f, 1.0f);
        title->SetPosition(math::Vector3(150, 16, 0));
        panel->AddChild(title);
        auto* goal = new layer::TextLayer(labelFont, L"Collect 30 gems");
        goal->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
        goal->mColor = math::Vector4(0.55f, 0.35f, 0.25f, 1.0f);
        goal->SetPosition(math::Vector3(150, 50, 0));
        panel->AddChild(goal);
        for (int i = 0; i < 4; ++i) {
            auto* gem = new layer::ImageLayer;
            gem->SetImage(image(L"gem" + std::to_wstring(i)), false);
            // The gems start at x 62, 108, 154 and 200; the last ends at 240, which leaves nearly
            // equal margins on the 300-pixel panel.
            gem->SetPosition(math::Vector3(62.0f + 46.0f * i, 76, 0));
            panel->AddChild(gem);
        }
        auto* play = new SceneButton(image(L"button"), image(L"button_hover"), labelFont, L"Play", 160, 160);
        ASSERT_EQ(dialog->AddChild(play, nullptr), BR_OK);

        auto* cursor = new widget::CursorWidget;
        auto* arrow = new layer::ImageLayer;
        arrow->SetImage(image(L"cursor"), false);
        cursor->SetLayer(arrow, true, false);
        manager.SetCursorWidget(cursor, true);

        ASSERT_EQ(manager.ShowFrame(screen, false, true, false), BR_OK);
        ASSERT_EQ(manager.ShowModalFrame(dialog, false), BR_OK);
        // The pointer rests on the button, which shows its hover image.
        ASSERT_EQ(manager.OnMouseMove(math::Vector2(294, 184)), BR_OK);
        // The pointer at (294, 184) is at (134, 24) within the button. The state has to change
        // before the capture for the hover image to be in it.
        EXPECT_EQ(play->widget::Button::mState, widget::kButtonMouseOver);

        std::vector<std::uint32_t> pixels;
        ASSERT_NO_FATAL_FAILURE(device.DrawAndCapture(manager, output, pixels));

        // Rows are stored from the top, kWidth pixels each. In a pixel, red is at bit 16, green at
        // bit 8 and blue at bit 0.
        auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; };
        // The background's violet corner, the warm card, the green hovered button.
        EXPECT_GT(Channel(at(2, 2), 0), Channel(at(2, 2), 8));
        EXPECT_GT(Channel(at(110, 200), 16), 200);
        // This is (90, 40) within the button, below the gloss band. The hover gradient gives about
        // 0.72 green and 0.31 red there, a difference near 105 against the 60 required.
        const std::uint32_t button = at(250, 200);
        EXPECT_GT(Channel(button, 8), Channel(button, 16) + 60);
        // The title's dark letters on the light card.
        int dark = 0;
        for (int y = 56; y < 86; ++y) {
            // The title's red is 0.36, about 92 of 255, while the card's is above 200, so 140
            // separates letters from background.
            for (int x = 190; x < 290; ++x) dark += Channel(at(x, y), 16) < 140 ? 1 : 0;
        }
        EXPECT_GT(dark, 100);

        // The manager lets go of both frames first, because they are deleted by hand while it
        // still exists. The dialog's child widget is cleared before the dialog's layers are
        // deleted.
        manager.RemoveAllFrames(false, false);
        screen->GetLayer()->DeleteChildren(true);
        delete screen;
        dialog->ClearChildren(true, true);
        dialog->GetLayer()->DeleteChildren(true);
        delete dialog;
    }
    titleFont.Release();
    labelFont.Release();
    images.clear();
}

}  // namespace

// A small GUI drawn through the whole stack: frames and widgets of image and text layers, a
// button hovered through the frame manager, a bitmap font, the Direct3D 9 back end on GL. The
// back buffer is written to gui_scene.png in the test's build folder.

#include "Core/App/Window.h"
#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/CursorWidget.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "tests/Core/Render/FontFixtures.h"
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

constexpr int kWidth = 480;
constexpr int kHeight = 270;

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws into a transparent picture of that size and writes it as a PNG file.
template <class Paint>
void MakeImage(const std::filesystem::path& path, int width, int height, Paint paint) {
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.string().c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

void Background(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.17, 0.11, 0.33);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.25, 0.36, 0.66);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Soft glows.
    const double glows[3][3] = {{70, 60, 110}, {420, 220, 140}, {400, 40, 70}};
    for (const auto& glow : glows) {
        cairo_pattern_t* light = cairo_pattern_create_radial(glow[0], glow[1], 0, glow[0], glow[1], glow[2]);
        cairo_pattern_add_color_stop_rgba(light, 0, 1.0, 0.85, 0.95, 0.22);
        cairo_pattern_add_color_stop_rgba(light, 1, 1.0, 0.85, 0.95, 0.0);
        cairo_set_source(cr, light);
        cairo_paint(cr);
        cairo_pattern_destroy(light);
    }
}

void Panel(cairo_t* cr) {
    // A shadow, then the card with a warm gradient and a light rim.
    for (int i = 6; i > 0; --i) {
        RoundedRect(cr, 8 - i, 12 - i, 300 + 2 * i - 16, 180 + 2 * i - 16, 20 + i);
        cairo_set_source_rgba(cr, 0.05, 0.02, 0.12, 0.05);
        cairo_fill(cr);
    }
    RoundedRect(cr, 6, 4, 288, 166, 20);
    cairo_pattern_t* card = cairo_pattern_create_linear(0, 4, 0, 170);
    cairo_pattern_add_color_stop_rgb(card, 0, 1.0, 0.97, 0.90);
    cairo_pattern_add_color_stop_rgb(card, 1, 0.97, 0.85, 0.70);
    cairo_set_source(cr, card);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(card);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0.86, 0.62, 0.38);
    cairo_stroke(cr);
}

void Gem(cairo_t* cr, double r, double g, double b) {
    cairo_pattern_t* body = cairo_pattern_create_radial(15, 13, 2, 20, 20, 19);
    cairo_pattern_add_color_stop_rgb(body, 0, std::min(1.0, r + 0.45), std::min(1.0, g + 0.45), std::min(1.0, b + 0.45));
    cairo_pattern_add_color_stop_rgb(body, 0.7, r, g, b);
    cairo_pattern_add_color_stop_rgb(body, 1, r * 0.55, g * 0.55, b * 0.55);
    cairo_arc(cr, 20, 20, 18, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_arc(cr, 15, 12, 6, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

void ButtonImage(cairo_t* cr, bool hover) {
    const double lift = hover ? 0.12 : 0.0;
    RoundedRect(cr, 2, 4, 156, 46, 22);
    cairo_set_source_rgba(cr, 0.05, 0.2, 0.05, 0.35);
    cairo_fill(cr);
    RoundedRect(cr, 2, 1, 156, 44, 22);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, 45);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.45 + lift, 0.85 + lift / 2, 0.35 + lift);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.16 + lift, 0.58 + lift, 0.20 + lift);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    RoundedRect(cr, 12, 4, 136, 16, 8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
}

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
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.15, 0.08, 0.25);
    cairo_stroke(cr);
}

// A bitmap font of the printable ASCII characters in DejaVu Sans Bold: its page and ".fnt".
void MakeFont(const std::filesystem::path& folder, const std::string& name, double size) {
    constexpr int kPage = 256;
    render::test::TestFontDesc desc;
    desc.scaleW = kPage;
    desc.scaleH = kPage;
    desc.pageFiles = {name + "_0.png"};
    desc.withKernings = false;
    MakeImage(folder / (name + "_0.png"), kPage, kPage, [&](cairo_t* cr) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        const double base = std::ceil(font.ascent);
        desc.base = static_cast<float>(base);
        desc.size = static_cast<float>(std::ceil(font.ascent + font.descent));
        desc.lineHeight = static_cast<float>(std::ceil(font.height));
        cairo_set_source_rgb(cr, 1, 1, 1);
        int x = 1, y = 1, rowHeight = 0;
        for (char c = 32; c < 127; ++c) {
            const char text[2] = {c, 0};
            cairo_text_extents_t ext;
            cairo_text_extents(cr, text, &ext);
            const double left = std::floor(ext.x_bearing);
            const double top = std::floor(ext.y_bearing);
            const int w = static_cast<int>(std::ceil(ext.x_bearing + ext.width) - left) + 2;
            const int h = static_cast<int>(std::ceil(ext.y_bearing + ext.height) - top) + 2;
            if (x + w >= kPage) {
                x = 1;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            cairo_move_to(cr, x + 1 - left, y + 1 - top);
            cairo_show_text(cr, text);
            render::test::TestGlyph glyph;
            glyph.id = static_cast<std::uint32_t>(c);
            glyph.x = static_cast<float>(x);
            glyph.y = static_cast<float>(y);
            glyph.width = static_cast<float>(w);
            glyph.height = static_cast<float>(h);
            glyph.xoffset = static_cast<float>(left - 1);
            glyph.yoffset = static_cast<float>(base + top - 1);
            glyph.xadvance = static_cast<float>(std::round(ext.x_advance));
            desc.glyphs.push_back(glyph);
            x += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
    });
    std::FILE* file = std::fopen((folder / (name + ".fnt")).string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string text = render::test::WriteFnt(desc);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// A button showing one of two images by its state, with a label.
class SceneButton : public widget::Button, public widget::ButtonMediator {
public:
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
        mLabel->SetPosition(math::Vector3(80, 22, 0));
        mLabel->mColor = math::Vector4(1, 1, 1, 1);
        for (layer::Layer* part : {static_cast<layer::Layer*>(mNormal), static_cast<layer::Layer*>(mHover),
                                   static_cast<layer::Layer*>(mLabel)}) {
            GetLayer()->AddChild(part);
            part->mHitTestListener = static_cast<widget::WidgetHitTestListener*>(this);
        }
        SetWidget(this, false);
    }
    ~SceneButton() override { GetLayer()->DeleteChildren(false); }
    BRResultEnum OnStateChanged(std::uint32_t state) override {
        mHover->mVisible = state != widget::kButtonNormal;
        return BR_OK;
    }

    // Children of the root layer, deleted with the button.
    layer::ImageLayer* mNormal = new layer::ImageLayer;
    layer::ImageLayer* mHover = new layer::ImageLayer;
    layer::TextLayer* mLabel = new layer::TextLayer;
};

TEST(GuiScene, FramesWidgetsAndTextOnTheDevice) {
    const std::filesystem::path output = std::filesystem::current_path() / "gui_scene.png";
    gvtest::ScratchFolder scratch;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Root());
    file::FileManager::Instance().mMounts.clear();

    MakeImage("gui/bg.png", kWidth, kHeight, Background);
    MakeImage("gui/panel.png", 300, 180, Panel);
    MakeImage("gui/button.png", 160, 50, [](cairo_t* cr) { ButtonImage(cr, false); });
    MakeImage("gui/button_hover.png", 160, 50, [](cairo_t* cr) { ButtonImage(cr, true); });
    const double gems[4][3] = {{0.90, 0.18, 0.25}, {0.20, 0.75, 0.30}, {0.20, 0.45, 0.95}, {0.98, 0.78, 0.15}};
    for (int i = 0; i < 4; ++i) {
        MakeImage("gui/gem" + std::to_string(i) + ".png", 40, 40,
                  [&](cairo_t* cr) { Gem(cr, gems[i][0], gems[i][1], gems[i][2]); });
    }
    MakeImage("gui/cursor.png", 24, 28, Arrow);
    MakeFont("font", "title", 26);
    MakeFont("font", "label", 19);

    win32::WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcW;
    windowClass.lpszClassName = L"GleamvaleGuiSceneTest";
    win32::RegisterClassExW(&windowClass);
    win32::HWND handle = win32::CreateWindowExW(0, L"GleamvaleGuiSceneTest", L"gui scene", 0x82CA0000u, 0, 0, kWidth,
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

    std::vector<std::unique_ptr<render::TextureHandle>> images;
    auto image = [&](const std::wstring& name) {
        render::TextureHandle* texture = nullptr;
        EXPECT_EQ(render->GetTexture(L"gui/" + name + L".png", nullptr, &texture, nullptr), BR_OK) << name.size();
        images.emplace_back(texture);
        return texture;
    };
    auto font = [&](const std::wstring& name) {
        RefCountedPtr<render::BMFont> bm = resource::ResourceManager::GetResource<render::BMFont>(L"font/" + name);
        bm->SetRenderer(render.get());
        EXPECT_EQ(bm->Load(), BR_OK);
        return RefCountedPtr<render::Font>(bm);
    };
    RefCountedPtr<render::Font> titleFont = font(L"title");
    RefCountedPtr<render::Font> labelFont = font(L"label");

    {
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
        EXPECT_EQ(play->widget::Button::mState, widget::kButtonMouseOver);

        ASSERT_TRUE(render->BeginFrame());
        ASSERT_EQ(render->BeginScene(), BR_OK);
        const float black[4] = {0, 0, 0, 1};
        ASSERT_EQ(render->Clear(3, black, 1.0f, 0), BR_OK);
        {
            render::Graphics graphics(render.get());
            ASSERT_EQ(manager.Draw(&graphics), BR_OK);
        }
        ASSERT_EQ(render->EndScene(), BR_OK);
        ASSERT_EQ(render->Present(), BR_OK);
        ASSERT_EQ(render->ExecuteCommands(), BR_OK);

        std::vector<std::uint32_t> pixels;
        d3d9::UINT width = 0, height = 0;
        ASSERT_EQ(d3d9::ReadPixels(render->GetBackBufferSurface(), pixels, width, height), d3d9::D3D_OK);
        ASSERT_EQ(width, static_cast<d3d9::UINT>(kWidth));
        ASSERT_EQ(height, static_cast<d3d9::UINT>(kHeight));
        cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cairo_surface_flush(shot);
        unsigned char* data = cairo_image_surface_get_data(shot);
        const int stride = cairo_image_surface_get_stride(shot);
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(data + y * stride, &pixels[static_cast<std::size_t>(y) * kWidth], kWidth * 4);
        }
        cairo_surface_mark_dirty(shot);
        EXPECT_EQ(cairo_surface_write_to_png(shot, output.string().c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(shot);

        auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; };
        auto channel = [](std::uint32_t word, int shift) { return static_cast<int>((word >> shift) & 0xFFu); };
        // The background's violet corner, the warm card, the green hovered button.
        EXPECT_GT(channel(at(2, 2), 0), channel(at(2, 2), 8));
        EXPECT_GT(channel(at(110, 200), 16), 200);
        const std::uint32_t button = at(250, 200);
        EXPECT_GT(channel(button, 8), channel(button, 16) + 60);
        // The title's dark letters on the light card.
        int dark = 0;
        for (int y = 56; y < 86; ++y) {
            for (int x = 190; x < 290; ++x) dark += channel(at(x, y), 16) < 140 ? 1 : 0;
        }
        EXPECT_GT(dark, 100);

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
    render.reset();
    win32::DestroyWindow(handle);
    std::filesystem::current_path(previous);
}

}  // namespace

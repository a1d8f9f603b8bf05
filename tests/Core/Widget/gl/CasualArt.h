#pragma once
// Pictures and bitmap fonts for GUI tests on the device, drawn with Cairo into PNG files: a
// picture painter and a DejaVu Sans Bold bitmap font of the printable ASCII characters (the
// pictures' shapes are in tests/CairoArt.h).

#include "tests/CairoArt.h"
#include "tests/Support/FontFixtures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace gvtest {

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

// folder/name.fnt and its page folder/name_0.png, white glyphs of that pixel size.
inline void MakeFont(const std::filesystem::path& folder, const std::string& name, double size) {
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

}  // namespace gvtest

#pragma once
// The test scenes' pictures, drawn with Cairo in one warm palette: rounded shapes, glossy gems,
// soft glows, the cream card with its shadow, and read-back pixels written as a PNG file.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gvtest {

inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A glossy gem of that radius centred at (cx, cy): a lit body in that colour and a highlight.
inline void GlossyGem(cairo_t* cr, double cx, double cy, double radius, double r, double g, double b) {
    cairo_pattern_t* body =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.35, radius * 0.1, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(body, 0, std::min(1.0, r + 0.45), std::min(1.0, g + 0.45), std::min(1.0, b + 0.45));
    cairo_pattern_add_color_stop_rgb(body, 0.7, r, g, b);
    cairo_pattern_add_color_stop_rgb(body, 1, r * 0.55, g * 0.55, b * 0.55);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_arc(cr, cx - radius * 0.3, cy - radius * 0.4, radius * 0.3, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
}

// The dusk sky behind the scenes: deep plum at the top to evening blue at the bottom.
inline void DuskSky(cairo_t* cr, double height) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.17, 0.11, 0.35);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.25, 0.39, 0.70);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

// A pink-white glow over the whole picture, strongest (alpha) at (cx, cy), gone at radius.
inline void SoftGlow(cairo_t* cr, double cx, double cy, double radius, double alpha) {
    cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(light, 0, 1.0, 0.85, 0.95, alpha);
    cairo_pattern_add_color_stop_rgba(light, 1, 1.0, 0.85, 0.95, 0.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
}

// A soft shadow: rings of a deep plum, each one pixel wider than the last, around that rectangle.
inline void CardShadow(cairo_t* cr, double x, double y, double w, double h, double r, int rings) {
    for (int i = rings; i > 0; --i) {
        RoundedRect(cr, x - i, y - i, w + 2 * i, h + 2 * i, r + i);
        cairo_set_source_rgba(cr, 0.05, 0.02, 0.12, 0.05);
        cairo_fill(cr);
    }
}

// The cream card of the dialogs, warmer towards the bottom, with a light brown rim of that width.
inline void WarmCard(cairo_t* cr, double x, double y, double w, double h, double r, double rim) {
    RoundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* card = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(card, 0, 1.0, 0.97, 0.91);
    cairo_pattern_add_color_stop_rgb(card, 1, 0.98, 0.84, 0.69);
    cairo_set_source(cr, card);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(card);
    cairo_set_line_width(cr, rim);
    cairo_set_source_rgb(cr, 0.87, 0.61, 0.38);
    cairo_stroke(cr);
}

// The pink title ribbon across a dialog's top, filling a picture of that size: a glossy band
// with notched tails folded behind it at both ends.
inline void TitleRibbon(cairo_t* cr, double width, double height) {
    const double tail = width * 0.16;
    const double top = height * 0.28;
    const double bottom = height * 0.9;
    for (int side = 0; side < 2; ++side) {
        const double outer = side == 0 ? 4 : width - 4;
        const double inner = side == 0 ? outer + tail : outer - tail;
        const double notch = side == 0 ? outer + 18 : outer - 18;
        cairo_move_to(cr, inner, top);
        cairo_line_to(cr, outer, top);
        cairo_line_to(cr, notch, (top + bottom) / 2);
        cairo_line_to(cr, outer, bottom);
        cairo_line_to(cr, inner, bottom);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.62, 0.14, 0.36);
        cairo_fill(cr);
    }
    const double inset = width * 0.08;
    const double bandHeight = height * 0.71;
    RoundedRect(cr, inset, 6, width - 2 * inset, bandHeight, height * 0.18);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 6, 0, 6 + bandHeight);
    cairo_pattern_add_color_stop_rgb(band, 0, 0.97, 0.42, 0.62);
    cairo_pattern_add_color_stop_rgb(band, 1, 0.78, 0.20, 0.45);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    // The gloss along the band's upper half.
    const double gloss = height * 0.21;
    RoundedRect(cr, inset + 11, 9.5, width - 2 * inset - 22, gloss, gloss / 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
}

// Read-back pixels (one 0xAARRGGBB word a pixel, rows top down) as an opaque PNG file.
inline bool WritePixelsPng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
    if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return false;
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(shot);
    unsigned char* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    for (int row = 0; row < height; ++row) {
        std::memcpy(data + row * stride, &pixels[static_cast<std::size_t>(row) * width], static_cast<std::size_t>(width) * 4);
    }
    cairo_surface_mark_dirty(shot);
    const bool written = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    return written;
}

}  // namespace gvtest

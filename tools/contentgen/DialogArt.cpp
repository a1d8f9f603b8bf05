// The common dialog: a plum panel in a gold frame with a banner for the title, and two round
// glossy buttons whose icons say what they do (back to the menu, confirm).
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"

#include <cmath>

namespace contentgen {

namespace {

constexpr double kBannerTop = 12;
constexpr double kBannerHeight = 84;
constexpr double kPanelTop = 44;

void PaintPanel(cairo_t* cr, int width, int height) {
    FramedPanel(cr, 18, kPanelTop, width - 36, height - kPanelTop - 22, palette::kChips[2], palette::kChips[3]);
    TitleBanner(cr, 70, width - 70, kBannerTop, kBannerHeight);
}

void BackArrow(cairo_t* cr, double s) {
    cairo_arc(cr, 0.2 * s, 0.25 * s, 1.25 * s, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, -1.3 * s, 1.5 * s);
    cairo_move_to(cr, -0.5 * s, -1.85 * s);
    cairo_line_to(cr, -1.4 * s, -1.0 * s);
    cairo_line_to(cr, -0.5 * s, -0.15 * s);
    cairo_move_to(cr, -1.3 * s, -1.0 * s);
    cairo_line_to(cr, 0.2 * s, -1.0 * s);
}

}  // namespace

LayoutPainters DialogPainters() {
    const Colour back = Mix(palette::kChips[0], palette::kDusk, 0.45);
    const Colour next = Mix(palette::kChips[2], palette::kMint, 0.3);
    return {
        {"title", PaintPanel},
        {"defolt_menu/def_title", PaintBox},
        {"defolt_menu/def_txt", PaintBox},
        {"buttons/menu/in", [back](cairo_t* cr, int w, int h) { IconButton(cr, w, h, back, false, BackArrow); }},
        {"buttons/menu/ac", [back](cairo_t* cr, int w, int h) { IconButton(cr, w, h, back, true, BackArrow); }},
        {"buttons/next/in", [next](cairo_t* cr, int w, int h) { IconButton(cr, w, h, next, false, CheckMarkPath); }},
        {"buttons/next/ac", [next](cairo_t* cr, int w, int h) { IconButton(cr, w, h, next, true, CheckMarkPath); }},
    };
}

}  // namespace contentgen

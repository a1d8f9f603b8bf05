// The common dialog: a plum panel in a gold frame with a banner for the title, and two round
// glossy buttons whose icons say what they do (back to the menu, confirm).
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"

#include <cmath>

namespace contentgen {

namespace {

// The banner spans 12 to 96 and the panel starts at 44, so the banner stands 32 pixels above the
// panel and covers its top 52 pixels.
constexpr double kBannerTop = 12;
constexpr double kBannerHeight = 84;
constexpr double kPanelTop = 44;

void PaintPanel(cairo_t* cr, int width, int height) {
    // Painted first, because the banner has to lie over the frame's top edge. The side margin of
    // 18 matches the banner below: its body starts at 70 and its tails reach 52 further out, so
    // they end flush with the panel.
    FramedPanel(cr, 18, kPanelTop, width - 36, height - kPanelTop - 22, palette::kChips[2], palette::kChips[3]);
    // The banner across the top, for the title.
    PaintBanner(cr, 70, width - 70, kBannerTop, kBannerTop + kBannerHeight);
}

// A round-ended glossy button with a white icon drawn by the given path. The lit picture also
// serves as the button's shadow, so its margin holds a soft shadow, never a glow: at rest only
// the default (confirming) button glows.
template <typename Icon>
void IconButton(cairo_t* cr, int width, int height, Colour body, bool active, bool isDefault, Icon icon) {
    constexpr double kMargin = 8;
    // The active state is tested first, so a lit default button gets the shadow and not the halo.
    if (active) {
        ButtonShadow(cr, width, height);
    } else if (isDefault) {
        ButtonHalo(cr, width, height, kMargin);
    }
    GlossyButton(cr, width, height, kMargin, active ? Lighter(body, 0.22) : body, false);
    const double cx = width / 2.0;
    const double cy = height / 2.0 + 1;
    // Icons are drawn in units of s around the button's centre, so they scale with its height: 100
    // pixels give s = 16.
    const double s = height * 0.16;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The icon is stroked twice: first dark, wider and 3 pixels lower as a shadow, then cream on
    // top. With s = 16 the widths are about 9.9 and 7.4 pixels.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + (pass == 0 ? 3 : 0));
        // Clears any leftover current point. Without it cairo_arc, which opens two of the icons,
        // would draw a line from that point to the start of its arc.
        cairo_new_path(cr);
        icon(cr, s);
        // Cairo's saved state does not include the path, so the translated icon survives the
        // restore and can be stroked below.
        cairo_restore(cr);
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0.08, 0.0, 0.1, 0.45);
            cairo_set_line_width(cr, s * 0.62);
        } else {
            SetColour(cr, active ? Lighter(palette::kCream, 0.6) : palette::kCream);
            cairo_set_line_width(cr, s * 0.46);
        }
        cairo_stroke(cr);
    }
}

// Cairo's y axis points down, so the arc runs over the right side from the top at -s to the bottom
// at 1.5 s. The lower leg continues from there; the arrowhead and the shaft that meets the arc's
// top are separate strokes.
void BackArrow(cairo_t* cr, double s) {
    cairo_arc(cr, 0.2 * s, 0.25 * s, 1.25 * s, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, -1.3 * s, 1.5 * s);
    cairo_move_to(cr, -0.5 * s, -1.85 * s);
    cairo_line_to(cr, -1.4 * s, -1.0 * s);
    cairo_line_to(cr, -0.5 * s, -0.15 * s);
    cairo_move_to(cr, -1.3 * s, -1.0 * s);
    cairo_line_to(cr, 0.2 * s, -1.0 * s);
}

void CheckMark(cairo_t* cr, double s) {
    cairo_move_to(cr, -1.5 * s, 0);
    cairo_line_to(cr, -0.45 * s, 1.05 * s);
    cairo_line_to(cr, 1.6 * s, -1.2 * s);
}

// The direction must be 1 (tip on the right) or -1 (tip on the left), as it multiplies each x to
// mirror the shape.
void Chevron(cairo_t* cr, double s, int direction) {
    cairo_move_to(cr, -direction * 0.45 * s, -s);
    cairo_line_to(cr, direction * 0.55 * s, 0);
    cairo_line_to(cr, -direction * 0.45 * s, s);
}

// A play triangle with rounded corners.
void PlayTriangle(cairo_t* cr, double s) {
    // IconButton strokes the path without filling it, so this shows as a triangular outline. The
    // round line join set there rounds the corners.
    cairo_move_to(cr, -0.8 * s, -1.3 * s);
    cairo_line_to(cr, 1.3 * s, 0);
    cairo_line_to(cr, -0.8 * s, 1.3 * s);
    cairo_close_path(cr);
}

// A circle open on its right whose upper end carries an arrowhead: play again.
void ReplayArrow(cairo_t* cr, double s) {
    const double r = 1.35 * s;
    // Angles grow clockwise on screen: the arc goes from 27 to 315 degrees, leaving a gap of 72
    // degrees on the right. It ends at the upper right, about (0.95 s, -0.95 s), where the two
    // barbs meet.
    cairo_arc(cr, 0, 0, r, 0.15 * M_PI, 1.75 * M_PI);
    const double tipX = r * std::cos(1.75 * M_PI);
    const double tipY = r * std::sin(1.75 * M_PI);
    cairo_move_to(cr, tipX - 1.05 * s, tipY);
    cairo_line_to(cr, tipX, tipY);
    cairo_line_to(cr, tipX, tipY - 1.05 * s);
}

}  // namespace

// Paints shadow, outline and gold as full rectangles. The gold only becomes a band once the caller
// paints the interior over it, so that must come afterwards.
void PaintGoldFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double shadow) {
    // Drop shadow.
    for (int i = 0; i < 10; ++i) {
        // Ten faint layers shrink from the full shadow size to a tenth of it, so they pile up
        // towards the frame and fade outwards. All are shifted down: a shadow of 16 moves by 10
        // pixels.
        const double grow = shadow * (10 - i) / 10;
        RoundedRect(cr, x - grow, y - grow + shadow * 10.0 / 16.0, w + 2 * grow, h + 2 * grow, radius + grow);
        cairo_set_source_rgba(cr, 0.05, 0.0, 0.08, 0.06);
        cairo_fill(cr);
    }
    // The outline and the gold band.
    RoundedRect(cr, x, y, w, h, radius);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    // The inset of 3 leaves the dark outline visible, and taking 3 off the radius as well keeps
    // the two corners concentric.
    RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, radius - 3);
    cairo_pattern_t* frame = cairo_pattern_create_linear(0, y, 0, y + h);
    AddStop(frame, 0, Lighter(palette::kGold, 0.5));
    AddStop(frame, 0.45, palette::kGold);
    AddStop(frame, 1, Darker(palette::kHoney, 0.15));
    cairo_set_source(cr, frame);
    cairo_fill(cr);
    // The context keeps its own reference to its source, so only the local one is dropped here.
    cairo_pattern_destroy(frame);
}

// Left and right bound the ribbon's body only; the tails stick out 52 pixels beyond each, so the
// caller must leave that room. The curves' control points sit 150 pixels in from both ends and
// would cross on a ribbon narrower than 300.
void PaintBanner(cairo_t* cr, double left, double right, double top, double bottom) {
    for (int side = -1; side <= 1; side += 2) {  // the folded tails behind
        // The side is -1 or 1, so adding side * 52 always moves outwards. The middle point reaches
        // only 30 pixels out, which cuts the notch into the tail.
        const double edge = side < 0 ? left : right;
        cairo_move_to(cr, edge, top + 18);
        cairo_line_to(cr, edge + side * 52, top + 22);
        cairo_line_to(cr, edge + side * 30, (top + bottom) / 2 + 12);
        cairo_line_to(cr, edge + side * 52, bottom + 4);
        cairo_line_to(cr, edge, bottom);
        cairo_close_path(cr);
        SetColour(cr, Darker(palette::kDusk, 0.4));
        cairo_fill_preserve(cr);
        SetColour(cr, palette::kBark);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, left, top);
    // Both control points lie 14 pixels lower than the ends, so the edge sags by three quarters of
    // that, 10.5 pixels, in the middle.
    cairo_curve_to(cr, left + 150, top + 14, right - 150, top + 14, right, top);
    cairo_line_to(cr, right, bottom);
    cairo_curve_to(cr, right - 150, bottom + 14, left + 150, bottom + 14, left, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* ribbon = cairo_pattern_create_linear(0, top, 0, bottom + 14);
    AddStop(ribbon, 0, Lighter(palette::kDusk, 0.2));
    AddStop(ribbon, 0.5, palette::kDusk);
    AddStop(ribbon, 1, Darker(palette::kDusk, 0.35));
    cairo_set_source(cr, ribbon);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ribbon);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 5);
    // The path is kept for the gold stroke. Gold 2.5 wide over dark 5 wide leaves a dark line of
    // 1.25 pixels on either side.
    cairo_stroke_preserve(cr);
    SetColour(cr, palette::kGold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Gloss on the banner.
    cairo_move_to(cr, left + 10, top + 8);
    cairo_curve_to(cr, left + 150, top + 20, right - 150, top + 20, right - 10, top + 8);
    cairo_line_to(cr, right - 10, top + 30);
    cairo_curve_to(cr, right - 150, top + 40, left + 150, top + 40, left + 10, top + 30);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_fill(cr);
    Sparkle(cr, left + 24, top + 12, 12, 0.9);
    Sparkle(cr, right - 30, bottom - 6, 9, 0.8);
}

// Only the check mark and the play triangle pass true for isDefault, so replay, back and the
// chevrons get no halo.
void PaintIconButton(cairo_t* cr, int width, int height, Colour body, bool active, ButtonIcon icon) {
    // A confirming button is the dialog's default: it alone glows at rest.
    switch (icon) {
        case ButtonIcon::kBack: IconButton(cr, width, height, body, active, false, BackArrow); return;
        case ButtonIcon::kCheck: IconButton(cr, width, height, body, active, true, CheckMark); return;
        case ButtonIcon::kLeft:
            // IconButton calls its icon with the context and the size alone, so the lambda fixes
            // the chevron's direction.
            IconButton(cr, width, height, body, active, false, [](cairo_t* c, double s) { Chevron(c, s, -1); });
            return;
        case ButtonIcon::kRight:
            IconButton(cr, width, height, body, active, false, [](cairo_t* c, double s) { Chevron(c, s, 1); });
            return;
        case ButtonIcon::kPlay: IconButton(cr, width, height, body, active, true, PlayTriangle); return;
        case ButtonIcon::kReplay: IconButton(cr, width, height, body, active, false, ReplayArrow); return;
    }
}

// Gives code outside this file access to PaintPanel, which the unnamed namespace hides.
void PaintDialogPanel(cairo_t* cr, int width, int height) { PaintPanel(cr, width, height); }

// Pairs each layout element with its painter. The "in" entries paint a button at rest and the "ac"
// entries the lit one, both from the same body colour.
LayoutPainters DialogPainters() {
    const Colour back = Mix(palette::kChips[0], palette::kDusk, 0.45);
    const Colour next = Mix(palette::kChips[2], palette::kMint, 0.3);
    // The lambdas capture the colours by value because they are called after this function has
    // returned.
    return {
        {"title", PaintPanel},
        {"defolt_menu/def_title", PaintBox},
        {"defolt_menu/def_txt", PaintBox},
        {"buttons/menu/in", [back](cairo_t* cr, int w, int h) { IconButton(cr, w, h, back, false, false, BackArrow); }},
        {"buttons/menu/ac", [back](cairo_t* cr, int w, int h) { IconButton(cr, w, h, back, true, false, BackArrow); }},
        {"buttons/next/in", [next](cairo_t* cr, int w, int h) { IconButton(cr, w, h, next, false, true, CheckMark); }},
        {"buttons/next/ac", [next](cairo_t* cr, int w, int h) { IconButton(cr, w, h, next, true, true, CheckMark); }},
    };
}

}  // namespace contentgen

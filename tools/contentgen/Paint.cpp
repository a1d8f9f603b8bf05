/*
 * Paints the game's glossy artwork with cairo, from colour blends and gradients up to gems,
 * buttons, panels and lettering. Larger pieces are built from the smaller helpers and painted back
 * to front, so the order of calls decides what covers what. Gradients follow one pattern: create,
 * set as source, fill, destroy; the context holds its own reference in between. Most helpers leave
 * the source colour changed, and since arcs join on to any current point, callers should start
 * with an empty path. Lettering shares a single bold face that is loaded on first use.
 */
#include "tools/contentgen/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace contentgen {

// Opened by BoldFace at run time, so the machine that runs the tool needs the font at this path.
const char* const kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Straight blend per channel: t = 0 gives a, 1 gives b, and t is not clamped. Lightening a channel
// of 0.2 by 0.45 gives 0.56, darkening it by the same gives 0.11.
Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Lighter(Colour c, double amount) { return Mix(c, {1, 1, 1}, amount); }
Colour Darker(Colour c, double amount) { return Mix(c, {0, 0, 0}, amount); }

void SetColour(cairo_t* cr, Colour c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void AddStop(cairo_pattern_t* pattern, double offset, Colour c, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

// Only lays the path, leaving the caller to fill, stroke or clip it. Cairo draws the straight
// sides itself by joining each arc to the next. The radius must not exceed half of either side;
// exactly half the height gives a pill.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a fresh sub-path, a line would run from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Fills and uses up the path the caller has laid. The end points are in the caller's coordinates,
// not relative to the shape.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<GradientStop> stops) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const GradientStop& stop : stops) AddStop(gradient, stop.offset, stop.c, stop.alpha);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void Sparkle(cairo_t* cr, double cx, double cy, double radius, double alpha) {
    // The halo comes first because it has to lie under the star, and because its own arc and fill
    // would otherwise swallow the star's path.
    Glow(cr, cx, cy, radius * 0.7, {1, 0.97, 0.85}, alpha * 0.6);
    const double waist = radius * 0.16;
    cairo_move_to(cr, cx, cy - radius);
    // Both control points sit close to the centre, which pulls each side inwards and leaves four
    // thin points.
    cairo_curve_to(cr, cx + waist * 0.3, cy - waist, cx + waist, cy - waist * 0.3, cx + radius, cy);
    cairo_curve_to(cr, cx + waist, cy + waist * 0.3, cx + waist * 0.3, cy + waist, cx, cy + radius);
    cairo_curve_to(cr, cx - waist * 0.3, cy + waist, cx - waist, cy + waist * 0.3, cx - radius, cy);
    cairo_curve_to(cr, cx - waist, cy - waist * 0.3, cx - waist * 0.3, cy - waist, cx, cy - radius);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 0.95, alpha);
    cairo_fill(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double radius, Colour c, double alpha) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    AddStop(glow, 0, c, alpha);
    AddStop(glow, 0.35, c, alpha * 0.45);
    // Reaching zero exactly at the radius of the disc means no edge shows.
    AddStop(glow, 1, c, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void GlossCap(cairo_t* cr, double cx, double cy, double rx, double ry, double topAlpha, double bottomAlpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling the space turns a unit circle into the ellipse and stretches the gradient with it,
    // so -1 to 1 is always its full height. Neither radius may be zero, as cairo rejects such a
    // matrix.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, -1, 0, 1);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, topAlpha);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, bottomAlpha);
    cairo_set_source(cr, gloss);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
}

void Chip(cairo_t* cr, double cx, double cy, double radius, Colour c) {
    // Shadow below.
    cairo_save(cr);
    // The shadow reaches 0.12 + 1.12 * 0.96, about 1.2 radii below the centre, so the canvas needs
    // that much room.
    cairo_translate(cr, cx, cy + radius * 0.12);
    cairo_scale(cr, 1.0, 0.96);
    cairo_pattern_t* shadow = cairo_pattern_create_radial(0, 0, radius * 0.8, 0, 0, radius * 1.12);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0.05, 0.0, 0.08, 0.45);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0.05, 0.0, 0.08, 0);
    cairo_set_source(cr, shadow);
    cairo_arc(cr, 0, 0, radius * 1.12, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    cairo_restore(cr);

    // Rim and body.
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    // The body painted next covers only 0.9 of the radius, so this dark disc stays visible as a
    // rim.
    SetColour(cr, Darker(c, 0.45));
    cairo_fill(cr);
    cairo_pattern_t* body =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.35, radius * 0.1, cx, cy, radius * 0.95);
    // The gradient starts from a small circle up and to the left, as if lit from there. That
    // circle lies wholly inside the outer one, so the gradient covers the entire body.
    AddStop(body, 0, Lighter(c, 0.45));
    AddStop(body, 0.55, c);
    AddStop(body, 1, Darker(c, 0.3));
    cairo_set_source(cr, body);
    cairo_arc(cr, cx, cy, radius * 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // Facet ring: a lighter inner disc gives the cut-gem look.
    cairo_pattern_t* facet = cairo_pattern_create_linear(cx, cy - radius * 0.55, cx, cy + radius * 0.55);
    AddStop(facet, 0, Lighter(c, 0.25), 0.9);
    AddStop(facet, 1, Darker(c, 0.1), 0.4);
    cairo_set_source(cr, facet);
    cairo_arc(cr, cx, cy, radius * 0.55, 0, 2 * M_PI);
    cairo_fill(cr);

    // Gloss across the top and a bounce light at the bottom.
    GlossCap(cr, cx, cy - radius * 0.42, radius * 0.62, radius * 0.36, 0.85, 0.05);
    cairo_set_line_width(cr, radius * 0.07);
    // With y pointing down, 0.2 pi to 0.8 pi runs along the bottom of the gem.
    cairo_arc(cr, cx, cy, radius * 0.78, M_PI * 0.2, M_PI * 0.8);
    SetColour(cr, Lighter(c, 0.5), 0.45);
    cairo_stroke(cr);
    Sparkle(cr, cx - radius * 0.38, cy - radius * 0.45, radius * 0.22, 0.9);
}

void DuskBackdrop(cairo_t* cr, int width, int height) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(sky, 0, palette::kNight);
    AddStop(sky, 0.55, palette::kPlum);
    AddStop(sky, 1, palette::kDusk);
    cairo_set_source(cr, sky);
    // Covers everything already on the canvas, so the backdrop has to be drawn first.
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    Glow(cr, width * 0.5, height * 0.62, width * 0.55, palette::kHoney, 0.45);
    cairo_pattern_t* vignette =
        cairo_pattern_create_radial(width / 2.0, height / 2.0, height * 0.35, width / 2.0, height / 2.0, width * 0.75);
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
    // At 1920 by 1080 the shade starts 378 pixels from the centre and would be full at 1440; the
    // corners, 1101 away, get an alpha of about 0.41.
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0.05, 0, 0.08, 0.6);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
}

void ButtonHalo(cairo_t* cr, int width, int height, double margin) {
    const double w = width - 2 * margin;
    const double h = height - 2 * margin;
    // Stacked rounded rims of fading gold.
    for (int i = 0; i < 8; ++i) {
        // With a margin of 16 the pills grow by 2 pixels a pass, and the last one touches the edge
        // of the image. Each is filled whole, so the gold adds up towards the button and thins out
        // to 0.0175 at the rim.
        const double grow = margin * (i + 1) / 8.0;
        RoundedRect(cr, margin - grow, margin - grow, w + 2 * grow, h + 2 * grow, h / 2 + grow);
        SetColour(cr, palette::kGold, 0.14 * (1.0 - i / 8.0));
        cairo_fill(cr);
    }
}

// Width and height are those of the whole image; the margin around the button is the room its halo
// grows into, and must be less than half of either.
void GlossyButton(cairo_t* cr, int width, int height, double margin, Colour body, bool active) {
    const double x = margin;
    const double y = margin;
    const double w = width - 2 * margin;
    const double h = height - 2 * margin;
    const double r = h / 2;
    if (active) {
        ButtonHalo(cr, width, height, margin);
        // Lightened before any gradient is built, so the body and its inner light change together.
        body = Lighter(body, 0.22);
    }
    // Rim: a dark outline, then the gold band.
    RoundedRect(cr, x, y, w, h, r);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    // The band is 7% of the height but at least 3 pixels, which takes over below a height of about
    // 43. A height of 80 gives 5.6 and leaves a body 65.8 high.
    const double band = std::max(3.0, h * 0.07);
    RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r - 1.5);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    AddStop(rim, 0, Lighter(palette::kGold, active ? 0.65 : 0.45));
    AddStop(rim, 0.5, palette::kGold);
    AddStop(rim, 1, Darker(palette::kHoney, 0.2));
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    // Body.
    const double bx = x + 1.5 + band;
    const double by = y + 1.5 + band;
    const double bw = w - 3 - 2 * band;
    const double bh = h - 3 - 2 * band;
    const double br = bh / 2;
    // One pixel larger than the body on each side, which leaves a thin dark line between gold and
    // colour.
    RoundedRect(cr, bx - 1, by - 1, bw + 2, bh + 2, br + 1);
    SetColour(cr, Darker(palette::kBark, 0.2), 0.9);
    cairo_fill(cr);
    RoundedRect(cr, bx, by, bw, bh, br);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, by, 0, by + bh);
    AddStop(fill, 0, Lighter(body, 0.28));
    AddStop(fill, 0.5, body);
    AddStop(fill, 1, Darker(body, 0.38));
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // A warm inner light at the bottom.
    cairo_save(cr);
    RoundedRect(cr, bx, by, bw, bh, br);
    // This clip holds for both the inner light and the gloss; the nested save below undoes only
    // the scaling.
    cairo_clip(cr);
    cairo_save(cr);
    // The centre lies just under the body, so only the upper part of the light shows, rising to
    // about 60% of the way down.
    cairo_translate(cr, bx + bw / 2, by + bh * 1.05);
    cairo_scale(cr, bw * 0.55, bh * 0.45);
    cairo_pattern_t* bounce = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    AddStop(bounce, 0, Lighter(body, 0.5), active ? 0.7 : 0.5);
    AddStop(bounce, 1, Lighter(body, 0.5), 0);
    cairo_set_source(cr, bounce);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(bounce);
    cairo_restore(cr);
    // Gloss over the upper half.
    RoundedRect(cr, bx + br * 0.35, by + bh * 0.06, bw - br * 0.7, bh * 0.44, bh * 0.22);
    // Ends level with the bottom of the gloss shape, where it is almost clear, so no hard edge
    // crosses the button.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, by, 0, by + bh * 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, active ? 0.55 : 0.42);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.03);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    // Lifts the clip, since the glints sit on the rim outside the body.
    cairo_restore(cr);
    // Glints on the rim.
    Sparkle(cr, x + r * 0.75, y + band * 0.9, h * 0.13, active ? 1.0 : 0.75);
    if (active) Sparkle(cr, x + w - r * 0.9, y + h - band, h * 0.1, 0.85);
}

void ButtonShadow(cairo_t* cr, int width, int height) {
    // Nested pills of low opacity stand in for a blur; a soft warm shade, at most about 40%.
    const int steps = 12;
    const double inset = std::min(width, height) * 0.22;
    for (int i = 0; i < steps; ++i) {
        const double d = inset * i / steps;
        const double h = height - 2 * d;
        // The radius is half the height, so the image should be at least as wide as it is high.
        RoundedRect(cr, d, d, width - 2 * d, h, h / 2);
        // In the middle all twelve layers overlap: 1 - 0.955^12 is about 0.42, falling to 0.045 at
        // the outer edge.
        cairo_set_source_rgba(cr, 0.14, 0.03, 0.16, 0.045);
        cairo_fill(cr);
    }
}

// Loads the face once, even if several threads ask together. A failure is remembered too: later
// calls return null without another try. The library and face stay open because the cairo face
// keeps using them, and callers must not destroy the result.
cairo_font_face_t* BoldFace() {
    static std::once_flag once;
    static cairo_font_face_t* face = nullptr;
    std::call_once(once, [] {
        static FT_Library library = nullptr;
        static FT_Face ftFace = nullptr;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kBoldFontPath, 0, &ftFace) != 0) {
            std::fprintf(stderr, "contentgen: cannot open %s\n", kBoldFontPath);
            return;
        }
        face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    });
    return face;
}

void CentredLabel(cairo_t* cr, const char* text, double cx, double baseline, double size, Colour c,
                  double alpha) {
    // If the font could not be loaded, null makes cairo fall back to its default face, so a label
    // still appears.
    cairo_set_font_face(cr, BoldFace());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Centres by advance width rather than by ink: an advance of 120 around 200 starts at 140.
    cairo_move_to(cr, cx - extents.x_advance / 2, baseline);
    SetColour(cr, c, alpha);
    cairo_show_text(cr, text);
}

void TitleText(cairo_t* cr, const std::string& text, double cx, double baseline, double size, Colour top,
               Colour bottom, Colour outline) {
    cairo_font_face_t* face = BoldFace();
    // Unlike a label, a title is left out altogether when the font is missing.
    if (face == nullptr) return;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    const double x = cx - extents.x_advance / 2;
    // Soft shadow: the outline path blurred by a few offset strokes.
    for (int i = 4; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, baseline + size * 0.06);
        cairo_text_path(cr, text.c_str());
        // At size 100 the strokes are 20, 17, 14 and 11 pixels wide; their overlap makes the
        // shadow darkest near the letters.
        cairo_set_line_width(cr, size * 0.08 + i * size * 0.03);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, 0.05, 0.0, 0.08, 0.12);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_width(cr, size * 0.1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, outline);
    // Keeps the path for the fill, which then covers the inner half of the stroke and leaves an
    // outline 5% of the size wide.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
    AddStop(fill, 0, Lighter(top, 0.35));
    AddStop(fill, 0.45, top);
    AddStop(fill, 1, bottom);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    cairo_restore(cr);
}

// The layers sit at fixed insets, so width and height need at least 84 pixels for the innermost
// rounded line to keep its shape.
void FramedPanel(cairo_t* cr, double x, double y, double w, double h, Colour leftGem, Colour rightGem) {
    PaintGoldFrame(cr, x, y, w, h, 36);
    RoundedRect(cr, x + 14, y + 14, w - 28, h - 28, 24);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    RoundedRect(cr, x + 16, y + 16, w - 32, h - 32, 22);
    FillLinear(cr, 0, y, 0, y + h,
               {{0, Lighter(palette::kPlum, 0.08)}, {0.6, palette::kPlum}, {1, Mix(palette::kPlum, palette::kNight, 0.6)}});
    // A warm glow behind the text and a fine inner line.
    cairo_save(cr);
    RoundedRect(cr, x + 16, y + 16, w - 32, h - 32, 22);
    // The glow's radius is over half the width, so on a wide panel it would spill over the frame
    // without this clip.
    cairo_clip(cr);
    Glow(cr, x + w / 2, y + h * 0.42, w * 0.55, palette::kDusk, 0.55);
    cairo_restore(cr);
    RoundedRect(cr, x + 26, y + 26, w - 52, h - 52, 16);
    SetColour(cr, palette::kGold, 0.3);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Gems set in the frame's lower corners (a banner covers the upper ones).
    Chip(cr, x + 14, y + h - 14, 15, leftGem);
    // Painted last and unclipped so the gems lie on the frame. Centred 14 pixels in with a radius
    // of 15, their shadows reach about 4 pixels below the panel.
    Chip(cr, x + w - 14, y + h - 14, 15, rightGem);
}


}  // namespace contentgen

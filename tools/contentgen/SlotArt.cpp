// The slot machine of "data/gui/interface": a plum cabinet with gold-rimmed windows over five
// glass tubes (one per chip colour, the fifth purple one bought with crystals), their glowing
// fills, the cream reel strip behind the symbols, the four symbols (hourglass, clover, star,
// crystal), the glowing pay line of a spin, and the small dialog that sells the fifth reel.
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"

#include <cmath>
#include <string>

namespace contentgen {

namespace {

// One pi for the whole half-circle and full-circle arithmetic below; cairo measures angles in
// radians, and with y pointing down they grow clockwise.
constexpr double kPi = 3.14159265358979323846;

// Bars as the layout places them, relative to the cabinet at (40, 570).
constexpr int kBarLeft[5] = {40, 108, 176, 244, 312};
// The tube's own rectangle. Cabinet cuts each window 3 units wider on every side, so a 40 by 138
// tube sits in a 46 by 144 opening that starts at y 13.
constexpr int kBarTop = 16;
constexpr int kBarWidth = 40;
constexpr int kBarHeight = 138;

// Stands apart from palette::kChips because the fifth tube has no chip colour there; the closed
// slot and the glow behind the buy picture use it too.
const Colour kPurple{0.62, 0.36, 0.92};

// Index 0 is purple and 1 to 4 shift down by one into kChips, so 3 gives kChips[2], the green also
// used for the clover and the buy button. The range is not checked, so callers must stay within 0
// to 4.
Colour BarColour(int colour) { return colour == 0 ? kPurple : palette::kChips[colour - 1]; }

// A gold-rimmed plaque with a short soft shadow that stays inside the canvas, dark inside.
void Plaque(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The frame goes first and the dark fill then covers its middle from 6 units in. The inner
    // corner is r - 5, so r must stay above 5; the callers pass 16 and 20.
    PaintGoldFrame(cr, x, y, w, h, r, 5.0);
    RoundedRect(cr, x + 6, y + 6, w - 12, h - 12, r - 5);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
}

// The cabinet: a plum panel in a gold rim, with a window cut for every tube.
void Cabinet(cairo_t* cr, int width, int height) {
    // The saved state lets the window clip be dropped again before the gold lips are drawn.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    for (int i = 0; i < 5; ++i) RoundedRect(cr, kBarLeft[i] - 3, kBarTop - 3, kBarWidth + 6, kBarHeight + 6, 10);
    // The outer rectangle and the five windows form one path. Under the even-odd rule a point
    // inside a window lies within two shapes and so falls outside the clip, which keeps the
    // windows transparent. The rule must be set before the clip is taken, and goes back to winding
    // so that later fills are not affected.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Plaque(cr, 6, 4, width - 12, height - 12, 16);
    // Half a unit further in than the dark fill of Plaque, which leaves a thin dark line between
    // the gold rim and the plum panel.
    RoundedRect(cr, 12.5, 10.5, width - 25, height - 25, 11);
    FillLinear(cr, 0, 10, 0, height - 14,
               {{0, Mix(palette::kPlum, palette::kDusk, 0.45)}, {0.5, palette::kPlum}, {1, Mix(palette::kPlum, palette::kNight, 0.5)}});
    // Rivets between the windows and a gloss band along the top.
    for (int i = 0; i < 6; ++i) {
        // The step of 68 is the distance between bars and must follow kBarLeft. The rivets land at
        // 26, 94, 162 and so on to 366: 94 is midway between the first bar's right edge at 80 and
        // the second's left edge at 108.
        const double x = kBarLeft[0] - 14 + i * 68.0;
        Glow(cr, x, height / 2.0 - 4, 6, palette::kGold, 0.5);
        cairo_arc(cr, x, height / 2.0 - 4, 2.6, 0, 2 * kPi);
        SetColour(cr, palette::kGold);
        cairo_fill(cr);
    }
    RoundedRect(cr, 18, 12, width - 36, 3, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
    // Gold lips round the windows.
    for (int i = 0; i < 5; ++i) {
        // Drawn after the clip is gone, because the stroke is centred on the window's edge and its
        // inner half, 1.25 units, would otherwise be cut away.
        RoundedRect(cr, kBarLeft[i] - 3, kBarTop - 3, kBarWidth + 6, kBarHeight + 6, 10);
        SetColour(cr, palette::kGold, 0.9);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

// A glass tube tinted with its colour: dark inside, a coloured rim and a gloss stripe.
void TubeBack(cairo_t* cr, int width, int height, Colour c) {
    RoundedRect(cr, 0.5, 0.5, width - 1, height - 1, 9);
    FillLinear(cr, 0, 0, width, 0,
               {{0, Mix(palette::kNight, c, 0.35)}, {0.5, Mix(palette::kNight, c, 0.18)}, {1, Mix(palette::kNight, c, 0.4)}});
    // An inset of 1.5 with a 2 unit stroke puts the rim between 0.5 and 2.5 from the edge, so the
    // canvas does not cut it.
    RoundedRect(cr, 1.5, 1.5, width - 3, height - 3, 8);
    SetColour(cr, Lighter(c, 0.25), 0.85);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRect(cr, 6, 6, 6, height - 12, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);
}

// The tube's liquid: a glowing column of its colour with a gloss and bubbles.
void TubeFill(cairo_t* cr, int width, int height, Colour c) {
    // Unlike the tube's back, the liquid fills its canvas to the edges and has no rim. The shading
    // runs across the width, brightest a little left of the middle, which makes the flat column
    // look round.
    RoundedRect(cr, 0, 0, width, height, 7);
    FillLinear(cr, 0, 0, width, 0, {{0, Darker(c, 0.1)}, {0.45, Lighter(c, 0.35)}, {1, Darker(c, 0.25)}});
    GlossCap(cr, width * 0.38, height * 0.5, width * 0.16, height * 0.46, 0.45, 0.1);
    for (int i = 0; i < 5; ++i) {
        // Fixed places instead of random ones: heights of 0.15, 0.32, 0.49, 0.66 and 0.83 of the
        // column, alternating right and left, with radii 2, 3, 4, 2, 3.
        const double y = height * (0.15 + 0.17 * i);
        const double x = width * (i % 2 == 0 ? 0.65 : 0.4);
        cairo_arc(cr, x, y, 2.0 + (i % 3), 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    }
}

// The reel strip behind the symbols: cream, shaded darker towards its ends like a drum.
void Strip(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 1, 1, width - 2, height - 2, 8);
    // The stops mirror each other round 0.5, so the top and bottom ends darken equally and the
    // brightest band lies in the middle of the strip.
    FillLinear(cr, 0, 0, 0, height,
               {{0, Darker(palette::kCream, 0.55)}, {0.22, palette::kCream}, {0.5, Lighter(palette::kCream, 0.6)},
                {0.78, palette::kCream}, {1, Darker(palette::kCream, 0.55)}});
    RoundedRect(cr, 1, 1, width - 2, height - 2, 8);
    SetColour(cr, palette::kHoney, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Paints the path the caller has just built. The fill keeps the path so that the same shape can be
// stroked on top, and the stroke then clears it, so the next shape starts fresh without a line
// joining it to this one. The line reaches 0.8 units outside the shape.
void Outline(cairo_t* cr, Colour fill, Colour line) {
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_fill_preserve(cr);
    SetColour(cr, line);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// Two triangles of glass joined by a waist 4 units wide, then sand, then the end caps. The half
// width comes from the height, so the canvas needs a width of about 0.68 times its height plus 8
// to hold the caps.
void Hourglass(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0, top = 3, bottom = height - 3, half = height * 0.34;
    cairo_move_to(cr, cx - half, top + 3);
    cairo_line_to(cr, cx + half, top + 3);
    cairo_line_to(cr, cx + 2, height / 2.0);
    cairo_line_to(cr, cx + half, bottom - 3);
    cairo_line_to(cr, cx - half, bottom - 3);
    cairo_line_to(cr, cx - 2, height / 2.0);
    cairo_close_path(cr);
    Outline(cr, Lighter(palette::kMint, 0.55), Darker(palette::kMint, 0.55));
    // Sand.
    cairo_move_to(cr, cx - half * 0.55, bottom - 4);
    cairo_line_to(cr, cx + half * 0.55, bottom - 4);
    cairo_line_to(cr, cx, height * 0.62);
    cairo_close_path(cr);
    SetColour(cr, palette::kHoney);
    cairo_fill(cr);
    // The caps come last so that they hide the glass ends: the upper one spans y 2 to 7 while the
    // glass starts at y 6.
    for (double y : {top + 1.5, bottom - 1.5}) {
        RoundedRect(cr, cx - half - 3, y - 2.5, 2 * half + 6, 5, 2.5);
        Outline(cr, palette::kGold, palette::kBark);
    }
}

// Four circles on the diagonals, each centred r from the middle with radius 1.05 r. Being slightly
// larger than r, they all cover the centre and leave no hole there. Each leaf is outlined before
// the next is filled, so later leaves overlap earlier outlines.
void Clover(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0, cy = height / 2.0 - 1, r = height * 0.2;
    const Colour leaf = palette::kChips[2];
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 4 + i * kPi / 2;
        cairo_arc(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, r * 1.05, 0, 2 * kPi);
        Outline(cr, Lighter(leaf, 0.15), Darker(leaf, 0.55));
    }
    // The stem starts at the centre and is drawn over the leaves, ending 2 units above the canvas
    // bottom.
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx + 2, cy + r * 1.6, cx + r, cy + r * 2.1, cx + r * 1.2, height - 2.0);
    SetColour(cr, Darker(leaf, 0.5));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    GlossCap(cr, cx - r * 0.6, cy - r * 0.8, r * 0.45, r * 0.3, 0.6, 0.1);
}

// Ten points 36 degrees apart, starting straight up and alternating between the outer and inner
// radius. With a height of 40 the radii are 18.8 and 8.46 and the top tip is at y 2.2. The two
// lower tips reach down just 0.81 of the outer radius, which the one unit shift of the centre
// partly evens out.
void Star(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0, cy = height / 2.0 + 1, outer = height * 0.47, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        else cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    cairo_close_path(cr);
    Outline(cr, palette::kGold, palette::kBark);
    GlossCap(cr, cx, cy - outer * 0.3, outer * 0.35, outer * 0.22, 0.7, 0.1);
}

// A cut crystal: crown, pavilion and facets.
void Crystal(cairo_t* cr, int width, int height) {
    // All measures are shares of the canvas, so the same painter serves the icon, the gem of the
    // dialog and the smaller crystal in BuyPicture. At a height of 50 the flat top is at 6, the
    // widest line at 19 and the tip at 47.
    const double cx = width / 2.0, top = height * 0.12, girdle = height * 0.38, tip = height * 0.94;
    const double half = width * 0.42, table = width * 0.22;
    const Colour c{0.40, 0.80, 1.0};
    cairo_move_to(cr, cx - table, top);
    cairo_line_to(cr, cx + table, top);
    cairo_line_to(cr, cx + half, girdle);
    cairo_line_to(cr, cx, tip);
    cairo_line_to(cr, cx - half, girdle);
    cairo_close_path(cr);
    Outline(cr, c, Darker(c, 0.6));
    // Two open lines in one stroke: the widest line across, then a zigzag from the top's left
    // corner down to the tip and back up to its right corner.
    cairo_move_to(cr, cx - half, girdle);
    cairo_line_to(cr, cx + half, girdle);
    cairo_move_to(cr, cx - table, top);
    cairo_line_to(cr, cx - table * 0.5, girdle);
    cairo_line_to(cr, cx, tip);
    cairo_line_to(cr, cx + table * 0.5, girdle);
    cairo_line_to(cr, cx + table, top);
    SetColour(cr, Darker(c, 0.45), 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Half-transparent white over the left part of the crown, painted last so the facet lines
    // still show through it.
    cairo_move_to(cr, cx - table, top);
    cairo_line_to(cr, cx + table * 0.2, top);
    cairo_line_to(cr, cx - table * 0.3, girdle);
    cairo_line_to(cr, cx - half, girdle);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
}

// The pay line and glow round the reels while they turn; transparent elsewhere.
void MiddleFrame(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 3, 3, width - 6, height - 6, 14);
    SetColour(cr, palette::kGold, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, 7, 7, width - 14, height - 14, 11);
    SetColour(cr, Lighter(palette::kGold, 0.6), 0.4);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double mid = height / 2.0;
    // Alpha is zero at both ends and full strength from 10 to 90 percent of the width, so the line
    // fades out before it meets the frame.
    cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, width, 0);
    AddStop(line, 0, palette::kHoney, 0.0);
    AddStop(line, 0.1, palette::kGold, 0.75);
    AddStop(line, 0.9, palette::kGold, 0.75);
    AddStop(line, 1, palette::kHoney, 0.0);
    cairo_rectangle(cr, 6, mid - 1.5, width - 12, 3);
    cairo_set_source(cr, line);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so the one from the create call is released here,
    // or the pattern would leak.
    cairo_pattern_destroy(line);
    for (double x : {10.0, width - 10.0}) {
        cairo_move_to(cr, x, mid - 7);
        // The side of the canvas decides the direction, so both arrows point inwards: the left one
        // from x 10 to 18, the right one from width - 10 to width - 18.
        cairo_line_to(cr, x + (x < width / 2.0 ? 8 : -8), mid);
        cairo_line_to(cr, x, mid + 7);
        cairo_close_path(cr);
        SetColour(cr, palette::kGold);
        cairo_fill(cr);
    }
    Sparkle(cr, 14, 14, 9, 0.9);
    Sparkle(cr, width - 14, height - 14, 9, 0.9);
}

// The closed fifth slot: a purple glass case with a padlock.
void BuyBack(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 1, 1, width - 2, height - 2, 10);
    FillLinear(cr, 0, 0, 0, height, {{0, Mix(kPurple, palette::kNight, 0.35)}, {1, Mix(kPurple, palette::kNight, 0.7)}});
    RoundedRect(cr, 2, 2, width - 4, height - 4, 9);
    SetColour(cr, Lighter(kPurple, 0.35), 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Padlock low in the case.
    const double cx = width / 2.0, y = height - 40;
    // From pi to two pi the arc runs over the top, as y points down. The shackle is drawn before
    // the body, which then covers its lower ends; at 17 units across with its stroke it stays
    // narrower than the 20 unit body.
    cairo_arc(cr, cx, y, 7, kPi, 2 * kPi);
    SetColour(cr, palette::kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, cx - 10, y, 20, 17, 4);
    Outline(cr, palette::kGold, palette::kBark);
    cairo_arc(cr, cx, y + 8, 2.5, 0, 2 * kPi);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
}

// The buy picture: a crystal with a plus badge.
void BuyPicture(cairo_t* cr, int width, int height) {
    Glow(cr, width / 2.0, height * 0.4, width * 0.6, kPurple, 0.6);
    cairo_save(cr);
    // Crystal draws from the origin, so a shift of 2 with a width 4 smaller keeps it centred on
    // the canvas. The restore puts the badge back into canvas coordinates.
    cairo_translate(cr, 2, 0);
    Crystal(cr, width - 4, static_cast<int>(height * 0.62));
    cairo_restore(cr);
    // The badge reaches down to 0.8 of the height plus 0.3 of the width, so the canvas must be a
    // little over 1.5 times as tall as it is wide or the circle is cut off.
    const double cx = width / 2.0, cy = height * 0.8, r = width * 0.3;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Outline(cr, palette::kChips[2], Darker(palette::kChips[2], 0.6));
    // Both bars go into one path and are filled together; under the winding rule their crossing
    // stays white.
    cairo_rectangle(cr, cx - r * 0.55, cy - 1.8, r * 1.1, 3.6);
    cairo_rectangle(cr, cx - 1.8, cy - r * 0.55, 3.6, r * 1.1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Built from the same layers and insets as the cabinet, with rounder corners and without the
// window clip, since nothing has to show through.
void DialogBack(cairo_t* cr, int width, int height) {
    Plaque(cr, 6, 4, width - 12, height - 12, 20);
    RoundedRect(cr, 12.5, 10.5, width - 25, height - 25, 15);
    FillLinear(cr, 0, 14, 0, height - 14,
               {{0, Mix(palette::kPlum, palette::kDusk, 0.5)}, {1, Mix(palette::kPlum, palette::kNight, 0.45)}});
    RoundedRect(cr, 22, 18, width - 44, 14, 7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.1);
    cairo_fill(cr);
    Sparkle(cr, 30, 30, 10, 0.8);
    Sparkle(cr, width - 30, height - 30, 10, 0.8);
}

}  // namespace

// Ties each layout picture name to the function that paints it at the given size. Pictures with
// the same look share a painter, as both crystals do. The fixed names are listed first and the
// tube pictures are added by the loop.
LayoutPainters SlotPainters() {
    LayoutPainters painters = {
        {"slot/frames/frame_5", Cabinet},
        {"slot/frames/middle_frame_5", MiddleFrame},
        {"slot/slot_back/slot_back", Strip},
        {"slot/icons/time_ico", Hourglass},
        {"slot/icons/luck_ico", Clover},
        {"slot/icons/score_ico", Star},
        {"slot/icons/gem_ico", Crystal},
        {"slot/buy_slot/slot_buy_back", BuyBack},
        {"slot/buy_slot/slot_buy", BuyPicture},
        {"slot/frame_back", DialogBack},
        {"slot/buy/in", [](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 4, palette::kChips[2], false); }},
        {"slot/buy/ac", [](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 4, palette::kChips[2], true); }},
        {"slot/buy/sh", ButtonShadow},
        {"slot/gem", Crystal},
        {"slot/text_on_but", PaintBox},
        {"slot/slot_cost", PaintBox},
        {"slot/buy_txt", PaintBox},
        {"slot/slot_tips_txt", PaintBox},
    };
    // The order must match BarColour, as one index picks both name and colour: 1 gives
    // "slot/colors/red/red_back" together with kChips[0].
    const char* names[5] = {"purple", "red", "blue", "green", "yellow"};
    for (int colour = 0; colour <= 4; ++colour) {
        const std::string folder = std::string("slot/colors/") + names[colour] + "/" + names[colour];
        const Colour c = BarColour(colour);
        // The colour is captured by value because the painter runs after this loop, and its local
        // c, are gone.
        painters[folder + "_back"] = [c](cairo_t* cr, int w, int h) { TubeBack(cr, w, h, c); };
        // Purple gets a back but no fill picture here.
        if (colour != 0) painters[folder + "_full"] = [c](cairo_t* cr, int w, int h) { TubeFill(cr, w, h, c); };
    }
    return painters;
}

}  // namespace contentgen

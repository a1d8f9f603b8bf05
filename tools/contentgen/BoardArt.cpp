// The play screen's layout, "data/gui/interface": the board's chips, each colour a gem of its
// own cut (round ruby, diamond sapphire, hexagonal emerald, pentagonal topaz), the four bonus
// chips as gold-set medallions with their emblems, the chain's arrow and the chessboard under
// the board. Centre and corner elements are boxes read for their positions only.
#include "tools/contentgen/BoardArt.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"

#include <cmath>
#include <string>

namespace contentgen {

namespace {

// A gem outline: sides 0 is a circle, otherwise a regular polygon with slightly rounded
// corners, its first corner at angle `turn` (radians, 0 pointing up).
void GemPath(cairo_t* cr, double cx, double cy, double r, int sides, double turn) {
    cairo_new_sub_path(cr);
    if (sides == 0) {
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        return;
    }
    const double round = r * 0.16;
    for (int i = 0; i < sides; ++i) {
        const double a0 = turn + 2 * M_PI * i / sides - M_PI / 2;
        const double a1 = turn + 2 * M_PI * (i + 1) / sides - M_PI / 2;
        const double a2 = turn + 2 * M_PI * (i + 2) / sides - M_PI / 2;
        // Each corner is cut by a curve between points a little before and after it.
        const double px = cx + r * std::cos(a1), py = cy + r * std::sin(a1);
        const double inX = px + (cx + r * std::cos(a0) - px) * round / r, inY = py + (cy + r * std::sin(a0) - py) * round / r;
        const double outX = px + (cx + r * std::cos(a2) - px) * round / r, outY = py + (cy + r * std::sin(a2) - py) * round / r;
        if (i == 0) cairo_move_to(cr, inX, inY); else cairo_line_to(cr, inX, inY);
        cairo_curve_to(cr, px, py, px, py, outX, outY);
    }
    cairo_close_path(cr);
}

// A glossy cut gem: soft shadow, dark rim, lit body, an inner table facet, gloss and sparkle.
void Gem(cairo_t* cr, double cx, double cy, double r, int sides, double turn, Colour c) {
    cairo_save(cr);
    cairo_translate(cr, 0, r * 0.1);
    for (int i = 0; i < 4; ++i) {
        GemPath(cr, cx, cy, r * (1.04 + 0.03 * i), sides, turn);
        cairo_set_source_rgba(cr, 0.08, 0.0, 0.1, 0.12);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    GemPath(cr, cx, cy, r, sides, turn);
    SetColour(cr, Darker(c, 0.5));
    cairo_fill(cr);
    GemPath(cr, cx, cy, r * 0.9, sides, turn);
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    AddStop(body, 0, Lighter(c, 0.55));
    AddStop(body, 0.5, c);
    AddStop(body, 1, Darker(c, 0.32));
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // The table facet and the bevel lines from it to the corners.
    GemPath(cr, cx, cy, r * 0.52, sides, turn);
    cairo_pattern_t* table = cairo_pattern_create_linear(cx, cy - r * 0.5, cx, cy + r * 0.5);
    AddStop(table, 0, Lighter(c, 0.35), 0.95);
    AddStop(table, 1, Darker(c, 0.08), 0.55);
    cairo_set_source(cr, table);
    cairo_fill_preserve(cr);
    SetColour(cr, Lighter(c, 0.6), 0.5);
    cairo_set_line_width(cr, r * 0.04);
    cairo_stroke(cr);
    if (sides > 0) {
        for (int i = 0; i < sides; ++i) {
            const double a = turn + 2 * M_PI * i / sides - M_PI / 2;
            cairo_move_to(cr, cx + r * 0.52 * std::cos(a), cy + r * 0.52 * std::sin(a));
            cairo_line_to(cr, cx + r * 0.86 * std::cos(a), cy + r * 0.86 * std::sin(a));
        }
        SetColour(cr, Lighter(c, 0.5), 0.35);
        cairo_stroke(cr);
    }
    // Gloss over the top half and a bounce light below.
    cairo_save(cr);
    GemPath(cr, cx, cy, r * 0.9, sides, turn);
    cairo_clip(cr);
    GlossCap(cr, cx, cy - r * 0.45, r * 0.7, r * 0.4, 0.8, 0.04);
    cairo_restore(cr);
    cairo_set_line_width(cr, r * 0.07);
    cairo_arc(cr, cx, cy, r * 0.74, M_PI * 0.25, M_PI * 0.75);
    SetColour(cr, Lighter(c, 0.55), 0.4);
    cairo_stroke(cr);
    Sparkle(cr, cx - r * 0.36, cy - r * 0.42, r * 0.24, 0.95);
}

// The cut of each colour, in colour order red, blue, green, yellow.
struct Cut {
    int sides;
    double turn;
};
constexpr Cut kCuts[4] = {{0, 0.0}, {4, 0.0}, {6, M_PI / 6}, {5, 0.0}};

void PaintChip(cairo_t* cr, int width, int height, int colour) {
    BoardGem(cr, width / 2.0, height / 2.0 - 1, std::min(width, height), colour);
}

// A gold-set medallion: a bezel of gold around a glossy disc of the given colour.
void Medallion(cairo_t* cr, double cx, double cy, double r, Colour disc) {
    Glow(cr, cx, cy, r * 1.15, palette::kGold, 0.45);
    cairo_arc(cr, cx, cy + r * 0.08, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.08, 0.0, 0.1, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* bezel = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    AddStop(bezel, 0, Lighter(palette::kGold, 0.55));
    AddStop(bezel, 0.5, palette::kGold);
    AddStop(bezel, 1, Darker(palette::kHoney, 0.25));
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * M_PI);
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.3, r * 0.05, cx, cy, r * 0.85);
    AddStop(body, 0, Lighter(disc, 0.4));
    AddStop(body, 0.6, disc);
    AddStop(body, 1, Darker(disc, 0.45));
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
}

void MedallionGloss(cairo_t* cr, double cx, double cy, double r) {
    GlossCap(cr, cx, cy - r * 0.42, r * 0.6, r * 0.32, 0.7, 0.0);
}

// A round black bomb with a fuse and its spark, centred on (cx, cy).
void Bomb(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy + r * 0.1, r, 0, 2 * M_PI);
    cairo_pattern_t* shell = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.25, r * 0.05, cx, cy, r * 1.1);
    cairo_pattern_add_color_stop_rgb(shell, 0, 0.55, 0.5, 0.62);
    cairo_pattern_add_color_stop_rgb(shell, 0.5, 0.18, 0.14, 0.24);
    cairo_pattern_add_color_stop_rgb(shell, 1, 0.05, 0.03, 0.08);
    cairo_set_source(cr, shell);
    cairo_fill(cr);
    cairo_pattern_destroy(shell);
    RoundedRect(cr, cx - r * 0.28, cy - r * 1.0, r * 0.56, r * 0.32, r * 0.08);
    SetColour(cr, palette::kGold);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - r * 0.95);
    cairo_curve_to(cr, cx + r * 0.1, cy - r * 1.4, cx + r * 0.6, cy - r * 1.2, cx + r * 0.7, cy - r * 1.45);
    SetColour(cr, palette::kCream);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    Glow(cr, cx + r * 0.72, cy - r * 1.48, r * 0.6, {1.0, 0.6, 0.2}, 0.9);
    Sparkle(cr, cx + r * 0.72, cy - r * 1.48, r * 0.38, 1.0);
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.2, r * 0.22, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

// A lightning bolt from top to bottom, size s, with a white core in a gold edge.
void Bolt(cairo_t* cr, double cx, double cy, double s) {
    const double p[][2] = {{0.12, -1.0}, {-0.5, 0.12}, {-0.04, 0.12}, {-0.2, 1.0}, {0.52, -0.22}, {0.06, -0.22}, {0.3, -1.0}};
    Glow(cr, cx, cy, s * 1.3, {1.0, 0.95, 0.6}, 0.7);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx + p[0][0] * s, cy + p[0][1] * s);
        for (const auto& point : p) cairo_line_to(cr, cx + point[0] * s, cy + point[1] * s);
        cairo_close_path(cr);
        if (pass == 0) {
            SetColour(cr, palette::kHoney);
            cairo_set_line_width(cr, s * 0.22);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        } else {
            cairo_pattern_t* fill = cairo_pattern_create_linear(cx, cy - s, cx, cy + s);
            cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 0.92);
            cairo_pattern_add_color_stop_rgb(fill, 1, 1.0, 0.86, 0.35);
            cairo_set_source(cr, fill);
            cairo_fill(cr);
            cairo_pattern_destroy(fill);
        }
    }
}

// Two links of a chain across the lower part of a medallion.
void ChainLinks(cairo_t* cr, double cx, double cy, double r) {
    for (int i = -1; i <= 1; i += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + i * r * 0.42, cy + r * 0.62);
        cairo_rotate(cr, i * 0.5);
        cairo_scale(cr, r * 0.34, r * 0.2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, palette::kBark);
        cairo_set_line_width(cr, r * 0.17);
        cairo_stroke_preserve(cr);
        SetColour(cr, Lighter(palette::kGold, 0.3));
        cairo_set_line_width(cr, r * 0.09);
        cairo_stroke(cr);
    }
}

void PaintBonus(cairo_t* cr, int width, int height, int kind) {
    BoardBonus(cr, width / 2.0, height / 2.0, std::min(width, height), kind);
}

// The chain's arrow, pointing down: a cream arrowhead with a gold edge and a soft shadow.
void PaintArrow(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0;
    const auto path = [&](double dy) {
        cairo_move_to(cr, cx, height - 3 + dy);
        cairo_line_to(cr, width - 3, height * 0.42 + dy);
        cairo_line_to(cr, cx + width * 0.18, height * 0.48 + dy);
        cairo_line_to(cr, cx + width * 0.16, 3 + dy);
        cairo_line_to(cr, cx - width * 0.16, 3 + dy);
        cairo_line_to(cr, cx - width * 0.18, height * 0.48 + dy);
        cairo_line_to(cr, 3, height * 0.42 + dy);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path(1.5);
    cairo_set_source_rgba(cr, 0.1, 0.0, 0.12, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    path(0);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(fill, 0, palette::kCream);
    AddStop(fill, 1, Lighter(palette::kGold, 0.2));
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    SetColour(cr, palette::kHoney);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The chessboard under the chips: a gold-framed plum board of 8 by 8 soft squares, 60 units
// each, inside a 12-unit frame.
void PaintChessboard(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 0, 0, width, height, 26);
    cairo_pattern_t* frame = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(frame, 0, Lighter(palette::kGold, 0.4));
    AddStop(frame, 0.5, palette::kHoney);
    AddStop(frame, 1, Darker(palette::kHoney, 0.3));
    cairo_set_source(cr, frame);
    cairo_fill(cr);
    cairo_pattern_destroy(frame);
    const double inset = 12;
    const double side = (width - 2 * inset) / 8.0;
    RoundedRect(cr, inset - 2, inset - 2, width - 2 * inset + 4, height - 2 * inset + 4, 18);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    cairo_save(cr);
    RoundedRect(cr, inset, inset, width - 2 * inset, height - 2 * inset, 16);
    cairo_clip(cr);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const bool light = (row + column) % 2 == 0;
            const Colour c = light ? Mix(palette::kPlum, palette::kDusk, 0.35) : Mix(palette::kPlum, palette::kNight, 0.35);
            cairo_rectangle(cr, inset + column * side, inset + row * side, side, side);
            SetColour(cr, c, 0.96);
            cairo_fill(cr);
        }
    }
    // A warm light over the middle, darker corners.
    Glow(cr, width / 2.0, height * 0.45, width * 0.6, palette::kDusk, 0.35);
    cairo_pattern_t* vignette = cairo_pattern_create_radial(width / 2.0, height / 2.0, width * 0.3, width / 2.0,
                                                            height / 2.0, width * 0.75);
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0.05, 0.0, 0.08, 0.45);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
    cairo_restore(cr);
    RoundedRect(cr, 4, 4, width - 8, height - 8, 22);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace

void BoardGem(cairo_t* cr, double cx, double cy, double side, int colour) {
    const Cut cut = kCuts[colour];
    const double r = side * (cut.sides == 4 ? 0.47 : 0.43);
    Gem(cr, cx, cy, r, cut.sides, cut.turn, palette::kChips[colour]);
}

void BoardBonus(cairo_t* cr, double cx, double cy, double side, int kind) {
    const double r = side * 0.44;
    switch (kind) {
        case 1:  // bomb
            Medallion(cr, cx, cy, r, {0.93, 0.36, 0.22});
            MedallionGloss(cr, cx, cy, r);
            Bomb(cr, cx - r * 0.06, cy + r * 0.12, r * 0.46);
            break;
        case 2:  // lightning
            Medallion(cr, cx, cy, r, {0.38, 0.3, 0.86});
            MedallionGloss(cr, cx, cy, r);
            Bolt(cr, cx, cy, r * 0.62);
            break;
        case 3:  // chained bomb
            Medallion(cr, cx, cy, r, {0.86, 0.22, 0.5});
            MedallionGloss(cr, cx, cy, r);
            Bomb(cr, cx - r * 0.06, cy + r * 0.02, r * 0.4);
            ChainLinks(cr, cx, cy, r);
            break;
        default:  // chained lightning
            Medallion(cr, cx, cy, r, {0.16, 0.62, 0.66});
            MedallionGloss(cr, cx, cy, r);
            Bolt(cr, cx, cy - r * 0.1, r * 0.52);
            ChainLinks(cr, cx, cy, r);
            break;
    }
    Sparkle(cr, cx - r * 0.5, cy - r * 0.55, r * 0.2, 0.9);
}

LayoutPainters InterfacePainters() {
    LayoutPainters painters;
    const char* const colours[4] = {"red", "blue", "green", "yellow"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::string("field/chips/") + colours[i];
        painters[name + "_chip"] = [i](cairo_t* cr, int w, int h) { PaintChip(cr, w, h, i); };
        painters[name + "_c"] = PaintBox;
    }
    const char* const bonuses[4] = {"bomb", "lightning", "chain_bomb", "chain_light"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::string("field/") + bonuses[i];
        painters[name] = [i](cairo_t* cr, int w, int h) { PaintBonus(cr, w, h, i + 1); };
        painters[name + "_c"] = PaintBox;
    }
    painters["field/chips/l_t"] = PaintBox;
    painters["field/chips/r_b"] = PaintBox;
    painters["field/arrow/arrow"] = PaintArrow;
    painters["field/chess/chees"] = PaintChessboard;
    return painters;
}

}  // namespace contentgen

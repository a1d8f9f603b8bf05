// The level start and summary dialogs: the panel and its title banner, the sunken plaques of
// the description, the quests, the stars, the score and the crystals, the three stars as
// empty sockets and pale, flat fills of the same shape, and the dialogs' buttons.
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"
#include "tools/contentgen/ShopArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace contentgen {

namespace {

void Panel(cairo_t* cr, int width, int height) { FramedPanel(cr, 14, 10, width - 28, height - 30, palette::kChips[2], palette::kChips[3]); }

void Title(cairo_t* cr, int width, int height) { PaintBanner(cr, 58, width - 58, 14, height - 26); }

// A five-pointed star, point up, filling the canvas less a margin.
void StarPath(cairo_t* cr, int width, int height, double margin) {
    const double cx = width / 2.0;
    const double outer = std::min(double(width), height * 1.05) / 2.0 - margin;
    const double cy = height / 2.0 + outer * 0.08;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : outer * 0.5;
        const double a = -M_PI / 2 + i * M_PI / 5;
        if (i == 0) {
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        } else {
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

// Where the summary star's outline runs (its margin in the picture) and the width of the dark
// band along it: the socket and its fill share one shape.
constexpr double kStarMargin = 6;
constexpr double kStarBand = 9;

// The empty star: a dark socket in a dark band with a dim rim, so that any part the fill leaves
// open reads as missing, even beside the dim fill of a star on its way.
void StarSocket(cairo_t* cr, int width, int height) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StarPath(cr, width, height, kStarMargin);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, kStarBand);
    cairo_stroke_preserve(cr);
    FillLinear(cr, 0, 0, 0, height, {{0, palette::kNight}, {1, Mix(palette::kNight, palette::kPlum, 0.6)}});
    StarPath(cr, width, height, kStarMargin);
    SetColour(cr, Mix(palette::kGold, palette::kPlum, 0.75), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A glossy gold star with a gloss and a sparkle: the score plaque's emblem.
void GoldStar(cairo_t* cr, int width, int height) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StarPath(cr, width, height, 8);
    cairo_pattern_t* body = cairo_pattern_create_radial(width * 0.42, height * 0.35, 4, width / 2.0, height / 2.0,
                                                        height * 0.55);
    AddStop(body, 0, Lighter(palette::kGold, 0.7));
    AddStop(body, 0.55, palette::kGold);
    AddStop(body, 1, palette::kHoney);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    SetColour(cr, Darker(palette::kHoney, 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_save(cr);
    StarPath(cr, width, height, 8);
    cairo_clip(cr);
    GlossCap(cr, width / 2.0, height * 0.3, width * 0.36, height * 0.2, 0.55, 0.05);
    cairo_restore(cr);
    Sparkle(cr, width * 0.36, height * 0.3, width * 0.07, 0.9);
}

// The summary star's fill, which rises with the quests' share: the socket's whole shape, its
// dark band included, in a pale, flat straw tone with a thin honey edge and no gloss or sparkle.
// A part-filled star so shows its dark point, and only an earned star, whose glow and sparkle
// effects play over this fill, looks lit; the summary draws a star on its way in a dim silver.
void StarFill(cairo_t* cr, int width, int height) {
    const Colour straw = Mix(palette::kGold, palette::kCream, 0.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StarPath(cr, width, height, kStarMargin);
    SetColour(cr, Mix(palette::kHoney, palette::kBark, 0.35));
    cairo_set_line_width(cr, kStarBand);
    cairo_stroke_preserve(cr);
    FillLinear(cr, 0, 0, 0, height, {{0, straw}, {1, Mix(straw, palette::kHoney, 0.2)}});
    StarPath(cr, width, height, kStarMargin);
    SetColour(cr, straw);
    cairo_set_line_width(cr, kStarBand - 4);
    cairo_stroke(cr);
}

// A plaque with a little emblem at its right end: the score's star or a crystal.
void ValuePlaque(cairo_t* cr, int width, int height, bool crystal) {
    PaintPlaque(cr, width, height);
    const double cx = width - 26.0;
    const double cy = height / 2.0;
    Glow(cr, cx, cy, 24, crystal ? palette::kMint : palette::kGold, 0.4);
    if (crystal) {
        Crystal(cr, cx, cy, 30);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, cx - 23, cy - 23);
    GoldStar(cr, 46, 46);
    cairo_restore(cr);
}

void Shadow(cairo_t* cr, int width, int height) { ButtonShadow(cr, width, height); }

// The three images of a button: prefix + "in" / "ac" (or "_in" for the summary's), and its shadow.
void AddButton(LayoutPainters& painters, const std::string& prefix, Colour body, ButtonIcon icon) {
    painters[prefix + "sh"] = Shadow;
    painters[prefix + "in"] = [body, icon](cairo_t* cr, int w, int h) { PaintIconButton(cr, w, h, body, false, icon); };
    painters[prefix + "ac"] = [body, icon](cairo_t* cr, int w, int h) { PaintIconButton(cr, w, h, body, true, icon); };
}

}  // namespace

LayoutPainters StartEndDialogPainters() {
    const Colour back = Mix(palette::kChips[0], palette::kDusk, 0.45);
    const Colour go = Mix(palette::kChips[2], palette::kMint, 0.3);
    const Colour replay = Mix(palette::kHoney, palette::kDusk, 0.25);
    const Colour shop = Mix(palette::kChips[1], palette::kPlum, 0.35);
    LayoutPainters painters = {
        {"back", Panel},
        {"title", Title},
        {"start/title_txt", PaintBox},
        {"start/tale", PaintPlaque},
        {"start/level_txt", PaintBox},
        {"start/quests", PaintPlaque},
        {"start/level_quest", PaintBox},
        {"start/upgrades", PaintBox},
        {"end/stars", PaintPlaque},
        {"end/goals", PaintPlaque},
        {"end/quests_competed", PaintBox},
        {"end/score", [](cairo_t* cr, int w, int h) { ValuePlaque(cr, w, h, false); }},
        {"end/gems", [](cairo_t* cr, int w, int h) { ValuePlaque(cr, w, h, true); }},
        {"end/score_txt", PaintBox},
        {"end/score_count", PaintBox},
        {"end/gems_txt", PaintBox},
        {"end/gems_count", PaintBox},
    };
    AddButton(painters, "start/menu/", back, ButtonIcon::kBack);
    AddButton(painters, "start/done/", go, ButtonIcon::kPlay);
    // The shop's button carries the game's caption, so its picture is a plain pill.
    painters["start/upgrades/sh"] = Shadow;
    painters["start/upgrades/in"] = [shop](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 8, shop, false); };
    painters["start/upgrades/ac"] = [shop](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 8, shop, true); };
    AddButton(painters, "end/menu/menu_", back, ButtonIcon::kBack);
    AddButton(painters, "end/restart/restart_", replay, ButtonIcon::kReplay);
    AddButton(painters, "end/next/next_", go, ButtonIcon::kRight);
    for (int i = 0; i < 3; ++i) {
        const std::string base = "end/star" + std::to_string(i) + "/";
        painters[base + "in"] = StarSocket;
        painters[base + "ac"] = StarFill;
    }
    return painters;
}

}  // namespace contentgen

// The chapter map: a dusk backdrop, the title banner, the gold star and crystal counters, the
// framed chapter pictures (each chapter's landscape), the round glossy level
// badges with their star plates, the padlocks, the veil over a locked chapter and the paging
// arrows.
#include "tools/contentgen/Backdrops.h"
#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"
#include "tools/contentgen/ShopArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace contentgen {

namespace {

// Builds the outline only; the caller strokes or fills it. The ten corners lie 36 degrees apart
// and alternate between the two radii, starting straight up because y grows downwards: corner 0 is
// at (cx, cy - outer), corner 1 at the inner radius up and to the right. Any path begun before is
// dropped.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? outer : inner;
        if (i == 0) {
            cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        } else {
            cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        }
    }
    cairo_close_path(cr);
}

// A glossy gold star with a dark rim and a highlight, its points radius r.
void GoldStar(cairo_t* cr, double cx, double cy, double r, bool glow) {
    if (glow) Glow(cr, cx, cy, r * 1.5, palette::kGold, 0.45);
    // Mitred joins would run out in spikes beyond the star's points.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The same star a little lower and half transparent, as a soft shadow under the rim.
    StarPath(cr, cx, cy + r * 0.06, r, r * 0.48);
    SetColour(cr, palette::kBark, 0.55);
    cairo_set_line_width(cr, r * 0.22);
    cairo_stroke(cr);
    StarPath(cr, cx, cy, r, r * 0.48);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, r * 0.14);
    // The stroke is centred on the outline and the fill then covers its inner half, so of a width
    // of 0.14 r only 0.07 r shows. The path is preserved for that fill.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.35, r * 0.05, cx, cy, r);
    AddStop(fill, 0, Lighter(palette::kGold, 0.7));
    AddStop(fill, 0.5, palette::kGold);
    AddStop(fill, 1, palette::kHoney);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    // Drops our own reference; the context holds another for as long as the pattern is its source.
    // Each pattern created in these painters needs this call.
    cairo_pattern_destroy(fill);
    StarPath(cr, cx - r * 0.08, cy - r * 0.12, r * 0.5, r * 0.22);
    cairo_set_source_rgba(cr, 1, 1, 0.95, 0.45);
    cairo_fill(cr);
}

void PaintBack(cairo_t* cr, int width, int height) {
    DuskBackdrop(cr, width, height);
    Scatter scatter(71);
    // Multiplying two draws crowds the stars towards the top: two draws of 0.5 give 0.5 * 0.5 *
    // 0.9 = 0.225 of the height, where a single one would give 0.45.
    for (int i = 0; i < 120; ++i) {
        const double x = scatter.Next() * width;
        const double y = scatter.Next() * scatter.Next() * height * 0.9;
        Glow(cr, x, y, 1.5 + scatter.Next() * 3.5, palette::kCream, 0.2 + scatter.Next() * 0.45);
    }
    // Soft motes of warm light drifting over the sides.
    for (int i = 0; i < 26; ++i) {
        const double x = scatter.Next() * width;
        const double y = scatter.Next() * height;
        // Every third mote is mint, the others gold.
        Glow(cr, x, y, 12 + scatter.Next() * 26, i % 3 == 0 ? palette::kMint : palette::kGold,
             0.08 + scatter.Next() * 0.1);
    }
    for (int i = 0; i < 8; ++i)
        Sparkle(cr, scatter.Next() * width, scatter.Next() * height * 0.5, 5 + scatter.Next() * 7, 0.7);
}

// The ribbon banner behind the chapter title.
void PaintTitle(cairo_t* cr, int width, int height) { PaintBanner(cr, 46, width - 46, 14, height - 16); }

// A dark rounded plate a counter's number stands on, leaving room at the left for its icon.
void CounterPlate(cairo_t* cr, int width, int height) {
    // Half the height as corner radius turns the ends into half circles. The inset of 2 leaves
    // room for the outer half of the border, which is 2 wide and centred on the edge.
    RoundedRect(cr, 2, 2, width - 4, height - 4, (height - 4) / 2.0);
    SetColour(cr, palette::kNight, 0.6);
    cairo_fill_preserve(cr);
    SetColour(cr, palette::kGold, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A round glossy badge filling the canvas less the margin: gold rim, body, gloss.
void Badge(cairo_t* cr, int width, int height, double margin, Colour body, bool active) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    // The margin decides the badge's size as well as the room around it: on a 60 pixel canvas a
    // margin of 3 gives a radius of 27 and one of 9 gives 21. The active badge needs the larger
    // one for its glow.
    const double r = std::min(width, height) / 2.0 - margin;
    if (active) {
        // Eight discs, the last reaching the full margin, with alpha falling from 0.13 to about
        // 0.016. The smaller ones lie on the larger, so the glow adds up towards the badge and
        // fades outwards.
        for (int i = 0; i < 8; ++i) {
            cairo_arc(cr, cx, cy, r + margin * (i + 1) / 8.0, 0, 2 * M_PI);
            SetColour(cr, palette::kGold, 0.13 * (1.0 - i / 8.0));
            cairo_fill(cr);
        }
        body = Lighter(body, 0.2);
    }
    // From here each disc covers the middle of the one before and leaves a ring of it. With r = 50
    // the dark outline is 50, the gold rim 48, the groove 41.5 and the body 40, so the order
    // cannot change.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 2, 0, 2 * M_PI);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    AddStop(rim, 0, Lighter(palette::kGold, active ? 0.65 : 0.45));
    AddStop(rim, 0.5, palette::kGold);
    AddStop(rim, 1, Darker(palette::kHoney, 0.2));
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    const double inner = r * 0.8;
    cairo_arc(cr, cx, cy, inner + 1.5, 0, 2 * M_PI);
    SetColour(cr, Darker(palette::kBark, 0.2));
    cairo_fill(cr);
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - inner * 0.3, cy - inner * 0.4, inner * 0.1, cx, cy, inner);
    AddStop(fill, 0, Lighter(body, 0.35));
    AddStop(fill, 0.6, body);
    AddStop(fill, 1, Darker(body, 0.4));
    cairo_set_source(cr, fill);
    cairo_arc(cr, cx, cy, inner, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // The gloss is a unit circle stretched into an ellipse on the upper half of the body. Its
    // gradient runs from -1 to 1 because it is set as source under the same scaling. The restore
    // brings back pixel units for the sparkle.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - inner * 0.45);
    cairo_scale(cr, inner * 0.7, inner * 0.4);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, -1, 0, 1);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, active ? 0.6 : 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, gloss);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    // At 0.62 r both ways the sparkle sits about 0.88 r from the centre, which is on the gold rim.
    Sparkle(cr, cx - r * 0.62, cy - r * 0.62, r * 0.18, active ? 1.0 : 0.75);
}

// Twelve faint discs shrinking from the full half width to 0.615 of it. Where all of them overlap
// the alpha builds up to 1 - 0.93^12, about 0.58, and it thins out towards the edge, which gives a
// blur without a filter.
void BadgeShadow(cairo_t* cr, int width, int height) {
    for (int i = 0; i < 12; ++i) {
        cairo_arc(cr, width / 2.0, height / 2.0, width / 2.0 * (1.0 - i * 0.035), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.06, 0.0, 0.09, 0.07);
        cairo_fill(cr);
    }
}

// cy is not the middle of the lock: the shackle rises to about cy - 0.4 size and the body ends at
// cy + 0.57 size. Callers therefore pass a cy somewhat above the place where the lock should
// appear centred.
void Padlock(cairo_t* cr, double cx, double cy, double size) {
    const double bodyW = size * 0.9;
    const double bodyH = size * 0.62;
    const double top = cy - size * 0.05;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The shackle.
    cairo_new_path(cr);
    // From pi to 2 pi is the upper half of the circle, as y grows downwards. It is drawn twice,
    // wide and dark, then narrower and light, which leaves a dark edge of 0.04 size on both sides.
    // The body, painted afterwards, hides the round ends.
    cairo_arc(cr, cx, top, size * 0.27, M_PI, 2 * M_PI);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, size * 0.17);
    cairo_stroke(cr);
    cairo_arc(cr, cx, top, size * 0.27, M_PI, 2 * M_PI);
    SetColour(cr, Lighter(palette::kCream, 0.1));
    cairo_set_line_width(cr, size * 0.09);
    cairo_stroke(cr);
    RoundedRect(cr, cx - bodyW / 2, top, bodyW, bodyH, size * 0.12);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    RoundedRect(cr, cx - bodyW / 2 + 2, top + 2, bodyW - 4, bodyH - 4, size * 0.1);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, top + bodyH);
    AddStop(fill, 0, Lighter(palette::kGold, 0.5));
    AddStop(fill, 0.5, palette::kGold);
    AddStop(fill, 1, palette::kHoney);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // The keyhole.
    cairo_arc(cr, cx, top + bodyH * 0.42, size * 0.08, 0, 2 * M_PI);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    // The slot starts at 0.45 of the body's height, inside the round hole centred at 0.42, so the
    // two join without a gap.
    cairo_move_to(cr, cx - size * 0.045, top + bodyH * 0.45);
    cairo_line_to(cr, cx + size * 0.045, top + bodyH * 0.45);
    cairo_line_to(cr, cx + size * 0.07, top + bodyH * 0.78);
    cairo_line_to(cr, cx - size * 0.07, top + bodyH * 0.78);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The three empty star slots below a badge.
void PaintStarBack(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 1, 5, width - 2, height - 8, (height - 8) / 2.0);
    SetColour(cr, palette::kNight, 0.55);
    cairo_fill(cr);
    // Slot centres on a grid of 88 by 30, the middle one 4 higher. Only the centres scale with the
    // canvas: at a width of 176 they lie at 30, 88 and 146, while the stars keep their radius of
    // 11 pixels.
    const double slots[3][2] = {{15, 17}, {44, 13}, {73, 17}};
    for (const auto& slot : slots) {
        StarPath(cr, slot[0] * width / 88.0, slot[1] * height / 30.0, 11, 5.3);
        SetColour(cr, Mix(palette::kPlum, palette::kNight, 0.4));
        cairo_fill_preserve(cr);
        SetColour(cr, palette::kBark);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

// The veil over a locked chapter, with a big padlock above the lock text.
void PaintLockBack(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 4, 4, width - 8, height - 8, 26);
    cairo_pattern_t* veil = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(veil, 0, palette::kNight, 0.72);
    AddStop(veil, 1, Mix(palette::kNight, palette::kPlum, 0.4), 0.8);
    cairo_set_source(cr, veil);
    // The path is kept, since the gold border below runs along the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(veil);
    SetColour(cr, palette::kGold, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Centred a little lower than the cy given to the padlock, whose visible middle lies about 10
    // pixels below that point at this size.
    Glow(cr, width / 2.0, height * 0.3, 150, palette::kGold, 0.25);
    Padlock(cr, width / 2.0, height * 0.27, 120);
}

}  // namespace

// The keys must match the names in the folder's layers.xml exactly, as DrawLayout fails on an
// element without a painter and on a painter without an element. The lambdas copy the colours they
// use, because they run after this function has returned.
LayoutPainters LevelSelectPainters() {
    const Colour menu = Mix(palette::kChips[0], palette::kDusk, 0.45);
    const Colour upgrades = Mix(palette::kChips[2], palette::kMint, 0.3);
    const Colour arrow = Mix(palette::kPlum, palette::kDusk, 0.35);
    const Colour level = Mix(palette::kDusk, palette::kChips[0], 0.3);
    const Colour locked = Mix(palette::kPlum, palette::kNight, 0.35);
    LayoutPainters painters = {
        {"back", PaintBack},
        {"title", PaintTitle},
        {"chapter_title", PaintBox},
        {"stars", [](cairo_t* cr, int w, int h) { GoldStar(cr, w / 2.0, h / 2.0 + 2, w * 0.4, true); }},
        {"1_60", CounterPlate},
        {"money_ico", [](cairo_t* cr, int w, int h) { Crystal(cr, w / 2.0, h / 2.0, h * 0.72); }},
        {"12800", CounterPlate},
        {"lock_back", PaintLockBack},
        {"unlock_txt", PaintBox},
        {"level/sh", BadgeShadow},
        {"level/in", [level](cairo_t* cr, int w, int h) { Badge(cr, w, h, 3, level, false); }},
        {"level/ac", [level](cairo_t* cr, int w, int h) { Badge(cr, w, h, 9, level, true); }},
        {"level/locked", [locked](cairo_t* cr, int w, int h) { Badge(cr, w, h, 3, locked, false); }},
        {"level/lock", [](cairo_t* cr, int w, int h) { Padlock(cr, w / 2.0, h * 0.42, w * 0.92); }},
        {"level/star_back", PaintStarBack},
    };
    // Three names for one picture: the list holds each star as an element of its own.
    for (int star = 1; star <= 3; ++star) {
        painters["level/star" + std::to_string(star)] = [](cairo_t* cr, int w, int h) {
            GoldStar(cr, w / 2.0, h / 2.0 + 1, w * 0.46, false);
        };
    }
    // The loop counts from 0, while both the element names and the number given to ChapterPicture
    // run from 1 to 8. The counter is captured by value, or the painters would refer to a variable
    // that is gone.
    for (int chapter = 0; chapter < 8; ++chapter) {
        painters["pictures/chapter_" + std::to_string(chapter + 1)] = [chapter](cairo_t* cr, int w, int h) {
            ChapterPicture(cr, w, h, chapter + 1);
        };
    }
    const struct {
        const char* name;
        Colour body;
    } buttons[] = {{"menu", menu}, {"upgrades", upgrades}};
    // Each button takes three pictures: "/in" for the normal state, "/ac" for the active one and
    // "/sh" for its shadow.
    for (const auto& button : buttons) {
        const std::string prefix = button.name;
        const Colour body = button.body;
        painters[prefix + "/in"] = [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 9, body, false); };
        painters[prefix + "/ac"] = [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 9, body, true); };
        painters[prefix + "/sh"] = ButtonShadow;
    }
    // -1 stands for left and 1 for right; the sign picks both the element's name and the icon, so
    // the two cannot disagree.
    for (int direction : {-1, 1}) {
        const std::string prefix = direction < 0 ? "arrow_left" : "arrow_right";
        const ButtonIcon icon = direction < 0 ? ButtonIcon::kLeft : ButtonIcon::kRight;
        for (bool active : {false, true}) {
            painters[prefix + (active ? "/ac" : "/in")] = [arrow, icon, active](cairo_t* cr, int w, int h) {
                PaintIconButton(cr, w, h, arrow, active, icon);
            };
        }
        painters[prefix + "/sh"] = ButtonShadow;
    }
    return painters;
}

}  // namespace contentgen

/*
 * Paints the cursor, the two logo screens, the program icon and the particle atlas as vector
 * drawings with cairo. Each Draw function makes its own Canvas, lays shapes over one another from
 * back to front, so the order of its statements is the stacking order, and returns what Save gives
 * for the path. The logo screens share one base: DuskBackdrop, then StarField, then Hills, with
 * the emblem or title on top. Positions of stars come from a Scatter with a fixed seed, so adding
 * or removing a draw moves whatever is drawn after it.
 */
#include "tools/contentgen/Images.h"

#include "tools/contentgen/BoardArt.h"
#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Paint.h"

#include <cmath>
#include <cstdint>
#include <tuple>

namespace contentgen {

namespace {

// The positions are fractions of width and height, weighted to the upper part so the stars stay
// above the hills that the callers paint next.
void StarField(cairo_t* cr, int width, int height, std::uint32_t seed) {
    Scatter scatter(seed);
    // A star takes its four draws in separate statements, which fixes their order: x, y, radius,
    // alpha.
    for (int i = 0; i < 70; ++i) {
        const double x = scatter.Next() * width;
        const double y = scatter.Next() * height * 0.6;
        const double r = 1.0 + scatter.Next() * 2.2;
        Glow(cr, x, y, r * 3, palette::kCream, 0.25 + scatter.Next() * 0.4);
    }
    // The sparkles carry on the same sequence after the 70 * 4 = 280 draws above, so another star
    // count would also move them.
    for (int i = 0; i < 9; ++i)
        Sparkle(cr, scatter.Next() * width, scatter.Next() * height * 0.55, 6 + scatter.Next() * 10, 0.7);
}

// Rolling hills in the foreground, darker towards the viewer.
void Hills(cairo_t* cr, int width, int height) {
    const Colour layers[3] = {Mix(palette::kPlum, palette::kNight, 0.2), Mix(palette::kPlum, palette::kNight, 0.5),
                              Mix(palette::kPlum, palette::kNight, 0.8)};
    for (int layer = 0; layer < 3; ++layer) {
        // At height 768 the three base lines lie at about 553, 607 and 660. Later layers are lower
        // and cover the earlier ones.
        const double top = height * (0.72 + layer * 0.07);
        cairo_move_to(cr, 0, height);
        cairo_line_to(cr, 0, top);
        // The step of 16 lands exactly on the right edge when width is a multiple of 16, as 1024
        // is. Another width would end the crest short of the edge and slope down to the corner.
        for (int x = 0; x <= width; x += 16) {
            // The two waves together stay within 31 pixels of the base line (22 + 9), and the
            // layer number shifts their phases so the ridges do not run parallel.
            const double y = top + std::sin(x * 0.006 + layer * 1.7) * 22 + std::sin(x * 0.017 + layer) * 9;
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, width, height);
        cairo_close_path(cr);
        SetColour(cr, layers[layer]);
        cairo_fill(cr);
    }
}

}  // namespace

// The returned face is dropped, as the call is made for its effect alone.
void PrepareDrawing() { BoldFace(); }

bool DrawCursor(const std::string& path) {
    Canvas canvas(48, 48);
    cairo_t* cr = canvas.cr();
    // An arrow whose tip is the hot spot at the top-left corner, with a small gem in its tail.
    auto arrow = [&](double dx, double dy) {
        cairo_new_path(cr);
        // The tip is 2 pixels in from the corner because the 3 pixel outline reaches 1.5 pixels
        // beyond the path; nearer to the corner it would be cut off.
        cairo_move_to(cr, 2 + dx, 2 + dy);
        cairo_line_to(cr, 2 + dx, 34 + dy);
        cairo_line_to(cr, 10.5 + dx, 26 + dy);
        cairo_line_to(cr, 16.5 + dx, 39 + dy);
        cairo_line_to(cr, 22 + dx, 36.5 + dy);
        cairo_line_to(cr, 16 + dx, 24 + dy);
        cairo_line_to(cr, 27 + dx, 24 + dy);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The shadow is the same shape moved 2.5 pixels right and down. Stroke and fill overlap along
    // the inner half of the line, where alpha 0.35 builds up to about 0.58.
    arrow(2.5, 2.5);
    cairo_set_source_rgba(cr, 0.08, 0.0, 0.1, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    arrow(0, 0);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 3);
    // The path is kept for the gold fill, which covers the inner half of this line and leaves 1.5
    // pixels of outline showing.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(2, 2, 24, 36);
    AddStop(gold, 0, Lighter(palette::kGold, 0.55));
    AddStop(gold, 0.5, palette::kGold);
    AddStop(gold, 1, palette::kHoney);
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so the creator's reference can be released
    // straight after use.
    cairo_pattern_destroy(gold);
    // A bright edge along the left side.
    cairo_move_to(cr, 4.5, 7);
    cairo_line_to(cr, 4.5, 27);
    cairo_set_source_rgba(cr, 1, 1, 0.92, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Chip(cr, 36, 36, 8, palette::kChips[1]);
    return canvas.Save(path);
}

bool DrawStudioLogo(const std::string& path) {
    Canvas canvas(1024, 768);
    cairo_t* cr = canvas.cr();
    DuskBackdrop(cr, 1024, 768);
    StarField(cr, 1024, 768, 7);
    Hills(cr, 1024, 768);
    // The emblem: a gold ring holding a sparkle and a leaf-green chip.
    Glow(cr, 512, 300, 230, palette::kGold, 0.35);
    cairo_arc(cr, 512, 300, 120, 0, 2 * M_PI);
    // The inner circle of the gradient sits up and left of the disc's centre, which makes the disc
    // look lit from there.
    cairo_pattern_t* disc = cairo_pattern_create_radial(480, 260, 10, 512, 300, 120);
    AddStop(disc, 0, Lighter(palette::kPlum, 0.25));
    AddStop(disc, 1, palette::kNight);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    cairo_set_line_width(cr, 16);
    cairo_pattern_t* ring = cairo_pattern_create_linear(400, 180, 620, 420);
    AddStop(ring, 0, Lighter(palette::kGold, 0.5));
    AddStop(ring, 0.5, palette::kGold);
    AddStop(ring, 1, palette::kHoney);
    cairo_set_source(cr, ring);
    // The arc is added again because cairo_fill above has used up the path.
    cairo_arc(cr, 512, 300, 120, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_pattern_destroy(ring);
    cairo_set_line_width(cr, 3);
    SetColour(cr, palette::kBark, 0.8);
    // The ring covers radii 112 to 128. These thin lines at 129 and 111 are 3 wide, so they
    // overlap its rims by half a pixel and leave no gap.
    cairo_arc(cr, 512, 300, 129, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, 512, 300, 111, 0, 2 * M_PI);
    cairo_stroke(cr);
    Chip(cr, 512, 318, 62, palette::kChips[2]);
    Sparkle(cr, 578, 226, 34, 0.95);
    Sparkle(cr, 444, 372, 18, 0.8);
    TitleText(cr, "Pellwick Games", 512, 540, 84, palette::kGold, palette::kHoney, palette::kBark);
    // The spaces typed inside the string are what sets the letters apart.
    CentredLabel(cr, "p r e s e n t s", 512, 596, 26, palette::kCream, 0.85);
    return canvas.Save(path);
}

bool DrawTitleLogo(const std::string& path) {
    Canvas canvas(1024, 768);
    cairo_t* cr = canvas.cr();
    DuskBackdrop(cr, 1024, 768);
    // A seed other than the studio logo's gives this screen its own stars.
    StarField(cr, 1024, 768, 11);
    Hills(cr, 1024, 768);
    Glow(cr, 512, 360, 320, palette::kGold, 0.3);
    // Four chips in an arc over the name.
    const double angles[4] = {-0.45, -0.15, 0.15, 0.45};
    for (int i = 0; i < 4; ++i) {
        // The chips sit on a circle of radius 400 around (512, 570), with the angle measured from
        // straight up. The first, at -0.45, lands near (338, 210), the second near (452, 175).
        const double x = 512 + std::sin(angles[i]) * 400;
        const double y = 570 - std::cos(angles[i]) * 400;
        Chip(cr, x, y, 54, palette::kChips[i]);
    }
    TitleText(cr, "Gleamvale", 512, 420, 150, palette::kGold, palette::kHoney, palette::kBark);
    Sparkle(cr, 790, 300, 30, 0.95);
    Sparkle(cr, 236, 392, 22, 0.85);
    Sparkle(cr, 660, 432, 14, 0.8);
    // A ribbon under the title.
    cairo_move_to(cr, 300, 470);
    cairo_curve_to(cr, 420, 500, 604, 500, 724, 470);
    cairo_line_to(cr, 724, 522);
    // The lower edge is the upper one moved down 52 pixels and run backwards, so the ribbon has
    // the same height throughout.
    cairo_curve_to(cr, 604, 552, 420, 552, 300, 522);
    cairo_close_path(cr);
    cairo_pattern_t* ribbon = cairo_pattern_create_linear(0, 470, 0, 552);
    AddStop(ribbon, 0, Lighter(palette::kChips[0], 0.2));
    AddStop(ribbon, 1, Darker(palette::kChips[0], 0.35));
    cairo_set_source(cr, ribbon);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ribbon);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    CentredLabel(cr, "A Match-3 Adventure", 512, 520, 28, palette::kCream);
    return canvas.Save(path);
}

bool DrawAppIcon(const std::string& path, int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // Drawn on a 256-unit grid at every size, so the three sizes are one picture.
    cairo_scale(cr, size / 256.0, size / 256.0);
    // The margins are 14 at the left and right, 12 above and 16 below. All are grid units: at size
    // 64 the side of 228 becomes 57 pixels.
    const double x = 14, y = 12, side = 228, radius = 46;
    PaintGoldFrame(cr, x, y, side, side, radius, 8);
    // The tile: a dusk sky, a warm glow low in the middle and the vale's dark hills.
    cairo_save(cr);
    // The radius shrinks by the same 9 units as the inset, so the tile's corners stay concentric
    // with the frame's.
    RoundedRect(cr, x + 9, y + 9, side - 18, side - 18, radius - 9);
    cairo_clip(cr);
    DuskBackdrop(cr, 256, 256);
    Glow(cr, 128, 132, 128, palette::kGold, 0.85);
    const Colour hills[2] = {Mix(palette::kPlum, palette::kNight, 0.35), Mix(palette::kPlum, palette::kNight, 0.75)};
    for (int layer = 0; layer < 2; ++layer) {
        const double top = 196 + layer * 18;
        cairo_move_to(cr, 0, 256);
        for (int px = 0; px <= 256; px += 8)
            cairo_line_to(cr, px, top + std::sin(px * 0.03 + layer * 2.1) * 8);
        cairo_line_to(cr, 256, 256);
        cairo_close_path(cr);
        SetColour(cr, hills[layer]);
        cairo_fill(cr);
    }
    // Lifts the clip, which cairo can otherwise only narrow. The grid scale was set before the
    // save, so it stays in force for the gem and sparkles.
    cairo_restore(cr);
    // Gloss on the upper half of the tile.
    GlossCap(cr, 128, 58, 86, 34, 0.22, 0.0);
    BoardGem(cr, 128, 128, 152, 1);
    Sparkle(cr, 178, 72, 24, 0.95);
    Sparkle(cr, 80, 180, 13, 0.85);
    return canvas.Save(path);
}

bool DrawParticleAtlas(const std::string& path) {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    const Colour white{1, 1, 1};
    auto cell = [](int index, double& cx, double& cy) {
        // Cells count along the rows: index 6 is column 2, row 1, with its centre at (160, 96). A
        // sprite has 32 pixels on each side of the centre before it enters the next cell.
        cx = (index % 4) * 64 + 32;
        cy = (index / 4) * 64 + 32;
    };
    double x = 0;
    double y = 0;
    cell(0, x, y);  // soft glow
    Glow(cr, x, y, 30, white, 1.0);
    cell(1, x, y);  // sparkle
    Sparkle(cr, x, y, 30, 1.0);
    cell(2, x, y);  // hard dot with a soft edge
    {
        // Solid white up to radius 8, then fading to nothing at 16, the radius of the arc filled
        // below.
        cairo_pattern_t* dot = cairo_pattern_create_radial(x, y, 8, x, y, 16);
        cairo_pattern_add_color_stop_rgba(dot, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(dot, 1, 1, 1, 1, 0);
        cairo_set_source(cr, dot);
        cairo_arc(cr, x, y, 16, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(dot);
    }
    cell(3, x, y);  // ring
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_arc(cr, x, y, 24, 0, 2 * M_PI);
    cairo_stroke(cr);
    Glow(cr, x, y, 30, white, 0.25);
    cell(4, x, y);  // five-pointed star
    // With the path empty, the first cairo_line_to of the loop acts as a move, so nothing joins
    // the star to an earlier shape.
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Even corners are the points and odd ones the notches, 36 degrees apart. Corner 0 is
        // straight up at (x, y - 28).
        const double r = i % 2 == 0 ? 28 : 12;
        const double a = -M_PI / 2 + i * M_PI / 5;
        cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cell(5, x, y);  // cloud puff
    for (const auto& [dx, dy, r] : {std::tuple{-12.0, 4.0, 14.0}, {8.0, 2.0, 17.0}, {-2.0, -8.0, 15.0}, {14.0, 10.0, 11.0}})
        Glow(cr, x + dx, y + dy, r * 1.5, white, 0.7);
    cell(6, x, y);  // leaf
    cairo_move_to(cr, x - 24, y + 12);
    cairo_curve_to(cr, x - 10, y - 22, x + 18, y - 20, x + 24, y - 12);
    cairo_curve_to(cr, x + 14, y + 14, x - 8, y + 22, x - 24, y + 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    cell(7, x, y);  // streak
    {
        // The gradient spans the same 60 pixels as the bar, so both ends fade out.
        cairo_pattern_t* streak = cairo_pattern_create_linear(x - 30, y, x + 30, y);
        cairo_pattern_add_color_stop_rgba(streak, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(streak, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(streak, 1, 1, 1, 1, 0);
        cairo_set_source(cr, streak);
        RoundedRect(cr, x - 30, y - 4, 60, 8, 4);
        cairo_fill(cr);
        cairo_pattern_destroy(streak);
    }
    cell(8, x, y);  // flame tongue / smoke wisp
    Glow(cr, x, y + 6, 24, white, 0.8);
    Glow(cr, x, y - 8, 16, white, 0.6);
    cell(9, x, y);  // heart-shaped glint
    cairo_move_to(cr, x, y + 20);
    cairo_curve_to(cr, x - 30, y, x - 14, y - 24, x, y - 8);
    cairo_curve_to(cr, x + 14, y - 24, x + 30, y, x, y + 20);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cell(10, x, y);  // lightning bolt
    cairo_move_to(cr, x + 6, y - 30);
    cairo_line_to(cr, x - 12, y + 2);
    cairo_line_to(cr, x, y + 2);
    cairo_line_to(cr, x - 6, y + 30);
    cairo_line_to(cr, x + 14, y - 6);
    cairo_line_to(cr, x + 2, y - 6);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cell(11, x, y);  // coin glint (gold stays gold)
    Chip(cr, x, y, 22, palette::kGold);
    for (int i = 0; i < 4; ++i) {  // four gem chips in the last row, for bursts of their colour
        cell(12 + i, x, y);
        Chip(cr, x, y, 24, palette::kChips[i]);
    }
    return canvas.Save(path);
}

}  // namespace contentgen

// The title screen: a layered fantasy landscape at dusk (sky, hills around a sunlit lake,
// bushes with glowing flowers, light shafts, framing trees), the glossy menu buttons and the
// game's title with its sparkle trails.
#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace contentgen {

namespace {

// Where the sun sets, as a share of the landscape's width: left of the buttons, so it shows.
constexpr double kSunX = 0.36;

// A ridge line: the height of a hill band at x, from a few soft waves.
double Ridge(double x, double top, double amplitude, double seed) {
    // The factors add up to 1.57, so the line stays within 1.57 amplitudes of top: for top 70 and
    // amplitude 26, between about 29 and 111. Smaller values are higher on the picture. The seed
    // only shifts the waves, so the same three numbers give the same line again, which PaintGround
    // uses to set its lake and trees on a ridge.
    return top + std::sin(x * 0.0042 + seed) * amplitude + std::sin(x * 0.011 + seed * 2.3) * amplitude * 0.45 +
           std::sin(x * 0.027 + seed * 0.7) * amplitude * 0.12;
}

// Runs from the bottom left corner up along the ridge in steps of 6 pixels and back down on the
// right. The outline is closed and left for the caller to fill.
void RidgePath(cairo_t* cr, int width, int height, double top, double amplitude, double seed) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, height);
    for (int x = 0; x < width; x += 6) cairo_line_to(cr, x, Ridge(x, top, amplitude, seed));
    // The last point on the edge itself: a band must not end short of the picture's side.
    cairo_line_to(cr, width, Ridge(width, top, amplitude, seed));
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
}

// A hill band: haze-lit at its crest, darker below, with a thin rim of sunset light.
void HillBand(cairo_t* cr, int width, int height, double top, double amplitude, double seed, Colour crest,
              Colour foot, double rim) {
    RidgePath(cr, width, height, top, amplitude, seed);
    // The gradient starts one amplitude above the mean ridge line and ends 260 pixels below it, or
    // at the picture's bottom if that comes first, so a low band still reaches its foot colour.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top - amplitude, 0, std::min<double>(height, top + 260));
    AddStop(fill, 0, crest);
    AddStop(fill, 1, foot);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // A rim of 0 or less leaves the band without its line of light.
    if (rim <= 0) return;
    cairo_new_path(cr);
    // The path is empty here, so Cairo takes the first line_to as a move_to. The shift of 1.5
    // keeps the 2.5 wide stroke just below the crest, on the band and not on the sky behind it.
    for (int x = 0; x < width; x += 6) cairo_line_to(cr, x, Ridge(x, top, amplitude, seed) + 1.5);
    cairo_line_to(cr, width, Ridge(width, top, amplitude, seed) + 1.5);
    cairo_set_line_width(cr, 2.5);
    // Runs sideways: the light is strongest at the middle of the picture and gone at both sides.
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, width, 0);
    AddStop(light, 0, palette::kGold, 0);
    AddStop(light, 0.5, Lighter(palette::kGold, 0.3), rim);
    AddStop(light, 1, palette::kGold, 0);
    cairo_set_source(cr, light);
    cairo_stroke(cr);
    cairo_pattern_destroy(light);
}

// A round tree crown from overlapping puffs, lit from the centre of the picture.
void Crown(cairo_t* cr, double cx, double cy, double radius, Colour base, double lightSide, std::uint32_t seed) {
    Scatter scatter(seed);
    // Later puffs cover earlier ones, and the overlap makes the leafy surface. For draws from 0 to
    // 1 a puff's centre lies within 0.65 of the radius and the puff itself measures 0.26 to 0.52
    // of it, so a crown can reach about 1.17 times the radius given.
    for (int i = 0; i < 22; ++i) {
        const double a = scatter.Next() * 2 * M_PI;
        const double d = scatter.Next() * radius * 0.65;
        const double r = radius * (0.26 + scatter.Next() * 0.26);
        const double x = cx + std::cos(a) * d;
        const double y = cy + std::sin(a) * d * 0.8;
        // The bright spot is moved up and towards lightSide, which is 1 for light from the right
        // and -1 for light from the left. Its centre is shifted by about 0.57 r and its radius is
        // 0.1 r, so it stays inside the puff and the gradient covers the whole disc.
        cairo_pattern_t* puff = cairo_pattern_create_radial(x + lightSide * r * 0.4, y - r * 0.4, r * 0.1, x, y, r);
        AddStop(puff, 0, Lighter(Mix(base, palette::kDusk, 0.3), 0.1));
        AddStop(puff, 0.55, base);
        AddStop(puff, 1, Darker(base, 0.25));
        cairo_set_source(cr, puff);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(puff);
    }
}

// foot is the middle of the base and lean moves the top sideways. Half the base is 1.4 widths,
// half the top 0.35: foot 110, lean 40 and width 46 give a base from 45.6 to 174.4 and a top from
// 133.9 to 166.1. The sides bend at fixed distances, 60 above the bottom and 120 below the top.
void Trunk(cairo_t* cr, double foot, double bottom, double top, double lean, double width, Colour c) {
    cairo_new_path(cr);
    cairo_move_to(cr, foot - width * 1.4, bottom);
    cairo_curve_to(cr, foot - width * 0.6, bottom - 60, foot - width * 0.5 + lean * 0.3, top + 120,
                   foot - width * 0.35 + lean, top);
    cairo_line_to(cr, foot + width * 0.35 + lean, top);
    cairo_curve_to(cr, foot + width * 0.5 + lean * 0.3, top + 120, foot + width * 0.6, bottom - 60,
                   foot + width * 1.4, bottom);
    cairo_close_path(cr);
    // Dark on both sides and lighter right of the middle, which makes the flat shape look round.
    // The spreading base reaches past the gradient's ends, where Cairo goes on with the end
    // colours.
    cairo_pattern_t* bark = cairo_pattern_create_linear(foot - width, 0, foot + width, 0);
    AddStop(bark, 0, Darker(c, 0.3));
    AddStop(bark, 0.6, c);
    AddStop(bark, 1, Darker(c, 0.45));
    cairo_set_source(cr, bark);
    cairo_fill(cr);
    cairo_pattern_destroy(bark);
}

// Painted from back to front: sky, sun, stars, moon, mountains, castle. Much of it is placed at
// fixed pixel heights while the gradient and the stars follow the canvas, so a new height in the
// list would move them apart.
void PaintSky(cairo_t* cr, int width, int height) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(sky, 0, Darker(palette::kNight, 0.2));
    AddStop(sky, 0.32, palette::kPlum);
    AddStop(sky, 0.52, palette::kDusk);
    AddStop(sky, 0.64, Mix(palette::kDusk, palette::kHoney, 0.6));
    AddStop(sky, 0.72, Lighter(palette::kGold, 0.25));
    AddStop(sky, 1, palette::kGold);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The setting sun behind the hills, its glow wide across the sky.
    const double sunX = width * kSunX;
    const double sunY = 392;
    // A wide weak glow under a small strong one, so the light falls off gradually from the disc.
    Glow(cr, sunX, sunY, width * 0.5, palette::kHoney, 0.5);
    Glow(cr, sunX, sunY, 260, Lighter(palette::kGold, 0.4), 0.7);
    cairo_arc(cr, sunX, sunY, 70, 0, 2 * M_PI);
    cairo_pattern_t* sun = cairo_pattern_create_radial(sunX, sunY - 20, 5, sunX, sunY, 70);
    AddStop(sun, 0, {1, 1, 0.93});
    AddStop(sun, 1, Lighter(palette::kGold, 0.3));
    cairo_set_source(cr, sun);
    cairo_fill(cr);
    cairo_pattern_destroy(sun);
    // Stars in the upper sky, fading towards the glow.
    Scatter scatter(23);
    for (int i = 0; i < 140; ++i) {
        const double x = scatter.Next() * width;
        // The product of two draws gathers the stars near the top. None lies below 0.45 of the
        // height for draws up to 1, so the fade factor 1 - y / (height * 0.5) stays at 0.1 or
        // more: a star at 0.225 of the height keeps 0.55 of its strength.
        const double y = scatter.Next() * scatter.Next() * height * 0.45;
        const double r = 0.8 + scatter.Next() * 1.8;
        Glow(cr, x, y, r * 3, palette::kCream, (0.25 + scatter.Next() * 0.5) * (1 - y / (height * 0.5)));
    }
    for (int i = 0; i < 10; ++i)
        Sparkle(cr, scatter.Next() * width, scatter.Next() * height * 0.28, 5 + scatter.Next() * 8, 0.75);
    // A crescent moon high on the right.
    const double mx = width * 0.86;
    const double my = 110;
    Glow(cr, mx, my, 120, palette::kCream, 0.3);
    // The crescent is cut out on a layer of its own. DEST_OUT erases whatever lies beneath it, so
    // on the picture itself it would punch a hole in the sky. Popping the group also restores the
    // usual operator, and the paint then lays the finished moon over the sky.
    cairo_push_group(cr);
    cairo_arc(cr, mx, my, 38, 0, 2 * M_PI);
    SetColour(cr, Lighter(palette::kCream, 0.3));
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    // The erasing disc is shifted right and up, so what remains is a crescent facing the lower
    // left, the side of the sun.
    cairo_arc(cr, mx + 17, my - 10, 34, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Far mountains in the haze, and a small castle with lit windows on the right peak.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, height);
    // x counts on a width of 1366 and is scaled to the canvas, y is in pixels. The peak at 900,
    // 360 carries the castle, whose cx below repeats that 900, so the two must be moved together.
    const double peaks[][2] = {{0, 470}, {120, 400}, {260, 455}, {380, 372}, {520, 440}, {640, 410}, {760, 448},
                               {900, 360}, {1010, 420}, {1130, 385}, {1260, 445}, {1366, 405}};
    for (const auto& p : peaks) cairo_line_to(cr, p[0] / 1366.0 * width, p[1]);
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
    cairo_pattern_t* far = cairo_pattern_create_linear(0, 360, 0, 520);
    AddStop(far, 0, Mix(palette::kDusk, palette::kPlum, 0.35), 0.85);
    AddStop(far, 1, Mix(palette::kDusk, palette::kHoney, 0.45), 0.9);
    cairo_set_source(cr, far);
    cairo_fill(cr);
    cairo_pattern_destroy(far);
    const Colour stone = Mix(palette::kPlum, palette::kNight, 0.35);
    const double cx = 900.0 / 1366.0 * width;
    SetColour(cr, stone);
    cairo_rectangle(cr, cx - 34, 330, 68, 40);
    cairo_fill(cr);
    // Each tower is its offset from cx, its width and its height, standing on y = 370. The first
    // runs from cx - 40 to cx - 24 with its top at 298; its roof reaches 26 higher and juts out 4
    // on both sides.
    for (const auto& [tx, tw, th] : {std::tuple{-40.0, 16.0, 72.0}, {24.0, 16.0, 64.0}, {-8.0, 18.0, 92.0}}) {
        cairo_rectangle(cr, cx + tx, 370 - th, tw, th);
        cairo_fill(cr);
        cairo_move_to(cr, cx + tx - 4, 370 - th);
        cairo_line_to(cr, cx + tx + tw / 2, 370 - th - 26);
        cairo_line_to(cr, cx + tx + tw + 4, 370 - th);
        cairo_close_path(cr);
        SetColour(cr, Mix(stone, palette::kChips[0], 0.25));
        cairo_fill(cr);
        SetColour(cr, stone);
        Glow(cr, cx + tx + tw / 2, 370 - th + 18, 9, palette::kGold, 0.9);
        // The next tower's wall is filled without choosing a colour, so stone must be set again
        // after the roof.
        SetColour(cr, stone);
    }
}

// Each layer hides part of the one before: far band, lake, middle band, near band, then the little
// trees and glints on top. The heights are pixels within this picture, not in the sky's.
void PaintGround(cairo_t* cr, int width, int height) {
    const Colour haze = Mix(palette::kDusk, palette::kHoney, 0.35);
    HillBand(cr, width, height, 70, 26, 0.4, Mix(haze, palette::kPlum, 0.3), Mix(palette::kPlum, palette::kDusk, 0.3),
             0.8);
    // A lake in the valley below the sun, holding its reflection.
    const double lakeX = width * kSunX;
    // Takes the middle band's ridge below the sun, so 150, 34 and 2.1 must stay the same as in
    // that band's call further down. The water reaches from 34 pixels above the ridge to 18 below
    // it at this point, and the band painted later covers the lower part, which forms the shore.
    const double lakeY = Ridge(lakeX, 150, 34, 2.1) - 8;
    // Only the path is built under the scaling. Cairo keeps the points already placed, so after
    // the restore the ellipse remains while the gradient is given in plain pixels.
    cairo_save(cr);
    cairo_translate(cr, lakeX, lakeY);
    cairo_scale(cr, 230, 26);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* water = cairo_pattern_create_linear(lakeX - 230, 0, lakeX + 230, 0);
    AddStop(water, 0, Mix(palette::kDusk, palette::kPlum, 0.4));
    AddStop(water, 0.5, Lighter(palette::kGold, 0.2));
    AddStop(water, 1, Mix(palette::kDusk, palette::kPlum, 0.4));
    cairo_set_source(cr, water);
    cairo_fill(cr);
    cairo_pattern_destroy(water);
    for (int i = 0; i < 5; ++i) {  // ripples of light across the water
        // The ripples narrow from 240 to 80 pixels as they come nearer and grow fainter, from 0.75
        // to 0.35. Below the sun the ridge lies at lakeY + 8, so the last one, at lakeY + 12,
        // falls behind the band there.
        const double half = 120 - i * 20;
        RoundedRect(cr, lakeX - half, lakeY - 16 + i * 7, 2 * half, 2.5, 1.2);
        SetColour(cr, Lighter(palette::kGold, 0.6), 0.75 - i * 0.1);
        cairo_fill(cr);
    }
    HillBand(cr, width, height, 150, 34, 2.1, Mix(palette::kDusk, palette::kPlum, 0.55),
             Mix(palette::kPlum, palette::kNight, 0.45), 0.6);
    HillBand(cr, width, height, 250, 40, 4.2, Mix(palette::kPlum, palette::kNight, 0.25),
             Mix(palette::kPlum, palette::kNight, 0.75), 0.45);
    // Little trees dotted along the middle ridge, and glints on the water.
    Scatter scatter(5);
    for (int i = 0; i < 24; ++i) {
        // A skipped tree uses one draw and a planted one two, so changing the gaps below also
        // moves the trees and glints that follow.
        const double x = scatter.Next() * width;
        // None beside the sun or behind the buttons in the middle, whose ends they would touch.
        if (std::fabs(x - width * kSunX) < 90 || std::fabs(x - width / 2.0) < 200) continue;
        // The same ridge as the middle band. The trunk runs from 8 pixels above the line to 8
        // below it, so its foot sinks into the hill and shows no gap on a slope.
        const double y = Ridge(x, 150, 34, 2.1) + 6;
        cairo_rectangle(cr, x - 2, y - 14, 4, 16);
        SetColour(cr, Mix(palette::kBark, palette::kNight, 0.4));
        cairo_fill(cr);
        // The light side follows the half of the picture the tree stands in, so crowns are lit
        // towards the middle. Adding i gives each tree its own shape.
        Crown(cr, x, y - 10, 12 + scatter.Next() * 8, Mix(palette::kPlum, palette::kNight, 0.4), x < width / 2 ? 1 : -1,
              40 + i);
    }
    // Painted after the bands, so they must stay on open water: for draws from 0 to 1 they lie
    // between lakeY - 14 and lakeY + 2, above the ridge at lakeY + 8 below the sun.
    for (int i = 0; i < 8; ++i)
        Sparkle(cr, lakeX + (scatter.Next() - 0.5) * 260, lakeY - 14 + scatter.Next() * 16, 4 + scatter.Next() * 5, 0.8);
}

void PaintBushes(cairo_t* cr, int width, int height) {
    Scatter scatter(9);
    const Colour leaf = Mix(palette::kPlum, palette::kNight, 0.55);
    // Row 0 is the back row, higher and tinted with haze; row 1 stands lower, larger and darker in
    // front of it. Both start left of the picture and run past its right side, so that no gap
    // shows at the edges.
    for (int row = 0; row < 2; ++row)
        for (double x = -30; x < width + 60; x += 70 + scatter.Next() * 60) {
            const double r = (row == 0 ? 70 : 90) + scatter.Next() * 40;
            // The seed comes from the row and the position, which varies the shapes along a row.
            // With x starting at -30 it is at least 70, so it never turns negative on its way to
            // the unsigned parameter.
            Crown(cr, x, height - (row == 0 ? 60 : 10) - scatter.Next() * 30, r,
                  row == 0 ? Mix(leaf, palette::kDusk, 0.25) : leaf, x < width / 2 ? 1 : -1, 100 + row * 50 + static_cast<int>(x));
        }
    // Glowing flowers among the leaves.
    const Colour petals[3] = {palette::kGold, palette::kMint, Lighter(palette::kChips[0], 0.35)};
    for (int i = 0; i < 40; ++i) {
        const double x = scatter.Next() * width;
        const double y = height * (0.35 + scatter.Next() * 0.6);
        const Colour c = petals[i % 3];
        Glow(cr, x, y, 14, c, 0.55);
        // Five discs 72 degrees apart. At 3.2 from the middle and 2.6 in radius neighbours
        // overlap, and the cream heart covers the spot where they meet.
        for (int p = 0; p < 5; ++p) {
            const double a = p * 2 * M_PI / 5;
            cairo_arc(cr, x + std::cos(a) * 3.2, y + std::sin(a) * 3.2, 2.6, 0, 2 * M_PI);
            SetColour(cr, Lighter(c, 0.3));
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, 1.8, 0, 2 * M_PI);
        SetColour(cr, palette::kCream);
        cairo_fill(cr);
    }
}

// Soft shafts of evening light falling from a point above the picture.
void LightShafts(cairo_t* cr, int width, int height, double originX, double spread, std::uint32_t seed) {
    Scatter scatter(seed);
    for (int i = 0; i < 5; ++i) {
        // Angles are measured from straight down. Each shaft keeps to its own fifth of the spread,
        // so they do not bunch up: with a spread of 0.9 and a draw of 0.5 the first one points to
        // -0.45 + 0.9 * 0.5 / 5 = -0.36.
        const double a = -spread / 2 + spread * (i + 0.2 + scatter.Next() * 0.6) / 5;
        const double half = 0.035 + scatter.Next() * 0.05;
        cairo_new_path(cr);
        // The tip lies 60 pixels above the picture, so the shafts enter with some width already.
        // The same 60 is added to the drop when tan works out where the sides meet the bottom; a
        // and half together must stay below a quarter turn, or tan changes sign.
        cairo_move_to(cr, originX, -60);
        cairo_line_to(cr, originX + std::tan(a - half) * (height + 60), height);
        cairo_line_to(cr, originX + std::tan(a + half) * (height + 60), height);
        cairo_close_path(cr);
        cairo_pattern_t* shaft = cairo_pattern_create_linear(0, 0, 0, height);
        // Fades to nothing at the bottom, where the triangle would otherwise end in a hard edge.
        AddStop(shaft, 0, Lighter(palette::kGold, 0.4), 0.2 + scatter.Next() * 0.1);
        AddStop(shaft, 0.7, palette::kGold, 0.05);
        AddStop(shaft, 1, palette::kGold, 0);
        cairo_set_source(cr, shaft);
        cairo_fill(cr);
        cairo_pattern_destroy(shaft);
    }
    (void)width;
}

// In each group the trunks come before the crowns, which hide their flat tops. The two great
// trunks run 10 pixels past the bottom so that their feet are not seen to end. The crowns' last
// two arguments are the light side, 1 on the left and -1 on the right, and a seed, different for
// each so that no two look alike.
void PaintTrees(cairo_t* cr, int width, int height) {
    const Colour bark = Mix(palette::kBark, palette::kNight, 0.35);
    const Colour crown = Mix(palette::kPlum, palette::kNight, 0.6);
    // Left: a great old tree whose crown fills the corner.
    Trunk(cr, 110, height + 10, 120, 40, 46, bark);
    Trunk(cr, 285, height - 120, 330, -20, 16, Darker(bark, 0.1));
    Crown(cr, 60, 60, 230, crown, 1, 1);
    Crown(cr, 270, 40, 150, Mix(crown, palette::kDusk, 0.12), 1, 2);
    Crown(cr, 300, 300, 90, crown, 1, 3);
    // Right: a slimmer tree with a hanging lantern.
    const double right = width - 120;
    Trunk(cr, right, height + 10, 150, -36, 40, bark);
    Crown(cr, width - 40, 70, 220, crown, -1, 4);
    Crown(cr, width - 260, 30, 140, Mix(crown, palette::kDusk, 0.12), -1, 5);
    // The cord ends at width - 256, 230, exactly at the top of the lantern (ly - 20), and the
    // small cap sits on that line. A new place for the lantern means moving all three.
    cairo_move_to(cr, width - 250, 120);
    cairo_curve_to(cr, width - 262, 160, width - 248, 190, width - 256, 230);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const double lx = width - 256;
    const double ly = 250;
    Glow(cr, lx, ly, 90, palette::kGold, 0.45);
    RoundedRect(cr, lx - 14, ly - 20, 28, 40, 8);
    SetColour(cr, Lighter(palette::kGold, 0.45));
    cairo_fill_preserve(cr);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, lx - 10, ly - 27, 20, 7);
    // Uses the dark colour still set from the outline.
    cairo_fill(cr);
    // Vines hanging from the crowns.
    Scatter scatter(77);
    for (int i = 0; i < 9; ++i) {
        // The first five hang on the left from x = 120 to 300, the other four on the right from
        // width - 380 to width - 230. They start at y = 90, behind no crown: the vines are painted
        // over the leaves.
        const double x = i < 5 ? 120 + i * 45 : width - 380 + (i - 5) * 50;
        const double length = 120 + scatter.Next() * 160;
        cairo_move_to(cr, x, 90);
        cairo_curve_to(cr, x + 12, 90 + length * 0.4, x - 12, 90 + length * 0.7, x + 4, 90 + length);
        SetColour(cr, Mix(crown, palette::kMint, 0.12));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // Leaves at every fifth of the length. The sine only approximates the curve: it swings
        // right near the top and left further down, as the vine does.
        for (double t = 0.2; t < 1.0; t += 0.2) {
            cairo_arc(cr, x + std::sin(t * 6) * 8, 90 + length * t, 5, 0, 2 * M_PI);
            SetColour(cr, Mix(crown, palette::kMint, 0.2));
            cairo_fill(cr);
        }
    }
}

void PaintLogo(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0;
    // The glow is squeezed to the picture so that it fades out before the edges.
    cairo_save(cr);
    cairo_translate(cr, cx, height * 0.55);
    cairo_scale(cr, 1.0, height / static_cast<double>(width));
    Glow(cr, 0, 0, width * 0.48, palette::kGold, 0.3);
    cairo_restore(cr);
    // Four chips in an arc over the name.
    const double angles[4] = {-0.5, -0.17, 0.17, 0.5};
    // The chips stand on a circle of radius 330 around (cx, 385), their angles measured from
    // straight up. The outer two land about 158 pixels to the sides at y = 95, the inner two about
    // 56 at y = 60.
    for (int i = 0; i < 4; ++i)
        Chip(cr, cx + std::sin(angles[i]) * 330, 385 - std::cos(angles[i]) * 330, 40, palette::kChips[i]);
    // The largest size at which the name and its outline fit the picture.
    double size = 140;
    cairo_set_font_face(cr, BoldFace());
    // Shrinks the size by 2 until the name and an allowance of 0.35 of the size for the outline
    // fit, at 140 that is 49 pixels. The face must be set before measuring. If nothing fits, the
    // loop ends at 40 and that size is used.
    for (cairo_text_extents_t name{}; size > 40; size -= 2) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, "Gleamvale", &name);
        if (name.x_advance + size * 0.35 < width) break;
    }
    TitleText(cr, "Gleamvale", cx, 218, size, palette::kGold, palette::kHoney, palette::kBark);
    // A ribbon under the title.
    const double left = cx - 200;
    const double right = cx + 200;
    // Both long edges bend by the same amount, so the ribbon stays 48 deep: at the middle it runs
    // from 265 to 313. The label below is placed by hand to fit inside it.
    cairo_move_to(cr, left, 244);
    cairo_curve_to(cr, left + 110, 272, right - 110, 272, right, 244);
    cairo_line_to(cr, right, 292);
    cairo_curve_to(cr, right - 110, 320, left + 110, 320, left, 292);
    cairo_close_path(cr);
    cairo_pattern_t* ribbon = cairo_pattern_create_linear(0, 244, 0, 320);
    AddStop(ribbon, 0, Lighter(palette::kDusk, 0.25));
    AddStop(ribbon, 1, Darker(palette::kDusk, 0.3));
    cairo_set_source(cr, ribbon);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ribbon);
    SetColour(cr, palette::kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    CentredLabel(cr, "A Match-3 Adventure", cx, 294, 25, palette::kCream);
}

// A trail of magic sweeping in from the lower left and curling up around the title.
void PaintSpellTrail(cairo_t* cr, int width, int height) {
    // Stroking uses up the path, so each pass builds it anew.
    auto trail = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 10, height - 20);
        cairo_curve_to(cr, width * 0.2, height * 0.35, width * 0.55, height * 0.05, width - 20, height * 0.22);
    };
    // Six strokes from 24 down to 4 pixels wide lie on top of each other. Their weak alphas add up
    // in the middle, at the bright end to about 1 - 0.86^6 = 0.6, so the trail gets a bright core
    // and soft sides.
    for (int i = 6; i >= 1; --i) {
        trail();
        cairo_set_line_width(cr, i * 4.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Runs from the lower left corner to the upper right, so the trail begins invisible and
        // gains strength towards the star.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, height, width, 0);
        AddStop(fade, 0, palette::kMint, 0);
        AddStop(fade, 0.6, palette::kMint, 0.08);
        AddStop(fade, 1, Lighter(palette::kMint, 0.5), 0.14);
        cairo_set_source(cr, fade);
        cairo_stroke(cr);
        cairo_pattern_destroy(fade);
    }
    Scatter scatter(31);
    for (int i = 0; i < 16; ++i) {
        // t is the place along the trail, 0 at its start and 1 at the star's end.
        const double t = scatter.Next();
        const double u = 1 - t;
        // The point at t on the trail's curve, jittered a little.
        const double x = u * u * u * 10 + 3 * u * u * t * width * 0.2 + 3 * u * t * t * width * 0.55 + t * t * t * (width - 20);
        // Written out with the same four points as the trail above, so a change there must be
        // repeated in both sums. At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125, which
        // gives y = 0.3025 * height - 2.5.
        const double y = u * u * u * (height - 20) + 3 * u * u * t * height * 0.35 + 3 * u * t * t * height * 0.05 +
                         t * t * t * height * 0.22;
        // The sparkles grow from 3 to 12 and from half to full strength along the trail, strewn up
        // to 9 pixels to each side for draws from 0 to 1.
        Sparkle(cr, x + (scatter.Next() - 0.5) * 18, y + (scatter.Next() - 0.5) * 18, 3 + t * 9, 0.5 + t * 0.5);
    }
}

// The bright star at the trail's end.
void PaintSpellStar(cairo_t* cr, int width, int height) {
    // The sizes below follow the width alone; the height only places the centre.
    const double c = width / 2.0;
    Glow(cr, c, height / 2.0, width * 0.5, palette::kMint, 0.5);
    Glow(cr, c, height / 2.0, width * 0.3, palette::kCream, 0.7);
    Sparkle(cr, c, height / 2.0, width * 0.46, 1.0);
    cairo_save(cr);
    // Moving the origin to the star's centre first makes the second sparkle turn by 45 degrees in
    // place instead of swinging around the picture's corner.
    cairo_translate(cr, c, height / 2.0);
    cairo_rotate(cr, M_PI / 4);
    Sparkle(cr, 0, 0, width * 0.22, 0.8);
    cairo_restore(cr);
}

}  // namespace

// Names with a slash are elements of a group in the main menu's list, and they must agree with it
// just as the chapter map's do. The two light pictures share one painter and differ in origin,
// spread and seed.
LayoutPainters MainMenuPainters() {
    const Colour play = Mix(palette::kDusk, palette::kChips[0], 0.3);
    const Colour other = Mix(palette::kPlum, palette::kDusk, 0.35);
    LayoutPainters painters = {
        {"back/back", PaintSky},
        {"back/ground", PaintGround},
        {"middle/bushes", PaintBushes},
        {"middle/light1", [](cairo_t* cr, int w, int h) { LightShafts(cr, w, h, w * 0.35, 0.9, 3); }},
        {"middle/light2", [](cairo_t* cr, int w, int h) { LightShafts(cr, w, h, w * 0.7, 0.8, 8); }},
        {"middle/trees", PaintTrees},
        {"logo", PaintLogo},
        {"spell_2", PaintSpellTrail},
        {"spell_1", PaintSpellStar},
    };
    for (const char* name : {"play", "options", "exit"}) {
        // Compared as a std::string, because == on two char pointers would compare addresses. Play
        // gets a colour of its own, while options and exit share the other.
        const Colour body = std::string(name) == "play" ? play : other;
        const std::string prefix = std::string("buttons/") + name;
        painters[prefix + "/in"] = [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 9, body, false); };
        painters[prefix + "/ac"] = [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 9, body, true); };
        painters[prefix + "/sh"] = ButtonShadow;
    }
    return painters;
}

}  // namespace contentgen

// The eight chapter landscapes, painted in a 1366 x 768 frame. Detail gathers at the sides,
// the sky and the foot of the picture; the middle, where the board lies, stays broad and soft.
#include "tools/contentgen/Backdrops.h"

#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Paint.h"

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace contentgen {

namespace {

// Held as double so that ratios such as kW / kH and width / kW keep their fraction.
constexpr double kW = kBackdropWidth;
constexpr double kH = kBackdropHeight;

// One colour of a sky gradient; at runs from 0 at the top of the frame to 1 at its foot.
struct Stop {
    double at;
    Colour c;
};

// An ellipse (or an arc of one) around (x, y) as the current path's new sub-path.
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry, double from = 0, double to = 2 * M_PI) {
    // The scale applies only while the arc is added; after the restore the path keeps its shape,
    // and a later stroke or gradient works in frame units again. Neither radius may be 0, as cairo
    // rejects such a scale. If the path already has a current point, cairo_arc joins it to the
    // arc's start with a line, which Marsh uses for its lily pads.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}

// A place near one side of the picture: left for the first half of the count, right after.
double SideX(Scatter& scatter, int i, int count, double inset, double spread) {
    // One draw is taken on either side, so the sequence does not depend on i. With a count of 26,
    // items 0 to 12 go left and 13 to 25 right.
    const double offset = inset + scatter.Next() * spread;
    return i < count / 2 ? offset : kW - offset;
}

void Sky(cairo_t* cr, const std::vector<Stop>& stops) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kH);
    for (const Stop& stop : stops) AddStop(sky, stop.at, stop.c);
    cairo_set_source(cr, sky);
    // Covers the whole frame, so a scene has to call Sky before it paints anything else.
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

// The height of a rolling ridge at x: a few soft waves around the base line.
double RidgeY(double x, double base, double amplitude, double seed) {
    // Scenes call this with the same base, amplitude and seed as a Hills call to stand things on
    // that ridge, so the two sets of numbers must change together. The wave weights add up to
    // 1.56, so amplitude 30 keeps the ridge within 47 units of base. Since y grows downwards, a
    // smaller result is a higher crest.
    return base + amplitude * (std::sin(x * 0.0051 + seed) + 0.42 * std::sin(x * 0.0123 + seed * 1.7) +
                               0.14 * std::sin(x * 0.031 + seed * 2.9));
}

// A band of hills from its ridge to the bottom, shaded from the crest down.
void Hills(cairo_t* cr, double base, double amplitude, double seed, Colour crest, Colour foot, double alpha = 1.0) {
    cairo_new_path(cr);
    // The outline starts and ends 10 units outside the frame, so no soft edge shows along its
    // sides or foot.
    cairo_move_to(cr, -10, kH + 10);
    for (double x = -10; x <= kW + 10; x += 5) cairo_line_to(cr, x, RidgeY(x, base, amplitude, seed));
    cairo_line_to(cr, kW + 10, kH + 10);
    cairo_close_path(cr);
    // The crest colour starts 1.5 amplitudes above base, close to the highest point the ridge can
    // reach. With base 420 and amplitude 26 the shading runs from 381 to the foot.
    FillLinear(cr, 0, base - amplitude * 1.5, 0, kH, {{0, crest, alpha}, {1, foot, alpha}});
}

// A jagged mountain range through the given peaks, with snow on the tops when snow > 0.
void Range(cairo_t* cr, const std::vector<std::pair<double, double>>& peaks, Colour top, Colour foot, double snow) {
    // The peaks must run from left to right and should begin and end outside the frame, as the
    // callers' lists do with -10 and 1376.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, kH + 10);
    for (const auto& [x, y] : peaks) cairo_line_to(cr, x, y);
    cairo_line_to(cr, kW + 10, kH + 10);
    cairo_close_path(cr);
    // The span is fixed instead of following the peaks, so height in the frame decides the shade.
    FillLinear(cr, 0, 150, 0, kH * 0.8, {{0, top}, {1, foot}});
    // The faces turned from the light, inside the range's outline.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -10, kH + 10);
    for (const auto& [x, y] : peaks) cairo_line_to(cr, x, y);
    cairo_line_to(cr, kW + 10, kH + 10);
    cairo_close_path(cr);
    // The shaded faces below spread to the right as they go down; without the clip they would
    // spill over the range's outline.
    cairo_clip(cr);
    // The two end points are left out because a summit needs a neighbour on both sides. Writing i
    // + 1 < size() also keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 1; i + 1 < peaks.size(); ++i) {
        const auto [x, y] = peaks[i];
        const auto [rx, ry] = peaks[i + 1];
        // A point counts as a summit when neither neighbour is higher, that is, has a smaller y.
        if (y > peaks[i - 1].second || y > ry) continue;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, rx, ry);
        // The shade covers the slope to the right of the summit and widens towards the foot. From
        // (90, 230) to (200, 330) its lower corners are at x 233 and 106.5.
        cairo_line_to(cr, rx + (rx - x) * 0.3, kH);
        cairo_line_to(cr, x + (rx - x) * 0.15, kH);
        cairo_close_path(cr);
        FillLinear(cr, 0, y, 0, kH, {{0, palette::kNight, 0.22}, {1, palette::kNight, 0.0}});
    }
    cairo_restore(cr);
    if (snow <= 0) return;
    for (std::size_t i = 1; i + 1 < peaks.size(); ++i) {
        const auto [x, y] = peaks[i];
        if (y > peaks[i - 1].second || y > peaks[i + 1].second) continue;  // only the summits
        const double drop = snow;
        // Finds where each slope has fallen by drop below the summit. For (330, 160) between (200,
        // 330) and (470, 300) with drop 70, left is 330 - 130 * 70 / 170 = 276.5 and right is 330
        // + 140 * 70 / 140 = 400. The division needs neighbours that are not level with the
        // summit.
        const double left = x + (peaks[i - 1].first - x) * drop / (peaks[i - 1].second - y);
        const double right = x + (peaks[i + 1].first - x) * drop / (peaks[i + 1].second - y);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, right, y + drop);
        // The lower edge goes up and down between 0.7 and 1.0 of the drop, so the snow ends in a
        // ragged line instead of a straight cut.
        cairo_line_to(cr, (x + right) / 2, y + drop * 0.7);
        cairo_line_to(cr, x, y + drop * 0.95);
        cairo_line_to(cr, (x + left) / 2, y + drop * 0.75);
        cairo_line_to(cr, left, y + drop);
        cairo_close_path(cr);
        SetColour(cr, palette::kCream, 0.92);
        cairo_fill(cr);
    }
}

// A round-crowned tree standing on the ground at (x, ground).
void RoundTree(cairo_t* cr, double x, double ground, double size, Colour leaf, Colour bark, std::uint32_t seed) {
    // The trunk narrows upwards and stops at 0.9 of size, inside the crown, whose middle is at
    // 1.05, so the crown painted next hides its top.
    cairo_move_to(cr, x - size * 0.09, ground);
    cairo_line_to(cr, x - size * 0.05, ground - size * 0.9);
    cairo_line_to(cr, x + size * 0.05, ground - size * 0.9);
    cairo_line_to(cr, x + size * 0.09, ground);
    cairo_close_path(cr);
    SetColour(cr, bark);
    cairo_fill(cr);
    // The crown's shape depends on the seed alone. Many callers derive it from x, which gives
    // neighbouring trees different crowns.
    Scatter scatter(seed);
    for (int i = 0; i < 14; ++i) {
        const double a = scatter.Next() * 2 * M_PI;
        const double d = scatter.Next() * size * 0.32;
        const double r = size * (0.2 + scatter.Next() * 0.16);
        const double cx = x + std::cos(a) * d;
        const double cy = ground - size * 1.05 + std::sin(a) * d * 0.8;
        // The bright centre is moved up and left in each puff, so the overlapping puffs read as
        // one crown lit from that side.
        cairo_pattern_t* puff = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r);
        AddStop(puff, 0, Lighter(leaf, 0.28));
        AddStop(puff, 0.6, leaf);
        AddStop(puff, 1, Darker(leaf, 0.22));
        cairo_set_source(cr, puff);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(puff);
    }
}

// A pine: stacked soft triangles.
void Pine(cairo_t* cr, double x, double ground, double height, Colour c) {
    // The trunk runs from 0.15 of height above the ground to 0.01 below it, and the lowest tier,
    // which starts at 0.12, covers its top.
    cairo_rectangle(cr, x - height * 0.025, ground - height * 0.15, height * 0.05, height * 0.16);
    SetColour(cr, Darker(c, 0.5));
    cairo_fill(cr);
    for (int tier = 0; tier < 4; ++tier) {
        // The tiers start at 0.12, 0.32, 0.52 and 0.72 of height and each rises 0.34, so each
        // overlaps the one below it. The tip ends at 1.06 of height: a pine of 300 is really 318
        // tall.
        const double bottom = ground - height * (0.12 + tier * 0.2);
        const double half = height * (0.3 - tier * 0.06);
        cairo_move_to(cr, x - half, bottom);
        cairo_curve_to(cr, x - half * 0.4, bottom - height * 0.06, x - half * 0.2, bottom - height * 0.22, x,
                       bottom - height * 0.34);
        cairo_curve_to(cr, x + half * 0.2, bottom - height * 0.22, x + half * 0.4, bottom - height * 0.06, x + half,
                       bottom);
        cairo_close_path(cr);
        FillLinear(cr, x - half, 0, x + half, 0, {{0, Lighter(c, 0.12)}, {1, Darker(c, 0.25)}});
    }
}

// Small round flowers scattered over a band: a petal ring and a bright heart.
void Flowers(cairo_t* cr, std::uint32_t seed, int count, double top, double bottom, const std::vector<Colour>& colours,
             double calmLeft, double calmRight) {
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        const double x = scatter.Next() * kW;
        // One draw sets the depth in the band, the size and the turn of the petals, so flowers
        // nearer the viewer are larger: radius 2.5 at top, 7 at bottom.
        const double t = scatter.Next();
        const double y = top + (bottom - top) * t;
        // Keeps the middle free behind the board, apart from the last 70 units above the foot. The
        // skip comes after both draws, so changing the calm span leaves the other flowers in
        // place, but fewer than count are painted.
        if (x > calmLeft && x < calmRight && y < kH - 70) continue;
        const double r = 2.5 + t * 4.5;
        // The list of colours must not be empty, as its size is the divisor here.
        const Colour c = colours[i % colours.size()];
        for (int p = 0; p < 5; ++p) {
            const double a = p * 2 * M_PI / 5 + t;
            cairo_arc(cr, x + std::cos(a) * r, y + std::sin(a) * r * 0.8, r * 0.75, 0, 2 * M_PI);
            SetColour(cr, c, 0.95);
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, r * 0.5, 0, 2 * M_PI);
        SetColour(cr, palette::kGold);
        cairo_fill(cr);
    }
}

void Stars(cairo_t* cr, std::uint32_t seed, int count, double bottom, double alpha) {
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        const double x = scatter.Next() * kW;
        // Multiplying two draws crowds the stars towards the top of the sky.
        const double y = scatter.Next() * scatter.Next() * bottom;
        const double r = 0.7 + scatter.Next() * 1.6;
        // The last factor dims stars near the horizon, from 1 at the top to about 0.17 at y =
        // bottom.
        Glow(cr, x, y, r * 3.2, palette::kCream, alpha * (0.35 + scatter.Next() * 0.65) * (1 - y / (bottom * 1.2)));
    }
    // Integer division: a count of 170 gives 12 sparkles, one of 90 gives 6.
    for (int i = 0; i < count / 14; ++i) Sparkle(cr, scatter.Next() * kW, scatter.Next() * bottom * 0.6, 4 + scatter.Next() * 6, alpha * 0.8);
}

// A round body in the sky with a wide glow: the sun or the moon.
void SkyLight(cairo_t* cr, double x, double y, double radius, Colour body, Colour glow, double glowAlpha) {
    // The wide faint halo comes first, then the tighter bright one, then the disc over both. A
    // radius of 54 gives halos of 378 and about 140 units.
    Glow(cr, x, y, radius * 7, glow, glowAlpha * 0.55);
    Glow(cr, x, y, radius * 2.6, Lighter(glow, 0.3), glowAlpha);
    cairo_pattern_t* disc = cairo_pattern_create_radial(x - radius * 0.3, y - radius * 0.3, radius * 0.1, x, y, radius);
    AddStop(disc, 0, Lighter(body, 0.6));
    AddStop(disc, 1, body);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
}

// Reeds and cattails rising from the ground line.
void Reeds(cairo_t* cr, std::uint32_t seed, double from, double to, double ground, double height, Colour c) {
    Scatter scatter(seed);
    // Five draws are taken for each reed whether or not it gets a cattail, so changing the cattail
    // share below does not move any reed.
    for (double x = from; x < to; x += 7 + scatter.Next() * 9) {
        const double h = height * (0.55 + scatter.Next() * 0.45);
        const double lean = (scatter.Next() - 0.5) * 40;
        cairo_move_to(cr, x, ground);
        cairo_curve_to(cr, x, ground - h * 0.5, x + lean * 0.5, ground - h * 0.8, x + lean, ground - h);
        cairo_set_line_width(cr, 2.2 + scatter.Next() * 1.5);
        SetColour(cr, c);
        cairo_stroke(cr);
        if (scatter.Next() < 0.3) {
            cairo_save(cr);
            cairo_translate(cr, x + lean * 0.92, ground - h * 0.95);
            // For small leans lean / h is close to the stem's angle in radians. A positive value
            // tips the cattail to the right, the way the stem bends.
            cairo_rotate(cr, lean / h);
            cairo_scale(cr, 3.5, 12);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            SetColour(cr, Mix(palette::kBark, c, 0.3));
            cairo_fill(cr);
        }
    }
}

// A cottage with a pointed roof and a warmly lit window.
void Cottage(cairo_t* cr, double x, double ground, double w, double h, Colour wall, Colour roof) {
    cairo_rectangle(cr, x - w / 2, ground - h, w, h);
    FillLinear(cr, x - w / 2, 0, x + w / 2, 0, {{0, Lighter(wall, 0.1)}, {1, Darker(wall, 0.3)}});
    // The chimney starts 0.1 w above the eaves, where the roof painted later is still at least
    // 0.25 w high, so the roof hides its foot and only the upper part sticks out.
    cairo_rectangle(cr, x + w * 0.2, ground - h - w * 0.5, w * 0.13, w * 0.4);
    SetColour(cr, Darker(roof, 0.2));
    cairo_fill(cr);
    RoundedRect(cr, x - w * 0.09, ground - h * 0.42, w * 0.18, h * 0.42, w * 0.06);
    SetColour(cr, Darker(wall, 0.45));
    cairo_fill(cr);
    cairo_move_to(cr, x - w * 0.62, ground - h);
    cairo_line_to(cr, x, ground - h - w * 0.55);
    cairo_line_to(cr, x + w * 0.62, ground - h);
    cairo_close_path(cr);
    SetColour(cr, roof);
    cairo_fill(cr);
    const double ww = w * 0.2;
    // Two windows, one on each side of the door. The glow is painted before the pane so that the
    // light spills over the wall without dulling the pane.
    for (double wx : {x - w * 0.3, x + w * 0.3}) {
        Glow(cr, wx, ground - h * 0.6, ww * 2.2, palette::kGold, 0.55);
        RoundedRect(cr, wx - ww / 2, ground - h * 0.6 - ww * 0.6, ww, ww * 1.2, ww * 0.3);
        SetColour(cr, Lighter(palette::kGold, 0.45));
        cairo_fill(cr);
    }
}

// A soft veil over the middle that lowers the contrast behind the board, and a vignette.
void CalmAndVignette(cairo_t* cr, Colour veil, double veilAlpha) {
    // Tints whatever is already painted, so the scenes call this last.
    cairo_save(cr);
    cairo_translate(cr, kW / 2, kH / 2 + 10);
    cairo_scale(cr, 1.25, 1.0);
    // The scale of 1.25 stretches the veil to 475 units sideways and 380 up and down. Its alpha
    // falls to 0.7 of the full value at radius 244 (40 + 0.6 * 340) and to 0 at the rim.
    cairo_pattern_t* calm = cairo_pattern_create_radial(0, 0, 40, 0, 0, 380);
    AddStop(calm, 0, veil, veilAlpha);
    AddStop(calm, 0.6, veil, veilAlpha * 0.7);
    AddStop(calm, 1, veil, 0);
    cairo_set_source(cr, calm);
    cairo_paint(cr);
    cairo_pattern_destroy(calm);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, kW / 2, kH / 2);
    // Turns the circle into an ellipse with the frame's proportions, so the darkening is balanced
    // on all four edges. The corners lie at 0.707 kH in these units, which gives an alpha of about
    // 0.35, while the middle of an edge gets only about 0.07.
    cairo_scale(cr, kW / kH, 1.0);
    cairo_pattern_t* edge = cairo_pattern_create_radial(0, 0, kH * 0.45, 0, 0, kH * 0.78);
    AddStop(edge, 0, palette::kNight, 0);
    AddStop(edge, 1, palette::kNight, 0.45);
    cairo_set_source(cr, edge);
    cairo_paint(cr);
    cairo_pattern_destroy(edge);
    cairo_restore(cr);
}

void DawnMeadow(cairo_t* cr) {
    Sky(cr, {{0, {0.42, 0.36, 0.66}}, {0.35, {0.93, 0.58, 0.62}}, {0.58, {1.0, 0.80, 0.60}}, {1, {1.0, 0.91, 0.70}}});
    // The sun is painted before the hills, and the first ridge crosses its disc at about y 429,
    // hiding the lower part.
    SkyLight(cr, 330, 420, 54, {1.0, 0.93, 0.72}, {1.0, 0.75, 0.45}, 0.65);
    Hills(cr, 420, 26, 0.3, {0.72, 0.60, 0.78}, {0.86, 0.70, 0.70});
    Hills(cr, 470, 30, 2.0, {0.55, 0.78, 0.45}, {0.36, 0.62, 0.33});
    // Uses the ridge numbers of the Hills call above; the extra 6 sets the trunks a little below
    // the crest line so that they do not seem to float.
    for (double x : {80.0, 170.0, 1190.0, 1290.0}) RoundTree(cr, x, RidgeY(x, 470, 30, 2.0) + 6, 70, {0.38, 0.66, 0.32}, palette::kBark, static_cast<std::uint32_t>(x));
    Hills(cr, 560, 34, 4.1, {0.50, 0.80, 0.38}, {0.28, 0.55, 0.26});
    Hills(cr, 660, 22, 5.3, {0.42, 0.72, 0.30}, {0.22, 0.46, 0.20});
    // The two big trees come after the nearest hill and are cut by the sides of the frame, which
    // frames the view.
    RoundTree(cr, 40, 700, 210, {0.30, 0.58, 0.28}, palette::kBark, 7);
    RoundTree(cr, 1330, 700, 230, {0.30, 0.58, 0.28}, palette::kBark, 8);
    Flowers(cr, 11, 170, 560, 760, {{1.0, 0.62, 0.72}, {1.0, 0.96, 0.90}, {0.99, 0.80, 0.32}, {0.78, 0.62, 0.98}}, 300, 1066);
    CalmAndVignette(cr, {1.0, 0.90, 0.78}, 0.18);
}

void Woods(cairo_t* cr) {
    Sky(cr, {{0, {0.10, 0.24, 0.22}}, {0.45, {0.30, 0.52, 0.40}}, {0.7, {0.62, 0.74, 0.48}}, {1, {0.20, 0.36, 0.22}}});
    Glow(cr, kW * 0.5, 250, 520, {0.95, 0.92, 0.62}, 0.5);
    // Far trees in the haze, then nearer ones: a forest wall that opens in the middle.
    for (int row = 0; row < 3; ++row) {
        // A seed for each row, so changing the spacing of one row leaves the others as they are.
        Scatter scatter(30 + row);
        // The colour goes from pale haze at row 0 through an even mix at row 1 to dark green at
        // row 2.
        const Colour c = Mix({0.52, 0.66, 0.48}, {0.08, 0.22, 0.14}, row / 2.0);
        for (double x = -20; x < kW + 40; x += 38 + row * 22 + scatter.Next() * 30) {
            // Trees within 230, 170 and 110 units of the middle, from the far row to the near one,
            // get 0.55 of their height. This lowers the wall behind the board without leaving a
            // bare gap.
            const double open = std::fabs(x - kW / 2) < 230 - row * 60 ? 0.55 : 1.0;
            Pine(cr, x, 520 + row * 70, (180 + row * 90) * open * (0.8 + scatter.Next() * 0.4), c);
        }
    }
    Hills(cr, 640, 16, 1.2, {0.24, 0.40, 0.20}, {0.10, 0.20, 0.10});
    // Great trunks framing both sides.
    for (const auto& [x, w] : {std::pair{60.0, 70.0}, {230.0, 42.0}, {1140.0, 46.0}, {1305.0, 76.0}}) {
        cairo_rectangle(cr, x - w / 2, -10, w, kH + 20);
        FillLinear(cr, x - w / 2, 0, x + w / 2, 0,
                   {{0, {0.16, 0.10, 0.06}}, {0.55, {0.36, 0.24, 0.14}}, {1, {0.12, 0.08, 0.05}}});
    }
    // Ferns and mushrooms at the foot.
    Scatter scatter(44);
    for (int i = 0; i < 26; ++i) {
        const double x = SideX(scatter, i, 26, 0, 340);
        const double y = 700 + scatter.Next() * 70;
        for (int leaf = -3; leaf <= 3; ++leaf) {
            cairo_move_to(cr, x, y);
            // Seven fronds fan out from one root. The middle one ends 30 units above the root and
            // the outermost only 12, so the fern droops at its sides.
            cairo_curve_to(cr, x + leaf * 12, y - 40, x + leaf * 24, y - 50, x + leaf * 34, y - 30 + std::abs(leaf) * 6);
            cairo_set_line_width(cr, 5);
            SetColour(cr, {0.22 + 0.02 * leaf, 0.50, 0.24});
            cairo_stroke(cr);
        }
    }
    for (double x : {150.0, 300.0, 1080.0, 1230.0}) {
        cairo_rectangle(cr, x - 6, 712, 12, 22);
        SetColour(cr, palette::kCream);
        cairo_fill(cr);
        // With y growing downwards, the angles from pi to 2 pi give the upper half of the circle,
        // and the fill closes it along the flat underside.
        cairo_arc(cr, x, 714, 20, M_PI, 2 * M_PI);
        SetColour(cr, palette::kChips[0]);
        cairo_fill(cr);
        for (double dx : {-9.0, 2.0, 9.0}) {
            cairo_arc(cr, x + dx, 706 - std::fabs(dx) * 0.3, 3, 0, 2 * M_PI);
            SetColour(cr, palette::kCream);
            cairo_fill(cr);
        }
    }
    CalmAndVignette(cr, {0.70, 0.82, 0.58}, 0.14);
}

void Creek(cairo_t* cr) {
    Sky(cr, {{0, {0.30, 0.56, 0.90}}, {0.5, {0.62, 0.82, 0.98}}, {1, {0.86, 0.95, 1.0}}});
    Range(cr, {{-10, 400}, {150, 300}, {300, 380}, {450, 330}, {620, 400}, {760, 350}, {920, 410}, {1080, 310}, {1230, 380}, {1376, 330}},
          {0.56, 0.66, 0.86}, {0.70, 0.80, 0.92}, 40);
    Hills(cr, 440, 20, 0.8, {0.46, 0.76, 0.50}, {0.32, 0.62, 0.40});
    // The creek winds from the far hills down to the foot of the picture.
    cairo_new_path(cr);
    // The water is 14 units wide at the far hills (676 to 690) and 420 at the foot (560 to 980),
    // which gives the depth.
    cairo_move_to(cr, 676, 436);
    cairo_curve_to(cr, 560, 520, 820, 580, 560, 780);
    cairo_line_to(cr, 980, 780);
    cairo_curve_to(cr, 980, 600, 690, 520, 690, 436);
    cairo_close_path(cr);
    FillLinear(cr, 0, 440, 0, kH, {{0, {0.70, 0.88, 0.98}}, {1, {0.28, 0.62, 0.86}}});
    // Banks on both sides of the water.
    for (int side = 0; side < 2; ++side) {
        cairo_new_path(cr);
        // Measures the bank inwards from its own edge, so one set of curve numbers serves both
        // sides.
        const double sign = side == 0 ? 1 : -1;
        const double edge = side == 0 ? 0 : kW;
        cairo_move_to(cr, edge, 470);
        // The reach at the foot differs, 530 from the left and 370 from the right, because the
        // creek lies off centre: the banks end at 530 and 996, on either side of the water.
        cairo_curve_to(cr, edge + sign * 300, 480, edge + sign * 420, 560, edge + sign * (side == 0 ? 530 : 370), kH + 10);
        cairo_line_to(cr, edge, kH + 10);
        cairo_close_path(cr);
        FillLinear(cr, 0, 460, 0, kH, {{0, {0.48, 0.78, 0.44}}, {1, {0.24, 0.50, 0.26}}});
    }
    // The band ends at 690, above the strip of 70 units that Flowers leaves open, so the span from
    // 330 to 1050 stays free of flowers and none grow on the water there.
    Flowers(cr, 14, 110, 560, 690, {{1, 1, 1}, {0.99, 0.80, 0.32}, {0.62, 0.76, 1.0}}, 330, 1050);
    // Stones and crystals on the banks.
    Scatter scatter(71);
    for (int i = 0; i < 16; ++i) {
        const double x = SideX(scatter, i, 16, 40, 300);
        const double y = 620 + scatter.Next() * 130;
        const double r = 10 + scatter.Next() * 10;
        // Half as wide again and more than it is tall, so the stone seems to lie flat on the bank.
        Ellipse(cr, x, y, r * 1.6, r);
        const Colour stone = Mix({0.66, 0.68, 0.74}, {0.44, 0.46, 0.54}, scatter.Next());
        cairo_pattern_t* lit = cairo_pattern_create_radial(x - r * 0.5, y - r * 0.4, r * 0.1, x, y, r * 1.6);
        AddStop(lit, 0, Lighter(stone, 0.45));
        AddStop(lit, 1, Darker(stone, 0.2));
        cairo_set_source(cr, lit);
        cairo_fill(cr);
        cairo_pattern_destroy(lit);
    }
    // The entries are x, the y of the foot, the scale and the index into kChips. Only the first
    // spells out its type, and the braces after it take the same one.
    for (const auto& [x, y, s, k] : {std::tuple{120.0, 640.0, 1.0, 1}, {260.0, 700.0, 0.7, 0}, {1230.0, 650.0, 1.1, 2},
                                     {1110.0, 720.0, 0.8, 3}}) {
        const Colour c = Lighter(palette::kChips[k], 0.15);
        Glow(cr, x, y - 30 * s, 70 * s, c, 0.5);
        for (int shard = -1; shard <= 1; ++shard) {
            // The middle shard is 70 units tall and the outer two 45, before scaling. The feet are
            // 18 wide but 16 apart, so they overlap, while the tips stand 22 apart and lean
            // outwards.
            const double h = (70 - std::abs(shard) * 25) * s;
            cairo_move_to(cr, x + shard * 16 * s - 9 * s, y);
            cairo_line_to(cr, x + shard * 22 * s, y - h);
            cairo_line_to(cr, x + shard * 16 * s + 9 * s, y);
            cairo_close_path(cr);
            FillLinear(cr, x - 20 * s, 0, x + 20 * s, 0, {{0, Lighter(c, 0.5)}, {1, Darker(c, 0.2)}});
        }
    }
    for (double x : {60.0, 1320.0}) Pine(cr, x, 560, 300, {0.20, 0.46, 0.30});
    // The numbers 440, 20 and 0.8 are those of the far hill above, so the trees follow its ridge.
    for (double x : {210.0, 330.0, 1050.0, 1180.0})
        RoundTree(cr, x, RidgeY(x, 440, 20, 0.8) + 14, 60, {0.34, 0.64, 0.36}, palette::kBark, static_cast<std::uint32_t>(x) + 9);
    CalmAndVignette(cr, {0.90, 0.97, 1.0}, 0.16);
}

void Hills4(cairo_t* cr) {
    Sky(cr, {{0, {0.55, 0.32, 0.45}}, {0.4, {0.96, 0.56, 0.36}}, {0.75, {1.0, 0.78, 0.45}}, {1, {1.0, 0.86, 0.55}}});
    SkyLight(cr, 1010, 330, 64, {1.0, 0.90, 0.62}, {1.0, 0.66, 0.30}, 0.6);
    Hills(cr, 400, 40, 1.4, {0.86, 0.56, 0.40}, {0.80, 0.50, 0.34});
    Hills(cr, 470, 36, 3.1, {0.92, 0.66, 0.30}, {0.76, 0.46, 0.20});
    Hills(cr, 560, 40, 5.0, {0.86, 0.58, 0.22}, {0.62, 0.36, 0.14});
    // The windmill's tower on a hill at the right: its sails turn in the scene.
    const double mx = 1150;
    // The tower stands on the middle hill but is painted after the nearest one, which therefore
    // cannot cover it. No sails are painted here, so moving mx or this ridge means moving them
    // too.
    const double my = RidgeY(mx, 470, 36, 3.1) + 10;
    cairo_move_to(cr, mx - 34, my);
    cairo_line_to(cr, mx - 18, my - 170);
    cairo_line_to(cr, mx + 18, my - 170);
    cairo_line_to(cr, mx + 34, my);
    cairo_close_path(cr);
    SetColour(cr, {0.96, 0.88, 0.76});
    cairo_fill(cr);
    // The roof starts 2 units below the tower's top edge, so no sky shows between them.
    cairo_move_to(cr, mx - 26, my - 168);
    cairo_line_to(cr, mx, my - 205);
    cairo_line_to(cr, mx + 26, my - 168);
    cairo_close_path(cr);
    SetColour(cr, {0.62, 0.30, 0.22});
    cairo_fill(cr);
    RoundedRect(cr, mx - 8, my - 40, 16, 40, 7);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    // Hay stacks and autumn trees.
    for (double x : {90.0, 250.0, 1290.0}) {
        const double y = RidgeY(x, 560, 40, 5.0) + 40;
        // Only the upper half of the ellipse, with its flat side on the ground.
        Ellipse(cr, x, y, 44, 34, M_PI, 2 * M_PI);
        cairo_pattern_t* hay = cairo_pattern_create_radial(x - 12, y - 30, 4, x, y - 10, 50);
        AddStop(hay, 0, {1.0, 0.92, 0.60});
        AddStop(hay, 1, {0.86, 0.58, 0.22});
        cairo_set_source(cr, hay);
        cairo_fill(cr);
        cairo_pattern_destroy(hay);
        // The six straws are gathered in one path and stroked once, so the colour at alpha 0.6
        // does not grow darker where they meet.
        for (double dx = -30; dx <= 30; dx += 12) {
            cairo_move_to(cr, x + dx * 0.4, y - 32);
            cairo_curve_to(cr, x + dx * 0.8, y - 22, x + dx, y - 10, x + dx * 1.2, y);
        }
        SetColour(cr, {0.80, 0.52, 0.20}, 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    for (double x : {30.0, 170.0, 1240.0, 1350.0})
        RoundTree(cr, x, RidgeY(x, 560, 40, 5.0) + 30, 120, {0.90, 0.42, 0.18}, palette::kBark, static_cast<std::uint32_t>(x) + 3);
    Hills(cr, 690, 16, 2.2, {0.70, 0.42, 0.16}, {0.44, 0.24, 0.10});
    Flowers(cr, 12, 80, 690, 765, {{0.99, 0.80, 0.32}, {0.93, 0.36, 0.27}, {1, 0.95, 0.85}}, 260, 1100);
    CalmAndVignette(cr, {1.0, 0.84, 0.60}, 0.16);
}

void Marsh(cairo_t* cr) {
    Sky(cr, {{0, {0.05, 0.05, 0.18}}, {0.45, {0.16, 0.16, 0.38}}, {0.62, {0.28, 0.30, 0.52}}, {1, {0.08, 0.12, 0.24}}});
    Stars(cr, 51, 170, 420, 1.0);
    SkyLight(cr, 300, 170, 58, {0.96, 0.96, 0.88}, {0.70, 0.76, 1.0}, 0.45);
    Hills(cr, 450, 24, 0.6, {0.16, 0.18, 0.34}, {0.12, 0.14, 0.28});
    // Still water holding the moon's light.
    cairo_rectangle(cr, -10, 480, kW + 20, kH);
    FillLinear(cr, 0, 480, 0, kH, {{0, {0.26, 0.30, 0.54}}, {1, {0.06, 0.08, 0.20}}});
    for (int i = 0; i < 9; ++i) {
        // The streaks lie under the moon at x 300 and shrink with distance from the horizon: half
        // width from 70 to 22, alpha from 0.5 to 0.14.
        const double half = 70 - i * 6;
        RoundedRect(cr, 300 - half, 500 + i * 16, 2 * half, 3, 1.5);
        SetColour(cr, {0.86, 0.88, 1.0}, 0.5 - i * 0.045);
        cairo_fill(cr);
    }
    // Lily pads with a few pale flowers.
    Scatter scatter(61);
    for (int i = 0; i < 14; ++i) {
        const double x = SideX(scatter, i, 14, 40, 330);
        const double y = 600 + scatter.Next() * 150;
        // Starting at the centre makes the open ellipse into a pad with a notch on its right:
        // cairo joins the centre to the arc's start, and closing the path brings its end back.
        cairo_move_to(cr, x, y);
        Ellipse(cr, x, y, 30.8, 14, 0.3, 2 * M_PI - 0.3);
        cairo_close_path(cr);
        SetColour(cr, {0.20, 0.46, 0.36});
        cairo_fill(cr);
        // Pads 0, 3, 6, 9 and 12 carry a flower.
        if (i % 3 == 0) {
            Glow(cr, x, y - 6, 26, {1, 0.8, 0.9}, 0.4);
            cairo_arc(cr, x, y - 6, 7, 0, 2 * M_PI);
            SetColour(cr, {1.0, 0.84, 0.92});
            cairo_fill(cr);
        }
    }
    Reeds(cr, 3, -10, 380, 768, 300, {0.10, 0.16, 0.20});
    Reeds(cr, 4, kW - 380, kW + 10, 768, 320, {0.10, 0.16, 0.20});
    // A short, paler clump rooted at 600 instead of 768, which makes it look farther off than the
    // two at the sides.
    Reeds(cr, 5, 360, 520, 600, 90, {0.14, 0.20, 0.28});
    CalmAndVignette(cr, {0.36, 0.40, 0.66}, 0.14);
}

void LanternVillage(cairo_t* cr) {
    Sky(cr, {{0, {0.16, 0.10, 0.32}}, {0.4, {0.46, 0.24, 0.48}}, {0.66, {0.92, 0.52, 0.40}}, {1, {0.98, 0.70, 0.44}}});
    Stars(cr, 62, 90, 300, 0.8);
    Hills(cr, 430, 30, 2.6, {0.46, 0.26, 0.42}, {0.36, 0.20, 0.34});
    // The village climbs the hills on both sides.
    const Colour wall = {0.74, 0.52, 0.46};
    const Colour roof = {0.42, 0.18, 0.26};
    for (const auto& [x, w] : {std::pair{70.0, 90.0}, {180.0, 70.0}, {290.0, 80.0}, {1080.0, 80.0}, {1190.0, 72.0},
                               {1300.0, 96.0}}) {
        // Base 500 plus 20 equals the crest of the hill painted next with base 520 and the same
        // amplitude and seed, so the houses stand exactly on its edge.
        Cottage(cr, x, RidgeY(x, 500, 30, 4.4) + 20, w, w * 0.8, wall, roof);
    }
    Hills(cr, 520, 30, 4.4, {0.40, 0.22, 0.36}, {0.24, 0.12, 0.24});
    for (const auto& [x, w] : {std::pair{120.0, 110.0}, {260.0, 90.0}, {1120.0, 96.0}, {1260.0, 120.0}})
        Cottage(cr, x, 700, w, w * 0.85, Darker(wall, 0.2), Darker(roof, 0.25));
    // Painted after the lower houses, whose feet are at 700 too, so it meets them with an uneven
    // ground line.
    Hills(cr, 700, 10, 1.0, {0.28, 0.14, 0.26}, {0.16, 0.08, 0.16});
    // A garland of little lanterns along the top.
    cairo_move_to(cr, -10, 40);
    cairo_curve_to(cr, 400, 130, 966, 130, kW + 10, 40);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    const Colour bulbs[4] = {palette::kChips[0], palette::kGold, palette::kMint, palette::kChips[3]};
    for (int i = 0; i < 15; ++i) {
        const double t = (i + 0.5) / 15.0;
        const double x = -10 + t * (kW + 20);
        // A parabola close to the string's curve: 40 at the ends and 110 in the middle, where the
        // string hangs at 107.5. A change to the curve above needs a matching change here.
        const double y = 40 + 4 * t * (1 - t) * 70;
        Glow(cr, x, y + 10, 28, bulbs[i % 4], 0.55);
        RoundedRect(cr, x - 7, y + 2, 14, 18, 6);
        SetColour(cr, Lighter(bulbs[i % 4], 0.35));
        cairo_fill(cr);
    }
    CalmAndVignette(cr, {0.90, 0.62, 0.54}, 0.14);
}

void Peaks(cairo_t* cr) {
    Sky(cr, {{0, {0.06, 0.06, 0.20}}, {0.35, {0.18, 0.20, 0.44}}, {0.62, {0.50, 0.44, 0.70}}, {1, {0.80, 0.66, 0.80}}});
    Stars(cr, 73, 240, 460, 1.0);
    // The far range is lighter and has the deeper snow, and the darker one painted next overlaps
    // its foot.
    Range(cr, {{-10, 420}, {90, 230}, {200, 330}, {330, 160}, {470, 300}, {560, 260}, {700, 360}, {840, 250}, {950, 320},
               {1060, 140}, {1200, 290}, {1290, 200}, {1376, 300}},
          {0.54, 0.52, 0.76}, {0.32, 0.30, 0.52}, 70);
    Range(cr, {{-10, 520}, {140, 420}, {280, 500}, {420, 440}, {600, 520}, {780, 470}, {940, 530}, {1110, 430}, {1250, 490},
               {1376, 440}},
          {0.36, 0.34, 0.58}, {0.20, 0.18, 0.36}, 40);
    Hills(cr, 640, 24, 1.9, {0.86, 0.88, 0.98}, {0.62, 0.64, 0.86});
    // The remainder sets the trees at slightly different depths: x 50 gives a foot at 730, 230
    // gives 750 and 1240 gives 720.
    for (double x : {50.0, 130.0, 230.0, 1130.0, 1240.0, 1330.0}) Pine(cr, x, 720 + std::fmod(x, 40.0), 170, {0.16, 0.28, 0.36});
    CalmAndVignette(cr, {0.70, 0.66, 0.88}, 0.14);
}

void Vale(cairo_t* cr) {
    Sky(cr, {{0, {0.36, 0.28, 0.62}}, {0.4, {0.72, 0.56, 0.86}}, {0.7, {0.98, 0.80, 0.86}}, {1, {1.0, 0.92, 0.80}}});
    // A soft rainbow over the valley.
    const Colour bands[6] = {palette::kChips[0], palette::kHoney, palette::kGold, palette::kChips[2], palette::kChips[1], {0.60, 0.40, 0.86}};
    for (int i = 0; i < 6; ++i) {
        // The radii shrink by 16, the same as the line width, so the bands touch without
        // overlapping and the thin colour stays even. The top reaches y 52, and the hills painted
        // later cover the ends.
        cairo_arc(cr, kW / 2, 620, 560 - i * 16, M_PI, 2 * M_PI);
        SetColour(cr, bands[i], 0.22);
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
    }
    // Far blue hills under the rainbow.
    Hills(cr, 330, 36, 5.2, {0.76, 0.66, 0.90}, {0.86, 0.76, 0.90});
    Hills(cr, 390, 30, 1.1, {0.70, 0.60, 0.86}, {0.82, 0.72, 0.88});
    // A waterfall down the left cliff into the valley.
    cairo_move_to(cr, -10, 236);
    cairo_curve_to(cr, 60, 220, 140, 246, 250, 262);
    cairo_curve_to(cr, 262, 330, 250, 420, 286, 540);
    // The cliff's flat base at 540 is never seen: the hill with base 480 and amplitude 28 keeps
    // its ridge above 524.
    cairo_line_to(cr, -10, 540);
    cairo_close_path(cr);
    FillLinear(cr, 0, 0, 290, 0, {{0, {0.40, 0.32, 0.54}}, {1, {0.56, 0.46, 0.66}}});
    for (const auto& [x, y] : {std::pair{40.0, 240.0}, {120.0, 238.0}, {200.0, 252.0}}) {
        Ellipse(cr, x, y, 53, 22, M_PI, 2 * M_PI);
        SetColour(cr, {0.50, 0.78, 0.56});
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 180, 256, 46, 240);
    FillLinear(cr, 180, 0, 226, 0, {{0, {0.70, 0.88, 1.0}, 0.8}, {0.5, {1, 1, 1}, 0.95}, {1, {0.70, 0.88, 1.0}, 0.8}});
    // The spray is centred under the fall, whose middle is 180 + 46 / 2 = 203. The next hill then
    // hides the lower end of the water.
    Glow(cr, 203, 486, 90, {1, 1, 1}, 0.6);
    Hills(cr, 480, 28, 2.4, {0.56, 0.82, 0.62}, {0.38, 0.66, 0.50});
    Hills(cr, 600, 30, 3.7, {0.46, 0.76, 0.54}, {0.28, 0.56, 0.40});
    // Glowing crystal trees on the right.
    for (const auto& [x, s] : {std::pair{1150.0, 1.0}, {1280.0, 1.3}, {1040.0, 0.7}}) {
        const double ground = RidgeY(x, 600, 30, 3.7) + 30;
        // The glow is painted first and centred near the crown, so it forms a halo behind the
        // tree.
        Glow(cr, x, ground - 130 * s, 110 * s, palette::kMint, 0.55);
        RoundTree(cr, x, ground - 40 * s, 100 * s, {0.56, 0.86, 0.86}, {0.5, 0.36, 0.52}, static_cast<std::uint32_t>(x));
    }
    Hills(cr, 710, 12, 0.9, {0.36, 0.64, 0.44}, {0.22, 0.44, 0.32});
    Flowers(cr, 13, 120, 640, 765, {{1.0, 0.70, 0.84}, {0.80, 0.70, 1.0}, {1, 1, 1}, palette::kGold}, 300, 1000);
    CalmAndVignette(cr, {1.0, 0.90, 0.92}, 0.16);
}

}  // namespace

void PaintLandscape(cairo_t* cr, int width, int height, int chapter) {
    cairo_save(cr);
    // Maps the fixed frame onto the caller's size, separately across and down, so a size with
    // other proportions stretches the scene.
    cairo_scale(cr, width / kW, height / kH);
    switch (chapter) {
        case 1: DawnMeadow(cr); break;
        case 2: Woods(cr); break;
        case 3: Creek(cr); break;
        case 4: Hills4(cr); break;
        case 5: Marsh(cr); break;
        case 6: LanternVillage(cr); break;
        case 7: Peaks(cr); break;
        // Chapter 8 comes here, and so does any number outside 1 to 7, so an unknown chapter still
        // gets a picture.
        default: Vale(cr); break;
    }
    cairo_restore(cr);
}

}  // namespace contentgen

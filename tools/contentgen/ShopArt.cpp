// The upgrade shop: a wide plum board in a gold frame with the strip's rail, the seven upgrade
// icons (muted when resting, glowing in the middle), page dots, the level bar with its pips, the
// plus and done buttons; and the shapes the tutorial's pictures share with it.
#include "tools/contentgen/BoardArt.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/ShopArt.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

// Fills a gold shape, then a dark one inset by 2, which leaves a gold rim 2 pixels wide. The inner
// radius shrinks by the same 2 so that the corners stay parallel, but not below 1.
void Well(cairo_t* cr, double x, double y, double w, double h, double radius) {
    RoundedRect(cr, x, y, w, h, radius);
    SetColour(cr, palette::kGold, 0.55);
    cairo_fill(cr);
    RoundedRect(cr, x + 2, y + 2, w - 4, h - 4, std::max(1.0, radius - 2));
    FillLinear(cr, 0, y, 0, y + h,
               {{0, Mix(palette::kNight, palette::kPlum, 0.3)}, {1, Mix(palette::kPlum, palette::kNight, 0.2)}});
    // The inner shadow along the top edge.
    cairo_save(cr);
    // The inner shape becomes the clip, so the straight-edged shadow cannot spill over the rounded
    // corners or the rim. The restore below removes the clip again.
    RoundedRect(cr, x + 2, y + 2, w - 4, h - 4, std::max(1.0, radius - 2));
    cairo_clip(cr);
    // The shadow fades out over 18 pixels, or over the whole height in a shallower well.
    cairo_rectangle(cr, x, y, w, std::min(h, 18.0));
    FillLinear(cr, 0, y, 0, y + std::min(h, 18.0), {{0, palette::kNight, 0.6}, {1, palette::kNight, 0.0}});
    cairo_restore(cr);
}

namespace {

// A ring of small gold links around a chip, for the chained bonuses.
void ChainRing(cairo_t* cr, double cx, double cy, double radius) {
    // Ten links stand 36 degrees apart, with their centres just outside the given radius.
    const int links = 10;
    for (int i = 0; i < links; ++i) {
        const double a = 2 * M_PI * i / links;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * radius * 1.02, cy + std::sin(a) * radius * 1.02);
        // The extra quarter turn lays the long axis of the link along the ring rather than across
        // it.
        cairo_rotate(cr, a + M_PI / 2);
        cairo_scale(cr, radius * 0.2, radius * 0.11);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The ellipse is already in the path. Undoing the scale before the strokes keeps the line
        // width even all round; otherwise it would be squashed with the link.
        cairo_restore(cr);
        SetColour(cr, palette::kBark);
        cairo_set_line_width(cr, radius * 0.1);
        // The wide dark stroke keeps the path for the narrower gold one. Widths of 0.1 and 0.055
        // leave a dark edge of 0.0225 radius on both sides of the gold.
        cairo_stroke_preserve(cr);
        SetColour(cr, palette::kGold);
        cairo_set_line_width(cr, radius * 0.055);
        cairo_stroke(cr);
    }
}

// Adds the closed zigzag to the path and leaves the painting to the caller. It reaches s above and
// below the centre, and a little over half of s to the sides.
void BoltPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx + 0.15 * s, cy - 1.0 * s);
    cairo_line_to(cr, cx - 0.55 * s, cy + 0.12 * s);
    cairo_line_to(cr, cx - 0.02 * s, cy + 0.12 * s);
    cairo_line_to(cr, cx - 0.2 * s, cy + 1.0 * s);
    cairo_line_to(cr, cx + 0.58 * s, cy - 0.2 * s);
    cairo_line_to(cr, cx + 0.05 * s, cy - 0.2 * s);
    cairo_close_path(cr);
}

void Bolt(cairo_t* cr, double cx, double cy, double s) {
    BoltPath(cr, cx, cy, s);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, s * 0.14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline is stroked before the fill, which then covers its inner half. About 0.07 s of
    // dark edge remains outside the shape.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(cx, cy - s, cx, cy + s);
    AddStop(fill, 0, Lighter(palette::kGold, 0.7));
    AddStop(fill, 0.5, palette::kGold);
    AddStop(fill, 1, palette::kHoney);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// The centre and r describe the round body alone. The fuse and spark reach up and to the right,
// with the spark centred at 1.0 r and -1.4 r, so callers that want the whole bomb centred must
// shift it down and left.
void Bomb(cairo_t* cr, double cx, double cy, double r) {
    // Fuse and spark first, then the round body over the fuse's foot.
    for (int pass = 0; pass < 2; ++pass) {
        // The same curve is drawn twice, first dark at 0.24 r and then honey at 0.12 r, which
        // leaves a thin dark border along the fuse.
        cairo_move_to(cr, cx + r * 0.45, cy - r * 0.75);
        cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.25, cx + r * 1.05, cy - r * 1.0, cx + r * 1.0, cy - r * 1.35);
        SetColour(cr, pass == 0 ? palette::kBark : palette::kHoney);
        cairo_set_line_width(cr, r * (pass == 0 ? 0.24 : 0.12));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    Glow(cr, cx + r * 1.0, cy - r * 1.4, r * 0.6, palette::kGold, 0.9);
    Sparkle(cr, cx + r * 1.0, cy - r * 1.4, r * 0.55, 1.0);
    cairo_save(cr);
    // The tilted collar is added to the path in rotated coordinates and filled after the restore.
    // The body painted next hides its lower part.
    cairo_translate(cr, cx + r * 0.45, cy - r * 0.78);
    cairo_rotate(cr, 0.6);
    RoundedRect(cr, -r * 0.22, -r * 0.14, r * 0.44, r * 0.3, r * 0.06);
    cairo_restore(cr);
    SetColour(cr, Darker(palette::kGold, 0.3));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The inner circle of the gradient sits up and to the left, so the body looks lit from there.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    AddStop(body, 0, {0.55, 0.5, 0.62});
    AddStop(body, 0.6, {0.18, 0.14, 0.24});
    AddStop(body, 1, {0.06, 0.03, 0.08});
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_save(cr);
    // A white ellipse made from a scaled unit circle gives the body its shine.
    cairo_translate(cr, cx - r * 0.3, cy - r * 0.42);
    cairo_scale(cr, r * 0.35, r * 0.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

// A glossy coloured badge: the round base every shop icon stands on.
void Badge(cairo_t* cr, double cx, double cy, double r, Colour c, bool active) {
    // The glow comes first so that the chip covers its middle and just the halo shows. An inactive
    // badge has no glow and is mixed towards plum.
    if (active) Glow(cr, cx, cy, r * 1.35, palette::kGold, 0.75);
    Chip(cr, cx, cy, r, active ? Lighter(c, 0.12) : Mix(c, palette::kPlum, 0.55));
}

// The centre and width describe the cabinet alone. The lever's knob reaches a further 0.2 of the
// width to the right, which is why UpgradeIcon shifts the machine slightly left.
void SlotMachineAt(cairo_t* cr, double cx, double cy, double width, bool spinning) {
    const double w = width;
    const double h = width * 0.82;
    const double x = cx - w / 2;
    const double y = cy - h / 2;
    RoundedRect(cr, x, y, w, h, w * 0.12);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    RoundedRect(cr, x + w * 0.03, y + w * 0.03, w * 0.94, h - w * 0.06, w * 0.1);
    FillLinear(cr, 0, y, 0, y + h,
               {{0, Lighter(palette::kChips[0], 0.3)}, {0.5, palette::kChips[0]}, {1, Darker(palette::kChips[0], 0.4)}});
    // Three reels of 0.25 w with two gaps of 0.025 w fill 0.8 w, leaving a margin of 0.1 w on both
    // sides. For a width of 100 they start at 10, 37.5 and 65, and the last one ends at 90.
    const double reelW = w * 0.25;
    const double reelH = h * 0.52;
    const double reelY = y + h * 0.22;
    // The board's gems on the reels: three yellow, or a blue one still spinning in the middle.
    const int symbols[3] = {3, spinning ? 1 : 3, 3};
    for (int i = 0; i < 3; ++i) {
        const double rx = x + w * 0.1 + i * (reelW + w * 0.025);
        RoundedRect(cr, rx, reelY, reelW, reelH, reelW * 0.18);
        FillLinear(cr, 0, reelY, 0, reelY + reelH,
                   {{0, {0.7, 0.66, 0.6}}, {0.5, palette::kCream}, {1, {0.7, 0.66, 0.6}}});
        // The gem is drawn after its reel's background and takes 0.8 of the reel's width.
        BoardGem(cr, rx + reelW / 2, reelY + reelH / 2, reelW * 0.8, symbols[i]);
    }
    // The lever.
    cairo_move_to(cr, x + w, y + h * 0.55);
    cairo_line_to(cr, x + w * 1.12, y + h * 0.55);
    cairo_line_to(cr, x + w * 1.12, y + h * 0.1);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, w * 0.06);
    cairo_stroke(cr);
    Chip(cr, x + w * 1.12, y + h * 0.08, w * 0.08, palette::kGold);
    Sparkle(cr, x + w * 0.15, y + h * 0.1, w * 0.08, 0.9);
}

}  // namespace

// size is the full width at the girdle, and s is half of it. The stone reaches 0.75 s above the
// centre and s below, and its glow goes out to 1.5 s.
void Crystal(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2;
    Glow(cr, cx, cy, s * 1.5, palette::kMint, 0.45);
    // Crown facets above the girdle, the pavilion below.
    const double gy = cy - s * 0.25;
    cairo_move_to(cr, cx - s, gy);
    cairo_line_to(cr, cx - s * 0.55, cy - s * 0.75);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.75);
    cairo_line_to(cr, cx + s, gy);
    cairo_line_to(cr, cx, cy + s);
    cairo_close_path(cr);
    SetColour(cr, Darker(palette::kMint, 0.55));
    cairo_set_line_width(cr, s * 0.12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline goes under the fill and keeps the path, so the gradient covers the inner half of
    // the line.
    cairo_stroke_preserve(cr);
    FillLinear(cr, cx - s, cy - s, cx + s, cy + s,
               {{0, Lighter(palette::kMint, 0.6)}, {0.5, palette::kMint}, {1, Darker(palette::kMint, 0.35)}});
    // One open line runs from the crown down to the tip and back up, and a second crosses at the
    // girdle. Both are stroked together in translucent white.
    cairo_move_to(cr, cx - s * 0.55, cy - s * 0.75);
    cairo_line_to(cr, cx - s * 0.25, gy);
    cairo_line_to(cr, cx, cy + s);
    cairo_line_to(cr, cx + s * 0.25, gy);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.75);
    cairo_move_to(cr, cx - s, gy);
    cairo_line_to(cr, cx + s, gy);
    SetColour(cr, {1, 1, 1}, 0.45);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    Sparkle(cr, cx - s * 0.35, cy - s * 0.5, s * 0.45, 0.95);
}

// left is a fraction of the full turn, from 0 to 1, and sets both the tinted wedge and the long
// hand. Discs of radius 1, 0.93 and 0.8 stacked on each other make the dark edge, the gold ring
// and the face.
void Clock(cairo_t* cr, double cx, double cy, double radius, double left) {
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 0.93, 0, 2 * M_PI);
    FillLinear(cr, 0, cy - radius, 0, cy + radius,
               {{0, Lighter(palette::kGold, 0.5)}, {0.5, palette::kGold}, {1, palette::kHoney}});
    cairo_arc(cr, cx, cy, radius * 0.8, 0, 2 * M_PI);
    SetColour(cr, palette::kCream);
    cairo_fill(cr);
    // Starting at the centre makes the arc and the closing line form a pie slice instead of a
    // segment cut off by a chord.
    cairo_move_to(cr, cx, cy);
    // Angles grow clockwise because y points down, and -90 degrees is the top. A value of 0.25
    // ends at three o'clock; 0.7 covers 252 degrees.
    cairo_arc(cr, cx, cy, radius * 0.8, -M_PI / 2, -M_PI / 2 + 2 * M_PI * left);
    cairo_close_path(cr);
    SetColour(cr, palette::kChips[0], 0.35);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * M_PI * i / 12;
        // Each mark begins with its own move, so the twelve stay separate lines and a single
        // stroke paints them all.
        cairo_move_to(cr, cx + std::cos(a) * radius * 0.66, cy + std::sin(a) * radius * 0.66);
        cairo_line_to(cr, cx + std::cos(a) * radius * 0.74, cy + std::sin(a) * radius * 0.74);
    }
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, radius * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The long hand points at the end of the wedge, by the same formula; the short one always
    // points straight up. The hands and the hub still use the dark colour set for the marks.
    const double hand = -M_PI / 2 + 2 * M_PI * left;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(hand) * radius * 0.62, cy + std::sin(hand) * radius * 0.62);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - radius * 0.42);
    cairo_set_line_width(cr, radius * 0.08);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    // The bell on top.
    RoundedRect(cr, cx - radius * 0.16, cy - radius * 1.16, radius * 0.32, radius * 0.2, radius * 0.06);
    SetColour(cr, palette::kHoney);
    cairo_fill(cr);
    Sparkle(cr, cx - radius * 0.45, cy - radius * 0.55, radius * 0.22, 0.9);
}

// Makes the file-local drawing available to other files under a public name.
void SlotMachine(cairo_t* cr, double cx, double cy, double width, bool spinning) {
    SlotMachineAt(cr, cx, cy, width, spinning);
}

// Four round leaves on the diagonals, then a stem over them. The drawing is not centred
// vertically: the leaves reach about 0.4 of size upwards and the stem 0.48 downwards.
void Clover(cairo_t* cr, double cx, double cy, double size) {
    const double r = size * 0.24;
    const Colour leaf = palette::kChips[2];
    for (int i = 0; i < 4; ++i) {
        // The leaves stand at 45, 135, 225 and 315 degrees. Their centres are about 1.34 r apart,
        // less than two radii, so neighbours overlap and a later leaf covers part of an earlier
        // one.
        const double a = M_PI / 4 + i * M_PI / 2;
        const double lx = cx + std::cos(a) * r * 0.95;
        const double ly = cy + std::sin(a) * r * 0.95;
        cairo_arc(cr, lx, ly, r, 0, 2 * M_PI);
        SetColour(cr, Darker(leaf, 0.5));
        cairo_fill(cr);
        // The lighter disc is 0.86 of the dark one, which leaves a rim around the leaf.
        cairo_arc(cr, lx, ly, r * 0.86, 0, 2 * M_PI);
        cairo_pattern_t* fill = cairo_pattern_create_radial(lx - r * 0.3, ly - r * 0.3, r * 0.1, lx, ly, r);
        AddStop(fill, 0, Lighter(leaf, 0.5));
        AddStop(fill, 1, Darker(leaf, 0.2));
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    }
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx + r * 0.3, cy + r * 1.4, cx + r * 0.9, cy + r * 1.8, cx + r * 1.3, cy + r * 2.0);
    SetColour(cr, Darker(leaf, 0.35));
    cairo_set_line_width(cr, r * 0.22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    Sparkle(cr, cx - r * 0.9, cy - r * 1.0, r * 0.5, 0.9);
}

// Draws one badge with the symbol for kind on top. The numbers must keep the order of the names in
// UpgradePainters, as nothing else ties a name to its picture.
void UpgradeIcon(cairo_t* cr, int kind, double cx, double cy, double size, bool active) {
    // For a size of 100 the badge radius is 36 and its glow 36 * 1.35 = 48.6, so the halo just
    // fits in the picture.
    const double r = size * 0.36;
    static const Colour bases[7] = {palette::kHoney, palette::kChips[1], palette::kMint, palette::kDusk,
                                    palette::kChips[0], palette::kChips[3], palette::kChips[2]};
    // The clamp keeps the index inside the table of seven colours.
    Badge(cr, cx, cy, r, bases[std::clamp(kind, 0, 6)], active);
    cairo_save(cr);
    // A resting symbol is drawn into a temporary group and then painted once at reduced strength.
    // Fading the shapes one by one would let overlapping parts show through each other.
    if (!active) cairo_push_group(cr);
    switch (kind) {
        case 0: Clock(cr, cx, cy + r * 0.06, r * 0.58, 0.7); break;
        case 1: Bolt(cr, cx, cy, r * 0.62); break;
        case 2:
            // Two smaller bolts, offset to opposite sides, fit inside the chain that runs just
            // within the badge's edge.
            Bolt(cr, cx - r * 0.26, cy - r * 0.05, r * 0.46);
            Bolt(cr, cx + r * 0.28, cy + r * 0.08, r * 0.46);
            ChainRing(cr, cx, cy, r * 0.98);
            break;
        // The shift down and left makes up for the fuse, which sticks out at the upper right.
        case 3: Bomb(cr, cx - r * 0.14, cy + r * 0.2, r * 0.56); break;
        case 4:
            Bomb(cr, cx - r * 0.06, cy + r * 0.12, r * 0.44);
            ChainRing(cr, cx, cy, r * 0.98);
            break;
        case 5: SlotMachineAt(cr, cx - r * 0.06, cy + r * 0.04, r * 1.05, false); break;
        default: Clover(cr, cx, cy - r * 0.1, r * 1.25); break;
    }
    if (!active) {
        // The group must be popped under the same condition that pushed it, and before the
        // restore, because Cairo nests groups with saved states.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.72);
    }
    cairo_restore(cr);
    if (active) {
        Sparkle(cr, cx + r * 0.8, cy - r * 0.75, r * 0.28, 1.0);
        Sparkle(cr, cx - r * 0.85, cy + r * 0.6, r * 0.2, 0.85);
    }
}

// (x, y) is the fingertip. It becomes the origin before the rotation, so the tip stays on its
// target at any size or tilt. The hand extends below it.
void PointingHand(cairo_t* cr, double x, double y, double size) {
    const double s = size;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.35);
    // Drops any path left by earlier drawing, which would otherwise be stroked and filled along
    // with the hand.
    cairo_new_path(cr);
    // Finger, then the fist below it.
    RoundedRect(cr, -s * 0.11, 0, s * 0.22, s * 0.6, s * 0.11);
    RoundedRect(cr, -s * 0.2, s * 0.42, s * 0.62, s * 0.5, s * 0.16);
    cairo_set_source_rgba(cr, 0.1, 0.0, 0.1, 0.35);
    cairo_set_line_width(cr, s * 0.12);
    // The translucent dark stroke lies under the cream fill, so its outer half remains as a soft
    // edge.
    cairo_stroke_preserve(cr);
    SetColour(cr, palette::kCream);
    cairo_fill(cr);
    RoundedRect(cr, -s * 0.11, 0, s * 0.22, s * 0.6, s * 0.11);
    SetColour(cr, palette::kCream);
    cairo_fill(cr);
    // Two short lines on the fist suggest the folded fingers.
    cairo_move_to(cr, s * 0.02, s * 0.62);
    cairo_line_to(cr, s * 0.02, s * 0.8);
    cairo_move_to(cr, s * 0.2, s * 0.6);
    cairo_line_to(cr, s * 0.2, s * 0.8);
    SetColour(cr, Darker(palette::kCream, 0.3));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    cairo_restore(cr);
}

namespace {

// Paints from back to front: the framed panel, the banner, the strip's well with its light, then
// the tray with its crystal. The heights and most of the left positions are fixed numbers, so they
// must be kept in step with the layout.
void PaintShopBoard(cairo_t* cr, int width, int height) {
    FramedPanel(cr, 24, 36, width - 48, height - 60, palette::kChips[1], palette::kChips[0]);
    PaintBanner(cr, 300, width - 300.0, 22, 22 + 80);
    // The strip's rail below the icons, the level bar's tray and the crystals' tray.
    Well(cr, 96, 118, width - 192.0, 196, 40);
    cairo_save(cr);
    // This repeats the inner shape of the well above, with 2 added to the corner and 4 taken from
    // the size. The glow, whose radius of 150 is larger than the well is high, is thus cut off at
    // the rim.
    RoundedRect(cr, 98, 120, width - 196.0, 192, 38);
    cairo_clip(cr);
    Glow(cr, width / 2.0, 215, 150, palette::kGold, 0.35);
    cairo_restore(cr);
    // Inside the frame's inner line (x 50..974, y up to 718).
    Well(cr, 64, 636, 430, 56, 28);
    // The crystal sits on the tray's middle line (636 + 56 / 2 = 664) near its right end, covering
    // x 445 to 483 of a tray that ends at 494.
    Crystal(cr, 464, 664, 38);
}

void PaintDot(cairo_t* cr, int width, int height, bool full) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double r = std::min(width, height) / 2.0 - 1;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, palette::kBark, full ? 0.9 : 0.6);
    cairo_fill(cr);
    // This inner disc is filled by whichever branch follows, leaving a dark border of 2 pixels.
    cairo_arc(cr, cx, cy, r - 2, 0, 2 * M_PI);
    if (full) {
        cairo_pattern_t* fill = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
        AddStop(fill, 0, Lighter(palette::kGold, 0.6));
        AddStop(fill, 1, palette::kHoney);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    } else {
        SetColour(cr, Mix(palette::kPlum, palette::kNight, 0.4));
        cairo_fill(cr);
    }
}

void PaintLevelBack(cairo_t* cr, int width, int height) {
    Well(cr, 1, 1, width - 2.0, height - 2.0, (height - 2) / 2.0);
    // Five empty sockets where the pips light up (every 29 units from x 8).
    for (int i = 0; i < 5; ++i) {
        // The centres fall at x 20, 49, 78, 107 and 136. With a radius of 10 there are 9 pixels
        // between neighbouring sockets.
        cairo_arc(cr, 8 + 12 + i * 29, height / 2.0, 10, 0, 2 * M_PI);
        SetColour(cr, palette::kNight, 0.7);
        cairo_fill(cr);
    }
}

void PaintPip(cairo_t* cr, int width, int height) {
    // The halo reaches the sides of the picture, while the chip on top stays 3 pixels inside so
    // that some of it shows.
    Glow(cr, width / 2.0, height / 2.0, width / 2.0, palette::kGold, 0.6);
    Chip(cr, width / 2.0, height / 2.0, width / 2.0 - 3, palette::kGold);
}

// A round glossy button with a plus.
void PlusButton(cairo_t* cr, int width, int height, bool active) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    // The margin of 4 is taken up by the glow, whose radius is r + 4. In a picture of 48 pixels r
    // is 20 and the glow reaches 24, exactly the edge.
    const double r = std::min(width, height) / 2.0 - 4;
    if (active) Glow(cr, cx, cy, r + 4, palette::kGold, 0.7);
    Chip(cr, cx, cy, r, active ? Lighter(palette::kChips[2], 0.2) : palette::kChips[2]);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The first pass draws the plus as a shadow, 2 pixels lower and with a wider line; the second
    // puts the cream plus over it.
    for (int pass = 0; pass < 2; ++pass) {
        const double dy = pass == 0 ? 2 : 0;
        cairo_move_to(cr, cx - r * 0.45, cy + dy);
        cairo_line_to(cr, cx + r * 0.45, cy + dy);
        cairo_move_to(cr, cx, cy - r * 0.45 + dy);
        cairo_line_to(cr, cx, cy + r * 0.45 + dy);
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0.05, 0.0, 0.05, 0.45);
            cairo_set_line_width(cr, r * 0.34);
        } else {
            SetColour(cr, palette::kCream);
            cairo_set_line_width(cr, r * 0.24);
        }
        cairo_stroke(cr);
    }
}

void RoundShadow(cairo_t* cr, int width, int height) {
    // Ten faint discs shrink from the full radius to 0.55 of it. The outermost ring gets one layer
    // at 0.08, while the middle gets all ten and builds up to 1 - 0.92^10, about 0.57, which gives
    // a soft edge.
    for (int i = 0; i < 10; ++i) {
        cairo_arc(cr, width / 2.0, height / 2.0, std::min(width, height) / 2.0 * (1.0 - i * 0.05), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.06, 0.0, 0.09, 0.08);
        cairo_fill(cr);
    }
}

}  // namespace

// Maps the shop layout's element names to painters. The fixed entries are listed first, and the
// loop adds a resting and a glowing picture for each upgrade.
LayoutPainters UpgradePainters() {
    // A static can be used inside the painters without being captured, and it outlives this call.
    static const Colour kDoneColour = Mix(palette::kChips[2], palette::kMint, 0.3);
    LayoutPainters painters = {
        {"tale", PaintShopBoard},
        {"price_icon", [](cairo_t* cr, int w, int h) { Crystal(cr, w / 2.0, h / 2.0, std::min(w, h) * 0.75); }},
        {"pages/pages_back", [](cairo_t* cr, int w, int h) { PaintDot(cr, w, h, false); }},
        {"pages/pages_full", [](cairo_t* cr, int w, int h) { PaintDot(cr, w, h, true); }},
        {"menu_title", PaintBox},
        {"bonus_title_txt", PaintBox},
        {"bonus_txt", PaintBox},
        {"player_coins_txt", PaintBox},
        {"player_coins", PaintBox},
        {"bonus_cost", PaintBox},
        {"bonus_price_txt", PaintBox},
        {"icons/slide_box", PaintBox},
        {"done/in", [](cairo_t* cr, int w, int h) { PaintIconButton(cr, w, h, kDoneColour, false, ButtonIcon::kCheck); }},
        {"done/ac", [](cairo_t* cr, int w, int h) { PaintIconButton(cr, w, h, kDoneColour, true, ButtonIcon::kCheck); }},
        {"done/sh", ButtonShadow},
        {"level/plus_in", [](cairo_t* cr, int w, int h) { PlusButton(cr, w, h, false); }},
        {"level/plus_ac", [](cairo_t* cr, int w, int h) { PlusButton(cr, w, h, true); }},
        {"level/plus_sh", RoundShadow},
        {"level/level_back", PaintLevelBack},
        {"level/full", PaintPip},
    };
    // The position in this list is the kind passed to UpgradeIcon: "time" is 0 and gets the clock,
    // "luck" is 6 and gets the clover. Reordering it means changing the colours and the switch
    // there too.
    const char* const kinds[] = {"time", "lightning", "chain_light", "bomb", "chain_bomb", "slot", "luck"};
    for (int kind = 0; kind < 7; ++kind) {
        // kind is captured by value, so each painter keeps its own number after the loop has moved
        // on.
        painters[std::string("icons/inactive/") + kinds[kind]] = [kind](cairo_t* cr, int w, int h) {
            UpgradeIcon(cr, kind, w / 2.0, h / 2.0, std::min(w, h), false);
        };
        painters[std::string("icons/activ/") + kinds[kind]] = [kind](cairo_t* cr, int w, int h) {
            UpgradeIcon(cr, kind, w / 2.0, h / 2.0, std::min(w, h), true);
        };
    }
    return painters;
}

}  // namespace contentgen

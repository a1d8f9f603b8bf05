// The chapter backdrops as scenes: the still landscape as the farthest object and a few slow
// motions over it (clouds, light, fireflies, water, mist, a windmill, lanterns, falling
// stars), each one textured quad and one draw. Every animated channel repeats, so the scene
// plays for as long as the level runs. Motion keeps to the sky and the sides; what passes
// behind the board is broad and soft.
#include "tools/contentgen/Backdrops.h"

#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace contentgen {

namespace sw = scenewriter;

namespace {

// The hub of chapter 4's windmill, relative to the backdrop's centre.
constexpr float kHubX = 467.0f;
// Y grows downwards here, so the hub stands 467 right of the centre and 55 above it. The sails'
// quad is centred on this point and turns about it.
constexpr float kHubY = -55.0f;

// Movers places motes in chapters 1, 2, 3, 5 and 8, so the default is the colour of chapter 8.
Colour MotesColour(int chapter) {
    switch (chapter) {
        case 1: return {1.0, 0.86, 0.62};
        case 2: return {0.86, 1.0, 0.50};
        case 3: return {0.92, 0.98, 1.0};
        case 5: return {0.62, 1.0, 0.80};
        default: return {1.0, 0.80, 0.94};
    }
}

// Only chapters with a Pulse in Movers show this colour: 1, 4, 5, 6 and, through the default, 8.
Colour GlowColour(int chapter) {
    switch (chapter) {
        case 1: return {1.0, 0.80, 0.52};
        case 4: return {1.0, 0.70, 0.36};
        case 5: return {0.70, 0.78, 1.0};
        case 6: return {1.0, 0.72, 0.34};
        default: return {0.80, 1.0, 0.96};
    }
}

void PaintBase(cairo_t* cr, int width, int height, int chapter) { PaintLandscape(cr, width, height, chapter); }

// Soft overlapping puffs with a lit top.
void PaintCloud(cairo_t* cr, int width, int height, int chapter) {
    const Colour body = chapter == 1 ? Colour{1.0, 0.90, 0.92} : chapter == 4 ? Colour{1.0, 0.88, 0.76} : Colour{1, 1, 1};
    // The seed depends on the chapter alone, not on time or on earlier calls.
    Scatter scatter(static_cast<std::uint32_t>(chapter * 17));
    for (int i = 0; i < 11; ++i) {
        // The half step centres the puffs in their slots: t runs from 0.045 to 0.955, and the sine
        // makes the middle puffs the largest.
        const double t = (i + 0.5) / 11.0;
        // Puffs end inside the picture: no edge of the quad shows.
        const double r = height * (0.18 + 0.13 * std::sin(t * M_PI) + scatter.Next() * 0.05);
        const double x = width * (0.2 + 0.6 * t);
        // A larger puff is lifted by about half its radius, which gives a domed top over a fairly
        // level foot. In a 420 by 150 picture, leaving out the random parts, the middle puff spans
        // y 27 to 120 and an end puff 53 to 112.
        const double y = height * 0.66 - r * 0.55 + scatter.Next() * height * 0.06;
        // The gradient's inner circle sits 0.4 r above the centre, so the light falls on the upper
        // part of the puff.
        cairo_pattern_t* puff = cairo_pattern_create_radial(x, y - r * 0.4, r * 0.1, x, y, r);
        AddStop(puff, 0, Lighter(body, 0.5), 0.9);
        AddStop(puff, 0.7, body, 0.75);
        AddStop(puff, 1, body, 0);
        cairo_set_source(cr, puff);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(puff);
    }
}

void PaintGlow(cairo_t* cr, int width, int height, int chapter) {
    // Half the shorter side as radius lets the glow fill the square quad that Pulse gives it.
    Glow(cr, width / 2.0, height / 2.0, std::min(width, height) / 2.0, GlowColour(chapter), 0.7);
}

// A loose swarm of glowing points: fireflies, pollen or sparkles.
void PaintMotes(cairo_t* cr, int width, int height, int chapter) {
    Scatter scatter(static_cast<std::uint32_t>(chapter * 31 + 5));
    const Colour c = MotesColour(chapter);
    for (int i = 0; i < 9; ++i) {
        // Every glow ends well inside the picture, so no edge of the quad shows.
        const double x = width * (0.22 + scatter.Next() * 0.56);
        const double y = height * (0.26 + scatter.Next() * 0.48);
        // If Next() runs from 0 to 1, r is at most 15 and the outer glow reaches 33 pixels. In a
        // 300 by 220 picture the centres start at x 66 and y 57, which leaves a margin of 24 or
        // more.
        const double r = 7 + scatter.Next() * 8;
        Glow(cr, x, y, r * 2.2, c, 0.75);
        Glow(cr, x, y, r * 0.5, Lighter(c, 0.7), 1.0);
        if (chapter == 3 || chapter == 8) Sparkle(cr, x, y, r * 1.1, 0.9);
    }
}

// The painters without a use for the chapter still take it, because the table in BackdropSprites
// holds them under one signature.
void PaintShafts(cairo_t* cr, int width, int height, int) {
    Scatter scatter(5);
    for (int i = 0; i < 6; ++i) {
        const double x = width * (0.08 + i * 0.17 + scatter.Next() * 0.05);
        const double half = width * (0.02 + scatter.Next() * 0.025);
        // The top of a shaft lies at a quarter of its foot's distance from the middle, so the
        // shafts fan out downwards. With a width of 760, a foot at x 61 has its top at about x
        // 300. The gradient below reaches alpha 0 at the foot, which hides the lower edge.
        cairo_move_to(cr, width / 2.0 + (x - width / 2.0) * 0.25 - half * 0.4, 0);
        cairo_line_to(cr, width / 2.0 + (x - width / 2.0) * 0.25 + half * 0.4, 0);
        cairo_line_to(cr, x + half, height);
        cairo_line_to(cr, x - half, height);
        cairo_close_path(cr);
        FillLinear(cr, 0, 0, 0, height,
                   {{0, {1.0, 0.96, 0.70}, 0.3}, {0.75, {1.0, 0.92, 0.60}, 0.06}, {1, {1.0, 0.92, 0.60}, 0}});
    }
}

// Bright streaks of light lying on water.
void PaintShimmer(cairo_t* cr, int width, int height, int chapter) {
    Scatter scatter(static_cast<std::uint32_t>(chapter + 90));
    for (int i = 0; i < 7; ++i) {
        const double w = width * (0.2 + scatter.Next() * 0.3);
        // Choosing the start from width - w keeps the whole streak inside the picture.
        const double x = scatter.Next() * (width - w);
        const double y = height * (0.15 + scatter.Next() * 0.7);
        // The gradient spans exactly this streak, so each one needs its own pattern to fade out at
        // both ends.
        cairo_pattern_t* streak = cairo_pattern_create_linear(x, 0, x + w, 0);
        AddStop(streak, 0, {1, 1, 1}, 0);
        AddStop(streak, 0.5, {1, 1, 0.95}, 0.7);
        AddStop(streak, 1, {1, 1, 1}, 0);
        cairo_set_source(cr, streak);
        RoundedRect(cr, x, y, w, 4, 2);
        cairo_fill(cr);
        cairo_pattern_destroy(streak);
    }
}

void PaintMist(cairo_t* cr, int width, int height, int chapter) {
    const Colour c = chapter == 5 ? Colour{0.70, 0.76, 0.96} : Colour{0.94, 0.96, 0.92};
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    // The scale turns the unit circle into an ellipse that touches the picture's edges, 750 by 85
    // in radius for a 1500 by 170 quad. The pattern is set under the same scale, so its fade
    // follows the ellipse and reaches 0 at the rim.
    cairo_scale(cr, width / 2.0, height / 2.0);
    cairo_pattern_t* band = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    AddStop(band, 0, c, 0.45);
    AddStop(band, 0.6, c, 0.22);
    AddStop(band, 1, c, 0);
    cairo_set_source(cr, band);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_restore(cr);
}

// The windmill's four sails around the hub in the middle.
void PaintSails(cairo_t* cr, int width, int height, int) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Quarter turns plus a lean of 0.3 radians, so that the cross does not stand upright at
        // the start.
        cairo_rotate(cr, i * M_PI / 2 + 0.3);
        // The picture turns as a whole, so everything must stay within half its height of the hub.
        // At 300 by 300 the spar reaches 144 and the cloth's far corner about 143, both under 150.
        cairo_rectangle(cr, -3, 0, 6, height * 0.48);
        SetColour(cr, palette::kBark);
        cairo_fill(cr);
        cairo_rectangle(cr, 4, height * 0.1, width * 0.11, height * 0.36);
        SetColour(cr, {0.98, 0.92, 0.82});
        // Preserving the path lets the same rectangle be stroked as the outline below.
        cairo_fill_preserve(cr);
        SetColour(cr, Mix(palette::kBark, palette::kHoney, 0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Four crossbars, at 0.2, 0.29, 0.38 and 0.47 of the height, collected in one path for a
        // single stroke.
        for (double t = 0.2; t < 0.5; t += 0.09) {
            cairo_move_to(cr, 4, height * t);
            cairo_line_to(cr, 4 + width * 0.11, height * t);
        }
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The hub comes last to cover the inner ends of the spars.
    cairo_arc(cr, cx, cy, 9, 0, 2 * M_PI);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
}

// A paper lantern hanging on its cord from the top middle.
void PaintLantern(cairo_t* cr, int width, int height, int) {
    const double cx = width / 2.0;
    cairo_move_to(cr, cx, 0);
    cairo_line_to(cr, cx, height * 0.35);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    const double top = height * 0.35;
    const double h = height * 0.5;
    // The glow is painted before the paper body, so it shows only around it.
    Glow(cr, cx, top + h / 2, width * 0.5, palette::kGold, 0.7);
    cairo_save(cr);
    cairo_translate(cr, cx, top + h / 2);
    // The ellipse is built under this scale, but the restore comes before the fill, so the paper
    // gradient below is given in plain picture units. At 80 by 170 the radii are 24 and 42.5
    // around (40, 102).
    cairo_scale(cr, width * 0.3, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* paper = cairo_pattern_create_radial(cx - width * 0.08, top + h * 0.4, 2, cx, top + h / 2, width * 0.32);
    AddStop(paper, 0, {1.0, 0.96, 0.70});
    AddStop(paper, 1, {0.94, 0.36, 0.24});
    cairo_set_source(cr, paper);
    cairo_fill(cr);
    cairo_pattern_destroy(paper);
    // The two wooden caps overlap the body's upper and lower ends.
    for (double y : {top - 4, top + h - 3}) {
        RoundedRect(cr, cx - width * 0.16, y, width * 0.32, 8, 3);
        SetColour(cr, palette::kBark);
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx, top + h + 4);
    cairo_line_to(cr, cx, height * 0.98);
    SetColour(cr, palette::kHoney);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Two small sky lanterns floating up.
void PaintSkyLanterns(cairo_t* cr, int width, int height, int) {
    // Across and down as fractions of the picture, then relative size: at a width of 160 the half
    // heights s are 16 and 12.
    const double spots[2][3] = {{0.3, 0.3, 1.0}, {0.72, 0.7, 0.75}};
    for (const auto& spot : spots) {
        const double x = width * spot[0];
        const double y = height * spot[1];
        const double s = spot[2] * width * 0.1;
        Glow(cr, x, y, s * 2.5, palette::kGold, 0.6);
        cairo_move_to(cr, x - s * 0.8, y - s);
        cairo_line_to(cr, x + s * 0.8, y - s);
        cairo_line_to(cr, x + s * 0.6, y + s);
        cairo_line_to(cr, x - s * 0.6, y + s);
        cairo_close_path(cr);
        FillLinear(cr, 0, y - s, 0, y + s, {{0, {0.98, 0.60, 0.30}}, {1, {1.0, 0.94, 0.62}}});
    }
}

// A falling star: a bright head and a fading tail to its upper left.
void PaintStreak(cairo_t* cr, int width, int height, int) {
    // Drawn level, with the point of the tail at the left and the head at the right. The slope of
    // the fall comes from the mover's kBank.
    cairo_pattern_t* tail = cairo_pattern_create_linear(0, 0, width, 0);
    AddStop(tail, 0, {1, 1, 1}, 0);
    AddStop(tail, 1, {1, 0.98, 0.9}, 0.9);
    cairo_set_source(cr, tail);
    cairo_move_to(cr, 0, height / 2.0);
    cairo_line_to(cr, width - 8, height / 2.0 - 3);
    cairo_line_to(cr, width - 8, height / 2.0 + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(tail);
    Glow(cr, width - 10, height / 2.0, height / 2.0, {0.9, 0.92, 1.0}, 0.9);
    Sparkle(cr, width - 10, height / 2.0, height * 0.4, 1.0);
}

// Ribbons of northern light.
void PaintAurora(cairo_t* cr, int width, int height, int) {
    for (int band = 0; band < 3; ++band) {
        cairo_new_path(cr);
        for (int x = 0; x <= width; x += 8) {
            // Each ribbon lies 0.08 of the height lower than the one before and is shifted by 1.3
            // radians. At a height of 220 the centre lines stay between 59 and 174, which leaves
            // room for half of the 48 pixel stroke on either side.
            const double y = height * (0.45 + 0.18 * std::sin(x * 0.006 + band * 1.3) + band * 0.08);
            if (x == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
        }
        cairo_set_line_width(cr, height * 0.22);
        cairo_pattern_t* ribbon = cairo_pattern_create_linear(0, 0, width, 0);
        const Colour c = band == 1 ? Colour{0.62, 0.50, 1.0} : palette::kMint;
        // Alpha 0 at both ends hides where the ribbon is cut off at the picture's sides.
        AddStop(ribbon, 0, c, 0);
        AddStop(ribbon, 0.3, c, 0.28);
        AddStop(ribbon, 0.7, c, 0.28);
        AddStop(ribbon, 1, c, 0);
        cairo_set_source(cr, ribbon);
        cairo_stroke(cr);
        cairo_pattern_destroy(ribbon);
    }
}

// One motion over the landscape: its picture, where it stands and how it moves.
struct Mover {
    // Serves as object name and as mesh name, which ties the scene to the library, so it must be
    // unique within a chapter.
    const char* name = "";
    // Must equal one of the names in BackdropSprites, or the mover gets no image. Several movers
    // may share a picture.
    const char* picture = "";
    // Size of the quad in scene units and of its image in pixels.
    int width = 0, height = 0;
    // The quad's centre relative to the object's origin (the pivot of its turns).
    float offsetX = 0, offsetY = 0;
    bool additive = false;
    // A channel without keys leaves the default of sw::Object in place. kPositionZ is overwritten
    // by BackdropScene, which sets the depth from the list order.
    sw::Envelope channels[sw::kChannelCount];
};

sw::Key EaseKey(float time, float value) {
    sw::Key key;
    key.time = time;
    key.value = value;
    key.shape = 1;  // Hermite with level tangents: eases in and out of every key
    return key;
}

// a at 0 s, b half a period later, back to a, over and over.
sw::Envelope Swing(float a, float b, float period) {
    sw::Envelope envelope;
    envelope.pre = envelope.post = 2;  // repeat
    // Equal first and last values make the repeat seamless. Swing(0.3, 0.42, 14) stands at 0.3 at
    // 0 s, 0.42 at 7 s and 0.3 at 14 s; b may also be the smaller value.
    envelope.keys = {EaseKey(0, a), EaseKey(period / 2, b), EaseKey(period, a)};
    return envelope;
}

// From start across to the far end, then round again from the near end, at a steady speed.
sw::Envelope Drift(float start, float from, float to, float period) {
    // The time to reach the far end at a speed of (to - from) / period. For start -260, from -900,
    // to 900 and period 150 that is 96.7 s; the remaining 53.3 s cover the 640 units from -900
    // back to -260 at the same 12 units per second. Falling ranges work too, as both differences
    // change sign. The start must lie strictly between the ends, or the key times leave their
    // order. The jump between the ends takes 0.01 s and must happen out of sight.
    const float t1 = period * (to - start) / (to - from);
    sw::Envelope envelope = sw::Linear({{0, start}, {t1, to}, {t1 + 0.01f, from}, {period, start}});
    envelope.pre = envelope.post = 2;
    return envelope;
}

// Visible only while it crosses: fades in over 0.2 s at delay, out again at delay + span.
sw::Envelope Flash(float delay, float span, float period) {
    // These are dissolve values: 1 hides the object and 0 shows it fully. Flash(1.5, 1.2, 9) is
    // hidden until 1.5 s, clear from 1.7 to 2.5 s and hidden again from 2.7 s. The span must be at
    // least 0.4 and delay + span must not pass the period, or the keys fall out of order.
    sw::Envelope envelope = sw::Linear({{0, 1}, {delay, 1}, {delay + 0.2f, 0}, {delay + span - 0.2f, 0},
                                        {delay + span, 1}, {period, 1}});
    envelope.pre = envelope.post = 2;
    return envelope;
}

// Waits at from, crosses during span, then waits at to and jumps back when the period repeats. Use
// the same delay, span and period as the Flash on the same mover, which hides the waiting and the
// jump.
sw::Envelope Cross(float delay, float span, float from, float to, float period) {
    sw::Envelope envelope = sw::Linear({{0, from}, {delay, from}, {delay + span, to}, {period, to}});
    envelope.pre = envelope.post = 2;
    return envelope;
}

// Gives a mover that stands still: only X and Y get keys and the offsets stay 0. The helpers below
// replace or add the channels that move.
Mover At(const char* name, const char* picture, int width, int height, float x, float y, bool additive = false) {
    Mover mover;
    mover.name = name;
    mover.picture = picture;
    mover.width = width;
    mover.height = height;
    mover.additive = additive;
    mover.channels[sw::kPositionX] = sw::Constant(x);
    mover.channels[sw::kPositionY] = sw::Constant(y);
    return mover;
}

Mover Cloud(const char* name, float y, float start, float period) {
    Mover cloud = At(name, "cloud", 420, 150, start, y);
    // Replaces the constant X from At. The start must lie between -900 and 900, as Drift requires.
    cloud.channels[sw::kPositionX] = Drift(start, -900, 900, period);
    cloud.channels[sw::kDissolve] = sw::Constant(0.15f);
    return cloud;
}

Mover Motes(const char* name, float x, float y, float dx, float dy, float period) {
    Mover motes = At(name, "motes", 300, 220, x, y, true);
    // Position and fading run on unequal periods, so the swarm does not visibly retrace its path:
    // with a period of 10, X takes 10 s and Y 7 s, and both return to their start together only
    // after 70 s. Here x and y are one end of the swing, not its middle.
    motes.channels[sw::kPositionX] = Swing(x, x + dx, period);
    motes.channels[sw::kPositionY] = Swing(y, y + dy, period * 0.7f);
    motes.channels[sw::kDissolve] = Swing(0.1f, 0.65f, period * 0.45f);
    return motes;
}

Mover Pulse(const char* name, float x, float y, int size, float low, float high, float period) {
    Mover glow = At(name, "glow", size, size, x, y, true);
    // Low and high are dissolve values, so low is the brightest moment. The glow is brightest at
    // its normal size and fades as it grows by 12 percent, because both swings share one period.
    glow.channels[sw::kDissolve] = Swing(low, high, period);
    glow.channels[sw::kScaleX] = glow.channels[sw::kScaleY] = Swing(1.0f, 1.12f, period);
    return glow;
}

Mover Mist(const char* name, float y, float period) {
    Mover mist = At(name, "mist", 1500, 170, 0, y);
    // At 1500 wide the band still covers 660 units on either side of the centre at the ends of
    // this swing.
    mist.channels[sw::kPositionX] = Swing(-90, 90, period);
    mist.channels[sw::kDissolve] = Swing(0.35f, 0.7f, period * 0.6f);
    return mist;
}

Mover Shimmer(const char* name, float x, float y, int width, float period) {
    Mover shimmer = At(name, "shimmer", width, 90, x, y, true);
    // Unlike in Motes, x is the middle of the swing, which starts 24 units to its left.
    shimmer.channels[sw::kPositionX] = Swing(x - 24, x + 24, period);
    shimmer.channels[sw::kDissolve] = Swing(0.2f, 0.75f, period * 0.5f);
    return shimmer;
}

// The one list behind the images, the meshes, the scene and the still picture; each of them calls
// this anew, so the result must depend on the chapter alone. The order counts: later movers stand
// nearer in the scene and are painted later in ChapterPicture. Chapter 8 is the default case.
std::vector<Mover> Movers(int chapter) {
    switch (chapter) {
        case 1:
            return {Cloud("cloud_high", -320, -260, 150), Cloud("cloud_low", -230, 420, 190),
                    Pulse("sunrise", -353, 36, 420, 0.25f, 0.6f, 9), Motes("pollen_left", -560, 190, 40, -30, 11),
                    Motes("pollen_right", 560, 220, -36, -26, 13)};
        case 2: {
            Mover shafts = At("light_shafts", "shafts", 760, 768, 0, 0, true);
            shafts.channels[sw::kDissolve] = Swing(0.3f, 0.42f, 14);
            return {shafts, Mist("forest_mist", 300, 26), Motes("fireflies_left", -540, 150, 50, -40, 9),
                    Motes("fireflies_right", 540, 120, -44, -36, 11)};
        }
        case 3:
            return {Cloud("cloud_high", -310, -120, 160), Cloud("cloud_low", -250, 520, 210),
                    Shimmer("creek_near", 90, 300, 380, 5), Shimmer("creek_far", 10, 130, 220, 7),
                    Motes("crystal_glints", 520, 250, 24, -20, 8)};
        case 4: {
            Mover sails = At("windmill_sails", "sails", 300, 300, kHubX, kHubY);
            // A full turn in 24 s. Angles 0 and 2 pi look the same and the keys are linear, so the
            // sails turn steadily across the repeat.
            sails.channels[sw::kBank] = sw::Linear({{0, 0}, {24, static_cast<float>(2 * M_PI)}});
            sails.channels[sw::kBank].pre = sails.channels[sw::kBank].post = 2;
            return {Cloud("cloud_high", -320, -400, 170), Cloud("cloud_low", -240, 200, 220), sails,
                    Pulse("sun_glow", 327, -54, 460, 0.3f, 0.65f, 10)};
        }
        case 5:
            return {Pulse("moon_glow", -383, -214, 380, 0.35f, 0.7f, 12), Mist("marsh_mist", 160, 30),
                    Shimmer("moon_on_water", -383, 170, 260, 6), Motes("fireflies_left", -520, 170, 46, -40, 10),
                    Motes("fireflies_right", 520, 130, -40, -30, 12)};
        case 6: {
            Mover left = At("lantern_left", "lantern", 80, 170, -585, -384);
            // Half the height of 170 moves the quad down until the top of the cord lies on the
            // object's origin. The lantern then swings like a pendulum from there instead of
            // turning about its middle.
            left.offsetY = 85;
            left.channels[sw::kBank] = Swing(-0.07f, 0.07f, 5);
            // Copied after the offset is set, so the right lantern hangs the same way. Its swing
            // starts on the opposite side and takes 6 s instead of 5, which keeps the two out of
            // step.
            Mover right = left;
            right.name = "lantern_right";
            right.channels[sw::kPositionX] = sw::Constant(585);
            right.channels[sw::kBank] = Swing(0.06f, -0.06f, 6);
            Mover rising = At("sky_lanterns", "sky_lanterns", 160, 160, 600, 120);
            // They rise from above the roofs into the night and fade in again at the start.
            rising.channels[sw::kPositionY] = Drift(-150, -20, -460, 40);
            // The moment Drift above reaches -460: 310 of the 440 units at 40 s for the whole way,
            // about 28.2 s. The lanterns turn invisible while they jump down to -20 and fade in
            // over the next 4 s. Changing the Drift arguments means changing these numbers too.
            const float top = 40.0f * 310.0f / 440.0f;
            rising.channels[sw::kDissolve] = sw::Linear({{0, 0}, {top, 0}, {top + 0.01f, 1}, {top + 4, 0}, {40, 0}});
            rising.channels[sw::kDissolve].pre = rising.channels[sw::kDissolve].post = 2;
            rising.channels[sw::kPositionX] = Swing(600, 630, 9);
            return {Pulse("village_glow", -520, 160, 360, 0.35f, 0.7f, 7), rising, left, right};
        }
        case 7: {
            Mover aurora = At("aurora", "aurora", 1400, 220, 0, -300, true);
            aurora.channels[sw::kPositionX] = Swing(-40, 40, 30);
            aurora.channels[sw::kDissolve] = Swing(0.3f, 0.5f, 12);
            Mover starA = At("falling_star", "streak", 260, 60, -520, -330, true);
            // Both axes share delay, span and period, so the star follows a straight line.
            starA.channels[sw::kPositionX] = Cross(1.5f, 1.2f, -560, -330, 9);
            starA.channels[sw::kPositionY] = Cross(1.5f, 1.2f, -340, -250, 9);
            // The angle of the path: 230 across and 90 down give atan(90 / 230), about 0.37
            // radians, so the tail lies along the fall. The later star covers 230 by 80, hence
            // 0.33.
            starA.channels[sw::kBank] = sw::Constant(0.37f);
            starA.channels[sw::kDissolve] = Flash(1.5f, 1.2f, 9);
            // The copy keeps picture, size and blending. Periods of 9 and 11 s make the pair
            // repeat only every 99 s.
            Mover starB = starA;
            starB.name = "falling_star_late";
            starB.channels[sw::kPositionX] = Cross(5.5f, 1.2f, 330, 560, 11);
            starB.channels[sw::kPositionY] = Cross(5.5f, 1.2f, -360, -280, 11);
            starB.channels[sw::kBank] = sw::Constant(0.33f);
            starB.channels[sw::kDissolve] = Flash(5.5f, 1.2f, 11);
            return {aurora, Mist("peak_mist", 300, 28), starA, starB};
        }
        default:
            return {Cloud("cloud_high", -320, 160, 180), Pulse("waterfall_spray", -480, 100, 300, 0.4f, 0.65f, 4),
                    Pulse("crystal_glow", 470, 90, 420, 0.55f, 0.8f, 8), Motes("orbs_left", -560, 20, 40, -50, 12),
                    Motes("orbs_right", 560, 220, -40, -44, 10)};
    }
}

// Shared by image names, texture references, the library name and the output files, for example
// "3_cloud.png" and "3_bg"; these have to agree for the scene to find its parts.
std::string Prefix(int chapter) { return std::to_string(chapter) + "_"; }

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers both cases.
    if (file.good()) return true;
    std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

std::map<std::string, BackdropSprite> BackdropSprites(int chapter) {
    struct Kind {
        const char* picture;
        void (*paint)(cairo_t*, int, int, int);
    };
    const Kind kinds[] = {{"cloud", PaintCloud},     {"glow", PaintGlow},       {"motes", PaintMotes},
                          {"shafts", PaintShafts},   {"shimmer", PaintShimmer}, {"mist", PaintMist},
                          {"sails", PaintSails},     {"lantern", PaintLantern}, {"sky_lanterns", PaintSkyLanterns},
                          {"streak", PaintStreak},   {"aurora", PaintAurora}};
    std::map<std::string, BackdropSprite> sprites;
    // The landscape is not a mover, so it gets its entry by hand.
    sprites[Prefix(chapter) + "base.png"] = {kBackdropWidth, kBackdropHeight, PaintBase};
    for (const Mover& mover : Movers(chapter)) {
        for (const Kind& kind : kinds) {
            // Wrapping one side in a string compares the text rather than the pointers. The map
            // holds one entry per picture, and the last mover using it decides the size: both
            // shimmers of chapter 3 share "3_shimmer.png" at 220 by 90.
            if (std::string(kind.picture) == mover.picture)
                sprites[Prefix(chapter) + mover.picture + ".png"] = {mover.width, mover.height, kind.paint};
        }
    }
    return sprites;
}

sw::Library BackdropLibrary(int chapter) {
    sw::Library library;
    // A little beyond the widest screen, so no edge ever shows.
    sw::AddQuad(library, "landscape", Prefix(chapter) + "base.png", 0, 0, kBackdropWidth + 4.0f, kBackdropHeight + 4.0f);
    for (const Mover& mover : Movers(chapter)) {
        // The offset is built into the vertices, so the object's origin stays the pivot of its
        // turns.
        sw::AddQuad(library, mover.name, Prefix(chapter) + mover.picture + ".png", mover.offsetX, mover.offsetY,
                    static_cast<float>(mover.width), static_cast<float>(mover.height));
    }
    return library;
}

sw::Scene BackdropScene(int chapter) {
    sw::Scene scene;
    scene.header = "Gleamvale backdrop " + std::to_string(chapter);
    scene.endTime = 60.0f;
    const std::string library = Prefix(chapter) + "bg";
    sw::Object landscape;
    landscape.name = "landscape";
    landscape.library = library;
    landscape.mesh = "landscape";
    // Far behind the movers, whose depths start at -500 and come 10 nearer with each one.
    landscape.channels[sw::kPositionZ] = sw::Constant(-1000.0f);
    scene.objects.push_back(landscape);
    float depth = -500.0f;
    for (const Mover& mover : Movers(chapter)) {
        sw::Object object;
        object.name = mover.name;
        object.library = library;
        object.mesh = mover.name;
        object.additive = mover.additive ? 1 : 0;
        for (std::uint32_t channel = 0; channel < sw::kChannelCount; ++channel) {
            // Copying only channels with keys keeps the constant scale of 1 from the Object
            // constructor; an empty scale channel would shrink the object to 0.
            if (!mover.channels[channel].keys.empty()) object.channels[channel] = mover.channels[channel];
        }
        // Set after the copy, so the depth by list order wins over whatever the mover holds.
        object.channels[sw::kPositionZ] = sw::Constant(depth);
        depth += 10.0f;
        scene.objects.push_back(object);
    }
    return scene;
}

bool WriteBackdrops(const std::string& sceneFolder) {
    std::error_code error;
    // The folder is joined to the names as it stands, so sceneFolder must end with a separator.
    std::filesystem::create_directories(sceneFolder + "images", error);
    bool ok = true;
    for (int chapter = 1; chapter <= 8; ++chapter) {
        const std::string name = sceneFolder + Prefix(chapter) + "bg";
        // The call stands before "&& ok" so that it runs even after an earlier failure: one bad
        // file does not stop the others, and the result still reports it.
        ok = WriteBytes(name + ".scn", sw::WriteScene(BackdropScene(chapter))) && ok;
        ok = WriteBytes(name + ".lib", sw::WriteLibrary(BackdropLibrary(chapter))) && ok;
        for (const auto& [file, sprite] : BackdropSprites(chapter)) {
            Canvas canvas(sprite.width, sprite.height);
            sprite.paint(canvas.cr(), sprite.width, sprite.height, chapter);
            ok = canvas.Save(sceneFolder + "images/" + file) && ok;
        }
    }
    return ok;
}

void ChapterPicture(cairo_t* cr, int width, int height, int chapter) {
    const double radius = std::min(width, height) * 0.07;
    const double rim = std::max(3.0, std::min(width, height) * 0.022);
    cairo_save(cr);
    RoundedRect(cr, rim, rim, width - 2 * rim, height - 2 * rim, radius);
    cairo_clip(cr);
    // The landscape fills the picture, cut evenly at the top and the foot.
    const double scale = std::max(width / double(kBackdropWidth), height / double(kBackdropHeight));
    // Read from the last transform to the first: the landscape's centre moves to the origin, is
    // scaled, then lands on the picture's centre. Taking the larger of the two ratios as scale
    // leaves no gap; the excess is clipped.
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -kBackdropWidth / 2.0, -kBackdropHeight / 2.0);
    PaintLandscape(cr, kBackdropWidth, kBackdropHeight, chapter);
    // The motions as they stand at the start.
    cairo_translate(cr, kBackdropWidth / 2.0, kBackdropHeight / 2.0);
    const auto sprites = BackdropSprites(chapter);
    for (const Mover& mover : Movers(chapter)) {
        // The first key is the value at 0 s, because the moving envelopes start there. Scale is
        // not read, since the scale swings begin at 1.
        auto first = [&](std::uint32_t channel, float fallback) {
            return mover.channels[channel].keys.empty() ? fallback : mover.channels[channel].keys.front().value;
        };
        const auto sprite = sprites.find(Prefix(chapter) + mover.picture + ".png");
        if (sprite == sprites.end()) continue;
        cairo_save(cr);
        // Move to the object's origin, turn about it, and only then step to the quad's top left
        // corner. In another order a lantern would not turn about the top of its cord; its last
        // step is (-40, 0).
        cairo_translate(cr, first(sw::kPositionX, 0), first(sw::kPositionY, 0));
        cairo_rotate(cr, first(sw::kBank, 0));
        cairo_translate(cr, mover.offsetX - mover.width / 2.0, mover.offsetY - mover.height / 2.0);
        // Painting into a group first lets the finished picture be faded and blended once.
        // Otherwise its overlapping parts would each show through.
        cairo_push_group(cr);
        sprite->second.paint(cr, mover.width, mover.height, chapter);
        cairo_pop_group_to_source(cr);
        if (mover.additive) cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        // Dissolve 0 is opaque and 1 invisible, so the falling stars, which start at 1, leave no
        // mark here.
        cairo_paint_with_alpha(cr, 1.0 - first(sw::kDissolve, 0));
        cairo_restore(cr);
    }
    // Also lifts the clip, which would otherwise cut into the frame.
    cairo_restore(cr);
    // A glossy gold frame.
    RoundedRect(cr, rim / 2, rim / 2, width - rim, height - rim, radius + rim / 2);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(gold, 0, Lighter(palette::kGold, 0.4));
    AddStop(gold, 0.5, palette::kHoney);
    AddStop(gold, 1, Darker(palette::kHoney, 0.3));
    cairo_set_source(cr, gold);
    // The path runs half a rim inside the border, so a stroke of this width reaches from the
    // picture's edge to the clipped landscape.
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(gold);
    // The gloss goes on last, over picture and frame, and fades to nothing at 0.4 of the height.
    RoundedRect(cr, rim * 1.2, rim * 1.2, width - rim * 2.4, height * 0.4, radius);
    FillLinear(cr, 0, rim, 0, height * 0.4, {{0, {1, 1, 1}, 0.22}, {1, {1, 1, 1}, 0}});
}

}  // namespace contentgen

// The options dialog and the in-game menu: the common dialog's panel, inset plaques, volume
// sliders (a groove with its speaker or note icon, a honey fill, a gold rim and a glossy gem
// knob), the window-mode switches with their selected look, and the menu buttons.
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace contentgen {

// Layers a translucent gradient, a thin gold outline and a dark strip inside one rounded shape.
// The 2 pixel inset leaves room for the outline, which reaches 0.75 outside the path.
void PaintPlaque(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 2, 2, width - 4, height - 4, 22);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(fill, 0, palette::kNight, 0.5);
    AddStop(fill, 1, Mix(palette::kNight, palette::kPlum, 0.5), 0.35);
    cairo_set_source(cr, fill);
    // The path is kept so that the gold outline below follows exactly the same shape.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source pattern, so this releases just the one
    // made here.
    cairo_pattern_destroy(fill);
    SetColour(cr, palette::kGold, 0.28);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The inner shadow along the top edge.
    RoundedRect(cr, 4, 4, width - 8, 18, 9);
    cairo_set_source_rgba(cr, 0.03, 0.0, 0.06, 0.25);
    cairo_fill(cr);
}

namespace {

// Draws in whatever source colour the caller has set. The sizes are fractions of s, measured from
// the centre: the body runs from 0.9 s left to 0.15 s right and 0.85 s up and down.
void Speaker(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.9, cy - s * 0.35);
    cairo_line_to(cr, cx - s * 0.4, cy - s * 0.35);
    cairo_line_to(cr, cx + s * 0.15, cy - s * 0.85);
    cairo_line_to(cr, cx + s * 0.15, cy + s * 0.85);
    cairo_line_to(cr, cx - s * 0.4, cy + s * 0.35);
    cairo_line_to(cr, cx - s * 0.9, cy + s * 0.35);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.16);
    for (int wave = 1; wave <= 2; ++wave) {
        // cairo_arc draws a line from the current point if there is one, so each wave starts on an
        // empty path. With s = 13 the two radii are 4.94 and 9.88.
        cairo_new_path(cr);
        cairo_arc(cr, cx + s * 0.2, cy, s * 0.38 * wave, -M_PI / 4, M_PI / 4);
        cairo_stroke(cr);
    }
}

// Two note heads, their stems and a double beam, all in the caller's source colour.
void Note(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx - s * 0.45, cy + s * 0.6);
    cairo_scale(cr, 1.0, 0.75);
    cairo_arc(cr, 0, 0, s * 0.32, 0, 2 * M_PI);
    // The squashed circle is already in the path, which keeps its shape when the scale is undone.
    // Restoring first keeps the vertical squeeze away from the drawing that follows.
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + s * 0.5, cy + s * 0.4);
    cairo_scale(cr, 1.0, 0.75);
    cairo_arc(cr, 0, 0, s * 0.32, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.16);
    // One open line makes the left stem, the upper beam and the right stem. The right stem stands
    // at 0.82 s, which is the right head's centre plus its radius (0.5 + 0.32).
    cairo_move_to(cr, cx - s * 0.16, cy + s * 0.6);
    cairo_line_to(cr, cx - s * 0.16, cy - s * 0.75);
    cairo_line_to(cr, cx + s * 0.82, cy - s * 0.95);
    cairo_line_to(cr, cx + s * 0.82, cy + s * 0.4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, s * 0.26);
    // A second, thicker beam 0.15 s below the first, with the same slope.
    cairo_move_to(cr, cx - s * 0.16, cy - s * 0.6);
    cairo_line_to(cr, cx + s * 0.82, cy - s * 0.8);
    cairo_stroke(cr);
}

// The slider's back: an icon at the left, the empty groove where the bar runs.
void PaintSliderBack(cairo_t* cr, int /*width*/, int height, bool music, double grooveX, double grooveW) {
    // Everything is centred on the middle of the height. The groove's position is relative to this
    // picture, not to the layout; AddSlider does the conversion.
    const double cy = height / 2.0;
    const double icon = 28;
    cairo_arc(cr, icon, cy, 22, 0, 2 * M_PI);
    SetColour(cr, palette::kNight, 0.55);
    cairo_fill_preserve(cr);
    SetColour(cr, palette::kGold, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Both icons draw with the current source, so the cream must be set before the choice between
    // them.
    SetColour(cr, palette::kCream);
    if (music) {
        Note(cr, icon, cy, 12);
    } else {
        Speaker(cr, icon + 1, cy, 13);
    }
    // A radius of half the 24 pixel height gives the groove fully round ends.
    RoundedRect(cr, grooveX, cy - 12, grooveW, 24, 12);
    SetColour(cr, Darker(palette::kNight, 0.3), 0.85);
    cairo_fill(cr);
    // A darker strip in the upper part of the groove, inset by 2, makes it look sunken.
    RoundedRect(cr, grooveX + 2, cy - 10, grooveW - 4, 8, 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
}

// The filled part of the bar; the game draws it up to the knob.
void PaintSliderBar(cairo_t* cr, int width, int height) {
    // The radius is half the drawn height, so the ends are semicircles. The 1 pixel inset leaves
    // the smoothed edge inside the picture.
    RoundedRect(cr, 1, 1, width - 2, height - 2, (height - 2) / 2.0);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(fill, 0, Lighter(palette::kGold, 0.45));
    AddStop(fill, 0.5, palette::kGold);
    AddStop(fill, 1, palette::kHoney);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // A translucent white strip near the top gives the gloss. Its radius is half its own height,
    // so it has round ends like the bar.
    RoundedRect(cr, 6, 3, width - 12, height * 0.32, height * 0.16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_fill(cr);
}

// A gold rim around the bar, open in the middle.
void PaintSliderFrame(cairo_t* cr, int width, int height) {
    // With the even-odd rule the area inside both outlines counts twice and stays unpainted. That
    // leaves a band 5 pixels wide with a transparent middle through which the bar can show.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRect(cr, 1, 1, width - 2, height - 2, (height - 2) / 2.0);
    RoundedRect(cr, 6, 6, width - 12, height - 12, (height - 12) / 2.0);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(rim, 0, Lighter(palette::kGold, 0.4));
    AddStop(rim, 0.5, palette::kHoney);
    AddStop(rim, 1, Darker(palette::kHoney, 0.3));
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    // The fill rule is part of the context's state, so it is put back to the default for whatever
    // is filled later.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The outer outline is built again because the fill has used up the path; the dark stroke then
    // gives the rim a crisp edge.
    RoundedRect(cr, 1, 1, width - 2, height - 2, (height - 2) / 2.0);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The knob: a glossy gem in a gold setting.
void PaintKnob(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    // The rim stroke is 2.5 wide and reaches 1.25 beyond r, so the margin of 2 leaves 0.75 before
    // the edge of the picture.
    const double r = std::min(width, height) / 2.0 - 2;
    Chip(cr, cx, cy, r, Mix(palette::kChips[0], palette::kDusk, 0.25));
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, palette::kGold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A window-mode switch: a rounded tile; the selected one is gold and glows.
void PaintSwitch(cairo_t* cr, int width, int height, int look) {
    // 0 not selected, 1 under the mouse, 2 selected.
    // The selected gold is a deep amber: the white name and subtitle on it stay readable.
    const Colour body = look == 2 ? Darker(palette::kHoney, 0.42) : Mix(palette::kPlum, palette::kDusk, 0.35);
    // Looks 1 and 2 both ask for the button's active drawing; they differ in the body colour,
    // lightened for 1 and amber for 2.
    GlossyButton(cr, width, height, 9, look == 1 ? Lighter(body, 0.08) : body, look != 0);
    if (look == 2) {
        // A small tick at the corner says which one is on.
        cairo_arc(cr, width - 26, 24, 11, 0, 2 * M_PI);
        SetColour(cr, Mix(palette::kChips[2], palette::kMint, 0.3));
        cairo_fill_preserve(cr);
        SetColour(cr, palette::kBark);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The tick is placed around the disc's centre at (width - 26, 24), from 5 pixels left of
        // it to 6 pixels right, so it stays inside the radius of 11.
        cairo_move_to(cr, width - 31, 24);
        cairo_line_to(cr, width - 27, 28);
        cairo_line_to(cr, width - 20, 19);
        SetColour(cr, palette::kCream);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// The in-game menu's panel: the dialog panel with a pause medallion on its banner.
void PaintIngameFrame(cairo_t* cr, int width, int height) {
    // The panel comes first because the medallion is painted over it.
    PaintDialogPanel(cr, width, height);
    const double cx = width / 2.0;
    const double cy = 54;
    Glow(cr, cx, cy, 60, palette::kGold, 0.35);
    // Three stacked discs build the medallion. Radii 30, 27 and 21 leave a dark edge of 3 pixels
    // and a gold ring of 6 around the gem.
    cairo_arc(cr, cx, cy, 30, 0, 2 * M_PI);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 27, 0, 2 * M_PI);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - 27, 0, cy + 27);
    AddStop(rim, 0, Lighter(palette::kGold, 0.5));
    AddStop(rim, 1, palette::kHoney);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    Chip(cr, cx, cy, 21, palette::kChips[1]);
    // The step of 2 visits just -1 and 1. The bars are 7 wide and centred 7 from the middle, so
    // the gap between them is also 7.
    for (int side = -1; side <= 1; side += 2) {
        RoundedRect(cr, cx + side * 7 - 3.5, cy - 10, 7, 20, 2.5);
        SetColour(cr, palette::kCream);
        cairo_fill(cr);
    }
}

// Registers the four pictures of one slider under keys such as "main_options/sound/sound_back".
// barX and backX share one coordinate system; their difference places the groove inside the back
// picture. The kind "music" selects the note, and any other kind the speaker.
void AddSlider(LayoutPainters& painters, const std::string& prefix, const std::string& kind, int barX, int barWidth,
               int backX) {
    const std::string base = prefix + kind + "/" + kind;
    const bool music = kind == "music";
    const double grooveX = barX - backX;
    // The values are captured by copy because the painter runs after this call has returned.
    painters[base + "_back"] = [music, grooveX, barWidth](cairo_t* cr, int w, int h) {
        PaintSliderBack(cr, w, h, music, grooveX, barWidth);
    };
    painters[base + "_bar"] = PaintSliderBar;
    painters[base + "_frame"] = PaintSliderFrame;
    painters[base + "_begunok"] = PaintKnob;
}

}  // namespace

// Maps the options dialog's element names to their painters. The fixed entries come first, then
// the sliders and the window-mode switches add theirs.
LayoutPainters OptionsPainters() {
    const Colour done = Mix(palette::kChips[2], palette::kMint, 0.3);
    LayoutPainters painters = {
        {"title", PaintDialogPanel},
        {"main_options/quests_2", PaintPlaque},
        {"main_options/quests_4", PaintPlaque},
        {"main_options/options_title", PaintBox},
        {"main_options/sound_music", PaintBox},
        {"main_options/window_type", PaintBox},
        {"buttons/menu/in", [done](cairo_t* cr, int w, int h) { PaintIconButton(cr, w, h, done, false, ButtonIcon::kCheck); }},
        {"buttons/menu/ac", [done](cairo_t* cr, int w, int h) { PaintIconButton(cr, w, h, done, true, ButtonIcon::kCheck); }},
        {"buttons/menu/sh", ButtonShadow},
    };
    // The groove starts at 362 - 290 = 72 in the back picture and ends at 72 + 340 = 412. If the
    // bar or the back moves in the layout, these numbers must follow.
    AddSlider(painters, "main_options/", "sound", 362, 340, 290);
    AddSlider(painters, "main_options/", "music", 362, 340, 290);
    for (const char* kind : {"window", "fullscreen"}) {
        const std::string base = std::string("main_options/") + kind + "/";
        // Here "in" is the selected look and "nonsel" the resting one, unlike the push buttons,
        // where "in" is the resting picture.
        painters[base + "nonsel"] = [](cairo_t* cr, int w, int h) { PaintSwitch(cr, w, h, 0); };
        painters[base + "ac"] = [](cairo_t* cr, int w, int h) { PaintSwitch(cr, w, h, 1); };
        painters[base + "in"] = [](cairo_t* cr, int w, int h) { PaintSwitch(cr, w, h, 2); };
        painters[base + "sh"] = ButtonShadow;
    }
    return painters;
}

// Maps the in-game menu's names to painters: the frame, three buttons that differ in name and
// colour, and two sliders.
LayoutPainters IngameMenuPainters() {
    LayoutPainters painters = {{"ingame_menu/ingame_frame", PaintIngameFrame}};
    const struct {
        const char* name;
        Colour body;
    } buttons[] = {{"resume", Mix(palette::kChips[2], palette::kMint, 0.3)},
                   {"restart", Mix(palette::kHoney, palette::kDusk, 0.35)},
                   {"main_menu", Mix(palette::kChips[0], palette::kDusk, 0.45)}};
    for (const auto& button : buttons) {
        const std::string base = std::string("ingame_menu/") + button.name + "/";
        // A local copy of the colour lets the painters capture it by value; the table of buttons
        // is gone by the time they run.
        const Colour body = button.body;
        painters[base + "in"] = [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 9, body, false); };
        painters[base + "ac"] = [body](cairo_t* cr, int w, int h) { GlossyButton(cr, w, h, 9, body, true); };
        painters[base + "sh"] = ButtonShadow;
    }
    // The offset is again 372 - 300 = 72, but the groove is 320 long, so it ends at 392.
    AddSlider(painters, "ingame_menu/", "sound", 372, 320, 300);
    AddSlider(painters, "ingame_menu/", "music", 372, 320, 300);
    return painters;
}

}  // namespace contentgen

#pragma once
// The look shared by every generated picture: one warm palette (deep plum dusk, honey gold,
// cream) and the glossy chips of the four colours, drawn with Cairo.

#include <cairo.h>

#include <initializer_list>
#include <string>

namespace contentgen {

struct Colour {
    double r, g, b;
};

namespace palette {
constexpr Colour kNight{0.13, 0.06, 0.20};
constexpr Colour kPlum{0.33, 0.14, 0.40};
constexpr Colour kDusk{0.62, 0.27, 0.45};
constexpr Colour kGold{0.99, 0.80, 0.32};
constexpr Colour kHoney{0.90, 0.55, 0.14};
constexpr Colour kBark{0.30, 0.14, 0.08};
constexpr Colour kCream{1.00, 0.96, 0.86};
constexpr Colour kMint{0.45, 0.88, 0.78};
// The chips, in colour order 1..4: red, blue, green, yellow.
constexpr Colour kChips[4] = {{0.93, 0.24, 0.27}, {0.22, 0.55, 0.97}, {0.30, 0.80, 0.34}, {0.99, 0.79, 0.18}};
}  // namespace palette

Colour Mix(Colour a, Colour b, double t);
Colour Lighter(Colour c, double amount);  // towards white
Colour Darker(Colour c, double amount);   // towards black

void SetColour(cairo_t* cr, Colour c, double alpha = 1.0);
void AddStop(cairo_pattern_t* pattern, double offset, Colour c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A four-pointed sparkle (the points on the axes).
void Sparkle(cairo_t* cr, double cx, double cy, double radius, double alpha);
// A soft round glow that fades to nothing at radius.
void Glow(cairo_t* cr, double cx, double cy, double radius, Colour c, double alpha);
// The white gloss of a glossy shape: an ellipse centred on (cx, cy) with radii rx and ry, fading
// from topAlpha at its top to bottomAlpha at its bottom.
void GlossCap(cairo_t* cr, double cx, double cy, double rx, double ry, double topAlpha, double bottomAlpha);
// A glossy round chip: shadow, rim, body gradient, facet and highlight.
void Chip(cairo_t* cr, double cx, double cy, double radius, Colour c);
// A dusk sky: vertical gradient with a warm glow low in the middle and a vignette.
void DuskBackdrop(cairo_t* cr, int width, int height);

// One colour stop of a gradient.
struct GradientStop {
    double offset;
    Colour c;
    double alpha = 1.0;
};
// Fills the current path with a linear gradient from (x0, y0) to (x1, y1).
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<GradientStop> stops);

// A glossy pill button filling the canvas less a margin (the room for the active state's halo):
// gold rim, body gradient, gloss and a bounce light. Active is brighter and glows.
void GlossyButton(cairo_t* cr, int width, int height, double margin, Colour body, bool active);
// The gold glow of a lit button in the picture's margin.
void ButtonHalo(cairo_t* cr, int width, int height, double margin);
// The soft shadow a button casts: a blurred pill, darker towards the middle.
void ButtonShadow(cairo_t* cr, int width, int height);

// A drop shadow, a dark outline and a gold band of the rounded rectangle (drawn in
// DialogArt.cpp); what the band frames is the caller's.
// shadow is how far the drop shadow spreads.
void PaintGoldFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double shadow = 16.0);
// The ribbon banner of the dialogs' titles between left and right, with its folded tails
// outside them (drawn in DialogArt.cpp).
void PaintBanner(cairo_t* cr, double left, double right, double top, double bottom);
// A sunken plaque inside a panel (drawn in SettingsArt.cpp).
void PaintPlaque(cairo_t* cr, int width, int height);
enum class ButtonIcon { kBack, kCheck, kLeft, kRight, kPlay, kReplay };
// A round-ended glossy button with a white icon (drawn in DialogArt.cpp).
void PaintIconButton(cairo_t* cr, int width, int height, Colour body, bool active, ButtonIcon icon);

// The bold face of the game's type, shared by every Cairo text; null when the font is missing.
cairo_font_face_t* BoldFace();
// Centred text with an outline, a gold gradient fill and a soft shadow.
void TitleText(cairo_t* cr, const std::string& text, double cx, double baseline, double size, Colour top,
               Colour bottom, Colour outline);
// A line of the bold face centred on cx at the baseline, in one flat colour.
void CentredLabel(cairo_t* cr, const char* text, double cx, double baseline, double size, Colour c,
                  double alpha = 1.0);
// The font files (Debian's fonts-dejavu-core).
extern const char* const kBoldFontPath;
extern const char* const kRegularFontPath;

// A plum panel in a gold frame with a soft drop shadow, filling the rectangle; two gems are set
// in its lower corners.
void FramedPanel(cairo_t* cr, double x, double y, double w, double h, Colour leftGem, Colour rightGem);

}  // namespace contentgen

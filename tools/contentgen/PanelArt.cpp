// The play screen's panels around the board: the upright moves / time bar (a glass tube with a
// glowing fill and a gold badge), the score plaque, the quest plaque with its sockets and check
// marks, the figure panel (a card per figure with its bonus, its empty outline and four gem
// pieces, a gold frame round all four), the piece pictures of found figures on the board; the
// quest kinds' icons; and the quest cells of the level start and summary.
#include "tools/contentgen/BoardArt.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace contentgen {

namespace {

// The figures' own colours, figure 1 to 4 (index 0 unused).
const Colour kFigureColours[5] = {
    {0, 0, 0}, {0.45, 0.88, 0.78}, {0.30, 0.62, 0.98}, {0.93, 0.42, 0.58}, {0.99, 0.70, 0.22}};

// Cells of each figure in its box, in the order its pieces light.
const int kFigureCells[5][4][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {0, 1}, {0, 2}, {1, 2}},
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
    {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
};

void FillGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom, double alpha = 1.0) {
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(fill, 0, top, alpha);
    AddStop(fill, 1, bottom, alpha);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// A plum card in a gold rim with a soft drop shadow; lit adds a warm glow inside.
void Card(cairo_t* cr, double x, double y, double w, double h, double r, double lit) {
    for (int i = 0; i < 6; ++i) {
        const double grow = 6.0 * (6 - i) / 6;
        RoundedRect(cr, x - grow, y - grow + 4, w + 2 * grow, h + 2 * grow, r + grow);
        cairo_set_source_rgba(cr, 0.05, 0.0, 0.08, 0.07);
        cairo_fill(cr);
    }
    RoundedRect(cr, x, y, w, h, r);
    FillGradient(cr, y, y + h, Lighter(palette::kGold, 0.45), Darker(palette::kHoney, 0.2));
    RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, r - 2);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    RoundedRect(cr, x + 4.5, y + 4.5, w - 9, h - 9, r - 3);
    FillGradient(cr, y, y + h, Mix(palette::kPlum, palette::kDusk, 0.25 + 0.35 * lit),
                 Mix(palette::kPlum, palette::kNight, 0.55 - 0.3 * lit));
    if (lit > 0) {
        cairo_save(cr);
        RoundedRect(cr, x + 4.5, y + 4.5, w - 9, h - 9, r - 3);
        cairo_clip(cr);
        Glow(cr, x + w / 2, y + h * 0.45, std::max(w, h) * 0.7, palette::kGold, 0.55 * lit);
        cairo_restore(cr);
    }
    // Gloss along the top.
    RoundedRect(cr, x + 8, y + 7, w - 16, std::min(22.0, h * 0.22), std::min(r - 4, 10.0));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07 + 0.06 * lit);
    cairo_fill(cr);
}

// A dark inset well.
void Socket(cairo_t* cr, double x, double y, double w, double h, double r) {
    RoundedRect(cr, x, y, w, h, r);
    FillGradient(cr, y, y + h, Mix(palette::kNight, palette::kBark, 0.3), Mix(palette::kPlum, palette::kNight, 0.4));
    RoundedRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, r);
    SetColour(cr, palette::kGold, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRect(cr, x + 2, y + 2, w - 4, h * 0.35, r * 0.8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
}

// A glossy rounded gem square.
void GemSquare(cairo_t* cr, double x, double y, double s, Colour c, double alpha = 1.0) {
    const double r = s * 0.22;
    RoundedRect(cr, x, y, s, s, r);
    SetColour(cr, Darker(c, 0.5), alpha);
    cairo_fill(cr);
    RoundedRect(cr, x + s * 0.07, y + s * 0.07, s * 0.86, s * 0.86, r * 0.8);
    cairo_pattern_t* body = cairo_pattern_create_radial(x + s * 0.35, y + s * 0.3, s * 0.05, x + s / 2, y + s / 2, s * 0.7);
    AddStop(body, 0, Lighter(c, 0.55), alpha);
    AddStop(body, 0.6, c, alpha);
    AddStop(body, 1, Darker(c, 0.25), alpha);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    RoundedRect(cr, x + s * 0.16, y + s * 0.12, s * 0.68, s * 0.3, r * 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45 * alpha);
    cairo_fill(cr);
}

// The current path outlined in a dark shade of c and filled with c lit from the top (y0) down
// to y1.
void OutlineAndShade(cairo_t* cr, Colour c, double lineWidth, double y0, double y1) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Darker(c, 0.5));
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(fill, 0, Lighter(c, 0.65));
    AddStop(fill, 0.5, c);
    AddStop(fill, 1, Darker(c, 0.18));
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// A five-pointed star.
void Star(cairo_t* cr, double cx, double cy, double r, Colour c) {
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double d = i % 2 == 0 ? r : r * 0.45;
        if (i == 0) cairo_move_to(cr, cx + d * std::cos(a), cy + d * std::sin(a));
        else cairo_line_to(cr, cx + d * std::cos(a), cy + d * std::sin(a));
    }
    cairo_close_path(cr);
    OutlineAndShade(cr, c, r * 0.16, cy - r, cy + r);
}

// A round green badge with a white check mark filling the canvas.
void CheckBadge(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) / 2.0 - 2;
    Glow(cr, cx, cy + 1, r * 1.05, palette::kNight, 0.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, {0.08, 0.35, 0.16});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * M_PI);
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    AddStop(body, 0, {0.62, 0.97, 0.55});
    AddStop(body, 1, {0.15, 0.62, 0.25});
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_move_to(cr, cx - r * 0.45, cy + r * 0.02);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.38);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.35);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.05, 0.2, 0.08, 0.5);
    cairo_set_line_width(cr, r * 0.34);
    cairo_stroke_preserve(cr);
    SetColour(cr, palette::kCream);
    cairo_set_line_width(cr, r * 0.22);
    cairo_stroke(cr);
}

// A figure's gems in a box of the canvas, unit u, from (x, y).
void FigureGems(cairo_t* cr, int figure, double x, double y, double u, Colour c) {
    for (const auto& cell : kFigureCells[figure]) GemSquare(cr, x + cell[0] * u + 1, y + cell[1] * u + 1, u - 2, c);
}

void FigureBox(int figure, int& columns, int& rows) {
    columns = rows = 0;
    for (const auto& cell : kFigureCells[figure]) {
        columns = std::max(columns, cell[0] + 1);
        rows = std::max(rows, cell[1] + 1);
    }
}

// ---- The bar ----

void TimerBack(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 2, 2, width - 4, height - 4, (width - 4) / 2.0);
    FillGradient(cr, 0, height, Mix(palette::kNight, palette::kPlum, 0.3), palette::kNight);
    // Glass: a light edge on the left, a dark one on the right.
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(glass, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(glass, 0.3, 1, 1, 1, 0.03);
    cairo_pattern_add_color_stop_rgba(glass, 1, 0, 0, 0, 0.25);
    RoundedRect(cr, 2, 2, width - 4, height - 4, (width - 4) / 2.0);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    for (int i = 1; i < 10; ++i) {  // scale ticks
        const double y = height * i / 10.0;
        cairo_move_to(cr, width * 0.2, y);
        cairo_line_to(cr, width * 0.34, y);
    }
    SetColour(cr, palette::kGold, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void TimerEffect(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 1, 1, width - 2, height - 2, (width - 2) / 2.0);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(fill, 0, Lighter(palette::kMint, 0.45));
    AddStop(fill, 0.45, palette::kMint);
    AddStop(fill, 1, Mix(palette::kMint, palette::kChips[1], 0.55));
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // A bright core down the middle and bubbles.
    cairo_pattern_t* core = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(core, 0.35, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(core, 0.55, 1, 1, 1, 0.1);
    cairo_pattern_add_color_stop_rgba(core, 1, 0, 0, 0, 0.12);
    RoundedRect(cr, 1, 1, width - 2, height - 2, (width - 2) / 2.0);
    cairo_set_source(cr, core);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
    for (int i = 0; i < 14; ++i) {
        const double y = 20 + std::fmod(i * 97.0, height - 40);
        const double x = width * (0.3 + 0.4 * std::fmod(i * 0.37, 1.0));
        cairo_arc(cr, x, y, 2.0 + (i % 3), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    }
}

void TimerCount(cairo_t* cr, int width, int height) {
    // A deep plum body: the white count reads over any fill of the bar behind it.
    GlossyButton(cr, width, height, 2, Darker(palette::kPlum, 0.15), false);
}

void TimerFrame(cairo_t* cr, int width, int height) {
    const double inset = 6;
    RoundedRect(cr, 1, 4, width - 2, height - 8, (width - 2) / 2.0);
    RoundedRect(cr, inset, inset + 4, width - 2 * inset, height - 2 * inset - 8, (width - 2 * inset) / 2.0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillGradient(cr, 0, height, Lighter(palette::kGold, 0.4), Darker(palette::kHoney, 0.25));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Caps at both ends with a gem each.
    for (int end = 0; end < 2; ++end) {
        const double y = end == 0 ? 0 : height - 18;
        RoundedRect(cr, 0, y, width, 18, 9);
        FillGradient(cr, y, y + 18, Lighter(palette::kGold, 0.5), palette::kHoney);
        RoundedRect(cr, 0.5, y + 0.5, width - 1, 17, 8.5);
        SetColour(cr, palette::kBark, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Chip(cr, width / 2.0, y + 9, 7, palette::kChips[end == 0 ? 2 : 0]);
    }
}

// ---- Score and quests ----

void ScoreBack(cairo_t* cr, int width, int height) {
    Card(cr, 6, 6, width - 12, height - 14, 22, 0.2);
    Glow(cr, 62, height / 2.0 - 3, 46, palette::kGold, 0.6);
    Star(cr, 62, height / 2.0 - 3, 28, palette::kGold);
    Sparkle(cr, 78, height / 2.0 - 22, 8, 0.9);
    // The well the number sits in ("time_score/score" lies inside it).
    Socket(cr, 106, 12, width - 120, height - 26, 16);
}

void QuestsBack(cairo_t* cr, int width, int height) {
    Card(cr, 6, 6, width - 12, height - 14, 22, 0.15);
    for (int q = 0; q < 3; ++q) {
        // Rows 78 apart: the icon's well on the left, the counter's plate to its right.
        const double cy = 46 + 78 * q;
        cairo_arc(cr, 70, cy, 36, 0, 2 * M_PI);
        cairo_pattern_t* well = cairo_pattern_create_radial(70, cy - 4, 8, 70, cy, 36);
        AddStop(well, 0, Mix(palette::kPlum, palette::kDusk, 0.3));
        AddStop(well, 1, Mix(palette::kNight, palette::kPlum, 0.3));
        cairo_set_source(cr, well);
        cairo_fill(cr);
        cairo_pattern_destroy(well);
        cairo_arc(cr, 70, cy, 35, 0, 2 * M_PI);
        SetColour(cr, palette::kGold, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Socket(cr, 128, cy - 25, width - 150, 50, 16);
    }
    for (int q = 1; q < 3; ++q) {  // thin dividers
        const double y = 7 + 78.0 * q;
        cairo_move_to(cr, 24, y);
        cairo_line_to(cr, width - 24, y);
    }
    SetColour(cr, palette::kGold, 0.18);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// ---- Figures ----

void ProgressCard(cairo_t* cr, int width, int height, double lit) { Card(cr, 3, 3, width - 6, height - 8, 16, lit); }

void FullCard(cairo_t* cr, int width, int height) {
    // Drawn over the card at the share of lit quarters: a warm halo and a bright rim.
    RoundedRect(cr, 3, 3, width - 6, height - 8, 16);
    cairo_save(cr);
    cairo_clip(cr);
    Glow(cr, width / 2.0, height * 0.55, height * 0.75, palette::kGold, 0.65);
    cairo_restore(cr);
    RoundedRect(cr, 4.5, 4.5, width - 9, height - 11, 15);
    SetColour(cr, Lighter(palette::kGold, 0.7), 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Sparkle(cr, 16, 18, 9, 0.9);
    Sparkle(cr, width - 16, height - 22, 7, 0.8);
}

void EmptyOutline(cairo_t* cr, int figure, int width, int height) {
    int columns = 0, rows = 0;
    FigureBox(figure, columns, rows);
    const double u = std::min(width / static_cast<double>(columns), height / static_cast<double>(rows));
    for (const auto& cell : kFigureCells[figure]) {
        const double x = cell[0] * u + 1, y = cell[1] * u + 1, s = u - 2;
        RoundedRect(cr, x, y, s, s, s * 0.22);
        SetColour(cr, palette::kNight, 0.75);
        cairo_fill(cr);
        RoundedRect(cr, x + 1, y + 1, s - 2, s - 2, s * 0.2);
        SetColour(cr, kFigureColours[figure], 0.45);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void Piece(cairo_t* cr, int figure, int width, int height) {
    Glow(cr, width / 2.0, height / 2.0, width * 0.7, Lighter(kFigureColours[figure], 0.4), 0.5);
    GemSquare(cr, 1, 1, std::min(width, height) - 2, kFigureColours[figure]);
}

void BonusPicture(cairo_t* cr, int figure, int width, int height) {
    const double cx = width / 2.0, cy = height / 2.0;
    // The glow fades out inside the picture: no square edge where the picture ends.
    Glow(cr, cx, cy, width * 0.48, kFigureColours[figure], 0.5);
    // The bonus the figure makes, as the board shows it.
    const int kinds[5] = {0, 4, 2, 3, 1};
    BoardBonus(cr, cx, cy, std::min(width, height) * 0.95, kinds[figure]);
}

// A figure's progress card (lit 0 to 0.75): the card with the figure engraved where its empty
// outline and pieces sit, and its bonus faint where the bonus picture sits, so a figure the
// level has not opened still shows what it is. The spots are the layout's: the pieces' box
// centred 118 units down the card in 22-unit cells, the 48-unit bonus picture 36 down.
void FigureProgressCard(cairo_t* cr, int figure, int width, int height, double lit) {
    ProgressCard(cr, width, height, lit);
    int columns = 0, rows = 0;
    FigureBox(figure, columns, rows);
    const double u = 22;
    const double x0 = width / 2.0 - columns * u / 2.0;
    const double y0 = 118 - rows * u / 2.0;
    for (const auto& cell : kFigureCells[figure]) {
        const double x = x0 + cell[0] * u + 1, y = y0 + cell[1] * u + 1, size = u - 2;
        RoundedRect(cr, x, y, size, size, size * 0.22);
        SetColour(cr, palette::kNight, 0.45);
        cairo_fill_preserve(cr);
        SetColour(cr, kFigureColours[figure], 0.25);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, width / 2.0 - 24, 36 - 24);
    cairo_push_group(cr);
    BonusPicture(cr, figure, 48, 48);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.3);
    cairo_restore(cr);
}

void FiguresFrame(cairo_t* cr, int width, int height) {
    const double border = 9;
    RoundedRect(cr, 1, 1, width - 2, height - 2, 24);
    RoundedRect(cr, border, border, width - 2 * border, height - 2 * border, 18);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillGradient(cr, 0, height, Lighter(palette::kGold, 0.45), Darker(palette::kHoney, 0.2));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    RoundedRect(cr, border - 1, border - 1, width - 2 * border + 2, height - 2 * border + 2, 19);
    SetColour(cr, palette::kBark, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double corners[4][2] = {{10, 10}, {width - 10.0, 10}, {10, height - 10.0}, {width - 10.0, height - 10.0}};
    for (int i = 0; i < 4; ++i) Chip(cr, corners[i][0], corners[i][1], 9, palette::kChips[i]);
}

// The piece picture laid over a found figure's cells on the board: a glowing frame.
void BoardPiece(cairo_t* cr, int width, int height, Colour c) {
    RoundedRect(cr, 3, 3, width - 6, height - 6, 12);
    cairo_pattern_t* glow = cairo_pattern_create_radial(width / 2.0, height / 2.0, width * 0.2, width / 2.0,
                                                        height / 2.0, width * 0.6);
    AddStop(glow, 0, c, 0.0);
    AddStop(glow, 1, c, 0.45);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    RoundedRect(cr, 4, 4, width - 8, height - 8, 11);
    SetColour(cr, Lighter(c, 0.6), 0.95);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Sparkle(cr, 12, 12, 7, 0.85);
}

// ---- Quest icons ----

void FigureIcon(cairo_t* cr, int figure, int width, int height) {
    Glow(cr, width / 2.0, height / 2.0, width * 0.5, kFigureColours[figure], 0.45);
    if (figure == 2) {  // the line lies down, so that its gems stay large enough to read
        const double u = width * 0.23;
        for (int i = 0; i < 4; ++i) GemSquare(cr, (width - 4 * u) / 2 + i * u + 1, (height - u) / 2, u - 2, kFigureColours[2]);
        return;
    }
    int columns = 0, rows = 0;
    FigureBox(figure, columns, rows);
    const double u = std::min(width * 0.8 / columns, height * 0.8 / rows);
    FigureGems(cr, figure, (width - columns * u) / 2, (height - rows * u) / 2, u, kFigureColours[figure]);
}

void SlotIcon(cairo_t* cr, int width, int height) {
    const double w = width * 0.8, h = height * 0.7, x = (width - w) / 2, y = height * 0.16;
    RoundedRect(cr, x, y, w, h, 10);
    FillGradient(cr, y, y + h, Lighter(palette::kChips[0], 0.2), Darker(palette::kChips[0], 0.35));
    for (int i = 0; i < 3; ++i) {
        const double rx = x + 5 + i * (w - 10) / 3.0;
        RoundedRect(cr, rx + 1, y + 7, (w - 10) / 3.0 - 2, h - 14, 4);
        FillGradient(cr, y + 7, y + h - 7, palette::kCream, Mix(palette::kCream, palette::kHoney, 0.4));
        CentredLabel(cr, "7", rx + (w - 10) / 6.0, y + h * 0.68, h * 0.5, palette::kChips[0]);
    }
    // The lever.
    cairo_move_to(cr, x + w + 1, y + h * 0.6);
    cairo_line_to(cr, x + w + 4, y + 4);
    SetColour(cr, palette::kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Chip(cr, x + w + 4, y + 2, 5, palette::kChips[0]);
}

// The chip and bonus icons draw the board's own gems and medallions.
void AnyChipsIcon(cairo_t* cr, int width, int height) {
    const double at[4][2] = {{0.28, 0.28}, {0.72, 0.28}, {0.28, 0.72}, {0.72, 0.72}};
    for (int i = 0; i < 4; ++i) BoardGem(cr, width * at[i][0], height * at[i][1], width * 0.46, i);
}

void AnyFiguresIcon(cairo_t* cr, int width, int height) {
    const double u = width * 0.2;
    FigureGems(cr, 4, width * 0.08, height * 0.1, u, kFigureColours[4]);
    FigureGems(cr, 2, width * 0.62, height * 0.1, u * 0.82, kFigureColours[2]);
    FigureGems(cr, 3, width * 0.08, height * 0.58, u * 0.9, kFigureColours[3]);
}

void AnyBonusIcon(cairo_t* cr, int width, int height) {
    Glow(cr, width / 2.0, height / 2.0, width * 0.5, palette::kGold, 0.6);
    BoardBonus(cr, width * 0.64, height * 0.36, width * 0.66, 2);
    BoardBonus(cr, width * 0.36, height * 0.64, width * 0.66, 1);
}

void ScoresIcon(cairo_t* cr, int width, int height) {
    Glow(cr, width / 2.0, height / 2.0, width * 0.55, palette::kGold, 0.6);
    Star(cr, width / 2.0, height * 0.53, width * 0.42, palette::kGold);
    Sparkle(cr, width * 0.78, height * 0.18, 7, 0.9);
}

LayoutPainters Icons() {
    LayoutPainters painters;
    const auto put = [&](const char* name, ElementPainter painter) {
        painters[std::string("quest_icon/") + name] = std::move(painter);
    };
    put("any_chips", AnyChipsIcon);
    const char* chips[4] = {"red_chip", "blue_chip", "green_chip", "yellow_chip"};
    for (int i = 0; i < 4; ++i)
        put(chips[i], [i](cairo_t* cr, int w, int h) { BoardGem(cr, w / 2.0, h / 2.0, w * 0.95, i); });
    put("any_figures", AnyFiguresIcon);
    const char* figures[4] = {"g_figure", "line_figure", "z_figure", "bomb_figure"};
    for (int f = 1; f <= 4; ++f) put(figures[f - 1], [f](cairo_t* cr, int w, int h) { FigureIcon(cr, f, w, h); });
    put("any_bonus", AnyBonusIcon);
    const char* bonuses[4] = {"bomb", "lightning", "chain_bomb", "chain_light"};
    for (int kind = 1; kind <= 4; ++kind)
        put(bonuses[kind - 1], [kind](cairo_t* cr, int w, int h) { BoardBonus(cr, w / 2.0, h / 2.0, w * 0.95, kind); });
    put("scores", ScoresIcon);
    put("slot", SlotIcon);
    return painters;
}

// ---- Dialog quest cells ----

void QuestCellCard(cairo_t* cr, int width, int height) {
    Card(cr, 5, 5, width - 10, height - 12, 18, 0.1);
    cairo_arc(cr, width / 2.0, 46, 36, 0, 2 * M_PI);
    cairo_pattern_t* well = cairo_pattern_create_radial(width / 2.0, 42, 6, width / 2.0, 46, 36);
    AddStop(well, 0, Mix(palette::kPlum, palette::kDusk, 0.35));
    AddStop(well, 1, Mix(palette::kNight, palette::kPlum, 0.3));
    cairo_set_source(cr, well);
    cairo_fill(cr);
    cairo_pattern_destroy(well);
    Socket(cr, 16, height * 0.75 - 18, width - 32, 34, 12);
}

}  // namespace

LayoutPainters PanelPainters() {
    LayoutPainters painters = {
        {"timer/timer_back", TimerBack},
        {"timer/timer_effect", TimerEffect},
        {"timer/timer_count", TimerCount},
        {"frame/frame__up", TimerFrame},
        {"time_score/score_back", ScoreBack},
        {"time_score/score", PaintBox},
        {"quests/quests_back", QuestsBack},
        {"frame/frame_bottom", FiguresFrame},
    };
    for (int q = 1; q <= 3; ++q) {
        const std::string prefix = "quests/quest" + std::to_string(q) + "/";
        painters[prefix + "galka"] = CheckBadge;
        painters[prefix + "90_90"] = PaintBox;
    }
    const Colour pieces[3] = {palette::kGold, palette::kMint, Lighter(palette::kDusk, 0.35)};
    for (int i = 1; i <= 3; ++i) {
        const Colour c = pieces[i - 1];
        painters["field/figure_chees_" + std::to_string(i)] = [c](cairo_t* cr, int w, int h) { BoardPiece(cr, w, h, c); };
    }
    const char* bonuses[5] = {"", "chain_light", "lightning", "chain_bomb", "bomb"};
    for (int f = 1; f <= 4; ++f) {
        const std::string n = std::to_string(f);
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "tetris_bonuses/" + n + "/" + n + "_" + std::to_string(i);
            if (i == 5) painters[name] = FullCard;
            else painters[name] = [f, i](cairo_t* cr, int w, int h) { FigureProgressCard(cr, f, w, h, (i - 1) / 4.0); };
        }
        const std::string folder = "tetris_bonuses/figure_" + n + "/";
        painters[folder + "teris_empty"] = [f](cairo_t* cr, int w, int h) { EmptyOutline(cr, f, w, h); };
        for (int j = 1; j <= 4; ++j)
            painters[folder + "figure_" + n + "_" + std::to_string(j)] = [f](cairo_t* cr, int w, int h) { Piece(cr, f, w, h); };
        painters[folder + bonuses[f]] = [f](cairo_t* cr, int w, int h) { BonusPicture(cr, f, w, h); };
    }
    return painters;
}

LayoutPainters QuestIconPainters() { return Icons(); }

LayoutPainters StartEndPainters() {
    return {
        {"start/cell", QuestCellCard},
        {"end/cells", QuestCellCard},
        {"end/complete", CheckBadge},
    };
}

}  // namespace contentgen

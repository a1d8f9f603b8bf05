// The tutorial: a framed plum panel with a title banner and a counter plate, a gold-rimmed
// frame for the pictures, glossy back and next buttons, and the ten pictures, each showing its
// page: chains drawn and collected, colour quests, figures, bonus chips and their blasts, the
// slot machine filling and paying, the clock and the shop.
#include "tools/contentgen/BoardArt.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/ShopArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace contentgen {

namespace {

// The panel begins at y 40 and the banner, painted after it, spans y 12 to 96, so the title
// overlaps the panel's top edge; in the other order the panel would cover the banner's lower part.
void PaintTutorialPanel(cairo_t* cr, int width, int height) {
    FramedPanel(cr, 16, 40, width - 32.0, height - 60.0, palette::kChips[1], palette::kChips[0]);
    PaintBanner(cr, 170, width - 170.0, 12, 12 + 84);
}

// The counter's plate under the banner (its own picture: the shop's page has no counter).
void PaintStepPlate(cairo_t* cr, int width, int height) {
    // A radius of half the height gives the plate round ends; the inner shape is inset by 2 more
    // on each side, which leaves a dark rim 2 units wide.
    RoundedRect(cr, 2, 2, width - 4.0, height - 4.0, (height - 4) / 2.0);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    RoundedRect(cr, 4, 4, width - 8.0, height - 8.0, (height - 8) / 2.0);
    FillLinear(cr, 0, 4, 0, height - 4.0, {{0, Mix(palette::kNight, palette::kPlum, 0.5)}, {1, palette::kNight}});
}

// Three nested shapes, each covering the middle of the last: a dark edge 3 units wide, a gold rim
// 7 wide and a dark field from 10 inward. The sparkles come last so that they lie over the rim.
void PaintPictureFrame(cairo_t* cr, int width, int height) {
    RoundedRect(cr, 0, 0, width, height, 22);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    RoundedRect(cr, 3, 3, width - 6.0, height - 6.0, 20);
    FillLinear(cr, 0, 0, 0, height,
               {{0, Lighter(palette::kGold, 0.5)}, {0.5, palette::kGold}, {1, Darker(palette::kHoney, 0.15)}});
    RoundedRect(cr, 10, 10, width - 20.0, height - 20.0, 14);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    Sparkle(cr, 20, 14, 10, 0.9);
    Sparkle(cr, width - 24.0, height - 12.0, 8, 0.8);
}

// The two colours are the same mixes as the start dialog's play and back buttons, so a change in
// only one place makes the dialogs differ.
void TutorialButton(cairo_t* cr, int width, int height, bool next, bool active) {
    const Colour body = next ? Mix(palette::kChips[2], palette::kMint, 0.3) : Mix(palette::kChips[0], palette::kDusk, 0.45);
    PaintIconButton(cr, width, height, body, active, next ? ButtonIcon::kRight : ButtonIcon::kLeft);
}

// The scene behind every picture: a soft dusk with a warm glow and a few sparkles.
void PictureBase(cairo_t* cr, int width, int height) {
    // Each picture's painter calls this first and the clip is never lifted, so whatever a scene
    // draws later is cut to the rounded corners too.
    RoundedRect(cr, 0, 0, width, height, 12);
    cairo_clip(cr);
    FillLinear(cr, 0, 0, 0, height,
               {{0, Mix(palette::kNight, palette::kPlum, 0.6)}, {0.7, palette::kPlum}, {1, Mix(palette::kPlum, palette::kDusk, 0.6)}});
    cairo_rectangle(cr, 0, 0, width, height);
    Glow(cr, width / 2.0, height * 0.6, width * 0.5, palette::kDusk, 0.55);
    const double stars[][3] = {{40, 30, 7}, {610, 44, 9}, {590, 250, 6}, {70, 260, 6}, {330, 22, 5}};
    for (const auto& star : stars) Sparkle(cr, star[0], star[1], star[2], 0.7);
}

// The board's colour of a letter: r red, b blue, g green, y yellow.
int ChipIndex(char c) {
    switch (c) {
        case 'r': return 0;
        case 'b': return 1;
        case 'g': return 2;
        // Yellow, but also whatever other letter comes in, so a mistyped board shows a yellow
        // chip. Board takes out '.', 'B' and 'L' before it asks.
        default: return 3;
    }
}

// The board's chips fill 58 of a cell's 60 units.
constexpr double kChipShare = 58.0 / 60.0;

// A board of rows (letters r, b, g, y; B a bomb, L a lightning, '.' an empty cell) with its
// top-left cell at (x, y), its chips the board's own.
void Board(cairo_t* cr, double x, double y, double cell, const std::vector<std::string>& rows) {
    // The first row sets the width of the whole board, so rows must not be empty and its strings
    // should be equally long. Seven letters at a cell of 58 make 406 units, and the plates reach 8
    // further on each side.
    const double w = rows[0].size() * cell;
    const double h = rows.size() * cell;
    RoundedRect(cr, x - 8, y - 8, w + 16, h + 16, 14);
    SetColour(cr, palette::kGold, 0.6);
    cairo_fill(cr);
    RoundedRect(cr, x - 6, y - 6, w + 12, h + 12, 12);
    SetColour(cr, palette::kNight, 0.92);
    cairo_fill(cr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const double cx = x + c * cell;
            const double cy = y + r * cell;
            RoundedRect(cr, cx + 1, cy + 1, cell - 2, cell - 2, 6);
            SetColour(cr, (r + c) % 2 == 0 ? Mix(palette::kPlum, palette::kNight, 0.35) : Mix(palette::kPlum, palette::kNight, 0.55));
            cairo_fill(cr);
            const char chip = rows[r][c];
            const double mx = cx + cell / 2;
            const double my = cy + cell / 2;
            // An empty cell has its tile already and only goes without a chip.
            if (chip == '.') continue;
            if (chip == 'B') {
                BoardBonus(cr, mx, my, cell * kChipShare, 1);
            } else if (chip == 'L') {
                BoardBonus(cr, mx, my, cell * kChipShare, 2);
            } else {
                BoardGem(cr, mx, my, cell * kChipShare, ChipIndex(chip));
            }
        }
    }
}

// A glowing path through cell centres (column, row pairs) of a board at (x, y).
void ChainPath(cairo_t* cr, double x, double y, double cell, const std::vector<std::pair<int, int>>& cells) {
    // cairo_stroke clears the path, so each pass builds it anew: first a wide, faint band, then a
    // narrow, bright core over it. For cells of 58 the widths are 24.36 and 6.96.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Cells are (column, row), the reverse of rows[r][c], and the half moves to the
            // centre. Cell (1, 1) of a board at (126, 32) with cells of 58 gives (213, 119).
            const double px = x + (cells[i].first + 0.5) * cell;
            const double py = y + (cells[i].second + 0.5) * cell;
            if (i == 0) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (pass == 0) {
            SetColour(cr, palette::kGold, 0.35);
            cairo_set_line_width(cr, cell * 0.42);
        } else {
            SetColour(cr, Lighter(palette::kGold, 0.5), 0.95);
            cairo_set_line_width(cr, cell * 0.12);
        }
        cairo_stroke(cr);
    }
    // The rings need no cairo_move_to: the stroke before each one left the path empty, so the arc
    // starts afresh and no line joins it to the last.
    for (const auto& [c, r] : cells) {
        cairo_arc(cr, x + (c + 0.5) * cell, y + (r + 0.5) * cell, cell * 0.45, 0, 2 * M_PI);
        SetColour(cr, palette::kGold, 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void Label(cairo_t* cr, const std::string& text, double cx, double baseline, double size) {
    TitleText(cr, text, cx, baseline, size, palette::kGold, palette::kHoney, palette::kBark);
}

// A right-pointing arrow between two scenes of a picture.
void Arrow(cairo_t* cr, double x, double y, double length) {
    // x is the tail, y the middle of the shaft and x + length the tip. The head takes the last 22
    // units, so length must be more than that; the shortest arrow used, 50, keeps 28 of shaft.
    cairo_move_to(cr, x, y - 10);
    cairo_line_to(cr, x + length - 22, y - 10);
    cairo_line_to(cr, x + length - 22, y - 22);
    cairo_line_to(cr, x + length, y);
    cairo_line_to(cr, x + length - 22, y + 22);
    cairo_line_to(cr, x + length - 22, y + 10);
    cairo_line_to(cr, x, y + 10);
    cairo_close_path(cr);
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 4);
    // The outline goes first and keeps the path; the fill then covers its inner half, so 2 of the
    // 4 units stay visible.
    cairo_stroke_preserve(cr);
    FillLinear(cr, 0, y - 22, 0, y + 22, {{0, Lighter(palette::kGold, 0.5)}, {1, palette::kHoney}});
}

// Shared by the first two pictures, whose chain runs over (1, 1), (2, 1), (2, 2), (3, 2) and (4,
// 2) as (column, row). Those five letters must stay 'r', or the chain would join different
// colours.
const std::vector<std::string> kChainBoard = {"ybgrbyg", "grrbygb", "byrrrbg", "rgbyyrg"};

void PaintChains(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    const double cell = 58;
    const double x = 126;
    const double y = 32;
    Board(cr, x, y, cell, kChainBoard);
    ChainPath(cr, x, y, cell, {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}});
    PointingHand(cr, x + 4.5 * cell + 6, y + 2.5 * cell + 4, 80);
}

void PaintCollected(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    const double cell = 58;
    const double x = 126;
    const double y = 32;
    std::vector<std::string> rows = kChainBoard;
    // Takes PaintChains' five cells out of a copy, so the shared board stays whole. The same list
    // stands here, in the loop below and in PaintChains, and the three must agree.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}}) rows[r][c] = '.';
    Board(cr, x, y, cell, rows);
    for (auto [c, r] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}}) {
        const double cx = x + (c + 0.5) * cell;
        const double cy = y + (r + 0.5) * cell;
        Glow(cr, cx, cy, cell * 0.7, palette::kChips[0], 0.8);
        Sparkle(cr, cx, cy, cell * 0.42, 1.0);
    }
    Label(cr, "+230", x + 3.3 * cell, y + 1.1 * cell, 54);
}

// A quest card: the chip to collect, its progress bar and count.
void QuestCard(cairo_t* cr, double x, double y, int colour, double share, const char* count) {
    // share runs from 0 to 1 and only sets the bar, while count is printed as given, so the caller
    // keeps them in step: 9/15 is 0.6 and gives a bar of 73.2 of the 122 units.
    RoundedRect(cr, x, y, 160, 200, 20);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    RoundedRect(cr, x + 3, y + 3, 154, 194, 18);
    FillLinear(cr, 0, y, 0, y + 200, {{0, Lighter(palette::kPlum, 0.2)}, {1, Mix(palette::kPlum, palette::kNight, 0.5)}});
    BoardGem(cr, x + 80, y + 72, 100, colour);
    Well(cr, x + 16, y + 134, 128, 22, 11);
    RoundedRect(cr, x + 19, y + 137, 122 * share, 16, 8);
    FillLinear(cr, 0, y + 137, 0, y + 153, {{0, Lighter(palette::kGold, 0.5)}, {1, palette::kHoney}});
    CentredLabel(cr, count, x + 80, y + 188, 26, palette::kCream);
}

void PaintQuests(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    QuestCard(cr, 80, 48, 0, 1.0, "15/15");
    QuestCard(cr, 248, 48, 1, 0.6, "9/15");
    QuestCard(cr, 416, 48, 2, 0.25, "5/20");
    Sparkle(cr, 222, 60, 18, 1.0);
    // The three stars the quests are worth.
    for (int i = 0; i < 3; ++i) {
        const double cx = 284 + i * 44.0;
        const double cy = 268;
        // With the path empty, the first cairo_line_to acts as a cairo_move_to, so the loop needs
        // no special first point. It starts straight up and turns 36 degrees a step, switching
        // between radii 20 and 8.5.
        cairo_new_path(cr);
        for (int p = 0; p < 10; ++p) {
            const double a = -M_PI / 2 + p * M_PI / 5;
            const double r = p % 2 == 0 ? 20 : 8.5;
            cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        }
        cairo_close_path(cr);
        SetColour(cr, palette::kBark);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        FillLinear(cr, 0, cy - 20, 0, cy + 20, {{0, Lighter(palette::kGold, 0.6)}, {1, palette::kHoney}});
    }
}

// A tetromino of tiles (column, row) with its top-left at (x, y).
void Figure(cairo_t* cr, double x, double y, double tile, const std::vector<std::pair<int, int>>& cells, bool lit) {
    for (const auto& [c, r] : cells) {
        const double tx = x + c * tile;
        const double ty = y + r * tile;
        RoundedRect(cr, tx + 2, ty + 2, tile - 4, tile - 4, 7);
        SetColour(cr, palette::kBark);
        cairo_fill(cr);
        RoundedRect(cr, tx + 4, ty + 4, tile - 8, tile - 8, 5);
        const Colour body = lit ? palette::kGold : Mix(palette::kMint, palette::kPlum, 0.35);
        FillLinear(cr, 0, ty, 0, ty + tile, {{0, Lighter(body, 0.45)}, {1, Darker(body, 0.2)}});
    }
}

// A round gauge with its filled quarters.
void Gauge(cairo_t* cr, double cx, double cy, double r, int quarters) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, palette::kBark);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 4, 0, 2 * M_PI);
    SetColour(cr, palette::kNight);
    cairo_fill(cr);
    // Starting at the centre makes the arc draw a line out to its own start, and closing it gives
    // a wedge. quarters runs from 0 to 4 and angles grow clockwise from the top: 3 quarters go
    // from -90 to 180 degrees and leave the upper left one dark.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r - 6, -M_PI / 2, -M_PI / 2 + quarters * M_PI / 2);
    cairo_close_path(cr);
    FillLinear(cr, 0, cy - r, 0, cy + r, {{0, Lighter(palette::kGold, 0.5)}, {1, palette::kHoney}});
    for (int i = 0; i < 4; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 2;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    SetColour(cr, palette::kBark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void PaintFigures(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    const double tile = 34;
    Figure(cr, 50, 40, tile, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, false);
    Figure(cr, 140, 40, tile, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false);
    Figure(cr, 50, 180, tile, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, false);
    // The only lit figure of the four. The glow's centre, (202, 214), is one tile in from (168,
    // 180), the middle of the square; from here the picture reads on to a gauge three quarters
    // full and then to the bomb.
    Figure(cr, 168, 180, tile, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, true);
    Glow(cr, 202, 214, 70, palette::kGold, 0.4);
    Arrow(cr, 262, 148, 90);
    Gauge(cr, 422, 148, 56, 3);
    Arrow(cr, 490, 148, 50);
    BoardBonus(cr, 588, 148, 100, 1);
    Sparkle(cr, 612, 104, 16, 1.0);
}

void PaintBonusChips(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    const double cell = 58;
    const double x = 126;
    const double y = 32;
    // The chain runs red, red, bomb, red, lightning, which shows bonus chips joining a chain of
    // one colour. The path and the glows must follow the letters: 'B' at (3, 1) and 'L' at (4, 2).
    Board(cr, x, y, cell, {"ybrrbyg", "gybBrgb", "bygyLbr", "rgbyyrg"});
    ChainPath(cr, x, y, cell, {{2, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 2}});
    Glow(cr, x + 3.5 * cell, y + 1.5 * cell, cell * 0.8, palette::kGold, 0.5);
    Glow(cr, x + 4.5 * cell, y + 2.5 * cell, cell * 0.8, palette::kMint, 0.5);
    PointingHand(cr, x + 4.5 * cell + 6, y + 2.5 * cell + 4, 80);
}

void PaintBlasts(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    const double cell = 44;
    // The bomb's blast over the cells around it.
    const double bx = 40;
    const double by = 60;
    // The eight cells round the bomb at (2, 2) are empty, as if blasted, so the glow and the
    // sparkles centre on 2.5 cells both ways.
    Board(cr, bx, by, cell, {"grbyg", "y...r", "b.B.g", "r...b"});
    Glow(cr, bx + 2.5 * cell, by + 2.5 * cell, cell * 2.2, palette::kHoney, 0.8);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        Sparkle(cr, bx + 2.5 * cell + std::cos(a) * cell * 1.3, by + 2.5 * cell + std::sin(a) * cell * 1.3, 12, 0.95);
    }
    // The bomb itself over its glow.
    BoardBonus(cr, bx + 2.5 * cell, by + 2.5 * cell, cell * 1.05, 1);
    // The lightning's strike along its row and column.
    const double lx = 366;
    const double ly = 40;
    Board(cr, lx, ly, cell, {"gr.yg", "yb.gr", "..L..", "rg.yb", "by.rg"});
    // Ten half-cell steps cross the five cells, 220 units, swinging 7 to either side. Both bolts
    // form one path, so the half-transparent first pass isn't doubled where they cross.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, lx, ly + 2.5 * cell);
        for (int i = 1; i <= 10; ++i) cairo_line_to(cr, lx + i * cell * 0.5, ly + 2.5 * cell + (i % 2 ? -7 : 7));
        cairo_move_to(cr, lx + 2.5 * cell, ly);
        for (int i = 1; i <= 10; ++i) cairo_line_to(cr, lx + 2.5 * cell + (i % 2 ? -7 : 7), ly + i * cell * 0.5);
        SetColour(cr, pass == 0 ? palette::kChips[1] : Lighter(palette::kMint, 0.6), pass == 0 ? 0.5 : 1.0);
        cairo_set_line_width(cr, pass == 0 ? 12 : 4);
        cairo_stroke(cr);
    }
    // Drawn again over the bolts, a little larger than the board's own copy (1.05 of a cell
    // against 58/60), so it covers both that copy and the crossing.
    BoardBonus(cr, lx + 2.5 * cell, ly + 2.5 * cell, cell * 1.05, 2);
}

// The four colour bars of the slot machine, filled to the given shares, left to right in the
// panel's order: green, yellow, blue, red (chip colours 3, 4, 2, 1).
void ChargeBars(cairo_t* cr, double x, double y, const double shares[4]) {
    // Indices into palette::kChips, one less than the colour numbers above and the same as
    // ChipIndex gives.
    constexpr int kPanelOrder[4] = {2, 3, 1, 0};
    for (int i = 0; i < 4; ++i) {
        const int colour = kPanelOrder[i];
        const double bx = x + i * 52;
        Well(cr, bx, y, 36, 150, 12);
        // A bar grows upwards from y + 147: a share of 0.7 is 100.8 units high, so its top is at y
        // + 46.2. shares needs four values from 0 to 1, as more than 1 would leave the well.
        const double fill = 144 * shares[i];
        RoundedRect(cr, bx + 3, y + 147 - fill, 30, fill, 10);
        const Colour c = palette::kChips[colour];
        FillLinear(cr, bx, 0, bx + 30, 0, {{0, Lighter(c, 0.4)}, {0.5, c}, {1, Darker(c, 0.25)}});
        BoardGem(cr, bx + 18, y + 176, 36, colour);
    }
}

void PaintSlotCharge(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    const double shares[4] = {1.0, 0.7, 0.45, 0.85};
    ChargeBars(cr, 60, 40, shares);
    Arrow(cr, 290, 130, 80);
    SlotMachine(cr, 486, 136, 180, false);
}

void PaintSlotPrizes(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    SlotMachine(cr, 176, 140, 200, true);
    Sparkle(cr, 176, 118, 26, 1.0);
    Arrow(cr, 312, 140, 70);
    Clock(cr, 436, 90, 34, 0.75);
    Crystal(cr, 546, 90, 60);
    Clover(cr, 436, 212, 64);
    Label(cr, "+5", 546, 226, 44);
}

void PaintClock(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    // The clock, the bar and the number tell one time and must change together: 0.65 of a minute
    // is 39 seconds, and 0.65 of the bar's 262 units is 170.3.
    Clock(cr, 200, 156, 100, 0.65);
    Glow(cr, 200, 156, 130, palette::kGold, 0.25);
    // The time bar counting down.
    Well(cr, 340, 128, 270, 40, 20);
    RoundedRect(cr, 344, 132, 262 * 0.65, 32, 16);
    FillLinear(cr, 0, 132, 0, 164, {{0, Lighter(palette::kChips[0], 0.4)}, {1, Darker(palette::kChips[0], 0.2)}});
    // Whole seconds, as the level's clock shows them.
    Label(cr, "39", 476, 228, 52);
}

void PaintShop(cairo_t* cr, int width, int height) {
    PictureBase(cr, width, height);
    UpgradeIcon(cr, 1, 150, 140, 150, false);
    // Larger than its neighbours, 200 against 150, and the only one with the last flag set.
    UpgradeIcon(cr, 3, 328, 132, 200, true);
    UpgradeIcon(cr, 5, 506, 140, 150, false);
    for (int i = 0; i < 5; ++i) Crystal(cr, 230 + i * 44.0, 262, 34);
    Label(cr, "+", 460, 278, 60);
}

}  // namespace

LayoutPainters TutorialPainters() {
    // The pictures follow the pages' order, pic1 to pic10. In TutorialButton the first flag means
    // next and the second active, so "in" passes false for the second and "ac" true.
    return {
        {"title", PaintTutorialPanel},
        {"tutor/tutor_title", PaintBox},
        {"tutor/step_1_10", PaintBox},
        {"tutor/step_back", PaintStepPlate},
        {"tutor/tutor_txt", PaintBox},
        {"tutor/levels_back", PaintPictureFrame},
        {"tutor/tutor_pics/pic1", PaintChains},
        {"tutor/tutor_pics/pic2", PaintCollected},
        {"tutor/tutor_pics/pic3", PaintQuests},
        {"tutor/tutor_pics/pic4", PaintFigures},
        {"tutor/tutor_pics/pic5", PaintBonusChips},
        {"tutor/tutor_pics/pic6", PaintBlasts},
        {"tutor/tutor_pics/pic7", PaintSlotCharge},
        {"tutor/tutor_pics/pic8", PaintSlotPrizes},
        {"tutor/tutor_pics/pic9", PaintClock},
        {"tutor/tutor_pics/pic10", PaintShop},
        {"buttons/back/in", [](cairo_t* cr, int w, int h) { TutorialButton(cr, w, h, false, false); }},
        {"buttons/back/ac", [](cairo_t* cr, int w, int h) { TutorialButton(cr, w, h, false, true); }},
        {"buttons/back/sh", ButtonShadow},
        {"buttons/next/in", [](cairo_t* cr, int w, int h) { TutorialButton(cr, w, h, true, false); }},
        {"buttons/next/ac", [](cairo_t* cr, int w, int h) { TutorialButton(cr, w, h, true, true); }},
        {"buttons/next/sh", ButtonShadow},
    };
}

}  // namespace contentgen

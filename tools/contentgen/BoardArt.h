#pragma once
// The board's own chips, for every picture that shows them: the cut gem of each colour and the
// gold-set bonus medallions, each centred on (cx, cy) and filling a square of the given side as
// it fills its cell on the board.

#include <cairo.h>

namespace contentgen {

// Colour 0 red (round), 1 blue (diamond), 2 green (hexagon), 3 yellow (pentagon).
void BoardGem(cairo_t* cr, double cx, double cy, double side, int colour);
// Kind 1 bomb, 2 lightning, 3 chained bomb, 4 chained lightning.
void BoardBonus(cairo_t* cr, double cx, double cy, double side, int kind);

}  // namespace contentgen

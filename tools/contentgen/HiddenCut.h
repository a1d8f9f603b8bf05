#pragma once
// The cut of the pixels of a static picture that opaque static pictures above it always hide
// (the layout mark under="...", see Layouts.h).

#include "tools/contentgen/Layouts.h"

#include <vector>

namespace contentgen {

// A picture on the layout: the part box of surface, drawn with the surface's top left corner at
// the layout place (x, y).
struct PlacedPicture {
    cairo_surface_t* surface = nullptr;
    VisibleBox box;
    int x = 0, y = 0;
};

// Makes transparent (alpha and colour 0) every pixel of target, whose top left corner is at the
// layout place (x, y), that lies under a pixel of one cover whose whole square of margin pixels
// all round is alpha 255 in that same cover. Places outside the target's own rectangle count
// as hidden, since the target is never drawn there; places outside a cover's box do not, since
// the cover is not drawn there. Returns how many pixels that were not transparent were cut.
int CutHiddenPixels(cairo_surface_t* target, int x, int y, const std::vector<PlacedPicture>& covers, int margin);

}  // namespace contentgen

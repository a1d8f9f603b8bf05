#pragma once
// The lightning drawn along an executing chain: "data/fx/lightning.png".

#include <string>

namespace contentgen {

// A 128 x 128 picture of four 64-pixel quarters, every bolt meeting its quarter's edges at the
// middle so the pieces join: top left the end piece (a glowing knot at the centre, the bolt
// leaving to the right), top right two straight halves (32 pixels each, left to right), bottom
// right and bottom left two turns from the right edge through the centre to the bottom edge.
bool DrawChainLightning(const std::string& path);

}  // namespace contentgen

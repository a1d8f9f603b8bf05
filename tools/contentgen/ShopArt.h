#pragma once
// Shapes shared by the upgrade shop's and the tutorial's art: a recessed well, the upgrade icons, a crystal, a clock and a slot machine.

#include "tools/contentgen/Paint.h"

namespace contentgen {

// A recessed rounded well (a frame for pictures, the strip's rail, the level bar).
void Well(cairo_t* cr, double x, double y, double w, double h, double radius);
// A cut crystal, the game's currency.
void Crystal(cairo_t* cr, double cx, double cy, double size);
// A round clock whose face shows the share of time left as a gold wedge.
void Clock(cairo_t* cr, double cx, double cy, double radius, double left);
// A small slot machine with three reels of chip symbols.
void SlotMachine(cairo_t* cr, double cx, double cy, double width, bool spinning);
// A four-leaf clover.
void Clover(cairo_t* cr, double cx, double cy, double size);
// The icon of an upgrade kind (0 time .. 6 luck) on a round badge; active is brighter and glows.
void UpgradeIcon(cairo_t* cr, int kind, double cx, double cy, double size, bool active);
// A white pointing hand, its finger tip at (x, y).
void PointingHand(cairo_t* cr, double x, double y, double size);

}  // namespace contentgen

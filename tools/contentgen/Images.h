#pragma once
// The pictures of the engine-level content: the cursor, the two logo screens and the particle
// atlas. Each writes one PNG; false on a write failure.

#include <string>

namespace contentgen {

// Opens the shared typeface; call once before drawing from several threads.
void PrepareDrawing();

bool DrawCursor(const std::string& path);
// The studio's logo and the game's title card, 1024x768 each.
bool DrawStudioLogo(const std::string& path);
bool DrawTitleLogo(const std::string& path);
// The program's icon at size x size pixels (a desktop's menus and docks show it): a blue gem
// on a dusk tile in a gold frame over a dark vale.
bool DrawAppIcon(const std::string& path, int size);
// White sprites in a 4x4 grid of 64-pixel cells (tinted by the particle colours).
bool DrawParticleAtlas(const std::string& path);

}  // namespace contentgen

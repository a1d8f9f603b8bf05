#pragma once
// The eight chapters' landscapes: dawn meadow, woods, creek, hills, marsh, lantern village,
// peaks and the vale. Each is painted once as a still landscape; the play screen shows it as
// the chapter's backdrop scene "data/scene/<n>_bg.scn" (the still picture and a few slow
// looping motions over it), and the level map shows it as the chapter's picture.

#include "tools/SceneWriter/SceneWriter.h"

#include <map>
#include <string>

// Cairo's own declaration, so that users need not see Cairo.
typedef struct _cairo cairo_t;

namespace contentgen {

// The area a backdrop covers around its centre, the middle of the 1024 x 768 game screen: the
// widest screen shows 1366 x 768 of it.
constexpr int kBackdropWidth = 1366;
constexpr int kBackdropHeight = 768;

// The still landscape of chapter 1..8 scaled to fill width x height (1366 x 768 is its own size).
void PaintLandscape(cairo_t* cr, int width, int height, int chapter);

// The moving pictures of the backdrops: their texture names, sizes and painters.
struct BackdropSprite {
    int width = 0;
    int height = 0;
    void (*paint)(cairo_t* cr, int width, int height, int chapter) = nullptr;
};
// Texture file name (below "data/scene/images/") to sprite, for chapter 1..8.
std::map<std::string, BackdropSprite> BackdropSprites(int chapter);

// The backdrop scene of chapter 1..8 and its mesh library "<n>_bg": the still picture as the
// farthest object and the motions over it, every animated channel repeating.
scenewriter::Scene BackdropScene(int chapter);
scenewriter::Library BackdropLibrary(int chapter);

// Writes "<n>_bg.scn", "<n>_bg.lib" and the pictures in "images/" below the scene folder for
// the eight chapters. False (reported on stderr) when a file cannot be written.
bool WriteBackdrops(const std::string& sceneFolder);

// The chapter's picture on the level map: the landscape in a rounded gold frame, with its
// motions caught in one moment, drawn to fill width x height. Designed for about 900 x 420.
void ChapterPicture(cairo_t* cr, int width, int height, int chapter);

}  // namespace contentgen

#pragma once
// Layouts: a layer folder's "layers.xml" is hand-written, and the generator paints every
// element it lists to that element's size, beside it as "<element name>.png", or, for an
// element marked atlas="<sheet>", into the layout's picture sheet "<sheet>.png" (Sheets.h).

// Cairo's own declaration, so that the generator's main need not see Cairo.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace contentgen {

// Paints one element onto a transparent canvas of its width and height.
using ElementPainter = std::function<void(cairo_t* cr, int width, int height)>;
using LayoutPainters = std::map<std::string, ElementPainter>;

// An element marked trim="visible" in the list is only placed and faded by the game (never
// scaled or turned about its centre, whose pivot would move with the cut): its picture is cut to
// the bounding box of its visible pixels (alpha above 0) and the list, rewritten, gives the cut
// picture's place and size, so that the screen shows the same pixels and a frame shades fewer.
// A picture with nothing visible (a box read for its rectangle) is kept whole.
inline constexpr const char* kTrimVisible = "visible";
// An element marked trim="pieces" is cut as a trimmed one, and further where its visible pixels
// stand apart: columns with nothing visible, at least kPieceGap wide, split it into pieces, each
// cut to its own visible pixels. The first piece keeps the element's name; the others follow it
// in the list as "<name>+2", "<name>+3", ..., which the game draws with it (the same pixels,
// fewer shaded). Only for elements the game neither hit-tests nor draws below other layers' children.
inline constexpr const char* kTrimPieces = "pieces";
inline constexpr int kPieceGap = 64;
// An element marked under="<name> <name> ..." lies for good below the elements named: every
// pixel of its picture under an alpha-255 pixel of one of their pictures as painted (pieces
// included, at their places), kHiddenMargin pixels deep inside that picture's opaque pixels all
// round so that bilinear filtering at any window size never shows the cut, is made transparent
// before the picture is trimmed (a named picture's own cut is hidden in turn, so its painted
// pixels hide what lies under them). So the element must be trimmed itself, and each element
// named must be listed after it, trimmed and at opacity 255: none of them is ever moved, and the
// game fades none of the named ones. A mark breaking this, or one that hides the whole picture,
// fails the layout.
inline constexpr const char* kUnderAttribute = "under";
inline constexpr int kHiddenMargin = 2;

// Reads <folder>/layers.xml and writes each element's picture, the elements in parallel. False
// (with a message naming the layout and element) when the list does not parse, an element has
// no painter or no positive size, or a picture cannot be written. Painters for elements the
// list does not hold are an error too, so the list and the art cannot drift apart.
bool DrawLayout(const std::string& folder, const LayoutPainters& painters);

// One painter map of several, for a layout whose elements come from several painter files.
LayoutPainters JoinPainters(std::initializer_list<LayoutPainters> parts);
// The smallest rectangle holding every pixel of an ARGB32 surface whose alpha is above 0;
// width 0 when there is none.
struct VisibleBox {
    int x = 0, y = 0, width = 0, height = 0;
};
VisibleBox FindVisibleBox(cairo_surface_t* surface);
// The visible pieces of a surface, left to right (see kTrimPieces); empty when nothing is visible.
std::vector<VisibleBox> FindVisiblePieces(cairo_surface_t* surface, int gap);

// A box element: read for its rectangle only, so its picture stays transparent.
void PaintBox(cairo_t* cr, int width, int height);

// The painters of the title screen, "data/gui/main_menu".
LayoutPainters MainMenuPainters();
// The painters of the common dialog, "data/gui/dialog".
LayoutPainters DialogPainters();
// The painters of the play screen, "data/gui/interface".
LayoutPainters InterfacePainters();
// The play screen's panels in "data/gui/interface" (the moves / time bar, score, quests and
// figures).
LayoutPainters PanelPainters();
// The slot machine in "data/gui/interface": its cabinet, tubes, reels, symbols and the dialog
// that sells the fifth reel.
LayoutPainters SlotPainters();
// The quest kinds' icons, "data/gui/quest_icons".
LayoutPainters QuestIconPainters();
// The level start and summary's quest cells, "data/gui/start_end".
LayoutPainters StartEndPainters();
// The level start and summary dialogs themselves in "data/gui/start_end".
LayoutPainters StartEndDialogPainters();
// The common dialog's panel with its title banner, for the game's other panels.
void PaintDialogPanel(cairo_t* cr, int width, int height);
// The painters of the chapter map, "data/gui/level_select".
LayoutPainters LevelSelectPainters();
// The painters of the options dialog, "data/gui/options", and of the in-game menu,
// "data/gui/ingame_menu".
LayoutPainters OptionsPainters();
LayoutPainters IngameMenuPainters();
// The painters of the tutorial, "data/gui/tutorial", and of the upgrade shop, "data/gui/upgrade".
LayoutPainters TutorialPainters();
LayoutPainters UpgradePainters();

}  // namespace contentgen

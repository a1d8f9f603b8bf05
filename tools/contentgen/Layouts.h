#pragma once
// Layouts: a layer folder's "layers.xml" is hand-written, and the generator paints every
// element it lists to that element's size, beside it as "<element name>.png".

// Cairo's own declaration, so that the generator's main need not see Cairo.
typedef struct _cairo cairo_t;

#include <functional>
#include <map>
#include <string>

namespace contentgen {

// Paints one element onto a transparent canvas of its width and height.
using ElementPainter = std::function<void(cairo_t* cr, int width, int height)>;
using LayoutPainters = std::map<std::string, ElementPainter>;

// Reads <folder>/layers.xml and writes each element's picture, the elements in parallel. False
// (with a message naming the layout and element) when the list does not parse, an element has
// no painter or no positive size, or a picture cannot be written. Painters for elements the
// list does not hold are an error too, so the list and the art cannot drift apart.
bool DrawLayout(const std::string& folder, const LayoutPainters& painters);

// A box element: read for its rectangle only, so its picture stays transparent.
void PaintBox(cairo_t* cr, int width, int height);

// The painters of the title screen, "data/gui/main_menu".
LayoutPainters MainMenuPainters();
// The painters of the common dialog, "data/gui/dialog".
LayoutPainters DialogPainters();
// The painters of the tutorial, "data/gui/tutorial", and of the upgrade shop, "data/gui/upgrade".
LayoutPainters TutorialPainters();
LayoutPainters UpgradePainters();

}  // namespace contentgen

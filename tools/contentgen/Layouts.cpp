/*
 * Turns a folder's layers.xml and a set of painters into PNG files and an updated list. DrawLayout
 * checks the whole list first, then paints each element in its own task, cuts away pixels hidden
 * by covers, saves the pictures or packs them into sheets, and last writes the new rectangles back
 * into the same XML. FindVisibleBox and FindVisiblePieces read the alpha of a painted surface to
 * decide the cuts. The tasks hand over their results through vectors sized beforehand, one slot
 * per element, and the XML document is changed only after they have all finished.
 */
#include "tools/contentgen/Layouts.h"

#include <cairo.h>

#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/HiddenCut.h"
#include "tools/contentgen/Sheets.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

// Draws nothing. An element whose canvas shows no visible pixel keeps its full listed size,
// because cutOf falls back to the whole box.
void PaintBox(cairo_t*, int, int) {}

namespace {

// "<name>" for the first piece, "<name>+2" for the second, and so on.
std::string PieceName(const std::string& name, std::size_t piece) {
    // DrawLayout builds both the file name and the list entry's name with this, so the two agree:
    // piece 0 of "bar" is "bar" and piece 1 is "bar+2".
    std::string text = name;
    if (piece > 0) {
        text += '+';
        text += std::to_string(piece + 1);
    }
    return text;
}

// The names of an under="..." mark, split at white space.
std::vector<std::string> NamesOf(const char* mark) {
    // A mark that is empty or all white space gives an empty vector, which DrawLayout reports as
    // naming nothing.
    std::vector<std::string> names;
    std::istringstream words(mark);
    for (std::string word; words >> word;) names.push_back(word);
    return names;
}

}  // namespace

// Returns false after printing the reason. The list is saved at the very end, so a failure before
// that leaves layers.xml as it was, though some pictures may already be written. The width and
// height read here go to the painters as the full size to paint, while the saved list holds the
// cut sizes.
bool DrawLayout(const std::string& folder, const LayoutPainters& painters) {
    const std::string list = folder + "/layers.xml";
    tinyxml2::XMLDocument document;
    if (document.LoadFile(list.c_str()) != tinyxml2::XML_SUCCESS) {
        std::fprintf(stderr, "contentgen: %s does not parse: %s\n", list.c_str(), document.ErrorStr());
        return false;
    }
    tinyxml2::XMLElement* root = document.FirstChildElement("Layers");
    if (root == nullptr) {
        std::fprintf(stderr, "contentgen: %s has no Layers element\n", list.c_str());
        return false;
    }
    struct Element {
        std::string name;
        int width, height;
        // Points into the caller's painters, which must stay unchanged while the tasks run.
        const ElementPainter* painter;
        // Cut to its visible pixels, the list moved with it; split into pieces as well.
        bool trim;
        // Implies trim, since both come from the same attribute.
        bool pieces;
        // Owned by the XML document. It becomes the entry of the first piece when the element is
        // split.
        tinyxml2::XMLElement* entry;
        // The sheet the picture goes into instead of its own file; empty for its own file.
        std::string atlas;
        // The elements whose opaque pixels hide some of this one's for good (under="...").
        std::vector<std::string> under;
    };
    std::vector<Element> elements;
    std::set<std::string> painted;
    // Faults are collected here rather than returned at once, so one run reports as many of them
    // as it can.
    bool ok = true;
    for (tinyxml2::XMLElement* layer = root->FirstChildElement("Layer"); layer != nullptr;
         layer = layer->NextSiblingElement("Layer")) {
        const char* name = layer->Attribute("name");
        if (name == nullptr) break;  // the engine stops reading here as well
        const auto found = painters.find(name);
        const int width = layer->IntAttribute("width");
        const int height = layer->IntAttribute("height");
        if (found == painters.end() || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
            std::fprintf(stderr, "contentgen: %s: element \"%s\" has %s\n", list.c_str(), name,
                         found == painters.end() ? "no painter" : "no usable size");
            ok = false;
            continue;
        }
        const char* trim = layer->Attribute("trim");
        if (trim != nullptr && std::string(trim) != kTrimVisible && std::string(trim) != kTrimPieces) {
            std::fprintf(stderr, "contentgen: %s: element \"%s\" has trim=\"%s\" (only \"%s\" and \"%s\" are known)\n",
                         list.c_str(), name, trim, kTrimVisible, kTrimPieces);
            ok = false;
            continue;
        }
        const bool pieces = trim != nullptr && std::string(trim) == kTrimPieces;
        const char* atlas = layer->Attribute("atlas");
        // A sheet named like an element would be written to that element's own PNG path. Pieces
        // are refused because a sheet member has a single slot for its picture.
        if (atlas != nullptr && (*atlas == '\0' || painters.count(atlas) != 0 || pieces)) {
            std::fprintf(stderr,
                         "contentgen: %s: element \"%s\" has atlas=\"%s\", empty, named like an element or cut in pieces\n",
                         list.c_str(), name, atlas);
            ok = false;
            continue;
        }
        const char* under = layer->Attribute(kUnderAttribute);
        elements.push_back({name, width, height, &found->second, trim != nullptr, pieces, layer,
                            atlas != nullptr ? atlas : "", under != nullptr ? NamesOf(under) : std::vector<std::string>{}});
        // The element is already in the vector at this point, which does no harm: the cleared flag
        // ends the run before anything is painted.
        if (under != nullptr && (elements.back().under.empty() || trim == nullptr)) {
            std::fprintf(stderr, "contentgen: %s: element \"%s\" has %s=\"%s\" but %s\n", list.c_str(), name,
                         kUnderAttribute, under, trim == nullptr ? "is not trimmed (only static pictures are cut)" : "names nothing");
            ok = false;
        }
        painted.insert(name);
    }
    std::map<std::string, std::size_t> indices;
    for (std::size_t i = 0; i < elements.size(); ++i) indices.emplace(elements[i].name, i);
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (const std::string& cover : elements[i].under) {
            const auto found = indices.find(cover);
            const char* fault = nullptr;
            if (found == indices.end()) {
                fault = "not in the list";
            } else if (found->second <= i) {
                // Equality is refused too, so an element cannot name itself as its cover.
                fault = "not listed after it, so not above it";
            } else if (!elements[found->second].trim) {
                fault = "not trimmed, so it may be moved";
            } else if (elements[found->second].entry->IntAttribute("opacity", 255) != 255) {
                // A missing opacity counts as 255. Through a cover with less than that, the pixels
                // cut away below it would be missed.
                fault = "not at opacity 255";
            }
            if (fault == nullptr) continue;
            std::fprintf(stderr, "contentgen: %s: element \"%s\" lies under \"%s\", which is %s\n", list.c_str(),
                         elements[i].name.c_str(), cover.c_str(), fault);
            ok = false;
        }
    // The reverse check: a painter that no accepted entry uses is an error as well.
    for (const auto& [name, painter] : painters)
        if (painted.count(name) == 0) {
            std::fprintf(stderr, "contentgen: %s lists no element \"%s\"\n", list.c_str(), name.c_str());
            ok = false;
        }
    // Up to here nothing has been painted or written. The steps below rely on these checks, for
    // instance when they look up a cover's name without testing for it.
    if (!ok) return false;

    // Each element's painted picture, and the boxes it is cut to: its own first, then its further pieces.
    std::vector<std::unique_ptr<Canvas>> canvases(elements.size());
    // Filled by the painting tasks, replaced for the elements marked with under, then read both
    // for saving and for the list. Each entry ends up with at least one box.
    std::vector<std::vector<VisibleBox>> boxes(elements.size());
    const auto cutOf = [](const Element& element, cairo_surface_t* surface) {
        const VisibleBox whole{0, 0, element.width, element.height};
        std::vector<VisibleBox> cut = {whole};
        if (element.pieces) {
            cut = FindVisiblePieces(surface, kPieceGap);
        } else if (element.trim) {
            cut = {FindVisibleBox(surface)};
        }
        // Nothing visible: a box read for its rectangle, kept whole.
        if (cut.empty() || cut.front().width == 0) cut = {whole};
        return cut;
    };
    // The painters run at the same time, so they must not change state they share. The captured
    // references stay valid because none of the three vectors is resized after this.
    std::vector<std::future<void>> painting;
    for (std::size_t i = 0; i < elements.size(); ++i)
        painting.push_back(std::async(std::launch::async, [&element = elements[i], &canvas = canvases[i], &cut = boxes[i],
                                                           &cutOf] {
            canvas = std::make_unique<Canvas>(element.width, element.height);
            (*element.painter)(canvas->cr(), element.width, element.height);
            cut = cutOf(element, canvas->surface());
        }));
    // Every canvas must be finished before the next loop, which reads the pictures of other
    // elements. An exception thrown by a painter comes out here.
    for (auto& done : painting) done.get();
    // The marked elements from the bottom up, so that the pictures hiding an element's pixels,
    // listed after it, are still as painted: a picture's own cut is hidden by those above it, so
    // its painted opaque pixels hide what lies under them just as well.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        if (element.under.empty()) continue;
        std::vector<PlacedPicture> covers;
        for (const std::string& name : element.under) {
            const std::size_t cover = indices.at(name);
            // A cover split into pieces adds one entry per box, all with the same surface and the
            // same list position. The x and y are still those of the uncut picture, because the
            // entries are rewritten only later.
            for (const VisibleBox& box : boxes[cover])
                covers.push_back({canvases[cover]->surface(), box, elements[cover].entry->IntAttribute("x"),
                                  elements[cover].entry->IntAttribute("y")});
        }
        cairo_surface_t* surface = canvases[i]->surface();
        CutHiddenPixels(surface, element.entry->IntAttribute("x"), element.entry->IntAttribute("y"), covers, kHiddenMargin);
        // Tested before cutOf, which would take the empty surface for a box without a picture and
        // keep it at full size.
        if (FindVisibleBox(surface).width == 0) {
            std::fprintf(stderr, "contentgen: %s: element \"%s\" is hidden whole by the elements above it: leave it out\n",
                         list.c_str(), element.name.c_str());
            return false;
        }
        // Measured again, since losing hidden pixels can shrink the visible box or change the
        // pieces.
        boxes[i] = cutOf(element, surface);
    }

    std::vector<std::future<bool>> running;
    // The pictures of sheet members, kept for packing.
    std::vector<RgbaImage> kept(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
        running.push_back(std::async(std::launch::async, [&folder, &element = elements[i], &painted = *canvases[i],
                                                          &cut = boxes[i], &picture = kept[i]] {
            const std::string base = folder + "/" + element.name;
            std::error_code error;
            // An element's name may contain folders. The error code overload keeps a failure here
            // from throwing.
            std::filesystem::create_directories(std::filesystem::path(base).parent_path(), error);
            // A sheet member (never cut in pieces) is kept for its sheet instead of its own file.
            const auto save = [&](const Canvas& canvas, const std::string& path) {
                if (element.atlas.empty()) return canvas.Save(path);
                picture = FromSurface(canvas.surface());
                return true;
            };
            bool saved = true;
            for (std::size_t piece = 0; piece < cut.size(); ++piece) {
                const std::string path = PieceName(base, piece) + ".png";
                const VisibleBox& box = cut[piece];
                // A box lies within its canvas, so equal width and height also mean an offset of
                // 0, 0 and the painted canvas can be saved without a copy.
                if (box.width == element.width && box.height == element.height) {
                    // The call stands before the && so that the remaining pieces are still saved
                    // after one has failed.
                    saved = save(painted, path) && saved;
                    continue;
                }
                Canvas trimmed(box.width, box.height);
                // SOURCE copies colour and alpha as they are instead of blending them. The
                // negative offset brings the box's corner to the origin: with a box at 12, 5 the
                // painted pixel 12, 5 lands on 0, 0.
                cairo_set_operator(trimmed.cr(), CAIRO_OPERATOR_SOURCE);
                cairo_set_source_surface(trimmed.cr(), painted.surface(), -box.x, -box.y);
                cairo_paint(trimmed.cr());
                saved = save(trimmed, path) && saved;
            }
            return saved;
        }));
    // get() comes first so that each task is waited for and its result counted, even after a
    // failure.
    for (auto& result : running) ok = result.get() && ok;
    if (!ok) return false;
    bool moved = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        // Read before the loop, because the first piece overwrites them in the entry. With x = 100
        // and pieces at 10 and 60, the entries get 110 and 160; reading x again for the second
        // piece would give 170.
        const int x = element.entry->IntAttribute("x");
        const int y = element.entry->IntAttribute("y");
        tinyxml2::XMLElement* after = element.entry;
        for (std::size_t piece = 0; piece < boxes[i].size(); ++piece) {
            const VisibleBox& box = boxes[i][piece];
            if (piece == 0 && box.x == 0 && box.y == 0 && box.width == element.width && box.height == element.height)
                continue;
            tinyxml2::XMLElement* entry = element.entry;
            if (piece > 0) {
                // A copy of the element's entry (its opacity, index and mark) under the piece's name.
                entry = element.entry->DeepClone(&document)->ToElement();
                entry->SetAttribute("name", PieceName(element.name, piece).c_str());
                // Each piece goes right behind the one before it, so the pieces keep their order
                // and no other element comes between them.
                root->InsertAfterChild(after, entry);
                after = entry;
            }
            entry->SetAttribute("x", x + box.x);
            entry->SetAttribute("y", y + box.y);
            entry->SetAttribute("width", box.width);
            entry->SetAttribute("height", box.height);
            moved = true;
        }
    }
    // Each sheet's members in list order, packed, with their rectangles written into the list.
    std::map<std::string, std::vector<std::size_t>> sheets;
    // The sheet names come out sorted from the map, but the members of each sheet stay in list
    // order, and that is the order PackSheet receives them in.
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (!elements[i].atlas.empty()) sheets[elements[i].atlas].push_back(i);
    for (const auto& [sheetName, members] : sheets) {
        std::vector<SheetPicture> pictures;
        // Moves the pictures out of kept, which is not used again. The zeros are placeholders for
        // the positions read back after packing.
        for (const std::size_t i : members) pictures.push_back({std::move(kept[i]), 0, 0});
        const RgbaImage sheet = PackSheet(pictures);
        if (sheet.width == 0) {
            std::fprintf(stderr, "contentgen: %s: the sheet \"%s\" does not fit a texture\n", list.c_str(),
                         sheetName.c_str());
            return false;
        }
        if (!WritePng(folder + "/" + sheetName + ".png", sheet)) return false;
        // Doubles, so that the divisions below yield fractions and not whole numbers.
        const double width = sheet.width, height = sheet.height;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const SheetPicture& picture = pictures[k];
            tinyxml2::XMLElement* entry = elements[members[k]].entry;
            // The u values run from the left: a picture 32 wide at x = 64 in a sheet 256 wide gets
            // 0.25 and 0.375. The v values run from the bottom while y counts from the top, hence
            // the 1.0 minus: a picture 64 high at y = 0 in a sheet 256 high gets tv1 = 0.75 and
            // tv2 = 1.
            entry->SetAttribute("tu1", picture.x / width);
            entry->SetAttribute("tu2", (picture.x + picture.image.width) / width);
            entry->SetAttribute("tv1", 1.0 - (picture.y + picture.image.height) / height);
            entry->SetAttribute("tv2", 1.0 - picture.y / height);
        }
        moved = true;
    }
    // A list in which no rectangle changed and no sheet was packed is not written again.
    if (moved && document.SaveFile(list.c_str()) != tinyxml2::XML_SUCCESS) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", list.c_str());
        return false;
    }
    return true;
}

// Returns the smallest box around all pixels whose alpha is not 0, or a default VisibleBox if
// there are none. Reads each pixel as 32 bits with alpha in the top byte, so the surface must be
// an image surface of that format.
VisibleBox FindVisibleBox(cairo_surface_t* surface) {
    // Finishes pending drawing, so that the memory read below holds the final pixels.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Starts inside out, so the first visible pixel sets all four edges, and right stays -1 if
    // there is none.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes, so it is applied before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return VisibleBox{};
    // Right and bottom are the last visible column and row, hence the + 1: columns 3 to 7 make a
    // width of 5.
    return VisibleBox{left, top, right - left + 1, bottom - top + 1};
}

// Splits the picture at empty columns only, never at empty rows, and returns the pieces from left
// to right, each with its own top and height. A surface with nothing visible gives an empty
// vector. It needs the same pixel format as FindVisibleBox.
std::vector<VisibleBox> FindVisiblePieces(cairo_surface_t* surface, int gap) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto visible = [&](int x, int y) {
        return (reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x] >> 24) != 0;
    };
    std::vector<bool> column(static_cast<std::size_t>(width), false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (visible(x, y)) column[static_cast<std::size_t>(x)] = true;
    // Runs of visible columns, joined across gaps narrower than gap.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < width;) {
        if (!column[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < width && column[static_cast<std::size_t>(end)]) ++end;
        // Runs are half open, so this difference is the number of empty columns between them. For
        // 2 to 5 and 9 to 12 it is 4: a gap of 5 joins them into 2 to 12, a gap of 4 leaves them
        // apart.
        if (!runs.empty() && x - runs.back().second < gap) {
            runs.back().second = end;
        } else {
            runs.emplace_back(x, end);
        }
        x = end;
    }
    std::vector<VisibleBox> pieces;
    for (const auto& [left, right] : runs) {
        // Each run begins with a visible column, so some row always replaces these starting
        // values.
        int top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = left; x < right; ++x)
                if (visible(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    // One visible pixel settles the row, so the rest of it need not be read.
                    break;
                }
        pieces.push_back(VisibleBox{left, top, right - left, bottom - top + 1});
    }
    return pieces;
}

LayoutPainters JoinPainters(std::initializer_list<LayoutPainters> parts) {
    LayoutPainters joined;
    // insert does not replace what is already there, so for a name found in two parts the painter
    // of the earlier part stays.
    for (const LayoutPainters& part : parts) joined.insert(part.begin(), part.end());
    return joined;
}

}  // namespace contentgen
